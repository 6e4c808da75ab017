#include "ent/horse_wagon.h"

#include <algorithm>
#include <cmath>

#include "assets/animation.h"
#include "assets/model.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/livestock_kit.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float WALK_RATE = 1.3f;
constexpr float IDLE_RATE = 0.3f;
constexpr float HORSE_AHEAD = 20.0f;
constexpr float NEAR_ROLL = 1000.0f;
constexpr const char* kGenericLoad = "viz_back_cargo_generic.tst";

const wagonPoseKind& horseWagonPose()
{
    static const wagonPoseKind kind = [] {
        wagonPoseKind k;
        k.m_bFloorsUnder = true;
        k.m_flUnharnessedTilt = 27.0f;
        k.m_bSteepStep = true;
        k.m_bTrailer = true;
        k.m_flTrailerDistance = 22.205f;
        k.m_vFrontAxle = vec3(0.0f, 4.55f, 0.0f);
        k.m_flFrontWheelRate = 2.0f * 5.6588424210451675f;
        k.m_vTrailerAxle = vec3(0.0f, 5.865f, -22.205f);
        k.m_flTrailerWheelRate = 2.0f * 3.242049861377522f;
        return k;
    }();
    return kind;
}

struct wagonLoadRow {
    resource::type m_eType;
    int m_iPart;
};
const wagonLoadRow kLoadRows[] = {{resource::WOOD, 5}, {resource::CLAY, 6}, {resource::BRICK, 7}};

int layersShownOf(int layers, float amount, float divisor)
{
    return static_cast<int>(std::max(1.0f, divisor > 0.0f ? static_cast<float>(layers) * amount / divisor : 1.0f));
}

int wagonModelLayers(const char* name)
{
    if (!gpWorld) return 0;
    const int index = gpWorld->m_assets.getModelIndex(str(name));
    if (index < 0 || index >= gpWorld->m_assets.m_aModels.size()) return 0;
    return gpWorld->m_assets.m_aModels[index]->m_aBuildStages.size();
}

const char* kPartModels[] = {"viz_forward.tst",     "viz_forward_wheels.tst", "viz_back.tst", "viz_back_wheels.tst",
                             "viz_back_driver.tst", "viz_wood.tst",           "viz_clay.tst", "viz_brick.tst"};

} // namespace

horse_wagon::horse_wagon()
{
    m_vDriverSeat = vec3(0.0f, 7.0f, 0.0f);
    m_flWalkSpeed = 1.3f;
    for (const char* model : kPartModels) addPart(model);
    for (const char* anim : {"horse_idle.anim", "horse_walk.anim"}) animal_kit::addAnimation(*this, anim);
    for (const char* anim : {"horse_idle_tail.anim", "horse_idle_head_shake.anim"})
        m_aIdleAnimations.push(animal_kit::addAnimation(*this, anim));
    animal_kit::setAnimation(*this, m_aAnimations[0]);
    animal_kit::setupBones(*this, kSkeletonHorse);
    startLoop("sounds/horsewagon.wav", 5.0f, 800.0f);
}

int horse_wagon::countHarnessedAnimals() const
{
    return (m_aflHarnessedAge[0] != -1.0f) + (m_aflHarnessedAge[1] != -1.0f);
}

void horse_wagon::chooseAnimation(double now)
{
    animation* idle = m_aAnimations.size() > 0 ? m_aAnimations[0] : nullptr;
    animation* walk = m_aAnimations.size() > 1 ? m_aAnimations[1] : nullptr;
    const bool variation = m_pAnimation && m_aIdleAnimations.contains(m_pAnimation);
    if (m_flCurSpeed != 0.0f) {
        animal_kit::setAnimation(*this, walk);
    } else if (variation) {
        if (m_flAnimTime >= 1.0f) {
            animal_kit::setAnimation(*this, idle);
            m_flAnimTime = 0.0f;
            m_flNextVariationTime = static_cast<float>(now + 20.0 + animal_kit::randomFraction() * 40.0);
        }
    } else if (now >= m_flNextVariationTime && !m_aIdleAnimations.isEmpty()) {
        m_flAnimTime = 0.0f;
        m_flAnimStart = static_cast<float>(now);
        animal_kit::setAnimation(*this, m_aIdleAnimations[gameRandom() % m_aIdleAnimations.size()]);
    } else {
        animal_kit::setAnimation(*this, idle);
    }
    if (m_pAnimation && m_aIdleAnimations.contains(m_pAnimation)) {
        m_flAnimTime = static_cast<float>(now - m_flAnimStart);
    } else {
        const double rate = m_pAnimation && m_pAnimation == walk ? WALK_RATE : IDLE_RATE;
        m_flAnimTime = animal_kit::fraction(now * rate - rate * m_flAnimStart);
    }
    animal_kit::computePose(*this, NEAR_ROLL * 2.0f, kSkeletonHorse);
}

void horse_wagon::updatePose()
{
    poseOverGround(horseWagonPose(), countHarnessedAnimals() > 0, m_flFrontWheelAngle, m_flBackWheelAngle);
}

void horse_wagon::update()
{
    const double now = gpWorld ? gpWorld->getGameTime() : 0.0;
    m_bShowDriverFigure = !m_bResident;
    setLoopLevel(1.0f);
    chooseAnimation(now);
    m_flTrailerAngle = followTrailer(m_flTrailerAngle, m_vDirection, m_flCurSpeed,
                                     gpWorld ? static_cast<float>(gpWorld->getFrameTime()) : 0.0f);
    if (m_bFirstUpdate || m_flCurSpeed > 0.0f) updatePose();
    if (m_eMode == MODE_WORKING && gpWorld) {
        const float s = static_cast<float>(gpWorld->getFrameTime());
        m_flHorseshoesCondition = std::max(0.0f, m_flHorseshoesCondition - SHOE_WEAR * s);
        m_flTackCondition = std::max(0.0f, m_flTackCondition - TACK_WEAR * s);
    }
    wearWhileWorking(WEAR);
    transport::update();
}

