#pragma once

#include "trade/building_trading_post.h"

namespace ent {

// The trading post of the river: it stands on the shore at water level, its
// pier walls off the water, river traders' boats moor at its water node while
// its carriers work from the landing on the pier. A dock whose water is cut
// off from the river the traders come by sends their boats away unserved.
class building_trading_dock : public building_trading_post {
public:
    NavNode* m_pWaterNode = nullptr;
    bool m_bSnappedToShore = false;
    vec3 m_vPierWallStart;
    vec3 m_vPierWallEnd;

    building_trading_dock();
    const char* className() const override { return "building_trading_dock"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    bool isTradingDock() const override { return true; }
    void createNodes() override;
    NavNode* getEntranceNodeFor(base* agent, const bool& carriersSide) override;
    bool isWaterside() override { return true; }
    bool checkPlacement(placementFlags& flags) override;
    bool canRotate() override { return false; }
    void removeNodesAndWalls() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    int getBoatIslandId() override;
    bool isTradeLinkMissing() const override;
    bool acceptTrader(base* transport, deal* d) override;

    // Whether boats from the river entry can reach the water node.
    bool isConnectedToTradeRoute() const;

protected:
    vec3 exportSlot(int32_t i) const override;
    float crateHeight(const vec3& at) const override;
    const char* noWorkerText(bool import) const override;

private:
    // Whether the water in front of the pier as placed now is the river's.
    bool waterPointOnTradeRoute() const;
};

} // namespace ent
