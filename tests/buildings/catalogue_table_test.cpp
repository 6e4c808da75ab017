/*
 * Checks the global entity catalogue: which kinds it holds and in what order, what their creators
 * build, and how texts are found by type name. buildEntityCatalogue fills gaCatalogue, and the
 * tests then read it by index or through query functions that accept some names with a suffix
 * after a dash. The fixture rebuilds the catalogue before each of its tests, because the help text
 * setters change shared entries. The language test stands outside the fixture and selects a
 * language before it builds, since stored titles are translated during the build.
 */
#include "buildings/catalogue.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "buildings/building_resource.h"
#include "buildings/entity_creators.h"
#include "ent/citizen.h"
#include "ent/particle_emitter.h"
#include "ent/particle_once.h"
#include "tests/support/headless_map_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Copies by pointer and explicit length, so an embedded zero would show up as a difference instead
// of ending the text early.
std::u16string text(const wstr& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.length())); }
std::u16string wide(const char* s) { return text(widenText(s)); }

// One expected catalogue entry. Rows are matched to gaCatalogue by index, not by name, so a kind
// registered in the middle needs its row at the same place here, or the rows after it are compared
// with the wrong entries.
struct kindRow {
    const char* name;
    // Compared with the stored title. getCatalogueTitle can answer differently: for
    // building_house, whose title here is empty, it gives the type name itself.
    const char* title;
    const char* description;
    // True demands both an English and a Ukrainian help text, false demands that both are empty;
    // an entry with just one of the two fails either way.
    bool helpTexts;
};

