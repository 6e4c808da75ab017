#include "buildings/farming/building_hay_dryer.h"

#include "assets/model.h"
#include "buildings/building_draw.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "render/view_state.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr int kDryerBody = 0;
constexpr int kDryerHay = 1;
constexpr const char* kGreenHayTexture = "hay_part_green.png";
// The cut heap lies beside the rack's node and rises this far when done.
constexpr float kHeapBesideNode = 10.0f;
constexpr float kHeapRise = 3.5f;

} // namespace

void building_hay_dryer::draw(const mat4& viewProj, const mat4& shadow)
{
    if (gpWorld && gpView->m_bDrawBuildings && m_aParts.size() > kDryerHay) {
        drawHay();
        drawCutHeaps();
    }
    building::draw(viewProj, shadow);
}

// The hanging hay: a bundle per share of what is held, green while it dries.
// Every bundle hangs in the shed, so all take the body's ground height.
void building_hay_dryer::drawHay()
{
    const float held = heldForDrawing();
    const buildingPart& hay = *m_aParts[kDryerHay];
    const model* m = gpWorld->getModel(hay.m_iModel);
    if (held <= 0.0f || !m) return;
    const buildingPart& body = *m_aParts[kDryerBody];
    const float ground = body.m_aInstances.isEmpty() ? 0.0f : body.m_aInstances[0];
    chunk_array<float> heights;
    const int bundles = static_cast<int>(m->m_aAnchors.size());
    for (int i = 0; i < bundles || i == 0; ++i) heights.push(ground);
    currentBuildingRenderer().drawModelBlended(hay.m_iModel, body.m_matWorld, heights, hayInstances(bundles, held),
                                               m_flDryingLeft, kGreenHayTexture);
}

// The heap a mower is cutting at each rack grows with his progress.
void building_hay_dryer::drawCutHeaps()
{
    if (m_iHayPieceModel < 0) m_iHayPieceModel = townParts::modelIndex("hay_piece.tst");
    if (m_iHayPieceModel < 0) return;
    for (int i = 0; i < RACKS; ++i) {
        const NavNode* node = m_apRackNodes[i];
        if (!node || m_afRackProgress[i] <= 0.0f) continue;
        const vec3 at(node->vPos.x + kHeapBesideNode, gpWorld->getTerrainHeight(node->vPos, false), node->vPos.z);
        mat4 placed;
        placed.setTransform(at, vec3(0.0f, 0.0f, 0.0f));
        chunk_array<float> rise;
        rise.push(m_afRackProgress[i] * kHeapRise);
        currentBuildingRenderer().drawModel(m_iHayPieceModel, placed, rise, buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
    }
}

} // namespace ent
