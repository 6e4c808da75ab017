// The occupied space, the ghost's outlines and the felling markers over the
// main view while the player places something. The trees counted here are
// the placement's "trees to remove".

#include <cmath>

#include "app/morvena.h"
#include "core/geometry.h"
#include "ent/base.h"
#include "platform/gl_functions.h"
#include "render/placement_overlays.h"
#include "render/programs/program_builder.h"
#include "settings/settings.h"
#include "world/map_view.h"
#include "world/tree_instance.h"

// The hover and field stages count from 1 upwards, while a bridge counts in stage 1 alone.
bool placementUnderWay(const uiMapView& world)
{
    return (world.m_pHover && world.m_iHoverStage > 0) || world.m_iFieldStage > 0 || world.m_iBridgeStage == 1;
}

namespace {

bool marksTrees(const uiMapView& world)
{
    // A negative stage means no field is being laid and passes on to the fence test; from stage 2
    // on a field marks trees too.
    if (world.m_iFieldStage == 0 || world.m_iFieldStage == 1) return false;
    return !(world.m_pHover && world.m_pHover->m_sTypeName.startsWith(str("building_fence")));
}

bool standsForFelling(const TreeInstance& t)
{
    return t.m_iState != TreeInstance::FELLED && t.m_iState != TreeInstance::CUT && t.m_iState != TreeInstance::SHRUB;
}

// Tests on the ground plane, so the height of the tree does not matter. It stops at the first
// outline that contains the point, which is why a tree under two overlapping outlines is counted
// once.
bool insideGhost(const uiMapView& world, const vec3& position)
{
    for (const occupiedSpace& space : world.m_aGhostOutlines)
        if (pointInConvexPolygon(vec3(position.x, 0.0f, position.z), space.m_aPolygon)) return true;
    return false;
}

// Expects the overlay program in use with its mode, matrix and stripes texture set; here just the
// vertex array and the colour change. The first and count arrays run in parallel, one entry per
// fan.
void drawStripSets(uiMapView& w, uint32_t vao, const chunk_array<int>& pathFirst, const chunk_array<int>& pathCount,
                   const chunk_array<int>& groundFirst, const chunk_array<int>& groundCount)
{
    glBindVertexArray(vao);
    if (!pathCount.isEmpty()) {
        glUniform3f(w.m_overlayLocations.m_iColor, kPathStripColor.x, kPathStripColor.y, kPathStripColor.z);
        drawStripFans(pathFirst, pathCount);
    }
    if (!groundCount.isEmpty()) {
        glUniform3f(w.m_overlayLocations.m_iColor, kGroundStripColor.x, kGroundStripColor.y, kGroundStripColor.z);
        drawStripFans(groundFirst, groundCount);
    }
}

// Reads gpMorvena without a null test, so call it where that has been checked. At scale 1 a length
// of 39.5 becomes 40, at scale 1.5 it becomes 59.
int roundedUI(float v) { return static_cast<int>(std::lround(v * gpMorvena->m_flUIScale)); }

} // namespace

// Searches the chunks around the pointer's terrain position, not the whole world. The result is
// empty, and still marked reachable, when nothing is to be marked or there is no outline.
ghostTrees findGhostTrees(const uiMapView& world)
{
    ghostTrees found;
    if (!marksTrees(world) || world.m_aGhostOutlines.isEmpty()) return found;
    int chunks[9] = {};
    int count = 0;
    world.getNeighbourChunks(world.m_vMouseTerrainPos, chunks, &count);
    for (int c = 0; c < count; ++c) {
        // Indices outside the chunk array are skipped, so the pointer may be at the edge of the
        // world.
        if (chunks[c] < 0 || chunks[c] >= world.m_aChunks.size()) continue;
        for (const pointerBucket& group : world.m_aChunks[chunks[c]].m_aTreeGroups) {
            for (const TreeInstance* tree : group.m_aItems) {
                // The polygon test is the costly one and comes last, after the null and state
                // tests.
                if (!tree || !standsForFelling(*tree) || !insideGhost(world, tree->m_vPos)) continue;
                found.m_aPositions.push(tree->m_vPos);
                // One tree off the main island makes the whole set unreachable; nothing sets the
                // flag back to true.
                if (tree->m_iIsland != world.m_iMainIsland) found.m_bReachable = false;
            }
        }
    }
    return found;
}

