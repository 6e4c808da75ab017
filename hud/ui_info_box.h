#pragma once

#include "app/ui/ui_box.h"
#include "ent/resource.h"

namespace ent {
class building;
}
class uiMapView;

// The problems an alert over a building can show, by code.
enum alertProblem : int {
    ALERT_NONE = 0,
    ALERT_FIELD = 1,
    ALERT_MOVING_OUT = 2,
    ALERT_NO_MONEY = 3,
    ALERT_NO_ROTATION_MANAGER = 4,
    ALERT_NO_THRESHERS = 5,
    ALERT_NO_FOOD = 6,
    ALERT_NO_WATER = 7,
    ALERT_NO_FIREWOOD = 8,
    ALERT_FOOD_VARIETY = 9,
    ALERT_EMPTIED = 10,
    ALERT_MISSING_MATERIAL = 11,
    ALERT_NO_BUILDERS = 12,
    ALERT_FEW_CHOPPERS = 13,
    ALERT_OX_SUPPLY_OFF = 14,
    ALERT_SOIL_EXHAUSTED = 15,
    ALERT_STORAGE_FULL = 16,
    ALERT_NO_CLOTHES = 17,
    ALERT_NO_WARM_CLOTHES = 18,
    ALERT_NO_SHOES = 19,
    ALERT_NO_TRADE_ROUTE = 20,
    ALERT_FRUIT_UNPICKED = 21,
    ALERT_ON_HOLD = 22,
};

// The most important problem of the building now, ALERT_NONE without one;
// for a missing material, which one.
int chooseAlert(ent::building& building, uiMapView& world, ent::resource::type& missing);
// The tooltip text and the icon image of a problem.
wstr alertText(int problem, ent::resource::type missing, ent::building* building);
const char* alertImage(int problem);

// The alert floating over a building while the Problems overlay is on: an
// icon with the problem as its tooltip; a click selects the building.
class uiInfoBox : public uiBox {
public:
    ent::building* m_pBuilding = nullptr; // not owned
    int m_iProblem = ALERT_NONE;
    ent::resource::type m_eMissingResource = ent::resource::NONE;
    uiBox* m_pClickBox = nullptr;

    explicit uiInfoBox(ent::building* building);

    void update() override;
    void drawAlert();

private:
    int m_iTooltipProblem = ALERT_NONE;
    ent::resource::type m_eTooltipResource = ent::resource::NONE;
};

// The stock of the goods a shop or a forestry offers the local market,
// floating over it while the Local market overlay is on.
class uiInfoBoxResources : public uiBox {
public:
    ent::building* m_pBuilding = nullptr; // not owned
    chunk_array<ent::resource::type> m_aResources;
    uiBox* m_pClickBox = nullptr;

    uiInfoBoxResources();

    void update() override;
    void drawNeeds();
};

// A needs box's cell: the free stock of the good (unlimited stock stays
// unlimited) and the colour of its number, red when there is none; and the
// box's size for that many goods.
float needsStock(const ent::building& building, int type);
vec3 needsColour(float stock);
vec2 needsSize(int count);

// Keeps an alert box for every building of the world (and a needs box for
// shops and forestries), updates them every frame and draws them over the
// town, under the panels. The building deletes its boxes when it is freed.
class uiAlertLayer : public uiBox {
public:
    explicit uiAlertLayer(uiMapView& world);
    ~uiAlertLayer() override;

    void update() override;
    void draw() override;
    bool contains(const vec2&) override { return false; }

private:
    uiMapView& m_world;
};
