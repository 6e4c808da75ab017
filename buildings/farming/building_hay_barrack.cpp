/*
 * Moves the roof and the hay of a store with what lies in it, and looks for new hay. An update of
 * an active barrack sums the stock, turns it into two target lifts, eases the saved heights toward
 * them and places the parts to match. The parts are reached by index, so init must add them in the
 * order that PART_ROOF and PART_HAY expect.
 */
#include "buildings/farming/building_hay_barrack.h"

#include <algorithm>
#include <cmath>

#include "buildings/record_fields.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Moves toward the target by the frame's game step, never past it; a paused
// game (no step) leaves the part where it stands.
void approach(float& height, float target)
{
    const float dt = gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f;
    const float step = std::clamp((target - height) * dt, -1.0f, 1.0f);
    height += step;
    // When dt is above 1 the step can overshoot: a gap of 0.5 at dt 2 gives a step of 1, which is
    // pulled back to the target.
    if ((step > 0.0f && height > target) || (step < 0.0f && height < target)) height = target;
}

mat4 lifted(const mat4& at, float height)
{
    mat4 lift;
    lift.setTranslation(vec3(0.0f, height, 0.0f));
    return at * lift;
}

// The barrack's record after the building's: its roof and hay, in file order.
auto liftFields(building_hay_barrack& b)
{
    // Save and load both go through this one tie of references, so moving a field here changes the
    // record's layout for both.
    return std::tie(b.m_flRoofHeight, b.m_flRoofTarget, b.m_flHayHeight, b.m_flHayTarget);
}

} // namespace

building_hay_barrack::building_hay_barrack()
{
    m_flStorageCapacity = CAPACITY;
    m_bLaborerByHands = true;
    m_bLaborerByCart = true;
    m_bHasTransportOptions = true;
    m_bStraightCartWalk = true;
    m_bStraightCarryWalk = true;
    m_bNoFullAlert = true;
    m_iMaxWorkers = 0;
}

void building_hay_barrack::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        // Snow lies on the roof, not under it, and only thinly on the hay.
        addTownPart(*this, "building_hay_barrack.tst", "building_hay_barrack.build")->m_flShade = 0.0f;
        addTownPart(*this, "building_hay_barrack_roof.tst", nullptr);
        buildingPart* hay = addTownPart(*this, "building_hay_barrack_hay.tst", nullptr);
        hay->m_bVisible = false;
        hay->m_flShade = HAY_SNOW;
    }
    addHayRequest(CAPACITY);
}

void building_hay_barrack::addHayRequest(float perOrder)
{
    // If any request is already there, it stays as it is and perOrder has no effect.
    if (m_aSupplyRequests.isEmpty()) m_aSupplyRequests.push(supply_request{resource::HAY, perOrder, 0.0f, 0.0f});
}

void building_hay_barrack::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, liftFields(*this));
}

void building_hay_barrack::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, liftFields(*this));
    for (float* lift : {&m_flRoofHeight, &m_flRoofTarget, &m_flHayHeight, &m_flHayTarget})
        recordFields::repairRange(*lift, MAX_LIFT, className(), "a lift of");
}

float building_hay_barrack::hayStock() const
{
    float sum = 0.0f;
    for (const resource& r : m_aResources) {
        if (r.m_eType != resource::HAY || r.m_bIncoming) continue;
        // UNLIMITED is a marker, not an amount to add up, so it is handed on as the whole answer;
        // hay still on its way was left out above.
        if (r.m_flAmount == resource::UNLIMITED) return resource::UNLIMITED;
        sum += r.m_flAmount;
    }
    return sum;
}

void building_hay_barrack::update()
{
    if (m_eState == ACTIVE) moveParts();
    building::update();
}

void building_hay_barrack::moveParts()
{
    const float h = hayStock();
    // The roof stays down up to ROOF_START and then rises evenly: at ROOF_START plus half of
    // ROOF_SPAN it aims for half of MAX_LIFT.
    m_flRoofTarget = MAX_LIFT * std::clamp((h - ROOF_START) / ROOF_SPAN, 0.0f, 1.0f);
    approach(m_flRoofHeight, m_flRoofTarget);
    m_flHayTarget = std::min(MAX_LIFT, h * HAY_LIFT_PER_UNIT);
    approach(m_flHayHeight, m_flHayTarget);
    if (m_aParts.size() <= PART_HAY) return;
    m_aParts[PART_ROOF]->m_matWorld = lifted(m_matWorld, m_flRoofHeight);
    m_aParts[PART_HAY]->m_matWorld = lifted(m_matWorld, m_flHayHeight);
    m_aParts[PART_HAY]->m_bVisible = h > 0.0f;
}

// Barracks fill only from hay dryers, and only while the dryers hold enough
// for the fetch.
building* building_hay_barrack::findSupplier(const resource& type, const float& minimum, const bool& firstFound)
{
    const float inDryers = gpWorld ? gpWorld->m_flHayStock : 0.0f;
    // The world's hay total rules out a hopeless search: with 20 in stock and a minimum of 30 no
    // supplier is looked for.
    if (inDryers <= 0.0f || inDryers < minimum) return nullptr;
    return findNearestSupplier(type.m_eType, m_pEntrance, this, SUPPLY_NO_HAY_BARRACKS, minimum, firstFound);
}

} // namespace ent
