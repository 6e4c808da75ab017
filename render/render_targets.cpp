/*
 * Creates the textures and frame buffers the map view renders into, from shadow maps and water
 * reflection to bloom and minimap. The makers for shadows, reflection and bloom size themselves
 * from m_renderLimits, which must be filled first. A maker attaches its textures to a newly bound
 * frame buffer and checks it; an incomplete target is deleted and its names become 0, while
 * shadows fall back to fully lit maps. The small helpers act on whatever is bound, so their order
 * matters, and endFrameBuffer resets the bindings.
 */
#include "render/render_targets.h"

#include <algorithm>

#include "app/morvena.h"
#include "core/log.h"
#include "platform/gl_functions.h"
#include "render/texture_map_pass.h"
#include "settings/settings.h"
#include "world/map_view.h"

namespace {

// Holds down the driver's own limit when currentRenderLimits has to ask the context itself.
constexpr int kTextureLimitCap = 16384;
constexpr int kMinimapSide = 1024;
constexpr int kMapShotSide = 512;

struct textureLayout {
    GLint iInternalFormat;
    GLenum eFormat;
    GLenum eType;
};

// The float type describes uploaded data, so makeLitShadowMap can pass one GLfloat as its texel.
constexpr textureLayout kDepthLayout{GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT};
constexpr textureLayout kRGBLayout{GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
constexpr textureLayout kRGBALayout{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};

// A 2D texture with no data (or `pixels`), bound on unit 0 when it returns.
GLuint makeTexture(const textureLayout& layout, int width, int height, GLint filter, GLint wrap,
                   const void* pixels = nullptr)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, layout.iInternalFormat, width, height, 0, layout.eFormat, layout.eType, pixels);
    // No mipmaps are made, so filter must be one without them; the default minifying filter would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

// Lookups through a shadow sampler compare against the stored depth.
void compareDepth(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 where the reference depth is at or before the stored one, meaning nothing
    // nearer was drawn there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

GLuint makeShadowMap(int side)
{
    // Clamping to the border makes lookups past the edge read the border depth instead of smearing
    // the outermost texels.
    GLuint map = makeTexture(kDepthLayout, side, side, GL_LINEAR, GL_CLAMP_TO_BORDER);
    // Outside the map everything is lit.
    const GLfloat border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    compareDepth(map);
    return map;
}

// One texel at the far plane: every lookup finds the point lit.
GLuint makeLitShadowMap()
{
    const GLfloat far = 1.0f;
    GLuint map = makeTexture(kDepthLayout, 1, 1, GL_LINEAR, GL_CLAMP_TO_EDGE, &far);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    compareDepth(map);
    return map;
}

// Leaves the new frame buffer bound; the attach helpers, the draw buffer calls and
// frameBufferComplete all work on that binding.
GLuint beginFrameBuffer()
{
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return fbo;
}

void attachColour(int index, GLenum target, GLuint texture)
{
    // The target must be the one the texture was created with, plain or multisampled.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, target, texture, 0);
}

void attachDepth(GLuint texture)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
}

// Draw buffers belong to the bound frame buffer and start with attachment 0 alone, so without this
// the second output would be lost.
void drawToBothAttachments()
{
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, buffers);
}

// Hands the context back as the makers found it: default frame buffer, unit 0.
void endFrameBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// An incomplete target is given up whole, so its pass sees 0 and is skipped
// instead of drawing into a frame buffer that cannot take it.
void dropTarget(uint32_t& fbo, std::initializer_list<uint32_t*> textures, uint32_t* renderBuffer = nullptr)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    fbo = 0;
    for (uint32_t* texture : textures) {
        glDeleteTextures(1, texture);
        *texture = 0;
    }
    if (renderBuffer) {
        glDeleteRenderbuffers(1, renderBuffer);
        *renderBuffer = 0;
    }
}

