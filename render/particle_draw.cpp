// Smoke, dust and snowfall. The frame calls it in the reflection and the
// main view; every particle entity draws its own run of the shared buffer.

#include "ent/particle_emitter.h"
#include "ent/particle_once.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/programs/program_builder.h"
#include "render/snowfall.h"
#include "world/map_view.h"

namespace {

// Draws sprites as instanced four-vertex strips, one tint for the whole run. The base instance
// makes the per-instance attributes start at record first, so one vertex array serves runs
// anywhere in the shared buffer.
void drawSpriteRun(const spriteLocations& l, int first, int count, const vec4& colour)
{
    // A negative first would become a huge unsigned base instance in the cast below, so such a run
    // is dropped along with empty ones.
    if (first < 0 || count <= 0) return;
    glUniform4f(l.m_iColor, colour.x, colour.y, colour.z, colour.w);
    glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, count, static_cast<GLuint>(first));
}

void bindSpriteTexture(int texture)
{
    // Ids of 0 and below bind texture 0, which keeps a negative id from being cast to a huge
    // texture name.
    bindTextureToUnit(0, GL_TEXTURE_2D, texture > 0 ? static_cast<uint32_t>(texture) : 0u);
}

} // namespace

void uiMapView::drawParticleEntity(const ent::base& e)
{
    if (const auto* emitter = dynamic_cast<const ent::particle_emitter*>(&e)) {
        // The run is the smaller of the particles held and the instances claimed: 12 particles
        // with 10 claimed draw 10, so the draw stays out of the next entity's records.
        if (emitter->hasInstances())
            drawSpriteRun(m_spriteLocations, emitter->m_iFirstInstance,
                          std::min(emitter->m_aParticles.size(), emitter->m_iClaimed),
                          emitter->drawColor(m_flSnowAmount));
    } else if (const auto* once = dynamic_cast<const ent::particle_once*>(&e)) {
        const float* c = once->m_aflColor;
        drawSpriteRun(m_spriteLocations, once->m_iInstance, 1, vec4(c[0], c[1], c[2], c[3]));
    }
}

// Relies on the program, vertex array, matrices and blending that drawParticles has set before the
// call; it changes just the texture and the tint.
void uiMapView::drawSnowfall()
{
    const int first = m_iSnowflakeInstances;
    // The whole block of flakes must fit in m_aParticles, because layOutSnowfall and the upload
    // both work on kSnowflakeCount records from first.
    if (m_flSnowfall <= 0.0f || first < 0 || first + kSnowflakeCount > m_aParticles.size()) return;
    layOutSnowfall(m_vEyePos, m_vCameraTarget, m_dYearTime, &m_aParticles[first]);
    glBindBuffer(GL_ARRAY_BUFFER, m_iParticleVBO);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first) * static_cast<GLintptr>(sizeof(particle)),
                    kSnowflakeCount * static_cast<GLsizeiptr>(sizeof(particle)), &m_aParticles[first]);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_iSnowflakesTexture < 0) m_iSnowflakesTexture = loadTexture(str("snowflakes.png"), false, false);
    bindSpriteTexture(m_iSnowflakesTexture);
    drawSpriteRun(m_spriteLocations, first, kSnowflakeCount, vec4(1.0f, 1.0f, 1.0f, m_flSnowfall));
}

void uiMapView::drawParticles(const mat4& view, int pass)
{
    if (m_iSpriteProgram == 0) return;
    if (m_iSmokeTexture < 0) m_iSmokeTexture = loadTexture(str("smoke.png"), false, false);
    bindSpriteTexture(m_iSmokeTexture);
    // The reflection pass draws its opaque ground without blending; the soft
    // edges of smoke need it there too.
    glEnable(GL_BLEND);
    // Sprites leave no depth, so overlapping soft quads do not cut holes in one another. Writing
    // is restored at the end because the mask also governs later draws and depth clears.
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_iSpriteVAO);
    glUseProgram(m_iSpriteProgram);
    glUniformMatrix4fv(m_spriteLocations.m_iView, 1, GL_FALSE, view.m);
    glUniformMatrix4fv(m_spriteLocations.m_iProjection, 1, GL_FALSE, m_mProjection.m);
    glUniform1i(m_spriteLocations.m_iMode, SPRITE_TINTED);
    if (m_bDrawSmoke)
        for (ent::base* e : m_aEnts)
            if (e && e->isParticle() && e->m_bVisible) drawParticleEntity(*e);
    // Snow comes after the entities because it replaces the smoke texture on unit 0.
    if (pass == RENDER_PASS_MAIN) drawSnowfall();
    glDepthMask(GL_TRUE);
}
