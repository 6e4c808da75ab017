/*
 * Takes a placed field through its year and keeps account of its soil. An update turns the world's
 * clock into a month and a season point, which drive the phases from idle through ploughing,
 * sowing, growth and harvest, or grazing, back to idle. Workers supply the other half: they get
 * rows from getFieldPath, cut plants through harvestStop and report finished rows to
 * onWorkUnitDone, which moves the phase on. Soil changes pass through changeNutrients, so the
 * deficits keep pace with them.
 */
#include <algorithm>
#include <cmath>

#include "buildings/building_resource.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/agent.h"
#include "text/translated.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float kUseScale = 0.0001f;
constexpr float kFullGrowthRate = 0.0001f;
constexpr float kGrazingUse = 1.2f;
constexpr float kUnploughedUse = 1.3f;
constexpr float kRipeningRate = 0.001f;
constexpr float kPloughGain = 0.15f;
constexpr float kPloughDone = 0.9999f;
constexpr float kMidJuly = 7.5f;
constexpr float kHarvestSpeed = 1.5f;
constexpr float kSinkSpeed = 15.0f;
constexpr float kPileThreshold = 50.0f;
// Lies below the -1 that harvestPlant tests for, so a cut plant is passed over until januaryStep
// sets its progress back to 0.
constexpr float kHarvested = -2.0f;
// Fallow rest gives back this much of each nutrient per time unit.
constexpr float kRestGain = 0.75f * kUseScale;

// Growth at the nutrients before this frame's use: each nutrient the crop
// draws on scales the rate by its share of the crop's need.
float growthRate(const vec3& nutrients, const vec3& use)
{
    float rate = kFullGrowthRate;
    const float n[3] = {nutrients.x, nutrients.y, nutrients.z};
    const float r[3] = {use.x, use.y, use.z};
    for (int i = 0; i < 3; ++i)
        if (r[i] > 0.0f) rate *= n[i] / r[i];
    // A surplus of one nutrient can make up for a lack of another: needs of 0.5 and 0.4 on a soil
    // of 0.25 and 0.8 give factors of 0.5 and 2, thus the full rate. The cap keeps rich soil from
    // going beyond it.
    return std::min(rate, kFullGrowthRate);
}

bool isRipeningPhase(int phase) { return phase != PHASE_IDLE && phase != PHASE_HARVESTING; }

} // namespace

void building_grain_field::update()
{
    if (m_eState == PLACING) {
        const placementState* p = worldPlacement();
        layOutGhost(p ? p->m_iFieldStage : 0);
        building::update();
        return;
    }
    if (!gpWorld) {
        building::update();
        return;
    }
    const float dt = static_cast<float>(gpWorld->getFrameTime());
    const int month = gpWorld->getMonth();
    // A month is about 1667 units of game time: at 5000 the point is 5000 * 0.0006 + 1 = 4.0, the
    // start of April.
    const double seasonPoint = std::fmod(gpWorld->getGameTime() * 0.0006, 12.0) + 1.0;
    if (m_bActive || m_pCowshed || m_pSheepFarm) seasonStep(month, seasonPoint, dt);
    if (!m_bActive) restSoil(dt);
    if (m_eState == ACTIVE && month == 1) januaryStep();
    winterDeaths(month);
    // The phase changes together with the gain, so the nutrients are not given again next frame.
    // Progress stays at 1 until January, which spares the crop the unploughed surcharge in
    // growStep.
    if (m_flPloughProgress > kPloughDone && m_ePhase == PHASE_PLOUGHING) {
        changeNutrients(vec3(kPloughGain, kPloughGain, kPloughGain));
        m_ePhase = PHASE_SOWING;
        m_flPloughProgress = 1.0f;
        m_bPloughReserved = false;
    }
    if (m_ePhase != PHASE_PLOUGHING) m_bPloughReserved = false;
    grazingCalls();
    building::update();
}

