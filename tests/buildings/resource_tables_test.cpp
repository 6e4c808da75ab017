/*
 * Checks the per-resource lookups of ent::resource: load sizes, food flag, nutrient demand, icon
 * path, display name and model indices. Expected values are written out here, so a changed entry
 * shows up as a failed row. Names and models come from tables filled by the first lookup and then
 * kept, which is why tests that need a language or a model list set it up before asking anything.
 * The fixture drops those tables around each test. Ids outside the enum are expected to answer
 * like NONE instead of reading past a table.
 */
#include "buildings/resource_tables.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "assets/model.h"
#include "core/tables.h"
#include "tests/support/headless_map_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ent::resource;

// Copies by the string's own length and yields a standard type, so gtest can compare it directly
// with a u"" literal.
std::u16string text(const wstr& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.length())); }

// Filled by position, so the field order here must match the columns of kAmounts.
struct amounts {
    resource::type id;
    // The wagon figure is listed separately because it can't be derived from the cart: it is three
    // times the cart in every row but CHICKEN_EGG, which has 300 and 1000.
    float carry, cart, wagon;
    // Set in 33 rows, the same number that the food list test expects. Raw and processed forms may
    // differ: WHEAT is not food, FLOUR is.
    bool food;
};

// Every id with what a carrier, a cart and a wagon take and whether it is food.
const amounts kAmounts[] = {
    {ent::resource::NONE, 50, 200, 600, false},
    {ent::resource::WHEAT_HARVEST, 50, 200, 600, false},
    {ent::resource::BUCKWHEAT_HARVEST, 50, 200, 600, false},
    {ent::resource::POTATO_HARVEST, 50, 200, 600, false},
    {ent::resource::HEMP_HARVEST, 50, 200, 600, false},
    {ent::resource::SUNFLOWER_HARVEST, 50, 200, 600, false},
    {ent::resource::WHEAT, 100, 300, 900, false},
    {ent::resource::BUCKWHEAT, 100, 300, 900, true},
    {ent::resource::POTATO, 100, 200, 600, true},
    {ent::resource::HEMP, 50, 200, 600, false},
    {ent::resource::SUNFLOWER, 100, 200, 600, false},
    {ent::resource::FLOUR, 100, 300, 900, true},
    {ent::resource::SUNFLOWER_OIL, 100, 300, 900, true},
    {ent::resource::FALLOW, 50, 200, 600, false},
    {ent::resource::DRINKING_WATER, 100, 200, 600, false},
    {ent::resource::BERRIES, 50, 200, 600, false},
    {ent::resource::WOOD, 200, 1000, 3000, false},
    {ent::resource::LOGS, 50, 200, 600, false},
    {ent::resource::THATCH, 100, 400, 1200, false},
    {ent::resource::ROOF_SHINGLE, 50, 200, 600, false},
    {ent::resource::ROOF_TILE, 50, 200, 600, false},
    {ent::resource::MILK, 100, 300, 900, true},
    {ent::resource::BEEF, 100, 300, 900, true},
    {ent::resource::HAY, 100, 500, 1500, false},
    {ent::resource::GRASS, 50, 200, 600, false},
    {ent::resource::CLAY, 100, 200, 600, false},
    {ent::resource::SALT, 100, 200, 600, true},
    {ent::resource::FISH, 100, 200, 600, true},
    {ent::resource::DRIED_FISH, 100, 200, 600, true},
    {ent::resource::LIVE_CHICKEN, 50, 200, 600, false},
    {ent::resource::CHICKEN_EGG, 60, 300, 1000, true},
    {ent::resource::CHICKEN_MEAT, 100, 300, 900, true},
    {ent::resource::BRICK, 50, 200, 600, false},
    {ent::resource::IRON, 50, 600, 1800, false},
    {ent::resource::IRON_ORE, 50, 200, 600, false},
    {ent::resource::NAIL, 50, 200, 600, false},
    {ent::resource::METAL_PARTS, 50, 200, 600, false},
    {ent::resource::TOOLS, 50, 200, 600, false},
    {ent::resource::HORSESHOE, 20, 200, 600, false},
    {ent::resource::FIREWOOD, 400, 1000, 3000, false},
    {ent::resource::CHARCOAL, 400, 1000, 3000, false},
    {ent::resource::LIMESTONE, 100, 200, 600, false},
    {ent::resource::LIME, 100, 200, 600, false},
    {ent::resource::JUG, 50, 200, 600, false},
    {ent::resource::BEER, 50, 200, 600, false},
    {ent::resource::PAPER, 50, 200, 600, false},
    {ent::resource::CLOTHES, 50, 200, 600, false},
    {ent::resource::SHOES, 50, 200, 600, false},
    {ent::resource::LEATHER, 50, 200, 600, false},
    {ent::resource::COW_HIDES, 50, 200, 600, false},
    {ent::resource::TEXTILE, 50, 200, 600, false},
    {ent::resource::REED, 50, 200, 600, false},
    {ent::resource::COW, 50, 200, 600, false},
    {ent::resource::BULL, 50, 200, 600, false},
    {ent::resource::OX, 50, 200, 600, false},
    {ent::resource::PIG, 50, 200, 600, false},
    {ent::resource::PIG_BOAR, 50, 200, 600, false},
    {ent::resource::BARK, 500, 1000, 3000, false},
    {ent::resource::WATER, 100, 200, 600, false},
    {ent::resource::PORK, 100, 300, 900, true},
    {ent::resource::SALO, 100, 300, 900, true},
    {ent::resource::HONEY, 100, 300, 900, true},
    {ent::resource::REFORESTATION, 50, 200, 600, false},
    {ent::resource::QUICKLIME, 100, 200, 600, false},
    {ent::resource::SAND, 50, 200, 600, false},
    {ent::resource::STONE, 50, 200, 600, false},
    {ent::resource::HORSE, 50, 200, 600, false},
    {ent::resource::HORSE_FEMALE, 50, 200, 600, false},
    {ent::resource::DRAFT_HORSE, 50, 200, 600, false},
    {ent::resource::HORSE_TACK, 2, 200, 600, false},
    {ent::resource::HORSE_MEAT, 100, 300, 900, true},
    {ent::resource::ONIONS, 100, 300, 900, true},
    {ent::resource::CUCUMBER, 100, 300, 900, true},
    {ent::resource::BEETROOT, 100, 300, 900, true},
    {ent::resource::CABBAGE, 100, 300, 900, true},
    {ent::resource::CARROT, 100, 300, 900, true},
    {ent::resource::RASPBERRY, 100, 300, 900, true},
    {ent::resource::SHEEP, 50, 200, 600, false},
    {ent::resource::SHEEP_RAM, 50, 200, 600, false},
    {ent::resource::SHEEP_HIDES, 50, 200, 600, false},
    {ent::resource::SHEEPSKIN, 50, 200, 600, false},
    {ent::resource::WOOL, 50, 200, 600, false},
    {ent::resource::MUTTON, 100, 300, 900, true},
    {ent::resource::FLAX, 50, 200, 600, false},
    {ent::resource::FLAX_HARVEST, 50, 200, 600, false},
    {ent::resource::LINSEED, 50, 200, 600, false},
    {ent::resource::HOPS, 50, 200, 600, false},
    {ent::resource::BARLEY, 100, 300, 900, false},
    {ent::resource::HOPS_HARVEST, 50, 200, 600, false},
    {ent::resource::BARLEY_HARVEST, 50, 200, 600, false},
    {ent::resource::HORILKA, 50, 200, 600, false},
    {ent::resource::MEAD, 50, 200, 600, false},
    {ent::resource::BROADCLOTH, 50, 200, 600, false},
    {ent::resource::WARM_CLOTHES, 50, 200, 600, false},
    {ent::resource::APRICOTS, 100, 300, 900, true},
    {ent::resource::CHERRIES, 100, 300, 900, true},
    {ent::resource::APPLES, 100, 300, 900, true},
    {ent::resource::GARLIC, 100, 300, 900, true},
    {ent::resource::HORSERADISH, 100, 300, 900, true},
    {ent::resource::MARROW, 100, 300, 900, true},
    {ent::resource::PEAS, 100, 300, 900, true},
    {ent::resource::PUMPKIN, 100, 300, 900, true},
    {ent::resource::BUTTER, 100, 300, 900, true},
    {ent::resource::CHEESE, 100, 300, 900, true},
    {ent::resource::SMETANA, 100, 300, 900, true},
};

