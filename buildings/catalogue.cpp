/*
 * Builds the list of entity kinds from a fixed table and answers lookups by type name: titles,
 * descriptions, help texts and new entities. buildEntityCatalogue() has to run first; it appends
 * an entry per table row with its creator and help texts, then translates the texts and adds the
 * construction variants in a second pass. Text lookups go through matchCatalogueEntry(), which
 * lets chosen kinds also match names with a suffix, while createEnt() insists on the exact name.
 * Lookups scan gaCatalogue from the front and return pointers into it.
 */
#include "buildings/catalogue.h"

#include "app/localisation.h"
#include "buildings/catalogue_help_texts.h"
#include "core/log.h"
#include "world/world_state.h"

#include <cstring>

// The lookups hand out pointers to its elements, so such a pointer must not be kept across a call
// of buildEntityCatalogue(), which replaces the contents.
chunk_array<catalogue_entry> gaCatalogue;

namespace {

// The title and description are English and serve twice: as the first text of the entry and as the
// key given to translate(). Changing the wording therefore also changes the key. An empty title
// makes getCatalogueTitle() show the type name instead.
struct kindRow {
    const char* m_szName;
    const char* m_szTitle;
    const char* m_szDescription;
};

// Registration order is also lookup order: every query takes the first match.
const kindRow kKinds[] = {
    {"building_hata", "Village house", "Basic housing"},
    {"building_rowhouse", "Rowhouse", "A housing for multiple families"},
    {"building_rowhouse_apartment", "Apartment", ""},
    {"building_house", "", ""},
    {"building_grave", "Burial plot", "A reserved place for burial"},
    {"building_message_board", "", ""},
    {"building_construction_department", "Construction", ""},
    {"building_hay_dryer", "Hay dryer", "Produces hay from nearby grass"},
    {"building_prop", "", ""},
    {"building_camp_hover", "", ""},
    {"building_cityprop", "", ""},
    {"building_stones", "", ""},
    {"building_well", "Well", "Basic source of drinking water"},
    {"building_platform", "Platform", "Basic source of water (for livestock and production needs)"},
    {"building_well03", "", ""},
    {"building_windmill", "Windmill", "Mills wheat into flour"},
    {"building_grain_farm", "Farm", "Manages field works, ploughing, crop rotation"},
    {"building_orchard", "Orchard", "A place to grow fruit trees"},
    {"building_hopyard", "Hopyard", "A place to grow hops for beer production"},
    {"building_dairy", "Dairy", "A place to "},
    {"building_chick_farm", "Chicken coop", "A place for breeding chicken for meat and eggs"},
    {"building_grain_field", "Field", "A place to grow crops"},
    {"building_tree_harvest", "Log", ""},
    {"building_bridge", "Wooden bridge", "Amount of resources depends on bridge length"},
    {"building_fence", "Fence", ""},
    {"building_arc", "Arch", ""},
    {"building_bell_post", "Bell post", ""},
    {"building_birdhouse", "Birdhouse", ""},
    {"building_paved_road", "", ""},
    {"building_road", "", ""},
    {"building_primary_school", "Primary school", "A place for children to get primary education"},
    {"building_bench", "Bench", "A place to take rest"},
    {"building_gazebo", "Gazebo", "A place to take rest"},
    {"building_tree", "", ""},
    {"building_tree_plant", "Tree seedling", ""},
    {"building_tent", "Tent", ""},
    {"building_camp_center", "Camp center", ""},
    {"building_camp_parking", "Camp cart parking", ""},
    {"building_tavern", "Tavern", "Serves drinks to tired citizens"},
    {"building_granary", "Granary", "Food storage"},
    {"building_warehouse", "Warehouse", "Non-food storage"},
    {"building_brewery", "Brewery", "A place "},
    {"building_distillery", "Distillery", "A place"},
    {"building_clay_pit", "Clay pit", "A place for digging clay"},
    {"building_sand_pit", "Clay pit", ""},
    {"building_ore_quarry", "", ""},
    {"building_limestone_quarry", "", ""},
    {"building_limeworks", "Limeworks", "Produces lime from quicklime and water"},
    {"building_lime_kiln", "Lime kiln", "Produces quicklime from limestone and charcoal"},
    {"building_pottery", "", ""},
    {"building_tailor", "Tailor's workshop",
     "Produces clothes and warm clothes from textile, broadcloth and sheepskin"},
    {"building_shoemaker", "Shoemaker's workshop", "Produces shoes from leather"},
    {"building_thatchery", "Thatchery", "Gathers and dries reed for roof thatching"},
    {"building_weaver", "Weaver's workshop", "Produces textile from hemp or flax"},
    {"building_fulling_mill", "Fulling mill", "Produces broadcloth from wool"},
    {"building_brickworks", "Brickworks", "Produces bricks from clay, sand, water and charcoal"},
    {"building_cowshed", "Cowshed", "A place for breeding cows and milk production"},
    {"building_sheep_farm", "Sheep farm", "A place for breeding sheep and production of wool and milk"},
    {"building_hay_barrack", "Hay barrack", "Hay storage"},
    {"building_hay_barrack_big", "Big hay barrack", "Hay storage"},
    {"building_stable", "Stable", "A place for breeding horses"},
    {"building_saddlery", "Saddlery", "Produces horse tack from leather and metal parts"},
    {"building_tannery", "Tannery", "Produces leather from hides (required bark, lime, salt and water)"},
    {"building_wagon_shed", "Wagon shed", "Allows deliveries by up to 3 wagons"},
    {"building_cart_shed", "Cart shed", "Allows deliveries by up to 5 carts"},
    {"building_cart_parking", "Cart parking", "Holds up to 4 carts"},
    {"building_carpenter", "Carpentry", "Builds and repairs carts, wagons and ploughs"},
    {"building_smithy", "Smithy", "Makes nails, horseshoes, metal tools"},
    {"building_slaughterhouse", "Slaughterhouse", "Produces meat and hides from animals"},
    {"building_trading_post", "Trading post", "Allows trading with other cities"},
    {"building_trading_dock", "Trading dock", "Allows trading with other cities by river"},
    {"building_shop", "Market stall", "Allows to sell up to 4 goods to citizens"},
    {"building_forestry", "Forestry", "Produces wood, firewood and bark from nearby trees"},
    {"building_charcoal_pile", "Charcoal pile", "Produces charcoal from firewood"},
    {"building_pigsty", "Pigsty", "A place for breeding pigs for meat and salo"},
    {"building_chapel", "Chapel", "A place of prayer"},
    {"building_church", "Church", "A place of prayer and religious rituals"},
    {"building_stone_mining_camp", "Stone mining camp", "Produces stone and limestone from nearby deposits"},
    {"building_base_deposit", "", ""},
    {"building_finite_deposit_stone", "Stone deposit", ""},
    {"building_finite_deposit_limestone", "Limestone deposit", ""},
    {"building_infinite_deposit_stone", "Stone deposit", ""},
    {"building_infinite_deposit_limestone", "Limestone deposit", ""},
    {"building_saltworks", "Saltworks", "Produces salt from underground brine deposits"},
    {"building_smeltery", "Smeltery", "Produces iron from iron ore using charcoal"},
    {"building_rada", "Town hall", "Unlocks more ways to control your town"},
    {"building_construction_office", "Construction office", "Allows to hire additional builders"},
    {"building_guardhouse", "", ""},
    {"building_guard_point", "", ""},
    {"building_hospital", "", ""},
    {"building_watermill", "", ""},
    {"building_fishery", "Fishing dock", "Produces fish. Holds up to 3 fishing boats"},
    {"building_boatyard", "Boatyard", "Produces fishing boats and small trading boats"},
    {"building_dock", "", ""},
    {"building_river_dock", "", ""},
    {"building_oil_workshop", "Oil workshop", "Produces oil from sunflower seeds"},
    {"building_resource", "Resource stack", ""},
    {"building_camp_fire", "Camp fire", ""},
    {"building_camp_storage", "Camp storage", ""},
    {"particle_emitter", "", ""},
    {"particle_once", "", ""},
    {"citizen", "", ""},
    {"cart", "", ""},
    {"stone_cart", "", ""},
    {"horse_wagon", "Wagon", ""},
    {"fishing_boat", "Fishing boat", ""},
    {"trading_boat", "Trading boat", ""},
    {"plough_wagon", "Plough", ""},
    {"chumak_wagon", "Wagon", ""},
    {"cow", "", ""},
    {"chick", "", ""},
    {"pig", "", ""},
    {"horse", "", ""},
    {"sheep", "", ""},
    {"bird", "", ""},
    {"duck", "", ""},
    {"messenger", "", ""},
};

// Adds one entry with its texts still in English and its variants still empty; the second pass of
// buildEntityCatalogue() completes it.
void appendKind(const kindRow& row)
{
    catalogue_entry entry;
    entry.m_sName = row.m_szName;
    entry.m_sTitle = widenText(row.m_szTitle);
    entry.m_sDescription = widenText(row.m_szDescription);
    entry.m_fnCreator = findEntityCreator(entry.m_sName);
    // The entry must be in the catalogue before the help texts are set, because the setters look
    // it up there by name and do nothing when they don't find it.
    gaCatalogue.push(entry);

    // Help texts come in both languages from their own table and skip translate(). A kind without
    // a row there keeps the empty texts of a new entry.
    if (const catalogueHelpText* help = findCatalogueHelpText(row.m_szName)) {
        setCatalogueHelpTextEn(entry.m_sName, wstr(help->m_szEnglish));
        setCatalogueHelpTextUk(entry.m_sName, wstr(help->m_szUkrainian));
    } else if (std::strcmp(row.m_szName, "building_warehouse") == 0) {
        setCatalogueHelpTextEn(entry.m_sName, wstr());
        setCatalogueHelpTextUk(entry.m_sName, wstr());
    }
}

// The mutable lookup behind the setters and findCatalogueEntry(). It compares the whole name and
// returns the first match, so if a name were registered twice the later entry would not be found.
catalogue_entry* findEntry(const str& name)
{
    for (catalogue_entry& entry : gaCatalogue)
        if (entry.m_sName == name) return &entry;
    return nullptr;
}

} // namespace

