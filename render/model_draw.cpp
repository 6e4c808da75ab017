/*
 * Draws one model per call into either the depth pass or the main pass, chosen by the map's
 * m_bDepthPass. A draw looks the model up by index, gives up if there is none, binds a diffuse
 * texture, fills the uniforms of the program in use and ends in drawIndices, which draws a range
 * of the shared buffers. Uniforms and texture units keep their values from draw to draw, so what
 * one function leaves switched on or off matters to the next. Special textures are resolved on the
 * first main-pass drawModel; their ids then decide which extra maps a model gets.
 */
#include "render/model_draw.h"

#include <algorithm>

#include "assets/model.h"
#include "platform/gl_functions.h"
#include "render/programs/object_program.h"
#include "world/map_view.h"
#include "world/terrain/texture_cache.h"

// The order must follow modelDrawTextures::id, because loadSpecialTextures uses one index for both
// the name and the slot. A name out of place would give models another texture's material without
// any error.
const char* const modelDrawTextures::kNames[COUNT] = {
    "rada.png",
    "resource_textures.png",
    "resource_textures_n.png",
    "resource_textures_b.png",
    "resource_textures_b_n.png",
    "rada_specular.png",
    "hata02.png",
    "hata02_specular.png",
    "komora01.png",
    "komora01_normal.png",
    "building_shop.png",
    "stone_stack.png",
    "stone_stack_normal.png",
    "rada_normal.png",
};

namespace {

constexpr float kStageSinkDepth = 30.0f;
// setMatrix and setJoints hand GL a bare float pointer; padding inside mat4 would shift each joint
// after the first.
static_assert(sizeof(mat4) == 16 * sizeof(float), "joint lists go up as plain floats");

// The id of a texture file, or -1 when the cache could only offer its
// stand-in for a missing file.
int loadOwnTexture(uiMapView& world, const char* name)
{
    const str wanted(name);
    const int id = world.loadTexture(wanted, false, false);
    for (const texture* t : world.m_aTextures)
        if (t->m_sName == wanted) return id;
    return -1;
}

void loadSpecialTextures(uiMapView& world, modelDrawTextures& textures)
{
    // Runs once per map: a name that failed to load stays at -1 and is not tried again.
    if (textures.m_bLoaded) return;
    for (int i = 0; i < modelDrawTextures::COUNT; ++i)
        textures.m_aIds[i] = loadOwnTexture(world, modelDrawTextures::kNames[i]);
    textures.m_bLoaded = true;
}

// Leaves `unit` active, so a draw that has bound others goes back to the diffuse unit before it
// issues its triangles.
void bindOnUnit(int unit, int textureId)
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
}

// Sent untransposed, since mat4 stores column after column; the translation sits in elements 12 to
// 14.
void setMatrix(int location, const mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }

void setVector(int location, const vec3& v) { glUniform3f(location, v.x, v.y, v.z); }

// The shader's tables hold 64 offsets and 32 joints; longer lists are cut.
void setHeightOffsets(int location, const chunk_array<float>& offsets)
{
    const int count = std::min(offsets.size(), kObjectHeightOffsets);
    // An empty list uploads nothing, and the program keeps the offsets of the draw before it.
    if (count > 0) glUniform1fv(location, count, offsets.data());
}

void setJoints(int location, const chunk_array<mat4>& joints)
{
    // The count is in matrices, not floats: of 40 joints the first 32 go up. The test for zero
    // also keeps data()[0] from being read on an empty list.
    const int count = std::min(joints.size(), kObjectJoints);
    if (count > 0) glUniformMatrix4fv(location, count, GL_FALSE, joints.data()[0].m);
}

// The shadow coordinates of every main-pass draw.
void setTransforms(const uiMapView& world, const mat4& viewProj, const mat4& shadowBias, const mat4& modelMatrix)
{
    // Each product applies the model matrix first. The low shadow matrix is read from the map,
    // while the other one is the caller's.
    const objectUniforms& u = world.m_objectUniforms;
    setMatrix(u.m_iMVP, viewProj * modelMatrix);
    setMatrix(u.m_iBiasMVP, shadowBias * modelMatrix);
    setMatrix(u.m_iBiasMVPLow, world.m_mLowShadowBias * modelMatrix);
    setMatrix(u.m_iModelMatrix, modelMatrix);
}