// Every test stands for a run of its own: the name table and the model
// columns it sees are built by its own first call, whatever ran before.
class ResourceTables : public ::testing::Test {
protected:
    // Must run before the test body's first lookup, otherwise names or model indices built by an
    // earlier test would be answered again.
    void SetUp() override { resource::forgetBuiltTables(); }
    // Clears again afterwards because tests outside this fixture may share the process, and they
    // must not inherit a table built for this test's language or model list.
    void TearDown() override { resource::forgetBuiltTables(); }
};

} // namespace

// Walks kAmounts and compares exactly; the amounts are whole numbers that a float holds without
// rounding, so no tolerance is needed.
TEST_F(ResourceTables, CarryCartWagonAndFoodForEveryId)
{
    // A new id needs its own row in kAmounts. The assertion stops the test here when the counts
    // differ, before any row is compared.
    ASSERT_EQ(std::size(kAmounts), size_t(resource::COUNT));
    for (const amounts& row : kAmounts) {
        // Adds the id to each failure message of this pass, since the four checks below don't
        // print it themselves.
        SCOPED_TRACE(row.id);
        EXPECT_EQ(resource::getCarryAmount(row.id), row.carry);
        EXPECT_EQ(resource::getCartCapacity(row.id), row.cart);
        EXPECT_EQ(resource::getWagonCapacity(row.id), row.wagon);
        EXPECT_EQ(resource::isFood(row.id), row.food);
    }
}

