#pragma once

#include <functional>
#include <initializer_list>

#include "core/str.h"
#include "core/vec.h"
#include "ent/agent.h"

class animation;

namespace ent {

// How the renderer is to draw one animal this pass. Worked out apart from
// the GL calls so the choice itself can be followed and tested.
struct animalDraw {
    bool m_bDrawn = false;
    int m_iModel = -1;
    // Skinned with the bone pose; otherwise a plain model at m_flScale.
    bool m_bSkinned = true;
    str m_sTexture;           // empty: the model's own texture
    str m_sSecondTexture;     // a layer over the first (a draft horse's tack)
    str m_sExtraModel;        // drawn with the same pose (a ram's horns); empty for none
    bool m_bWithScale = true; // world matrix times the size scale
    // Drawn at m_matAt instead of the animal's own matrix (a horse in harness).
    bool m_bOwnMatrix = false;
    mat4 m_matAt;
    float m_flScale = 1.0f;
    // Bone matrices of its own (a plough's drawbar and blade); null: the agent's pose.
    const chunk_array<mat4>* m_pBones = nullptr;
};

// Render pass in which the low shadow map is drawn.
constexpr int RENDER_PASS_LOW_SHADOW = 5;

// Game modes an animal's owner puts it in.
constexpr int32_t ANIMAL_MODE_AT_HOME = 8;
constexpr int32_t ANIMAL_MODE_HELD_IDLE = 10;
constexpr int32_t ANIMAL_MODE_HELD_WALK = 11;

// Which clock an animal's animation runs on.
enum animalClock { CLOCK_YEAR_FRACTION, CLOCK_YEAR_TIME, CLOCK_GAME_TIME };

// The set-up, motion and bounding box every small creature of the world
// shares: livestock, chicks, ducks, birds and the messenger.
namespace animal_kit {

// (rand() % 1000) / 1000: 0 .. 0.999.
float randomFraction();
double now();
float fraction(double value);
double clockValue(animalClock clock);

// One part of the model (no construction model, one instance, at the
// origin), the heading forward and the bone data of the skeleton.
void addModelPart(agent& a, const char* modelName);
void setupBones(agent& a, int skeleton, int fallbackBones = 0);
// Loads each file through the world's animation sets; null without a world.
animation* loadAnimation(const char* name);
// Appends to the agent's animation list and answers the animation.
animation* addAnimation(agent& a, const char* name);

// Makes `anim` current (its index in the agent's list) without touching the clock.
void setAnimation(agent& a, animation* anim);
// Makes `anim` current and restarts its clock from `clock`.
void restartAnimation(agent& a, animation* anim, double clock);

// A straight walk from where the agent stands to the target.
void walkTo(agent& a, const vec3& target);
// Ground height at the agent's feet, building floors left out.
void standOnGround(agent& a);
// Box of +-halfWidth in x and z, from the feet up by height; corners at once.
void setBox(agent& a, float halfWidth, float below, float height);
// Pose of the current animation at its time, when the agent is visible
// and near enough the camera.
void computePose(agent& a, float maxDistance, int skeleton);

// A texture of a numbered set: prefix + (variant + 1) + ".png".
str variantTexture(const char* prefix, int variant);
// A variant read from a file kept within the kind's textures.
void clampVariant(agent& a, int count, const char* kind);

int currentRenderPass();
// Hands a plan to the renderer when it says to draw and its kind of model
// (skinned or plain) is the one asked for.
void drawPlan(const agent& a, const animalDraw& plan, bool skinned, const mat4& view, const mat4& projection);

} // namespace animal_kit
} // namespace ent