void building_grain_field::seasonStep(int month, double seasonPoint, float dt)
{
    const bool spring = month >= 3 && month <= 5;
    if (spring && (m_ePhase == PHASE_IDLE || m_ePhase == PHASE_HARVESTING)) {
        if (m_iCrop == fieldCrops::FALLOW)
            m_ePhase = PHASE_GROWTH;
        else if (m_pFarm && m_pFarm->hasActiveWork(false) && m_bPlough)
            m_ePhase = PHASE_PLOUGHING;
        else
            m_ePhase = PHASE_SOWING;
        m_iPlantsLeft = m_iPlantCount;
        m_flGrowth = 0.0f;
        m_flRipeness = 0.0f;
    } else if (m_ePhase == PHASE_SOWING && month >= 6 && m_iWorkUnitsDone == 0) {
        // With no row sown by June the year is given up; a single finished row keeps sowing open.
        endSeason();
    } else if (m_ePhase == PHASE_HARVESTING && m_iPlantsLeft == 0) {
        endSeason();
    } else if (month == 12 && m_ePhase >= PHASE_PLOUGHING && m_ePhase <= PHASE_HARVESTING) {
        endSeason();
    } else if (month >= 11 && m_ePhase == PHASE_GRAZING && m_aPastureAnimals.isEmpty()) {
        endSeason();
    } else if (m_ePhase == PHASE_HARVESTING && m_iCrop == fieldCrops::FALLOW) {
        // Fallow ripens like a crop, enters harvesting and leaves by this branch on a later
        // update.
        endSeason();
    } else if (m_flRipeness == 1.0f && isRipeningPhase(m_ePhase)) {
        // The exact comparison works because growStep caps ripeness at 1.0 itself.
        m_ePhase = PHASE_HARVESTING;
    }
    if (m_ePhase == PHASE_GROWTH || m_ePhase == PHASE_GRAZING) growStep(seasonPoint, dt);
}

void building_grain_field::growStep(double seasonPoint, float dt)
{
    vec3 use = fieldCropOf(m_iCrop).m_vNutrientUse;
    if (m_ePhase == PHASE_GRAZING) use = use * kGrazingUse;
    // The rate is taken before the unploughed surcharge, which therefore costs soil but does not
    // slow this frame's growth: a need of 0.5 is drawn as 0.65 and still compared as 0.5.
    const float rate = growthRate(m_vNutrients, use);
    if (m_ePhase == PHASE_GROWTH && m_flPloughProgress < 0.001f) use = use * kUnploughedUse;
    changeNutrients(use * (-dt * kUseScale));
    if (m_ePhase == PHASE_GRAZING) return;
    if (seasonPoint < kMidJuly)
        m_flGrowth += dt * rate;
    else
        m_flRipeness = std::min(1.0f, m_flRipeness + dt * kRipeningRate);
}

void building_grain_field::restSoil(float dt) { changeNutrients(vec3(dt * kRestGain, dt * kRestGain, dt * kRestGain)); }

// The nutrients move by the change, each kept within 0..1; what the soil
// really lost is added to the deficits.
void building_grain_field::changeNutrients(const vec3& delta)
{
    // The deficits take the change after clamping: ploughing lifts a nutrient from 0.95 to 1.0,
    // and its deficit falls by 0.05, not 0.15.
    const vec3 before = m_vNutrients;
    m_vNutrients.x = std::clamp(m_vNutrients.x + delta.x, 0.0f, 1.0f);
    m_vNutrients.y = std::clamp(m_vNutrients.y + delta.y, 0.0f, 1.0f);
    m_vNutrients.z = std::clamp(m_vNutrients.z + delta.z, 0.0f, 1.0f);
    m_vNutrientDeficits = m_vNutrientDeficits + (before - m_vNutrients);
}