// Lookups must check both ends of the range. With 105 rows in kAmounts, ids run from 0 to 104, so
// 105 is the first one too high and -1 the first one too low; the INT32 limits catch checks that
// overflow or lose the sign.
TEST_F(ResourceTables, IdsOutOfRangeAnswerAsNone)
{
    for (int32_t raw : {-1, 105, 1000, INT32_MIN, INT32_MAX}) {
        const auto id = static_cast<resource::type>(raw);
        // The three amounts are those of the NONE row: 50, 200 and 600.
        EXPECT_EQ(resource::getCarryAmount(id), 50.0f) << raw;
        EXPECT_EQ(resource::getCartCapacity(id), 200.0f) << raw;
        EXPECT_EQ(resource::getWagonCapacity(id), 600.0f) << raw;
        EXPECT_FALSE(resource::isFood(id)) << raw;
        // For models, -1 means that there is none; 0 can't serve for that because it is a valid
        // index into the model list.
        EXPECT_EQ(resource::getShopModel(id), -1) << raw;
        EXPECT_EQ(resource::getCarryModel(id), -1) << raw;
        EXPECT_EQ(text(resource::getNameByValue(id)), u"None") << raw;
        EXPECT_EQ(std::string(resource::getIcon(resource{id, 0.0f, false, false}).c_str()), "resource_icons/NONE");
    }
}

// The caller gets a list of its own: writing to it must not alter which ids count as food.
TEST_F(ResourceTables, FoodListIsACopyInItsOrder)
{
    chunk_array<resource::type> food = resource::getFoodTypes();
    // An assertion rather than an expectation, because the indexing below reaches up to element
    // 32.
    ASSERT_EQ(food.size(), 33);
    EXPECT_EQ(food.capacity(), 64);
    for (int i = 0; i < food.size(); ++i) EXPECT_EQ(int32_t(food[i]), gaFoodResources[i]);
    // First and last entries are also pinned to named ids, so a reordering of gaFoodResources that
    // moves either end fails even though the loop above would still agree with it.
    EXPECT_EQ(food[0], resource::FLOUR);
    EXPECT_EQ(food[32], resource::SMETANA);
    // Overwrites FLOUR with WHEAT in the copy. If the list shared storage with the food lookup,
    // the next two answers would swap.
    food[0] = resource::WHEAT;
    EXPECT_FALSE(resource::isFood(resource::WHEAT));
    EXPECT_TRUE(resource::isFood(resource::FLOUR));
}

