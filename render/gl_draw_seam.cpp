/*
 * Carries out the draws the simulation asks for: citizens with their clothes and tools, animals,
 * goods, vehicles, decks and portraits. A request comes with a plan or a model number; names in it
 * are turned into indices through two caches, and the result goes to the shared model draws with
 * the matrices the caller passed. Model draws need the object program, portraits their own.
 * Several draws switch the object program's water fog for their own models and put it back, so
 * that program must be in use when they run.
 */
#include "render/gl_draw_seam.h"

#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/citizen_draw_plan.h"
#include "ent/livestock_kit.h"
#include "hud/hud_drawing.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/model_draw.h"
#include "world/map_view.h"

namespace {

constexpr int OWN_TEXTURE = -1;
constexpr int NO_OVERLAY = -1;
constexpr int NO_SCROLL = -1;

// The scale is multiplied on the right, so it acts in the model's own space before m turns and
// moves it: the size changes, the position does not.
mat4 scaled(const mat4& m, float s)
{
    mat4 scale;
    scale[0] = scale[5] = scale[10] = s;
    return m * scale;
}

// The body stands where the agent's update put the agent, at its size: the
// body part itself sits at the agent's origin and is never moved.
mat4 bodyMatrix(const ent::agent& a) { return a.m_matWorld * a.m_matScale; }

} // namespace

void switchWaterFog(uiMapView& world, bool on)
{
    if (world.m_iObjectProgram == 0 || world.m_bDepthPass || world.m_bSkipWaterFogSwitch) return;
    // The entity pass keeps the fog off under opaque snow; back on means back to that.
    constexpr float opaqueSnow = 0.9999f;
    // Switching on with a snow amount of 0.5 writes 1, with 1.0 it writes 0; switching off writes
    // 0 whatever the snow.
    glUniform1i(world.m_objectUniforms.m_iUseWaterFog, on && world.m_flSnowAmount <= opaqueSnow ? 1 : 0);
}

bool glDrawSeam::canDraw() const { return m_world.m_iObjectProgram != 0; }

int glDrawSeam::renderPass() { return m_world.m_iCurrentPass; }

bool glDrawSeam::isLowShadowPass() { return m_world.m_iCurrentPass == RENDER_PASS_LOW_SHADOW; }

bool glDrawSeam::skipWaterFogSwitch() { return m_world.m_bSkipWaterFogSwitch; }

// A chunk number outside the list is no chunk that was drawn.
bool glDrawSeam::isChunkVisible(int chunk)
{
    return chunk >= 0 && chunk < m_world.m_aChunks.size() && m_world.m_aChunks[chunk].m_bVisible;
}

bool glDrawSeam::drawsSmoke() { return m_world.m_bDrawSmoke; }

int glDrawSeam::modelNamed(const str& name)
{
    // try_emplace adds a placeholder of -1 only for a new name, and added tells whether the real
    // lookup is still due. The first answer is kept for good, so a name that gave no model then is
    // not asked for again.
    const auto [at, added] = m_models.try_emplace(name.c_str(), -1);
    if (added) at->second = m_world.m_assets.getModelIndex(name);
    return at->second;
}

int glDrawSeam::textureNamed(const str& name)
{
    const auto [at, added] = m_textures.try_emplace(name.c_str(), -1);
    // Loaded without quality scaling or clamping. The cache is keyed by name alone, so it can
    // serve only this one choice of flags.
    if (added) at->second = m_world.loadTexture(name, false, false);
    return at->second;
}