// glGetError returns one recorded error and clears it, so a logged 0 means none was pending.
void logGLErrors(const char* prefix) { logLine("%s%d", prefix, static_cast<int>(glGetError())); }

} // namespace

int shadowQualityInRange(int shadowQuality) { return std::clamp(shadowQuality, 0, 2); }

int reflectionQualityInRange(int reflectionQuality) { return std::clamp(reflectionQuality, 0, 1); }

// A higher quality number gives a smaller map: with a limit of 8192, quality 1 asks for 6144 and
// quality 2 for 3072, before the cap at kMaxShadowMapSide. Quality 0 or below returns one texel,
// which also keeps the division from meeting 0.
int nearShadowMapSide(int maxTextureSize, int shadowQuality)
{
    if (shadowQuality <= 0) return 1;
    const int side = static_cast<int>(maxTextureSize * 0.75f / static_cast<float>(shadowQuality));
    return std::clamp(side, 1, kMaxShadowMapSide);
}

// A quarter of the limit whatever the quality, so 8192 gives 2048 before the cap.
int farShadowMapSide(int maxTextureSize)
{
    return std::clamp(static_cast<int>(maxTextureSize * 0.25f), 1, kMaxShadowMapSide);
}

// 0 stands for a single-sample target; createBloomFBO picks its texture kind by it.
int bloomSamples(bool multisampling, int maxSamples) { return multisampling ? std::max(0, maxSamples) : 0; }

// Tests the frame buffer bound at the moment, so call it after attaching and before
// endFrameBuffer. withStatus adds the GL status number to the log line.
bool frameBufferComplete(const char* failure, bool withStatus)
{
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    if (withStatus)
        logLine("ERROR: %s%d", failure, static_cast<int>(status));
    else
        logLine("ERROR: %s", failure);
    return false;
}

renderTargetLimits uiMapView::currentRenderLimits() const
{
    renderTargetLimits limits;
    if (gpMorvena) {
        limits.iMaxTextureSize = gpMorvena->m_iMaxTextureSize;
        limits.iMaxSamples = gpMorvena->m_iMaxSamples;
        limits.iRenderWidth = gpMorvena->getScreenWidth(true);
        limits.iRenderHeight = gpMorvena->getScreenHeight(true);
        return limits;
    }
    // Without the UI object (a world on its own context) the context and
    // the input's screen give the same figures.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.iMaxTextureSize);
    limits.iMaxTextureSize = std::min(limits.iMaxTextureSize, kTextureLimitCap);
    glGetIntegerv(GL_MAX_SAMPLES, &limits.iMaxSamples);
    // Without an input object the render size stays as renderTargetLimits initialises it.
    if (m_pInput) {
        const vec2 screen = m_pInput->screenSize();
        limits.iRenderWidth = static_cast<int>(screen.x);
        limits.iRenderHeight = static_cast<int>(screen.y);
    }
    return limits;
}

void uiMapView::createShadowFBO()
{
    // New maps hold nothing yet, whatever the frames before drew into the old.
    m_keptNearShadow.m_bHeld = false;
    m_keptFarShadow.m_bHeld = false;
    if (gSettings.iShadowQuality < 0)
        logLine("WARNING: iShadowQuality %d is below 0; shadows are off", gSettings.iShadowQuality);
    // Values above 2 are pulled down to 2 without a warning.
    const int quality = shadowQualityInRange(gSettings.iShadowQuality);
    // One-texel lit maps stand in, so the programs can sample both shadow maps without a separate
    // case; no shadow frame buffer is made.
    if (quality == 0) {
        makeLitShadowMaps();
        endFrameBuffer();
        return;
    }
    const int maxTexels = m_renderLimits.iMaxTextureSize;
    logLine("starting fbo stuff");
    const int nearSide = nearShadowMapSide(maxTexels, quality);
    logLine("allocating depth texture: %d", nearSide);
    logLine("max texels: %d", maxTexels);
    logGLErrors("err: ");
    m_iShadowMap = makeShadowMap(nearSide);
    logGLErrors("err t: ");
    const bool nearComplete = makeShadowFrameBuffer(m_iShadowFBO, m_iShadowMap);

    logLine("starting lowfi shadow fbo stuff");
    const int farSide = farShadowMapSide(maxTexels);
    logLine("max lowfi texels: %d", farSide);
    m_iLowShadowMap = makeShadowMap(farSide);
    const bool farComplete = makeShadowFrameBuffer(m_iLowShadowFBO, m_iLowShadowMap);

    // The programs sample both maps; without a complete pair the world is
    // drawn unshadowed rather than with a map nothing can be drawn into.
    if (!nearComplete || !farComplete) {
        logLine("WARNING: shadows are off");
        // Both are dropped even if one is complete, and before makeLitShadowMaps overwrites the
        // texture names, which would otherwise leak.
        dropTarget(m_iShadowFBO, {&m_iShadowMap});
        dropTarget(m_iLowShadowFBO, {&m_iLowShadowMap});
        makeLitShadowMaps();
    }
    endFrameBuffer();
}

