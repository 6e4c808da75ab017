/*
 * Turns the name of an entity kind into a new object of the matching C++ class. A constant table
 * pairs kind names with functions that share one signature, so callers can create an entity
 * without knowing its class. There are two ways in: one looks a creator up in the table and hands
 * it back uncalled, the other goes through the catalogue entry of the kind and calls the creator
 * stored there. The second does not consult the table itself, so a kind needs a catalogue entry
 * with its creator set before it can be made that way.
 */
#include "buildings/entity_creators.h"

#include "buildings/building_resource.h"
#include "buildings/catalogue.h"
#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_hay_barrack_big.h"
#include "buildings/farming/building_hay_dryer.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_sheep_farm.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "buildings/logistics/building_carpenter.h"
#include "buildings/logistics/building_cart_parking.h"
#include "buildings/logistics/building_cart_shed.h"
#include "buildings/logistics/building_construction_department.h"
#include "buildings/logistics/building_dock.h"
#include "buildings/logistics/building_river_dock.h"
#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/building_trading_dock.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "buildings/logistics/building_warehouse.h"
#include "buildings/production/building_base_deposit.h"
#include "buildings/production/building_boatyard.h"
#include "buildings/production/building_brewery.h"
#include "buildings/production/building_brickworks.h"
#include "buildings/production/building_charcoal_pile.h"
#include "buildings/production/building_clay_pit.h"
#include "buildings/production/building_dairy.h"
#include "buildings/production/building_distillery.h"
#include "buildings/production/building_finite_deposit_limestone.h"
#include "buildings/production/building_finite_deposit_stone.h"
#include "buildings/production/building_fishery.h"
#include "buildings/production/building_fulling_mill.h"
#include "buildings/production/building_infinite_deposit_limestone.h"
#include "buildings/production/building_infinite_deposit_stone.h"
#include "buildings/production/building_lime_kiln.h"
#include "buildings/production/building_limestone_quarry.h"
#include "buildings/production/building_limeworks.h"
#include "buildings/production/building_oil_workshop.h"
#include "buildings/production/building_ore_quarry.h"
#include "buildings/production/building_pottery.h"
#include "buildings/production/building_saddlery.h"
#include "buildings/production/building_saltworks.h"
#include "buildings/production/building_sand_pit.h"
#include "buildings/production/building_shoemaker.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_smithy.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "buildings/production/building_tailor.h"
#include "buildings/production/building_tannery.h"
#include "buildings/production/building_thatchery.h"
#include "buildings/production/building_watermill.h"
#include "buildings/production/building_weaver.h"
#include "buildings/production/building_well.h"
#include "buildings/production/building_windmill.h"
#include "buildings/town/building_arc.h"
#include "buildings/town/building_bell_post.h"
#include "buildings/town/building_bench.h"
#include "buildings/town/building_birdhouse.h"
#include "buildings/town/building_bridge.h"
#include "buildings/town/building_camp_center.h"
#include "buildings/town/building_camp_fire.h"
#include "buildings/town/building_camp_hover.h"
#include "buildings/town/building_camp_storage.h"
#include "buildings/town/building_chapel.h"
#include "buildings/town/building_church.h"
#include "buildings/town/building_cityprop.h"
#include "buildings/town/building_construction_office.h"
#include "buildings/town/building_fence.h"
#include "buildings/town/building_forestry.h"
#include "buildings/town/building_gazebo.h"
#include "buildings/town/building_granary.h"
#include "buildings/town/building_grave.h"
#include "buildings/town/building_guard_point.h"
#include "buildings/town/building_guardhouse.h"
#include "buildings/town/building_hata.h"
#include "buildings/town/building_hospital.h"
#include "buildings/town/building_house.h"
#include "buildings/town/building_message_board.h"
#include "buildings/town/building_paved_road.h"
#include "buildings/town/building_platform.h"
#include "buildings/town/building_primary_school.h"
#include "buildings/town/building_prop.h"
#include "buildings/town/building_rada.h"
#include "buildings/town/building_road.h"
#include "buildings/town/building_rowhouse.h"
#include "buildings/town/building_rowhouse_apartment.h"
#include "buildings/town/building_shop.h"
#include "buildings/town/building_stones.h"
#include "buildings/town/building_tavern.h"
#include "buildings/town/building_tent.h"
#include "buildings/town/building_tree.h"
#include "buildings/town/building_tree_harvest.h"
#include "buildings/town/building_tree_plant.h"
#include "buildings/town/building_well03.h"
#include "core/log.h"
#include "ent/bird.h"
#include "ent/cart.h"
#include "ent/chumak_wagon.h"
#include "ent/citizen.h"
#include "ent/duck.h"
#include "ent/fishing_boat.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "ent/messenger.h"
#include "ent/particle_emitter.h"
#include "ent/particle_once.h"
#include "ent/plough_wagon.h"
#include "ent/stone_cart.h"
#include "ent/trading_boat.h"
#include "trade/building_trading_post.h"

