#pragma once

#include "app/ui/ui_modal_dialog.h"
#include "hud/world_map_route.h"
#include "trade/deal.h"
#include "trade/world_map_block.h"
#include "trade/world_map_town.h"
#include "trade/world_map_trip.h"

class uiButton;
class uiMapView;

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

    uiWorldMap(const vec2& framePosition, const vec2& frameSize, uiMapView& world);
    ~uiWorldMap() override;

    int m_iSelectedTown = -1;
    chunk_array<worldMapTown> m_aTowns;
    chunk_array<worldMapRoute> m_aRoutes;
    // Owned: every deal leaves through removeDeal or clear.
    chunk_array<deal*> m_aDeals;
    chunk_array<worldMapTrip> m_aMessengers;
    chunk_array<worldMapTrip> m_aCaravans;
    uiButton* m_pSendMessengerButton = nullptr;
    float m_flUIScale = 1.0f;

    // The route to a town (-1 for our town or an unknown one).
    int routeOf(int town) const;
    bool isTown(int town) const { return town >= 0 && town < m_aTowns.size(); }
    // One-way days of travel to the selected town.
    int getTravelDays() const;
    // The trips a deal needs: its amount in loads, one more for a fraction
    // above 0.01; livestock, pigs and live chickens always one.
    static int tripsFor(int resource, int amount, bool river, bool hasItems);
    int monthIndex() const;

    // Makes a deal with the town and takes the amount off its offers (buying)
    // or demands (selling).
    deal* addDeal(const int& town, const ent::resource::type& resource, const int& amount, const float& price,
                  const bool& bOwnTransport, const bool& bBuy, const chunk_array<ent::resource>& items);
    // Deletes the deal after letting go of everything that holds it: its
    // caravans and own-transport trips, the trading buildings serving it and
    // the plan steps that name it.
    void removeDeal(deal* d);
    bool hasDeal(const deal* d) const;
    void selectTown(int town);
    // The selected town's trade buttons; the screen builds them.
    virtual void rebuildTradeButtons() {}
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

    void buildTowns();
    void buildRoutes(const vec2& framePosition);
    float tripStep(int route) const;
    void updateMessengers();
    void updateCaravans();
    void dispatchAndTerminate();
    void removeFinishedDeals();
    void removeCaravansOf(const deal* d);
    void releaseHolders(deal* d);
    bool tradingBuildingFor(bool river) const;
};