// Every kind in registration order with its English texts.
const kindRow kKinds[] = {
    {"building_hata", "Village house", "Basic housing", true},
    {"building_rowhouse", "Rowhouse", "A housing for multiple families", false},
    {"building_rowhouse_apartment", "Apartment", "", false},
    {"building_house", "", "", false},
    {"building_grave", "Burial plot", "A reserved place for burial", false},
    {"building_message_board", "", "", false},
    {"building_construction_department", "Construction", "", false},
    {"building_hay_dryer", "Hay dryer", "Produces hay from nearby grass", true},
    {"building_prop", "", "", false},
    {"building_camp_hover", "", "", false},
    {"building_cityprop", "", "", false},
    {"building_stones", "", "", false},
    {"building_well", "Well", "Basic source of drinking water", true},
    {"building_platform", "Platform", "Basic source of water (for livestock and production needs)", true},
    {"building_well03", "", "", false},
    {"building_windmill", "Windmill", "Mills wheat into flour", true},
    {"building_grain_farm", "Farm", "Manages field works, ploughing, crop rotation", true},
    {"building_orchard", "Orchard", "A place to grow fruit trees", true},
    {"building_hopyard", "Hopyard", "A place to grow hops for beer production", false},
    {"building_dairy", "Dairy", "A place to ", false},
    {"building_chick_farm", "Chicken coop", "A place for breeding chicken for meat and eggs", true},
    {"building_grain_field", "Field", "A place to grow crops", false},
    {"building_tree_harvest", "Log", "", false},
    {"building_bridge", "Wooden bridge", "Amount of resources depends on bridge length", false},
    {"building_fence", "Fence", "", false},
    {"building_arc", "Arch", "", false},
    {"building_bell_post", "Bell post", "", false},
    {"building_birdhouse", "Birdhouse", "", false},
    {"building_paved_road", "", "", false},
    {"building_road", "", "", false},
    {"building_primary_school", "Primary school", "A place for children to get primary education", true},
    {"building_bench", "Bench", "A place to take rest", false},
    {"building_gazebo", "Gazebo", "A place to take rest", false},
    {"building_tree", "", "", false},
    {"building_tree_plant", "Tree seedling", "", false},
    {"building_tent", "Tent", "", true},
    {"building_camp_center", "Camp center", "", true},
    {"building_camp_parking", "Camp cart parking", "", false},
    {"building_tavern", "Tavern", "Serves drinks to tired citizens", true},
    {"building_granary", "Granary", "Food storage", true},
    {"building_warehouse", "Warehouse", "Non-food storage", false},
    {"building_brewery", "Brewery", "A place ", false},
    {"building_distillery", "Distillery", "A place", false},
    {"building_clay_pit", "Clay pit", "A place for digging clay", false},
    {"building_sand_pit", "Clay pit", "", false},
    {"building_ore_quarry", "", "", false},
    {"building_limestone_quarry", "", "", false},
    {"building_limeworks", "Limeworks", "Produces lime from quicklime and water", false},
    {"building_lime_kiln", "Lime kiln", "Produces quicklime from limestone and charcoal", true},
    {"building_pottery", "", "", false},
    {"building_tailor", "Tailor's workshop", "Produces clothes and warm clothes from textile, broadcloth and sheepskin",
     true},
    {"building_shoemaker", "Shoemaker's workshop", "Produces shoes from leather", false},
    {"building_thatchery", "Thatchery", "Gathers and dries reed for roof thatching", false},
    {"building_weaver", "Weaver's workshop", "Produces textile from hemp or flax", false},
    {"building_fulling_mill", "Fulling mill", "Produces broadcloth from wool", true},
    {"building_brickworks", "Brickworks", "Produces bricks from clay, sand, water and charcoal", false},
    {"building_cowshed", "Cowshed", "A place for breeding cows and milk production", true},
    {"building_sheep_farm", "Sheep farm", "A place for breeding sheep and production of wool and milk", true},
    {"building_hay_barrack", "Hay barrack", "Hay storage", true},
    {"building_hay_barrack_big", "Big hay barrack", "Hay storage", true},
    {"building_stable", "Stable", "A place for breeding horses", true},
    {"building_saddlery", "Saddlery", "Produces horse tack from leather and metal parts", false},
    {"building_tannery", "Tannery", "Produces leather from hides (required bark, lime, salt and water)", true},
    {"building_wagon_shed", "Wagon shed", "Allows deliveries by up to 3 wagons", true},
    {"building_cart_shed", "Cart shed", "Allows deliveries by up to 5 carts", true},
    {"building_cart_parking", "Cart parking", "Holds up to 4 carts", true},
    {"building_carpenter", "Carpentry", "Builds and repairs carts, wagons and ploughs", true},
    {"building_smithy", "Smithy", "Makes nails, horseshoes, metal tools", true},
    {"building_slaughterhouse", "Slaughterhouse", "Produces meat and hides from animals", false},
    {"building_trading_post", "Trading post", "Allows trading with other cities", true},
    {"building_trading_dock", "Trading dock", "Allows trading with other cities by river", true},
    {"building_shop", "Market stall", "Allows to sell up to 4 goods to citizens", true},
    {"building_forestry", "Forestry", "Produces wood, firewood and bark from nearby trees", true},
    {"building_charcoal_pile", "Charcoal pile", "Produces charcoal from firewood", true},
    {"building_pigsty", "Pigsty", "A place for breeding pigs for meat and salo", true},
    {"building_chapel", "Chapel", "A place of prayer", true},
    {"building_church", "Church", "A place of prayer and religious rituals", true},
    {"building_stone_mining_camp", "Stone mining camp", "Produces stone and limestone from nearby deposits", false},
    {"building_base_deposit", "", "", false},
    {"building_finite_deposit_stone", "Stone deposit", "", false},
    {"building_finite_deposit_limestone", "Limestone deposit", "", false},
    {"building_infinite_deposit_stone", "Stone deposit", "", false},
    {"building_infinite_deposit_limestone", "Limestone deposit", "", false},
    {"building_saltworks", "Saltworks", "Produces salt from underground brine deposits", true},
    {"building_smeltery", "Smeltery", "Produces iron from iron ore using charcoal", true},
    {"building_rada", "Town hall", "Unlocks more ways to control your town", false},
    {"building_construction_office", "Construction office", "Allows to hire additional builders", true},
    {"building_guardhouse", "", "", false},
    {"building_guard_point", "", "", false},
    {"building_hospital", "", "", false},
    {"building_watermill", "", "", false},
    {"building_fishery", "Fishing dock", "Produces fish. Holds up to 3 fishing boats", true},
    {"building_boatyard", "Boatyard", "Produces fishing boats and small trading boats", true},
    {"building_dock", "", "", false},
    {"building_river_dock", "", "", false},
    {"building_oil_workshop", "Oil workshop", "Produces oil from sunflower seeds", false},
    {"building_resource", "Resource stack", "", false},
    {"building_camp_fire", "Camp fire", "", false},
    {"building_camp_storage", "Camp storage", "", false},
    {"particle_emitter", "", "", false},
    {"particle_once", "", "", false},
    {"citizen", "", "", false},
    {"cart", "", "", false},
    {"stone_cart", "", "", false},
    {"horse_wagon", "Wagon", "", false},
    {"fishing_boat", "Fishing boat", "", false},
    {"trading_boat", "Trading boat", "", false},
    {"plough_wagon", "Plough", "", false},
    {"chumak_wagon", "Wagon", "", false},
    {"cow", "", "", false},
    {"chick", "", "", false},
    {"pig", "", "", false},
    {"horse", "", "", false},
    {"sheep", "", "", false},
    {"bird", "", "", false},
    {"duck", "", "", false},
    {"messenger", "", "", false},
};

