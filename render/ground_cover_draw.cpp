// Everything that grows on or lies flat on the ground, for one pass: the
// owners' crops, gardens and hops, the trees, the yard editing aids, the
// wild plants, grass and meadow flowers near the camera, and the windmills'
// extra parts.

#include "render/ground_cover_draw.h"

#include <cmath>
#include <cstdint>

#include "assets/model.h"
#include "buildings/building.h"
#include "core/geometry.h"
#include "core/random.h"
#include "core/transforms.h"
#include "ent/agent.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/pass_chunks.h"
#include "render/path_ribbon.h"
#include "render/programs/program_builder.h"
#include "render/terrain/plant_instances.h"
#include "settings/settings.h"
#include "world/map_view.h"
#include "world/world_seams.h"

// Gates the wild plants, grass and flowers in planGroundCover. The trees, the owners' crops and
// the windmills' extras do not look at it.
bool gbDrawPlants = true;
// Switched off, drawWildPlants still binds its textures and uniforms but returns before the chunk
// loop, so no plant is drawn, and wildPlantsKeptWithGround answers false.
bool gbOptimizePlants = true;
bool gbDrawGrass = true;

namespace groundCover {
// Six entries in a row belong to one model, so entry 7 is the second place of model 1 (7 / 6 = 1,
// remainder 1). Moving an entry across such a border changes which flower stands there.
const vec2 FLOWER_OFFSETS[FLOWER_MODELS * FLOWERS_PER_MODEL] = {
    {20, 21},   {169, 63},  {274, 88}, {92, 158},  {215, 189}, {130, 282}, {101, 25},  {291, 10},
    {45, 125},  {177, 158}, {67, 258}, {286, 295}, {54, 187},  {164, 170}, {283, 182}, {18, 295},
    {209, 262}, {230, 268}, {243, 26}, {131, 72},  {158, 91},  {255, 127}, {146, 229}, {183, 313}};
} // namespace groundCover

namespace {

// The near and far shadow ranges overlap from 500 to 3000: an owner 1200 away passes the distance
// test of both shadow maps, so none is lost where one map hands over to the other.
constexpr float kNearShadowRange = 3000.0f;
constexpr float kFarShadowFrom = 500.0f;
// Tied to the 15 degree step in yardHandleCircle: 24 * 15 = 360 closes the circle. Changing the
// count alone would leave a gap or run round twice.
constexpr int kHandlePoints = 24;
constexpr float kHandleRadius = 5.0f;
constexpr float kHandleLift = 5.0f;
const vec3 kHoveredHandle(0.898f, 0.195f, 0.195f);
const vec3 kDraggedHandle(0.898f, 0.391f, 0.391f);
const vec3 kPlainHandle(0.859f, 0.859f, 0.859f);
const vec3 kPathColour(0.0f, 0.5f, 1.0f);
const vec3 kWarningColour(0.9f, 0.3f, 0.0f);
// Where a fulling mill wants the straight shore, in its own frame.
const vec3 kFullingMarkerOffset(-46.0f, 5.0f, 219.0f);

// The plant models in drawing order, with the group each draws.
constexpr const char* kPlantModels[PLANT_GROUP_COUNT] = {"plant_cane.tst", "plant_lopuh.tst", "latattya.tst",
                                                         "plant_underwater.tst"};
// Parallel to kPlantModels, entry by entry. The order matters to drawWildPlants, which switches
// uniforms as it reaches the meadow and water groups and turns depth writing off for the
// underwater group, so that one has to stay last.
constexpr int kPlantModelGroups[PLANT_GROUP_COUNT] = {PLANTS_SHORE, PLANTS_MEADOW, PLANTS_WATER, PLANTS_UNDERWATER};
constexpr const char* kFlowerModels[groundCover::FLOWER_MODELS] = {"plant_flower1.tst", "plant_flower2.tst",
                                                                   "plant_flower3.tst", "plant_flower4.tst"};

// GL takes the start of an indexed draw as a byte offset dressed as a pointer: first index 10
// becomes 40, at four bytes an index.
const void* indexOffset(int firstIndex)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t));
}

