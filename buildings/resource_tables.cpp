/*
 * Answers questions about a resource id: its name, icon, models, nutrient demand and how much a
 * person, cart or wagon takes. Fixed facts sit in kFacts, one row per id, and ids pass through
 * checked before they index a table. Names and model indexes depend on the language and the loaded
 * assets, so they are built on first use under one mutex and can be dropped with
 * forgetBuiltTables. Icons and cart capacities are filled once into function-local tables and kept
 * for the whole run.
 */
#include "buildings/resource_tables.h"

#include "app/localisation.h"
#include "core/tables.h"
#include "world/world_state.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using ent::resource;

// The texts of one resource, all string literals, so copying the pointers is enough and nothing is
// freed. The name and icon are used without a null test and must be set in every row; only the two
// model columns may be null.
struct resourceFacts {
    const char* m_szName;       // English display name and dictionary key
    const char* m_szIcon;       // under "resource_icons/"
    const char* m_szShopModel;  // model on a market stall, null for none
    const char* m_szCarryModel; // model a walking carrier holds, null for none
};

// The row number is the id, so rows must stand in the order of the enum; the numbers at the ends
// are comments that nothing checks. A new id needs its row at the same place: with one row too few
// the last id would get four null pointers, with one too many the build stops.
constexpr resourceFacts kFacts[resource::COUNT] = {
    {"None", "NONE", nullptr, nullptr},                                                         // 0 NONE
    {"Wheat harvest", "resource_wheat.png", nullptr, "carry_thatch.tst"},                       // 1 WHEAT_HARVEST
    {"Buckwheat harvest", "resource_buckwheat.png", nullptr, "carry_buckwheat.tst"},            // 2 BUCKWHEAT_HARVEST
    {"Potato harvest", "resource_potato.png", nullptr, "carry_potato.tst"},                     // 3 POTATO_HARVEST
    {"Hemp harvest", "resource_hemp.png", nullptr, "carry_hemp.tst"},                           // 4 HEMP_HARVEST
    {"Sunflower harvest", "resource_sunflower.png", nullptr, "carry_sunflower.tst"},            // 5 SUNFLOWER_HARVEST
    {"Wheat", "resource_wheat.png", nullptr, "carry_flour.tst"},                                // 6 WHEAT
    {"Buckwheat", "resource_buckwheat.png", "shop_buckwheat.tst", "carry_flour.tst"},           // 7 BUCKWHEAT
    {"Potato", "resource_potato.png", "shop_potato.tst", "carry_potato.tst"},                   // 8 POTATO
    {"Hemp", "resource_hemp.png", nullptr, "carry_hemp.tst"},                                   // 9 HEMP
    {"Sunflower", "resource_sunflower.png", nullptr, "carry_sunflower.tst"},                    // 10 SUNFLOWER
    {"Flour", "resource_flour.png", "shop_flour.tst", "carry_flour.tst"},                       // 11 FLOUR
    {"Sunflower oil", "resource_sunflower_oil.png", "shop_sunflower_oil.tst", "carry_oil.tst"}, // 12 SUNFLOWER_OIL
    {"Fallow", "resource_fallow.png", nullptr, "carry_crate.tst"},                              // 13 FALLOW
    {"Drinking water", "resource_clean_water.png", nullptr, "carry_bucket.tst"},                // 14 DRINKING_WATER
    {"BERRIES", "BERRIES", nullptr, "carry_basket.tst"},                                        // 15 BERRIES
    {"Wood", "resource_wood.png", nullptr, "carry_wood.tst"},                                   // 16 WOOD
    {"Logs", "resource_log.png", nullptr, "carry_log.tst"},                                     // 17 LOGS
    {"Thatch", "resource_thatch.png", nullptr, "carry_thatch.tst"},                             // 18 THATCH
    {"Roof shingle", "ROOF_SHINGLE", nullptr, "carry_crate.tst"},                               // 19 ROOF_SHINGLE
    {"Roof tile", "ROOF_TILE", nullptr, "carry_crate.tst"},                                     // 20 ROOF_TILE
    {"Milk", "resource_milk.png", "shop_milk.tst", "carry_milk.tst"},                           // 21 MILK
    {"Beef", "resource_beef.png", "shop_beef.tst", "carry_beef.tst"},                           // 22 BEEF
    {"Hay", "resource_hay.png", nullptr, "carry_hay.tst"},                                      // 23 HAY
    {"Grass", "resource_hay_wet.png", nullptr, "carry_hay_wet.tst"},                            // 24 GRASS
    {"Clay", "resource_clay.png", nullptr, "carry_clay.tst"},                                   // 25 CLAY
    {"Salt", "resource_salt.png", "shop_flour.tst", "carry_crate.tst"},                         // 26 SALT
    {"Fish", "resource_fish.png", "shop_fish.tst", "carry_fish.tst"},                           // 27 FISH
    {"Dried fish", "resource_dried_fish.png", "shop_dried_fish.tst", "carry_dried_fish.tst"},   // 28 DRIED_FISH
    {"Live chicken", "resource_live_chicken.png", nullptr, "carry_chicken.tst"},                // 29 LIVE_CHICKEN
    {"Chicken egg", "resource_chicken_egg.png", "shop_chicken_eggs.tst", "carry_chicken_eggs.tst"}, // 30 CHICKEN_EGG
    {"Chicken meat", "resource_chicken_meat.png", "shop_chicken_meat.tst", "carry_beef.tst"},       // 31 CHICKEN_MEAT
    {"Brick", "resource_brick.png", nullptr, "carry_crate.tst"},                                    // 32 BRICK
    {"Iron", "resource_iron.png", nullptr, "carry_iron.tst"},                                       // 33 IRON
    {"Iron ore", "resource_iron_ore.png", nullptr, "carry_iron_ore.tst"},                           // 34 IRON_ORE
    {"Nail", "resource_nail.png", nullptr, "carry_crate.tst"},                                      // 35 NAIL
    {"Metal parts", "resource_metal_parts.png", nullptr, "carry_crate.tst"},                        // 36 METAL_PARTS
    {"Tools", "resource_tools.png", nullptr, "carry_crate.tst"},                                    // 37 TOOLS
    {"Horseshoe", "resource_horseshoe.png", nullptr, "carry_crate.tst"},                            // 38 HORSESHOE
    {"Firewood", "resource_firewood.png", "shop_firewood.tst", "carry_firewood.tst"},               // 39 FIREWOOD
    {"Charcoal", "resource_charcoal.png", nullptr, "carry_charcoal.tst"},                           // 40 CHARCOAL
    {"Limestone", "resource_limestone.png", nullptr, "carry_limestone.tst"},                        // 41 LIMESTONE
    {"Lime", "resource_lime.png", nullptr, "carry_crate.tst"},                                      // 42 LIME
    {"JUG", "jug", nullptr, "carry_oil.tst"},                                                       // 43 JUG
    {"BEER", "beer", nullptr, "carry_crate.tst"},                                                   // 44 BEER
    {"PAPER", "resource_paper.png", nullptr, "carry_crate.tst"},                                    // 45 PAPER
    {"Clothes", "resource_clothes.png", "shop_clothes.tst", "carry_clothes.tst"},                   // 46 CLOTHES
    {"Shoes", "resource_shoes.png", "shop_shoes.tst", "carry_crate.tst"},                           // 47 SHOES
    {"Leather", "resource_leather.png", nullptr, "carry_crate.tst"},                                // 48 LEATHER
    {"Cow hides", "resource_hides.png", nullptr, "carry_crate.tst"},                                // 49 COW_HIDES
    {"Textile", "resource_textile.png", nullptr, "carry_clothes.tst"},                              // 50 TEXTILE
    {"Reed", "resource_reed.png", nullptr, "carry_reed.tst"},                                       // 51 REED
    {"Cow", "resource_cow.png", nullptr, "carry_crate.tst"},                                        // 52 COW
    {"Bull", "bull", nullptr, "carry_crate.tst"},                                                   // 53 BULL
    {"Ox", "ox", nullptr, "carry_crate.tst"},                                                       // 54 OX
    {"Pig", "resource_pig.png", nullptr, "carry_pig.tst"},                                          // 55 PIG
    {"Pig (boar)", "resource_pig.png", nullptr, "carry_crate.tst"},                                 // 56 PIG_BOAR
    {"Bark", "resource_bark.png", nullptr, "carry_crate.tst"},                                      // 57 BARK
    {"Water", "resource_water.png", nullptr, "citizen_tool_koromyslo.tst"},                         // 58 WATER
    {"Pork", "resource_pork.png", "shop_beef.tst", "carry_beef.tst"},                               // 59 PORK
    {"Salo", "resource_salo.png", "shop_salo.tst", "carry_salo.tst"},                               // 60 SALO
    {"Honey", "resource_honey.png", "shop_sunflower_oil.tst", "carry_honey.tst"},                   // 61 HONEY
    {"reforestation", "reforestation", nullptr, "carry_crate.tst"},                                 // 62 REFORESTATION
    {"Quicklime", "resource_quicklime.png", nullptr, "carry_crate.tst"},                            // 63 QUICKLIME
    {"Sand", "resource_sand.png", nullptr, "carry_crate.tst"},                                      // 64 SAND
    {"Stone", "resource_stone.png", nullptr, "carry_crate.tst"},                                    // 65 STONE
    {"Horse", "resource_horse.png", nullptr, "carry_crate.tst"},                                    // 66 HORSE
    {"Horse (female)", "resource_horse.png", nullptr, "carry_crate.tst"},                           // 67 HORSE_FEMALE
    {"Draft horse", "resource_draft_horse.png", nullptr, "carry_crate.tst"},                        // 68 DRAFT_HORSE
    {"Horse tack", "resource_horse_tack.png", nullptr, "carry_crate.tst"},                          // 69 HORSE_TACK
    {"Horse meat", "resource_beef.png", "shop_beef.tst", "carry_beef.tst"},                         // 70 HORSE_MEAT
    {"Onions", "resource_onions.png", "shop_onions.tst", "carry_crate.tst"},                        // 71 ONIONS
    {"Cucumber", "resource_cucumber.png", "shop_cucumber.tst", "carry_crate.tst"},                  // 72 CUCUMBER
    {"Beetroot", "resource_beetroot.png", "shop_beetroot.tst", "carry_crate.tst"},                  // 73 BEETROOT
    {"Cabbage", "resource_cabbage.png", "shop_cabbage.tst", "carry_crate.tst"},                     // 74 CABBAGE
    {"Carrot", "resource_carrot.png", "shop_carrot.tst", "carry_crate.tst"},                        // 75 CARROT
    {"Raspberry", "resource_raspberry.png", "shop_raspberry.tst", "carry_crate.tst"},               // 76 RASPBERRY
    {"Sheep", "resource_sheep.png", nullptr, "carry_crate.tst"},                                    // 77 SHEEP
    {"Sheep (ram)", "resource_sheep.png", nullptr, "carry_crate.tst"},                              // 78 SHEEP_RAM
    {"Sheep hides", "resource_sheep_hide.png", nullptr, "carry_crate.tst"},                         // 79 SHEEP_HIDES
    {"Sheepskin", "resource_sheepskin.png", nullptr, "carry_crate.tst"},                            // 80 SHEEPSKIN
    {"Wool", "resource_wool.png", nullptr, "carry_crate.tst"},                                      // 81 WOOL
    {"Mutton", "resource_beef.png", "shop_beef.tst", "carry_beef.tst"},                             // 82 MUTTON
    {"Flax", "resource_flax.png", nullptr, "carry_crate.tst"},                                      // 83 FLAX
    {"Flax harvest", "resource_flax.png", nullptr, "carry_thatch.tst"},                             // 84 FLAX_HARVEST
    {"Linseed", "resource_linseed.png", nullptr, "carry_crate.tst"},                                // 85 LINSEED
    {"Hops", "resource_hops.png", nullptr, "carry_crate.tst"},                                      // 86 HOPS
    {"Barley", "resource_barley.png", nullptr, "carry_crate.tst"},                                  // 87 BARLEY
    {"Hops harvest", "resource_hops.png", nullptr, "carry_crate.tst"},                              // 88 HOPS_HARVEST
    {"Barley harvest", "resource_barley.png", nullptr, "carry_thatch.tst"},                         // 89 BARLEY_HARVEST
    {"Horilka", "resource_horilka.png", "shop_horilka.tst", "carry_crate.tst"},                     // 90 HORILKA
    {"Mead", "resource_mead.png", "shop_horilka.tst", "carry_crate.tst"},                           // 91 MEAD
    {"Broadcloth", "resource_broadcloth.png", nullptr, "carry_clothes.tst"},                        // 92 BROADCLOTH
    {"Warm clothes", "resource_warm_clothes.png", "shop_clothes.tst", "carry_clothes.tst"},         // 93 WARM_CLOTHES
    {"Apricots", "resource_apricots.png", "shop_apricots.tst", "carry_crate.tst"},                  // 94 APRICOTS
    {"Cherries", "resource_cherries.png", "shop_cherries.tst", "carry_crate.tst"},                  // 95 CHERRIES
    {"Apples", "resource_apples.png", "shop_apples.tst", "carry_crate.tst"},                        // 96 APPLES
    {"Garlic", "resource_garlic.png", "shop_garlic.tst", "carry_crate.tst"},                        // 97 GARLIC
    {"Horseradish", "resource_horseradish.png", "shop_horseradish.tst", "carry_crate.tst"},         // 98 HORSERADISH
    {"Marrow", "resource_marrow.png", "shop_marrow.tst", "carry_crate.tst"},                        // 99 MARROW
    {"Peas", "resource_peas.png", "shop_peas.tst", "carry_crate.tst"},                              // 100 PEAS
    {"Pumpkin", "resource_pumpkin.png", "shop_pumpkin.tst", "carry_crate.tst"},                     // 101 PUMPKIN
    {"Butter", "resource_butter.png", nullptr, "carry_crate.tst"},                                  // 102 BUTTER
    {"Cheese", "resource_cheese.png", nullptr, "carry_crate.tst"},                                  // 103 CHEESE
    {"Smetana", "resource_smetana.png", "shop_milk.tst", "carry_milk.tst"},                         // 104 SMETANA
};

