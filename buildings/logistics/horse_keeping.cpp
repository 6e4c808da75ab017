/*
 * Holds the upkeep rules for buildings that keep horses: what the horses eat and drink, how long
 * the stock lasts, when want strikes and when a worker fetches supplies. The functions work on the
 * building passed in and keep no state; the want deadline lives with the caller, who hands it in
 * on each call.
 */
#include "buildings/logistics/horse_keeping.h"

#include "core/number_text.h"
#include "core/random.h"
#include "ent/task.h"
#include "world/front_end_seam.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace horseKeeping {

float freeStock(const ent::building& b, ent::resource::type type) { return b.getResourceAmount(type, false, false); }

int feedsInStock(const ent::building& b)
{
    int n = 0;
    for (ent::resource::type type : FEEDS)
        if (freeStock(b, type) > 0.0f) ++n;
    return n;
}

namespace {

void eat(ent::building& b, ent::resource::type type, float amount)
{
    // Also turns away NaN. Stock and the world's spending total change together, so consumption
    // should go through here.
    if (!(amount > 0.0f)) return;
    b.addResource(type, -amount);
    if (gpWorld) gpWorld->addResourceSpent(type, amount);
}

} // namespace

// Returns the number of feeds in stock before eating. With two of the four feeds in stock each
// gives half the need; with none, no feed is taken but water still is.
int feed(ent::building& b, int horses, float dt)
{
    const int feeds = feedsInStock(b);
    const float need = static_cast<float>(horses) * UPKEEP * dt;
    if (feeds > 0) {
        // Counted before eating, so a feed used up now still takes its share.
        bool inStock[4] = {};
        for (int i = 0; i < 4; ++i) inStock[i] = freeStock(b, FEEDS[i]) > 0.0f;
        for (int i = 0; i < 4; ++i)
            if (inStock[i]) eat(b, FEEDS[i], need / static_cast<float>(feeds));
    }
    eat(b, ent::resource::WATER, need);
    return feeds;
}

// A deadline of -1 means no want is running. The first wanting call sets it one to almost four
// days ahead, and a call at or after it returns true and clears it, so lasting want strikes again
// after a new wait. Any call without want cancels the wait.
bool wantStrikes(float& deadline, bool wanting, float now)
{
    if (!wanting) {
        deadline = -1.0f;
        return false;
    }
    if (deadline == -1.0f) {
        deadline = now + (1.0f + 3.0f * fraction()) * DAY;
        return false;
    }
    if (now < deadline) return false;
    deadline = -1.0f;
    return true;
}

// Needs at least one horse, since zero makes the divisor zero. The feeds are summed because they
// replace one another.
float feedYears(const ent::building& b, int horses)
{
    float stock = 0.0f;
    for (ent::resource::type type : FEEDS) stock += freeStock(b, type);
    return stock / (static_cast<float>(horses) * YEAR * UPKEEP);
}

float waterYears(const ent::building& b, int horses)
{
    return freeStock(b, ent::resource::WATER) / (static_cast<float>(horses) * YEAR * UPKEEP);
}

void postNotice(ent::building& b, const wstr& text)
{
    seams::frontEnd().postMessage(MESSAGE_WARNING, text, &b, NO_TOWN);
}

std::shared_ptr<ai::task> fetchOwnSupply(ent::building& b, ent::citizen* worker, bool gearToo)
{
    if (!b.m_bWorkerByHands && !b.m_bWorkerByCart) return nullptr;
    const ent::resource wanted = b.chooseResourceToFetch();
    if (wanted.m_eType == ent::resource::NONE) return nullptr;
    if (!gearToo && (wanted.m_eType == ent::resource::HORSESHOE || wanted.m_eType == ent::resource::HORSE_TACK))
        return nullptr;
    float perOrder = 0.0f;
    for (const supply_request& r : b.m_aSupplyRequests)
        if (r.m_eType == wanted.m_eType) perOrder = r.m_flAmount;
    // Small shortages wait until more than FETCH_SHARE of the order amount is missing, which
    // spares the worker trips for tiny loads.
    if (wanted.m_flAmount <= FETCH_SHARE * perOrder) return nullptr;
    std::shared_ptr<ai::task> plan = b.createTransportTask(worker, nullptr, nullptr);
    // A plan without actions counts as no plan, so the caller can go on to other work.
    return plan && plan->hasActions() ? plan : nullptr;
}

float gameNow() { return gpWorld ? static_cast<float>(gpWorld->getGameTime()) : 0.0f; }

float frameStep() { return gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f; }

// Gives 0 to 0.999 in steps of a thousandth and never reaches 1.
float fraction() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

} // namespace horseKeeping