const char* horse_wagon::chooseLoad(int (*layersOf)(const char* model), int& layers) const
{
    float amount = 0.0f;
    for (const wagonLoadRow& row : kLoadRows) {
        if (!carriesFree(row.m_eType, amount)) continue;
        const char* model = kPartModels[row.m_iPart];
        layers = layersShownOf(layersOf(model), amount, 3.0f * resource::getCartCapacity(row.m_eType));
        return model;
    }
    float total = 0.0f;
    for (const resource& r : m_aResources)
        if (!r.m_bIncoming) total += r.m_flAmount;
    if (total <= 0.0f || m_aResources.isEmpty()) return nullptr;
    const resource::type first = m_aResources[0].m_eType;
    carriesFree(first, amount);
    const float divisor = first == resource::CHICKEN_EGG ? 1000.0f : 3.0f * resource::getCartCapacity(first);
    layers = layersShownOf(layersOf(kGenericLoad), amount, divisor);
    return kGenericLoad;
}

bool horse_wagon::carriesFree(const resource::type& type, float& amount) const
{
    amount = 0.0f;
    for (const resource& r : m_aResources) {
        if (r.m_eType != type || r.m_bIncoming) continue;
        if (r.m_flAmount >= resource::UNLIMITED) {
            amount = resource::UNLIMITED;
            return true;
        }
        amount += r.m_flAmount;
    }
    return amount > 0.0f;
}

void horse_wagon::drawAnimated(const mat4& view, const mat4& projection)
{
    if (m_aflHarnessedAge[0] == -1.0f || m_aParts.isEmpty()) return;
    animalDraw plan;
    plan.m_bDrawn = true;
    if (m_iHorseModel == -1 && gpWorld) m_iHorseModel = gpWorld->m_assets.getModelIndex(str("animal_horse.tst"));
    plan.m_iModel = m_iHorseModel;
    plan.m_sTexture = animal_kit::variantTexture("animal_horse", std::clamp(m_aiAnimalSkin[0], 0, SKINS - 1));
    plan.m_sSecondTexture = str("animal_horse_tack.png");
    plan.m_bWithScale = false;
    plan.m_bOwnMatrix = true;
    plan.m_matAt = m_aParts[0]->m_matWorld * translationMatrix(vec3(0.0f, 0.0f, HORSE_AHEAD));
    animal_kit::drawPlan(*this, plan, true, view, projection);
}

void horse_wagon::draw(const mat4& view, const mat4& projection)
{
    if (m_aParts.size() < 8) return;
    drawSeam& d = seams::draw();
    const auto part = [&](int index, int matrixOf, int layers, float snow) {
        d.drawVehiclePart(m_aParts[index]->m_iModel, m_aParts[matrixOf]->m_matWorld, layers, snow, view, projection);
    };
    part(0, 0, -1, 0.0f);
    part(2, 2, -1, 0.0f);
    if (d.isLowShadowPass()) return;
    part(1, 1, -1, 0.0f);
    part(3, 3, -1, 0.0f);
    if (m_bShowDriverFigure) part(4, 2, -1, 0.0f);
    int layers = 0;
    const char* load = chooseLoad(&wagonModelLayers, layers);
    if (!load) return;
    int model = -1;
    for (int i = 5; i < 8; ++i)
        if (kPartModels[i] == load) model = m_aParts[i]->m_iModel;
    if (load == kGenericLoad) {
        if (m_iGenericLoadModel == -1 && gpWorld) m_iGenericLoadModel = gpWorld->m_assets.getModelIndex(str(load));
        model = m_iGenericLoadModel;
    }
    if (model >= 0) d.drawVehiclePart(model, m_aParts[2]->m_matWorld, layers, 1.0f, view, projection);
}

void horse_wagon::save(archive& ar)
{
    transport::save(ar);
    ar.writeInt(m_aflHarnessedAge[0]);
    ar.writeInt(m_aflHarnessedAge[1]);
    ar.writeInt(m_aiAnimalSkin[0]);
    ar.writeInt(m_aiAnimalSkin[1]);
    ar.writeInt(m_flTackCondition);
    ar.writeInt(m_flHorseshoesCondition);
}

void horse_wagon::load(archive& ar)
{
    transport::load(ar);
    ar.readInt(m_aflHarnessedAge[0]);
    ar.readInt(m_aflHarnessedAge[1]);
    ar.readInt(m_aiAnimalSkin[0]);
    ar.readInt(m_aiAnimalSkin[1]);
    if (ar.m_iVersion >= VERSION_TACK) {
        ar.readInt(m_flTackCondition);
        ar.readInt(m_flHorseshoesCondition);
    }
    for (int32_t& skin : m_aiAnimalSkin)
        if (skin < 0 || skin >= SKINS) {
            logLine("WARNING: horse_wagon skin %d outside its textures; clamped", skin);
            skin = std::clamp(skin, 0, SKINS - 1);
        }
    for (float* value : {&m_flTackCondition, &m_flHorseshoesCondition})
        if (!std::isfinite(*value)) {
            logLine("WARNING: horse_wagon wear is not a number; set to 1");
            *value = 1.0f;
        }
    for (float& age : m_aflHarnessedAge)
        if (!std::isfinite(age)) age = -1.0f;
}

} // namespace ent
