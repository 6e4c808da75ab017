/*
 * Builds the boat's parts and sound, rocks it as game time passes and stores it in saves. update
 * works out the pitch and roll that the drawing code turns into a matrix, then hands over to
 * transport::update. save and load run the base class first and must keep the same field order.
 */
#include "ent/fishing_boat.h"

#include <cmath>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float ROW_LEVEL = 0.3f;

} // namespace

fishing_boat::fishing_boat()
{
    // The rocking is only seen, so its phase leaves the game's sequence alone.
    m_flBobPhase = presentationFraction() * 5.0f;
    m_flWalkSpeed = 0.3f;
    m_vDriverSeat = vec3(0.0f, -3.5f, 2.0f);
    startLoop("sounds/boat_row_loop.wav", 5.0f, 800.0f);
    // The drawing code picks parts by index, from hull 0 to fish load 5, so this order is fixed.
    for (const char* model : {"fishing_boat.tst", "fishing_boat_stencil.tst", "fishing_boat_paddle.tst",
                              "fishing_boat_paddle.tst", "fishing_boat_interior.tst", "carry_fish.tst"})
        addPart(model);
}

void fishing_boat::update()
{
    setLoopLevel(ROW_LEVEL);
    // Under snow the last tilt is kept rather than levelled. Pitch stays within 1 and roll within
    // 0.5.
    if (gpWorld && gpWorld->m_flSnowAmount < STILL_SNOW) {
        const double t = gpWorld->getGameTime() + m_flBobPhase;
        m_flBobPitch = static_cast<float>(std::sin(t * 2.0));
        m_flBobRoll = static_cast<float>(std::sin(t * 3.0) * 0.5);
    }
    wearWhileWorking(WEAR);
    transport::update();
}

void fishing_boat::save(archive& ar)
{
    transport::save(ar);
    ar.writeVec3(m_vReservedPoint);
    ar.writeInt(m_flBobPitch);
    ar.writeInt(m_flBobRoll);
    ar.writeEntRef(static_cast<base*>(m_pFishery));
    ar.writeEntRef(m_pMooredAt);
}

void fishing_boat::load(archive& ar)
{
    transport::load(ar);
    ar.readVec3(m_vReservedPoint);
    ar.readInt(m_flBobPitch);
    ar.readInt(m_flBobRoll);
    ar.readEntRef(&m_pFishery);
    ar.readEntRef(&m_pMooredAt);
    if (!std::isfinite(m_flBobPitch) || !std::isfinite(m_flBobRoll)) {
        logLine("WARNING: fishing_boat rocking is not a number; set level");
        m_flBobPitch = 0.0f;
        m_flBobRoll = 0.0f;
    }
}

} // namespace ent