namespace {

// Gives every class in the table a function of the same type, since a constructor's address cannot
// be taken. T must have ent::base as an accessible base and be constructible without arguments; a
// class that breaks either rule, or is still abstract, stops the build at its table row instead of
// failing when the game runs.
template <class T>
ent::base* create()
{
    // The object is allocated on the heap and returned as a raw pointer, so whoever calls the
    // creator takes it over. The empty parentheses matter for a class without a constructor of its
    // own: its plain members start at zero instead of being left unset.
    return new T();
}

// Rows are filled by position, so the name must stay first and the function second. Both are
// constant addresses, a string literal and a function, which means the table is ready before any
// global with a run-time initialiser is constructed and needs no set-up call. To add a kind,
// include its class header and add a row; nothing derives the name from the class, so the two have
// to be kept in step by hand.
struct creatorRow {
    const char* m_szKind;
    ent::base* (*m_fnCreate)();
};

// One row per kind whose class exists; each class adds its own row.
const creatorRow kCreators[] = {
    {"building_resource", &create<ent::building_resource>},
    {"particle_emitter", &create<ent::particle_emitter>},
    {"particle_once", &create<ent::particle_once>},
    {"citizen", &create<ent::citizen>},
    {"cow", &create<ent::cow>},
    {"chick", &create<ent::chick>},
    {"pig", &create<ent::pig>},
    {"horse", &create<ent::horse>},
    {"sheep", &create<ent::sheep>},
    {"bird", &create<ent::bird>},
    {"duck", &create<ent::duck>},
    {"messenger", &create<ent::messenger>},
    {"building_rada", &create<ent::building_rada>},
    {"building_camp_center", &create<ent::building_camp_center>},
    {"building_primary_school", &create<ent::building_primary_school>},
    {"building_hospital", &create<ent::building_hospital>},
    {"building_camp_hover", &create<ent::building_camp_hover>},
    {"building_camp_fire", &create<ent::building_camp_fire>},
    {"building_camp_storage", &create<ent::building_camp_storage>},
    {"building_message_board", &create<ent::building_message_board>},
    {"building_prop", &create<ent::building_prop>},
    {"building_cityprop", &create<ent::building_cityprop>},
    {"building_stones", &create<ent::building_stones>},
    {"building_well03", &create<ent::building_well03>},
    {"building_arc", &create<ent::building_arc>},
    {"building_bell_post", &create<ent::building_bell_post>},
    {"building_birdhouse", &create<ent::building_birdhouse>},
    {"building_paved_road", &create<ent::building_paved_road>},
    {"building_road", &create<ent::building_road>},
    {"building_bench", &create<ent::building_bench>},
    {"building_gazebo", &create<ent::building_gazebo>},
    {"building_grave", &create<ent::building_grave>},
    {"building_chapel", &create<ent::building_chapel>},
    {"building_church", &create<ent::building_church>},
    {"building_construction_office", &create<ent::building_construction_office>},
    {"building_fence", &create<ent::building_fence>},
    {"building_guardhouse", &create<ent::building_guardhouse>},
    {"building_guard_point", &create<ent::building_guard_point>},
    {"building_bridge", &create<ent::building_bridge>},
    {"building_granary", &create<ent::building_granary>},
    {"building_shop", &create<ent::building_shop>},
    {"building_platform", &create<ent::building_platform>},
    {"building_tent", &create<ent::building_tent>},
    {"building_house", &create<ent::building_house>},
    {"building_rowhouse", &create<ent::building_rowhouse>},
    {"building_rowhouse_apartment", &create<ent::building_rowhouse_apartment>},
    {"building_tavern", &create<ent::building_tavern>},
    {"building_hata", &create<ent::building_hata>},
    {"building_construction_department", &create<ent::building_construction_department>},
    {"building_cart_shed", &create<ent::building_cart_shed>},
    // Horses and wagons.
    {"building_stable", &create<ent::building_stable>},
    {"building_wagon_shed", &create<ent::building_wagon_shed>},
    {"building_warehouse", &create<ent::building_warehouse>},
    {"cart", &create<ent::cart>},
    {"stone_cart", &create<ent::stone_cart>},
    {"horse_wagon", &create<ent::horse_wagon>},
    {"chumak_wagon", &create<ent::chumak_wagon>},
    {"trading_boat", &create<ent::trading_boat>},
    {"plough_wagon", &create<ent::plough_wagon>},
    {"fishing_boat", &create<ent::fishing_boat>},
    {"building_cart_parking", &create<ent::building_cart_parking>},
    {"building_camp_parking", &create<ent::building_camp_parking>},
    {"building_carpenter", &create<ent::building_carpenter>},
    {"building_well", &create<ent::building_well>},
    {"building_thatchery", &create<ent::building_thatchery>},
    {"building_clay_pit", &create<ent::building_clay_pit>},
    {"building_sand_pit", &create<ent::building_sand_pit>},
    {"building_limestone_quarry", &create<ent::building_limestone_quarry>},
    {"building_ore_quarry", &create<ent::building_ore_quarry>},
    {"building_base_deposit", &create<ent::building_base_deposit>},
    {"building_finite_deposit_stone", &create<ent::building_finite_deposit_stone>},
    {"building_finite_deposit_limestone", &create<ent::building_finite_deposit_limestone>},
    {"building_infinite_deposit_stone", &create<ent::building_infinite_deposit_stone>},
    {"building_infinite_deposit_limestone", &create<ent::building_infinite_deposit_limestone>},
    {"building_stone_mining_camp", &create<ent::building_stone_mining_camp>},
    {"building_forestry", &create<ent::building_forestry>},
    {"building_tree_harvest", &create<ent::building_tree_harvest>},
    {"building_tree_plant", &create<ent::building_tree_plant>},
    {"building_tree", &create<ent::building_tree>},
    // The batch and burn works.
    {"building_charcoal_pile", &create<ent::building_charcoal_pile>},
    {"building_lime_kiln", &create<ent::building_lime_kiln>},
    {"building_brickworks", &create<ent::building_brickworks>},
    // The workshops and the smithy.
    {"building_weaver", &create<ent::building_weaver>},
    {"building_tailor", &create<ent::building_tailor>},
    {"building_shoemaker", &create<ent::building_shoemaker>},
    {"building_saddlery", &create<ent::building_saddlery>},
    {"building_oil_workshop", &create<ent::building_oil_workshop>},
    {"building_smithy", &create<ent::building_smithy>},
    // The saltworks and the plain works.
    {"building_saltworks", &create<ent::building_saltworks>},
    {"building_limeworks", &create<ent::building_limeworks>},
    // Trade and the docks.
    {"building_trading_post", &create<ent::building_trading_post>},
    {"building_trading_dock", &create<ent::building_trading_dock>},
    {"building_dock", &create<ent::building_dock>},
    {"building_river_dock", &create<ent::building_river_dock>},
    {"building_brewery", &create<ent::building_brewery>},
    {"building_dairy", &create<ent::building_dairy>},
    {"building_pottery", &create<ent::building_pottery>},
    // The batch works whose workers queue their batches.
    {"building_tannery", &create<ent::building_tannery>},
    {"building_distillery", &create<ent::building_distillery>},
    // The wind and water mills.
    {"building_windmill", &create<ent::building_windmill>},
    {"building_fulling_mill", &create<ent::building_fulling_mill>},
    {"building_smeltery", &create<ent::building_smeltery>},
    {"building_watermill", &create<ent::building_watermill>},
    // The fishing dock and the boatyard on their piers.
    {"building_fishery", &create<ent::building_fishery>},
    {"building_boatyard", &create<ent::building_boatyard>},
    // Hay, cattle and sheep.
    {"building_hay_dryer", &create<ent::building_hay_dryer>},
    {"building_hay_barrack", &create<ent::building_hay_barrack>},
    {"building_hay_barrack_big", &create<ent::building_hay_barrack_big>},
    {"building_cowshed", &create<ent::building_cowshed>},
    {"building_sheep_farm", &create<ent::building_sheep_farm>},
    // Pigs, chickens and the slaughterhouse.
    {"building_pigsty", &create<ent::building_pigsty>},
    {"building_chick_farm", &create<ent::building_chick_farm>},
    {"building_slaughterhouse", &create<ent::building_slaughterhouse>},
    // Grain fields, reforestation areas and the grain farm.
    {"building_grain_field", &create<ent::building_grain_field>},
    {"building_grain_farm", &create<ent::building_grain_farm>},
    // Orchards and hopyards in their fenced yards.
    {"building_orchard", &create<ent::building_orchard>},
    {"building_hopyard", &create<ent::building_hopyard>},
};

} // namespace

