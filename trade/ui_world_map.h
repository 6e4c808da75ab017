#pragma once

#include "app/ui/ui_modal_dialog.h"
#include "hud/world_map_route.h"
#include "trade/deal.h"
#include "trade/world_map_block.h"
#include "trade/world_map_town.h"
#include "trade/world_map_trip.h"

class uiButton;
class uiDealDialog;
class uiDealList;
class uiMapView;
class uiResourceButton;

// The pictures drawn in a pin on a route.
enum worldMapRouteIcon {
    ROUTE_ICON_MESSENGER = 0,
    ROUTE_ICON_WAGON = 1,
    ROUTE_ICON_SHEPHERD = 2,
    ROUTE_ICON_HORSE_TRADER = 3,
    ROUTE_ICON_BOAT = 4,
    ROUTE_ICON_SHEEP_TRADER = 5,
};

// One text of the selected town's panel, placed and styled as it is drawn.
struct worldMapPanelText {
    wstr m_sText;
    vec2 m_vAt{0, 0};
    int m_iFont = 0; // hud::fontSize
    vec3 m_vColour{0, 0, 0};
};

// One text of the map's panel or dialog; `font` is a hud::fontSize.
inline worldMapPanelText panelText(const wstr& text, vec2 at, int font, const vec3& colour)
{
    return {text, at, font, colour};
}

// The world map: the dialog that shows the towns and, behind it, the model
// of the settlement's trade with them: six towns (0 is ours), the five routes
// from our town, the deals, the messengers and the caravans on the road. The
// world makes it once and it lives as long as the widget tree; a level clear
// empties it again.
class uiWorldMap : public uiModalDialog {
public:
    // One trip carries at most this much of a good, by land and by river;
    // live chickens and horse tack go in small lots.
    static constexpr float LAND_CAPACITY = 1000.0f;
    static constexpr float RIVER_CAPACITY = 3000.0f;
    static constexpr float SMALL_LAND_CAPACITY = 20.0f;
    static constexpr float SMALL_RIVER_CAPACITY = 60.0f;
    static constexpr float DISPATCH_INTERVAL = 20000.0f / 72.0f; // five days
    static constexpr float MONTHS_PER_TIME = 0.0006f;
    // The vertices (two floats each) that the routes' strips share.
    static constexpr int ROUTE_VERTEX_CAPACITY = 1000;
    // The side of the picture in a route pin's head, at scale 1.
    static constexpr float ROUTE_ICON_SIZE = 30.0f;

    uiWorldMap(const vec2& framePosition, const vec2& frameSize, uiMapView& world);
    ~uiWorldMap() override;

    int m_iSelectedTown = -1;
    int m_iHoveredTown = -1;
    // Where the pointer was at the last press or move over the screen.
    vec2 m_vPointerPos{0, 0};
    chunk_array<worldMapTown> m_aTowns;
    chunk_array<worldMapRoute> m_aRoutes;
    // Owned: every deal leaves through removeDeal or clear.
    chunk_array<deal*> m_aDeals;
    chunk_array<worldMapTrip> m_aMessengers;
    chunk_array<worldMapTrip> m_aCaravans;
    uiButton* m_pSendMessengerButton = nullptr;
    // The deals with the selected town, a child of the dialog.
    uiDealList* m_pDealList = nullptr;
    // Where a deal is made, a child shown over the map.
    uiDealDialog* m_pDealDialog = nullptr;
    // The selected town's trade buttons, children of the dialog.
    chunk_array<uiResourceButton*> m_aOfferButtons;
    chunk_array<uiResourceButton*> m_aDemandButtons;
    float m_flUIScale = 1.0f;
    // Every route's triangle strip in route order, as its vertex buffer holds
    // it; each route knows its first vertex and count.
    chunk_array<vec2> m_aRouteVertices;
    // The routes' program, -1 until the first frame drawn with GL, and its
    // vertex array and buffer.
    int m_iRouteProgram = -1;
    unsigned m_iRouteVAO = 0;
    unsigned m_iRouteVBO = 0;

    // The route to a town (-1 for our town or an unknown one).
    int routeOf(int town) const;
    bool isTown(int town) const { return town >= 0 && town < m_aTowns.size(); }
    // One-way days of travel to the selected town.
    int getTravelDays() const;
    // The trips a deal needs: its amount in loads, one more for a fraction
    // above 0.01; livestock, pigs and live chickens always one.
    static int tripsFor(int resource, int amount, bool river, bool hasItems);
    int monthIndex() const;
    // A trip is on the map only along a route it names; one without (route
    // -1 or unknown) is never moved, measured or drawn.
    bool hasRoute(const worldMapTrip& trip) const { return trip.m_iRoute >= 0 && trip.m_iRoute < m_aRoutes.size(); }

