/*
 * Answers, from tables fixed at compile time, which files are loaded, in what order, and which of
 * them get special treatment. A caller picks a list and receives a view of the table itself, so
 * nothing is copied, allocated or read from disk. The names are the keys that tie the tables
 * together: the snow-map and cluster-radius tables repeat names from the static-model list, and
 * the spelling must match to the letter. Positions matter as well, because snow layers come from
 * table order. Nothing here changes at run time, so the functions may be called in any order.
 */
#include "assets/model_manifest.h"

#include <algorithm>
#include <utility>

namespace {

// Static models (buildings, props, carried goods, plants, fences, vehicles)
// and the floor and snow-block point files, in loading order.
// clang-format off
const char* const kManifestModelPaths[] = {
    "well02_base.tst", "well02_hole.tst", "test.tst", "foam.tst", "well02_rudder.tst", "well02_rope.tst",
    "well02_fence.tst", "well02_bucket.tst", "well02_shadow.tst", "marker.tst", "marker_tree.tst",
    "marker_tree2.tst", "marker_tree3.tst", "building_grave.tst", "building_grave_var01.tst",
    "building_grave_var02.tst", "building_grave_var03.tst", "building_grave_var04.tst",
    "building_grave_var05.tst", "building_grave_var06.tst", "building_grave_var07.tst",
    "building_grave_var08.tst", "building_grave_var09.tst", "building_grave_var10.tst",
    "building_grave_var11.tst", "building_grave_var12.tst", "building_hay_dryer.tst", "hay_dryer_hay.tst",
    "hay_piece.tst", "arc01.tst", "arc02.tst", "arc03.tst", "viz_forward.tst", "viz_back.tst",
    "viz_back_wheels.tst", "viz_forward_wheels.tst", "viz_wood.tst", "viz_clay.tst", "viz_brick.tst",
    "plough_build.tst", "chumak_viz_forward.tst", "chumak_viz_back.tst", "chumak_viz_back_driver.tst",
    "chumak_viz_wheels.tst", "building_cart_parking.tst", "cart.tst", "cart_wheels.tst", "cart_build.tst",
    "cart_wood.tst", "cart_firewood.tst", "cart_charcoal.tst", "cart_clay.tst", "cart_limestone.tst",
    "cart_brick.tst", "cart_luggage.tst", "cart_fish.tst", "cart_dried_fish.tst", "cart_beef.tst",
    "cart_crates.tst", "cart_hay.tst", "cart_sacks.tst", "cart_thatch.tst", "cart_pig.tst", "door01.tst",
    "carry_wheat.tst", "carry_crate.tst", "carry_bucket.tst", "carry_basket.tst", "carry_oil.tst",
    "carry_chicken.tst", "carry_log.tst", "carry_clay.tst", "carry_charcoal.tst", "carry_wood.tst",
    "carry_iron.tst", "carry_flour.tst", "carry_limestone.tst", "carry_potato.tst", "carry_fish.tst",
    "carry_dried_fish.tst", "carry_beef.tst", "carry_hay.tst", "carry_thatch.tst", "carry_pig.tst",
    "carry_chicken_eggs.tst", "carry_salo.tst", "carry_honey.tst", "harvest_log.tst", "sack.tst",
    "sack_stack.tst", "oil_stack.tst", "wood_stack.tst", "clay_stack.tst", "crate_stack.tst",
    "thatch_stack.tst", "reed_stack.tst", "stook.tst", "pit_hole.tst", "pit_hole.snowblock",
    "fence_wood15sections.tst", "fence_wood4x15.tst", "fence14sections.tst", "fence_low14sections.tst",
    "fence_cherepok.tst", "bridge_seg.tst", "bridge_end.tst", "bridge_support.tst", "wheat.tst",
    "plant_buckwheat.tst", "plant.tst", "plant_cane.tst", "plant_lopuh.tst", "plant_underwater.tst",
    "grass_cluster.tst", "plant_flower1.tst", "plant_flower2.tst", "plant_flower3.tst", "plant_flower4.tst",
    "sunflower.tst", "potato.tst", "hemp.tst", "building_clay_pit.tst", "building_bench.tst",
    "building_windmill.tst", "windmill02.floor", "windmill02_wings.tst", "windmill02_wings_more.tst",
    "windmill02_wings_blurred.tst", "windmill02_base.tst", "building_windmill.snowblock",
    "building_camp_center.tst", "building_camp_storage.tst", "namet02.tst", "namet02_box.tst",
    "namet02_barrel.tst", "prop_barrel.tst", "namet02_bucket.tst", "namet02_basket.tst", "vatra.tst",
    "camp_bench_log.tst", "building_camp_parking.tst", "building_tailor.tst", "building_tailor.floor",
    "building_thatchery.tst", "building_thatchery.floor", "building_weaver.tst", "building_weaver.floor",
    "building_slaughterhouse.tst", "building_slaughterhouse.floor", "building_tannery.tst",
    "building_tannery.floor", "building_fishery.tst", "building_fishery.floor", "fishery.snowblock",
    "fishing_boat.tst", "fishing_boat_build.tst", "fishing_boat_interior.tst", "fishing_boat_stencil.tst",
    "fishing_boat_paddle.tst", "baidak.tst", "baidak_dry.tst", "baidak_cargo.tst", "baidak_stencil.tst",
    "building_boatyard.tst", "building_boatyard.floor", "building_oil_workshop.tst",
    "building_oil_workshop.floor", "building_grain_farm.tst", "building_chick_farm.tst",
    "building_chick_farm.floor", "building_shoemaker.tst", "building_shoemaker.floor", "building_granary.tst",
    "building_granary.floor", "building_cowshed.tst", "building_cowshed.floor", "building_hay_barrack.tst",
    "building_hay_barrack_roof.tst", "building_hay_barrack_hay.tst", "building_hay_barrack.snowblock",
    "stable_detail01.tst", "building_wagon_shed.tst", "building_wagon_shed.snowblock",
    "building_carpenter.tst", "building_carpenter.floor", "carpenter_icicles.tst", "viz_build.tst",
    "chumak_viz_build.tst", "building_forestry.tst", "building_forestry.snowblock",
    "building_cart_parking.snowblock", "building_camp_center.snowblock", "building_camp_storage.snowblock",
    "building_shop.snowblock", "building_trading_post.snowblock", "building_granary.snowblock",
    "building_fishery.snowblock", "building_boatyard.snowblock", "building_oil_workshop.snowblock",
    "building_thatchery.snowblock", "building_smithy.snowblock", "building_carpenter.snowblock",
    "building_forestry_logs.tst", "tartak_icicles.tst", "building_charcoal_pile.tst",
    "building_charcoal_pile_firewood.tst", "building_charcoal_pile_clay.tst",
    "building_charcoal_pile_charcoal.tst", "building_trading_post.tst", "trading_post.snowblock",
    "building_shop.tst", "shop_flour.tst", "shop_potato.tst", "shop_chicken_eggs.tst", "shop_salo.tst",
    "shop_chicken_meat.tst", "shop_fish.tst", "shop_beef.tst", "shop_milk.tst", "shop_sunflower_oil.tst",
    "shop_dried_fish.tst", "shop_clothes.tst", "shop_shoes.tst", "shop_buckwheat.tst", "latattya.tst",
    "building_rada.tst", "building_rada.floor", "building_smithy.tst", "building_smithy.floor", "stone01.tst",
    "stone02.tst", "stone03.tst", "stone04.tst", "stone05.tst", "stone06.tst", "stone07.tst", "stone08.tst",
    "stone09.tst", "carry_firewood.tst", "carry_reed.tst", "carry_hemp.tst", "carry_milk.tst",
    "carry_sunflower.tst", "carry_clothes.tst", "carry_buckwheat.tst", "carry_basket2.tst",
    "stack_sunflower.tst", "stack_potato.tst", "cart_iron.tst", "cart_potato.tst", "building_warehouse.tst",
    "building_warehouse.floor", "building_warehouse.snowblock", "viz_back_driver.tst", "shop_firewood.tst",
    "building_platform.tst", "building_platform.floor", "building_pigsty.tst", "building_pigsty.snowblock",
    "building_pigsty.floor", "animal_chick_hatchling.tst", "fence4.tst", "building_small_chapel1.tst",
    "carry_hay_wet.tst", "building_shop_var1.tst", "building_shop_var2.tst", "building_shop_var3.tst",
    "building_lime_kiln.tst", "building_lime_kiln.snowblock", "building_lime_kiln_layers.tst",
    "building_lime_kiln_floor1.floor", "building_lime_kiln_floor2.floor", "building_limeworks.tst",
    "building_limeworks.snowblock", "building_church1.tst", "building_church1.snowblock",
    "building_stable.tst", "building_stable.snowblock", "building_stone_mining_camp.tst",
    "building_stone_mining_camp.snowblock", "building_stone_mining_camp_stack1.tst",
    "building_stone_mining_camp_stack2.tst", "building_stone_mining_camp_stack1_stones.tst",
    "building_stone_mining_camp_stack2_stones.tst", "building_saddlery.tst", "building_saddlery.snowblock",
    "stone_cart.tst", "stone_cart_wheel.tst", "stone_cart_limestone.tst", "stone_cart_stone.tst",
    "building_finite_deposit_stone01.tst", "building_finite_deposit_stone02.tst",
    "building_finite_deposit_stone03.tst", "building_finite_deposit_stone04.tst",
    "building_finite_deposit_limestone01.tst", "stone_stack.tst", "building_trading_dock.tst",
    "building_bench2.tst", "willow_test.tst", "building_saltworks.tst", "building_saltworks_part2.tst",
    "building_saltworks_wheel.tst", "building_gazebo.tst", "building_gazebo2.tst", "building_cart_shed.tst",
    "namet02_basket2.tst", "camp_center_axe.tst", "flowerbed01.tst", "flowerbed02.tst", "flowerbed03.tst",
    "flowerbed04.tst", "flowerbed05.tst", "marker_x.tst", "building_construction_office.tst",
    "plant_cabbage.tst", "plant_beet.tst", "plant_carrot.tst", "plant_onion.tst", "plant_cucumber.tst",
    "building_bell_post.tst", "viz_back_cargo_generic.tst", "shop_carrot.tst", "shop_beetroot.tst",
    "shop_raspberry.tst", "shop_onions.tst", "shop_cucumber.tst", "shop_cabbage.tst",
    "building_hata_base_01.tst", "building_hata_base_02.tst", "building_hata_base_03.tst",
    "building_hata_base_04.tst", "building_hata_base_05.tst", "building_hata_base_01_lod.tst",
    "building_hata_base_02_lod.tst", "building_hata_base_03_lod.tst", "building_hata_base_04_lod.tst",
    "building_hata_base_05_lod.tst", "building_hata_roof_01.tst", "building_hata_roof_02.tst",
    "building_hata_roof_03.tst", "building_hata_roof_04.tst", "building_hata_roof_05.tst",
    "building_hata_roof_06.tst", "building_hata_roof_07.tst", "building_hata_doorway_000.tst",
    "building_hata_doorway_001.tst", "building_hata_doorway_002.tst", "building_hata_doorway_003.tst",
    "building_hata_doorway_004.tst", "building_hata_doorway_005.tst", "building_hata_window_m_000.tst",
    "building_hata_window_m_001.tst", "building_hata_window_m_002.tst", "building_hata_window_m_003.tst",
    "building_hata_window_m_004.tst", "building_hata_window_m_005.tst", "building_hata_window_m_006.tst",
    "building_hata_window_m_007.tst", "building_hata_window_m_008.tst", "building_hata_window_m_009.tst",
    "building_hata_window_m_010.tst", "building_hata_window_m_011.tst", "building_hata_window_m_012.tst",
    "building_hata_window_m_013.tst", "building_hata_window_m_014.tst", "building_hata_window_m_015.tst",
    "building_hata_window_m_016.tst", "building_hata_window_m_017.tst", "building_hata_window_m_018.tst",
    "building_hata_window_s_000.tst", "building_hata_window_s_001.tst", "building_hata_window_s_002.tst",
    "building_hata_window_s_003.tst", "building_hata_window_s_004.tst", "building_hata_window_s_005.tst",
    "building_hata_window_s_006.tst", "building_hata_window_s_007.tst", "building_hata_window_s_008.tst",
    "building_hata_window_s_009.tst", "building_primary_school.tst", "building_birdhouse.tst",
    "flax_stook.tst", "plant_flax.tst", "beehive01.tst", "beehive02.tst", "beehive03.tst", "beehive04.tst",
    "beehive05.tst", "beehive06.tst", "building_sheep_farm.tst", "building_fulling_mill.tst",
    "plant_hops.tst", "building_fulling_mill_stencil.tst", "building_fulling_mill_interior.tst",
    "building_fulling_mill_shaft.tst", "building_fulling_mill_wheel.tst", "building_fulling_mill_hammers.tst",
    "building_fulling_mill_brake.tst", "building_fulling_mill_transparent.tst",
    "building_fulling_mill_floor1.floor", "building_fulling_mill_floor2.floor", "building_tavern.tst",
    "carry_iron_ore.tst", "building_infinite_deposit_stone.tst", "building_smeltery.tst",
    "building_smeltery_dam.tst", "building_smeltery_wheel.tst", "building_smeltery_shaft.tst",
    "building_hay_barrack_big.tst", "building_hay_barrack_big_hay.tst", "building_smeltery_floor1.floor",
    "building_smeltery_floor2.floor", "building_orchard.tst", "plant_garlic.tst", "plant_peas.tst",
    "plant_horseradish.tst", "plant_pumpkin.tst", "plant_marrow.tst", "shop_apricots.tst", "shop_apples.tst",
    "shop_cherries.tst", "shop_marrow.tst", "shop_pumpkin.tst", "shop_peas.tst", "shop_horseradish.tst",
    "shop_garlic.tst", "shop_horilka.tst", "fence_wood_massive.tst",
    "building_infinite_deposit_limestone.tst", "building_brewery.tst", "building_distillery.tst",
    "building_hopyard.tst", "plant_hops_stick01.tst", "plant_hops_stick02.tst", "plant_hops_stick03.tst",
    "plant_hops_stick04.tst", "building_brickworks.tst", "building_brickworks_layer2.tst", "brick_stack.tst",
    "building_brickworks_batch.tst", "building_rowhouse.tst",
};
// clang-format on

// Tree species and their low-detail variants.
const char* const kManifestTreeModelPaths[] = {
    "tree_klen.tst",           "tree_klen_lod.tst",      "tree_shypshyna.tst",
    "tree_shypshyna_lod.tst",  "tree_berizka.tst",       "tree_berizka_lod.tst",
    "tree_topolya.tst",        "tree_topolya_lod.tst",   "tree_pine_small.tst",
    "tree_pine_small_lod.tst", "tree_pine.tst",          "tree_pine_lod.tst",
    "tree_pine_bush.tst",      "tree_pine_bush_lod.tst", "tree_yasen.tst",
    "tree_yasen_lod.tst",      "tree_willow.tst",        "tree_smereka.tst",
    "tree_smereka_lod.tst",    "tree_smereka_bush.tst",  "tree_smereka_bush_lod.tst",
    "tree_malyna.tst",         "tree_malyna_lod.tst",    "tree_cherry.tst",
    "tree_apple.tst",          "tree_apricot.tst",       "tree_cherry_lod.tst",
    "tree_apple_lod.tst",      "tree_apricot_lod.tst",   "tree_kalyna.tst",
};

// Skinned models (citizens, animals, tools, hats).
// clang-format off
const char* const kManifestAnimatedModelPaths[] = {
    "construction_flag.tst", "plough.tst", "citizen_tool_hammer.tst2", "citizen_tool_sickle.tst2",
    "citizen_tool_axe.tst2", "citizen_tool_shovel.tst2", "citizen_tool_scythe.tst2", "citizen_tool_fork.tst2",
    "animal_cow.tst", "animal_ox.tst", "animal_sheep.tst", "animal_sheep_horns.tst", "animal_chick.tst",
    "animal_pig.tst2", "animal_duck.tst", "animal_bird.tst2", "animal_horse.tst", "citizen_male.tst2",
    "citizen_female.tst2", "citizen_male_barefoot.tst2", "citizen_female_barefoot.tst2",
    "citizen_male_winter.tst2", "citizen_female_winter.tst2", "citizen_female_braid.tst2",
    "citizen_guard.tst2", "citizen_male_hat1.tst", "citizen_male_hat2.tst", "citizen_male_hat3.tst",
    "citizen_male_hat4.tst", "citizen_male_winter_hat1.tst", "citizen_male_winter_hat2.tst",
    "citizen_male_winter_hat3.tst", "citizen_male_winter_hat4.tst", "citizen_female_hat1.tst",
    "citizen_tool_bucket.tst", "citizen_tool_pickaxe.tst", "citizen_tool_koromyslo.tst",
    "building_smeltery_bellows.tst",
    // The trading post's messengers walk the roads; without a model of their
    // own they would be invisible.
    "messenger.tst",
};
// clang-format on

// Construction-stage models.
// clang-format off
const char* const kManifestBuildModelPaths[] = {
    "building_well.build", "building_cart_parking.build", "bridge_seg.build", "bridge_end.build",
    "building_windmill.build", "building_tailor.build", "building_thatchery.build", "building_weaver.build",
    "building_slaughterhouse.build", "building_tannery.build", "building_fishery.build",
    "building_boatyard.build", "building_oil_workshop.build", "building_grain_farm.build",
    "building_chick_farm.build", "building_shoemaker.build", "building_granary.build",
    "building_cowshed.build", "building_carpenter.build", "building_forestry.build",
    "building_trading_post.build", "building_shop.build", "building_rada.build", "building_smithy.build",
    "building_warehouse.build", "building_platform.build", "building_pigsty.build",
    "building_small_chapel1.build", "building_lime_kiln.build", "building_limeworks.build",
    "building_church1.build", "building_saddlery.build", "building_wagon_shed.build", "building_stable.build",
    "building_stone_mining_camp.build", "building_hay_barrack.build", "building_trading_dock.build",
    "building_saltworks.build", "building_saltworks_layer2_industrial.build",
    "building_saltworks_layer3_buildings.build", "building_saltworks_layer4_industrial.build",
    "building_cart_shed.build", "building_gazebo.build", "building_gazebo2.build",
    "building_construction_office.build", "building_hata_base_01.build", "building_hata_base_02.build",
    "building_hata_base_03.build", "building_hata_base_04.build", "building_hata_base_05.build",
    "building_hata_roof_01.build", "building_hata_roof_02.build", "building_hata_roof_03.build",
    "building_hata_roof_04.build", "building_hata_roof_05.build", "building_hata_roof_06.build",
    "building_hata_roof_07.build", "building_primary_school.build", "building_sheep_farm.build",
    "building_fulling_mill.build", "building_tavern.build", "building_clay_pit.build",
    "building_hay_barrack_big.build", "building_smeltery.build", "building_orchard.build",
    "building_brewery.build", "building_distillery.build", "building_brickworks.build",
    "building_brickworks_layer2.build",
};
// clang-format on

// Models that get a rendered snow map; the order gives each its layer.
// clang-format off
const char* const kManifestSnowMapModels[] = {
    "building_pigsty.tst", "building_forestry.tst", "building_grain_farm.tst", "building_camp_center.tst",
    "building_camp_storage.tst", "building_windmill.tst", "namet02.tst", "building_tailor.tst",
    "building_weaver.tst", "building_thatchery.tst", "building_boatyard.tst", "building_slaughterhouse.tst",
    "building_tannery.tst", "building_fishery.tst", "building_oil_workshop.tst", "building_chick_farm.tst",
    "building_shoemaker.tst", "building_granary.tst", "building_cowshed.tst", "building_carpenter.tst",
    "building_cart_parking.tst", "building_trading_post.tst", "building_smithy.tst", "building_rada.tst",
    "building_warehouse.tst", "building_hata_base_01.tst", "building_hata_base_02.tst",
    "building_hata_base_03.tst", "building_hata_base_04.tst", "building_hata_base_05.tst",
    "building_shop.tst", "well02_base.tst", "building_wagon_shed.tst", "building_stable.tst",
    "building_church1.tst", "building_limeworks.tst", "building_stone_mining_camp.tst",
    "building_saddlery.tst", "building_trading_dock.tst", "building_saltworks.tst",
    "building_saltworks_part2.tst", "building_gazebo.tst", "building_gazebo2.tst",
    "building_construction_office.tst", "building_cart_shed.tst", "building_primary_school.tst",
    "building_sheep_farm.tst", "building_fulling_mill.tst", "building_smeltery.tst",
};
// clang-format on

// Vertices closer than this (in x/z) share one height anchor; every other
// model has radius 0, no clustering.
// clang-format off
const std::pair<const char*, float> kClusterRadii[] = {
    {"well02_fence.tst", 3},         {"wood_stack.tst", 23},          {"fence_wood15sections.tst", 3},
    {"fence_wood4x15.tst", 3},       {"fence14sections.tst", 5},      {"fence_low14sections.tst", 3},
    {"building_clay_pit.tst", 4},    {"namet02.tst", 3},              {"vatra.tst", 5},
    {"camp_bench_log.tst", 8},       {"fence4.tst", 3},               {"flowerbed01.tst", 5},
    {"flowerbed02.tst", 5},          {"flowerbed03.tst", 5},          {"flowerbed04.tst", 5},
    {"flowerbed05.tst", 5},          {"fence_wood_massive.tst", 5},
};
// clang-format on

} // namespace