// Gives null for a name the assets do not know; drawInstanced accepts that and draws nothing.
const model* modelNamed(const uiMapView& w, const char* name)
{
    const int index = w.m_assets.getModelIndex(str(name));
    return index >= 0 ? w.getModel(index) : nullptr;
}

// The base instance makes the per-instance attributes start at record `first`, so one buffer can
// hold the runs of many chunks or models. It needs the right vertex array and program bound by the
// caller. An empty run, a common case for a chunk, costs no GL call.
void drawInstanced(const model* m, int count, int first)
{
    if (!m || count <= 0) return;
    glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, m->m_iIndexCount, GL_UNSIGNED_INT,
                                                  indexOffset(m->m_iFirstIndex), count, m->m_iBaseVertex,
                                                  static_cast<GLuint>(first));
}

// These setters look the name up in `program`, but glUniform writes to the program in use, so the
// two must be the same when they are called.
void setInt(uint32_t program, const char* name, int value) { glUniform1i(findUniform(program, name), value); }
void setFloat(uint32_t program, const char* name, float value) { glUniform1f(findUniform(program, name), value); }
void setVec2(uint32_t program, const char* name, float x, float y) { glUniform2f(findUniform(program, name), x, y); }
void setMatrix(uint32_t program, const char* name, const mat4& m)
{
    glUniformMatrix4fv(findUniform(program, name), 1, GL_FALSE, m.m);
}

// A texture number of zero or less unbinds the unit; cast as it is, a negative one would turn into
// a huge texture name.
void bind2D(int unit, int texture)
{
    bindTextureToUnit(unit, GL_TEXTURE_2D, texture > 0 ? static_cast<uint32_t>(texture) : 0u);
}

// Null when nothing is hovered or the hovered entity is no building, so callers need only the one
// test.
ent::building* ghostBuilding(const uiMapView& w)
{
    return w.m_pHover && w.m_pHover->isBuilding() ? dynamic_cast<ent::building*>(w.m_pHover) : nullptr;
}

// All four conditions must hold: a building as ghost, at the waterside, of the fulling mill type,
// and the straight coast problem raised for the present placement.
bool showsFullingMarker(const uiMapView& w)
{
    ent::building* ghost = ghostBuilding(w);
    return ghost && ghost->isWaterside() && ghost->isType(str("building_fulling_mill")) &&
           w.m_problems[placementFlags::COAST_NOT_STRAIGHT];
}

} // namespace

int groundCoverFlowerInstances() { return groundCover::FLOWER_MODELS * groundCover::FLOWERS_PER_MODEL * 4; }

// Places run in the outer loop and quarters in the inner one, which keeps a model's 6 * 4 = 24
// records together. drawFlowers relies on it when it starts model m at record m * 24; swapping the
// loops would mix the models.
void flowerPlaces(const float (&anglesDegrees)[groundCover::FLOWER_MODELS * groundCover::FLOWERS_PER_MODEL],
                  chunk_array<float>& out)
{
    using namespace groundCover;
    out.clear();
    const vec2 quarters[4] = {{0, 0}, {FLOWER_QUARTER, 0}, {0, FLOWER_QUARTER}, {FLOWER_QUARTER, FLOWER_QUARTER}};
    for (int k = 0; k < FLOWER_MODELS * FLOWERS_PER_MODEL; ++k) {
        const float a = anglesDegrees[k] * static_cast<float>(M_PI / 180.0);
        for (const vec2& q : quarters) {
            // The place {20, 21} gives (20, 21), (330, 21), (20, 331) and (330, 331), and the four
            // copies share one angle.
            out.push(FLOWER_OFFSETS[k].x + q.x);
            out.push(FLOWER_OFFSETS[k].y + q.y);
            out.push(std::cos(a));
            out.push(std::sin(a));
        }
    }
}