// Ids from saved games and level files reach these functions; anything out of
// range is treated as no resource rather than read past the tables.
resource::type checked(int32_t id)
{
    // Falling back to NONE keeps the table index valid and gives the answers of row 0: its name,
    // its icon and -1 for both models.
    return resource::isValidType(id) ? static_cast<resource::type>(id) : resource::NONE;
}

bool isAnyOf(resource::type id, std::initializer_list<resource::type> set)
{
    for (resource::type t : set)
        if (t == id) return true;
    return false;
}

int lookupModel(const char* file)
{
    // Without a world there are no assets to search, so the answer is -1, the same value indexOf
    // gives for a resource with no model.
    if (!file || !gpWorld) return -1;
    return gpWorld->m_assets.getModelIndex(file);
}

// Each distinct model file of a column is resolved once; every id then maps
// to the slot of its file.
struct modelColumn {
    std::vector<const char*> m_aFiles;
    // Per id, the position of its file in m_aFiles and m_aIndex, or -1 when the row has none.
    std::array<int, resource::COUNT> m_aSlot{};
    std::vector<int> m_aIndex;

    // The member pointer picks the column, so one class serves both the stall and the carried
    // models. In the carried column, carry_thatch.tst first appears at id 1 and takes slot 0;
    // THATCH, id 18, finds it there and shares the slot instead of adding a second.
    explicit modelColumn(const char* resourceFacts::*column)
    {
        for (int id = 0; id < resource::COUNT; ++id) {
            const char* file = kFacts[id].*column;
            // The array starts zeroed, and 0 is a real slot, so a row without a file has to be set
            // to -1.
            m_aSlot[id] = -1;
            if (!file) continue;
            // Compared as text, because equal literals need not share one address. The list holds
            // no duplicates, so at most one entry matches and going on after a hit changes
            // nothing.
            for (size_t i = 0; i < m_aFiles.size(); ++i)
                if (str(m_aFiles[i]) == file) m_aSlot[id] = static_cast<int>(i);
            if (m_aSlot[id] < 0) {
                m_aSlot[id] = static_cast<int>(m_aFiles.size());
                m_aFiles.push_back(file);
            }
        }
        // Resolved after the slots are known, with one lookup per distinct file. The indexes are
        // fixed here, so the first call should come when the world and its assets are ready; a -1
        // would be kept too.
        for (const char* file : m_aFiles) m_aIndex.push_back(lookupModel(file));
    }
    // The slot is tested before it is used as an index. The id itself is not, so it must already
    // have gone through checked.
    int indexOf(resource::type id) const { return m_aSlot[id] < 0 ? -1 : m_aIndex[m_aSlot[id]]; }
};