void uiMapView::makeLitShadowMaps()
{
    m_iShadowMap = makeLitShadowMap();
    m_iLowShadowMap = makeLitShadowMap();
}

bool uiMapView::makeShadowFrameBuffer(uint32_t& fbo, uint32_t map)
{
    fbo = beginFrameBuffer();
    attachDepth(map);
    // With no colour attachment, drawing and reading colour must be switched off, or some drivers
    // report the frame buffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    return frameBufferComplete("fbo failed");
}

void uiMapView::createFrameBuffers()
{
    createWaterFBO();
    createTextureMapFBO();
    createBloomFBO();
    createMinimapFBO();
    createMapShotFBO();
}

void uiMapView::createWaterFBO()
{
    logLine("starting water fbo stuff");
    const int width = m_renderLimits.iRenderWidth;
    const int height = m_renderLimits.iRenderHeight;
    m_iReflectionTexture = makeTexture(kRGBLayout, width, height, GL_LINEAR, GL_CLAMP_TO_EDGE);
    m_iReflectionDepth = makeTexture(kDepthLayout, width, height, GL_LINEAR, GL_CLAMP_TO_EDGE);
    // The water program reads this depth through a shadow sampler, whose result is undefined
    // unless comparison is on.
    compareDepth(m_iReflectionDepth);
    m_iWaterFBO = beginFrameBuffer();
    attachColour(0, GL_TEXTURE_2D, m_iReflectionTexture);
    attachDepth(m_iReflectionDepth);
    if (!frameBufferComplete("fbo failed")) dropTarget(m_iWaterFBO, {&m_iReflectionTexture, &m_iReflectionDepth});
    endFrameBuffer();
    // The water reads its reflection by screen position.
    if (m_iWaterProgram != 0) {
        // glUniform acts on the program in use, so it is bound for this call. The shader divides
        // the pixel position by this size: at a width of 1920, pixel 960 reads the middle of the
        // reflection, before the ripples shift it.
        glUseProgram(m_iWaterProgram);
        glUniform2f(m_waterLocations.m_iViewport, static_cast<float>(width), static_cast<float>(height));
        glUseProgram(0);
    }
}

void uiMapView::createTextureMapFBO()
{
    logLine("starting texturemap fbo stuff");
    m_mTextureMapProjection = makeTextureMapProjection();
    m_iTextureMapFBO = beginFrameBuffer();
    // The software driver keeps both layers in the game's own memory, 64 MB
    // each at full size; a lower texture quality halves their side.
    const int side = textureMap::sideFor(gSettings.iTextureQuality);
    for (int i = 0; i < 2; ++i) {
        // The repeat wrap lets coordinates outside 0..1 tile, where the screen-sized targets
        // clamp.
        m_aiTextureMap[i] = makeTexture(kRGBALayout, side, side, GL_LINEAR, GL_REPEAT);
        attachColour(i, GL_TEXTURE_2D, m_aiTextureMap[i]);
    }
    drawToBothAttachments();
    if (!frameBufferComplete("fbo failed")) dropTarget(m_iTextureMapFBO, {&m_aiTextureMap[0], &m_aiTextureMap[1]});
    endFrameBuffer();
}