// The first pass registers the kinds, the second fills in what depends on the language and on the
// loaded models.
void buildEntityCatalogue()
{
    // Starting from empty keeps entry i in line with row i of kKinds. Without it a second call
    // would double the list, and the loop below would read past the end of the table.
    gaCatalogue = chunk_array<catalogue_entry>();
    for (const kindRow& row : kKinds) appendKind(row);

    // Without a world the variants are built with a null model list, so
    // buildConstructionVariants() has to cope with null.
    const worldAssets* models = gpWorld ? &gpWorld->m_assets : nullptr;
    for (int i = 0; i < gaCatalogue.size(); ++i) {
        catalogue_entry& entry = gaCatalogue[i];
        // The key is taken from the table by index, which works because appendKind() pushes
        // exactly one entry per row, in row order.
        translate(entry.m_sTitle, str(kKinds[i].m_szTitle), str(""));
        translate(entry.m_sDescription, str(kKinds[i].m_szDescription), str(""));
        buildConstructionVariants(entry, models);
    }
}

// Part of the build as well: appendKind() stores the table's help texts through this setter and
// its Ukrainian twin.
void setCatalogueHelpTextEn(const str& name, const wstr& text)
{
    if (catalogue_entry* entry = findEntry(name)) entry->m_sHelpTextEn = text;
}

