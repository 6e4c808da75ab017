#include "render/kept_ground.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "platform/gl_functions.h"
#include "render/camera.h"
#include "render/frame_pass_timer.h"
#include "render/frame_render.h"
#include "render/gl_context.h"
#include "render/ground_cover_draw.h"
#include "render/render_targets.h"
#include "render/terrain/plant_instances.h"
#include "render/terrain/tree_draw.h"
#include "render/terrain_draw.h"
#include "settings/settings.h"
#include "world/map_view.h"

void keptGroundInputs::add(float value)
{
    // An overflow would compare a cut list: such inputs are never kept.
    if (m_iCount >= CAPACITY) {
        m_bKeepable = false;
        return;
    }
    m_aValues[static_cast<size_t>(m_iCount++)] = value;
}

// A NaN among them never equals itself, so such a picture is drawn anew.
bool keptGroundInputs::operator==(const keptGroundInputs& other) const
{
    return m_bKeepable && other.m_bKeepable && m_iCount == other.m_iCount &&
           std::equal(m_aValues.begin(), m_aValues.begin() + m_iCount, other.m_aValues.begin());
}

namespace {

void addMatrix(keptGroundInputs& in, const mat4& m)
{
    for (float f : m.m) in.add(f);
}

void addVector(keptGroundInputs& in, const vec3& v)
{
    in.add(v.x);
    in.add(v.y);
    in.add(v.z);
}

void addFootprint(keptGroundInputs& in, const terrainFootprint& f)
{
    in.add(static_cast<float>(f.m_iMode));
    for (const vec2& v :
         {f.m_vCenter, f.m_vSize, f.m_vOffset, f.m_aPoints[0], f.m_aPoints[1], f.m_aPoints[2], f.m_aPoints[3]}) {
        in.add(v.x);
        in.add(v.y);
    }
    in.add(f.m_flAngleSin);
    in.add(f.m_flAngleCos);
}

void addIds(keptGroundInputs& in, std::initializer_list<long long> ids)
{
    for (long long id : ids) in.add(static_cast<float>(id));
}

// The chunks drawn and their order, folded: the order follows the camera,
// which the inputs hold anyway, and the ground's heights, which change only
// when a level is made.
float chunkOrderSum(const std::vector<int>& order)
{
    double sum = 0.0;
    for (size_t i = 0; i < order.size(); ++i) sum += static_cast<double>(order[i]) * static_cast<double>(i + 1);
    return static_cast<float>(sum);
}

void dropKeptTarget(keptGround& kept)
{
    if (kept.m_iFBO != 0) glDeleteFramebuffers(1, &kept.m_iFBO);
    if (kept.m_iColour != 0) glDeleteRenderbuffers(1, &kept.m_iColour);
    if (kept.m_iDepth != 0) glDeleteRenderbuffers(1, &kept.m_iDepth);
    kept.m_iFBO = kept.m_iColour = kept.m_iDepth = 0;
    kept.m_bHeld = false;
}

int samplesOf(uint32_t target)
{
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

// A depth copy takes the same depth bits on both sides: the scene's target
// has 24 with stencil, the window what its context was given (the game asks
// for 24 with stencil, an offscreen context may have 16). 0 when none fits.
uint32_t depthFormatOf(uint32_t target)
{
    if (target != 0) return GL_DEPTH24_STENCIL8;
    int depth = 0, stencil = 0;
    windowDepthBits(depth, stencil);
    switch (depth) {
    case 16: return GL_DEPTH_COMPONENT16;
    case 24: return stencil > 0 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
    case 32: return GL_DEPTH_COMPONENT32;
    default: return 0;
    }
}

uint32_t keptDepthFormat(const keptGround& kept)
{
    GLint format = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, kept.m_iDepth);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return static_cast<uint32_t>(format);
}

// The multisampled scene copies only into a target of its own samples and
// colour format, RGB8.
bool makeKeptTarget(keptGround& kept, int width, int height, int samples, uint32_t depthFormat)
{
    dropKeptTarget(kept);
    glGenFramebuffers(1, &kept.m_iFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, kept.m_iFBO);
    glGenRenderbuffers(1, &kept.m_iColour);
    glBindRenderbuffer(GL_RENDERBUFFER, kept.m_iColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGB8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, kept.m_iColour);
    glGenRenderbuffers(1, &kept.m_iDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, kept.m_iDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, width, height);
    const GLenum attachment = depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, kept.m_iDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!frameBufferComplete("kept ground fbo failed")) {
        dropKeptTarget(kept);
        return false;
    }
    kept.m_iWidth = width;
    kept.m_iHeight = height;
    kept.m_iSamples = samples;
    return true;
}

