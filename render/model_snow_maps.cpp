/*
 * Renders each listed model from straight above into its own layer of a depth texture array, which
 * later tells how open to the sky a point of the model is. generateModelSnowMaps allocates the
 * array, renderSnowMapLayers sets up a temporary frame buffer and the draw state, drawSnowMapLayer
 * fills one layer at a time, and the mipmaps are built last. The static models' vertex array must
 * exist beforehand, and so must the depth program if anything is to be drawn.
 */
#include "render/model_snow_maps.h"

#include <vector>

#include "app/morvena.h"
#include "core/log.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "render/render_targets.h"
#include "world/map_view.h"

namespace {

constexpr int kHeightOffsets = 20;

// Every layer starts fully open to the sky, so a model that cannot be drawn
// into its layer gets snow everywhere rather than whatever memory held.
uint32_t makeSnowMapArray(int layers)
{
    uint32_t array = 0;
    glGenTextures(1, &array);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array);
    logLine("err t: %d", static_cast<int>(glGetError()));
    // A depth of 1 is the farthest, so every comparison against it passes. The size_t cast comes
    // first so that the product is not computed in int.
    const std::vector<float> open(static_cast<size_t>(kSnowMapSide) * kSnowMapSide * layers, 1.0f);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT32, kSnowMapSide, kSnowMapSide, layers, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, open.data());
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This filter needs the smaller levels, so the array is not ready for sampling until
    // generateModelSnowMaps has built the mipmaps.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Lookups return the result of comparing a reference depth with the stored one: it passes when
    // nothing nearer the sky was recorded.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return array;
}

// glUniform calls act on the current program, so it is made current first. The projection alone
// serves as MVP because each model is drawn about its own origin, without a place on the map.
void prepareDepthProgram(uint32_t program)
{
    glUseProgram(program);
    glUniform1i(findUniform(program, "is_animated"), 0);
    const mat4 mvp = snowMapProjection();
    glUniformMatrix4fv(findUniform(program, "MVP"), 1, GL_FALSE, mvp.m);
    glUniform1f(findUniform(program, "u_flOpacity"), 1.0f);
    const float offsets[kHeightOffsets] = {};
    glUniform1fv(findUniform(program, "heightOffsets"), kHeightOffsets, offsets);
}

// renderSnowMapLayers afterwards undoes only the viewport and the polygon offset; the rest stays
// as set here.
void setSnowMapDrawState()
{
    glViewport(0, 0, kSnowMapSide, kSnowMapSide);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The mask also governs glClear; with it off, the layers could be neither cleared nor drawn.
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away, so a surface compared with its own depth does not count
    // as covered.
    glPolygonOffset(1.0f, 3.0f);
}

} // namespace

mat4 snowMapProjection()
{
    // The projection P (x and z by 0.005, depth by 0.008 about 0.6) after the
    // turn R: (x, y, z) -> (x, z, -y), written out as one matrix.
    mat4 m;
    // The point (100, 50, -40) lands at x 0.5, y -0.2 and depth 0.6 - 0.4 = 0.2. Higher points get
    // smaller depths, so GL_LESS keeps the highest face drawn. The view holds x and z from -200 to
    // 200 and heights from -50 to 200; what lies outside is clipped.
    for (float& e : m.m) e = 0.0f;
    m[0] = 0.005f;  // x
    m[9] = 0.005f;  // z -> y
    m[6] = -0.008f; // y -> depth
    m[14] = 0.6f;
    m[15] = 1.0f;
    return m;
}

void uiMapView::generateModelSnowMaps()
{
    logLine("generating model snow maps...");
    const float start = getTime();
    const int layers = m_assets.m_aSnowMapModels.size();
    // One layer at least, so the entity pass always has an array to bind.
    m_iModelSnowMaps = makeSnowMapArray(layers > 0 ? layers : 1);
    logLine("allocated array");
    if (layers > 0 && !m_iObjectDepthProgram)
        logLine("WARNING: no depth program; every model is open to the sky");
    else if (layers > 0)
        renderSnowMapLayers(layers);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_iModelSnowMaps);
    // Has to follow the drawing, or the smaller levels would still show every model as fully open.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    logLine("generated in %f", getTime() - start);
}

void uiMapView::renderSnowMapLayers(int layers)
{
    uint32_t fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // A layer is attached already so that the completeness check has something to judge;
    // drawSnowMapLayer then swaps in each layer in turn.
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, m_iModelSnowMaps, 0, 0);
    // There is no colour attachment, so colour writes and reads are turned off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // An incomplete frame buffer leaves the layers open to the sky: snow on
    // every surface rather than an ended game.
    if (frameBufferComplete("iTempFBO failed")) {
        logLine("created iTempFBO. rendering %dsnow maps...", layers);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The index ranges used per layer are taken from the static list, so listed models must
        // belong to it.
        glBindVertexArray(m_iStaticModelsVAO);
        prepareDepthProgram(m_iObjectDepthProgram);
        setSnowMapDrawState();
        for (int i = 0; i < layers; ++i) drawSnowMapLayer(i);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    // Leaves the default frame buffer bound, whatever was bound before. Deleting the temporary one
    // does not free the array.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
}

void uiMapView::drawSnowMapLayer(int layer)
{
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, m_iModelSnowMaps, 0, layer);
    // Clearing comes before the lookup, so the layer of a model that is not loaded is open too.
    glClear(GL_DEPTH_BUFFER_BIT);
    const str& name = m_assets.m_aSnowMapModels[layer];
    const int index = m_assets.getModelIndex(name);
    if (index < 0) {
        logLine("WARNING: snow map model %s is not loaded; its layer stays open", name.c_str());
        return;
    }
    model& m = *m_assets.m_aModels[index];
    // drawModel sends this number to the shader. If a name is listed twice, the later layer wins.
    m.m_iSnowMapLayer = layer;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m.m_iTexture));
    // Draws the whole model, with every build stage it has.
    glDrawElementsBaseVertex(GL_TRIANGLES, m.m_iIndexCount, GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<size_t>(m.m_iFirstIndex) * sizeof(uint32_t)),
                             m.m_iBaseVertex);
}
