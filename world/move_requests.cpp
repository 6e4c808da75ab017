/*
 * Reserves stock for the player's resource moves, gives it back, and saves, loads and prunes the
 * list of moves. The order after a load matters: readMoveRequests appends the records, the archive
 * then fills in their buildings, and only then can dropUnusableMoveRequests judge them, since a
 * record still without its buildings fails the test.
 */
#include "world/move_requests.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/resource.h"
#include "save/saved_game_items.h"
#include "world/world_state.h"

bool isRestorableMoveRequest(const moveRequest& request)
{
    constexpr int kResourceCount = 105;
    const bool knownVehicle = request.m_iVehicle == moveRequest::BY_WAGON || request.m_iVehicle == moveRequest::BY_CART;
    // Resource 0 is refused like 105 and above, so 1 to 104 pass.
    return knownVehicle && request.m_iResource > 0 && request.m_iResource < kResourceCount &&
           std::isfinite(request.m_flAmount) && request.m_pSource && request.m_pDestination;
}

float reserveForMove(ent::base& source, int resource, float amount)
{
    const auto type = static_cast<ent::resource::type>(resource);
    // Asked for 50 with 30 free, the source sets aside 30 and the caller learns it got 30.
    const float held = std::min(amount, source.getResourceAmount(type, false, false));
    // Written as a negated test so that an amount that is not a number also ends here; `held <= 0`
    // would let it through.
    if (!(held > 0.0f)) return 0.0f;
    source.reserveResource(type, held);
    return held;
}

void releaseMoveRequest(const moveRequest& r, const ent::base* leaving)
{
    const auto type = static_cast<ent::resource::type>(r.m_iResource);
    if (r.m_pDestination && r.m_pDestination != leaving) r.m_pDestination->cancelIncoming(type, r.m_flAmount);
    if (r.m_pSource && r.m_pSource != leaving && r.m_iReserved) r.m_pSource->cancelReservation(type, r.m_flAmount);
}

void dropMoveRequestsOf(worldState& world, ent::base* e)
{
    // Walking from the end, an erase shifts only entries already looked at.
    for (int i = world.m_aMoveRequests.size() - 1; i >= 0; --i) {
        const moveRequest& r = world.m_aMoveRequests[i];
        if (r.m_pSource != e && r.m_pDestination != e) continue;
        // The end that stays gives back what the move held there.
        releaseMoveRequest(r, e);
        // r refers into the list, so it must be released before its entry is erased.
        world.m_aMoveRequests.erase(i, 1);
    }
}

void dropUnusableMoveRequests(worldState& world)
{
    for (int i = world.m_aMoveRequests.size() - 1; i >= 0; --i) {
        const moveRequest& r = world.m_aMoveRequests[i];
        if (isRestorableMoveRequest(r)) continue;
        logLine("WARNING: move request %d (vehicle %d, resource %d) dropped", i, r.m_iVehicle, r.m_iResource);
        world.m_aMoveRequests.erase(i, 1);
    }
}

namespace {

constexpr int32_t kMaxMoveRequests = 100000;
constexpr int64_t kSavedMoveRequestBytes = 20;

} // namespace

void writeMoveRequests(archive& ar, const worldState& world)
{
    ar.writeInt(world.m_aMoveRequests.size());
    for (const moveRequest& r : world.m_aMoveRequests) saved::writeMoveRequest(ar, r);
}

void readMoveRequests(archive& ar, worldState& world)
{
    int32_t count = 0;
    ar.readInt(count);
    // The product is formed in 64 bits, and the test comes before the resize, so a damaged count
    // cannot ask for a huge list. A count of 1000 needs 20000 bytes left.
    if (count < 0 || count > kMaxMoveRequests || count * kSavedMoveRequestBytes > ar.bytesLeft()) {
        logLine("ERROR: move request count %d out of range in the saved game", count);
        throw 0;
    }
    // The records are read in place: their buildings are filled in where
    // they stand when the archive resolves its references.
    const int first = world.m_aMoveRequests.size();
    // With 5 moves already listed and 3 read, the new ones fill places 5 to 7.
    world.m_aMoveRequests.resize(first + count);
    for (int32_t i = 0; i < count; ++i) saved::readMoveRequest(ar, world.m_aMoveRequests[first + i]);
}