// The main target reads and draws its first colour buffer: the scene's
// attachment 0 or the window's back buffer.
void bindForCopy(GLenum binding, uint32_t fbo, bool read)
{
    glBindFramebuffer(binding, fbo);
    const GLenum buffer = fbo == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0;
    if (read) {
        glReadBuffer(buffer);
    } else {
        glDrawBuffer(buffer);
    }
}

void copyPicture(uint32_t from, uint32_t to, int width, int height)
{
    bindForCopy(GL_READ_FRAMEBUFFER, from, true);
    bindForCopy(GL_DRAW_FRAMEBUFFER, to, false);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// The main target as the frame left it for its next draws.
void rebindTarget(uint32_t target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    const GLenum buffer = target == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0;
    glReadBuffer(buffer);
    glDrawBuffer(buffer);
}

// The seasons and the water's colour move on a little with every tick of a
// running level. A step of 1/512 of an amount moves a colour mixed by it
// half a step of the 8-bit picture at most, so the picture is drawn anew
// only once an amount has moved a whole step.
constexpr float SEASON_STEPS = 512.0f;
// Trees grow a hundred-thousandth of their size a game-time unit: in 64
// units a far tree grows well below a pixel.
constexpr double GROWTH_STEP = 64.0;

void addSeasonAmount(keptGroundInputs& in, float amount) { in.add(std::round(amount * SEASON_STEPS)); }

// A float holds sixteen bits exactly.
void addCount(keptGroundInputs& in, uint64_t count)
{
    for (int shift = 0; shift < 64; shift += 16) in.add(static_cast<float>((count >> shift) & 0xffffu));
}

// The far trees kept with the ground follow the season, their growth with
// the game's time, the records and groups of the trees, and the texture
// arrays the settings build; they are drawn without their sway. The kept
// picture's trees lag their growth by less than GROWTH_STEP.
void addFarTrees(keptGroundInputs& in, const uiMapView& w)
{
    addCount(in, static_cast<uint64_t>(std::max(0.0, std::floor(w.getGameTime() / GROWTH_STEP))));
    for (float amount : {w.m_flLeavesAmount, w.m_flYellowAmount, w.m_flBlossomAmount, w.m_flLateBlossomAmount,
                         w.m_flFruitsAmount, w.m_flLateFruitsAmount})
        addSeasonAmount(in, amount);
    // The far chunks' records, folded: a change in any raises the sum.
    uint64_t changes = 0;
    for (int c = 0; c < w.m_aChunks.size(); ++c)
        if (chunkTreesFar(w, c)) changes += static_cast<uint64_t>(c + 1) * w.m_aChunks[c].m_iTreeChanges;
    addCount(in, changes);
    // The still trees nearer than the fade: which they are, not only how
    // their chunks' trees changed.
    uint64_t still = 0;
    for (size_t slot = 0; slot < w.m_aStillTreeSlots.size(); ++slot)
        if (w.m_aStillTreeSlots[slot]) still = still * 1000003u + slot + 1;
    addCount(in, still);
    uint64_t species = 0;
    for (const treeSpecies& kind : w.m_aTreeSpecies)
        for (uint64_t value : {uint64_t{kind.m_iTextureArray}, uint64_t{kind.m_iLodTextureArray},
                               static_cast<uint64_t>(kind.m_iModel), static_cast<uint64_t>(kind.m_iLodModel)})
            species = species * 1000003u + value;
    addCount(in, species);
    addIds(in, {w.m_iTreeGroupCount, gbUseTreeLods, gSettings.iTextureQuality, gSettings.bAnisotropic});
}

// The wild plants kept with the ground follow the greenery's season, their
// records and the textures the settings pick; the view, the water's colour
// and the ground they stand on are inputs of the ground already.
void addWildPlants(keptGroundInputs& in, const uiMapView& w)
{
    addSeasonAmount(in, w.m_flGreenAmount);
    addCount(in, plantGroupChanges());
    addIds(in, {gSettings.iTextureQuality, gSettings.bAnisotropic});
}

} // namespace

