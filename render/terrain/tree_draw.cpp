// Every tree of the level in one pass: one instanced draw per group, chunk
// by chunk and kind by kind, then the placement ghost's tree.

#include "render/terrain/tree_draw.h"

#include <algorithm>

#include "app/morvena.h"
#include "ent/base.h"
#include "platform/gl_functions.h"
#include "platform/quit_signals.h"
#include "render/frame_render.h"
#include "render/pass_chunks.h"
#include "render/programs/program_builder.h"
#include "settings/settings.h"
#include "world/hover_type.h"
#include "world/map_view.h"

bool gbUseTreeLods = true;

namespace {

constexpr float kFullFadeStart = 1500.0f;
constexpr float kFullFadeEnd = 2000.0f;
constexpr float kLodFadeStart = 1000.0f;
constexpr float kFadeLength = 500.0f;
// The far shadow map skips low-detail trees this close.
constexpr float kFarShadowLodFrom = 500.0f;
// On a software driver a forest of draws takes a second or more: a close
// asked for meanwhile is looked for after every few of them.
constexpr int kDrawsBetweenCloseChecks = 8;

void addGroups(const uiMapView& w, int kind, int chunk, bool lod, float opacity, std::vector<treeDraw>& draws)
{
    const auto& groups = w.m_aChunks[chunk].m_aTreeGroups;
    for (int g = 0; g < groups.size(); ++g)
        if (groups[g].m_iKind == kind) draws.push_back({kind, chunk, g, lod, opacity});
}

float blossomOf(const uiMapView& w, const treeSpecies& s)
{
    return s.m_bBerryBush ? w.m_flLateBlossomAmount : w.m_flBlossomAmount;
}

float fruitsOf(const uiMapView& w, const treeSpecies& s)
{
    return s.m_bBerryBush ? w.m_flLateFruitsAmount : w.m_flFruitsAmount;
}

void drawTreeModel(const uiMapView& w, int modelIndex, int instances, int firstSlot)
{
    if (modelIndex < 0 || modelIndex >= w.m_assets.m_aModels.size() || instances <= 0) return;
    const model& m = *w.m_assets.m_aModels[modelIndex];
    glDrawElementsInstancedBaseVertexBaseInstance(
        GL_TRIANGLES, m.m_iIndexCount, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<size_t>(m.m_iFirstIndex) * sizeof(int)), instances, m.m_iBaseVertex,
        static_cast<GLuint>(firstSlot));
}

// The snow mask an evergreen kind binds: the spruce's for the spruce.
int snowMaskOf(const uiMapView& w, int kind) { return kind == trees::SPRUCE ? w.m_iSpruceSnowMask : w.m_iPineSnowMask; }

void bindTexture2D(int unit, int texture)
{
    bindTextureToUnit(unit, GL_TEXTURE_2D, texture > 0 ? static_cast<uint32_t>(texture) : 0u);
}

} // namespace

