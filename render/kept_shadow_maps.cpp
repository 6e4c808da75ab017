#include "render/kept_shadow_maps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "buildings/building.h"
#include "core/running_hash.h"
#include "render/entity_pass.h"
#include "render/frame_render.h"
#include "render/gl_gpu_seam.h"
#include "render/ground_cover_draw.h"
#include "render/terrain/pit_patches.h"
#include "render/terrain/plant_instances.h"
#include "render/terrain/tree_draw.h"
#include "settings/settings.h"
#include "world/map_view.h"

namespace {

void addFloats(runningHash& h, const float* values, int count)
{
    for (int i = 0; i < count; ++i) h.add(runningHash::bitsOf(values[i]));
}

void addMatrix(runningHash& h, const mat4& m) { addFloats(h, m.m, 16); }

void addVector(runningHash& h, const vec3& v)
{
    h.add(runningHash::bitsOf(v.x), runningHash::bitsOf(v.y), runningHash::bitsOf(v.z));
}

void addDouble(runningHash& h, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    h.add(bits);
}

// Which loops draw the entity into the map, one bit each; 0 when none does.
unsigned loopsDrawing(const ent::base& e, int pass, bool rising)
{
    unsigned loops = 0;
    if (rising && drawnInLoop(e, entityLoop::CONSTRUCTION, pass)) loops |= 1u;
    if (drawnInLoop(e, entityLoop::STATIC, pass)) loops |= 2u;
    if (drawnInLoop(e, entityLoop::ANIMATED, pass)) loops |= 4u;
    return loops;
}

const ent::building* asBuilding(const ent::base& e)
{
    return e.isBuilding() ? dynamic_cast<const ent::building*>(&e) : nullptr;
}

// Where an entity stands and what of it is drawn; what changes within it
// between ticks moves the game's time, which the inputs hold too.
void addEntity(runningHash& h, const ent::base& e, unsigned loops)
{
    h.add(reinterpret_cast<uintptr_t>(&e), loops, e.m_bTrash, e.m_aParts.size(), e.m_aResources.size());
    addMatrix(h, e.m_matWorld);
    addVector(h, e.m_vPos);
    h.add(runningHash::bitsOf(e.m_flAngle), runningHash::bitsOf(e.m_flFade));
    if (const ent::building* b = asBuilding(e)) h.add(b->m_eState);
}

// Whether the animated loop draws the entity moving with the real clock: a
// building only its construction flag, anything else its limbs or wheels.
bool movesWithTheClock(const ent::base& e)
{
    const ent::building* b = asBuilding(e);
    if (!b) return true;
    return b->m_eState == ent::building::CONSTRUCTION || b->m_eState == ent::building::CLEARING_TREES;
}

// The entities and the fields' owners the pass draws; true when any of
// them moves with the real clock (a walker's limbs, a construction flag, a
// building fading in).
bool addCasters(runningHash& h, const uiMapView& w, int pass)
{
    const bool rising = anyBuildingRising(w);
    bool clocked = rising;
    h.add(rising, w.m_aEnts.size());
    for (const ent::base* e : w.m_aEnts) {
        if (!e || e->isParticle()) continue;
        const unsigned loops = loopsDrawing(*e, pass, rising);
        if (loops == 0) continue;
        addEntity(h, *e, loops);
        if ((loops & 4u) && movesWithTheClock(*e)) clocked = true;
    }
    for (const ent::base* e : w.m_aBuildings)
        if (e && ownerDrawnInPass(*e, pass)) addEntity(h, *e, 8u);
    // The doors stand in one instanced draw of their own records.
    h.add(w.m_iDoorSlotsUsed, gpuBufferWrites(w.m_iDoorInstanceVBO));
    return clocked;
}

// The trees the pass draws, their records and their season; true when any
// of them sways with the clock (the full models; the far map draws every
// tree at rest).
bool addTrees(runningHash& h, const uiMapView& w, int pass)
{
    std::vector<treeDraw> draws;
    planTreeDraws(w, pass, gbUseTreeLods, draws, treeShare::all);
    h.add(draws.size());
    bool swaying = false;
    for (const treeDraw& d : draws) {
        h.add(d.m_iKind, d.m_iChunk, d.m_iGroup, d.m_bLod, runningHash::bitsOf(d.m_flOpacity), d.m_iFirst, d.m_iCount);
        swaying = swaying || (!d.m_bLod && pass != RENDER_PASS_LOW_SHADOW);
    }
    for (int c = 0; c < w.m_aChunks.size(); ++c) h.add(w.m_aChunks[c].m_iTreeChanges);
    h.add(gpuBufferWrites(w.m_iTreeInstanceVBO), runningHash::bitsOf(w.m_flLeavesAmount));
    return swaying;
}

void addPits(runningHash& h, const uiMapView& w)
{
    const int pits = std::clamp(w.m_iTextureMapRecords, 0, PIT_PATCH_CAPACITY);
    h.add(pits, w.m_iGroundChanges, w.m_iElevationTexture, w.m_iPitHeightTexture);
    for (int i = 0; i < pits; ++i) addFloats(h, w.aTextureMapRecords[i].m_aCorner, 2);
}

} // namespace

shadowMapInputs shadowMapInputsOf(const uiMapView& w, int pass, int side, const mat4& lightViewProj)
{
    runningHash h;
    h.add(pass, side, gSettings.iShadowQuality, gSettings.bMultisampling, gbUseTreeLods, gbDrawPlants);
    addMatrix(h, lightViewProj);
    // The camera picks the chunks and the entities the pass takes.
    addMatrix(h, w.m_matViewProj);
    addVector(h, w.m_vEyePos);
    addDouble(h, w.getGameTime());
    addPits(h, w);
    bool clocked = addCasters(h, w, pass);
    const groundCoverSteps steps = planGroundCover(w, pass);
    h.add(steps.m_bTrees, steps.m_bWildPlants, steps.m_bGrassAndFlowers, steps.m_bWindmillExtras);
    if (steps.m_bTrees) clocked = addTrees(h, w, pass) || clocked;
    if (steps.m_bWildPlants) h.add(plantGroupChanges(), runningHash::bitsOf(w.m_flGreenAmount));
    // The yard's handles and the fulling marker follow the pointer.
    if (clocked) {
        addDouble(h, w.realSeconds());
        h.add(runningHash::bitsOf(w.m_flWindAngle));
    }
    return {h.value(), !steps.m_bYardAids && !steps.m_bFullingMarker};
}

bool shadowMapKept(const keptShadowMap& kept, const shadowMapInputs& inputs)
{
    return kept.m_bHeld && inputs.m_bKeepable && kept.m_iDrawnFrom == inputs.m_iHash;
}

void keepShadowMap(keptShadowMap& kept, const shadowMapInputs& inputs, bool whole)
{
    ++kept.m_iDraws;
    kept.m_iDrawnFrom = inputs.m_iHash;
    kept.m_bHeld = whole && inputs.m_bKeepable;
}
