// The entity pass's GL state: programs, vertex arrays and the uniforms the
// entities' model draws share in one pass.

#include "platform/gl_functions.h"
#include "render/entity_pass.h"
#include "render/frame_render.h"
#include "render/programs/object_program.h"
#include "render/programs/program_builder.h"
#include "render/programs/strip_program.h"
#include "world/map_view.h"

namespace {

// Every draw starts from flat ground and the rest pose.
struct resetTables {
    float m_aHeights[kObjectHeightOffsets] = {};
    mat4 m_aJoints[kObjectJoints];
};
const resetTables& tables()
{
    // Built on the first call and kept, so each pass uploads the same arrays without filling them
    // again.
    static const resetTables t;
    return t;
}

constexpr float OPAQUE_SNOW_LIMIT = 0.9999f;

// Turns the steps of the entity pass into GL calls for one drawEntities call. It holds references
// to the matrices, so they must outlive it. glUniform calls write to whichever program is current,
// so the methods rely on the program beginPass chose still being in use.
class glEntityPassState : public entityPassState {
public:
    glEntityPassState(uiMapView& world, const mat4& viewProj, const mat4& shadowBias)
        : m_world(world), m_viewProj(viewProj), m_shadowBias(shadowBias)
    {
    }

    void beginPass(int pass) override
    {
        uiMapView& w = m_world;
        bindTextureToUnit(objectUnit::GROUND_TEXTURES, GL_TEXTURE_2D_ARRAY, w.m_iTerrainTextureArray);
        bindTextureToUnit(objectUnit::SNOW_MAPS, GL_TEXTURE_2D_ARRAY, w.m_iModelSnowMaps);
        bindTextureToUnit(objectUnit::SNOW_MASK, GL_TEXTURE_2D, w.m_iWhiteTexture);
        const resetTables& t = tables();
        // The depth program has its own uniform locations and needs only the pose and the heights.
        // The return keeps the colour program's uniforms from being sent to it.
        if (w.m_bDepthPass) {
            const objectDepthUniforms& d = w.m_objectDepthUniforms;
            glUseProgram(w.m_iObjectDepthProgram);
            glUniform1i(d.m_iIsAnimated, 0);
            glUniform1fv(d.m_iHeightOffsets, kObjectHeightOffsets, t.m_aHeights);
            // The upload starts at the first matrix and reads on through the whole array, so mat4
            // may hold nothing besides its 16 floats.
            glUniformMatrix4fv(d.m_iJoints, kObjectJoints, GL_FALSE, t.m_aJoints[0].m);
            return;
        }
        const objectUniforms& u = w.m_objectUniforms;
        glUseProgram(w.m_iObjectProgram);
        glUniform1i(u.m_iPass, pass);
        glUniform1f(u.m_iSnowAmount, w.m_flSnowAmount);
        glUniform1i(u.m_iSnowMelt, w.m_iSnowMelting);
        glUniform1i(u.m_iSelected, 0);
        // A snow amount of 1.0 turns the water fog off; 0.99 leaves it on.
        glUniform1i(u.m_iUseWaterFog, w.m_flSnowAmount > OPAQUE_SNOW_LIMIT ? 0 : 1);
        glUniform1f(u.m_iTexOffset, 0.0f);
        // Uniforms keep their values between passes, and the animated loop of the last one left
        // this at 1 and the ground AO at 0. Both are set back here for the construction and static
        // loops.
        glUniform1i(u.m_iIsAnimated, 0);
        glUniform1i(u.m_iUseGroundAO, 1);
        glUniform1i(u.m_iUseOpacityStep, 0);
        glUniform1f(u.m_iOpacity, 1.0f);
        glUniform3f(u.m_iEyePos, w.m_vEyePos.x, w.m_vEyePos.y, w.m_vEyePos.z);
        glUniform1fv(u.m_iHeightOffsets, kObjectHeightOffsets, t.m_aHeights);
        glUniformMatrix4fv(u.m_iJoints, kObjectJoints, GL_FALSE, t.m_aJoints[0].m);
    }