// Runs on each January frame of an active field, so both parts are guarded to do their work once:
// ploughing by its progress, the plants by the flag that harvestPlant sets.
void building_grain_field::januaryStep()
{
    if (m_flPloughProgress > 0.0f) {
        m_flPloughProgress = 0.0f;
        updatePlowedLinks();
    }
    if (!m_bPlantsDisturbed) return;
    m_bPlantsDisturbed = false;
    for (cropInstance& plant : m_aCropInstances) {
        plant.m_vPos.y = gpWorld->getTerrainHeight(plant.m_vPos, true);
        plant.m_aOwnerData1[1] = 0.0f;
    }
    uploadPlants();
}

void building_grain_field::resetSeasonCounters()
{
    m_ePhase = PHASE_IDLE;
    m_flGrowth = 0.0f;
    m_flRipeness = 0.0f;
    m_iWorkUnitsStarted = 0;
    m_iWorkUnitsDone = 0;
}

void building_grain_field::endSeason()
{
    resetSeasonCounters();
    // With a manager the crops move up one place: A, B, C becomes B, C, A, and index 0 now gives
    // B. Without one the order stands and the slot's crop comes round again.
    if (m_pFarm && m_pFarm->m_pManager && !m_aRotation.isEmpty()) {
        const int32_t first = m_aRotation[0];
        m_aRotation.erase(0);
        m_aRotation.push(first);
    }
    if (!m_aRotation.isEmpty()) m_iCrop = m_aRotation[m_iRotationIndex % m_aRotation.size()];
    setTypeName();
    resetSeasonCounters();
    uploadPlants();
}

void building_grain_field::chooseCrop(int slot, int crop)
{
    if (slot < 0 || slot >= MAX_ROTATION) return;
    while (m_aRotation.size() <= slot) m_aRotation.push(crop);
    m_aRotation[slot] = crop;
    // Changing the slot in use throws the running season away; a change to another slot leaves it
    // alone.
    if (slot != m_iRotationIndex) return;
    m_iCrop = crop;
    setTypeName();
    resetSeasonCounters();
}

void building_grain_field::onWorkUnitDone()
{
    ++m_iWorkUnitsDone;
    if (m_iWorkUnitsDone < workUnitCount()) return;
    if (m_ePhase == PHASE_SOWING)
        m_ePhase = PHASE_GROWTH;
    else if (m_ePhase == PHASE_HARVESTING)
        endSeason();
    // After sowing the counters must start from zero, or the harvest would count the sown rows as
    // cut.
    m_iWorkUnitsStarted = 0;
    m_iWorkUnitsDone = 0;
}

// Returns true when the worker may leave the plant, also for an index out of range, so that a bad
// plant holds nobody up; false asks for another frame of cutting.
bool building_grain_field::harvestPlant(int& plant, agent& worker, bool& lastPoint)
{
    if (plant < 0 || plant >= m_iPlantCount || plant >= m_aCropInstances.size()) return true;
    cropInstance& p = m_aCropInstances[plant];
    float& progress = p.m_aOwnerData1[1];
    if (progress < -1.0f) return true;
    const float dt = gpWorld ? static_cast<float>(gpWorld->getFrameTime()) : 0.0f;
    progress += kHarvestSpeed * dt;
    p.m_vPos.y -= kSinkSpeed * dt;
    if (m_iFirstInstance >= 0 && gpWorld) uploadFieldInstance(*gpWorld, m_iFirstInstance + plant, p);
    m_bPlantsDisturbed = true;
    if (progress < 1.0f) return false;
    // Reached once per plant and season: the exits below mark it as harvested, and the early test
    // then turns it away before it could be counted or yield twice.
    --m_iPlantsLeft;
    const float amount = m_flGrowth * (1.8f + 0.4f * randomFloat(0.0f, 1.0f));
    const int harvest = fieldCropOf(m_iCrop).m_iHarvest;
    if (harvest == 0) {
        progress = kHarvested;
        return true;
    }
    worker.addResource(static_cast<resource::type>(harvest), amount);
    const float held = worker.getResourceAmount(static_cast<resource::type>(harvest), false, false);
    // Loads of 50 or more go down at once, smaller ones at the last point, and 1 or less stays
    // with the worker: 30 is carried on in mid-row but laid down at its end.
    if ((held < kPileThreshold && !lastPoint) || held <= 1.0f) {
        progress = kHarvested;
        return true;
    }
    leaveHarvestPile(p.m_vPos, harvest, held);
    worker.clearResources(false);
    progress = kHarvested;
    return true;
}