    // Makes a deal with the town and takes the amount off its offers (buying)
    // or demands (selling).
    deal* addDeal(const int& town, const ent::resource::type& resource, const int& amount, const float& price,
                  const bool& bOwnTransport, const bool& bBuy, const chunk_array<ent::resource>& items);
    // Deletes the deal after letting go of everything that holds it: its
    // caravans and own-transport trips, the trading buildings serving it and
    // the plan steps that name it.
    void removeDeal(deal* d);
    bool hasDeal(const deal* d) const;
    // Makes the town the selected one (-1 none) and rebuilds its panel: the
    // deal list, the messenger button and the trade buttons.
    void selectTown(const int& town);
    // Replaces the selected town's offer and demand buttons; only a town in
    // contact other than ours has them.
    void rebuildTradeButtons();

    // The screen: a press on the map selects the town under it, a press on
    // the panel side leaves the selection, a right click closes the map.
    bool onLeftDown() override;
    bool onRightDown() override;
    bool onRightUp() override;
    bool onMouseMove(const vec2& pos) override;
    // Hiding takes the deal dialog down first, so that it never stays
    // behind as the box that takes the input.
    void setVisible(bool visible) override;
    void draw() override;
    // The caravan whose pin picture holds the pointer (edges included), the
    // first in list order: with a text asked for, "Import" or "Export" and
    // its good. False with none under the pointer.
    bool getCaravanTooltip(wstr* text) const;
    bool hasTooltip() override;
    vec2 getTooltipSize() override;
    void drawTooltip(const vec2& position, const vec2& size) override;
    // The first town, in town order, whose marker lies within the pick
    // radius of the point; -1 for none.
    int townAt(const vec2& point) const;
    // The left edge of the panel side, in screen pixels.
    float panelLeft() const;
    // Whether an ACTIVE trading dock (river) or trading post exists, and
    // whether one of them has a manager.
    bool hasTradingBuilding(bool river) const;
    bool hasManagedTradingBuilding(bool river) const;
    // The selected town's status line: what keeps it from trading, or that
    // our messenger is on the way; empty for none.
    wstr statusLine() const;
    // The selected town's panel texts in drawing order; empty with none.
    chunk_array<worldMapPanelText> panelTexts() const;
    // A route's colour on the map: grey, brown with a deal with its town,
    // blue by river, amber while its town is under the pointer.
    vec3 routeColour(int route) const;
    // The picture a caravan shows: a drover's for livestock, else a boat or a wagon.
    static int caravanIconKind(const deal& d);
    void drawRouteIcon(const vec2& point, const int& kind);
    // The top-left corner of the picture in the head of a pin whose tip is
    // at the point; a caravan's tooltip answers over that picture.
    vec2 routeIconCorner(const vec2& point) const;
    // A trade button's click: the deal dialog opens for the selected town's good.
    void openDealDialog(const ent::resource& item, bool bBuy);
    // A level clear: no deals or trips, towns out of contact and full.
    void clear();

    // The saved block: a view of the map's state for writing, and a read
    // block's state taken over (the deals move to the map).
    void fillBlock(worldMapBlock& block) const;
    void install(worldMapBlock& block);

    // The simulation.
    void sendMessenger();
    void startTownVisit();
    void replenishTowns(const float& elapsed);
    void update() override;
    void startDealTrip(ent::agent* agent, deal* d);
    bool endDealTrip(ent::agent* agent);

private:
    uiMapView& m_world;
    // The strips are sent to the vertex buffer once they are made or changed,
    // not every frame.
    bool m_bRouteUploadDue = true;

    void buildTowns();
    void buildRoutes(const vec2& framePosition);
    void addRouteStrip(worldMapRoute& route);
    float tripStep(int route) const;
    void updateMessengers();
    void updateCaravans();
    void dispatchAndTerminate();
    void removeFinishedDeals();
    void removeCaravansOf(const deal* d);
    void releaseHolders(deal* d);
    void deleteTradeButtons();
    void addTradeButton(const ent::resource& entry, bool bBuy, int row);
    void updateMessengerButton();
    float scaled(float v) const;
    void drawMap();
    void createRouteProgram();
    void deleteRouteProgram();
    void uploadRouteVertices();
    void drawRoutes();
    void drawTownsAndTrips();
    void drawPanel();
};
