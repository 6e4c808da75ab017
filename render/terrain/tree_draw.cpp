// Every tree of the level in one pass: one instanced draw per group, chunk
// by chunk and kind by kind, then the placement ghost's tree.

#include "render/terrain/tree_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/morvena.h"
#include "assets/model.h"
#include "ent/base.h"
#include "platform/gl_functions.h"
#include "platform/quit_signals.h"
#include "render/frame_render.h"
#include "render/pass_chunks.h"
#include "render/programs/program_builder.h"
#include "render/render_targets.h"
#include "render/terrain/tree_textures.h"
#include "settings/settings.h"
#include "world/hover_type.h"
#include "world/map_view.h"
#include "world/tree_instance.h"

bool gbUseTreeLods = true;
bool gbTreeCasePrograms = true;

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
        if (groups[g].m_iKind == kind) draws.push_back({kind, chunk, g, lod, opacity, 0, groups[g].m_aItems.size()});
}

bool slotStill(const uiMapView& w, int slot)
{
    return slot >= 0 && static_cast<size_t>(slot) < w.m_aStillTreeSlots.size() &&
           w.m_aStillTreeSlots[static_cast<size_t>(slot)] != 0;
}

// The draw's runs of still trees for the far share, of swaying ones for the
// near, in the group's order. A chunk from the fade outward stands still
// whole.
void addShareOf(const uiMapView& w, const treeDraw& d, bool far, std::vector<treeDraw>& out)
{
    if (w.m_aChunks[d.m_iChunk].m_flCameraDist > kLodFadeStart) {
        if (far) out.push_back(d);
        return;
    }
    if (d.m_iChunk >= terrain::CHUNK_COUNT || !w.m_aStillTreeChunks[static_cast<size_t>(d.m_iChunk)]) {
        if (!far) out.push_back(d);
        return;
    }
    const int firstSlot = w.m_aChunks[d.m_iChunk].m_aTreeGroups[d.m_iGroup].m_iFirstSlot;
    const int end = d.m_iFirst + d.m_iCount;
    for (int i = d.m_iFirst; i < end;) {
        const bool still = slotStill(w, firstSlot + i);
        int next = i + 1;
        while (next < end && slotStill(w, firstSlot + next) == still) ++next;
        if (still == far) {
            treeDraw run = d;
            run.m_iFirst = i;
            run.m_iCount = next - i;
            out.push_back(run);
        }
        i = next;
    }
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

// A tree sways by a few tenths of a unit, a pixel or less at this distance
// on a 720-line view.
bool chunkTreesFar(const uiMapView& w, int chunk)
{
    return w.m_aChunks[chunk].m_flCameraDist > kLodFadeStart ||
           (chunk < terrain::CHUNK_COUNT && w.m_aStillTreeChunks[static_cast<size_t>(chunk)]);
}

treeMotion treeModelMotion(const model& m)
{
    treeMotion motion;
    if (m.m_aVertices.isEmpty()) return motion;
    motion.m_flSway = 0.0f;
    for (const modelVertex& v : m.m_aVertices) {
        const vec3& p = v.position;
        const float across = std::sqrt(p.x * p.x + p.z * p.z);
        // The program's four terms at once, each at its full swing.
        const float up = std::max(0.0f, across * 0.04f - 0.2f) + std::max(0.0f, p.x * 0.04f - 0.2f) +
                         std::max(0.0f, p.z * 0.03f - 0.5f);
        const float aside = std::max(0.0f, p.y * 0.01f - 0.1f);
        motion.m_flSway = std::max(motion.m_flSway, 0.2f * std::sqrt(up * up + aside * aside));
        motion.m_flReach = std::max(motion.m_flReach, across);
        motion.m_flHeight = std::max(motion.m_flHeight, p.y);
    }
    return motion;
}

namespace {

// Less than a pixel of sway either way moves no part of the tree's outline
// by a whole pixel from where it stands at rest: its edge flickers by a
// pixel here and there, which on a view drawn without multisampling the
// player does not tell from the edges' own shimmer. Beyond 1,000 units the
// trees have stood still on that ground since before this rule.
constexpr float kStillSwayPixels = 1.0f;

// How far the eye is from the nearest point a tree's model may reach: its
// trunk's line from the foot to the top, less the crown's reach.
float nearestReach(const vec3& eye, const TreeInstance& t, const treeMotion& motion)
{
    const float top = t.m_vPos.y + motion.m_flHeight * t.m_flScale;
    const float y = std::clamp(eye.y, t.m_vPos.y, top);
    return eye.distance(vec3(t.m_vPos.x, y, t.m_vPos.z)) - motion.m_flReach * t.m_flScale;
}

// Whether the tree sways less than kStillSwayPixels where it stands.
bool treeStill(const uiMapView& w, const TreeInstance& t, const treeMotion (&kinds)[trees::KIND_COUNT],
               float pixelsPerUnitAtOne)
{
    const int kind = t.m_iKind;
    if (kind < 0 || kind >= trees::KIND_COUNT || kinds[kind].m_flSway < 0.0f) return false;
    const float nearest = nearestReach(w.m_vEyePos, t, kinds[kind]);
    if (nearest <= 0.0f) return false;
    return kinds[kind].m_flSway * t.m_flScale * pixelsPerUnitAtOne / nearest < kStillSwayPixels;
}

// Marks the chunk's still trees by their slots; true when it holds any.
bool markStillTreesOf(uiMapView& w, const terrainChunk& chunk, const treeMotion (&kinds)[trees::KIND_COUNT],
                      float pixelsPerUnitAtOne)
{
    bool any = false;
    for (const pointerBucket& group : chunk.m_aTreeGroups)
        for (int i = 0; i < group.m_aItems.size(); ++i) {
            const int slot = group.m_iFirstSlot + i;
            if (slot < 0 || !treeStill(w, *group.m_aItems[i], kinds, pixelsPerUnitAtOne)) continue;
            if (static_cast<size_t>(slot) >= w.m_aStillTreeSlots.size())
                w.m_aStillTreeSlots.resize(static_cast<size_t>(slot) + 1, 0);
            w.m_aStillTreeSlots[static_cast<size_t>(slot)] = 1;
            any = true;
        }
    return any;
}

} // namespace

void markStillTrees(uiMapView& w, bool keep)
{
    w.m_aStillTreeChunks.reset();
    std::fill(w.m_aStillTreeSlots.begin(), w.m_aStillTreeSlots.end(), uint8_t{0});
    if (!keep) return;
    treeMotion kinds[trees::KIND_COUNT];
    for (int k = 0; k < trees::KIND_COUNT; ++k) {
        const int m = w.m_aTreeSpecies[k].m_iModel;
        if (m >= 0 && m < w.m_assets.m_aModels.size()) kinds[k] = treeModelMotion(*w.m_assets.m_aModels[m]);
    }
    // A unit at distance one spans this many rows of the render target.
    const float pixelsPerUnitAtOne =
        w.m_mProjection.m[5] * 0.5f * static_cast<float>(std::max(1, w.m_renderLimits.iRenderHeight));
    const int count = std::min(w.m_aChunks.size(), terrain::CHUNK_COUNT);
    for (int c = 0; c < count; ++c) {
        const terrainChunk& chunk = w.m_aChunks[c];
        if (chunk.m_bVisible && chunk.m_flCameraDist <= kLodFadeStart &&
            markStillTreesOf(w, chunk, kinds, pixelsPerUnitAtOne))
            w.m_aStillTreeChunks.set(static_cast<size_t>(c));
    }
}

void planTreeDraws(const uiMapView& w, int pass, bool useLods, std::vector<treeDraw>& draws, treeShare share)
{
    draws.clear();
    // Walked once per kind: only the chunks this pass sees.
    chunk_array<int> seen;
    chunksSeenInPass(w, pass, seen);
    // The full models are opaque: drawn nearest first, the depth test spares
    // the shading of the trees behind them, which on a software driver is
    // most of the pass. The blended low-detail models keep the chunks' order.
    std::vector<int> nearFirst(seen.data(), seen.data() + seen.size());
    std::stable_sort(nearFirst.begin(), nearFirst.end(),
                     [&w](int a, int b) { return w.m_aChunks[a].m_flCameraDist < w.m_aChunks[b].m_flCameraDist; });
    for (int k = 0; k < trees::KIND_COUNT; ++k) {
        const treeSpecies& s = w.m_aTreeSpecies[k];
        if (s.m_iModel < 0) continue;
        const bool hasLod = s.m_iLodModel >= 0;
        if (pass == RENDER_PASS_LOW_SHADOW && hasLod) continue;
        for (int c : nearFirst) {
            const float d = w.m_aChunks[c].m_flCameraDist;
            if (d > kFullFadeEnd && hasLod && useLods) continue;
            const float opacity = !hasLod || !useLods ? 1.0f : 1.0f - treeFade((d - kFullFadeStart) / kFadeLength);
            addGroups(w, k, c, false, opacity, draws);
        }
    }
    const bool lodModels = pass != RENDER_PASS_SHADOW && useLods;
    for (int k = 0; lodModels && k < trees::KIND_COUNT; ++k) {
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
    if (share == treeShare::all) return;
    std::vector<treeDraw> all;
    all.swap(draws);
    for (const treeDraw& d : all) addShareOf(w, d, share == treeShare::far, draws);
}

namespace {

// The lit program a run of trees is drawn with, switched only when the case
// changes, with the frame's uniforms set on each program it takes.
class litTreePrograms {
public:
    litTreePrograms(uiMapView& w, const mat4& viewProj, const mat4& shadowBias, int pass, float clock)
        : m_world(w), m_viewProj(viewProj), m_shadowBias(shadowBias), m_iPass(pass),
          m_flGameTime(static_cast<float>(w.getGameTime())), m_flClock(clock),
          m_bShadows(shadowQualityInRange(gSettings.iShadowQuality) != 0)
    {
    }

    void use(const treeSpecies& s, bool lod)
    {
        const bool normalMap = lod ? s.m_bLodNormalMap : s.m_bNormalMap;
        const float blossom = blossomOf(m_world, s), fruits = fruitsOf(m_world, s);
        const unsigned bits = gbTreeCasePrograms ? treeCase::bitsFor(s.m_bEvergreen, lod, normalMap, blossom, fruits,
                                                                     m_world.m_flSnowAmount, m_bShadows)
                                                 : treeCase::GENERAL;
        if (bits != m_iBits) {
            const treeCaseProgram& p = m_world.treeProgramFor(bits);
            m_pLocations = &p.m_locations;
            m_iBits = bits;
            m_flOpacity = -1.0f;
            glUseProgram(p.m_iProgram);
            setFrameUniforms();
        }
        const treeLocations& l = *m_pLocations;
        glUniform1i(l.m_iLod, lod ? 1 : 0);
        glUniform1i(l.m_iEvergreen, s.m_bEvergreen ? 1 : 0);
        glUniform1i(l.m_iUseNormalMap, normalMap ? 1 : 0);
        glUniform1f(l.m_iBlossomAmount, blossom);
        glUniform1f(l.m_iFruitsAmount, fruits);
    }

    void opacity(float value)
    {
        if (value == m_flOpacity || !m_pLocations) return;
        m_flOpacity = value;
        glUniform1f(m_pLocations->m_iOpacity, value);
    }

private:
    void setFrameUniforms()
    {
        const treeLocations& l = *m_pLocations;
        glUniformMatrix4fv(l.m_iMVP, 1, GL_FALSE, m_viewProj.m);
        glUniformMatrix4fv(l.m_iBiasMVP, 1, GL_FALSE, m_shadowBias.m);
        glUniformMatrix4fv(l.m_iBiasMVPLow, 1, GL_FALSE, m_world.m_mLowShadowBias.m);
        glUniform1f(l.m_iTime, m_flGameTime);
        glUniform1f(l.m_iFrameTime, m_flClock);
        glUniform1f(l.m_iLeavesAmt, m_world.m_flLeavesAmount);
        glUniform1f(l.m_iYellowAmt, m_world.m_flYellowAmount);
        glUniform1i(l.m_iPass, m_iPass);
        glUniform1f(l.m_iSnowAmt, m_world.m_flSnowAmount);
    }

    uiMapView& m_world;
    const mat4& m_viewProj;
    const mat4& m_shadowBias;
    int m_iPass;
    // One clock for every program of the pass, so that all its trees sway alike.
    float m_flGameTime, m_flClock;
    bool m_bShadows;
    unsigned m_iBits = ~0u;
    const treeLocations* m_pLocations = nullptr;
    float m_flOpacity = -1.0f;
};

// The kind's species, its texture arrays built if none was drawn before.
const treeSpecies& arraysOf(uiMapView& w, int kind)
{
    if (w.m_aTreeSpecies[kind].m_iTextureArray == 0) buildTreeTextureArraysOf(w.m_aTreeSpecies, kind);
    return w.m_aTreeSpecies[kind];
}

// The tree the player is about to plant, wherever the pointer is.
void drawGhostTree(uiMapView& w, litTreePrograms& lit)
{
    if (!w.m_pHover || !w.m_pHover->isType(str("building_tree")) || w.m_bDepthPass) return;
    w.m_ghostTree.m_vPos = w.m_pHover->m_vPos;
    const hoverType type = resolveHoverType(w.m_sHoverType);
    const str species = type.m_eKind == hoverType::TREE ? type.m_sText : str("");
    for (int k = 0; k < trees::KIND_COUNT; ++k)
        if (w.m_aTreeSpecies[k].m_sModel == species) w.m_ghostTree.m_iKind = k;
    const treeSpecies& s = arraysOf(w, w.m_ghostTree.m_iKind);
    glBindBuffer(GL_ARRAY_BUFFER, w.m_iSingleTreeVBO);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(TreeInstance), &w.m_ghostTree);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    bindTextureToUnit(treeUnit::ARRAY, GL_TEXTURE_2D_ARRAY, s.m_iTextureArray);
    lit.use(s, false);
    lit.opacity(1.0f);
    glBindVertexArray(w.m_iSingleTreeVAO);
    drawTreeModel(w, s.m_iModel, 1, 0);
    glBindVertexArray(w.m_iTreesVAO);
}

} // namespace

void uiMapView::drawTrees(const mat4& viewProj, const mat4& shadowBias, int pass, treeShare share)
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
    glBindVertexArray(m_iTreesVAO);
    const treeDepthLocations& dl = m_treeDepthLocations;
    const float gameTime = static_cast<float>(getGameTime());
    // The far share stands still: one pose, whatever the clock.
    const float clock = share == treeShare::far ? 0.0f : static_cast<float>(realSeconds());
    litTreePrograms lit(*this, viewProj, shadowBias, lowPass ? 0 : pass, clock);
    if (depth) {
        glUseProgram(m_iTreesDepthProgram);
        glUniformMatrix4fv(dl.m_iMVP, 1, GL_FALSE, viewProj.m);
        glUniform1f(dl.m_iTime, gameTime);
        glUniform1f(dl.m_iFrameTime, clock);
        glUniform1i(dl.m_iLod, lowPass ? 1 : 0);
        glUniform1f(dl.m_iLeavesAmt, m_flLeavesAmount);
    }
    if (gSettings.bMultisampling) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_BLEND);
    bindTextureToUnit(treeUnit::SHADOW, GL_TEXTURE_2D, m_iShadowMap);
    bindTextureToUnit(treeUnit::SHADOW_LOW, GL_TEXTURE_2D, m_iLowShadowMap);
    bindTexture2D(treeUnit::SNOW, snowTexture);
    bindTextureToUnit(treeUnit::ELEVATION, GL_TEXTURE_2D, m_iElevationTexture);
    bindTexture2D(treeUnit::SNOW_MASK, m_iSpruceSnowMask);

    std::vector<treeDraw> draws;
    planTreeDraws(*this, pass, gbUseTreeLods, draws, share);
    // The ghost moves with the pointer: never kept.
    const bool ghost = !depth && share != treeShare::far;
    int kind = -1;
    bool lodPhase = false;
    int sinceCheck = 0;
    for (const treeDraw& d : draws) {
        if (++sinceCheck == kDrawsBetweenCloseChecks) {
            sinceCheck = 0;
            if (closeRequested()) break;
        }
        const treeSpecies& s = arraysOf(*this, d.m_iKind);
        if (d.m_bLod && !lodPhase) {
            if (ghost) drawGhostTree(*this, lit);
            // The low-detail models blend over what the full ones left.
            glEnable(GL_BLEND);
            lodPhase = true;
            kind = -1;
            if (depth) glUniform1i(dl.m_iLod, 1);
        }
        if (d.m_iKind != kind) {
            kind = d.m_iKind;
            bindTextureToUnit(treeUnit::ARRAY, GL_TEXTURE_2D_ARRAY,
                              d.m_bLod ? s.m_iLodTextureArray : s.m_iTextureArray);
            if (s.m_bEvergreen) bindTexture2D(treeUnit::SNOW_MASK, snowMaskOf(*this, kind));
            if (!depth) lit.use(s, d.m_bLod || lowPass);
        }
        if (!depth) lit.opacity(d.m_flOpacity);
        const pointerBucket& group = m_aChunks[d.m_iChunk].m_aTreeGroups[d.m_iGroup];
        drawTreeModel(*this, d.m_bLod ? s.m_iLodModel : s.m_iModel, std::min(d.m_iCount, group.m_aItems.size()),
                      group.m_iFirstSlot + d.m_iFirst);
    }
    if (!lodPhase && ghost) drawGhostTree(*this, lit);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}