// The span takes its length from the array type, so adding or removing a name needs no count
// changed here. The tables have static storage, which keeps the span and the pointers in it valid
// for the whole run. The elements are null-terminated literals, so they also work where a C string
// is wanted. Inserting a name in the middle moves every later one by a position: in the models
// list well02_base.tst is at 0 and well02_fence.tst at 6, and a new first entry would make them 1
// and 7.
std::span<const char* const> manifestNames(manifestList list)
{
    // There is no default label, so compilers that warn about unhandled enumerators can point here
    // when manifestList gains a value. A new list needs a case here as well as an entry in
    // kManifestLists in the header, since neither follows from the other.
    switch (list) {
    // Of the four lists this is the only one that mixes models with point files, so code that
    // walks it has to tell them apart by name, which is what isPointFileName does. Around the
    // windmill, for example, building_windmill.tst is followed by windmill02.floor and then
    // windmill02_wings.tst. Point files take up positions in the span too, so a position in this
    // list is not a count of the models before it.
    case manifestList::models: return kManifestModelPaths;
    // A low-detail variant can't be found by adding one to a position. tree_klen.tst at 0 does
    // have its _lod file at 1, but tree_cherry.tst at 23 has its own at 26, after the apple and
    // the apricot. tree_willow.tst and tree_kalyna.tst have no _lod entry at all, so the name
    // after the willow is already another species. Pairing has to go by name and allow for a
    // missing partner.
    case manifestList::trees: return kManifestTreeModelPaths;
    // Both .tst and .tst2 names occur here, such as animal_ox.tst next to animal_sheep.tst but
    // animal_pig.tst2 a little later. Since static models and trees also end in .tst, the
    // extension alone doesn't tell that a model is skinned; being in this list does.
    case manifestList::animated: return kManifestAnimatedModelPaths;
    // A stage file's name can't always be turned into a finished model's by swapping the
    // extension: building_well.build has no building_well.tst in the models list, where the well
    // is made up of well02_ parts. The start of these names also carries meaning, because
    // stageAmount in the model rules compares it with building prefixes. Renaming a file here can
    // therefore change how much material its stages need.
    case manifestList::build: return kManifestBuildModelPaths;
    }
    // Reached only when the argument is none of the four enumerators, for instance a number cast
    // to manifestList. The result is then a span of size 0 with a null data pointer, so a
    // range-for over it does nothing, while reading its first element would be undefined. It also
    // gives the function a return value on every path.
    return {};
}

