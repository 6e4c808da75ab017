/*
 * Holds the fixed data of the trade map: the towns with their yearly demands and offers, and the
 * routes that join them to the player's town. A row's position is its identity: routes point at
 * towns by index, and saved deals and trips store town and route indices. Reordering or removing
 * rows would therefore change what existing saves mean. The vectors are built during start-up, so
 * another file's static initialiser must not rely on them.
 */
#include "trade/world_map_table.h"

namespace {

using wmGood = ent::resource;

// clang-format off
const std::vector<worldMapTownRow> kWorldMapTownRows = {
    {"Our city", 603, 544, false, {}, {}},
    {"Merefa", 835, 500, false,
     {{wmGood::SUNFLOWER, 3000}, {wmGood::LIME, 1000}, {wmGood::DRIED_FISH, 2000}, {wmGood::SUNFLOWER_OIL, 3000}, {wmGood::BUCKWHEAT, 1000},
      {wmGood::FLOUR, 5000}, {wmGood::SALO, 1000}, {wmGood::CHICKEN_EGG, 4000}, {wmGood::HORSESHOE, 50}, {wmGood::SALT, 3000}, {wmGood::FLAX, 2000}},
     {{wmGood::LIVE_CHICKEN, 20}, {wmGood::HEMP, 1000}, {wmGood::WHEAT, 1000}, {wmGood::HONEY, 1000}, {wmGood::METAL_PARTS, 100},
      {wmGood::TEXTILE, 1000}, {wmGood::BROADCLOTH, 1000}, {wmGood::WARM_CLOTHES, 1000}, {wmGood::HORSE, 20}, {wmGood::HORSE_FEMALE, 15},
      {wmGood::DRAFT_HORSE, 7}}},
    {"Balakliya", 411, 449, false,
     {{wmGood::FLOUR, 4000}, {wmGood::POTATO, 3000}, {wmGood::DRIED_FISH, 1000}, {wmGood::SUNFLOWER_OIL, 800}, {wmGood::SALO, 4500},
      {wmGood::CLOTHES, 3000}, {wmGood::TEXTILE, 2000}, {wmGood::LEATHER, 1800}, {wmGood::METAL_PARTS, 500}, {wmGood::HORSE_TACK, 30},
      {wmGood::HONEY, 2000}},
     {{wmGood::COW, 20}, {wmGood::BULL, 10}, {wmGood::OX, 12}, {wmGood::PIG, 30}, {wmGood::PIG_BOAR, 30}, {wmGood::IRON, 2000}, {wmGood::HORSE, 20},
      {wmGood::HORSE_FEMALE, 22}, {wmGood::SHEEP, 10}, {wmGood::SHEEP_RAM, 10}, {wmGood::LIME, 1000}, {wmGood::CHARCOAL, 5000},
      {wmGood::NAIL, 1900}}},
    {"Derkachi", 202, 625, false,
     {{wmGood::WHEAT, 4000}, {wmGood::SHOES, 2000}, {wmGood::BUCKWHEAT, 1000}, {wmGood::CHARCOAL, 8000}, {wmGood::CHICKEN_EGG, 2500},
      {wmGood::SUNFLOWER_OIL, 1500}, {wmGood::CLOTHES, 2000}, {wmGood::RASPBERRY, 2000}, {wmGood::HONEY, 1000}, {wmGood::APPLES, 2000}},
     {{wmGood::SALT, 5500}, {wmGood::LIME, 3000}, {wmGood::LEATHER, 2000}, {wmGood::METAL_PARTS, 200}, {wmGood::IRON, 1000},
      {wmGood::IRON_ORE, 2000}, {wmGood::PIG, 10}, {wmGood::PIG_BOAR, 10}, {wmGood::COW, 10}, {wmGood::BULL, 15}, {wmGood::OX, 5}, {wmGood::HORSE, 10},
      {wmGood::FLOUR, 1900}, {wmGood::SALO, 2300}, {wmGood::DRIED_FISH, 500}, {wmGood::POTATO, 8000}}},
    {"Paniutyne", 625, 428, true,
     {{wmGood::SUNFLOWER_OIL, 8000}, {wmGood::FLOUR, 8000}, {wmGood::CLOTHES, 5000}, {wmGood::WARM_CLOTHES, 5000},
      {wmGood::BROADCLOTH, 6000}, {wmGood::SALO, 6500}, {wmGood::RASPBERRY, 6500}, {wmGood::ONIONS, 2000}, {wmGood::CARROT, 2000},
      {wmGood::APPLES, 2000}, {wmGood::LIME, 2000}},
     {{wmGood::SALT, 6000}, {wmGood::IRON_ORE, 8000}, {wmGood::HONEY, 6000}, {wmGood::MEAD, 4500}, {wmGood::DRIED_FISH, 9000}}},
    {"Barvinkove", 940, 565, true,
     {{wmGood::SHEEP_HIDES, 8000}, {wmGood::CUCUMBER, 8000}, {wmGood::POTATO, 3000}, {wmGood::FLOUR, 9000}},
     {{wmGood::LIME, 6000}, {wmGood::IRON, 3000}, {wmGood::IRON_ORE, 8000}, {wmGood::WOOL, 6000}, {wmGood::SHEEPSKIN, 4000},
      {wmGood::BUCKWHEAT, 4000}, {wmGood::HORILKA, 6000}}},
};

// Each row gives the far town's index, the river flag and the x, y pairs between the two ends,
// which are left out themselves. Route order is not town order: route 1 leads to town 3 and route
// 2 to town 2. The last row's points are offsets, so at scale 1, with our town at 603, 544, its
// first point 80, 50 lies at 683, 594.
const std::vector<worldMapRouteRow> kWorldMapRouteRows = {
    {1, false, {655, 470, 679, 395, 763, 372, 814, 319, 845, 333, 856, 354, 853, 448}},
    {3, false, {522, 625, 421, 654, 331, 607, 300, 604, 267, 619, 230, 621}},
    {2, false, {572, 542, 523, 527, 502, 505}},
    {4, true, {594, 491}},
    {5, true, {80, 50, 265, 68}, true},
};
// clang-format on

} // namespace

// The size is also the bound for loaded data: six rows mean a saved deal may name towns 1 to 5.
const std::vector<worldMapTownRow>& worldMapTownTable() { return kWorldMapTownRows; }
// Loaded trips are checked against this size, so dropping a route makes saves that use the highest
// index fail to load.
const std::vector<worldMapRouteRow>& worldMapRouteTable() { return kWorldMapRouteRows; }
