#include "render/frame_render.h"
#include "render/map_view_hints.h"
#include "render/pointer_hints.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/debug_forwarding.h"
#include "core/log.h"
#include "ent/base.h"
#include "platform/driver_finish.h"
#include "platform/gl_functions.h"
#include "platform/quit_signals.h"
#include "render/camera.h"
#include "render/frame_pass_timer.h"
#include "render/frame_scene.h"
#include "render/ground_cover_draw.h"
#include "render/kept_ground.h"
#include "render/kept_shadow_maps.h"
#include "render/programs/object_program.h"
#include "render/programs/program_builder.h"
#include "render/programs/terrain_program.h"
#include "render/render_targets.h"
#include "render/terrain/pit_patches.h"
#include "render/terrain/tree_draw.h"
#include "render/terrain_draw.h"
#include "render/water_scissor.h"
#include "settings/settings.h"
#include "world/gpu_seam.h"
#include "world/map_view.h"

bool gbLogFramePasses = false;

namespace {

// Kept for the life of the program: the frame allocates nothing.
chunkDetailLists gChunkLists;

// Well water masks farther away than this are not drawn.
constexpr float WELL_MASK_DISTANCE = 1000.0f;
// The frozen water keeps its last reflection.
constexpr float FROZEN_SNOW_AMOUNT = 0.999f;

vec2 renderSize(const uiMapView& w)
{
    return vec2(static_cast<float>(std::max(1, w.m_renderLimits.iRenderWidth)),
                static_cast<float>(std::max(1, w.m_renderLimits.iRenderHeight)));
}

vec2 windowSize(const uiMapView& w)
{
    const vec2 screen = w.m_pInput->screenSize();
    return vec2(std::max(1.0f, screen.x), std::max(1.0f, screen.y));
}

void viewport(const vec2& size) { glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y)); }

void setBaseState()
{
    glClearColor(0.2f, 0.2f, 0.2f, 0.0f);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthMask(GL_TRUE);
}

// The overlay's entries for the terrain; the tool keeps each value once.
void registerTerrainDebugValues(uiMapView& w)
{
    w.m_iTrianglesOptimized = 0;
    debugText(wstr("triangles optimized"), &w.m_iTrianglesOptimized);
    debugVar(wstr("bOptimizeTerrain"), &w.m_bOptimizeTerrain);
}

