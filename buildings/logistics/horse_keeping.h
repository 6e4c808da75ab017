#pragma once
// What the stable and the wagon shed do alike for the horses they keep:
// four feeds shared by what is in stock and water, the grace before a horse
// dies of want, the year's reserves and the workers' fetch of their own
// supplies.

#include <memory>

#include "buildings/building.h"

class uiBuildingProperties;

namespace ai {
class task;
}

namespace horseKeeping {

// Feed in total, and water, one horse takes per unit of game time.
constexpr float UPKEEP = 0.015f;
constexpr float YEAR = 20000.0f;
constexpr float DAY = 20000.0f / 360.0f;
// A fetch is worth a worker's walk above this share of its request.
constexpr float FETCH_SHARE = 0.8f;
constexpr ent::resource::type FEEDS[] = {ent::resource::WHEAT, ent::resource::BARLEY, ent::resource::LINSEED,
                                         ent::resource::HAY};

// Free stock: neither reserved nor announced as incoming.
float freeStock(const ent::building& b, ent::resource::type type);
// How many of the feeds are in stock.
int feedsInStock(const ent::building& b);
// Horses eat over dt, shared equally by the feeds in stock, and drink; what
// goes is booked as spent. Answers the feeds that were in stock.
int feed(ent::building& b, int horses, float dt);
// The want clock: none while there is feed and water; a first want arms a
// grace of one to four days; true once the grace has run out, which disarms
// it, so the next death takes a new grace.
bool wantStrikes(float& deadline, bool wanting, float now);
// The years the feeds, or the water, last for this many horses.
float feedYears(const ent::building& b, int horses);
float waterYears(const ent::building& b, int horses);
// The panel's line of the years the food, or the water, lasts.
wstr reserveText(float years, bool water);
// Both reserves' lines, the water's below the food's, from the panel's row y.
void drawReserves(uiBuildingProperties& panel, float y, const wstr& food, const wstr& water);
// A death, an arrival or a refusal of the building's horses, on the
// message line with the building as target.
void postNotice(ent::building& b, const wstr& text);
// The workers fetch what the building asked for themselves when the amount
// is worth the walk; horseshoes and tack, when gearToo is off, are left to
// the carriers.
std::shared_ptr<ai::task> fetchOwnSupply(ent::building& b, ent::citizen* worker, bool gearToo);
// The game time now, 0 without a world.
float gameNow();
float frameStep();
// A fraction in 0..1 in thousandths from the game's generator.
float fraction();

} // namespace horseKeeping