// The names and the model columns are built at their first call and kept;
// forgetting them (a test standing for a new run) builds them again at the
// next call. The lock makes a first call from two threads build them once.
struct builtTables {
    std::mutex m_mtx;
    // Null means not built yet, here and in the two columns below; once set, the contents are
    // const and are replaced only as a whole.
    std::unique_ptr<const std::array<wstr, resource::COUNT>> m_pNames;
    std::unique_ptr<const modelColumn> m_pShopModels;
    std::unique_ptr<const modelColumn> m_pCarryModels;
};

builtTables& built()
{
    // Created at the first call, so it exists even for a caller that runs during static
    // initialisation, and C++ lets just one thread create it.
    static builtTables tables;
    return tables;
}

std::unique_ptr<const std::array<wstr, resource::COUNT>> buildNames()
{
    auto names = std::make_unique<std::array<wstr, resource::COUNT>>();
    // Translates into the array in place, keyed by the English name. nameOf calls this with the
    // mutex held, so nothing reached from translate may ask for a resource name: one thread can't
    // lock a std::mutex twice.
    for (int id = 0; id < resource::COUNT; ++id) translate((*names)[id], kFacts[id].m_szName, "");
    return names;
}

wstr nameOf(resource::type id)
{
    builtTables& t = built();
    std::lock_guard<std::mutex> lock(t.m_mtx);
    if (!t.m_pNames) t.m_pNames = buildNames();
    // The text is copied into the return value before the lock is released, so the caller's string
    // survives a later forgetBuiltTables.
    return (*t.m_pNames)[id];
}