// The chunks the coarse patch would draw wrongly: those under a pit and
// those the play area's edge crosses.
std::bitset<terrain::CHUNK_COUNT> chunksKeptWhole(const uiMapView& w)
{
    std::bitset<terrain::CHUNK_COUNT> whole;
    const auto cellOf = [](float coordinate) {
        const int cell = static_cast<int>(std::floor((coordinate - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE));
        return std::clamp(cell, 0, terrain::CHUNKS_PER_SIDE - 1);
    };
    const int pits = std::clamp(w.m_iTextureMapRecords, 0, PIT_PATCH_CAPACITY);
    for (int i = 0; i < pits; ++i) {
        const pitPatch& p = w.aTextureMapRecords[i];
        // A pit's cell lies within one chunk; its vertices may be shared
        // with the next.
        for (const float dx : {0.0f, terrain::CELL_SIZE})
            for (const float dz : {0.0f, terrain::CELL_SIZE})
                whole.set(static_cast<size_t>(cellOf(p.m_aCorner[0] + dx) * terrain::CHUNKS_PER_SIDE +
                                              cellOf(p.m_aCorner[1] + dz)));
    }
    const int count = std::min(w.m_aChunks.size(), terrain::CHUNK_COUNT);
    for (int i = 0; i < count; ++i)
        if (chunkSpansPlayAreaEdge(w.m_aChunks[i].m_iCellX) || chunkSpansPlayAreaEdge(w.m_aChunks[i].m_iCellZ))
            whole.set(static_cast<size_t>(i));
    return whole;
}

// Picks each visible chunk's detail and puts the origins behind the
// background patches in the instance buffer.
void uploadChunkOrigins(uiMapView& w)
{
    const float coarseFrom = frame::coarseChunkDistance(gSettings.bAnisotropic, gSettings.iTextureQuality);
    const std::bitset<terrain::CHUNK_COUNT> keepWhole =
        coarseFrom < frame::FAR_CHUNK_DISTANCE ? chunksKeptWhole(w) : std::bitset<terrain::CHUNK_COUNT>();
    splitChunksByDetail(w.m_aChunks, w.m_bOptimizeTerrain, gChunkLists, coarseFrom, &keepWhole);
    w.m_iNearChunks = gChunkLists.m_iNearCount;
    w.m_iFarChunks = gChunkLists.m_iFarCount;
    w.m_iCoarseChunks = gChunkLists.m_iCoarseCount;
    w.m_iTrianglesOptimized = w.m_iNearChunks * frame::NEAR_CHUNK_TRIANGLES +
                              w.m_iCoarseChunks * frame::COARSE_CHUNK_TRIANGLES +
                              (w.m_iFarChunks - w.m_iCoarseChunks) * frame::FAR_CHUNK_TRIANGLES;
    const int count = w.m_iNearChunks + w.m_iFarChunks;
    // The terrain's draws pick each chunk's program and patch in this order.
    w.m_aDrawnChunkOrder.assign(gChunkLists.m_aChunks, gChunkLists.m_aChunks + count);
    w.m_aCoarseChunks.reset();
    for (int i = 0; i < w.m_iCoarseChunks; ++i)
        w.m_aCoarseChunks.set(static_cast<size_t>(gChunkLists.m_aChunks[w.m_iNearChunks + i]));
    if (count == 0 || w.m_iTerrainPatchInstanceVBO == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, w.m_iTerrainPatchInstanceVBO);
    glBufferSubData(GL_ARRAY_BUFFER, BACKGROUND_PATCHES * sizeof(vec2), count * sizeof(vec2), gChunkLists.m_aOrigins);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void bindGroundTextures(uiMapView& w)
{
    if (w.m_iPitHeightTexture == 0) {
        const int pit = w.loadTexture(str("pit_heightmap.png"), false, false);
        w.m_iPitHeightTexture = pit > 0 ? static_cast<uint32_t>(pit) : 0;
    }
    bindTextureToUnit(TERRAIN_UNIT_ELEVATION, GL_TEXTURE_2D, w.m_iElevationTexture);
    bindTextureToUnit(TERRAIN_UNIT_PIT_HEIGHT, GL_TEXTURE_2D, w.m_iPitHeightTexture);
}

// False when a close stopped it part way.
bool drawShadowMap(frameScene& scene, uint32_t fbo, int side, const mat4& lightViewProj, const mat4& bias, int pass)
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, side, side);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 3.0f);
    glCullFace(GL_FRONT);
    markFramePass("pits");
    scene.drawTerrainPits(lightViewProj, pass);
    glCullFace(GL_BACK);
    bool whole = framePassMayBegin("shadow entities");
    if (whole) scene.drawEntities(lightViewProj, bias, pass);
    whole = whole && framePassMayBegin("shadow ground cover");
    if (whole) scene.drawGroundCover(lightViewProj, bias, pass);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return whole && !closeRequested();
}

// A map whose inputs are those it was drawn from is left as it is.
void drawShadowMapUnlessKept(uiMapView& w, frameScene& scene, keptShadowMap& kept, uint32_t fbo, int side,
                             const mat4& lightViewProj, const mat4& bias, int pass, const char* section)
{
    const shadowMapInputs inputs = shadowMapInputsOf(w, pass, side, lightViewProj);
    if (shadowMapKept(kept, inputs) || !framePassSectionMayBegin(section)) return;
    keepShadowMap(kept, inputs, drawShadowMap(scene, fbo, side, lightViewProj, bias, pass));
}