keptGroundInputs keptGroundInputsOf(uiMapView& w, bool post)
{
    keptGroundInputs in;
    // The shadows the swaying trees and the moving entities cast on the
    // ground move with every frame. Everything else the picture is drawn
    // from stands below, a running level's edits of the ground among it.
    in.m_bKeepable = shadowQualityInRange(gSettings.iShadowQuality) == 0;
    if (!in.m_bKeepable) return in;
    for (const mat4* m :
         {&w.m_matViewProj, &w.m_mView, &w.m_mProjection, &w.m_mSkyProjection, &w.m_mShadowBias, &w.m_mLowShadowBias})
        addMatrix(in, *m);
    addVector(in, w.m_vEyePos);
    // The sun stands still as the game runs; the shadows' matrices follow
    // it, and a picture drawn under another sun is not kept.
    addVector(in, gvLightDir);
    for (float channel : {w.m_vWaterColor.x, w.m_vWaterColor.y, w.m_vWaterColor.z}) addSeasonAmount(in, channel);
    addSeasonAmount(in, w.m_flSnowAmount);
    addSeasonAmount(in, w.m_flFallAmount);
    in.add(static_cast<float>(w.m_iSnowMelting));
    addFootprint(in, chooseTerrainFootprint(w, RENDER_PASS_MAIN));
    addIds(in, {w.m_iElevationTexture, w.m_iBackgroundElevationTexture, w.m_aiTextureMap[0], w.m_aiTextureMap[1],
                w.m_iTerrainTextureArray, w.m_iShadowMap, w.m_iLowShadowMap, w.m_iPitHeightTexture, w.m_iSkyTexture,
                w.m_iSkyWinterTexture, w.m_iSunTexture, w.m_iSunInstance, w.m_iTextureMapRecords, w.m_iNearChunks,
                w.m_iFarChunks, w.m_iCoarseChunks, w.m_renderLimits.iRenderWidth, w.m_renderLimits.iRenderHeight});
    in.add(chunkOrderSum(w.m_aDrawnChunkOrder));
    // The texture map is drawn before the scene, so its fingerprint is this
    // frame's.
    addCount(in, w.m_iTextureMapFingerprint);
    addCount(in, w.m_iGroundChanges);
    in.add(w.m_bTextureMapDrawn ? 1.0f : 0.0f);
    addIds(in, {post, gSettings.bMultisampling, gSettings.iShadowQuality, w.m_bDrawHiShadow, w.m_bDrawLoShadow});
    in.add(w.m_bFarTreesWithGround ? 1.0f : 0.0f);
    if (w.m_bFarTreesWithGround) addFarTrees(in, w);
    const bool plants = wildPlantsKeptWithGround(w);
    in.add(plants ? 1.0f : 0.0f);
    if (plants) addWildPlants(in, w);
    return in;
}

bool restoreKeptGround(keptGround& kept, const keptGroundInputs& inputs, uint32_t target, int width, int height)
{
    if (!kept.m_bHeld || kept.m_bRefused || !(kept.m_drawnFrom == inputs)) return false;
    if (kept.m_iWidth != width || kept.m_iHeight != height) return false;
    markFramePass("kept ground");
    copyPicture(kept.m_iFBO, target, width, height);
    rebindTarget(target);
    return true;
}

void keepGround(keptGround& kept, const keptGroundInputs& inputs, uint32_t target, int width, int height)
{
    kept.m_bHeld = false;
    // With shadows on the target only takes memory, which the software
    // driver keeps in the game's own.
    if (!inputs.m_bKeepable) dropKeptTarget(kept);
    if (!inputs.m_bKeepable || kept.m_bRefused) return;
    markFramePass("keeping the ground");
    const int samples = samplesOf(target);
    const uint32_t depthFormat = depthFormatOf(target);
    const bool fits = kept.m_iFBO != 0 && kept.m_iWidth == width && kept.m_iHeight == height &&
                      kept.m_iSamples == samples && keptDepthFormat(kept) == depthFormat;
    const bool made = !fits && depthFormat != 0 && makeKeptTarget(kept, width, height, samples, depthFormat);
    if (!fits && !made) {
        kept.m_bRefused = true;
        rebindTarget(target);
        return;
    }
    copyPicture(target, kept.m_iFBO, width, height);
    // The first copy into a new target tells whether the driver takes the
    // two targets' formats; one it refuses leaves an error and no picture,
    // and it would refuse every later copy too.
    if (made && glGetError() != GL_NO_ERROR) {
        logLine("the scene's picture cannot be kept: its ground is drawn every frame");
        kept.m_bRefused = true;
        dropKeptTarget(kept);
    } else {
        kept.m_drawnFrom = inputs;
        kept.m_bHeld = true;
    }
    rebindTarget(target);
}