// Tells the two languages apart by script. One character from U+0400 to U+04FF is enough, so a
// Ukrainian text with digits or Latin letters in it still counts, and an empty text gives false.
bool hasCyrillic(const wstr& s)
{
    for (int i = 0; i < s.length(); ++i)
        if (s[i] >= 0x0400 && s[i] <= 0x04FF) return true;
    return false;
}

// Gives each test a world and a freshly built catalogue. The fixture object is new for each test,
// but gaCatalogue is global, so the rebuild in SetUp is what keeps one test's changes from
// reaching the next.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { buildEntityCatalogue(); }
    // Constructed before SetUp runs, so the world exists when the catalogue is built, and
    // destroyed after the test's local entities are gone.
    headlessMapView m_world;
};

} // namespace

TEST_F(Catalogue, EveryKindInOrderWithItsTextsAndHelpPages)
{
    // Has to stop the test on a mismatch: the loop runs to gaCatalogue.size() and indexes kKinds
    // with the same i, so a longer catalogue would read past the end of the table.
    ASSERT_EQ(gaCatalogue.size(), int32_t(std::size(kKinds)));
    // Pins the allocated room too, so a change in how the array is reserved or grows fails here
    // even when the rows still match.
    EXPECT_EQ(gaCatalogue.capacity(), 128);
    for (int i = 0; i < gaCatalogue.size(); ++i) {
        const catalogue_entry& entry = gaCatalogue[i];
        const kindRow& row = kKinds[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(entry.m_sName.c_str(), row.name);
        EXPECT_EQ(text(entry.m_sTitle), wide(row.title));
        EXPECT_EQ(text(entry.m_sDescription), wide(row.description));
        if (row.helpTexts) {
            // The bounds are inclusive: lengths 89 and 1435 pass, 88 and 1436 fail. The lower one
            // also rejects a missing text, whose length is 0. A help text edited beyond these
            // limits needs them changed too.
            EXPECT_GE(entry.m_sHelpTextEn.length(), 89);
            EXPECT_LE(entry.m_sHelpTextEn.length(), 1435);
            // Also proves that the Ukrainian text is not empty, since hasCyrillic needs one
            // matching character. Together with the next check it catches the two languages being
            // stored the wrong way round.
            EXPECT_TRUE(hasCyrillic(entry.m_sHelpTextUk));
            EXPECT_FALSE(hasCyrillic(entry.m_sHelpTextEn));
        } else {
            EXPECT_TRUE(entry.m_sHelpTextEn.isEmpty());
            EXPECT_TRUE(entry.m_sHelpTextUk.isEmpty());
        }
    }
}

TEST_F(Catalogue, RebuildingStartsFromAnEmptyCatalogue)
{
    // The second build in this test, after the one in SetUp. If entries were appended to the old
    // ones, the size would be twice the number of rows.
    buildEntityCatalogue();
    EXPECT_EQ(gaCatalogue.size(), int32_t(std::size(kKinds)));
    EXPECT_EQ(gaCatalogue.capacity(), 128);
}

// A creator makes exactly its class and nothing more: no init, no type name.
TEST_F(Catalogue, CreatorsMakeTheirOwnClassUninitialised)
{
    int withCreator = 0;
    for (const catalogue_entry& entry : gaCatalogue) {
        if (!entry.m_fnCreator) continue;
        ++withCreator;
        std::unique_ptr<ent::base> made(entry.m_fnCreator());
        ASSERT_NE(made, nullptr) << entry.m_sName.c_str();
        // The catalogue name and the class name must be the same string. A creator registered
        // under a neighbour's name would still return a valid object, but it fails here.
        EXPECT_STREQ(made->className(), entry.m_sName.c_str());
        EXPECT_TRUE(made->getTypeName().isEmpty()) << entry.m_sName.c_str();
    }
    // Entries without a creator are skipped, so if none had one the loop would pass with nothing
    // checked.
    EXPECT_GT(withCreator, 0);

    std::unique_ptr<ent::base> puff(createCatalogueEntity(str("particle_once")));
    // dynamic_cast gives null both for a null entity and for one of another class, so the one
    // assertion below covers both. The cast pointer only borrows the object; puff still owns it.
    auto* once = dynamic_cast<ent::particle_once*>(puff.get());
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->m_iInstance, -1); // the slot is claimed by init, not by the creator
    for (float channel : once->m_aflColor) EXPECT_EQ(channel, 1.0f);

    std::unique_ptr<ent::base> smoke(createCatalogueEntity(str("particle_emitter")));
    auto* emitter = dynamic_cast<ent::particle_emitter*>(smoke.get());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->m_iClaimed, 0);

    // A resource pile is a plain building with its own three members cleared.
    std::unique_ptr<ent::base> made(createCatalogueEntity(str("building_resource")));
    auto* pile = dynamic_cast<ent::building_resource*>(made.get());
    ASSERT_NE(pile, nullptr);
    // State, worker limit and capacity must already have these values with no init run.
    EXPECT_EQ(pile->m_eState, ent::building::PLACING);
    EXPECT_EQ(pile->m_iMaxWorkers, 0);
    EXPECT_EQ(pile->m_flStorageCapacity, 5000.0f);
    EXPECT_EQ(pile->m_iModel, 0);
    EXPECT_EQ(pile->m_flHeight, 0.0f);
    EXPECT_EQ(pile->m_iShown, 0);

    std::unique_ptr<ent::base> person(createCatalogueEntity(str("citizen")));
    auto* newcomer = dynamic_cast<ent::citizen*>(person.get());
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->m_pWorkplace, nullptr);
    EXPECT_EQ(newcomer->m_pFamily, nullptr);
}

