#pragma once

#include "buildings/building.h"

namespace ent {

// A plain pier on the shore: it snaps to the shore wall while placed, stands
// at water level, needs no building site and has two places for men.
class building_dock : public building {
public:
    NavNode* m_pBoatNode = nullptr;
    bool m_bSnappedToShore = false;

    building_dock();
    const char* className() const override { return "building_dock"; }

    void init() override;
    void update() override;
    void createNodes() override;
    bool isWaterside() override { return true; }
    void onConstructionFinished() override;
    bool checkPlacement(placementFlags& flags) override;
    void postLoad() override;
    int getBoatIslandId() override;

protected:
    // The model the kind stands on.
    virtual const char* pierModel() const { return "dock.tst"; }
    // Where the pier's boats lie on the water.
    virtual const NavNode* boatWaterNode() const { return m_pBoatNode; }
    // The pier part's frame, which the pier's own points are given in.
    mat4 pierFrame() const;
};

} // namespace ent
