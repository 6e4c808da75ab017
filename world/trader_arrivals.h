#pragma once

#include <functional>

struct deal;

namespace ent {
class agent;
} // namespace ent

// A trip of a world-map deal reaching the town: the trader or drover appears
// at the map's edge and heads for the building that serves the deal. When no
// building can, the player is told why and the trip counts as finished. All
// run on the main thread; a deal that is not sound (unknown resource,
// negative or non-number amounts) creates nothing and ends its trip.

// Goods by ox wagon or trading boat to a trading post or dock; live chickens
// and pigs to the coop or pigsty with the most free places.
void onTraderArrived(deal* d);
// A drover with the deal's horses, sheep or cattle for the stable, sheep
// farm or cowshed with the most free places.
void createLandHorseTrader(deal* d);
void createLandSheepTrader(deal* d);
void createLandTradeShepherd(deal* d);
