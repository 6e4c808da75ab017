/*
 * Holds the reckoning that small-animal pens have in common: where an animal strolls, what it
 * eats, when want kills it and what a worker fetches. The functions keep no state of their own;
 * the caller passes the building and, for wantDue, the deadline it stores. Clock values come from
 * gpWorld and fall back to 0 without a world, and the random draws come from the game's own
 * sequence, so their number and order affect every later draw.
 */
#include "buildings/farming/animal_pen.h"

#include "core/random.h"
#include "ent/agent.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {
namespace animalPen {

float unitDraw() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

float frameStep() { return gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f; }

float gameTime() { return gpWorld ? static_cast<float>(gpWorld->getGameTime()) : 0.0f; }

bool isKept(const base* e, const char* animal) { return e && e->isAgent() && e->isType(str(animal)); }

namespace {

// With turn 20 and back 70, an animal at 15 walks on, one at 45 tosses a coin and one at 80 turns
// back. Below turn no random number is drawn; from turn upward one is, even when back already
// decides.
float strollDirection(float at, float turn, float back)
{
    if (at < turn) return 1.0f;
    return gameRandom() % 2 == 0 && at < back ? 1.0f : -1.0f;
}

} // namespace

vec3 yardPoint(const building& b, const yardWalk& walk, const vec3& from)
{
    if (from.x == 0.0f && from.y == 0.0f && from.z == 0.0f) {
        const float z = walk.m_flZ0 + walk.m_flZSpan * unitDraw();
        const float x = walk.m_flX0 + walk.m_flXSpan * unitDraw();
        return b.m_matWorld.transformPoint(vec3(x, 0.0f, z));
    }
    mat4 toLocal = b.m_matWorld;
    // A matrix that cannot be inverted gives no local position, so the animal stays where it is.
    if (!toLocal.invert()) return from;
    vec3 local = toLocal.transformPoint(from);
    const float dx = strollDirection(local.x, walk.m_flXTurn, walk.m_flXBack);
    const float dz = strollDirection(local.z, walk.m_flZTurn, walk.m_flZBack);
    // The step runs from 1 up to just under m_flStep: with 15 and a draw of 0.5 it is 8.
    local.x += dx * (1.0f + (walk.m_flStep - 1.0f) * unitDraw());
    local.z += dz * (1.0f + (walk.m_flStep - 1.0f) * unitDraw());
    return b.m_matWorld.transformPoint(local);
}

float freeStock(const building& b, resource::type type) { return b.getResourceAmount(type, false, false); }

bool wantDue(const building& b, bool feed, float& deadline, float grace, float spread)
{
    const bool water = freeStock(b, resource::WATER) > 0.0f;
    const float now = gameTime();
    if (feed && water) {
        deadline = -1.0f;
        return false;
    }
    // A deadline of -1 means the clock is off. Nothing here resets it after it has passed, so the
    // caller must set it back to -1 after a death, or the next call reports one again.
    if (deadline == -1.0f) {
        deadline = now + (grace + spread * unitDraw()) * DAY;
        return false;
    }
    return now >= deadline;
}

int availableFeeds(const building& b, std::initializer_list<resource::type> feeds,
                   resource::type (&out)[resource::COUNT])
{
    int k = 0;
    for (resource::type feed : feeds)
        if (freeStock(b, feed) > 0.0f) out[k++] = feed;
    return k;
}

void eatAndDrink(building& b, std::initializer_list<resource::type> feeds, float amount, float water)
{
    // Water goes first because the missing-feed return below would otherwise stop a hungry herd
    // from drinking.
    if (water > 0.0f) {
        b.addResource(resource::WATER, -water);
        if (gpWorld) gpWorld->addResourceSpent(resource::WATER, water);
    }
    resource::type available[resource::COUNT];
    const int k = availableFeeds(b, feeds, available);
    if (k == 0 || amount <= 0.0f) return;
    const float share = amount / static_cast<float>(k);
    for (int i = 0; i < k; ++i) {
        b.addResource(available[i], -share);
        if (gpWorld) gpWorld->addResourceSpent(available[i], share);
    }
}

const supply_request* requestOf(const building& b, resource::type type)
{
    for (const supply_request& r : b.m_aSupplyRequests)
        if (r.m_eType == type) return &r;
    return nullptr;
}

resource chooseFetch(building& b, std::initializer_list<resource::type> feeds, float feedNeeded)
{
    const float water = b.getResourceAmount(resource::WATER, false, true);
    const supply_request* request = requestOf(b, resource::WATER);
    const float perOrder = request ? request->m_flAmount : 0.0f;
    float feed = 0.0f;
    for (resource::type type : feeds) feed += b.getResourceAmount(type, false, true);
    // With 300 per order and 60 held or expected, 240 is asked for. Without a water request
    // perOrder is 0, so this test fails and the building chooses.
    if (perOrder - water > 0.0f && feed > feedNeeded && water < 100.0f &&
        (b.findSupplier(resource{resource::WATER, 0.0f, false, false}, 50.0f, true) ||
         b.findSupplier(resource{resource::DRINKING_WATER, 0.0f, false, false}, 50.0f, true)))
        return resource{resource::WATER, perOrder - water, false, false};
    return b.building::chooseResourceToFetch();
}

std::shared_ptr<ai::task> fetchTask(building& b, citizen* carrier, const resource& wanted)
{
    if (!b.m_bWorkerByHands && !b.m_bWorkerByCart) return nullptr;
    const supply_request* request = requestOf(b, wanted.m_eType);
    const float perOrder = request ? request->m_flAmount : 0.0f;
    // An order of 100 needs more than 80 missing before anyone walks. The wanted resource only
    // decides whether to go; getTransportTask plans the trip without it.
    if (wanted.m_eType == resource::NONE || wanted.m_flAmount <= 0.8f * perOrder) return nullptr;
    return b.getTransportTask(carrier);
}

} // namespace animalPen
} // namespace ent
