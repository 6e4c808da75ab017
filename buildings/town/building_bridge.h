#pragma once

#include "buildings/building.h"

namespace ent {

// A wooden bridge laid between two points: an end piece, a run of deck
// segments and a turned end piece. Builders reach the unbuilt deck from the
// near bank; once finished it links both banks in the navigation graph and
// joins the far island's trees and deposits to the settlement.
class building_bridge : public building {
public:
    static constexpr float SEGMENT = 40.0f;

    int32_t m_iSegments = 0;
    vec3 m_vEnd;
    NavNode* m_pDeckStartNode = nullptr;
    NavNode* m_pDeckEndNode = nullptr;
    int32_t m_iFarIsland = -1;

    building_bridge() = default;
    const char* className() const override { return "building_bridge"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    bool isBridge() const override { return true; }
    void createNodes() override;
    void startConstruction() override;
    void updateFootprint() override;
    void onConstructionFinished() override;
    bool checkPlacement(placementFlags& flags) override;
    void createBuildNodes() override;
    void startDemolish() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    float getMaxHeightDifference() override { return 2.0f; }
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
    chunk_array<chunk_array<vec3>> getPathOutlines() override;
    void updateTransforms() override;

    // The parts for the current ends: end piece, segments, turned end piece.
    void buildParts();
    // The far end moves; a ghost's geometry follows at its next update.
    void setEnd(const vec3& end) { m_vEnd = end; }
    // The deck height: the ground at the near end.
    float getDeckHeight() const;

private:
    // The support model under every other segment of a long bridge.
    static int supportModel();
    vec3 local(float x, float z) const;
    vec3 towardsEnd() const;
    NavNode* manualNode(const vec3& at, int island = -1);
    void mergeFarIsland(const chunk_array<NavNode*>& relinked);
};

} // namespace ent