// Shared body of the shop and carry lookups: slot names the holder in builtTables, column the
// texts to fill it from. The two must belong together, since the first call decides what the
// holder keeps and later calls use column no more.
int modelOf(std::unique_ptr<const modelColumn> builtTables::*slot, const char* resourceFacts::*column,
            resource::type id)
{
    builtTables& t = built();
    std::lock_guard<std::mutex> lock(t.m_mtx);
    std::unique_ptr<const modelColumn>& held = t.*slot;
    if (!held) held = std::make_unique<const modelColumn>(column);
    return held->indexOf(id);
}

const std::array<str, resource::COUNT>& iconTable()
{
    // Filled by the lambda on the first call and constant from then on, so reading needs no lock.
    // The icon texts don't change with language or world, so forgetBuiltTables has no need to drop
    // this table.
    static const std::array<str, resource::COUNT> table = [] {
        std::array<str, resource::COUNT> icons;
        for (int id = 0; id < resource::COUNT; ++id) icons[id] = kFacts[id].m_szIcon;
        return icons;
    }();
    return table;
}

// What a cart takes of each good, by rule; the table below keeps the answers.
float cartCapacityByRule(resource::type t)
{
    using enum resource::type;
    // The first rule that matches wins, so the order of the lines matters. FISH stops at 200
    // further down even if it counts as food, because the food rule comes after it.
    if (isAnyOf(t, {WOOD, FIREWOOD, CHARCOAL, BARK})) return 1000.0f;
    if (isAnyOf(t, {NAIL, METAL_PARTS})) return 200.0f;
    if (t == IRON) return 600.0f;
    if (isAnyOf(t, {POTATO, SUNFLOWER, CLAY, SALT, FISH, DRIED_FISH, LIMESTONE, LIME, QUICKLIME})) return 200.0f;
    if (t == THATCH) return 400.0f;
    if (t == HAY) return 500.0f;
    // The food test widens this group beyond the names: a food that no earlier line caught takes
    // 300.
    if (isAnyOf(t, {WHEAT, BUCKWHEAT, FLOUR, SUNFLOWER_OIL, CHICKEN_EGG, BARLEY}) || resource::isFood(t)) return 300.0f;
    return 200.0f;
}

} // namespace