// GL wants the start as a byte offset, so index 300 becomes byte 1200. The base vertex is added to
// every index, which lets a model's indices count from its own first vertex inside the shared
// buffer.
void drawIndices(const model& m, int firstIndex, int count)
{
    // Callers may arrive with a negative count, as drawBuildStageModel does for a stage that
    // starts past the model's end; GL would raise an error for it.
    if (count <= 0) return;
    glDrawElementsBaseVertex(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<size_t>(firstIndex) * sizeof(uint32_t)),
                             m.m_iBaseVertex);
}

// The depth branch shared by both skinned draws: variants, overlays and light do not change depth,
// so the matrix and joints are enough. Opacity is not written and stays as the program has it.
void drawSkinnedDepth(uiMapView& world, const model& m, const chunk_array<mat4>& joints, const mat4& viewProj,
                      const mat4& modelMatrix)
{
    setMatrix(world.m_objectDepthUniforms.m_iMVP, viewProj * modelMatrix);
    setJoints(world.m_objectDepthUniforms.m_iJoints, joints);
    drawIndices(m, m.m_iFirstIndex, m.m_iIndexCount);
}

} // namespace

// The decision rests on the diffuse texture's id alone, so all models sharing a texture share its
// material. A texture without a rule keeps the defaults: no extra maps and the light turned into
// the model's frame.
modelMaterial materialOf(int diffuse, const modelDrawTextures& t, int hataNormals)
{
    using tex = modelDrawTextures;
    modelMaterial out;
    // The test for a positive id keeps out both -1 (file missing) and 0 (not loaded yet). Without
    // it a model whose own texture is -1 would match the first missing file.
    auto is = [&](tex::id which) { return t.m_aIds[which] > 0 && diffuse == t.m_aIds[which]; };
    if (is(tex::RADA)) {
        out.m_iSpecularMap = t.m_aIds[tex::RADA_SPECULAR];
        out.m_iNormalMap = t.m_aIds[tex::RADA_NORMAL];
    } else if (is(tex::HATA)) {
        out.m_iSpecularMap = t.m_aIds[tex::HATA_SPECULAR];
        // These normals come from the caller because createDefaultTextures loads them separately,
        // with a different flag than the textures in the table.
        out.m_iNormalMap = hataNormals;
        out.m_bColorMap = true;
    } else if (is(tex::KOMORA)) {
        out.m_iNormalMap = t.m_aIds[tex::KOMORA_NORMAL];
    } else if (is(tex::RESOURCE_TEXTURES_B)) {
        out.m_iNormalMap = t.m_aIds[tex::RESOURCE_TEXTURES_B_N];
    } else if (is(tex::RESOURCE_TEXTURES)) {
        out.m_iNormalMap = t.m_aIds[tex::RESOURCE_TEXTURES_N];
    } else if (is(tex::STONE_STACK)) {
        out.m_iNormalMap = t.m_aIds[tex::STONE_STACK_NORMAL];
    } else if (is(tex::BUILDING_SHOP)) {
        out.m_bOverlay = true;
    }
    // The normal-mapped textures are lit by the sun as it stands.
    for (tex::id id :
         {tex::HATA, tex::KOMORA, tex::RADA, tex::STONE_STACK, tex::RESOURCE_TEXTURES_B, tex::RESOURCE_TEXTURES})
        out.m_bUnturnedLight = out.m_bUnturnedLight || is(id);
    return out;
}

// Counts faces from the first stage on, which works because a model's stages lie one after another
// from its first index. With stages of 10, 20 and 30 faces, `stages` = 2 gives 30 faces or 90
// indices, 7 is cut to the three there are, and 0 gives 0.
int modelIndexCount(const model& m, int stages)
{
    if (stages < 0) return m.m_iIndexCount;
    int faces = 0;
    const int shown = std::min(stages, m.m_aBuildStages.size());
    for (int i = 0; i < shown; ++i) faces += m.m_aBuildStages[i].m_iFaceCount;
    // The cap keeps the draw inside this model's range even if the stage table claims more faces
    // than the model has; past it lie other indices of the shared buffer.
    return std::min(3 * faces, m.m_iIndexCount);
}