float treeFade(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void planTreeDraws(const uiMapView& w, int pass, bool useLods, std::vector<treeDraw>& draws)
{
    draws.clear();
    // Walked once per kind: only the chunks this pass sees.
    chunk_array<int> seen;
    chunksSeenInPass(w, pass, seen);
    for (int k = 0; k < trees::KIND_COUNT; ++k) {
        const treeSpecies& s = w.m_aTreeSpecies[k];
        if (s.m_iModel < 0) continue;
        const bool hasLod = s.m_iLodModel >= 0;
        if (pass == RENDER_PASS_LOW_SHADOW && hasLod) continue;
        for (int c : seen) {
            const float d = w.m_aChunks[c].m_flCameraDist;
            if (d > kFullFadeEnd && hasLod && useLods) continue;
            const float opacity = !hasLod || !useLods ? 1.0f : 1.0f - treeFade((d - kFullFadeStart) / kFadeLength);
            addGroups(w, k, c, false, opacity, draws);
        }
    }
    if (pass == RENDER_PASS_SHADOW || !useLods) return;
    for (int k = 0; k < trees::KIND_COUNT; ++k) {
        if (w.m_aTreeSpecies[k].m_iLodModel < 0) continue;
        for (bool outside : {true, false})
            for (int c : seen) {
                const terrainChunk& chunk = w.m_aChunks[c];
                const float d = chunk.m_flCameraDist;
                if (chunk.m_bOutsidePlayArea != outside) continue;
                if ((pass == RENDER_PASS_LOW_SHADOW && d <= kFarShadowLodFrom) || d <= kLodFadeStart) continue;
                addGroups(w, k, c, true, treeFade((d - kLodFadeStart) / kFadeLength), draws);
            }
    }
}

void uiMapView::drawTrees(const mat4& viewProj, const mat4& shadowBias, int pass)
{
    if (m_iTreesProgram == 0 || m_iTreesVAO == 0) return;
    if (m_iSpruceSnowMask < 0) {
        m_iSpruceSnowMask = loadTexture(str("tree_smereka_snowmap.png"), false, false);
        m_iPineSnowMask = loadTexture(str("tree_pine_snowmap.png"), false, false);
    }
    // Looked up in the world's cache on every draw: a name kept in a static
    // would outlive the world and its GL context.
    const int snowTexture = loadTexture(str("terrain_snow.png"), false, false);

    const bool depth = m_bDepthPass;
    const bool lowPass = pass == RENDER_PASS_LOW_SHADOW;
    const float gameTime = static_cast<float>(getGameTime());
    const float clock = getTime();
    glBindVertexArray(m_iTreesVAO);
    const treeLocations& l = m_treeLocations;
    const treeDepthLocations& dl = m_treeDepthLocations;
    if (depth) {
        glUseProgram(m_iTreesDepthProgram);
        glUniformMatrix4fv(dl.m_iMVP, 1, GL_FALSE, viewProj.m);
        glUniform1f(dl.m_iTime, gameTime);
        glUniform1f(dl.m_iFrameTime, clock);
        glUniform1i(dl.m_iLod, lowPass ? 1 : 0);
        glUniform1f(dl.m_iLeavesAmt, m_flLeavesAmount);
    } else {
        glUseProgram(m_iTreesProgram);
        glUniformMatrix4fv(l.m_iMVP, 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(l.m_iBiasMVP, 1, GL_FALSE, shadowBias.m);
        glUniformMatrix4fv(l.m_iBiasMVPLow, 1, GL_FALSE, m_mLowShadowBias.m);
        glUniform1f(l.m_iTime, gameTime);
        glUniform1f(l.m_iFrameTime, clock);
        glUniform1f(l.m_iLeavesAmt, m_flLeavesAmount);
        glUniform1f(l.m_iYellowAmt, m_flYellowAmount);
        glUniform1i(l.m_iLod, lowPass ? 1 : 0);
        glUniform1i(l.m_iPass, lowPass ? 0 : pass);
        glUniform1f(l.m_iSnowAmt, m_flSnowAmount);
        glUniform1f(l.m_iOpacity, 1.0f);
    }
    if (gSettings.bMultisampling) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_BLEND);
    bindTextureToUnit(treeUnit::SHADOW, GL_TEXTURE_2D, m_iShadowMap);
    bindTextureToUnit(treeUnit::SHADOW_LOW, GL_TEXTURE_2D, m_iLowShadowMap);
    bindTexture2D(treeUnit::SNOW, snowTexture);
    bindTextureToUnit(treeUnit::ELEVATION, GL_TEXTURE_2D, m_iElevationTexture);
    bindTexture2D(treeUnit::SNOW_MASK, m_iSpruceSnowMask);

    std::vector<treeDraw> draws;
    planTreeDraws(*this, pass, gbUseTreeLods, draws);
    int kind = -1;
    bool lodPhase = false;
    float opacity = -1.0f;
    int sinceCheck = 0;
    for (const treeDraw& d : draws) {
        if (++sinceCheck == kDrawsBetweenCloseChecks) {
            sinceCheck = 0;
            if (closeRequested()) break;
        }
        const treeSpecies& s = m_aTreeSpecies[d.m_iKind];
        if (d.m_bLod && !lodPhase) {
            drawGhostTree();
            // The low-detail models blend over what the full ones left.
            glEnable(GL_BLEND);
            lodPhase = true;
            kind = -1;
            if (depth)
                glUniform1i(dl.m_iLod, 1);
            else
                glUniform1i(l.m_iLod, 1);
        }
        if (d.m_iKind != kind) {
            kind = d.m_iKind;
            bindTextureToUnit(treeUnit::ARRAY, GL_TEXTURE_2D_ARRAY,
                              d.m_bLod ? s.m_iLodTextureArray : s.m_iTextureArray);
            if (s.m_bEvergreen) bindTexture2D(treeUnit::SNOW_MASK, snowMaskOf(*this, kind));
            if (!depth) {
                glUniform1i(l.m_iEvergreen, s.m_bEvergreen ? 1 : 0);
                glUniform1i(l.m_iUseNormalMap, (d.m_bLod ? s.m_bLodNormalMap : s.m_bNormalMap) ? 1 : 0);
                glUniform1f(l.m_iBlossomAmount, blossomOf(*this, s));
                glUniform1f(l.m_iFruitsAmount, fruitsOf(*this, s));
            }
        }
        if (!depth && d.m_flOpacity != opacity) {
            opacity = d.m_flOpacity;
            glUniform1f(l.m_iOpacity, opacity);
        }
        const pointerBucket& group = m_aChunks[d.m_iChunk].m_aTreeGroups[d.m_iGroup];
        drawTreeModel(*this, d.m_bLod ? s.m_iLodModel : s.m_iModel, group.m_aItems.size(), group.m_iFirstSlot);
    }
    if (!lodPhase) drawGhostTree();
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}

// The tree the player is about to plant, wherever the pointer is.
void uiMapView::drawGhostTree()
{
    if (!m_pHover || !m_pHover->isType(str("building_tree")) || m_bDepthPass) return;
    m_ghostTree.m_vPos = m_pHover->m_vPos;
    const hoverType type = resolveHoverType(m_sHoverType);
    const str species = type.m_eKind == hoverType::TREE ? type.m_sText : str("");
    for (int k = 0; k < trees::KIND_COUNT; ++k)
        if (m_aTreeSpecies[k].m_sModel == species) m_ghostTree.m_iKind = k;
    const treeSpecies& s = m_aTreeSpecies[m_ghostTree.m_iKind];
    glBindBuffer(GL_ARRAY_BUFFER, m_iSingleTreeVBO);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(TreeInstance), &m_ghostTree);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    bindTextureToUnit(treeUnit::ARRAY, GL_TEXTURE_2D_ARRAY, s.m_iTextureArray);
    glUniform1i(m_treeLocations.m_iEvergreen, s.m_bEvergreen ? 1 : 0);
    glUniform1f(m_treeLocations.m_iOpacity, 1.0f);
    glUniform1i(m_treeLocations.m_iUseNormalMap, s.m_bNormalMap ? 1 : 0);
    glBindVertexArray(m_iSingleTreeVAO);
    drawTreeModel(*this, s.m_iModel, 1, 0);
    glBindVertexArray(m_iTreesVAO);
}