namespace ent {

wstr resource::getName(const resource& record) { return nameOf(checked(record.m_eType)); }

// Wraps the id in a throwaway record to go through getName, so a bad id gives the name of NONE
// here too.
wstr resource::getNameByValue(const type& id) { return getName(resource{id, 0.0f, false, false}); }

str resource::getIcon(const resource& record) { return str("resource_icons/") + iconTable()[checked(record.m_eType)]; }

chunk_array<resource::type> resource::getFoodTypes()
{
    chunk_array<type> out;
    for (int32_t id : gaFoodResources) out.push(static_cast<type>(id));
    return out;
}

// This searches a list and indexes nothing, so the id needs no pass through checked first.
bool resource::isFood(const type& id) { return gaFoodResources.contains(id); }

vec3 resource::getNutrientDemand(const type& id)
{
    // Crops are matched by the id of the good, not of the harvest: WHEAT, id 6, has values, while
    // WHEAT_HARVEST, id 1, falls to the zero vector, as does an id out of range. FALLOW is the one
    // entry with all three numbers negative.
    switch (id) {
    case WHEAT: return {0.5f, 0.6f, -0.05f};
    case BUCKWHEAT: return {0.0f, 0.2f, 0.6f};
    case POTATO: return {0.5f, 0.3f, -0.1f};
    case HEMP: return {0.1f, 0.0f, 0.7f};
    case SUNFLOWER: return {1.0f, 0.6f, 0.3f};
    case FALLOW: return {-0.75f, -0.75f, -0.75f};
    case FLAX: return {0.05f, 0.0f, 0.6f};
    case HOPS: return {-0.05f, 0.1f, 0.7f};
    case BARLEY: return {0.5f, 0.5f, -0.05f};
    default: return {0.0f, 0.0f, 0.0f};
    }
}

float resource::getCarryAmount(const type& id)
{
    const type t = checked(id);
    // These rules are separate from the cart's, so a change to one doesn't carry over to the
    // other. With WOOD at 200 here and 1000 on a cart, five loads fill a cart; IRON at 50 against
    // 600 takes twelve.
    if (t == WOOD) return 200.0f;
    if (isAnyOf(t, {NAIL, METAL_PARTS})) return 50.0f;
    if (isAnyOf(t, {FIREWOOD, CHARCOAL})) return 400.0f;
    if (t == BARK) return 500.0f;
    if (t == CLAY) return 100.0f;
    if (t == IRON) return 50.0f;
    if (isAnyOf(t, {WHEAT, BUCKWHEAT, POTATO, SUNFLOWER, FLOUR, SUNFLOWER_OIL, DRINKING_WATER, THATCH, HAY, SALT,
                    LIMESTONE, LIME, WATER, HONEY, QUICKLIME, BARLEY}))
        return 100.0f;
    if (t == CHICKEN_EGG) return 60.0f;
    if (t == HORSESHOE) return 20.0f;
    if (t == HORSE_TACK) return 2.0f;
    // Reached by goods without a rule above. The food list is asked at each call here, while the
    // cart table asked it only when it was filled.
    return isFood(t) ? 100.0f : 50.0f;
}

// Every construction site asks this for each of its build steps every frame.
float resource::getCartCapacity(const type& id)
{
    // Runs the chain of rules once per id on the first call; after that a lookup is one array read
    // without the mutex. A later change to gaFoodResources would not reach this table.
    static const std::array<float, COUNT> table = [] {
        std::array<float, COUNT> capacities{};
        for (int32_t i = 0; i < COUNT; ++i) capacities[i] = cartCapacityByRule(static_cast<type>(i));
        return capacities;
    }();
    return table[checked(id)];
}

float resource::getWagonCapacity(const type& id)
{
    const type t = checked(id);
    // Three carts' worth: 3000 of WOOD, 1800 of IRON. Eggs are the exception, with 1000 where the
    // formula would give 900.
    return t == CHICKEN_EGG ? 1000.0f : 3.0f * getCartCapacity(t);
}

int resource::getShopModel(const type& id)
{
    // The holder and the column given here are a matching pair; -1 comes back for a good with no
    // stall model, such as WHEAT.
    return modelOf(&builtTables::m_pShopModels, &resourceFacts::m_szShopModel, checked(id));
}

int resource::getCarryModel(const type& id)
{
    // Row 0 is the only one with no carried model, so for the other ids -1 means that the file was
    // not resolved.
    return modelOf(&builtTables::m_pCarryModels, &resourceFacts::m_szCarryModel, checked(id));
}

// Callers hold copies of names and plain indexes, not pointers into the tables, so dropping them
// under the lock leaves nobody with a dead reference. Each table is then rebuilt by itself at the
// next call that needs it, with the language and assets of that moment.
void resource::forgetBuiltTables()
{
    builtTables& t = built();
    std::lock_guard<std::mutex> lock(t.m_mtx);
    t.m_pNames.reset();
    t.m_pShopModels.reset();
    t.m_pCarryModels.reset();
}

} // namespace ent
