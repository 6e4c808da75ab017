#pragma once

#include "buildings/building.h"
#include "buildings/yard_rules.h"

namespace ent {

// How a fenced yard is filled: its corners drawn in toward their centroid by
// `shrink`, rows `rowDistance` apart parallel to the gate edge, and positions
// `spacing` apart along each row (shorter rows are dropped).
struct yardLayout {
    float shrink;
    float rowDistance;
    float spacing;
};

// A small hut standing in a fenced yard of four corners (m_aAreaPolygon) with
// a gate in the middle of its first edge. The yard follows the ghost while
// placing, snaps to its neighbours, paths the way from the door to the gate
// and lays planting positions clear of the hut and that way. The orchard and
// the hopyard fill it, each by its own layout.
class building_fenced_yard : public building {
public:
    static constexpr int FENCE_SECTION_COUNT = 5;
    static constexpr float SNAP_REACH = 10.0f;
    static constexpr float LONGEST_SIDE = 400.0f;
    static constexpr float GATE_HALF_WIDTH = 10.0f;
    // Positions closer than this to the way from the door are left free.
    static constexpr float ROUTE_CLEARANCE = 15.0f;
    static const yardBody HUT;

    chunk_array<vec2> m_aCornerPoints;
    vec3 m_vGateMid;
    vec3 m_vGateDir;

    void init() override;
    void update() override;
    bool checkPlacement(placementFlags& flags) override;
    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
    chunk_array<chunk_array<vec3>> getPathOutlines() override;
    bool getYardPath(chunk_array<vec3>& points, bool& routeFound) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    // The selected yard's ground shows its four corners.
    bool getOutlineCorners(vec2 (&corners)[4]) override;

    virtual const yardLayout& layout() const = 0;

    // The corners round the ghost before any snapping: a 280 x 280 square
    // whose first edge lies in front of the door.
    void setDefaultCorners();
    // Snaps the corners to the neighbours unless the player holds "Disable
    // snapping".
    void snapCorners();
    // Orients the corners and lays the gate, fence and corner list.
    void layYard();
    // Sets the four corners (the yard-shaping mode) and lays the yard.
    void setYardCorners(const chunk_array<vec3>& corners);
    // The way from the door to the gate; `ok` false for the fallback.
    chunk_array<vec3> buildGatePath(bool& ok) const;
    // The same written over `route`, whose block is reused.
    void buildGatePath(chunk_array<vec3>& route, bool& ok) const;
    // The planting positions of the current corners, appended to `out`.
    void layoutPositions(chunk_array<vec3>& out) const;
    // The preview's positions, in a list kept for the process.
    const chunk_array<vec3>& previewPositions() const;

protected:
    // A half-size marker on every planting position of the ghost.
    void drawPlacementPreview();
    // A loaded yard of other than four corners stops the load.
    void checkLoadedCorners() const;
    void saveCornerPoints(archive& ar);
    void loadCornerPoints(archive& ar);
};

// Every position of the rows across the corners by the layout, in row order,
// before anything is cleared (shared by the preview and the tests).
void yardRowPositions(const chunk_array<vec3>& corners, const yardLayout& layout, chunk_array<vec3>& out);

} // namespace ent