// Ids without a demand of their own answer zero on all three axes. That includes harvest ids:
// WHEAT has 0.5, 0.6 and -0.05, while WHEAT_HARVEST has nothing. Negative components are valid and
// must not be clamped, as FALLOW with -0.75 throughout shows. The id 500 covers the out-of-range
// path.
TEST_F(ResourceTables, NutrientDemandOfCropsOnly)
{
    const struct {
        resource::type id;
        vec3 demand;
    } cases[] = {
        {resource::WHEAT, {0.5f, 0.6f, -0.05f}},       {resource::BUCKWHEAT, {0.0f, 0.2f, 0.6f}},
        {resource::POTATO, {0.5f, 0.3f, -0.1f}},       {resource::HEMP, {0.1f, 0.0f, 0.7f}},
        {resource::SUNFLOWER, {1.0f, 0.6f, 0.3f}},     {resource::FALLOW, {-0.75f, -0.75f, -0.75f}},
        {resource::FLAX, {0.05f, 0.0f, 0.6f}},         {resource::HOPS, {-0.05f, 0.1f, 0.7f}},
        {resource::BARLEY, {0.5f, 0.5f, -0.05f}},      {resource::REFORESTATION, {0, 0, 0}},
        {resource::WHEAT_HARVEST, {0, 0, 0}},          {resource::STONE, {0, 0, 0}},
        {static_cast<resource::type>(500), {0, 0, 0}},
    };
    // Exact comparison works because both sides come from the same literals; it would break if the
    // lookup did arithmetic on the values.
    for (const auto& c : cases) {
        const vec3 d = resource::getNutrientDemand(c.id);
        EXPECT_EQ(d.x, c.demand.x) << c.id;
        EXPECT_EQ(d.y, c.demand.y) << c.id;
        EXPECT_EQ(d.z, c.demand.z) << c.id;
    }
}

// Paths are returned as listed, with no extension added: "jug" and "bull" stay bare, while others
// end in .png. Several ids may share one picture, as WHEAT and WHEAT_HARVEST do.
TEST_F(ResourceTables, IconsIncludingEntriesThatAreNoImage)
{
    const struct {
        resource::type id;
        const char* icon;
    } cases[] = {
        {resource::NONE, "resource_icons/NONE"},
        {resource::WHEAT, "resource_icons/resource_wheat.png"},
        {resource::WHEAT_HARVEST, "resource_icons/resource_wheat.png"},
        {resource::FLOUR, "resource_icons/resource_flour.png"},
        {resource::JUG, "resource_icons/jug"},
        {resource::BULL, "resource_icons/bull"},
        {resource::MUTTON, "resource_icons/resource_beef.png"},
        {resource::BARLEY_HARVEST, "resource_icons/resource_barley.png"},
        {resource::REFORESTATION, "resource_icons/reforestation"},
        {resource::SMETANA, "resource_icons/resource_smetana.png"},
    };
    // Amount and first flag differ here from the out-of-range test, which passes 0 and false; the
    // icon depends on the id alone.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(resource::getIcon(resource{c.id, 5.0f, true, false}).c_str()), c.icon);
}

// Capitals are part of the expected text: "BERRIES" and "reforestation" stand as they are in the
// list and must not be normalised. No language is set up, so the names come out in English.
TEST_F(ResourceTables, EnglishNamesAsListed)
{
    EXPECT_EQ(text(resource::getNameByValue(resource::NONE)), u"None");
    EXPECT_EQ(text(resource::getNameByValue(resource::BERRIES)), u"BERRIES");
    EXPECT_EQ(text(resource::getNameByValue(resource::REFORESTATION)), u"reforestation");
    // getName takes a whole resource and must ignore its amount and flags, giving the plain name
    // of the id.
    EXPECT_EQ(text(resource::getName(resource{resource::SHEEP_RAM, 3.0f, false, true})), u"Sheep (ram)");
    EXPECT_EQ(text(resource::getNameByValue(resource::SMETANA)), u"Smetana");
}

