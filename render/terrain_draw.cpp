/*
 * Draws the ground and its pits, choosing a shader program for each stretch by what that stretch
 * has to show. Season amounts, painted marks, the play area's edge and low ground become case
 * bits, and neighbours in the frame's chunk order with equal bits share one instanced draw. The
 * footprint under a selection or a placement is worked out once per call and handed to each
 * program used. The chunk order, the painted flags and the vertex array's instance data must
 * already describe this frame, since the draws address instances by their position in that order.
 */
#include "render/terrain_draw.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "platform/gl_functions.h"
#include "platform/quit_signals.h"
#include "render/frame_render.h"
#include "render/programs/program_builder.h"
#include "render/programs/terrain_program.h"
#include "world/map_view.h"
#include "world/spatial_records.h"

namespace {

constexpr float CAMP_RING = 140.0f;
constexpr float CAMP_RING_Z_OFFSET = 50.0f;
constexpr float TREE_RING = 3.0f;
constexpr float CITIZEN_RING = 2.5f;
constexpr float WINDMILL_RING = 50.0f;
constexpr float HAY_DRYER_RING = 40.0f;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// Only the first size component carries the ring's value. Offset and angle keep their defaults, as
// a ring needs neither.
terrainFootprint ring(const vec2& centre, float value)
{
    terrainFootprint f;
    f.m_iMode = terrainFootprint::RING;
    f.m_vCenter = centre;
    f.m_vSize = vec2(value, 0.0f);
    return f;
}

// The ghost of the settlers' camp, the editor's brush or nothing.
terrainFootprint placementFootprint(const uiMapView& w)
{
    // Footprints live on the ground plane, so the y of these vec2 values is the world's z. With
    // the pointer at z 200, the camp's ring is centred at z 150.
    const vec2 pointer(w.m_vMouseTerrainPos.x, w.m_vMouseTerrainPos.z);
    if (w.m_sHoverType == str("building_camp_hover"))
        return ring(vec2(pointer.x, pointer.y - CAMP_RING_Z_OFFSET), CAMP_RING);
    if (w.m_iEditorTool == 1 || w.m_iEditorTool == 2) {
        terrainFootprint f;
        f.m_iMode = terrainFootprint::BRUSH;
        f.m_vCenter = pointer;
        f.m_vSize = w.m_vBrushRadii * 0.5f;
        return f;
    }
    return {};
}

// The building's outlines seen in its own frame: the box the rectangle is
// drawn from, turned by the heading.
terrainFootprint buildingRectangle(ent::building& b)
{
    terrainFootprint f;
    f.m_iMode = terrainFootprint::RECTANGLE;
    f.m_vCenter = vec2(b.m_vPos.x, b.m_vPos.z);
    const float a = b.m_flAngle * DEGREES_TO_RADIANS;
    f.m_flAngleSin = std::sin(a);
    f.m_flAngleCos = std::cos(a);
    // The box starts inside out, so the first point sets both corners. If no outline holds a
    // point, lo.x stays above hi.x and the result is the empty footprint instead of a huge
    // negative size.
    vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (const chunk_array<vec3>& outline : b.getGroundOutlines())
        for (const vec3& p : outline) {
            const float dx = p.x - b.m_vPos.x, dz = p.z - b.m_vPos.z;
            // Turns the point back by the heading, so the box fits the building's own axes rather
            // than the world's. At 90 degrees the sine is 1 and the cosine about 0, and a point 5
            // along world z lands at local (5, 0).
            const vec2 local(dx * f.m_flAngleCos + dz * f.m_flAngleSin, -dx * f.m_flAngleSin + dz * f.m_flAngleCos);
            lo = vec2(std::min(lo.x, local.x), std::min(lo.y, local.y));
            hi = vec2(std::max(hi.x, local.x), std::max(hi.y, local.y));
        }
    if (lo.x > hi.x) return {};
    f.m_vSize = vec2(hi.x - lo.x, hi.y - lo.y);
    // The building's position need not be the middle of its outlines. Local x from -2 to 6 gives a
    // width of 8 and an offset of 2. The offset stays in the turned frame, unlike the centre.
    f.m_vOffset = vec2((hi.x + lo.x) * 0.5f, (hi.y + lo.y) * 0.5f);
    return f;
}

// A field, a fenced yard or an orchard shows its own four corners.
bool outlineFootprint(ent::base& e, terrainFootprint& f)
{
    auto* b = dynamic_cast<ent::building*>(&e);
    vec2 corners[4];
    // The footprint is written only on success, so a caller that gets false still holds the
    // default one.
    if (!b || !b->getOutlineCorners(corners)) return false;
    f.m_iMode = terrainFootprint::QUADRILATERAL;
    f.m_vCenter = vec2(e.m_vPos.x, e.m_vPos.z);
    std::copy(corners, corners + 4, f.m_aPoints);
    return true;
}

// The order decides the shape: own corners come first, then the rings, and the plain rectangle
// last, because the building cast would also take a hay dryer or any other building meant to have
// a ring. An entity that fits no case shows nothing.
terrainFootprint selectionFootprint(ent::base& e)
{
    const vec2 centre(e.m_vPos.x, e.m_vPos.z);
    terrainFootprint outline;
    if (outlineFootprint(e, outline)) return outline;
    if (e.isWindmill()) return ring(centre, WINDMILL_RING);
    if (e.isType(str("building_hay_dryer"))) return ring(centre, HAY_DRYER_RING);
    if (e.isCitizen()) return ring(centre, CITIZEN_RING);
    if (auto* b = dynamic_cast<ent::building*>(&e)) return buildingRectangle(*b);
    return {};
}

void setFootprintUniforms(const terrainLocations& l, const terrainFootprint& f)
{
    // Uniforms stay with a program between draws, so the mode is sent even when it is NONE;
    // otherwise a footprint from an earlier draw would remain. The other values can then stay
    // stale.
    glUniform1i(l.m_iShowBuildingBox, f.m_iMode);
    if (f.m_iMode == terrainFootprint::NONE) return;
    glUniform2f(l.m_iBuildingCenter, f.m_vCenter.x, f.m_vCenter.y);
    glUniform2f(l.m_iBuildingSize, f.m_vSize.x, f.m_vSize.y);
    glUniform2f(l.m_iBuildingOffset, f.m_vOffset.x, f.m_vOffset.y);
    glUniform1f(l.m_iBuildingAngleSin, f.m_flAngleSin);
    glUniform1f(l.m_iBuildingAngleCos, f.m_flAngleCos);
    // Reads eight floats on from the first x, which relies on vec2 being exactly two packed
    // floats.
    glUniform2fv(l.m_iBuildingPoints, 4, &f.m_aPoints[0].x);
}

// GL takes a byte offset into the bound index buffer in the form of a pointer. Indexes are 16 bits
// wide, so index 100 lies at byte 200.
const void* indexOffset(int indexes) { return reinterpret_cast<const void*>(static_cast<size_t>(indexes) * 2); }

// No season value says how much the meadows flower; they stay green.
constexpr float TERRAIN_FLOWERS_AMOUNT = 0.0f;

} // namespace