// Returns the creator without running it, so a lookup constructs nothing and can also serve to ask
// whether a kind has a class. For "cow" the result is the function that makes an ent::cow. The
// match is on the whole name: a construction variant's name such as
// "building_chapel-building_small_chapel1" finds no row, and the plain kind "building_chapel" has
// to be passed instead.
entityCreator findEntityCreator(const str& kind)
{
    // A linear search from the top, so the order of rows does not affect the result as long as
    // names are unique. With a duplicate name the earlier row would win and the later one could
    // never be reached. The cost grows with the table, which favours keeping the result over
    // repeating the search for every object.
    for (const creatorRow& row : kCreators)
        if (kind == row.m_szKind) return row.m_fnCreate;
    // An unlisted kind is an ordinary outcome here and nothing is logged. The caller gets an empty
    // creator and must test it before calling, as createCatalogueEntity does with the one in its
    // entry.
    return {};
}

// Makes a new object on every successful call and passes ownership to the caller. Both failures
// are logged and come back as null, so the result has to be checked before use. The two messages
// differ on purpose for whoever reads the log: one means the name is not in the catalogue, the
// other that the catalogue knows the kind but holds no creator for it.
ent::base* createCatalogueEntity(const str& kind)
{
    // The entry is only borrowed from the catalogue for the length of this call; it is read, not
    // changed or freed.
    const catalogue_entry* entry = findCatalogueEntry(kind);
    // This test must come before the one on the creator, which reads through the entry pointer.
    if (!entry) {
        // The message is formatted in printf style, so the name goes in as a C string; a str
        // object would not fit the %s.
        logLine("ERROR: unknown entity class \"%s\"", kind.c_str());
        return nullptr;
    }
    // A kind can be listed in the catalogue without a class behind it. Calling its empty creator
    // would break the call instead of giving the caller a null to handle.
    if (!entry->m_fnCreator) {
        logLine("ERROR: entity class \"%s\" cannot be created yet", kind.c_str());
        return nullptr;
    }
    // The creator takes no arguments, so neither the kind name nor the entry reaches the new
    // object from here. Anything that depends on them, or on where the entity stands, is left to
    // the constructor or to the caller afterwards.
    return entry->m_fnCreator();
}