// Only the pits and what the entities and the ground cover put there cast
// shadows; the terrain surface itself is not drawn into either map.
void drawShadowMaps(uiMapView& w, frameScene& scene)
{
    const int quality = shadowQualityInRange(gSettings.iShadowQuality);
    if (quality == 0) return;
    w.m_bDepthPass = true;
    const int maxTexels = w.m_renderLimits.iMaxTextureSize;
    if (w.m_bDrawHiShadow && w.m_iShadowFBO != 0)
        drawShadowMapUnlessKept(w, scene, w.m_keptNearShadow, w.m_iShadowFBO, nearShadowMapSide(maxTexels, quality),
                                w.m_mLightViewProjection, w.m_mShadowBias, RENDER_PASS_SHADOW, "near shadow map");
    if (w.m_bDrawLoShadow && w.m_iLowShadowFBO != 0)
        drawShadowMapUnlessKept(w, scene, w.m_keptFarShadow, w.m_iLowShadowFBO, farShadowMapSide(maxTexels),
                                w.m_mLowLightViewProjection, w.m_mLowShadowBias, RENDER_PASS_LOW_SHADOW,
                                "far shadow map");
    w.m_bDepthPass = false;
}

mat4 mirrored(const mat4& view)
{
    mat4 mirror;
    mirror[5] = -1.0f;
    return view * mirror;
}

// A reflection of the sky alone changes only with the view and the sky's
// season: a frame that keeps both keeps the picture.
bool skyReflectionKept(uiMapView& w, const mat4& mirroredView)
{
    skyReflection& kept = w.m_skyReflection;
    const bool same = kept.m_bDrawn &&
                      std::equal(std::begin(mirroredView.m), std::end(mirroredView.m), std::begin(kept.m_mView.m)) &&
                      kept.m_flFallAmount == w.m_flFallAmount;
    kept.m_bDrawn = true;
    kept.m_mView = mirroredView;
    kept.m_flFallAmount = w.m_flFallAmount;
    return same;
}

