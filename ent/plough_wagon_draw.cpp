/*
 * Draws the plough in two parts. drawAnimated eases the blade, draws the body with a drawbar bone
 * and a blade bone, and then places an ox for each filled harness slot; draw adds the wheels
 * through the vehicle seam. The blade follows m_bPloughing, which update sets.
 */
#include "ent/plough_wagon.h"

#include <algorithm>

#include "ent/building_part.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float BLADE_EASE_RATE = 8.0f;
constexpr float BLADE_EASE_LIMIT = 100.0f;
constexpr float OX_SIDE = 5.0f;
constexpr float OX_AHEAD = 20.0f;
const vec3 kBladePivot(0.0f, 5.9f, -0.87f);

} // namespace

void plough_wagon::easeBlade(float s)
{
    m_flBladeTarget = m_bPloughing ? 0.0f : BLADE_LIFTED;
    // Going from 45 to 0 with s = 0.05, the change is -45 * 0.4 = -18, which leaves 27. From s =
    // 0.125 on, the factor reaches 1 and the step could overshoot, hence the bound below.
    const float change =
        std::clamp((m_flBladeTarget - m_flBladeAngle) * (s * BLADE_EASE_RATE), -BLADE_EASE_LIMIT, BLADE_EASE_LIMIT);
    const float next = m_flBladeAngle + change;
    // Never past the target, whatever the step.
    m_flBladeAngle = change >= 0.0f ? std::min(next, m_flBladeTarget) : std::max(next, m_flBladeTarget);
}

void plough_wagon::bodyBones(mat4& drawbar, mat4& blade) const
{
    // One animal is enough to hold the drawbar level; it tilts only when both slots are empty.
    drawbar = countHarnessedAnimals() == 0 ? rotationMatrix(UNHARNESSED_DRAWBAR, 0.0f, 0.0f) : mat4();
    blade = rotationMatrix(m_flBladeAngle, 0.0f, 0.0f);
    // The rotation turns about the origin and carries the pivot along. Shifting by the difference
    // puts the pivot back, so the blade swings about its hinge.
    const vec3 turned = rotateOnly(blade, kBladePivot);
    blade = translationMatrix(kBladePivot - turned) * blade;
}

void plough_wagon::drawAnimated(const mat4& view, const mat4& projection)
{
    if (m_aParts.isEmpty()) return;
    easeBlade(gpWorld ? static_cast<float>(gpWorld->getFrameTime()) : 0.0f);
    const mat4& body = m_aParts[0]->m_matWorld;
    chunk_array<mat4> bones;
    bones.resize(2);
    bodyBones(bones[0], bones[1]);
    animalDraw plough;
    plough.m_bDrawn = true;
    plough.m_iModel = m_aParts[0]->m_iModel;
    plough.m_bWithScale = false;
    plough.m_bOwnMatrix = true;
    plough.m_matAt = body;
    plough.m_pBones = &bones;
    animal_kit::drawPlan(*this, plough, true, view, projection);

    // The index is kept once found; while it is still -1, the next draw looks it up again.
    if (m_iOxModel == -1 && gpWorld) m_iOxModel = gpWorld->m_assets.getModelIndex(str("animal_cow.tst"));
    for (int i = 0; i < 2; ++i) {
        if (m_aflHarnessedAge[i] == -1.0f) continue;
        animalDraw ox;
        ox.m_bDrawn = true;
        ox.m_iModel = m_iOxModel;
        ox.m_sTexture = animal_kit::variantTexture("animal_cow", std::clamp(m_aiAnimalSkin[i], 0, SKINS - 1));
        ox.m_bWithScale = false;
        ox.m_bOwnMatrix = true;
        // The offset is applied in the body's own space, so the oxen turn with the wagon, slot 0
        // at +5 and slot 1 at -5.
        ox.m_matAt = body * translationMatrix(vec3(i == 0 ? OX_SIDE : -OX_SIDE, 0.0f, OX_AHEAD));
        animal_kit::drawPlan(*this, ox, true, view, projection);
    }
}

void plough_wagon::draw(const mat4& view, const mat4& projection)
{
    // Part 1 is the wheels because the constructor adds them second; that order must hold.
    if (m_aParts.size() < 2) return;
    drawSeam& d = seams::draw();
    if (d.isLowShadowPass()) return;
    d.drawVehiclePart(m_aParts[1]->m_iModel, m_aParts[1]->m_matWorld, -1, 1.0f, view, projection);
}

} // namespace ent
