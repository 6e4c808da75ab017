#pragma once
// Which entity is drawn by which of the entity pass's three loops in each
// pass, and the pass itself: the loops call the entities' own draws, the GL
// state around them (programs, vertex arrays, the selection mark, the
// ghost's snow) goes through entityPassState so that the walk is followed
// without a GPU.

#include "core/mat4.h"
#include "core/vec.h"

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
    // The selection's overlay lines in one colour: the entity's own link
    // draw in between goes through the building renderer.
    virtual void beginLinkLines(const vec3& /*colour*/) {}
    virtual void endLinkLines() {}
    // One dotted arch of a drag from its source to a building that would
    // take the drop; the one under the pointer highlighted.
    virtual void drawDropLine(const vec3& /*from*/, const vec3& /*to*/, bool /*highlighted*/) {}
};

// The main view's link lines after the loops: the selected building's
// vehicles with the vehicles overlay on, and the candidates of a drag.
void drawPassLinkLines(uiMapView& world, const mat4& viewProj, entityPassState& state);

// Entities drawn by the static loop of each pass (debug counters).
int staticDrawCount(int pass);

void runEntityPass(uiMapView& world, const mat4& viewProj, const mat4& shadowBias, int pass, entityPassState& state);