    void beginLoop(entityLoop loop, int) override
    {
        uiMapView& w = m_world;
        switch (loop) {
        // These two loops differ only in their vertex array and use the values from beginPass. The
        // animated loop changes several of them and restores none, so it has to run last.
        case entityLoop::CONSTRUCTION: glBindVertexArray(w.m_iBuildModelsVAO); return;
        case entityLoop::STATIC: glBindVertexArray(w.m_iStaticModelsVAO); return;
        case entityLoop::ANIMATED: break;
        }
        glBindVertexArray(w.m_iAnimatedModelsVAO);
        if (w.m_bDepthPass) {
            glUniform1i(w.m_objectDepthUniforms.m_iIsAnimated, 1);
            return;
        }
        const objectUniforms& u = w.m_objectUniforms;
        glUniform1i(u.m_iIsAnimated, 1);
        glUniform1i(u.m_iUseSpecularMap, 0);
        // No snow on animated models.
        glUniform1i(u.m_iUseSnowmap, -2);
        glUniform1i(u.m_iUseNormalMap, 0);
        glUniform1i(u.m_iUseTexOffset, 0);
        glUniform1i(u.m_iUseGroundAO, 0);
        bindTextureToUnit(objectUnit::NORMALS, GL_TEXTURE_2D, w.m_iFlatNormalTexture);
    }

    // Valid only while the object program is current, which is why runLoop leaves it out of depth
    // passes.
    void markSelected(bool selected) override { glUniform1i(m_world.m_objectUniforms.m_iSelected, selected ? 1 : 0); }

    void ghostWithoutSnow(bool without) override
    {
        uiMapView& w = m_world;
        // The amount is put back from the world's value, the same one beginPass sent.
        glUniform1f(w.m_objectUniforms.m_iSnowAmount, without ? 0.0f : w.m_flSnowAmount);
        w.m_bSnowAmountSet = without;
    }

    void beginLinkLines(const vec3& colour) override
    {
        // Remembers whether culling was on, so that endLinkLines does not enable it for a caller
        // that had it off. The pairs can't be nested: a second begin would record the disabled
        // state.
        m_bCulling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
        glDisable(GL_CULL_FACE);
        useStripProgramInPixels(colour);
    }

    void endLinkLines() override
    {
        if (m_bCulling) glEnable(GL_CULL_FACE);
    }

    void drawDropLine(const vec3& from, const vec3& to, bool highlighted) override
    {
        uiMapView& w = m_world;
        // Without the program no arch is drawn and no state changes.
        if (w.m_iDotsProgram == 0) return;
        glBindVertexArray(w.m_iDotsVAO);
        glUseProgram(w.m_iDotsProgram);
        glUniformMatrix4fv(w.m_iDotsViewUniform, 1, GL_FALSE, w.m_mView.m);
        glUniformMatrix4fv(w.m_iDotsProjectionUniform, 1, GL_FALSE, w.m_mProjection.m);
        const vec3 colour = highlighted ? vec3(0.242f, 0.516f, 0.684f) : vec3(0.117f, 0.117f, 0.117f);
        glUniform3f(w.m_iDotsColorUniform, colour.x, colour.y, colour.z);
        static chunk_array<vec3> ends;
        // The list is static and outlives the call; without clearing it, each arch would draw the
        // earlier ones again.
        ends.clear();
        ends.push(from);
        ends.push(to);
        w.drawDottedArcs(ends, false, false);
    }

    void endPass(int pass) override
    {
        // Called in every pass, not just the main view; drawDoors itself turns the far shadow pass
        // away. It binds its own program and vertex array, so it does not matter what the loops or
        // link lines left current.
        if (m_world.m_iDoorProgram != 0) m_world.drawDoors(pass, m_viewProj, m_shadowBias);
    }

private:
    uiMapView& m_world;
    bool m_bCulling = false;
    const mat4& m_viewProj;
    const mat4& m_shadowBias;
};

} // namespace

void uiMapView::drawEntities(const mat4& viewProj, const mat4& shadowBias, int pass)
{
    // Without the object program the whole pass is skipped, doors included.
    if (m_iObjectProgram == 0) return;
    glEntityPassState state(*this, viewProj, shadowBias);
    runEntityPass(*this, viewProj, shadowBias, pass, state);
}