// What a worker holds is laid down where the plant stood, for the farm's
// people to carry home; in winter it rots slowly.
void building_grain_field::leaveHarvestPile(const vec3& at, int harvest, float amount)
{
    if (!gpWorld) return;
    auto* pile = new building_resource();
    pile->init();
    pile->setPosition(vec3(at.x, 0.0f, at.z));
    pile->setRotation(randomFloat(-180.0f, 180.0f));
    pile->update();
    pile->updateTransforms();
    gpWorld->m_aNewEnts.push(pile);
    pile->setTypeName();
    pile->m_pOwner = m_pFarm;
    pile->m_pSource = this;
    pile->m_bNoStorage = true;
    if (m_pFarm) m_pFarm->m_aHarvestStacks.push(pile);
    pile->startConstruction();
    pile->addResource(static_cast<resource::type>(harvest), amount);
    // A pile of 50 gets a rate between 0.0225 and 0.18; the rate grows with the amount, so size
    // alone does not make a pile last longer.
    pile->m_flDecayRate = amount * 0.018f / (5.0f + 35.0f * randomFloat(0.0f, 1.0f));
    if (gbVerbose) logLine("harvest amt = %f", amount);
}

// Row -1 stands for the plough path; any other row outside the list leaves the caller's path as it
// was.
void building_grain_field::getFieldPath(const int& row, chunk_array<pathPoint>& path)
{
    if (row == -1) {
        path = m_aPloughPath;
    } else if (row >= 0 && row < m_aWorkUnits.size()) {
        path = m_aWorkUnits[row];
        for (pathPoint& p : path) p.m_pEnt = this;
    }
}

bool building_grain_field::harvestStop(int& plant, agent& worker, bool& lastPoint)
{
    return m_ePhase != PHASE_HARVESTING || harvestPlant(plant, worker, lastPoint);
}

wstr building_grain_field::getPhaseText() const
{
    if (!m_bActive) return translated("Not activated");
    if (m_iCrop == fieldCrops::FALLOW) return wstr();
    switch (m_ePhase) {
    case PHASE_PLOUGHING: return translated("Ploughing");
    case PHASE_SOWING: return translated("Sowing");
    case PHASE_GROWTH: {
        const double t = gpWorld ? std::fmod(gpWorld->getGameTime() * 0.0006, 12.0) + 1.0 : 1.0;
        return translated(t < kMidJuly ? "Growth" : "Ripening");
    }
    case PHASE_HARVESTING: return translated("Harvesting");
    default: return wstr();
    }
}

} // namespace ent

namespace ent {

bool building_grain_field::isFieldInactive() const { return m_eState == ACTIVE && m_pFarm && !m_bActive; }

bool building_grain_field::isSoilExhausted() const
{
    if (m_eState != ACTIVE || !m_pFarm || m_iCrop == fieldCrops::FALLOW || m_iCrop == fieldCrops::REFORESTATION)
        return false;
    if (m_ePhase != PHASE_IDLE && m_ePhase != PHASE_PLOUGHING && m_ePhase != PHASE_GRAZING) return false;
    const vec3 use = fieldCropOf(m_iCrop).m_vNutrientUse;
    // One nutrient below half the need is enough: with a need of 0.6 the limit is 0.3, where its
    // factor in growthRate is one half.
    return m_vNutrients.x < 0.5f * use.x || m_vNutrients.y < 0.5f * use.y || m_vNutrients.z < 0.5f * use.z;
}

} // namespace ent
