#pragma once
// Which entity is drawn by which of the entity pass's three loops in each
// pass, and the pass itself: the loops call the entities' own draws, the GL
// state around them (programs, vertex arrays, the selection mark, the
// ghost's snow) goes through entityPassState so that the walk is followed
// without a GPU.

#include "core/mat4.h"

class uiMapView;
namespace ent {
class base;
}

enum class entityLoop { CONSTRUCTION, STATIC, ANIMATED };

namespace entityPass {
// The near shadow map and the reflection's animated loop end here; the far
// shadow map starts here.
inline constexpr float NEAR_SHADOW_RANGE = 3000.0f;
inline constexpr float FAR_SHADOW_START = 500.0f;
} // namespace entityPass

bool drawnInLoop(const ent::base& e, entityLoop loop, int pass);
// Some building is being built or fading in, so the construction loop runs.
bool anyBuildingRising(const uiMapView& world);

class entityPassState {
public:
    virtual ~entityPassState() = default;
    // Program and uniforms common to every draw of the pass.
    virtual void beginPass(int pass) = 0;
    virtual void beginLoop(entityLoop loop, int pass) = 0;
    virtual void markSelected(bool selected) = 0;
    // The placement ghost shows no snow.
    virtual void ghostWithoutSnow(bool without) = 0;
    // What the main view adds after the loops: the doors and the rest.
    virtual void endPass(int pass) = 0;
};

// Entities drawn by the static loop of each pass (debug counters).
int staticDrawCount(int pass);

void runEntityPass(uiMapView& world, const mat4& viewProj, const mat4& shadowBias, int pass, entityPassState& state);