// Decides from the world and the debug switches alone and makes no GL call. Whether a step's
// program exists is tested later, where the step is drawn.
groundCoverSteps planGroundCover(const uiMapView& w, int pass)
{
    groundCoverSteps s;
    s.m_bOwners = true;
    s.m_bTrees = w.m_bDrawTrees;
    s.m_bYardAids = w.m_bEditingYard;
    s.m_bFullingMarker = showsFullingMarker(w);
    // The far shadow map gets no plants, grass or flowers whatever the switches say.
    const bool plants = gbDrawPlants && pass != RENDER_PASS_LOW_SHADOW;
    // The main view's plants may stand in the kept picture already.
    const bool kept = pass == RENDER_PASS_MAIN && wildPlantsKeptWithGround(w);
    s.m_bWildPlants =
        plants && !kept && (pass == RENDER_PASS_SHADOW || pass == RENDER_PASS_MAIN || pass == RENDER_PASS_REFLECTION);
    // Grass and flowers cast no shadow of their own: neither shadow pass is listed here, while the
    // wild plants do go into the near shadow map.
    s.m_bGrassAndFlowers = plants && gbDrawGrass && (pass == RENDER_PASS_MAIN || pass == RENDER_PASS_REFLECTION);
    // The windmills' sails turn in every pass but the shadow maps; switching
    // the plants off leaves them be, the far shadow map never has them.
    s.m_bWindmillExtras = pass != RENDER_PASS_SHADOW && pass != RENDER_PASS_LOW_SHADOW;
    return s;
}

// The ground is kept only in a frame's main view (m_bFarTreesWithGround is
// set only there, and only while the trees are drawn). Kept, the plants come
// before what the frame draws over the picture, which the ground cover draws
// before them: a well, an entity, a field or the ghost's aids behind a plant
// would hide behind its soft edge, and the water would cover the part of a
// reed's stem below the waterline, which it leaves in sight. Before any
// level none of those stands, and the main menu's camera sees the water and
// the reeds only far off: the kept plants show the picture drawn after the
// water but for a colour step in a few pixels.
bool wildPlantsKeptWithGround(const uiMapView& w)
{
    // The last three tests repeat what drawing the plants itself needs. Without them the plants
    // could be counted as kept, and so left out of the main view, when nothing had drawn them into
    // the picture.
    return w.m_bFarTreesWithGround && !w.m_bLevelStarted && w.m_aEnts.isEmpty() && gbDrawPlants && gbOptimizePlants &&
           w.m_iPlantsProgram != 0;
}

bool ownerDrawnInPass(const ent::base& e, int pass)
{
    // The main view and the reflection go by flags already set on the entity, the far shadow map
    // by distance alone, and the near one by both. An unlisted pass draws every owner.
    switch (pass) {
    case RENDER_PASS_MAIN: return e.m_bVisible;
    case RENDER_PASS_SHADOW: return e.m_bInShadow && e.m_flCameraDistance <= kNearShadowRange;
    case RENDER_PASS_REFLECTION: return e.m_bInLowShadow;
    case RENDER_PASS_LOW_SHADOW: return e.m_flCameraDistance >= kFarShadowFrom;
    default: return true;
    }
}

bool windmillDrawnInPass(const ent::base& e, int pass)
{
    // The shadow passes fall to the default and answer true; it is planGroundCover that keeps the
    // sails out of them, before this is asked.
    switch (pass) {
    case RENDER_PASS_MAIN: return e.m_bVisible;
    case RENDER_PASS_REFLECTION: return e.m_bInLowShadow;
    default: return true;
    }
}

vec2 chunkOrigin(const terrainChunk& chunk)
{
    // Cell 0 starts at GRID_ORIGIN itself and cell 2 lies two chunk sizes further along the axis.
    return vec2(terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * static_cast<float>(chunk.m_iCellX),
                terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * static_cast<float>(chunk.m_iCellZ));
}

bool grassGrowsIn(const terrainChunk& chunk)
{
    // Asked on top of chunksSeenInPass, so in the reflection too a chunk needs its visible flag
    // set. At exactly 1500 nothing grows.
    return chunk.m_bVisible && chunk.m_flCameraDist < groundCover::GRASS_DISTANCE;
}

