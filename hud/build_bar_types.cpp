/*
 * Lists the building types the build bar offers and works out how many rows of buttons fit the
 * screen. The first number of a table entry is an index into the category names, so the two arrays
 * must change together. The row count depends on nothing but the height and scale passed in.
 */
#include "hud/build_bar_types.h"

#include <algorithm>
#include <cmath>

// Stays at 1, the least buildBarRowsFor can answer, until it is set.
int giBuildBarRows = 1;

// The position is the category number, so a name put in the middle would shift the table entries
// behind it to a wrong title. Category 7, Health, has no entry in the table at present.
const char* const gaBuildBarCategoryNames[kBuildBarCategories] = {
    "Houses",     "Water",     "Production", "Trade & Transport", "Government",
    "Decoration", "Education", "Health",     "Religion"};

// Entries stand in rising category order. The type name tells entries apart, not the title: two of
// them are called Bench. A new entry needs kBuildBarTypeCount raised as well: too many entries do
// not compile, and too few leave null names at the end.
const buildBarType gaBuildBarTable[kBuildBarTypeCount] = {
    {0, "building_hata", "Village house with a garden"},
    {0, "building_hata-fenceless", "Village house"},
    {0, "building_tavern", "Tavern"},
    {1, "building_well", "Well"},
    {1, "building_platform", "Platform"},
    {2, "building_forestry", "Forestry"},
    {2, "building_grain_farm", "Farm"},
    {2, "building_orchard", "Orchard"},
    {2, "building_windmill", "Windmill"},
    {2, "building_chick_farm", "Chicken coop"},
    {2, "building_cowshed", "Cowshed"},
    {2, "building_pigsty", "Pigsty"},
    {2, "building_sheep_farm", "Sheep farm"},
    {2, "building_slaughterhouse", "Slaughterhouse"},
    {2, "building_tannery", "Tannery"},
    {2, "building_hay_dryer", "Hay dryer"},
    {2, "building_carpenter", "Carpentry"},
    {2, "building_charcoal_pile", "Charcoal pile"},
    {2, "building_smithy", "Smithy"},
    {2, "building_smeltery", "Smeltery"},
    {2, "building_clay_pit", "Clay pit"},
    {2, "building_limeworks", "Limeworks"},
    {2, "building_lime_kiln", "Lime kiln"},
    {2, "building_stone_mining_camp", "Stone mining camp"},
    {2, "building_tailor", "Tailor's workshop"},
    {2, "building_weaver", "Weaver's workshop"},
    {2, "building_shoemaker", "Shoemaker's workshop"},
    {2, "building_fulling_mill", "Fulling mill"},
    {2, "building_saddlery", "Saddlery"},
    {2, "building_thatchery", "Thatchery"},
    {2, "building_oil_workshop", "Oil workshop"},
    {2, "building_saltworks", "Saltworks"},
    {2, "building_boatyard", "Boatyard"},
    {2, "building_fishery", "Fishing dock"},
    {3, "building_hay_barrack", "Hay barrack"},
    {3, "building_hay_barrack_big", "Big hay barrack"},
    {3, "building_granary", "Granary"},
    {3, "building_warehouse", "Warehouse"},
    {3, "building_trading_post", "Trading post"},
    {3, "building_trading_dock", "Trading dock"},
    {3, "building_shop", "Market stall"},
    {3, "building_cart_parking", "Cart parking"},
    {3, "building_cart_shed", "Cart shed"},
    {3, "building_wagon_shed", "Wagon shed"},
    {3, "building_stable", "Stable"},
    {3, "building_bridge", "Wooden bridge"},
    {4, "building_rada", "Town hall"},
    {4, "building_construction_office", "Construction office"},
    {5, "building_fence-fence14sections", "Fence 1"},
    {5, "building_fence-fence_wood4x15", "Fence 2"},
    {5, "building_fence-fence_wood15sections", "Fence 3"},
    {5, "building_fence-fence4", "Fence 4"},
    {5, "building_fence-fence_wood_massive", "Fence 5"},
    {5, "building_arc-arc01", "Big arch"},
    {5, "building_arc-arc03", "Big arch 2"},
    {5, "building_arc-arc02", "Small arch"},
    {5, "building_bell_post", "Bell post"},
    {5, "building_birdhouse", "Birdhouse"},
    {5, "building_tree-tree_yasen", "Ash tree"},
    {5, "building_tree-tree_klen", "Maple tree"},
    {5, "building_tree-tree_shypshyna", "Dog-rose bush"},
    {5, "building_tree-tree_berizka", "Birch tree"},
    {5, "building_tree-tree_topolya", "Cottonwood tree"},
    {5, "building_tree-tree_pine_small", "Pine tree"},
    {5, "building_tree-tree_smereka", "Spruce tree"},
    {5, "building_tree-tree_cherry", "Cherry tree"},
    {5, "building_tree-tree_apple", "Apple tree"},
    {5, "building_tree-tree_apricot", "Apricot tree"},
    {5, "building_bench-building_bench", "Bench"},
    {5, "building_bench-building_bench2", "Bench"},
    {5, "building_gazebo", "Gazebo 1"},
    {5, "building_gazebo-building_gazebo2", "Gazebo 2"},
    {6, "building_primary_school", "Primary school"},
    {8, "building_grave", "Burial plot"},
    {8, "building_chapel-building_small_chapel1", "Small chapel 1"},
    {8, "building_church-building_church1", "Church"},
};

// The scale must be large enough that 136 times it does not round to 0, because that is the
// divisor.
int buildBarRowsFor(float screenHeight, float uiScale)
{
    // Measures are rounded one by one to whole pixels, as hud::scaled does.
    const auto r = [uiScale](float v) { return std::round(v * uiScale); };
    // 260 units are kept free and a row takes 136. At scale 1 a height of 768 gives 508 / 136,
    // about 3.7; at scale 1.5 a height of 1080 gives 690 / 204, about 3.4.
    const float rows = std::fabs((screenHeight - r(160) - r(100)) / r(136));
    // The cast drops a row that would fit just in part, so both examples give 3. A height of 1080
    // at scale 1 gives 6 and is cut to 5.
    return std::max(1, std::min(5, static_cast<int>(rows)));
}