// Runs the full search again instead of reading m_iGhostTreeCount, so it answers for the current
// outlines even between draws.
bool uiMapView::ghostCoversTrees() const { return !findGhostTrees(*this).m_aPositions.isEmpty(); }

void uiMapView::drawPlacementOverlays()
{
    if (!placementUnderWay(*this)) return;
    // Without the depth test the overlays show through hills, trees and buildings. It is turned on
    // again at the end.
    glDisable(GL_DEPTH_TEST);
    // The tree count here is the one stored by the previous draw, since this draw's search comes
    // after the stripes.
    const bool stripes = m_bShowOccupiedSpace || m_iGhostTreeCount > 0 || gSettings.bAlwaysShowOccupiedSpace;
    if (stripes && m_iOverlayProgram != 0) {
        if (m_iStripesTexture < 0) m_iStripesTexture = loadTexture(str("stripes.png"), false, false);
        glUseProgram(m_iOverlayProgram);
        glUniform1i(m_overlayLocations.m_iMode, OVERLAY_STRIPED);
        bindTextureToUnit(0, GL_TEXTURE_2D, m_iStripesTexture > 0 ? static_cast<uint32_t>(m_iStripesTexture) : 0u);
        glUniformMatrix4fv(m_overlayLocations.m_iMVP, 1, GL_FALSE, m_matViewProj.m);
        glUniform3f(m_overlayLocations.m_iIP, m_vMouseTerrainPos.x, m_vMouseTerrainPos.y, m_vMouseTerrainPos.z);
        // Lets the fans show whichever way their corners wind. Culling returns after the block,
        // also when no stripes were drawn.
        glDisable(GL_CULL_FACE);
        drawStripSets(*this, m_iGroundStripVAO, m_aPathStripFirst, m_aPathStripCount, m_aGroundStripFirst,
                      m_aGroundStripCount);
        if (m_pHover)
            drawStripSets(*this, m_iGhostStripVAO, m_aGhostPathStripFirst, m_aGhostPathStripCount,
                          m_aGhostGroundStripFirst, m_aGhostGroundStripCount);
    }
    glEnable(GL_CULL_FACE);

    // Runs whether or not the markers can be drawn, because the count and the reachability are
    // kept on the world for others, such as the pointer hints.
    const ghostTrees trees = findGhostTrees(*this);
    m_iGhostTreeCount = trees.m_aPositions.size();
    m_bTreesToRemoveReachable = trees.m_bReachable;
    if (m_iFellingMarkerTexture < 0) m_iFellingMarkerTexture = loadTexture(str("ui_trees_to_chop.png"), false, true);
    if (gpMorvena && m_iFellingMarkerTexture > 0 && m_iGhostTreeCount > 0) {
        bindTextureToUnit(0, GL_TEXTURE_2D, static_cast<uint32_t>(m_iFellingMarkerTexture));
        const vec2 size(static_cast<float>(roundedUI(39.5f)), static_cast<float>(roundedUI(50.0f)));
        const vec2 screen = m_pInput ? m_pInput->screenSize() : vec2(1280.0f, 720.0f);
        // The spot inside the marker image that sits on the tree. At scale 1 a tree at screen
        // (400, 300) puts the image at (390, 252).
        const vec2 anchor(static_cast<float>(roundedUI(10.0f)), static_cast<float>(roundedUI(48.0f)));
        for (const vec3& tree : trees.m_aPositions) {
            const vec3 s = worldToScreen(tree, m_matViewProj, screen.x, screen.y);
            gpMorvena->drawImage(vec2(s.x, s.y) - anchor, size, 0, 1.0f);
        }
    }
    glEnable(GL_DEPTH_TEST);
}