void drawGroundCoverOwners(uiMapView& w, const mat4& viewProj, const mat4& shadowBias, int pass)
{
    // Expects the field program, its vertex array and the pass uniform to be set already, as
    // drawOwners does. An entity takes the first branch that fits and so draws once at most.
    for (ent::base* e : w.m_aBuildings) {
        if (!e || !ownerDrawnInPass(*e, pass)) continue;
        if (e->isGrainField())
            e->drawCrops(viewProj, shadowBias);
        else if (e->isHata())
            e->drawGarden(viewProj, shadowBias);
        else if (e->isHopyard())
            e->drawHopPlants(viewProj, shadowBias);
    }
}

void drawWindmillExtras(uiMapView& w, const mat4& viewProj, const mat4& shadowBias, int pass)
{
    // Expects the object program and the static models' vertex array bound by drawWindmills.
    for (ent::base* e : w.m_aBuildings)
        if (e && e->isWindmill() && windmillDrawnInPass(*e, pass)) e->drawWindmillExtras(viewProj, shadowBias);
}

void yardHandleCircle(const vec3& centre, chunk_array<vec3>& out)
{
    out.clear();
    for (int i = 0; i < kHandlePoints; ++i) {
        const float a = static_cast<float>(i) * 15.0f * static_cast<float>(M_PI / 180.0);
        // Point 0 lies at (x + 5, z) and point 6, at 90 degrees, at (x, z + 5), all at the
        // centre's height. The first point is not repeated at the end: drawn as a fan from point
        // 0, the convex outline closes by itself.
        out.push(vec3(centre.x + kHandleRadius * std::cos(a), centre.y, centre.z + kHandleRadius * std::sin(a)));
    }
}

// Fills the handles first and the path after them, so the early returns below still leave the
// handles to be shown. Everything is cleared at the start, which lets the caller reuse one object.
void planYardAids(uiMapView& w, yardAids& aids)
{
    aids.m_aHandles.clear();
    aids.m_aPath.clear();
    aids.m_aMarkers.clear();
    aids.m_bPath = aids.m_bRouteFound = false;
    const int handles = std::min(5, w.m_aYardPoints.size());
    for (int i = 0; i < handles; ++i) {
        const vec2 p = w.m_aYardPoints[i];
        // A yard point holds x and z, so its y becomes the world's z; the height comes from the
        // terrain under it, lifted by 5.
        vec3 centre(p.x, 0.0f, p.y);
        centre.y = w.getTerrainHeight(centre, false) + kHandleLift;
        // A handle that is both hovered and dragged takes the hovered colour, because that test
        // comes first.
        const vec3 colour = i == w.m_iHighlightedYardPoint ? kHoveredHandle
                            : i == w.m_iDraggedYardPoint   ? kDraggedHandle
                                                           : kPlainHandle;
        aids.m_aHandles.push({centre, colour});
    }
    // A body outside its fence has no way to its gate worth showing.
    if (w.m_problems[placementFlags::HOUSE_OUTSIDE_YARD] || w.m_problems[placementFlags::BUILDING_OUTSIDE_YARD] ||
        !w.m_pHover)
        return;
    chunk_array<vec3> points;
    bool found = false;
    // A false answer means there is no path to speak of, and m_bPath stays false. A true answer
    // with `found` false is the other case, where only the ends are marked.
    if (!w.m_pHover->getYardPath(points, found)) return;
    aids.m_bPath = true;
    aids.m_bRouteFound = found;
    if (!found) {
        // Takes the first two points at most, so a shorter list gives fewer markers and no read
        // past its end.
        for (int i = 0; i < std::min(2, points.size()); ++i) aids.m_aMarkers.push(points[i]);
        return;
    }
    // The heights are dropped here, as corners are cut in the ground plane only.
    chunk_array<vec2> flat;
    for (const vec3& p : points) flat.push(vec2(p.x, p.z));
    aids.m_aPath = cutPolylineCorners(flat, 0.1f, 3);
}

