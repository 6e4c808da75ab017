#pragma once

#include "app/ui/ui_box.h"
#include "ent/resource.h"

namespace ent {
class agent;
class citizen;
} // namespace ent
class uiButton;
class uiCheckBox;
class uiProgressBar;
class uiResourceIcon;
class uiTextLink;

// What the agent is carrying as the panel shows it: the one load of a task,
// what a food-buying trip has picked up and not yet delivered, or a
// vehicle's stock.
void carriedResources(const ent::agent& agent, chunk_array<ent::resource>& out);

// The texts of a citizen's rows in the panel; empty for a row not shown.
struct citizenRows {
    wstr age, education, pregnancy, clothes, warmClothes, shoes, carried;
    float workday = -1.0f; // the bar's fill, negative for no bar
    float schooling = -1.0f;
};
citizenRows describeCitizen(const ent::citizen& citizen);

// What the panel shows of a vehicle; a negative value for a bar not shown,
// an empty text for a row not shown.
struct vehicleRows {
    float condition = -1.0f;
    float tack = -1.0f;
    float horseshoes = -1.0f;
    wstr oxenMissing;
};
vehicleRows describeVehicle(const ent::agent& vehicle);

// The side panel of the selected citizen or vehicle: portrait or title,
// the rows about it, what it carries, and Find home, Show path, Follow.
class uiAgentProperties : public uiBox {
public:
    ent::agent* m_pAgent = nullptr; // not owned
    int m_iBackgroundTexture = -1;
    bool m_bSliding = false;
    bool m_bOldPanelSliding = false;
    float m_flOldPanelX = 0.0f;
    uiProgressBar* m_pConditionBar = nullptr;
    uiProgressBar* m_pTackBar = nullptr;
    uiProgressBar* m_pHorseshoesBar = nullptr;
    uiButton* m_pFindHomeButton = nullptr;
    uiCheckBox* m_pShowPathCheckBox = nullptr;
    uiCheckBox* m_pFollowCheckBox = nullptr;
    // Kept between frames and refilled; the first m_iIconCount are in use.
    chunk_array<uiResourceIcon*> m_aIcons;
    int m_iIconCount = 0;
    uiTextLink* m_pOccupationLink = nullptr;

    uiAgentProperties(const vec2& position, const vec2& size);
    ~uiAgentProperties() override;

    void setAgent(ent::agent* agent);
    void setVisible(bool visible) override;
    void update() override;
    void draw() override;
    bool onLeftDown() override { return true; }

    static float shownX();
    void refillIcons();
    uiResourceIcon* iconAt(const vec2& point) const;

private:
    chunk_array<ent::resource> m_aCarried;
    void drawCitizen(ent::citizen& citizen);
    void drawVehicle(const ent::agent& vehicle);
    vec2 at(float x, float y) const;
};
