#pragma once

#include "buildings/logistics/building_dock.h"

class uiButton;
class uiStatic;

namespace ent {

// A pier with a mooring for the town's own trade boat: its panel orders the
// boat from a boatyard, which brings it to the free mooring, and the boats
// that arrive there are kept as moored.
class building_river_dock : public building_dock {
public:
    int32_t m_iBoatsOrdered = 0;
    uiButton* m_pOrderButton = nullptr;
    uiStatic* m_pBoatStatus = nullptr;
    chunk_array<base*> m_aMooredBoats;

    building_river_dock();
    const char* className() const override { return "building_river_dock"; }

    void init() override;
    void createNodes() override;
    NavNode* getVehicleNode(base* vehicle, const int& kind) override;
    NavNode* reserveVehicleSlotFor(order* o) override;
    void arriveEnt(base* vehicle, NavNode* node) override;
    void forgetFreed(base* freed) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // "Order a boat": one order at a time, also over a saved game, whose
    // open order stays in the world's list while the count starts again.
    void orderBoat();
    bool hasBoatOnOrder() const;
    // The panel's status line: "Boat 1: no", "ordered" or "present".
    const char* boatStatusText() const;

protected:
    const char* pierModel() const override { return "river_dock.tst"; }
    // The trade boat is delivered to the mooring and lies there.
    const NavNode* boatWaterNode() const override;
};

} // namespace ent
