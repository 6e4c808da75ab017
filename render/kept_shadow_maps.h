#pragma once
// A shadow map holds the depth of the pits and of what stands on the ground
// as the sun sees it. On a software driver clearing and drawing the near map
// (up to 4096 texels square) costs some hundred full-screen quads even with
// nothing in it, so a frame keeps each map as an earlier frame drew it as
// long as everything it is drawn from is the same: the light's matrix (the
// sun, the camera's point it is snapped around), the camera (which entities
// and chunks the pass takes), the settings, the game's time (growth,
// construction, the walkers' steps), the casters' places and states, the
// plants' and the trees' records and the ground's pits. The swaying trees,
// the construction flags and the walkers' limbs move with the real clock:
// a map that draws any of them is keyed on it too, so it is drawn again
// every frame of the running game and kept only while the clock stands.

#include <cstdint>

#include "core/mat4.h"

class uiMapView;

struct keptShadowMap {
    // What the map holds, valid while m_bHeld.
    uint64_t m_iDrawnFrom = 0;
    bool m_bHeld = false;
    // How often it was drawn: tests and benchmarks tell a kept map by it.
    int m_iDraws = 0;
};

// Everything the map of `pass` (RENDER_PASS_SHADOW or RENDER_PASS_LOW_SHADOW),
// `side` texels square and drawn through `lightViewProj`, is drawn from,
// folded into one number.
struct shadowMapInputs {
    uint64_t m_iHash = 0;
    // False while the map shows what follows the pointer (the yard's
    // handles, the fulling marker): such a map is drawn every frame.
    bool m_bKeepable = false;
};

shadowMapInputs shadowMapInputsOf(const uiMapView& world, int pass, int side, const mat4& lightViewProj);

// Whether the map already holds what a drawing from `inputs` would give.
bool shadowMapKept(const keptShadowMap& kept, const shadowMapInputs& inputs);
// The map was drawn from `inputs`: kept if it was drawn in full.
void keepShadowMap(keptShadowMap& kept, const shadowMapInputs& inputs, bool whole);