// Each component is the dot product of the sun with one column of the matrix, which undoes a pure
// rotation. Elements 12 to 14 are not read, so position has no effect. A scale does carry through:
// a matrix scaled by 2 returns a vector twice as long.
vec3 modelLightDirection(const mat4& m)
{
    const vec3& l = gvLightDir;
    return {l.x * m[0] + l.y * m[1] + l.z * m[2], l.x * m[4] + l.y * m[5] + l.z * m[6],
            l.x * m[8] + l.y * m[9] + l.z * m[10]};
}

// Built from the heading alone, so the caller's angle, not the section's model matrix, decides how
// the fence is lit.
vec3 fenceLightDirection(float headingDegrees)
{
    mat4 r;
    r.setRotation(0.0f, headingDegrees, 0.0f);
    return r.transformPoint(gvLightDir);
}

mat4 risingStageMatrix(const mat4& modelMatrix, float rise)
{
    mat4 lowered = modelMatrix;
    // Element 13 is the height of the translation, so the stage sinks straight down however the
    // model is turned. A rise of 0.25 lowers it by 0.75 * 30 = 22.5 units. The value is not
    // clamped: above 1 the stage would be lifted.
    if (rise != 1.0f) lowered[13] -= (1.0f - rise) * kStageSinkDepth;
    return lowered;
}

// Needs a current GL context. drawModel falls back on the white texture for models without a snow
// mask and passes the hata normals to materialOf.
void uiMapView::createDefaultTextures()
{
    auto plain = [](unsigned char r, unsigned char g, unsigned char b) {
        const unsigned char texel[3] = {r, g, b};
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // The default minifying filter expects mipmaps; with only level 0 supplied, the texture
        // would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // A row of three bytes is not a multiple of GL's default alignment of 4. The setting is
        // global and stays at 1 for later uploads.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
        return static_cast<uint32_t>(id);
    };
    m_iHataNormalsTexture = static_cast<uint32_t>(loadTexture(str("hata02_normals.png"), true, false));
    m_iWhiteTexture = plain(255, 255, 255);
    // In the usual reading of bytes as -1 to 1, this is about (0, 0, 1), a normal pointing
    // straight out of the surface.
    m_iFlatNormalTexture = plain(128, 128, 255);
}