namespace {

// Depth test and culling are off so that the aids show through hills and houses and from both
// sides. Both are switched on again at the end, which is the state the later steps count on.
void drawYardAids(uiMapView& w, const mat4& viewProj)
{
    yardAids aids;
    planYardAids(w, aids);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(w.m_iStripVAO);
    glUseProgram(w.m_iStripProgram);
    glUniformMatrix4fv(w.m_iStripMVPUniform, 1, GL_FALSE, viewProj.m);
    chunk_array<vec3> circle;
    for (const yardAids::handle& h : aids.m_aHandles) {
        yardHandleCircle(h.m_vCentre, circle);
        glUniform3f(w.m_iStripColorUniform, h.m_vColour.x, h.m_vColour.y, h.m_vColour.z);
        glBindBuffer(GL_ARRAY_BUFFER, w.m_iStripVBO);
        // Every handle overwrites the start of the same buffer, 24 points of 12 bytes or 288
        // bytes, and is drawn before the next is written. GL keeps the order of the calls, so each
        // draw sees its own circle.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(circle.size() * sizeof(vec3)), circle.data());
        glDrawArrays(GL_TRIANGLE_FAN, 0, circle.size());
    }
    if (aids.m_bPath && aids.m_bRouteFound) {
        chunk_array<pathPoint> path;
        for (const vec2& p : aids.m_aPath) {
            pathPoint point;
            // The height is left at zero, since the path was flattened to x and z when it was
            // planned.
            point.m_vPos = vec3(p.x, 0.0f, p.y);
            path.push(point);
        }
        int vertices = 0;
        buildPathRibbon(path, vertices);
        glBindVertexArray(w.m_iPathStripVAO);
        // The matrix uniform still holds the plain viewProj from above, which the ribbon needs.
        // Only the marker branch overwrites it, and the two branches never run together.
        glUniform3f(w.m_iStripColorUniform, kPathColour.x, kPathColour.y, kPathColour.z);
        if (vertices > 0) glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
    } else if (aids.m_bPath) {
        glBindVertexArray(w.m_iStripVAO);
        glUniform3f(w.m_iStripColorUniform, kWarningColour.x, kWarningColour.y, kWarningColour.z);
        for (const vec3& at : aids.m_aMarkers) {
            const mat4 mvp = viewProj * translationMatrix(at);
            glUniformMatrix4fv(w.m_iStripMVPUniform, 1, GL_FALSE, mvp.m);
            w.drawMarkerMesh();
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void drawFullingMarker(uiMapView& w, const mat4& viewProj)
{
    ent::building* ghost = ghostBuilding(w);
    if (!ghost) return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(w.m_iStripProgram);
    glBindVertexArray(w.m_iStripVAO);
    glUniform3f(w.m_iStripColorUniform, kWarningColour.x, kWarningColour.y, kWarningColour.z);
    // Read from the right: the offset is applied in the mill's own frame, then the mill's
    // placement, then the camera. The marker therefore turns and moves with the ghost.
    const mat4 mvp = viewProj * ghost->m_matWorld * translationMatrix(kFullingMarkerOffset);
    glUniformMatrix4fv(w.m_iStripMVPUniform, 1, GL_FALSE, mvp.m);
    w.drawMarkerMesh();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

} // namespace

// Sets the shared state once, then draws group by group with the chunks inside, so uniforms and
// textures change between groups and not for every chunk.
void drawWildPlants(uiMapView& w, const mat4& viewProj, const mat4& shadowBias, int pass)
{
    if (w.m_iPlantsProgram == 0) return;
    const uint32_t program = w.m_iPlantsProgram;
    glBindVertexArray(w.m_iPlantsVAO);
    bind2D(plantsUnit::WINTER, w.loadTexture(str("atlas_winter.png"), false, false));
    bind2D(plantsUnit::SUMMER, w.loadTexture(str("atlas_summer.png"), false, false));
    bindTextureToUnit(plantsUnit::SHADOW, GL_TEXTURE_2D, w.m_iShadowMap);
    bindTextureToUnit(plantsUnit::SHADOW_LOW, GL_TEXTURE_2D, w.m_iLowShadowMap);
    bindTextureToUnit(plantsUnit::TEXTURE_MAP, GL_TEXTURE_2D, w.m_aiTextureMap[0]);
    bindTextureToUnit(plantsUnit::TEXTURE_MAP2, GL_TEXTURE_2D, w.m_aiTextureMap[1]);
    bindTextureToUnit(plantsUnit::ELEVATION, GL_TEXTURE_2D, w.m_iElevationTexture);
    glUseProgram(program);
    setInt(program, "texture_texture_map", plantsUnit::TEXTURE_MAP);
    setInt(program, "texture_texture_map2", plantsUnit::TEXTURE_MAP2);
    setInt(program, "texture0", plantsUnit::WINTER);
    setInt(program, "texture1", plantsUnit::SUMMER);
    setInt(program, "u_shadowMap", plantsUnit::SHADOW);
    setInt(program, "ShadowMap_low", plantsUnit::SHADOW_LOW);
    setFloat(program, "textureAmt", w.m_flGreenAmount);
    setInt(program, "u_iUseOffset", 1);
    setInt(program, "u_iUseElevationMap", 1);
    glUniform3f(findUniform(program, "u_vEyePos"), w.m_vEyePos.x, w.m_vEyePos.y, w.m_vEyePos.z);
    glUniform3f(findUniform(program, "u_vWaterColor"), w.m_vWaterColor.x, w.m_vWaterColor.y, w.m_vWaterColor.z);
    setMatrix(program, "MVP", viewProj);
    setMatrix(program, "biasMVP", shadowBias);
    setMatrix(program, "biasMVP_low", w.m_mLowShadowBias);
    setInt(program, "pass", pass);
    // Smooths the plants' cut-out edges through the samples of a multisampled target. It stays on
    // past the early return below; drawGroundCover turns it off after its last step.
    if (gSettings.bMultisampling) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (!gbOptimizePlants) return;
    chunk_array<int> seen;
    chunksSeenInPass(w, pass, seen);
    for (int m = 0; m < PLANT_GROUP_COUNT; ++m) {
        const model* plant = modelNamed(w, kPlantModels[m]);
        const int group = kPlantModelGroups[m];
        // Stays at 0 through the water group as well and goes back to 1 only after it, so these
        // switches depend on the drawing order.
        if (group == PLANTS_MEADOW) setInt(program, "u_iUseOffset", 0);
        if (group == PLANTS_WATER) {
            // The water plants bring a texture of their own, which takes the summer atlas's unit.
            // Without a model the unit is emptied.
            bind2D(plantsUnit::SUMMER, plant ? plant->m_iTexture : 0);
            setInt(program, "u_iUseElevationMap", 0);
        }
        if (group == PLANTS_UNDERWATER) {
            glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
            // The underwater plants are still tested against the depth buffer but leave no depth
            // behind, so they hide nothing drawn after them.
            glDepthMask(GL_FALSE);
        }
        for (int c : seen) {
            const terrainChunk& chunk = w.m_aChunks[c];
            // Each group owns two neighbouring entries, the first instance and then the count:
            // group 1 reads its start from entry 2 and its count from entry 3.
            drawInstanced(plant, chunk.m_aiPlantRuns[2 * group + 1], chunk.m_aiPlantRuns[2 * group]);
        }
        if (group == PLANTS_WATER) {
            setInt(program, "u_iUseElevationMap", 1);
            setInt(program, "u_iUseOffset", 1);
        }
    }
    // Has to follow the loop: with depth writing left off, later draws would store no depth and
    // even a depth clear would do nothing.
    glDepthMask(GL_TRUE);
}

namespace {

void bindGrassGround(uiMapView& w)
{
    bindTextureToUnit(grassUnit::SHADOW, GL_TEXTURE_2D, w.m_iShadowMap);
    bindTextureToUnit(grassUnit::TEXTURE_MAP, GL_TEXTURE_2D, w.m_aiTextureMap[0]);
    bindTextureToUnit(grassUnit::TEXTURE_MAP2, GL_TEXTURE_2D, w.m_aiTextureMap[1]);
    bindTextureToUnit(grassUnit::ELEVATION, GL_TEXTURE_2D, w.m_iElevationTexture);
    bindTextureToUnit(grassUnit::TERRAIN_ARRAY, GL_TEXTURE_2D_ARRAY, w.m_iTerrainTextureArray);
}

// Also sets up what drawFlowers goes on using: the program in use, the two matrices, the fall
// amount and the ground textures. It has to run first in each pass.
void drawGrass(uiMapView& w, const mat4& viewProj, const mat4& shadowBias, const chunk_array<int>& seen)
{
    const uint32_t program = w.m_iGrassProgram;
    glBindVertexArray(w.m_iGrassVAO);
    glUseProgram(program);
    setFloat(program, "u_flGrassHeightDecrease", w.m_flGrassHeightDecrease);
    setFloat(program, "u_alphaOverride", w.m_flGreenAmount);
    // No value of its own tints the grass for autumn: it follows the fall.
    setFloat(program, "u_flFallAmt", w.m_flFallAmount);
    setInt(program, "u_iInstanced", 1);
    setMatrix(program, "MVP", viewProj);
    setMatrix(program, "biasMVP", shadowBias);
    const model* cluster = modelNamed(w, "grass_cluster.tst");
    bind2D(grassUnit::GREEN, cluster ? cluster->m_iTexture : 0);
    bind2D(grassUnit::FALL, w.loadTexture(str("grass64_fall.png"), false, false));
    bindGrassGround(w);
    // Tested only after everything is bound, so that the flowers still find their program,
    // matrices and textures when the grass model is absent.
    if (!cluster) return;
    const int grid = grass::GRID_SIDE * grass::GRID_SIDE;
    for (int c : seen) {
        const terrainChunk& chunk = w.m_aChunks[c];
        if (!grassGrowsIn(chunk)) continue;
        const vec2 origin = chunkOrigin(chunk);
        // Every chunk draws the same grid of clusters; only this offset moves it to the chunk's
        // place, so no buffer is written per chunk.
        setVec2(program, "u_globalOffset", origin.x, origin.y);
        drawInstanced(cluster, grid, 0);
    }
}

void uploadFlowerPlaces(uiMapView& w)
{
    if (w.m_bFlowerPlacesUploaded) return;
    float angles[groundCover::FLOWER_MODELS * groundCover::FLOWERS_PER_MODEL];
    // Each of the 24 places gets a turn of its own once, and keeps it for as long as the uploaded
    // flag stays set.
    for (float& a : angles) a = 359.0f * presentationFraction();
    chunk_array<float> places;
    flowerPlaces(angles, places);
    // The size is in bytes: 96 records of four floats make 1536, and the buffer must hold that
    // much.
    w.m_seams.gpu().bufferSubData(w.m_iFlowerPlaceVBO, 0, static_cast<size_t>(places.size()) * sizeof(float),
                                  places.data());
    w.m_bFlowerPlacesUploaded = true;
}

void drawFlowers(uiMapView& w, const chunk_array<int>& seen)
{
    using namespace groundCover;
    const uint32_t program = w.m_iGrassProgram;
    uploadFlowerPlaces(w);
    glBindVertexArray(w.m_iFlowerVAO);
    setFloat(program, "u_flGrassHeightDecrease", w.m_flGrassHeightDecrease2);
    // Fades the flowers as they sink: a decrease of 0 gives 1, 2.25 gives 0.5, and the full 4.5
    // gives 0.
    setFloat(program, "u_alphaOverride", 1.0f - w.m_flGrassHeightDecrease2 / FLOWER_SINK_MAX);
    setInt(program, "u_iInstanced", 2);
    bind2D(grassUnit::GREEN, w.loadTexture(str("plants.png"), false, false));
    bind2D(grassUnit::FALL, w.loadTexture(str("plants_fall.png"), false, false));
    const model* flowers[FLOWER_MODELS];
    // Looked up once before the chunk loop, as the lookup goes by name. A model not found is null
    // and its flowers are skipped.
    for (int m = 0; m < FLOWER_MODELS; ++m) flowers[m] = modelNamed(w, kFlowerModels[m]);
    const int perModel = FLOWERS_PER_MODEL * 4;
    for (int c : seen) {
        const terrainChunk& chunk = w.m_aChunks[c];
        if (!grassGrowsIn(chunk)) continue;
        const vec2 origin = chunkOrigin(chunk);
        setVec2(program, "u_globalOffset", origin.x, origin.y);
        // Model 2 draws the 24 records from 48 on, matching the order in which flowerPlaces wrote
        // them.
        for (int m = 0; m < FLOWER_MODELS; ++m) drawInstanced(flowers[m], perModel, m * perModel);
    }
}

void drawOwners(uiMapView& w, const mat4& viewProj, const mat4& shadowBias, int pass)
{
    if (w.m_iFieldProgram == 0) return;
    if (gSettings.bMultisampling) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // Blending is off for the owners' draws and on again after them; the later steps expect it on.
    glDisable(GL_BLEND);
    glBindVertexArray(w.m_iFieldVAO);
    bindTextureToUnit(fieldUnit::SHADOW, GL_TEXTURE_2D, w.m_iShadowMap);
    glUseProgram(w.m_iFieldProgram);
    glUniform1i(w.m_fieldLocations.m_iPass, pass);
    drawGroundCoverOwners(w, viewProj, shadowBias, pass);
    glEnable(GL_BLEND);
}

void drawWindmills(uiMapView& w, const mat4& viewProj, const mat4& shadowBias, int pass)
{
    glBindVertexArray(w.m_iStaticModelsVAO);
    glUseProgram(w.m_iObjectProgram);
    glUniform1i(w.m_objectUniforms.m_iIsAnimated, 0);
    glUniform1i(w.m_objectUniforms.m_iPass, pass);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // The extras are tested against depth but write none. Writing must be back on before this
    // returns, as the rest of the frame needs it.
    glDepthMask(GL_FALSE);
    drawWindmillExtras(w, viewProj, shadowBias, pass);
    glDepthMask(GL_TRUE);
}

} // namespace

// The order of the steps is fixed, and several lean on state left by an earlier one. A step is
// asked for with mayBegin only once it is planned and, for the grass, its program exists.
void uiMapView::drawGroundCover(const mat4& viewProj, const mat4& shadowBias, int pass)
{
    groundCoverSteps steps = planGroundCover(*this, pass);
    // Each step can take seconds on a software driver: a close asked for
    // meanwhile leaves the rest of them undrawn.
    const auto mayBegin = [&steps](const char* step) {
        if (framePassMayBegin(step)) return true;
        // Clears the whole plan, so a single refusal also drops every later step that tests it,
        // the windmills' extras included.
        steps = groundCoverSteps();
        return false;
    };
    drawOwners(*this, viewProj, shadowBias, pass);
    // When the far trees stand in the kept ground picture, the main view adds just the near ones.
    // Other passes have no such picture and draw them all.
    const treeShare trees = pass == RENDER_PASS_MAIN && m_bFarTreesWithGround ? treeShare::near : treeShare::all;
    if (steps.m_bTrees && mayBegin("trees")) drawTrees(viewProj, shadowBias, pass, trees);
    if (steps.m_bYardAids && m_iStripProgram != 0) drawYardAids(*this, viewProj);
    if (steps.m_bFullingMarker && m_iStripProgram != 0) drawFullingMarker(*this, viewProj);
    if (steps.m_bWildPlants && mayBegin("wild plants")) drawWildPlants(*this, viewProj, shadowBias, pass);
    if (steps.m_bGrassAndFlowers && m_iGrassProgram != 0 && mayBegin("grass")) {
        chunk_array<int> seen;
        // Found once and shared by grass and flowers, which cover the same chunks.
        chunksSeenInPass(*this, pass, seen);
        drawGrass(*this, viewProj, shadowBias, seen);
        if (mayBegin("flowers")) drawFlowers(*this, seen);
    }
    if (steps.m_bWindmillExtras && m_iObjectProgram != 0) drawWindmills(*this, viewProj, shadowBias, pass);
    // Reached after a refusal too, so the next drawing starts without alpha to coverage, with no
    // vertex array bound and with unit 0 active.
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}