TEST_F(Catalogue, UnknownNamesMakeNothing)
{
    // Creation wants the exact catalogue name. particle_once exists, but particle_once-x makes
    // nothing: the part after the dash is not cut off here, although the text queries accept some
    // suffixes. Unknown names give null rather than a default entity.
    for (const char* name : {"no_such_kind", "", "../models/x", "particle_once-x"}) {
        EXPECT_EQ(createCatalogueEntity(str(name)), nullptr) << name;
    }
    EXPECT_FALSE(findEntityCreator(str("no_such_kind")));
    EXPECT_FALSE(findEntityCreator(str("")));
}

// Shows which type names the queries accept. building_hata-fenceless shares the texts of
// building_hata, while building_grain_field-wheat keeps the title Field but has no description.
// building_well-deep gives nothing although building_well has texts, so a suffix is not simply
// dropped for every kind. A shortened name such as building_hat finds nothing either.
TEST_F(Catalogue, TextQueriesByTypeName)
{
    const struct {
        const char* typeName;
        // A known kind with no title of its own expects its type name here, as cow does; an
        // unknown name expects an empty string.
        const char16_t* title;
        const char16_t* description;
    } cases[] = {
        {"building_hata", u"Village house", u"Basic housing"},
        {"building_hata-fenceless", u"Village house", u"Basic housing"},
        {"building_grain_field", u"Field", u"A place to grow crops"},
        {"building_grain_field-wheat", u"Field", u""},
        {"building_grain_field-reforestation", u"Reforestation area", u""},
        {"building_house", u"building_house", u""},
        {"cow", u"cow", u""},
        {"building_gazebo-building_gazebo2", u"Gazebo", u"A place to take rest"},
        {"building_chapel-building_small_chapel1", u"Chapel", u"A place of prayer"},
        {"building_church-building_church1", u"Church", u"A place of prayer and religious rituals"},
        {"building_bench-stone", u"Bench", u"A place to take rest"},
        {"building_fence-wattle", u"Fence", u""},
        {"building_arc-gate", u"Arch", u""},
        {"building_sand_pit", u"Clay pit", u""},
        {"building_dairy", u"Dairy", u"A place to "},
        {"building_well-deep", u"", u""},
        {"building_warehouse-x", u"", u""},
        {"no_such_kind", u"", u""},
        {"", u"", u""},
        {"building_hat", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName);
        EXPECT_EQ(text(getCatalogueTitle(str(c.typeName))), c.title);
        EXPECT_EQ(text(getCatalogueDescription(str(c.typeName))), c.description);
    }
    // Compares the two answers with each other, so rewording the help page does not break it. Two
    // empty answers would match as well, which is why the next check demands a text.
    EXPECT_EQ(text(getCatalogueHelpText(str("building_hata-fenceless"))),
              text(getCatalogueHelpText(str("building_hata"))));
    EXPECT_FALSE(getCatalogueHelpText(str("building_hata")).isEmpty());
    EXPECT_EQ(text(getCatalogueHelpText(str("building_chapel-building_small_chapel1"))),
              text(getCatalogueHelpText(str("building_chapel"))));
    // The gazebo and bench take no suffix for help texts.
    EXPECT_TRUE(getCatalogueHelpText(str("building_tavern-x")).isEmpty());
    EXPECT_TRUE(getCatalogueHelpText(str("building_warehouse")).isEmpty());
    EXPECT_TRUE(getCatalogueHelpText(str("")).isEmpty());
    // Spells out the wording, which the table test checks by length and script alone. No language
    // is selected here, and the English text is expected.
    EXPECT_EQ(text(getCatalogueHelpText(str("building_smithy"))),
              u"For production of nails, horseshoes or metal parts the smithy requires iron and charcoal.");
}