// A negative `stages` draws the whole model, a positive one its first build stages. Opacity is
// sent only for whole models; a staged draw uses whatever the program already holds.
void uiMapView::drawModel(const int& modelIndex, const chunk_array<float>& offsets, const mat4& viewProj,
                          const mat4& shadowBias, const mat4& modelMatrix, const int& stages, const float& opacity,
                          const float& snowFactor, const float& crossfade, const int& crossfadeTexture)
{
    // Both cases leave before any GL state is touched.
    if (stages == 0 || modelIndex == -1) return;
    const model* m = getModel(modelIndex);
    if (!m) return;
    bindOnUnit(objectUnit::DIFFUSE, m->m_iTexture);
    const objectUniforms& u = m_objectUniforms;

    // The depth program has its own uniform locations, so nothing from m_objectUniforms may be
    // written while it is current.
    if (m_bDepthPass) {
        setMatrix(m_objectDepthUniforms.m_iMVP, viewProj * modelMatrix);
        setHeightOffsets(m_objectDepthUniforms.m_iHeightOffsets, offsets);
        if (stages < 0) glUniform1f(m_objectDepthUniforms.m_iOpacity, opacity);
        drawIndices(*m, m->m_iFirstIndex, modelIndexCount(*m, stages));
        return;
    }

    // The white texture replaces a missing mask; otherwise the unit would still hold the mask of
    // the model drawn before.
    bindOnUnit(objectUnit::SNOW_MASK, m->m_iSnowMask != -1 ? m->m_iSnowMask : static_cast<int>(m_iWhiteTexture));
    // The layer given out by generateModelSnowMaps. Fence sections and build stages send -1 here
    // instead.
    glUniform1i(u.m_iUseSnowmap, m->m_iSnowMapLayer);
    glActiveTexture(GL_TEXTURE0 + objectUnit::MATERIAL);
    // Every switch goes off first and the material turns on what it needs; a specular or normal
    // map left on by the previous model would otherwise be applied to this one.
    glUniform1i(u.m_iUseSpecularMap, 0);
    glUniform1i(u.m_iUseColorMap, 0);
    glUniform1i(u.m_iUseVariantMap, 0);
    glUniform1i(u.m_iUseNormalMap, 0);
    glUniform1i(u.m_iUseOverlay, 0);

    // Must come before materialOf: until the ids are loaded they are all 0 and no rule matches.
    loadSpecialTextures(*this, m_modelDrawTextures);
    const modelMaterial material =
        materialOf(m->m_iTexture, m_modelDrawTextures, static_cast<int>(m_iHataNormalsTexture));
    if (material.m_iSpecularMap != -1) {
        bindOnUnit(objectUnit::MATERIAL, material.m_iSpecularMap);
        glUniform1i(u.m_iUseSpecularMap, 1);
    }
    if (material.m_bColorMap) {
        glUniform1i(u.m_iUseColorMap, 1);
        glUniform3f(u.m_iColor1, 1.0f, 1.0f, 1.0f);
        glUniform3f(u.m_iColor2, 1.0f, 1.0f, 1.0f);
    }
    if (material.m_iNormalMap != -1) {
        bindOnUnit(objectUnit::NORMALS, material.m_iNormalMap);
        glUniform1i(u.m_iUseNormalMap, 1);
    }
    // Without a texture to lay over, the overlay would show whatever unit 5
    // held from an earlier draw.
    if (material.m_bOverlay && crossfadeTexture != -1) {
        bindOnUnit(objectUnit::LAYER1, crossfadeTexture);
        glUniform1i(u.m_iUseOverlay, 1);
    }
    // Shares its unit with the overlay, so one texture serves both uses. The factor is written
    // only when there is a texture, which relies on the reset to 0 at the end.
    if (crossfadeTexture != -1) {
        glUniform1f(u.m_iCrossfade, crossfade);
        bindOnUnit(objectUnit::LAYER1, crossfadeTexture);
    }

    glActiveTexture(GL_TEXTURE0 + objectUnit::DIFFUSE);
    setTransforms(*this, viewProj, shadowBias, modelMatrix);
    setHeightOffsets(u.m_iHeightOffsets, offsets);
    setVector(u.m_iLightDir, material.m_bUnturnedLight ? gvLightDir : modelLightDirection(modelMatrix));
    // With m_flSnowAmount at 0.8 and a factor of 0.5 the model gets 0.4, and 0.8 is put back after
    // the draw. When m_bSnowAmountSet is on, the uniform is left alone and the factor has no
    // effect.
    if (!m_bSnowAmountSet) glUniform1f(u.m_iSnowAmount, m_flSnowAmount * snowFactor);
    if (stages < 0) glUniform1f(u.m_iOpacity, opacity);
    drawIndices(*m, m->m_iFirstIndex, modelIndexCount(*m, stages));

    // The other draws in this group never write the normal map switch, the snow amount or the
    // crossfade, so they depend on these being put back here.
    const float noOffset = 0.0f;
    glUniform1fv(u.m_iHeightOffsets, 1, &noOffset);
    glUniform1i(u.m_iUseNormalMap, 0);
    if (!m_bSnowAmountSet) glUniform1f(u.m_iSnowAmount, m_flSnowAmount);
    if (crossfadeTexture != -1) glUniform1f(u.m_iCrossfade, 0.0f);
}