// The layer is nothing more than the position in the table: building_pigsty.tst is layer 0,
// namet02.tst layer 6, well02_base.tst layer 31 and building_smeltery.tst, the last, layer 48. The
// size of the span is therefore the number of layers needed, 49. These positions have nothing to
// do with those in the models list, where well02_base.tst comes first, so the two indices must not
// be mixed. Appending a model keeps existing layers as they are; inserting, removing or reordering
// shifts them, and any snow map stored by layer would then belong to a different model.
std::span<const char* const> manifestSnowMapModels() { return kManifestSnowMapModels; }

// The result is meant for clusterVertices, which joins a vertex to a centre when their distance is
// strictly below the radius. That is why 0 works as "no clustering": no distance is below 0, so
// even two vertices at the same x and z get separate clusters. The radius is in the units of the
// vertex positions. For fence4.tst it is 3, so vertices 2.9 apart can share an anchor and vertices
// exactly 3 apart can't.
float manifestClusterRadius(std::string_view name)
{
    // Because name is a string_view, == compares characters, not addresses, so the caller's string
    // may come from anywhere and needs no terminating null. The whole name must match, with case
    // and extension: vatra.tst gives 5, while vatra, Vatra.tst and vatra.build match nothing. The
    // search runs from the front and stops at the first hit, so if a name were entered twice the
    // earlier radius would win. A plain scan is enough for a table of 17 entries.
    const auto it = std::find_if(std::begin(kClusterRadii), std::end(kClusterRadii),
                                 [&](const auto& entry) { return name == entry.first; });
    // The end test has to come before it->second, since the end iterator points at no entry. A
    // misspelt name therefore raises no error; it looks just like a model that isn't clustered.
    // The same happens to an empty name. When a model should be clustered but isn't, compare its
    // spelling with the table first.
    return it == std::end(kClusterRadii) ? 0.0f : it->second;
}

// Only the end of the name counts, and the dot is part of it. building_lime_kiln_floor1.floor is a
// point file because of its extension, not because of the "floor1" in the middle, and a name such
// as floor.tst would not be one. The test is case-sensitive, and a name shorter than the suffix,
// including an empty one, simply gives false. No file is opened, so the answer says nothing about
// whether the file exists or what it holds. A further kind of point file would need its suffix
// added here, or its names would be taken for models.
bool isPointFileName(std::string_view name) { return name.ends_with(".floor") || name.ends_with(".snowblock"); }