void setCatalogueHelpTextUk(const str& name, const wstr& text)
{
    if (catalogue_entry* entry = findEntry(name)) entry->m_sHelpTextUk = text;
}

const catalogue_entry* findCatalogueEntry(const str& name) { return findEntry(name); }

// Walks the catalogue once and tests each entry for an exact match and then as a prefix, so the
// table order decides, not the better match. "building_hata-fenceless" finds "building_hata" if
// that kind is listed in prefixKinds, and gives null if it is not. Check the table before adding a
// prefix: with "building_tree" listed, "building_tree_plant" would resolve to "building_tree",
// which stands earlier.
const catalogue_entry* matchCatalogueEntry(const str& typeName, std::initializer_list<const char*> prefixKinds)
{
    for (const catalogue_entry& entry : gaCatalogue) {
        if (entry.m_sName == typeName) return &entry;
        // The prefix is compared without looking for a separator after it, so whatever follows the
        // kind's name is accepted.
        for (const char* kind : prefixKinds)
            if (entry.m_sName == kind && typeName.startsWith(entry.m_sName)) return &entry;
    }
    return nullptr;
}

// Falls back from the translated title to the bare type name, so a known kind shows at least
// something: "building_house" has no title and is shown as "building_house".
wstr getCatalogueTitle(const str& typeName)
{
    const catalogue_entry* entry = matchCatalogueEntry(
        typeName, {"building_grain_field", "building_rada", "building_hata", "building_fence", "building_bench",
                   "building_gazebo", "building_arc", "building_chapel", "building_church"});
    if (!entry) return wstr();
    // Reforestation areas are fields by type and reach this point through the field prefix, but
    // they carry a title of their own. It is translated on each call, so it follows the current
    // language, unlike the stored titles.
    if (typeName == "building_grain_field-reforestation") {
        wstr title;
        translate(title, str("Reforestation area"), str(""));
        return title;
    }
    if (!entry->m_sTitle.isEmpty()) return entry->m_sTitle;
    return widenText(entry->m_sName.c_str());
}

// The prefix list is shorter than the one for titles. A field with a suffix, such as
// "building_grain_field-reforestation", has a title but gets an empty description, and so do
// suffixed fences and arches.
wstr getCatalogueDescription(const str& typeName)
{
    const catalogue_entry* entry =
        matchCatalogueEntry(typeName, {"building_rada", "building_hata", "building_chapel", "building_bench",
                                       "building_gazebo", "building_church"});
    return entry ? entry->m_sDescription : wstr();
}

// Here benches and gazebos are missing from the prefixes, so their suffixed forms give an empty
// text.
wstr getCatalogueHelpText(const str& typeName)
{
    const catalogue_entry* entry = matchCatalogueEntry(
        typeName, {"building_grain_field", "building_rada", "building_hata", "building_chapel", "building_church"});
    if (!entry) return wstr();
    // The language is read on each call, so a change of language shows at once here, while titles
    // and descriptions keep the language of the last build. The result can be empty for a kind
    // without help.
    return getLanguageName() == "Ukrainian" ? entry->m_sHelpTextUk : entry->m_sHelpTextEn;
}

// Takes the catalogue name without a variant suffix: "building_hata" can be made,
// "building_hata-fenceless" is logged and gives null. Callers have to check the result.
ent::base* createEnt(const str& className)
{
    const catalogue_entry* entry = findCatalogueEntry(className);
    // An unknown name and a known kind without a creator are treated alike, so a registered kind
    // may still be impossible to create.
    if (!entry || !entry->m_fnCreator) {
        logLine("createEnt failed for %s", className.c_str());
        return nullptr;
    }
    return entry->m_fnCreator();
}