void drawModelWithParts(uiMapView& world, const int& modelIndex, const mat4& viewProj, const mat4& shadowBias,
                        const mat4& modelMatrix, const int& stages, const float& opacity, const float& snowFactor)
{
    // One zero rather than an empty list, because an empty list would leave the first offset as an
    // earlier draw set it.
    const chunk_array<float> offsets{0.0f};
    const float noCrossfade = 0.0f;
    const int noTexture = -1;
    world.drawModel(modelIndex, offsets, viewProj, shadowBias, modelMatrix, stages, opacity, snowFactor, noCrossfade,
                    noTexture);
}

void drawFenceSectionModel(const int& modelIndex, const mat4& viewProj, const mat4& modelMatrix,
                           const chunk_array<float>& offsets, const int& indexCount, const float& headingDegrees)
{
    uiMapView& world = *gpMap;
    const model* m = world.getModel(modelIndex);
    if (!m) return;
    bindOnUnit(objectUnit::DIFFUSE, m->m_iTexture);
    // A section may ask for part of the model, but never for more than it has, which would run
    // into other indices of the shared buffer.
    const int count = std::min(indexCount, m->m_iIndexCount);
    if (world.m_bDepthPass) {
        setMatrix(world.m_objectDepthUniforms.m_iMVP, viewProj * modelMatrix);
        if (!offsets.isEmpty()) setHeightOffsets(world.m_objectDepthUniforms.m_iHeightOffsets, offsets);
        drawIndices(*m, m->m_iFirstIndex, count);
        return;
    }
    const objectUniforms& u = world.m_objectUniforms;
    glUniform1i(u.m_iUseColorMap, 0);
    glUniform1i(u.m_iUseVariantMap, 0);
    glUniform1i(u.m_iUseSnowmap, -1);
    // The caller passes no shadow matrix, so the map's own is used.
    setTransforms(world, viewProj, world.m_mShadowBias, modelMatrix);
    setHeightOffsets(u.m_iHeightOffsets, offsets);
    setVector(u.m_iLightDir, fenceLightDirection(headingDegrees));
    glUniform1f(u.m_iOpacity, 1.0f);
    drawIndices(*m, m->m_iFirstIndex, count);
}

// Draws a single stage, where drawModel draws all stages up to a number; the two together show
// finished stages with the next one rising.
void drawBuildStageModel(const int& modelIndex, const chunk_array<float>& offsets, const mat4& viewProj,
                         const mat4& shadowBias, const mat4& modelMatrix, const int& stageIndex, const float& rise)
{
    uiMapView& world = *gpMap;
    const model* m = world.getModel(modelIndex);
    if (!m || stageIndex < 0 || stageIndex >= m->m_aBuildStages.size()) return;
    bindOnUnit(objectUnit::DIFFUSE, m->m_iTexture);
    // Both passes use the lowered matrix, so the shadow sinks along with the stage.
    const mat4 placed = risingStageMatrix(modelMatrix, rise);
    if (world.m_bDepthPass) {
        setMatrix(world.m_objectDepthUniforms.m_iMVP, viewProj * placed);
        setHeightOffsets(world.m_objectDepthUniforms.m_iHeightOffsets, offsets);
    } else {
        const objectUniforms& u = world.m_objectUniforms;
        setTransforms(world, viewProj, shadowBias, placed);
        setHeightOffsets(u.m_iHeightOffsets, offsets);
        glUniform1i(u.m_iUseSnowmap, -1);
        glUniform1i(u.m_iUseVariantMap, 0);
        setVector(u.m_iLightDir, modelLightDirection(placed));
        glUniform1f(u.m_iOpacity, 1.0f);
    }
    const buildStage& stage = m->m_aBuildStages[stageIndex];
    // Faces become indices by three. A stage starting at face 40 with 12 faces covers indices 120
    // to 155; in a model of 150 indices the count is cut from 36 to 30.
    const int first = 3 * stage.m_iFirstFace;
    drawIndices(*m, m->m_iFirstIndex + first, std::min(3 * stage.m_iFaceCount, m->m_iIndexCount - first));
}

