/*
 * Turns mown grass into hay: update() dries the grass held, rots the stock in winter and then asks
 * for a laborer while mowing makes sense. getTransportTask() sends a laborer to the next rack and
 * has him carry grass in, while advanceDrying() measures the mowing there. The rack progress and
 * m_flDryingLeft are shared with the drawing, and the latter also feeds the info panel.
 */
#include "buildings/farming/building_hay_dryer.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/record_fields.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/calendar.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kDryerEntrance(0.0f, 0.0f, 30.0f);
const vec3 kRackPoints[building_hay_dryer::RACKS] = {
    {0.0f, 0.0f, 80.0f}, {-35.0f, 0.0f, 44.0f}, {25.0f, 0.0f, -19.0f}, {-40.0f, 0.0f, -32.0f}};
const vec3 kDryerCartNode(0.0f, 0.0f, 25.0f);
constexpr float kOutlineRadius = 80.0f;
constexpr int kOutlinePoints = 18;
constexpr int kMaxHayInstances = 8;

// Without a world the step is zero, so drying, rotting and mowing stand still.
float dryerStep() { return gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f; }

int dryerMonth() { return gpWorld ? monthIndex(gpWorld->m_dYearTime) : 0; }

bool isMowingMonth(int month)
{
    return month >= building_hay_dryer::FIRST_MOWING_MONTH && month <= building_hay_dryer::LAST_MOWING_MONTH;
}

} // namespace

building_hay_dryer::building_hay_dryer()
{
    m_bStraightCartWalk = true;
    m_bStraightCarryWalk = true;
    m_bLaborerByHands = true;
    m_bLaborerByCart = true;
}

void building_hay_dryer::init()
{
    building::init();
    m_bNoConstruction = true;
    m_bNoStorage = true;
    m_iMaxWorkers = 0;
    // A loaded dryer keeps its racks' progress, so a mower finds his heap.
    if (!m_bRestored)
        for (float& progress : m_afRackProgress) progress = 0.0f;
    if (m_aParts.isEmpty()) {
        // The order of adding fixes the part indexes the drawing uses, body 0 and hay 1. The hay
        // part is made invisible because drawHay() draws it with its own bundle count and colour.
        addTownPart(*this, "building_hay_dryer.tst", nullptr);
        addTownPart(*this, "hay_dryer_hay.tst", nullptr)->m_bVisible = false;
    }
}

namespace {

// The dryer's record after the building's, in file order.
auto dryerFields(building_hay_dryer& d)
{
    // std::tie holds references, so this one list lets save() read the members and load() fill
    // them; moving an entry changes the saved layout.
    return std::tie(d.m_apRackNodes, d.m_iNextRack, d.m_flReserved, d.m_flDryingLeft, d.m_afRackProgress);
}

} // namespace

void building_hay_dryer::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, dryerFields(*this));
}

void building_hay_dryer::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, dryerFields(*this));
    if (m_iNextRack < 0 || m_iNextRack >= RACKS) {
        logLine("WARNING: %s: rack %d does not exist; rack 0 is next", className(), m_iNextRack);
        m_iNextRack = 0;
    }
    for (float* share :
         {&m_flDryingLeft, &m_afRackProgress[0], &m_afRackProgress[1], &m_afRackProgress[2], &m_afRackProgress[3]})
        recordFields::repairRange(*share, 1.0f, className(), "a share of");
}

void building_hay_dryer::createNodes()
{
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(kDryerEntrance), true, false, false, true);
    for (int i = 0; i < RACKS; ++i)
        if (!m_apRackNodes[i])
            m_apRackNodes[i] = addNode(m_matWorld.transformPoint(kRackPoints[i]), true, false, false, true);
    if (!m_pCartNode) m_pCartNode = addNode(m_matWorld.transformPoint(kDryerCartNode), true, false, false, true);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_hay_dryer::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-10.0f, 0.0f, -10.0f), vec3(10.0f, 0.0f, -10.0f), vec3(10.0f, 0.0f, 10.0f),
                                   vec3(-10.0f, 0.0f, 10.0f)});
}

chunk_array<chunk_array<vec3>> building_hay_dryer::getGroundOutlines()
{
    return roundOutline(*this, kOutlineRadius, kOutlinePoints);
}

// ---- Drying ----------------------------------------------------------------

