/*
 * Passes a frame's scene draws on to the map view it holds by reference, which must therefore
 * outlive the scene. Matrices and pass numbers go through unchanged, and no GL state is touched
 * here.
 */
#include "render/frame_scene.h"

#include "render/debug_lines.h"
#include "render/frame_render.h"
#include "world/map_view.h"

void worldScene::drawTerrainPits(const mat4& viewProj, int pass) { m_world.drawTerrainPits(viewProj, pass); }
void worldScene::drawTerrain(int& nearCount, int& farCount, const mat4& viewProj, int& pass)
{
    m_world.drawTerrain(nearCount, farCount, viewProj, pass);
}
void worldScene::drawEntities(const mat4& viewProj, const mat4& shadowBias, int pass)
{
    m_world.drawEntities(viewProj, shadowBias, pass);
}
void worldScene::drawGroundCover(const mat4& viewProj, const mat4& shadowBias, int pass)
{
    m_world.drawGroundCover(viewProj, shadowBias, pass);
}
void worldScene::drawFarTrees(const mat4& viewProj, const mat4& shadowBias)
{
    // The tree switch is tested here, and the pass is fixed to the main one, so shadow passes
    // cannot get their trees through this call.
    if (m_world.m_bDrawTrees) m_world.drawTrees(viewProj, shadowBias, RENDER_PASS_MAIN, treeShare::far);
}
void worldScene::drawSky(const mat4& view) { m_world.drawSky(view); }
void worldScene::drawSun() { m_world.drawSun(); }
void worldScene::drawWater() { m_world.drawWater(); }
void worldScene::renderTextureMap() { m_world.renderTextureMap(); }
void worldScene::drawParticles(const mat4& view, int pass) { m_world.drawParticles(view, pass); }
void worldScene::drawPlacementOverlays() { m_world.drawPlacementOverlays(); }
// The leading :: picks the free function; without it the name would find this method, which takes
// no argument.
void worldScene::drawDebugLines() { ::drawDebugLines(m_world.m_matViewProj); }