void drawAnimatedModel(const int& modelIndex, const chunk_array<mat4>& joints, const mat4& viewProj,
                       const mat4& shadowBias, const mat4& modelMatrix, const int& textureStep, const int& texture,
                       const int& overlayTexture)
{
    uiMapView& world = *gpMap;
    const model* m = world.getModel(modelIndex);
    if (!m) return;
    // A texture of -1 means the model's own.
    bindOnUnit(objectUnit::DIFFUSE, texture != -1 ? texture : m->m_iTexture);
    if (world.m_bDepthPass) {
        drawSkinnedDepth(world, *m, joints, viewProj, modelMatrix);
        return;
    }
    const objectUniforms& u = world.m_objectUniforms;
    if (overlayTexture != -1) bindOnUnit(objectUnit::LAYER1, overlayTexture);
    // Written on every draw, so an overlay from the previous model does not carry over.
    glUniform1i(u.m_iUseOverlay, overlayTexture != -1 ? 1 : 0);
    setTransforms(world, viewProj, shadowBias, modelMatrix);
    // One texture holds four variants side by side.
    if (textureStep != -1) {
        // Step 2 shifts the texture by 0.5, to the third variant. The switch is turned off after
        // the draw so that later models are not shifted too.
        glUniform1i(u.m_iUseTexOffset, 1);
        glUniform1f(u.m_iTexOffset, static_cast<float>(textureStep) * 0.25f);
    }
    glUniform1i(u.m_iUseColorMap, 0);
    glUniform1i(u.m_iUseVariantMap, 0);
    setJoints(u.m_iJoints, joints);
    // The skinned draws normalize because a scale in the model matrix would otherwise change the
    // light's length.
    setVector(u.m_iLightDir, modelLightDirection(modelMatrix).normalized());
    glUniform1f(u.m_iOpacity, 1.0f);
    glActiveTexture(GL_TEXTURE0 + objectUnit::DIFFUSE);
    drawIndices(*m, m->m_iFirstIndex, m->m_iIndexCount);
    if (textureStep != -1) glUniform1i(u.m_iUseTexOffset, 0);
}

void drawCitizenTexmapModel(const int& modelIndex, const chunk_array<mat4>& joints, const mat4& viewProj,
                            const mat4& shadowBias, const mat4& modelMatrix, const int& baseTexture,
                            const int& variant1, const int& variant2, const int& variant3)
{
    uiMapView& world = *gpMap;
    const model* m = world.getModel(modelIndex);
    if (!m) return;
    bindOnUnit(objectUnit::DIFFUSE, baseTexture);
    if (world.m_bDepthPass) {
        drawSkinnedDepth(world, *m, joints, viewProj, modelMatrix);
        return;
    }
    modelDrawTextures& textures = world.m_modelDrawTextures;
    // Loaded on the first main-pass citizen and kept on the map; depth passes return earlier and
    // never need it.
    if (textures.m_iCitizenTexmap == -1)
        textures.m_iCitizenTexmap = world.loadTexture(str("citizen_texmap.png"), false, false);
    // The three variants are bound as given: -1 has no special meaning here, unlike the overlay of
    // drawAnimatedModel.
    bindOnUnit(objectUnit::LAYER1, variant1);
    bindOnUnit(objectUnit::LAYER2, variant2);
    bindOnUnit(objectUnit::LAYER3, variant3);
    bindOnUnit(objectUnit::MATERIAL, textures.m_iCitizenTexmap);
    const objectUniforms& u = world.m_objectUniforms;
    setTransforms(world, viewProj, shadowBias, modelMatrix);
    glUniform1i(u.m_iUseColorMap, 0);
    // Stays on after the draw; the other main-pass draws each write 0 themselves.
    glUniform1i(u.m_iUseVariantMap, 1);
    setJoints(u.m_iJoints, joints);
    setVector(u.m_iLightDir, modelLightDirection(modelMatrix).normalized());
    glUniform1f(u.m_iOpacity, 1.0f);
    glActiveTexture(GL_TEXTURE0 + objectUnit::DIFFUSE);
    drawIndices(*m, m->m_iFirstIndex, m->m_iIndexCount);
}