// The name table is built at the first call in the language then in use and
// kept: empty dictionary rows give empty names, missing rows English ones.
TEST_F(ResourceTables, UkrainianNamesBuiltOnceAtFirstCall)
{
    // Lives on the stack while gpMorvena points to it, so the pointer has to be cleared before the
    // test returns.
    morvena ui;
    ui.m_aLanguages.push(new language(str("Ukrainian")));
    gpMorvena = &ui;
    // Rows are keyed by the English name, so "BERRIES" needs its capitals to match. SMETANA is
    // left out on purpose to exercise the fallback.
    loadLanguage(str("Ukrainian"), chunk_array<textRecord>{
                                       textRecord(str("Wheat"), wstr(u"Пшениця")),
                                       textRecord(str("BERRIES"), wstr(u"")),
                                       textRecord(str("Roof tile"), wstr(u"")),
                                   });
    // Has to come before the first name lookup, since that lookup fixes the language of the whole
    // table.
    selectLanguage(str("Ukrainian"));

    EXPECT_EQ(text(resource::getNameByValue(resource::WHEAT)), u"Пшениця");
    EXPECT_EQ(text(resource::getNameByValue(resource::BERRIES)), u"");
    EXPECT_EQ(text(resource::getNameByValue(resource::ROOF_TILE)), u"");
    EXPECT_EQ(text(resource::getNameByValue(resource::SMETANA)), u"Smetana");

    selectLanguage(str("English"));
    // Still Ukrainian after the switch, which proves that the table was not rebuilt.
    EXPECT_EQ(text(resource::getNameByValue(resource::WHEAT)), u"Пшениця");
    gpMorvena = nullptr;
}

// The stall and carried model columns are resolved against the world's model
// list at the first call and kept for the run.
TEST_F(ResourceTables, ModelsResolvedOnceAgainstTheModelList)
{
    headlessMapView hw;
    // A reference, so the pushes below reach the list that the lookups search.
    chunk_array<model*>& models = hw.world().m_assets.m_aModels;
    // The order matters: the expected indices are positions in this list, from 0 for
    // carry_crate.tst to 6 for shop_milk.tst. Inserting a name in the middle shifts the numbers
    // below.
    for (const char* name : {"carry_crate.tst", "shop_flour.tst", "shop_sunflower_oil.tst", "carry_bucket.tst",
                             "citizen_tool_koromyslo.tst", "carry_thatch.tst", "shop_milk.tst"})
        models.push(new model(0, 0, 0, str(""), str(name)));

    // Several goods can share a stall model: FLOUR and SALT both resolve to shop_flour.tst at 1,
    // HONEY and SUNFLOWER_OIL to index 2.
    EXPECT_EQ(resource::getShopModel(resource::FLOUR), 1);
    EXPECT_EQ(resource::getShopModel(resource::SALT), 1);
    EXPECT_EQ(resource::getShopModel(resource::HONEY), 2);
    EXPECT_EQ(resource::getShopModel(resource::SUNFLOWER_OIL), 2);
    EXPECT_EQ(resource::getShopModel(resource::SMETANA), 6);
    EXPECT_EQ(resource::getShopModel(resource::BUTTER), -1);
    EXPECT_EQ(resource::getShopModel(resource::WHEAT), -1);
    EXPECT_EQ(resource::getShopModel(resource::FISH), -1); // its file is not loaded

    EXPECT_EQ(resource::getCarryModel(resource::NONE), -1);
    EXPECT_EQ(resource::getCarryModel(resource::STONE), 0);
    // WATER and DRINKING_WATER are carried differently: index 4 is the koromyslo, index 3 the
    // bucket.
    EXPECT_EQ(resource::getCarryModel(resource::WATER), 4);
    EXPECT_EQ(resource::getCarryModel(resource::DRINKING_WATER), 3);
    for (resource::type t :
         {resource::THATCH, resource::WHEAT_HARVEST, resource::FLAX_HARVEST, resource::BARLEY_HARVEST})
        EXPECT_EQ(resource::getCarryModel(t), 5) << t;
    // A carry model that isn't found gives -1 and does not fall back to the crate at index 0.
    EXPECT_EQ(resource::getCarryModel(resource::WOOD), -1); // "carry_wood.tst" missing

    // A model loaded later does not change the answers of this run.
    models.push(new model(0, 0, 0, str(""), str("carry_wood.tst")));
    models.push(new model(0, 0, 0, str(""), str("shop_fish.tst")));
    // A failed search is remembered just like a successful one, so -1 stays until the tables are
    // forgotten.
    EXPECT_EQ(resource::getCarryModel(resource::WOOD), -1);
    EXPECT_EQ(resource::getShopModel(resource::FISH), -1);
}