void uiMapView::createBloomFBO()
{
    logLine("createBloomFBO");
    const int width = m_renderLimits.iRenderWidth;
    const int height = m_renderLimits.iRenderHeight;
    const int samples = bloomSamples(gSettings.bMultisampling, m_renderLimits.iMaxSamples);
    m_iBloomFBO = beginFrameBuffer();
    for (int i = 0; i < 2; ++i) {
        glGenTextures(1, &m_aiBloomTextures[i]);
        glActiveTexture(GL_TEXTURE0);
        if (samples > 0) {
            // Multisampled textures keep no sampler state of their own.
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, m_aiBloomTextures[i]);
            // Fixed sample locations are required because these textures share the frame buffer
            // with a multisampled renderbuffer; the sample counts must match too.
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGB8, width, height, GL_TRUE);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
            attachColour(i, GL_TEXTURE_2D_MULTISAMPLE, m_aiBloomTextures[i]);
        } else {
            glBindTexture(GL_TEXTURE_2D, m_aiBloomTextures[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // The post pass samples a single-sample scene where it lies.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            attachColour(i, GL_TEXTURE_2D, m_aiBloomTextures[i]);
        }
    }
    // Depth and stencil live in a renderbuffer, which shaders cannot sample.
    glGenRenderbuffers(1, &m_iBloomDepthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_iBloomDepthBuffer);
    // With samples at 0 this allocates ordinary single-sample storage, so it serves both texture
    // branches above.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_iBloomDepthBuffer);
    drawToBothAttachments();
    if (!frameBufferComplete("fbo failed"))
        dropTarget(m_iBloomFBO, {&m_aiBloomTextures[0], &m_aiBloomTextures[1]}, &m_iBloomDepthBuffer);

    // A single-sample RGBA pair of the same size, made whether or not the scene is multisampled;
    // unlike multisampled textures, these can be read with ordinary filtering.
    m_iIntermediateFBO = beginFrameBuffer();
    for (int i = 0; i < 2; ++i) {
        m_aiIntermediateTextures[i] = makeTexture(kRGBALayout, width, height, GL_LINEAR, GL_CLAMP_TO_EDGE);
        attachColour(i, GL_TEXTURE_2D, m_aiIntermediateTextures[i]);
    }
    if (!frameBufferComplete("intermediate fbo failed", false))
        dropTarget(m_iIntermediateFBO, {&m_aiIntermediateTextures[0], &m_aiIntermediateTextures[1]});
    endFrameBuffer();
}

void uiMapView::createMinimapFBO()
{
    logLine("starting minimap fbo stuff");
    makeSingleColourTarget(m_iMinimapFBO, m_iMinimapTexture, kMinimapSide, "fbo failed");
}

void uiMapView::createMapShotFBO()
{
    logLine("starting MapShot fbo stuff");
    makeSingleColourTarget(m_iMapShotFBO, m_iMapShotTexture, kMapShotSide, "MapShot fbo failed");
}

// Writes the new names straight into the caller's members; after a failed check both are 0. No
// depth is attached, so depth testing has no effect while drawing into the target.
void uiMapView::makeSingleColourTarget(uint32_t& fbo, uint32_t& texture, int side, const char* failure)
{
    texture = makeTexture(kRGBALayout, side, side, GL_LINEAR, GL_CLAMP_TO_EDGE);
    fbo = beginFrameBuffer();
    attachColour(0, GL_TEXTURE_2D, texture);
    if (!frameBufferComplete(failure)) dropTarget(fbo, {&texture});
    endFrameBuffer();
}