void drawReflection(uiMapView& w, frameScene& scene)
{
    if (w.m_flSnowAmount >= FROZEN_SNOW_AMOUNT || w.m_iWaterFBO == 0) return;
    w.updateReflectionViewProjection();
    const mat4 mirroredView = mirrored(w.m_mView);
    const bool skyOnly = reflectionQualityInRange(gSettings.iReflectionQuality) == 0;
    if (!skyOnly) w.m_skyReflection.m_bDrawn = false;
    if (skyOnly && skyReflectionKept(w, mirroredView)) return;
    glBindFramebuffer(GL_FRAMEBUFFER, w.m_iWaterFBO);
    glClearColor(frame::SKY_COLOUR[0], frame::SKY_COLOUR[1], frame::SKY_COLOUR[2], frame::SKY_COLOUR[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    viewport(renderSize(w));
    markFramePass("sky");
    scene.drawSky(mirroredView);
    if (skyOnly) return;
    markFramePass("terrain");
    // The mirror turns the winding over.
    glCullFace(GL_FRONT);
    int pass = RENDER_PASS_REFLECTION;
    // The mirrored view keeps every chunk's full patch: software GL stalls
    // on the reduced fans seen from below the water.
    int wholeChunks = w.m_iNearChunks + w.m_iFarChunks, reducedChunks = 0;
    scene.drawTerrain(wholeChunks, reducedChunks, w.m_mReflectionViewProjection, pass);
    if (gSettings.bMultisampling) {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_MULTISAMPLE);
    }
    if (framePassMayBegin("reflected entities"))
        scene.drawEntities(w.m_mReflectionViewProjection, w.m_mShadowBias, RENDER_PASS_REFLECTION);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (framePassMayBegin("reflected ground cover"))
        scene.drawGroundCover(w.m_mReflectionViewProjection, w.m_mShadowBias, RENDER_PASS_REFLECTION);
    glCullFace(GL_BACK);
    if (framePassMayBegin("reflected particles")) scene.drawParticles(mirroredView, RENDER_PASS_REFLECTION);
}

void bindSceneTextures(uiMapView& w)
{
    bindTextureToUnit(TERRAIN_UNIT_SHADOW, GL_TEXTURE_2D, w.m_iShadowMap);
    bindTextureToUnit(TERRAIN_UNIT_SHADOW_LOW, GL_TEXTURE_2D, w.m_iLowShadowMap);
    bindTextureToUnit(TERRAIN_UNIT_TEXTURE_MAP0, GL_TEXTURE_2D, w.m_aiTextureMap[0]);
    bindTextureToUnit(TERRAIN_UNIT_TEXTURE_MAP1, GL_TEXTURE_2D, w.m_aiTextureMap[1]);
    viewport(renderSize(w));
}

bool postProcessing(const uiMapView& w) { return gSettings.bBloom && w.m_iBloomFBO != 0 && w.m_iIntermediateFBO != 0; }

void drawToAttachments(int count)
{
    static const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(count, attachments);
}

void beginMainTarget(uiMapView& w, bool post)
{
    if (post) {
        glBindFramebuffer(GL_FRAMEBUFFER, w.m_iBloomFBO);
        drawToAttachments(1);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Only the first colour buffer is drawn to here, so one clear gives it
    // the sky (the window's buffer ignores a clear of buffer 0 by index in
    // some drivers).
    glClearColor(frame::SKY_COLOUR[0], frame::SKY_COLOUR[1], frame::SKY_COLOUR[2], frame::SKY_COLOUR[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void setObjectPassUniforms(uiMapView& w, bool post)
{
    if (w.m_iObjectProgram == 0) return;
    const objectUniforms& u = w.m_objectUniforms;
    glUseProgram(w.m_iObjectProgram);
    glUniform1i(u.m_iPass, RENDER_PASS_MAIN);
    glUniform1f(u.m_iSnowAmount, w.m_flSnowAmount);
    glUniform3f(u.m_iWaterColor, w.m_vWaterColor.x, w.m_vWaterColor.y, w.m_vWaterColor.z);
    glUniform1i(u.m_iIsAnimated, 0);
    if (post) glUniform1i(u.m_iUseGroundAO, 1);
}

template <typename Draw>
void forEachVisibleWell(uiMapView& w, Draw&& draw)
{
    for (ent::base* b : w.m_aBuildings)
        if (b && b->isWell() && b->m_bVisible) draw(*b);
}

// A well's water mask goes into the depth buffer before the ground, so the
// ground does not cover the shaft.
void drawWellMasks(uiMapView& w, const mat4& viewProj)
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    forEachVisibleWell(w, [&](ent::base& b) {
        if (b.m_flCameraDistance < WELL_MASK_DISTANCE) b.drawWaterMask(viewProj, w.m_mShadowBias);
    });
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The wells are drawn before the entity pass, which would otherwise leave
// their models the view of the pass before (the reflection's or the last
// frame's).
void useMainPassView(uiMapView& w, const mat4& viewProj)
{
    w.m_mPassViewProj = viewProj;
    w.m_mPassShadowBias = w.m_mShadowBias;
}

void drawWells(uiMapView& w, const mat4& viewProj)
{
    useMainPassView(w, viewProj);
    if (!w.m_aProjects.isEmpty()) {
        glBindVertexArray(w.m_iBuildModelsVAO);
        forEachVisibleWell(w, [&](ent::base& b) { b.drawParts(viewProj, w.m_mShadowBias); });
    }
    glBindVertexArray(w.m_iStaticModelsVAO);
    forEachVisibleWell(w, [&](ent::base& b) { b.draw(viewProj, w.m_mShadowBias); });
    drawWellMasks(w, viewProj);
}

void drawWaterMasks(uiMapView& w, const mat4& viewProj)
{
    if (w.m_iObjectDepthProgram == 0) return;
    glBindVertexArray(w.m_iStaticModelsVAO);
    w.m_bDepthPass = true;
    glUseProgram(w.m_iObjectDepthProgram);
    glUniform1i(w.m_objectDepthUniforms.m_iIsAnimated, 0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (ent::base* e : w.m_aEnts)
        if (e && e->hasWaterMask() && e->m_bVisible) e->drawWaterMask(viewProj, w.m_mShadowBias);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    w.m_bDepthPass = false;
}

// No foam while the water is frozen over in December, January and February.
bool foamSeason(const uiMapView& w)
{
    const int month = static_cast<int>(std::floor(w.m_dYearTime * 0.0006)) % 12;
    return month != 0 && month != 1 && month != 11;
}

void drawFoam(uiMapView& w, const mat4& viewProj)
{
    if (!foamSeason(w) || w.m_iFoamProgram == 0) return;
    glBindVertexArray(w.m_iStaticModelsVAO);
    glUseProgram(w.m_iFoamProgram);
    const float time = static_cast<float>(w.m_iYear * uiMapView::YEAR_LENGTH + w.m_dYearTime);
    glUniform1f(glGetUniformLocation(w.m_iFoamProgram, "u_flTime"), time);
    glUniform1i(glGetUniformLocation(w.m_iFoamProgram, "ShadowMap"), 1);
    bindTextureToUnit(1, GL_TEXTURE_2D, w.m_iShadowMap);
    for (ent::base* e : w.m_aEnts)
        if (e && e->m_bVisible) e->drawFoam(viewProj, w.m_mShadowBias);
}

// The sky, the sun, the ground, the far trees and, before any level, the
// wild plants: the part of the scene that may be kept between frames. The
// wells stand in it unless the picture is kept: their sweeps swing, so it
// then holds only their masks, and they are drawn over it.
void drawGround(uiMapView& w, frameScene& scene, bool post, const mat4& viewProj, bool wellsOver)
{
    markFramePass("sky");
    scene.drawSky(w.m_mView);
    scene.drawSun();
    if (gSettings.bMultisampling) glEnable(GL_MULTISAMPLE);
    setObjectPassUniforms(w, post);
    markFramePass("wells");
    if (wellsOver) {
        useMainPassView(w, viewProj);
        glBindVertexArray(w.m_iStaticModelsVAO);
        drawWellMasks(w, viewProj);
    } else {
        drawWells(w, viewProj);
    }
    glEnable(GL_BLEND);
    if (gSettings.bMultisampling) glDisable(GL_MULTISAMPLE);
    int pass = RENDER_PASS_MAIN;
    markFramePass("terrain");
    scene.drawTerrain(w.m_iNearChunks, w.m_iFarChunks, viewProj, pass);
    markFramePass("pits");
    scene.drawTerrainPits(viewProj, RENDER_PASS_MAIN);
    if (w.m_bFarTreesWithGround) {
        markFramePass("far trees");
        scene.drawFarTrees(viewProj, w.m_mShadowBias);
        // After the trees, as the ground cover draws them.
        if (wildPlantsKeptWithGround(w)) {
            markFramePass("wild plants");
            drawWildPlants(w, viewProj, w.m_mShadowBias, RENDER_PASS_MAIN);
        }
        // What the trees and the plants bound over the ground's and the
        // scene's units, as a frame that copies the kept picture finds them.
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        bindGroundTextures(w);
        bindSceneTextures(w);
        glActiveTexture(GL_TEXTURE0);
    }
}

// The wells over the kept picture, in the state the ground's draws leave.
// The picture holds their masks' depth where nothing stood in front: a
// well's base, the same triangles, is drawn where its mask's depth is, the
// ground in front of it still hides it, and its shaft shows.
void drawWellsOverGround(uiMapView& w, bool post, const mat4& viewProj)
{
    markFramePass("wells over the ground");
    setObjectPassUniforms(w, post);
    if (gSettings.bMultisampling) glEnable(GL_MULTISAMPLE);
    GLint depthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glDepthFunc(GL_LEQUAL);
    drawWells(w, viewProj);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    glEnable(GL_BLEND);
    if (gSettings.bMultisampling) glDisable(GL_MULTISAMPLE);
    // The scene's draws after them find the ground's units as a frame that
    // drew the ground leaves them.
    bindGroundTextures(w);
    bindSceneTextures(w);
    glActiveTexture(GL_TEXTURE0);
}

// Where the ground is kept the water is drawn only over the part of the
// target where it can show; elsewhere its plane lies under the ground.
void drawWaterWithin(uiMapView& w, frameScene& scene, bool clip)
{
    const vec2 size = renderSize(w);
    const waterRect r = clip && gbClipWater ? waterScreenRect(w.m_aChunks, w.m_matViewProj, static_cast<int>(size.x),
                                                              static_cast<int>(size.y))
                                            : waterRect{};
    if (!r.m_bWhole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.m_iX, r.m_iY, r.m_iWidth, r.m_iHeight);
    }
    scene.drawWater();
    glDisable(GL_SCISSOR_TEST);
}

// The ground's picture may be kept only without shadows (those of the
// swaying trees move over it): the far trees, which stand still, are then
// drawn with it, the rest of them over it every frame.
bool farTreesWithGround(const uiMapView& w)
{
    return w.m_bDrawTrees && shadowQualityInRange(gSettings.iShadowQuality) == 0;
}

void drawMainScene(uiMapView& w, frameScene& scene, bool post)
{
    const mat4 viewProj = w.m_matViewProj;
    beginMainTarget(w, post);
    const uint32_t target = post ? w.m_iBloomFBO : 0;
    const vec2 size = renderSize(w);
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    w.m_bFarTreesWithGround = farTreesWithGround(w);
    markStillTrees(w, w.m_bFarTreesWithGround);
    const keptGroundInputs inputs = keptGroundInputsOf(w, post);
    if (!restoreKeptGround(w.m_keptGround, inputs, target, width, height)) {
        drawGround(w, scene, post, viewProj, inputs.m_bKeepable);
        // The ground's first frame loads the sky's and the sun's textures:
        // the picture is of the inputs as they stand after the draws.
        keepGround(w.m_keptGround, keptGroundInputsOf(w, post), target, width, height);
    }
    if (inputs.m_bKeepable) drawWellsOverGround(w, post, viewProj);
    if (!framePassMayBegin("entities")) return;
    if (gSettings.bMultisampling) {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_MULTISAMPLE);
    }
    scene.drawEntities(viewProj, w.m_mShadowBias, RENDER_PASS_MAIN);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (!framePassMayBegin("water and ground cover")) return;
    markFramePass("water masks");
    drawWaterMasks(w, viewProj);
    if (!post) {
        markFramePass("water");
        drawWaterWithin(w, scene, inputs.m_bKeepable);
        markFramePass("ground cover");
        scene.drawGroundCover(viewProj, w.m_mShadowBias, RENDER_PASS_MAIN);
        markFramePass("particles");
        scene.drawParticles(w.m_mView, RENDER_PASS_MAIN);
        markFramePass("placement overlays");
        scene.drawPlacementOverlays();
    } else {
        markFramePass("ground cover");
        scene.drawGroundCover(viewProj, w.m_mShadowBias, RENDER_PASS_MAIN);
        markFramePass("particles");
        scene.drawParticles(w.m_mView, RENDER_PASS_MAIN);
        // The water's second output marks the glints that glow.
        markFramePass("water");
        drawToAttachments(2);
        static const float clearGlow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glClearBufferfv(GL_COLOR, 1, clearGlow);
        drawWaterWithin(w, scene, inputs.m_bKeepable);
        drawToAttachments(1);
        markFramePass("placement overlays");
        scene.drawPlacementOverlays();
        if (w.m_bDrawDebugLines) scene.drawDebugLines();
    }
    markFramePass("foam");
    drawFoam(w, viewProj);
}

// Whether the scene's target holds one sample a pixel, so the post pass can
// read it as it is. Multisampling waits for a restart, like the target.
bool sceneReadInPlace(const uiMapView& w)
{
    return bloomSamples(gSettings.bMultisampling, w.m_renderLimits.iMaxSamples) == 0;
}

// The multisampled scene and its glow are resolved into plain textures.
void resolveScene(uiMapView& w, GLint rw, GLint rh)
{
    glBindFramebuffer(GL_FRAMEBUFFER, w.m_iBloomFBO);
    drawToAttachments(2);
    glBindFramebuffer(GL_FRAMEBUFFER, w.m_iIntermediateFBO);
    drawToAttachments(2);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, w.m_iBloomFBO);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, w.m_iIntermediateFBO);
    for (int i = 0; i < 2; ++i) {
        glReadBuffer(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i));
        const GLenum target = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
        glDrawBuffers(1, &target);
        glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
}

// The post pass stretches the scene and its glow over the whole window (the
// render size may be smaller). A single-sample scene is read where it was
// drawn: copying it first would cost a full pass over every pixel.
void resolveAndPostProcess(uiMapView& w)
{
    const vec2 render = renderSize(w);
    const GLint rw = static_cast<GLint>(render.x), rh = static_cast<GLint>(render.y);
    const bool inPlace = sceneReadInPlace(w);
    if (!inPlace) resolveScene(w, rw, rh);
    const uint32_t* sceneTextures = inPlace ? w.m_aiBloomTextures : w.m_aiIntermediateTextures;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    const vec2 window = windowSize(w);
    glDepthMask(GL_FALSE);
    // The scene's blending and depth test would mix the quad with whatever
    // the window held before; the post pass replaces it outright.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (w.m_iScreenOverlayProgram != 0 && w.m_iScreenQuadVAO != 0) {
        glBindVertexArray(w.m_iScreenQuadVAO);
        glUseProgram(w.m_iScreenOverlayProgram);
        bindTextureToUnit(0, GL_TEXTURE_2D, sceneTextures[0]);
        bindTextureToUnit(1, GL_TEXTURE_2D, sceneTextures[1]);
        viewport(window);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        bindTextureToUnit(1, GL_TEXTURE_2D, 0);
        bindTextureToUnit(0, GL_TEXTURE_2D, 0);
        return;
    }
    // A world whose programs were not built (no glow program) stretches the
    // scene over the window as it is.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, inPlace ? w.m_iBloomFBO : w.m_iIntermediateFBO);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, rw, rh, 0, 0, static_cast<GLint>(window.x), static_cast<GLint>(window.y),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
}

} // namespace

