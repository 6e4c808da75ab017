/*
 * Walks the world's entity list once per loop and calls the draw method of that loop on each
 * entity drawnInLoop admits. runEntityPass first stores the pass and its matrices in the world,
 * then runs construction, static and animated loops in that order between beginPass and endPass.
 * Selection marks and the ghost's snow are switched on and off around single draws, so the state
 * object must put back what it changed.
 */
#include "render/entity_pass.h"

#include "buildings/building.h"
#include "render/frame_render.h"
#include "world/map_view.h"

namespace {

int gaStaticDrawn[6] = {};

bool near(const ent::base& e) { return e.m_flCameraDistance <= entityPass::NEAR_SHADOW_RANGE; }
// The two ranges overlap between 500 and 3000: an entity at 1000 passes both tests, one at 200
// only near, one at 4000 only this one.
bool farEnough(const ent::base& e) { return e.m_flCameraDistance >= entityPass::FAR_SHADOW_START; }
// The small kinds the far shadow map never takes.
bool tooSmallForFarMap(const ent::base& e) { return e.isCitizen() || e.isBird() || e.isStones(); }

bool mainView(const ent::base& e, entityLoop loop)
{
    // A visible well is left to the animated loop in the main view; the other two loops pass over
    // it.
    return e.m_bVisible && (loop == entityLoop::ANIMATED || !e.isWell());
}

bool farShadow(const ent::base& e, entityLoop loop)
{
    // These two tests hold for all loops. Only the static loop also asks for m_bInShadow.
    if (tooSmallForFarMap(e) || !farEnough(e)) return false;
    switch (loop) {
    case entityLoop::CONSTRUCTION: return true;
    case entityLoop::STATIC: return e.m_bInShadow && !e.isResourceStack();
    case entityLoop::ANIMATED: return !e.isChick();
    }
    return false;
}

bool reflection(const ent::base& e, entityLoop loop)
{
    switch (loop) {
    case entityLoop::CONSTRUCTION: return true;
    case entityLoop::STATIC: return e.m_bInLowShadow;
    case entityLoop::ANIMATED: return e.m_bInLowShadow && near(e);
    }
    return false;
}

bool isGhost(const ent::base& e)
{
    const auto* b = e.isBuilding() ? dynamic_cast<const ent::building*>(&e) : nullptr;
    return b && b->m_eState == ent::building::PLACING;
}

bool isMarked(const uiMapView& w, const ent::base& e) { return w.m_pSelected == &e; }

template <class Draw>
void runLoop(uiMapView& w, entityLoop loop, int pass, entityPassState& state, Draw draw)
{
    const bool depth = w.m_bDepthPass;
    state.beginLoop(loop, pass);
    for (ent::base* e : w.m_aEnts) {
        if (!e || e->isParticle() || !drawnInLoop(*e, loop, pass)) continue;
        // No mark in a depth pass: it is a uniform of the colour program, and the depth program is
        // current then.
        const bool marked = !depth && isMarked(w, *e);
        if (marked) state.markSelected(true);
        draw(*e);
        if (marked) state.markSelected(false);
    }
}

} // namespace

bool drawnInLoop(const ent::base& e, entityLoop loop, int pass)
{
    switch (pass) {
    case RENDER_PASS_MAIN: return mainView(e, loop);
    // The loop plays no part here, so an entity that passes is drawn by every loop that runs.
    case RENDER_PASS_SHADOW: return e.m_bInShadow && near(e);
    case RENDER_PASS_LOW_SHADOW: return farShadow(e, loop);
    case RENDER_PASS_REFLECTION: return reflection(e, loop);
    default: return false;
    }
}

bool anyBuildingRising(const uiMapView& w)
{
    for (const ent::base* b : w.m_aBuildings) {
        const auto* building = dynamic_cast<const ent::building*>(b);
        if (!building) continue;
        const int s = building->m_eState;
        if (s == ent::building::CONSTRUCTION || s == ent::building::FADE_IN) return true;
    }
    return false;
}

int staticDrawCount(int pass) { return pass >= 0 && pass < 6 ? gaStaticDrawn[pass] : 0; }

void runEntityPass(uiMapView& w, const mat4& viewProj, const mat4& shadowBias, int pass, entityPassState& state)
{
    w.m_iCurrentPass = pass;
    w.m_mPassViewProj = viewProj;
    w.m_mPassShadowBias = shadowBias;
    state.beginPass(pass);
    // Without a rising building the list is not walked for this loop, and beginLoop is not called
    // for it either.
    if (anyBuildingRising(w))
        runLoop(w, entityLoop::CONSTRUCTION, pass, state, [&](ent::base& e) { e.drawParts(viewProj, shadowBias); });
    // A pass outside 0 to 5 counts in slot 1, which keeps the write inside the array;
    // staticDrawCount answers 0 for such a pass.
    int& counted = gaStaticDrawn[pass >= 0 && pass < 6 ? pass : 1];
    counted = 0;
    runLoop(w, entityLoop::STATIC, pass, state, [&](ent::base& e) {
        // The ghost is drawn but not counted. In a depth pass it takes the ordinary path below and
        // does count.
        if (isGhost(e) && !w.m_bDepthPass) {
            state.ghostWithoutSnow(true);
            e.draw(viewProj, shadowBias);
            state.ghostWithoutSnow(false);
            return;
        }
        e.draw(viewProj, shadowBias);
        ++counted;
    });
    runLoop(w, entityLoop::ANIMATED, pass, state, [&](ent::base& e) { e.drawAnimated(viewProj, shadowBias); });
    if (pass == RENDER_PASS_MAIN) drawPassLinkLines(w, viewProj, state);
    state.endPass(pass);
}
