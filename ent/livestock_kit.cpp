/*
 * Shared helpers that give an agent its model part, bones, animations, path, bounding box and
 * pose. They work on the agent's own fields and read assets and clocks from gpWorld; without a
 * world they skip the lookup or fall back to null, zero or defaults. Set up bones before
 * computePose, which writes into the matrices sized there.
 */
#include "ent/livestock_kit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/animation.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent::animal_kit {

float randomFraction() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

double now() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

// floor rounds down, so negative values wrap as well: -0.25 gives 0.75.
float fraction(double value) { return static_cast<float>(value - std::floor(value)); }

double clockValue(animalClock clock)
{
    if (!gpWorld) return 0.0;
    switch (clock) {
    case CLOCK_YEAR_FRACTION: return fraction(gpWorld->m_dYearTime);
    case CLOCK_YEAR_TIME: return gpWorld->m_dYearTime;
    case CLOCK_GAME_TIME: break;
    }
    return gpWorld->getGameTime();
}

void addModelPart(agent& a, const char* modelName)
{
    // Set before the world check, so the agent has a heading even when no part is added.
    a.m_vHeading = vec3(0.0f, 0.0f, 1.0f);
    // Parts look their models up in the world; without one there is nothing to show.
    if (!gpWorld) return;
    int model = gpWorld->m_assets.getModelIndex(str(modelName));
    a.m_aParts.push(new buildingPart(model, -1, 1, vec3(), 0.0f, -1));
}

void setupBones(agent& a, int skeleton, int fallbackBones)
{
    a.m_aBoneVectors.clear();
    if (gpWorld && skeleton >= 0 && skeleton < gpWorld->m_assets.m_aSkeletonBones.size())
        a.m_aBoneVectors = gpWorld->m_assets.m_aSkeletonBones[skeleton];
    // The larger count wins: skeleton -1 with a fallback of 64 gives 64 matrices and no bone
    // vectors.
    int bones = std::max(a.m_aBoneVectors.size(), fallbackBones);
    a.m_aBoneMatrices.resize(bones);
    for (mat4& m : a.m_aBoneMatrices) m = mat4();
}

animation* loadAnimation(const char* name) { return gpWorld ? gpWorld->getAnimSet(str(name)) : nullptr; }

animation* addAnimation(agent& a, const char* name)
{
    animation* anim = loadAnimation(name);
    // A null animation is appended too, so list positions follow the order of the calls even when
    // loading gives nothing.
    a.m_aAnimations.push(anim);
    return anim;
}

void setAnimation(agent& a, animation* anim)
{
    a.m_pAnimation = anim;
    a.m_iAnimation = anim ? a.m_aAnimations.indexOf(anim) : -1;
}

void restartAnimation(agent& a, animation* anim, double clock)
{
    setAnimation(a, anim);
    a.m_flAnimTime = 0.0f;
    a.m_flAnimStart = static_cast<float>(clock);
}

void walkTo(agent& a, const vec3& target)
{
    a.m_aPath.clear();
    a.m_aPath.push(pathPoint{a.m_vPos});
    a.m_aPath.push(pathPoint{target});
    // Measured only once both points are in the path, since it works on the path as it stands.
    a.measurePath();
    a.m_iPathIndex = 0;
}

void standOnGround(agent& a)
{
    if (gpWorld) a.m_vPos.y = gpWorld->getTerrainHeight(a.m_vPos, false);
}

void setBox(agent& a, float halfWidth, float below, float height)
{
    bounding_volume& box = a.m_BoundingVolume;
    // The box is in world coordinates, so it must be set again whenever the agent has moved.
    box.m_vMin = vec3(a.m_vPos.x - halfWidth, a.m_vPos.y - below, a.m_vPos.z - halfWidth);
    box.m_vMax = vec3(a.m_vPos.x + halfWidth, a.m_vPos.y + height, a.m_vPos.z + halfWidth);
    box.computeCorners(0.0f);
}

void computePose(agent& a, float maxDistance, int skeleton)
{
    if (!gpWorld || !a.m_pAnimation || !a.m_bVisible || a.m_flCameraDistance > maxDistance) return;
    // The joints enter as bind positions and leave posed.
    if (skeleton >= 0 && skeleton < gpWorld->m_assets.m_aSkeletonBones.size())
        a.m_aBoneVectors = gpWorld->m_assets.m_aSkeletonBones[skeleton];
    a.m_pAnimation->computeBonePose(a.m_flAnimTime, a.m_aBoneMatrices, a.m_aBoneVectors, 1.0f, 0.0f, gpWorld->m_assets);
}

str variantTexture(const char* prefix, int variant)
{
    return str((std::string(prefix) + std::to_string(variant + 1) + ".png").c_str());
}

void clampVariant(agent& a, int count, const char* kind)
{
    // With a count of 6, variant 9 becomes 5 and -2 becomes 0. The count must be at least 1, or
    // std::clamp gets an upper bound below its lower one.
    int kept = std::clamp(a.m_iVariant, 0, count - 1);
    if (kept != a.m_iVariant) {
        logLine("WARNING: %s variant %d has no texture, using %d", kind, a.m_iVariant, kept);
        a.m_iVariant = kept;
    }
}

} // namespace ent::animal_kit