float frame::coarseChunkDistance(bool anisotropic, int textureQuality)
{
    return layerFilteringFor(anisotropic, textureQuality) == layerFiltering::nearestLevel ? COARSE_CHUNK_DISTANCE
                                                                                          : FAR_CHUNK_DISTANCE;
}

void splitChunksByDetail(const chunk_array<terrainChunk>& chunks, bool optimize, chunkDetailLists& lists,
                         float coarseFrom, const std::bitset<terrain::CHUNK_COUNT>* keepWhole)
{
    vec2 coarse[terrain::CHUNK_COUNT], far[terrain::CHUNK_COUNT];
    int coarseChunks[terrain::CHUNK_COUNT], farChunks[terrain::CHUNK_COUNT];
    int coarseCount = 0, farCount = 0;
    lists.m_iNearCount = 0;
    const int count = std::min(chunks.size(), terrain::CHUNK_COUNT);
    for (int i = 0; i < count; ++i) {
        const terrainChunk& c = chunks[i];
        if (!c.m_bVisible) continue;
        const vec2 origin(terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * static_cast<float>(c.m_iCellX),
                          terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * static_cast<float>(c.m_iCellZ));
        // A chunk that dips into the water is always drawn whole.
        if (optimize && c.m_flCameraDist > frame::FAR_CHUNK_DISTANCE && c.m_flLowestGround > 0.0f) {
            farChunks[farCount] = i;
            far[farCount++] = origin;
        } else if (optimize && c.m_flCameraDist > coarseFrom && c.m_flLowestGround > terrainCase::DRY_GROUND &&
                   !(keepWhole && (*keepWhole)[static_cast<size_t>(i)])) {
            coarseChunks[coarseCount] = i;
            coarse[coarseCount++] = origin;
        } else {
            lists.m_aChunks[lists.m_iNearCount] = i;
            lists.m_aOrigins[lists.m_iNearCount++] = origin;
        }
    }
    std::copy(coarse, coarse + coarseCount, lists.m_aOrigins + lists.m_iNearCount);
    std::copy(coarseChunks, coarseChunks + coarseCount, lists.m_aChunks + lists.m_iNearCount);
    std::copy(far, far + farCount, lists.m_aOrigins + lists.m_iNearCount + coarseCount);
    std::copy(farChunks, farChunks + farCount, lists.m_aChunks + lists.m_iNearCount + coarseCount);
    lists.m_iCoarseCount = coarseCount;
    lists.m_iFarCount = coarseCount + farCount;
}