void glDrawSeam::drawCitizenBody(ent::citizen& c, const citizenDrawPlan& plan, const mat4& viewProj,
                                 const mat4& shadowBias)
{
    if (!canDraw()) return;
    const mat4 at = bodyMatrix(c);
    const chunk_array<mat4>& bones = c.m_aBoneMatrices;
    // Remembered so that the fog is switched back on only if it was switched off here. It stays
    // off over the body, tool, hat and braid together.
    const bool fogOff = plan.m_bWaterFogOff && !m_world.m_bDepthPass;
    if (fogOff) glUniform1i(m_world.m_objectUniforms.m_iUseWaterFog, 0);
    int clothes[4];
    for (int i = 0; i < 4; ++i) clothes[i] = textureNamed(everydayTextureFile(plan.m_aiTextures[i]));
    // Body, hat and braid can share the same four clothes textures, bones and matrix; only the
    // model differs.
    const auto inClothes = [&](int model) {
        drawCitizenTexmapModel(model, bones, viewProj, shadowBias, at, clothes[0], clothes[1], clothes[2], clothes[3]);
    };
    // No model name in the plan means the citizen's own first part in everyday clothes, or -1 if
    // there are no parts. A named model is drawn with the plan's single texture instead.
    if (plan.m_sModel.isEmpty())
        inClothes(c.m_aParts.isEmpty() ? -1 : c.m_aParts[0]->m_iModel);
    else
        drawAnimatedModel(modelNamed(plan.m_sModel), bones, viewProj, shadowBias, at, NO_SCROLL,
                          textureNamed(plan.m_sTexture), NO_OVERLAY);
    // The tool is posed by the body's bones, so it follows the hand without a matrix of its own.
    if (plan.m_bTool)
        drawAnimatedModel(c.m_iHeldModel, bones, viewProj, shadowBias, at, NO_SCROLL, OWN_TEXTURE, NO_OVERLAY);
    if (!plan.m_sHat.isEmpty()) {
        if (plan.m_bHatWithClothes)
            inClothes(modelNamed(plan.m_sHat));
        else
            drawAnimatedModel(modelNamed(plan.m_sHat), bones, viewProj, shadowBias, at, NO_SCROLL, OWN_TEXTURE,
                              NO_OVERLAY);
    }
    if (plan.m_bBraid) inClothes(modelNamed(str("citizen_female_braid.tst2")));
    if (fogOff) glUniform1i(m_world.m_objectUniforms.m_iUseWaterFog, 1);
}

// A part carried to a building site is one build stage of the site's model,
// standing whole in the carrier's hand.
void glDrawSeam::drawHeldPart(int model, int part, const mat4& at, const mat4& viewProj, const mat4& shadowBias)
{
    if (!canDraw()) return;
    // One height of zero stands for level ground. It is static, so the list is built once and
    // shared by all calls.
    static const chunk_array<float> level{0.0f};
    drawBuildStageModel(model, level, viewProj, shadowBias, at, part, 1.0f);
}

void glDrawSeam::drawGoods(int model, const mat4& at, const mat4& viewProj, const mat4& shadowBias)
{
    if (!canDraw()) return;
    drawModelWithParts(m_world, model, viewProj, shadowBias, at, -1, 1.0f, 1.0f);
}

void glDrawSeam::drawVehiclePart(int model, const mat4& at, int layers, float snow, const mat4& viewProj,
                                 const mat4& shadowBias)
{
    // A negative model number means there is nothing to draw.
    if (!canDraw() || model < 0) return;
    drawModelWithParts(m_world, model, viewProj, shadowBias, at, layers, 1.0f, snow);
}

void glDrawSeam::drawDeck(int model, const mat4& at, const mat4& viewProj, const mat4& shadowBias)
{
    if (!canDraw() || model < 0) return;
    // Both switches go through switchWaterFog, so the second brings back what the snow amount
    // allows rather than plain on, and in a depth pass neither does anything.
    switchWaterFog(m_world, false);
    drawModelWithParts(m_world, model, viewProj, shadowBias, at, -1, 1.0f, 1.0f);
    switchWaterFog(m_world, true);
}

void glDrawSeam::drawAnimal(const ent::agent& animal, const ent::animalDraw& plan, const mat4& viewProj,
                            const mat4& shadowBias)
{
    if (!canDraw() || plan.m_iModel < 0) return;
    // Unskinned animals take their size from the plan and need no bones or texture names, so they
    // are finished here.
    if (!plan.m_bSkinned) {
        drawModelWithParts(m_world, plan.m_iModel, viewProj, shadowBias, scaled(animal.m_matWorld, plan.m_flScale), -1,
                           1.0f, 1.0f);
        return;
    }
    // The plan's own matrix wins even when m_bWithScale is set too; the agent's scale counts only
    // without one.
    const mat4 at = plan.m_bOwnMatrix   ? plan.m_matAt
                    : plan.m_bWithScale ? animal.m_matWorld * animal.m_matScale
                                        : animal.m_matWorld;
    const int texture = plan.m_sTexture.isEmpty() ? OWN_TEXTURE : textureNamed(plan.m_sTexture);
    const int overlay = plan.m_sSecondTexture.isEmpty() ? NO_OVERLAY : textureNamed(plan.m_sSecondTexture);
    // The plan may lend another set of bones; its pointer has to stay valid for this call.
    const chunk_array<mat4>& bones = plan.m_pBones ? *plan.m_pBones : animal.m_aBoneMatrices;
    drawAnimatedModel(plan.m_iModel, bones, viewProj, shadowBias, at, NO_SCROLL, texture, overlay);
    // The extra model follows the animal's own bones even when the plan lent others for the body.
    // It shares the matrix and texture but gets no overlay.
    if (!plan.m_sExtraModel.isEmpty())
        drawAnimatedModel(modelNamed(plan.m_sExtraModel), animal.m_aBoneMatrices, viewProj, shadowBias, at, NO_SCROLL,
                          texture, NO_OVERLAY);
}

