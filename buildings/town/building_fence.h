#pragma once

#include "buildings/building.h"

namespace ent {

// One straight fence run drawn between two points. It stands at once, walls
// off walking along its length and offers nodes round its ends; its start
// snaps onto other fences' ends and the posts of arches.
class building_fence : public building {
public:
    static constexpr float MAX_LENGTH = 400.0f;
    static constexpr float MIN_LENGTH = 5.0f;
    static constexpr float SNAP_DISTANCE = 10.0f;
    // Runs longer than this get a pair of nodes at their middle too.
    static constexpr float MIDDLE_NODES_LENGTH = 340.0f;

    vec3 m_vEnd;
    str m_sVariant;

    building_fence() = default;
    const char* className() const override { return "building_fence"; }

    void setTypeName() override { m_sTypeName = str("building_fence-") + m_sVariant; }
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    bool isFence() const override { return true; }
    void createNodes() override;
    void updateFootprint() override;
    bool checkPlacement(placementFlags& flags) override;
    bool canRotate() override { return false; }
    float getMaxHeightDifference() override { return 50.0f; }

    // The run's fence model by file name ("fence4.tst").
    void setFenceModel(const str& modelFile);
    // Moves the run's far end (and with endOnly false its start) to the
    // nearest fence end or snap point within reach of the point, or to the
    // point itself; true when a target was found. Holding the key that
    // disables snapping leaves the point as it is.
    bool snapToFences(const vec3& point, const bool& endOnly);
    float getLength() const;

private:
    bool isSnappingDisabled() const;
};

} // namespace ent