TEST_F(Catalogue, HelpTextSettersChangeOnlyAnExactName)
{
    // building_house has no help texts after a build, so what is read back below can come only
    // from the setters.
    setCatalogueHelpTextEn(str("building_house"), wstr(u"Homes."));
    setCatalogueHelpTextUk(str("building_house"), wstr(u"Домівки."));
    // building_hous is the start of a real name. Matching by prefix would replace Homes. with
    // none, because this call comes later.
    setCatalogueHelpTextEn(str("building_hous"), wstr(u"none"));
    setCatalogueHelpTextEn(str("no_such_kind"), wstr(u"none"));
    const catalogue_entry* house = findCatalogueEntry(str("building_house"));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(text(house->m_sHelpTextEn), u"Homes.");
    EXPECT_EQ(text(house->m_sHelpTextUk), u"Домівки.");
    EXPECT_EQ(findCatalogueEntry(str("building_hous")), nullptr);
}

// The catalogue built with Ukrainian selected keeps translated titles and
// descriptions; help texts follow the current language when asked for.
TEST(CatalogueLanguage, UkrainianTitlesDescriptionsAndHelpTexts)
{
    headlessMapView world;
    morvena ui;
    ui.m_aLanguages.push(new language(str("Ukrainian")));
    // A global pointer to a local object. It has to be cleared before ui is destroyed, or later
    // tests would be left with a dangling pointer. The test uses only EXPECT checks, so the last
    // line is reached even after a failed comparison.
    gpMorvena = &ui;
    loadLanguage(str("Ukrainian"), chunk_array<textRecord>{
                                       textRecord(str("Village house"), wstr(u"Хата")),
                                       textRecord(str("Basic housing"), wstr(u"Базове житло")),
                                       textRecord(str("Reforestation area"), wstr(u"Ділянка заліснення")),
                                   });
    // Has to come before the build: titles are translated while the catalogue is filled, and a
    // later switch does not change the stored ones.
    selectLanguage(str("Ukrainian"));
    buildEntityCatalogue();

    EXPECT_EQ(text(getCatalogueTitle(str("building_hata"))), u"Хата");
    EXPECT_EQ(text(getCatalogueDescription(str("building_hata-fenceless"))), u"Базове житло");
    EXPECT_EQ(text(getCatalogueTitle(str("building_grain_field-reforestation"))), u"Ділянка заліснення");
    EXPECT_EQ(text(getCatalogueTitle(str("building_well"))), u"Well"); // no dictionary row
    // This text is in none of the three dictionary rows. It comes from the entry's own Ukrainian
    // help text, chosen by the current language.
    EXPECT_EQ(text(getCatalogueHelpText(str("building_chapel"))),
              u"Надає містянам можливість задовольняти свої релігійні потреби. Потрібно мати в місті щонайменше "
              u"одну каплицю, щоби нарощувати населення понад 100 людей.");
    EXPECT_TRUE(getCatalogueHelpText(str("building_warehouse")).isEmpty());

    // Titles stay in the start-up language; help texts follow the current one.
    selectLanguage(str("English"));
    EXPECT_EQ(text(getCatalogueTitle(str("building_hata"))), u"Хата");
    // Unlike the title of building_hata, this one follows the switch. It belongs to a suffix and
    // not to a stored entry, so it is translated when asked for.
    EXPECT_EQ(text(getCatalogueTitle(str("building_grain_field-reforestation"))), u"Reforestation area");
    EXPECT_EQ(text(getCatalogueHelpText(str("building_chapel"))),
              u"Allows citizens to fulfill their religious needs. Building at least one chapel is required to grow "
              u"population beyond 100 citizens.");
    gpMorvena = nullptr;
}