bool building_hay_dryer::wantsMowing() const
{
    // Mowing needs less than 400 grass, which is eight trips of 50, and no hay at all, so a
    // finished batch must be fetched before more grass is cut. Unlimited grass rules it out too.
    const float grass = getResourceAmount(resource::GRASS, false, true);
    const float hay = getResourceAmount(resource::HAY, false, false);
    return m_eState == ACTIVE && !m_bEmptying && grass < GRASS_LIMIT && grass != resource::UNLIMITED && hay == 0.0f;
}

void building_hay_dryer::update()
{
    const float dt = dryerStep();
    // Drying goes first, so that the laborer count below sees hay made in this same step and drops
    // to zero.
    dry(dt);
    rotInWinter(dt);
    m_iWantedLaborers = wantsMowing() && isMowingMonth(dryerMonth()) ? 1 : 0;
    building::update();
}

void building_hay_dryer::dry(float dt)
{
    const float grass = getResourceAmount(resource::GRASS, false, false);
    if (grass <= 0.0f) return;
    // Zero means no batch is running, so the first grass starts the count at 1. Grass added later
    // does not restart it and turns to hay with the rest, after about 1667 units of frame time (1
    // / 0.0006).
    if (m_flDryingLeft == 0.0f) m_flDryingLeft = 1.0f;
    m_flDryingLeft -= dt * DRYING_RATE;
    if (m_flDryingLeft > 0.0f) return;
    m_flDryingLeft = 0.0f;
    addResource(resource::GRASS, -grass);
    addResource(resource::HAY, grass);
    if (gpWorld) gpWorld->addResourceProduced(resource::HAY, grass);
}

// Hay left in the dryer over winter rots, and everything else stored with it;
// what is only announced is not there to rot.
void building_hay_dryer::rotInWinter(float dt)
{
    if (!isWinterTime(gpWorld ? gpWorld->m_dYearTime : 0.0) || getResourceAmount(resource::HAY, false, false) <= 0.0f)
        return;
    const float loss = dt * WINTER_LOSS;
    // Runs backwards because erase() moves the later records down. Each record that is really
    // there loses the full amount: 1000 units of frame time take 1.8 from it.
    for (int i = m_aResources.size() - 1; i >= 0; --i) {
        resource& r = m_aResources[i];
        if (r.m_bReserved || r.m_bIncoming || r.m_flAmount == resource::UNLIMITED) continue;
        r.m_flAmount -= loss;
        if (r.m_flAmount <= 0.0f) m_aResources.erase(i);
    }
}

// ---- Mowing ----------------------------------------------------------------

std::shared_ptr<ai::task> building_hay_dryer::getTransportTask(citizen* carrier)
{
    if (!wantsMowing()) return building::getTransportTask(carrier);
    const int k = m_iNextRack;
    // The rack starts from nothing for this mower, and the next plan gets the following rack, with
    // rack 0 after rack 3.
    m_afRackProgress[k] = 0.0f;
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = ai::PLAN_MOW_HAY;
    plan->addAction(m_apRackNodes[k], 0.0f, this, ai::action::DRY_HAY, false, -1, nullptr, static_cast<float>(k));
    m_iNextRack = (k + 1) % RACKS;
    plan->addResourceTransfer(m_pEntrance, 0.0f, resource::getCarryModel(resource::GRASS), this,
                              resource{resource::GRASS, 0.0f, false, false}, GRASS_PER_TRIP, 0.0f,
                              ai::action::STAT_NONE);
    return plan;
}

bool building_hay_dryer::advanceDrying(const int& rack)
{
    // A rack that does not exist counts as finished. A real one takes 10 units of frame time at
    // 0.1 each, and its progress then returns to zero, which also stops drawCutHeaps() from
    // drawing the heap.
    if (rack < 0 || rack >= RACKS) return true;
    m_afRackProgress[rack] += dryerStep() * MOW_RATE;
    if (m_afRackProgress[rack] < 1.0f) return false;
    m_afRackProgress[rack] = 0.0f;
    return true;
}

float building_hay_dryer::heldForDrawing() const
{
    return getResourceAmount(resource::GRASS, true, false) + getResourceAmount(resource::HAY, true, false);
}

int building_hay_dryer::hayInstances(int instancePoints, float held)
{
    // With 6 points and 200 held this gives 3 instances; 20 held gives 0.3, cut to 0 and raised to
    // 1, so a small stock still shows.
    return std::clamp(static_cast<int>(static_cast<float>(instancePoints) * held / GRASS_LIMIT), 1, kMaxHayInstances);
}

} // namespace ent