// A selected entity wins even when it has no footprint: the empty result is returned and the tree
// and placement are not tried. A null tree entry does fall through to the placement, and so does
// the reflection pass, which skips both selections.
terrainFootprint chooseTerrainFootprint(uiMapView& w, int pass)
{
    const bool reflection = pass == RENDER_PASS_REFLECTION;
    if (w.m_pSelected && !reflection) return selectionFootprint(*w.m_pSelected);
    if (w.m_iSelectedTree >= 0 && w.m_iSelectedTree < w.m_aTrees.size() && !reflection) {
        const TreeInstance* tree = w.m_aTrees[w.m_iSelectedTree];
        if (tree) return ring(vec2(tree->m_vPos.x, tree->m_vPos.z), TREE_RING);
    }
    return placementFootprint(w);
}

namespace {

// Partial amounts need both looks to blend: a fall amount of 0.3 sets GREEN and AUTUMN, 0 sets
// GREEN alone, and 1 sets AUTUMN alone. Full snow drops AUTUMN but leaves GREEN to the fall
// amount.
unsigned terrainSeasonBits(const uiMapView& w)
{
    unsigned bits = 0;
    if (w.m_flSnowAmount != 0.0f) bits |= terrainCase::SNOW;
    if (w.m_flFallAmount < 1.0f) bits |= terrainCase::GREEN;
    if (w.m_flFallAmount > 0.0f && w.m_flSnowAmount < 1.0f) bits |= terrainCase::AUTUMN;
    if (TERRAIN_FLOWERS_AMOUNT != 0.0f) bits |= terrainCase::FLOWERS;
    return bits;
}

// Anything that would make the lookups below go out of range falls back to the general case.
unsigned terrainChunkBits(const uiMapView& w, int chunk)
{
    const auto& chunks = w.m_aChunks;
    if (chunk < 0 || chunk >= chunks.size() || chunks.size() != terrain::CHUNK_COUNT) return terrainCase::GENERAL;
    const int cx = chunks[chunk].m_iCellX, cz = chunks[chunk].m_iCellZ;
    if (cx < 0 || cz < 0 || cx >= terrain::CHUNKS_PER_SIDE || cz >= terrain::CHUNKS_PER_SIDE)
        return terrainCase::GENERAL;
    // Cells are numbered column by column, x first, just as markSquare numbers the painted flags.
    // The neighbour loop below also expects the chunk list itself to be in this order.
    const size_t index = static_cast<size_t>(cx * terrain::CHUNKS_PER_SIDE + cz);
    // These flags are renewed only when renderTextureMap redraws the map, so they describe the
    // marks its texels hold now.
    const paintedChunks& painted = w.m_aPaintedChunks;
    unsigned bits = (painted.m_aFurrows[index] ? terrainCase::FURROWS : 0u) |
                    (painted.m_aRoads[index] ? terrainCase::ROADS : 0u) |
                    (painted.m_aLeaves[index] ? terrainCase::LEAVES : 0u);
    if (chunkSpansPlayAreaEdge(cx) || chunkSpansPlayAreaEdge(cz)) bits |= terrainCase::BORDER;
    // Under full snow the water case is left out whatever the ground's height, which also spares
    // the neighbour search.
    if (w.m_flSnowAmount >= 1.0f) return bits;
    // The elevation texture's filtering reaches into the next chunks.
    for (int x = std::max(0, cx - 1); x <= std::min(terrain::CHUNKS_PER_SIDE - 1, cx + 1); ++x)
        for (int z = std::max(0, cz - 1); z <= std::min(terrain::CHUNKS_PER_SIDE - 1, cz + 1); ++z)
            if (chunks[x * terrain::CHUNKS_PER_SIDE + z].m_flLowestGround < terrainCase::DRY_GROUND)
                return bits | terrainCase::UNDER_WATER;
    return bits;
}

// Makes the case's program current with every value of this draw.
const terrainLocations* useTerrainCase(uiMapView& w, unsigned bits, const mat4& viewProj, int pass,
                                       const terrainFootprint& footprint)
{
    // The footprint bit is added here, so callers compare and group chunks without it; it is the
    // same for a whole call.
    if (footprint.m_iMode != terrainFootprint::NONE) bits |= terrainCase::FOOTPRINT;
    const terrainCaseProgram& p = w.terrainProgramFor(bits);
    // Null tells the caller to skip its draw, as no program was made current. Otherwise the
    // pointer leads into the program's own record, for values the caller wants to change
    // afterwards.
    if (p.m_iProgram == 0) return nullptr;
    glUseProgram(p.m_iProgram);
    const terrainLocations& l = p.m_locations;
    glUniformMatrix4fv(l.m_iMVP, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(l.m_iBiasMVP, 1, GL_FALSE, w.m_mShadowBias.m);
    glUniformMatrix4fv(l.m_iBiasMVPLow, 1, GL_FALSE, w.m_mLowShadowBias.m);
    glUniform3f(l.m_iEyePos, w.m_vEyePos.x, w.m_vEyePos.y, w.m_vEyePos.z);
    glUniform3f(l.m_iWaterColor, w.m_vWaterColor.x, w.m_vWaterColor.y, w.m_vWaterColor.z);
    // Both scales are reset on every use because drawTerrain overwrites them for the scenery ring,
    // and a program shared with that draw would keep the larger patches.
    glUniform1f(l.m_iInstanceScale, 1.0f);
    glUniform1f(l.m_iElevMapScale, 1.0f);
    glUniform1i(l.m_iSnowMelt, w.m_iSnowMelting);
    glUniform1f(l.m_iSnowAmount, w.m_flSnowAmount);
    glUniform1f(l.m_iFlowersAmount, TERRAIN_FLOWERS_AMOUNT);
    glUniform1f(l.m_iFallAmount, w.m_flFallAmount);
    glUniform1i(l.m_iPass, pass);
    setFootprintUniforms(l, footprint);
    return &l;
}

// The chunks from `first` on, `count` of them, in the frame's order: each run
// of one case is one instanced draw with that case's program.
void drawChunkRuns(uiMapView& w, int first, int count, GLenum mode, int indexes, int indexStart, const mat4& viewProj,
                   int pass, const terrainFootprint& footprint)
{
    if (count <= 0) return;
    // Chunks placed by other means than the frame's lists draw with the
    // general program.
    const std::vector<int>& order = w.m_aDrawnChunkOrder;
    // If the order list is too short to cover the range, no chunk can be looked up, and the whole
    // range becomes a single run.
    const bool listed = first + count <= static_cast<int>(order.size());
    const unsigned season = terrainSeasonBits(w);
    int runStart = first;
    while (runStart < first + count) {
        // A case met for the first time builds its program, a tenth of a
        // second and more on a software driver.
        if (closeRequested()) return;
        // With first at 4 and cases A, A, B, the loop draws two instances from position 4 and then
        // one from position 6. The base instance adds BACKGROUND_PATCHES, as the scenery ring's
        // instances come first in the buffer.
        const unsigned bits =
            listed ? season | terrainChunkBits(w, order[static_cast<size_t>(runStart)]) : terrainCase::GENERAL;
        int runEnd = runStart + 1;
        while (listed && runEnd < first + count &&
               (season | terrainChunkBits(w, order[static_cast<size_t>(runEnd)])) == bits)
            ++runEnd;
        if (!listed) runEnd = first + count;
        if (useTerrainCase(w, bits, viewProj, pass, footprint))
            glDrawElementsInstancedBaseInstance(mode, indexes, GL_UNSIGNED_SHORT, indexOffset(indexStart),
                                                runEnd - runStart, static_cast<GLuint>(BACKGROUND_PATCHES + runStart));
        // Moves on even when the program was missing: that run stays undrawn, but the loop still
        // ends.
        runStart = runEnd;
    }
}

// How many of the reduced chunks from `first` on the frame drew coarse.
int coarseChunksLeading(const uiMapView& w, int first, int count)
{
    // Counts only the unbroken lead: flags of coarse, coarse, fine, coarse give 2, and the last
    // chunk is drawn with the finer mesh. The result never exceeds a count of zero or more, so the
    // remainder cannot turn negative.
    const std::vector<int>& order = w.m_aDrawnChunkOrder;
    int coarse = 0;
    while (coarse < count && first + coarse < static_cast<int>(order.size())) {
        const int chunk = order[static_cast<size_t>(first + coarse)];
        if (chunk < 0 || chunk >= terrain::CHUNK_COUNT || !w.m_aCoarseChunks[static_cast<size_t>(chunk)]) break;
        ++coarse;
    }
    return coarse;
}

} // namespace

bool chunkSpansPlayAreaEdge(int cell)
{
    constexpr float margin = 20.0f;
    const float lo = terrain::GRID_ORIGIN + static_cast<float>(cell) * terrain::CHUNK_SIZE;
    const float hi = lo + terrain::CHUNK_SIZE;
    // Two spans overlap when each starts before the other ends. A chunk from 0 to 100 holds an
    // edge at 115, since 100 reaches 95, but not one at 125, which would need 105.
    const auto holds = [&](float edge) { return lo <= edge + margin && hi >= edge - margin; };
    return holds(terrain::PLAY_AREA_HALF) || holds(-terrain::PLAY_AREA_HALF);
}

void uiMapView::drawTerrain(int& nearCount, int& farCount, const mat4& viewProj, int& pass)
{
    if (m_iTerrainProgram == 0) return;
    bindTextureToUnit(TERRAIN_UNIT_LAYERS, GL_TEXTURE_2D_ARRAY, m_iTerrainTextureArray);
    bindTextureToUnit(TERRAIN_UNIT_TEXTURE_MAP0, GL_TEXTURE_2D, m_aiTextureMap[0]);
    bindTextureToUnit(TERRAIN_UNIT_TEXTURE_MAP1, GL_TEXTURE_2D, m_aiTextureMap[1]);
    glBindVertexArray(m_iTerrainPatchVAO);
    const terrainFootprint footprint = chooseTerrainFootprint(*this, pass);
    // One index buffer holds three meshes in a row: the strip at 0, the fan after it, and the
    // coarse triangles after both. The offsets below depend on that order.
    const int strip = m_iTerrainPatchStripCount, fan = m_iTerrainPatchFanCount;
    drawChunkRuns(*this, 0, nearCount, GL_TRIANGLE_STRIP, strip, 0, viewProj, pass, footprint);
    // The reduced chunks the frame chose coarse lead the rest.
    const int coarse = coarseChunksLeading(*this, nearCount, farCount);
    drawChunkRuns(*this, nearCount, coarse, GL_TRIANGLES, m_iTerrainPatchCoarseCount, strip + fan, viewProj, pass,
                  footprint);
    drawChunkRuns(*this, nearCount + coarse, farCount - coarse, GL_TRIANGLE_FAN, fan, strip, viewProj, pass, footprint);
    // The scenery ring reads the texture map wrapped around and may dip
    // into the water anywhere.
    bindTextureToUnit(TERRAIN_UNIT_ELEVATION, GL_TEXTURE_2D, m_iBackgroundElevationTexture);
    const unsigned background = terrainSeasonBits(*this) | terrainCase::PAINTED | terrainCase::BORDER |
                                (m_flSnowAmount < 1.0f ? terrainCase::UNDER_WATER : 0u);
    if (const terrainLocations* l = useTerrainCase(*this, background, viewProj, pass, footprint)) {
        // Must follow useTerrainCase, which has just set both scales to 1.
        glUniform1f(l->m_iInstanceScale, BACKGROUND_PATCH_SCALE);
        glUniform1f(l->m_iElevMapScale, BACKGROUND_ELEVATION_SCALE);
        glDrawElementsInstancedBaseInstance(GL_TRIANGLE_STRIP, strip, GL_UNSIGNED_SHORT, indexOffset(0),
                                            BACKGROUND_PATCHES, 0);
    }
    // Put back outside the condition, so later draws find the play area's elevation even when the
    // ring had no program.
    bindTextureToUnit(TERRAIN_UNIT_ELEVATION, GL_TEXTURE_2D, m_iElevationTexture);
}

// Draws one patch instance per texture map record. The depth passes leave out season, paint and
// water bits, so they share one small case whatever the weather.
void uiMapView::drawTerrainPits(const mat4& viewProj, int pass)
{
    if (m_iTextureMapRecords <= 0 || m_iTerrainProgram == 0) return;
    glBindVertexArray(m_iPitPatchVAO);
    // The shadow maps take the pits' depth alone.
    const bool depthOnly = pass == RENDER_PASS_SHADOW || pass == RENDER_PASS_LOW_SHADOW;
    const unsigned bits = depthOnly ? terrainCase::DEPTH_ONLY | terrainCase::PIT_PATCHES
                                    : terrainSeasonBits(*this) | terrainCase::PIT_PATCHES | terrainCase::PAINTED |
                                          (m_flSnowAmount < 1.0f ? terrainCase::UNDER_WATER : 0u);
    const terrainLocations* l = useTerrainCase(*this, bits, viewProj, pass, chooseTerrainFootprint(*this, pass));
    if (!l) return;
    glUniform1i(l->m_iDrawPatches, 1);
    glDrawArraysInstanced(GL_TRIANGLES, 0, PIT_PATCH_VERTICES, m_iTextureMapRecords);
    // The flag would otherwise stay set in this program and carry over to its next draw.
    glUniform1i(l->m_iDrawPatches, 0);
}