void glDrawSeam::drawPortrait(const ent::portraitRequest& r)
{
    if (m_world.m_iPortraitProgram == 0) return;
    const float w = hud::screenWidth();
    const float h = hud::screenHeight();
    // The portrait is placed relative to the screen size, so a window without area has no place
    // for it.
    if (w <= 0.0f || h <= 0.0f) return;
    glActiveTexture(GL_TEXTURE0);
    if (r.m_bFramed) {
        // The frame reaches past the portrait by the same margin on each side. For a width of 128,
        // grow is 10 and shift is 5, so it starts 5 pixels further left and up and is 10 larger
        // both ways.
        const float grow = r.m_vSize.x * 20.0f / 256.0f;
        const float shift = r.m_vSize.x * 10.0f / 256.0f;
        hud::image(hud::texture("ui_portrait_frame.png"), r.m_vPosition - vec2(shift, shift),
                   r.m_vSize + vec2(grow, grow));
    } else if (r.m_bButton) {
        hud::image(hud::texture("ui_portrait_btn.png"), r.m_vPosition, r.m_vSize);
    }
    const portraitLocations& at = m_world.m_portraitLocations;
    const citizenLooks::portraitLayers& l = r.m_layers;
    // The order matters: entry k goes to the uniform m_aiLayers[k], so this list has to follow the
    // numbering of the face part kinds.
    const int layers[facePart::KIND_COUNT] = {l.m_iNeck, l.m_iHead,      l.m_iHair,     l.m_iEyes,    l.m_iNose,
                                              l.m_iLips, l.m_iMoustache, l.m_iWrinkles, l.m_iEyebrows};
    // Made current only after the frame image, since the HUD draw may use a program of its own and
    // the uniforms below go to the one in use.
    glUseProgram(m_world.m_iPortraitProgram);
    for (int k = 0; k < facePart::KIND_COUNT; ++k) glUniform1i(at.m_aiLayers[k], layers[k]);
    const citizenLooks::rect4 rect =
        citizenLooks::portraitRect(r.m_vPosition.x, r.m_vPosition.y, r.m_vSize.x, r.m_vSize.y, w, h, r.m_flScale);
    glUniform4f(at.m_iRect, rect.x, rect.y, rect.w, rect.h);
    glUniform1f(at.m_iWrinklesAmount, r.m_flWrinkles);
    glUniform1f(at.m_iOpacity, r.m_flOpacity);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_world.m_iPortraitTextureArray);
    GLint window[4];
    glGetIntegerv(GL_VIEWPORT, window);
    // The clip is read before it is changed, so that it can be put back after the draw.
    const bool wasScissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint previousBox[4];
    glGetIntegerv(GL_SCISSOR_BOX, previousBox);
    glEnable(GL_SCISSOR_TEST);
    // Scissor boxes count from the bottom of the window, portrait positions from the top: with a
    // height of 1080, a portrait at y 100 that is 200 high starts at 1080 - 100 - 200 = 780.
    glScissor(static_cast<GLint>(r.m_vPosition.x), static_cast<GLint>(h - r.m_vPosition.y - r.m_vSize.y),
              static_cast<GLsizei>(r.m_vSize.x), static_cast<GLsizei>(r.m_vSize.y));
    glBindVertexArray(m_world.m_iPortraitVAO);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    // A panel that clips its content keeps its own clip.
    if (wasScissored)
        glScissor(previousBox[0], previousBox[1], previousBox[2], previousBox[3]);
    else
        glDisable(GL_SCISSOR_TEST);
}
