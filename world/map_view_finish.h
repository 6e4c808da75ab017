#pragma once
// The last steps of the world's start-up: the shader programs, the terrain
// textures, the snow maps and frame buffers, the portraits and the
// skeletons. On a software driver each takes long, so the game runs them one
// a frame with the loading screen drawn between them; uiMapView::init runs
// them itself unless a worldFinishDeferral is alive around the call.

class uiMapView;

constexpr int WORLD_FINISH_STEPS = 4;

// Runs one step (0 to WORLD_FINISH_STEPS - 1); the steps run in order, once,
// after init. The GL parts run only where a context is current.
void finishWorldStart(uiMapView& world, int step);

// While one lives, uiMapView::init leaves its finishing steps to the caller.
class worldFinishDeferral {
public:
    worldFinishDeferral();
    ~worldFinishDeferral();
    worldFinishDeferral(const worldFinishDeferral&) = delete;
    worldFinishDeferral& operator=(const worldFinishDeferral&) = delete;

    static bool active();
};
