/*
 * Draws buildings in each state of their life through one exchangeable renderer, and keeps the
 * matrices and ground heights this drawing relies on. updateTransforms places the parts and then
 * samples the terrain through those matrices, so it must run after a building moves, turns or
 * changes scale. During construction the picture is split: draw shows the material stacks,
 * drawParts the build steps and drawAnimated the flags. Mirroring is a switch on the shared
 * renderer, so each method that turns it on turns it off again.
 */
#include "buildings/building_draw.h"

#include <algorithm>
#include <cmath>

#include "app/morvena.h"
#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/building_geometry.h"
#include "core/transforms.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "render/view_state.h"
#include "world/frustum.h"
#include "world/world_state.h"

using ent::building;
using ent::resource;

namespace {

// Stands in until a renderer is set, so the pointer below is never null and callers need no check.
buildingRenderer gNoRenderer;
buildingRenderer* gpBuildingRenderer = &gNoRenderer;

constexpr float kFlagDrawDistance = 3000.0f;
constexpr float kWorkerLinkLift = 20.0f;

// A model index found by name, kept while the world's list still holds it.
class cachedModel {
public:
    // Keeps the pointer, not a copy of the text, so the name must outlive the object; the string
    // literals used here do.
    explicit cachedModel(const char* name) : m_szName(name) {}
    int index()
    {
        const auto& models = gpWorld->m_assets.m_aModels;
        // The world's model list can change between calls, so the kept index is trusted only while
        // it is in range and its entry still bears the name. Otherwise the name is looked up
        // afresh.
        if (m_iIndex < 0 || m_iIndex >= models.size() || !models[m_iIndex] || !(models[m_iIndex]->m_sName == m_szName))
            m_iIndex = gpWorld->m_assets.getModelIndex(str(m_szName));
        return m_iIndex;
    }

private:
    const char* m_szName;
    int m_iIndex = -1;
};

// Ties a material to the site node its stack stands on, the stack's model, the amount each visible
// stage stands for and the highest stage count.
struct stackKind {
    resource::type type;
    NavNode* building::*node;
    cachedModel* model;
    float perStage;
    int maxStages;
};

cachedModel gWoodStack("wood_stack.tst");
cachedModel gClayStack("clay_stack.tst");
cachedModel gNailStack("crate_stack.tst");
cachedModel gThatchStack("thatch_stack.tst");
cachedModel gStoneStack("stone_stack.tst");
cachedModel gBrickStack("brick_stack.tst");
cachedModel gFlag("construction_flag.tst");

const stackKind kStacks[] = {
    {resource::WOOD, &building::m_pWoodNode, &gWoodStack, 1000.0f, 21},
    {resource::CLAY, &building::m_pClayNode, &gClayStack, 100.0f, 10},
    {resource::NAIL, &building::m_pNailNode, &gNailStack, 50.0f, 9},
    {resource::THATCH, &building::m_pThatchNode, &gThatchStack, 100.0f, 6},
    {resource::STONE, &building::m_pStoneNode, &gStoneStack, 100.0f, 6},
    {resource::BRICK, &building::m_pBrickNode, &gBrickStack, 100.0f, 6},
};

mat4 rotationY(float degrees) { return rotationMatrix(0.0f, degrees, 0.0f); }

// Material on the site that is there or promised to a builder; only
// announced deliveries do not count.
float siteStock(const building& b, resource::type type)
{
    float total = 0.0f;
    for (const resource& r : b.m_aResources) {
        if (r.m_eType != type || r.m_bIncoming) continue;
        // The unlimited mark is returned as it is, since adding other amounts to it would spoil
        // the comparison with UNLIMITED.
        if (r.m_flAmount == resource::UNLIMITED) return resource::UNLIMITED;
        total += r.m_flAmount;
    }
    return total;
}

model* modelAt(int index) { return gpWorld->getModel(index); }

// A model with at most one anchor is lifted as a whole by a single height; others get a height for
// each anchor.
bool isRigid(const model& m) { return m.m_aAnchors.size() <= 1; }

// The first rule that fits decides: the height of the part it is tied to, zero at water level, the
// ground at the position of one deposit type, and last the ground under the footprint.
float rigidHeight(building& b, int i, const model& m)
{
    const buildingPart& part = *b.m_aParts[i];
    const int source = part.m_iHeightSource;
    // Parts are updated in index order, so a source with a lower index already has its new height,
    // while a higher one still supplies the height of the previous update.
    if (source >= 0 && source < b.m_aParts.size() && b.m_aParts[source] && !b.m_aParts[source]->m_aInstances.isEmpty())
        return b.m_aParts[source]->m_aInstances[0];
    if (b.m_bAtWaterLevel) return 0.0f;
    if (b.isDeposit() && b.m_sTypeName == "building_infinite_deposit_limestone")
        return gpWorld->getTerrainHeight(b.m_vPos, false);
    vec3 corners[4];
    for (int c = 0; c < 4; ++c) corners[c] = vec3(m.m_avFootprint[c].x, 0.0f, m.m_avFootprint[c].y);
    float lo = 1e30f, hi = -1e30f;
    // Samples four corners and four edge middles. The result lies halfway between the lowest and
    // highest sample, not at their average: ground from 10 to 16 gives 13, however the other
    // samples fall.
    for (int c = 0; c < 4; ++c) {
        const vec3 mid = (corners[c] + corners[(c + 1) % 4]) * 0.5f;
        for (const vec3& p : {corners[c], mid}) {
            const float h = gpWorld->getTerrainHeight(part.m_matWorld.transformPoint(p), true);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    }
    return (hi + lo) * 0.5f;
}

void updatePartHeights(building& b, int i)
{
    buildingPart& part = *b.m_aParts[i];
    const model* m = modelAt(part.m_iModel >= 0 ? part.m_iModel : part.m_iBuildModel);
    if (!m) return;
    if (isRigid(*m)) {
        const float h = rigidHeight(b, i, *m);
        if (part.m_aInstances.isEmpty())
            part.m_aInstances.push(h);
        else
            part.m_aInstances[0] = h;
        return;
    }
    // Only heights that already exist are refreshed; the array is not grown here, unlike in the
    // rigid case.
    for (int j = 0; j < part.m_aInstances.size() && j < m->m_aAnchors.size(); ++j) {
        // A link is followed only to an earlier anchor, whose height has been set in this same
        // pass. Any other anchor samples the ground itself.
        const int link = j < m->m_aAnchorLinks.size() ? m->m_aAnchorLinks[j] : -1;
        part.m_aInstances[j] = link >= 0 && link < j
                                   ? part.m_aInstances[link]
                                   : gpWorld->getTerrainHeight(part.m_matWorld.transformPoint(m->m_aAnchors[j]), true);
    }
}

void drawWholeParts(building& b, float alpha, bool ownSnow)
{
    for (buildingPart* part : b.m_aParts)
        if (part && part->m_bVisible && part->m_iModel >= 0)
            currentBuildingRenderer().drawModel(part->m_iModel, part->m_matWorld, part->m_aInstances,
                                                buildingRenderer::ALL_STAGES, alpha, ownSnow ? part->m_flShade : 1.0f);
}

void drawActiveParts(building& b)
{
    for (buildingPart* part : b.m_aParts) {
        if (!part || !part->m_bVisible) continue;
        // A distance of zero or less turns the swap off. Beyond a positive distance the low model
        // takes over, and a part without one is not drawn at all.
        if (part->m_flLodDistance > 0.0f && b.m_flCameraDistance > part->m_flLodDistance) {
            if (part->m_iLowModel >= 0)
                currentBuildingRenderer().drawModel(part->m_iLowModel, part->m_matWorld, part->m_aInstances,
                                                    buildingRenderer::ALL_STAGES, 1.0f, part->m_flShade);
        } else if (part->m_iModel >= 0) {
            currentBuildingRenderer().drawModel(part->m_iModel, part->m_matWorld, part->m_aInstances,
                                                part->m_iStagesDrawn, 1.0f, part->m_flShade);
        }
    }
}

void drawStacks(building& b)
{
    for (const stackKind& kind : kStacks) {
        const NavNode* node = b.*kind.node;
        if (!node) continue;
        const float total = siteStock(b, kind.type);
        // Needed before the stage count, which is at least 1 for any listed material and would
        // show a stack for an empty site.
        if (total <= 0.0f) continue;
        const int index = kind.model->index();
        const model* m = modelAt(index);
        if (!m) continue;
        const int stages = std::min(stackStageCount(kind.type, total), m->m_aBuildStages.size());
        if (stages <= 0) continue;
        chunk_array<float> heights;
        vec3 at(node->vPos.x, node->vPos.y - NAV_HEIGHT_ABOVE_SURFACE, node->vPos.z);
        // The wood stack takes two ground heights, one at the node and one 30 further along z, so
        // it can follow a slope. These are absolute, so the placement itself must stay at y 0; the
        // other stacks carry their height in the placement.
        if (kind.type == resource::WOOD) {
            heights.push(node->vPos.y - NAV_HEIGHT_ABOVE_SURFACE);
            heights.push(gpWorld->getTerrainHeight(node->vPos + vec3(0.0f, 0.0f, 30.0f), false));
            at.y = 0.0f;
        } else {
            heights.push(0.0f);
        }
        currentBuildingRenderer().drawModel(index, translationMatrix(at), heights, stages, 1.0f, 1.0f);
    }
}

} // namespace

buildingRenderer& currentBuildingRenderer() { return *gpBuildingRenderer; }

// Null brings back the default renderer. Only the pointer is kept, so the caller must keep the
// renderer alive while it is set.
void setBuildingRenderer(buildingRenderer* renderer) { gpBuildingRenderer = renderer ? renderer : &gNoRenderer; }

// Rounds to the nearest stage within the limits: 2600 wood gives 3, 20 nails give 1 instead of 0,
// and 700 stone stops at 6. A material without a stack gives 0.
int stackStageCount(resource::type material, float total)
{
    for (const stackKind& kind : kStacks)
        if (kind.type == material)
            return std::clamp(static_cast<int>(std::lround(total / kind.perStage)), 1, kind.maxStages);
    return 0;
}

// Each of the two upper bones swings 10 degrees either way, about three times a second. The third
// builds on the second, so their turns add up to at most 20 degrees. k shifts the phase, so
// neighbouring flags do not wave in unison.
void constructionFlagBones(float t, int k, mat4 bones[3])
{
    bones[0] = mat4();
    bones[1] = rotationY(10.0f * static_cast<float>(std::sin(-20.0 * (t + 0.4 * k))));
    bones[2] = bones[1] * rotationY(10.0f * static_cast<float>(std::sin(20.0 * (t + 0.48 * k))));
}

// The point goes through the building's full matrix, scale included, while the orientation is
// built from angle and mirroring alone, so the foam itself is not scaled. The translation is
// written in last, after the mirroring.
mat4 foamPlacement(const building& b, const vec3& local, float turn)
{
    mat4 placement = rotationY(b.m_flAngle + turn);
    if (b.m_bMirrored) {
        mat4 flip;
        flip[10] = -1.0f;
        placement = placement * flip;
    }
    const vec3 at = b.m_matWorld.transformPoint(local);
    placement[12] = at.x;
    placement[13] = at.y;
    placement[14] = at.z;
    return placement;
}

mat4 partScaleMatrix(const building& b, int i)
{
    vec3 run(1.0f, 1.0f, 1.0f);
    // Scales multiply along the part list: with x scales of 2 and 1.5, part 1 ends up at 3.
    // Changing one part's scale therefore affects later parts too.
    for (int p = 0; p <= i && p < b.m_aParts.size(); ++p) {
        run.x *= b.m_aParts[p]->m_vScale.x;
        run.y *= b.m_aParts[p]->m_vScale.y;
        run.z *= b.m_aParts[p]->m_vScale.z;
    }
    mat4 s;
    s[0] = run.x;
    s[5] = run.y;
    s[10] = b.m_bMirrored ? -b.m_aParts[i]->m_vScale.z : run.z;
    return s;
}

namespace ent {

void building::updateTransforms()
{
    mat4 placement;
    placement.setTransform(m_vPos, vec3(0.0f, m_flAngle, 0.0f));
    for (int i = 0; i < m_aParts.size(); ++i) {
        buildingPart* part = m_aParts[i];
        mat4 local;
        local.setTransform(part->m_vPos, vec3(0.0f, part->m_flAngle, 0.0f));
        part->m_matWorld = placement * local * partScaleMatrix(*this, i);
        part->m_matInverse = part->m_matWorld;
        part->m_matInverse.invert();
    }
    if (!m_aParts.isEmpty()) m_matWorld = m_aParts[0]->m_matWorld;
    // A separate pass, because the heights are sampled through the matrices set above.
    for (int i = 0; i < m_aParts.size(); ++i) updatePartHeights(*this, i);
}

void building::draw(const mat4&, const mat4&)
{
    if (!gpWorld || !gpView->m_bDrawBuildings) return;
    buildingRenderer& r = currentBuildingRenderer();
    // Remembers whether the renderer is still mirrored, so the reset at the end happens only when
    // it is due.
    bool swapped = m_bMirrored;
    if (swapped) r.setMirrored(true);
    switch (m_eState) {
    case PLACING: drawWholeParts(*this, 1.0f, true); break;
    case CONSTRUCTION:
        // Stacks are placed by plain translation in world space, so mirroring has to be off before
        // they are drawn.
        if (swapped) r.setMirrored(false);
        swapped = false;
        drawStacks(*this);
        break;
    case FADE_IN:
        // The finished model gains opacity over the build model, which drawParts shows at full
        // strength in this state.
        if (m_flFade > 0.0f) drawWholeParts(*this, m_flFade, true);
        break;
    case ACTIVE: drawActiveParts(*this); break;
    case FADE_OUT: drawWholeParts(*this, m_flFade, false); break;
    default: break;
    }
    const bool fenceHidden = m_eState == CONSTRUCTION || m_eState == FADE_IN || m_eState == CLEARING_TREES;
    if (gpView->m_bDrawFences && !fenceHidden)
        for (const fence_section& f : m_aFenceSections) r.drawFence(f);
    if (swapped) r.setMirrored(false);
}

void building::drawParts(const mat4&, const mat4&)
{
    buildingRenderer& r = currentBuildingRenderer();
    if (m_bMirrored) r.setMirrored(true);
    if (m_eState == APPEAR && !m_aParts.isEmpty() && m_aParts[0] && m_aParts[0]->m_iBuildModel >= 0) {
        const buildingPart& part = *m_aParts[0];
        const int c = part.m_aBuildSteps.size();
        // The fade is spread over the stages in order. With 4 stages and a fade of 0.6 the values
        // are 1, 1, 0.4 and -0.6, so the third is partly in and the last has not begun.
        for (int j = 0; j < c; ++j)
            r.drawStage(part.m_iBuildModel, part.m_matWorld, part.m_aInstances, j,
                        std::min(1.0f, static_cast<float>(c) * m_flFade - static_cast<float>(j)));
    } else if (m_eState == FADE_IN || m_eState == CONSTRUCTION) {
        for (const buildingPart* part : m_aParts) {
            if (!part || part->m_iBuildModel < 0) continue;
            if (m_eState == FADE_IN) {
                r.drawModel(part->m_iBuildModel, part->m_matWorld, part->m_aInstances, buildingRenderer::ALL_STAGES,
                            1.0f, part->m_flShade);
                continue;
            }
            for (int j = 0; j < part->m_aBuildSteps.size(); ++j) {
                const buildStep& step = part->m_aBuildSteps[j];
                // Steps that are NOT_BUILT or BUILDING stay unseen; one under removal is still
                // shown at its current progress.
                if (step.m_iState == buildStep::RISING || step.m_iState == buildStep::BUILT ||
                    step.m_iState == buildStep::REMOVING)
                    r.drawStage(part->m_iBuildModel, part->m_matWorld, part->m_aInstances, j, step.m_flProgress);
            }
        }
    }
    if (m_bMirrored) r.setMirrored(false);
}

void building::drawAnimated(const mat4& viewProj, const mat4& shadow)
{
    if ((m_eState == CONSTRUCTION || m_eState == CLEARING_TREES) && m_bVisible &&
        m_flCameraDistance < kFlagDrawDistance)
        drawConstructionFlag(viewProj, shadow);
}

void building::drawConstructionFlag(const mat4&, const mat4&)
{
    const int index = gFlag.index();
    if (index < 0) return;
    const float t = static_cast<float>(gpWorld->realSeconds());
    const mat4 turn = rotationY(gpWorld->m_flWindAngle);
    mat4 bones[3];
    // Places one flag at each footprint sample. k counts from 1 for the phase, hence the k - 1 in
    // the lookup.
    for (int k = 1; k <= m_aFootprintSamples.size(); ++k) {
        constructionFlagBones(t, k, bones);
        currentBuildingRenderer().drawSkinned(index, translationMatrix(m_aFootprintSamples[k - 1]) * turn, bones, 3);
    }
}

void building::drawWorkerLinks(const mat4&, base* onlyCitizen)
{
    // Kept between calls to reuse its storage, so it must be cleared each time, and the method
    // must not run on two threads at once.
    static chunk_array<vec3> points;
    points.clear();
    points.push(getCenter());
    auto add = [&](base* person) {
        if (person && (!onlyCitizen || person == onlyCitizen))
            points.push(person->m_vPos + vec3(0.0f, kWorkerLinkLift, 0.0f));
    };
    for (citizen* worker : m_aWorkers) add(worker);
    add(m_pManager);
    for (citizen* laborer : m_aLaborers) add(laborer);
    // The centre is always the first point, so fewer than two means nobody to link.
    if (points.size() >= 2) currentBuildingRenderer().drawGroundLinks(points);
}

vec3 building::getCenter()
{
    const vec3& lo = m_BoundingVolume.m_vMin;
    const vec3& hi = m_BoundingVolume.m_vMax;
    // x and z come from the middle of the bounding box, but the height is the ground at m_vPos,
    // which may be a different spot.
    return {(lo.x + hi.x) * 0.5f, gpWorld->getTerrainHeight(m_vPos, false), (lo.z + hi.z) * 0.5f};
}

bool building::isInFrustum()
{
    // A building being placed counts as visible wherever it is, and so does any building while
    // there is no world.
    return m_eState == PLACING || !gpWorld || isBoxInFrustum(m_BoundingVolume, gpView->m_aViewFrustum);
}

} // namespace ent