bool framePassMayBegin(const char* pass)
{
    // The game ends after such a frame: one line says where it stopped.
    static bool stopLogged = false;
    // The driver finishes what earlier passes queued before this one
    // begins: a close asked for meanwhile is seen at once, not after
    // seconds of queued drawing that the calls of this pass would wait for.
    if (!finishUnlessCloseRequested()) {
        if (!stopLogged)
            logLine("close requested: the frame stops before its %s (%.0f ms after the request)", pass,
                    millisecondsSinceCloseRequest());
        stopLogged = true;
        return false;
    }
    if (gbLogFramePasses) logLine("frame pass: %s", pass);
    markFramePass(pass);
    return true;
}

bool framePassSectionMayBegin(const char* section)
{
    // The section is timed from here even if the close stops it: the
    // timer's table then ends on it.
    markFrameSection(section);
    return framePassMayBegin(section);
}

void renderFramePasses(uiMapView& w, frameScene& scene)
{
    setBaseState();
    // Before any pass sets its uniforms: the frame's object program may be
    // another twin than the last frame's.
    useObjectProgram(w, objectFeaturesFor(w));
    registerTerrainDebugValues(w);
    uploadChunkOrigins(w);
    bindGroundTextures(w);
    // Each pass, and each step of the heavier ones, asks before it begins.
    drawShadowMaps(w, scene);
    if (framePassSectionMayBegin("reflection")) drawReflection(w, scene);
    if (framePassSectionMayBegin("texture map")) scene.renderTextureMap();
    if (framePassSectionMayBegin("main scene")) {
        bindSceneTextures(w);
        const bool post = postProcessing(w);
        drawMainScene(w, scene, post);
        if (post && framePassSectionMayBegin("post-processing")) resolveAndPostProcess(w);
    }
    // The ground cover drawn outside a frame draws all its trees.
    w.m_bFarTreesWithGround = false;
    markStillTrees(w, false);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

void uiMapView::renderFrame()
{
    worldScene scene(*this);
    renderFramePasses(*this, scene);
}

// The 3D world first, then the texts and panels over it without depth.
void uiMapView::draw()
{
    if (!m_bVisible) return;
    // A world set up without a GL context has nothing to draw the frame with.
    if (m_iTerrainProgram == 0) {
        uiBox::draw();
        return;
    }
    renderFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The panels of a frame nobody will see can take seconds on a software
    // driver (each image's first use).
    if (!framePassSectionMayBegin("panels")) return;
    const vec2 window = windowSize(*this);
    viewport(window);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    drawPointerHints(*this, pointerHintLines(*this));
    drawBottomPanel(*this);
    drawReminders(*this);
    uiBox::draw();
    drawVersionLabel();
}
