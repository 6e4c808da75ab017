/*
 * Checks a charcoal pile through its cycle of gathering firewood, burning it and giving out
 * charcoal. The tests place a pile in a small town world, set its phase, stock or switch by hand,
 * and advance it by one update with a chosen time step. Then they compare its phase, supply
 * requests, smoke and the town's spent and produced statistics. Further tests cover the status
 * text, the models drawn in each phase, and the saved record, including damaged records.
 * Statistics belong to the world and outlive a single burn, so they are compared as differences
 * before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "buildings/building_draw.h"
#include "buildings/production/building_charcoal_pile.h"
#include "core/random.h"
#include "ent/particle_emitter.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::building_charcoal_pile;
using ent::resource;

// Adds up the rows of one resource, as a type may have more than one row. Without a matching row
// the result is 0, so a reading taken before the first entry still works as a baseline.
float pileStat(const chunk_array<resourceStat>& stats, resource::type type)
{
    float sum = 0.0f;
    for (const resourceStat& row : stats)
        if (row.m_eType == type) sum += row.m_flAmount;
    return sum;
}

// Counts the open requests and checks on the way that each asks for one full charge of firewood,
// 10000 with limit 0. The checks don't stop the loop, so the count stays right even when one of
// them fails.
int firewoodRequests(const building& b)
{
    int n = 0;
    for (const supply_request& r : b.m_aSupplyRequests) {
        EXPECT_EQ(r.m_eType, resource::FIREWOOD);
        EXPECT_FLOAT_EQ(r.m_flAmount, 10000.0f);
        EXPECT_FLOAT_EQ(r.m_flLimit, 0.0f);
        ++n;
    }
    return n;
}

// False both when there is no emitter yet and when the emitter is idle, since a dynamic_cast of
// null gives null. A test that cares about the difference has to check m_pEmitter itself.
bool smokes(const building& b)
{
    const auto* smoke = dynamic_cast<const ent::particle_emitter*>(b.m_pEmitter);
    return smoke && smoke->m_bActive;
}

class CharcoalPile : public ::testing::Test {
protected:
    CharcoalPile() = default;

    // The frame call here is made without the pile, so it only merges the new entities into the
    // world. The pile has not had an update when this returns, and the first one is made by the
    // test itself.
    building_charcoal_pile* place()
    {
        auto* pile = placeKind<building_charcoal_pile>(w.hw, "building_charcoal_pile", vec3(0, 0, 0));
        frame(0.0);
        return pile;
    }
    // One update of the pile with the frame's step; new smoke joins the world.
    void frame(double step, building_charcoal_pile* pile = nullptr)
    {
        // The step must be set before the update, because the burn advances by the world's frame
        // time. A step of 0 stands for a paused game.
        w.hw.world().m_dFrameTime = step;
        if (pile) pile->update();
        w.hw.world().mergeNewEntities();
    }
    uiMapView& world() { return w.hw.world(); }

    constructionWorld w;
};

TEST_F(CharcoalPile, ItStandsAtOnceAsksForOneChargeAndSmokesOnlyWhileBurning)
{
    building_charcoal_pile* pile = place();
    EXPECT_TRUE(pile->m_bNoConstruction);
    EXPECT_TRUE(pile->m_bHasTransportOptions);
    EXPECT_TRUE(pile->m_bNoStorage);
    EXPECT_TRUE(pile->m_bStraightCartWalk && pile->m_bStraightCarryWalk);
    EXPECT_EQ(pile->m_iMaxWorkers, 0);
    // The request is there before the first update, so placing the pile is what makes it.
    EXPECT_EQ(firewoodRequests(*pile), 1);
    frame(1.0, pile);
    ASSERT_NE(pile->m_pEmitter, nullptr) << "the smoke is made at the first update";
    // The emitter exists after one update but stays idle, as the pile is still gathering.
    EXPECT_FALSE(smokes(*pile));
    // The pile stands at the origin, so these world positions equal the node offsets from its
    // centre.
    expectNodeAt(pile->m_pEntrance, 8, 0);
    expectNodeAt(pile->m_pCartNode, 35, 0);
    expectNodeAt(pile->m_pWagonNode, 45, 0);
}

TEST_F(CharcoalPile, TheBurnStartsWithAFullChargeOfAvailableFirewoodAndTakesAllOfIt)
{
    // Available is what may burn. Reserved is added on top of it and then promised away, and
    // incoming is only announced. In the fourth row the pile holds 9000 + 1000 = 10000, yet just
    // 9000 counts, so no burn starts.
    const struct {
        const char* name;
        float available, reserved, incoming;
        bool burns;
    } rows[] = {
        {"one short", 9999.0f, 0.0f, 0.0f, false},
        {"exactly a charge", 10000.0f, 0.0f, 0.0f, true},
        {"more than a charge: all of it goes", 12000.0f, 0.0f, 0.0f, true},
        {"reserved firewood is not there to burn", 9000.0f, 1000.0f, 0.0f, false},
        {"firewood on its way neither, and is lost when the burn starts", 10000.0f, 0.0f, 500.0f, true},
        {"an endless source", resource::UNLIMITED, 0.0f, 0.0f, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_charcoal_pile* pile = place();
        pile->addResource(resource::FIREWOOD, row.available + row.reserved);
        if (row.reserved > 0.0f) pile->reserveResource(resource::FIREWOOD, row.reserved);
        if (row.incoming > 0.0f) pile->reserveIncoming(resource::FIREWOOD, row.incoming);
        // The world is shared by the rows, so earlier burns are already in this figure and have to
        // be subtracted.
        const float spentBefore = pileStat(world().m_aSpentStats[0], resource::FIREWOOD);
        // A zero step is enough to start the burn: the change of phase depends on the stock, not
        // on time passing.
        frame(0.0, pile);
        EXPECT_EQ(pile->m_iPhase, row.burns ? building_charcoal_pile::BURNING : building_charcoal_pile::GATHERING);
        EXPECT_EQ(smokes(*pile), row.burns);
        if (row.burns) {
            EXPECT_TRUE(pile->m_aResources.isEmpty()) << "reserved and incoming records go too";
            EXPECT_TRUE(pile->m_aSupplyRequests.isEmpty());
            // The whole available stock is booked as spent, not just one charge: 12000 for the
            // third row. Firewood on its way is dropped without being booked, so the row with 500
            // incoming spends 10000.
            EXPECT_FLOAT_EQ(pileStat(world().m_aSpentStats[0], resource::FIREWOOD) - spentBefore, row.available);
        } else {
            EXPECT_EQ(firewoodRequests(*pile), 1);
        }
        pile->m_iPhase = building_charcoal_pile::BURNT; // demolishable
        // The rows all place their pile at the same point, so each one is taken away before the
        // next is placed.
        pile->m_bTrash = true;
        world().removeTrash();
    }
}

// The burn advances by 0.0012 per unit of time, which the figures below show: 800 units give 0.96.
// A full burn therefore takes 1 / 0.0012, about 833.3 units, and 800 + 34 = 834 is just past the
// end.
TEST_F(CharcoalPile, ABurnTakesAbout833UnitsNothingWhilePausedAndYields8000To8999)
{
    building_charcoal_pile* pile = place();
    std::map<int, int> yields;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        seedGameRandom(seed);
        // The charcoal of the previous seed is still in the pile, and the phase is still BURNT.
        // Both are put back by hand, so a single pile serves for all 40 burns.
        pile->clearResources(false);
        pile->m_iPhase = building_charcoal_pile::GATHERING;
        pile->addResource(resource::FIREWOOD, 10000.0f);
        frame(0.0, pile);
        ASSERT_EQ(pile->m_iPhase, building_charcoal_pile::BURNING);
        // The first zero step started the burn. This second one finds the pile already burning and
        // must not move the progress.
        frame(0.0, pile);
        EXPECT_FLOAT_EQ(pile->m_flBurnProgress, 0.0f) << "paused";
        frame(800.0, pile);
        EXPECT_NEAR(pile->m_flBurnProgress, 0.96f, 1e-5f);
        EXPECT_EQ(pile->m_iPhase, building_charcoal_pile::BURNING);
        const float producedBefore = pileStat(world().m_aProducedStats[0], resource::CHARCOAL);
        frame(34.0, pile);
        ASSERT_EQ(pile->m_iPhase, building_charcoal_pile::BURNT);
        // Progress goes back to 0 at the end of a burn, ready for the next one, and isn't left at
        // 1.
        EXPECT_FLOAT_EQ(pile->m_flBurnProgress, 0.0f);
        EXPECT_FALSE(smokes(*pile));
        const float charcoal = pile->getResourceAmount(resource::CHARCOAL, true, true);
        EXPECT_GE(charcoal, 8000.0f);
        EXPECT_LE(charcoal, 8999.0f);
        EXPECT_FLOAT_EQ(charcoal, std::floor(charcoal)) << "whole units";
        EXPECT_FLOAT_EQ(pileStat(world().m_aProducedStats[0], resource::CHARCOAL) - producedBefore, charcoal);
        EXPECT_TRUE(pile->isSourceOf(resource::CHARCOAL));
        ++yields[static_cast<int>(charcoal)];
    }
    // Whole yields from 8000 to 8999 leave 1000 possible values, so 40 seeds should rarely meet.
    // More than 30 different results allows for a few repeats but fails if the seed is ignored.
    EXPECT_GT(yields.size(), 30u) << "the yield varies with the seed";
}

TEST_F(CharcoalPile, ItGathersAgainOnlyOnceItsCharcoalIsGoneAndItIsSwitchedOn)
{
    const struct {
        const char* name;
        bool active;
        float charcoal, reserved;
        bool gathers;
    } rows[] = {
        {"charcoal left", true, 100.0f, 0.0f, false},
        {"charcoal promised to a carrier", true, 100.0f, 100.0f, false},
        {"all fetched", true, 0.0f, 0.0f, true},
        {"all fetched but switched off", false, 0.0f, 0.0f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_charcoal_pile* pile = place();
        // Placing the pile has already made a firewood request. It is removed so that the count
        // below shows only what the update adds.
        pile->m_aSupplyRequests.clear();
        pile->m_bActive = row.active;
        pile->m_iPhase = building_charcoal_pile::BURNT;
        if (row.charcoal > 0.0f) pile->addResource(resource::CHARCOAL, row.charcoal);
        // The reserved amount is part of the 100 added above. Nothing is left free in that row,
        // but the charcoal still lies in the pile, so it must stay BURNT.
        if (row.reserved > 0.0f) pile->reserveResource(resource::CHARCOAL, row.reserved);
        frame(1.0, pile);
        EXPECT_EQ(pile->m_iPhase, row.gathers ? building_charcoal_pile::GATHERING : building_charcoal_pile::BURNT);
        EXPECT_EQ(firewoodRequests(*pile), row.gathers ? 1 : 0);
        // Being a source follows the phase and not the stock: the empty pile that is switched off
        // is still BURNT and still counts as a source.
        EXPECT_EQ(pile->isSourceOf(resource::CHARCOAL), !row.gathers);
    }
}

TEST_F(CharcoalPile, TheSwitchNeverLeavesTwoRequestsAndAPileSwitchedOffDuringABurnWaitsForIt)
{
    building_charcoal_pile* pile = place();
    // Several rounds, because a request left behind or added twice would show up as a count
    // growing with each toggle.
    for (int i = 0; i < 5; ++i) {
        pile->toggleActive();
        EXPECT_FALSE(pile->m_bActive);
        EXPECT_EQ(firewoodRequests(*pile), 0);
        pile->toggleActive();
        EXPECT_EQ(firewoodRequests(*pile), 1);
    }
    pile->addResource(resource::FIREWOOD, 10000.0f);
    frame(0.0, pile);
    pile->toggleActive(); // off while burning
    // 1000 units are more than the 833 a burn needs, so one update finishes it. Being switched off
    // doesn't halt a burn that is under way.
    frame(1000.0, pile);
    ASSERT_EQ(pile->m_iPhase, building_charcoal_pile::BURNT);
    pile->clearResources(false); // all fetched
    frame(1.0, pile);
    EXPECT_EQ(pile->m_iPhase, building_charcoal_pile::BURNT) << "a switched-off pile stays burnt";
    // Switching on does not change the phase. The next update does, and it also makes the request,
    // so asking here as well would lead to two.
    pile->toggleActive();
    EXPECT_EQ(firewoodRequests(*pile), 0) << "switched on when burnt it asks for nothing yet";
    frame(1.0, pile);
    EXPECT_EQ(pile->m_iPhase, building_charcoal_pile::GATHERING);
    EXPECT_EQ(firewoodRequests(*pile), 1);
}

TEST_F(CharcoalPile, ItsStatusSaysWhatItWaitsForAndItCannotBeDemolishedWhileBurning)
{
    building_charcoal_pile* pile = place();
    // The first row lacks both firewood and laborers, and the missing firewood is what gets
    // reported. The last row shows that the switch comes before the phase, since a burning pile
    // that is off gives an empty text.
    const struct {
        const char* name;
        int32_t phase;
        bool active, laborer, firewoodInTown;
        const char* text;
    } rows[] = {
        {"no firewood in town", building_charcoal_pile::GATHERING, true, false, false, "Can't find firewood"},
        {"nobody to fetch", building_charcoal_pile::GATHERING, true, false, true,
         "Looking for laborers to gather firewood"},
        {"fetching", building_charcoal_pile::GATHERING, true, true, true, "Laborers are gathering firewood"},
        {"burning", building_charcoal_pile::BURNING, true, false, true, "Burning firewood for charcoal"},
        {"burnt", building_charcoal_pile::BURNT, true, false, true, "Burning completed"},
        {"switched off says nothing", building_charcoal_pile::BURNING, false, false, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The town's totals as the world last counted them.
        world().m_aResourceTotals.clear();
        // An amount well below a charge is enough for the town to count as having firewood.
        world().m_aResourceTotals.push(resourceTotal{resource::FIREWOOD, row.firewoodInTown ? 50.0f : 0.0f});
        pile->m_iPhase = row.phase;
        pile->m_bActive = row.active;
        pile->m_aLaborers.clear();
        if (row.laborer) pile->m_aLaborers.push(w.builder());
        EXPECT_EQ(pile->getStatusText(), wstr(row.text));
    }
    pile->m_aLaborers.clear();

    wstr reason;
    pile->m_iPhase = building_charcoal_pile::BURNING;
    EXPECT_FALSE(pile->canDemolish(reason));
    EXPECT_EQ(reason, wstr("Need to finish burning first"));
    pile->m_iPhase = building_charcoal_pile::GATHERING;
    // Emptied so that the text of the refusal above doesn't carry over into the next call.
    reason = wstr();
    EXPECT_TRUE(pile->canDemolish(reason)) << "an empty gathering pile goes";
}

// Counts the layers drawn of each model.
struct pileRecorder : buildingRenderer {
    // A model that was never drawn has no entry, which is different from one drawn with 0 layers.
    std::map<int, int> layers;
    // The recorder receives draw calls from its construction to its destruction, so it must be
    // created before draw is called.
    pileRecorder() { setBuildingRenderer(this); }
    ~pileRecorder() override { setBuildingRenderer(nullptr); }
    void drawModel(int model, const mat4&, const chunk_array<float>&, int stages, float, float) override
    {
        layers[model] = stages;
    }
};

TEST_F(CharcoalPile, ItShowsItsFirewoodItsClayShellOrItsCharcoalByPhase)
{
    std::vector<stageSpec> groups(37);
    const int firewood = w.addModel("building_charcoal_pile_firewood.tst", groups);
    const int charcoal = w.addModel("building_charcoal_pile_charcoal.tst", groups);
    const int clay = w.addModel("building_charcoal_pile_clay.tst", {{}, {}, {}});
    // The layer counts fit the share of 10000 firewood or 9000 charcoal, times the 37 groups and
    // rounded. 540 firewood gives 1.998, so 2, and 4000 charcoal gives 16.4, so 16. With 12000
    // firewood the share passes 1 and the count stops at 37.
    const struct {
        const char* name;
        int32_t phase;
        resource::type type;
        float amount, incoming;
        int firewood, clay, charcoal; // -1: not drawn
    } rows[] = {
        {"empty", building_charcoal_pile::GATHERING, resource::FIREWOOD, 0.0f, 3000.0f, -1, -1, -1},
        {"a little: on its way is not shown", building_charcoal_pile::GATHERING, resource::FIREWOOD, 540.0f, 3000.0f, 2,
         -1, -1},
        {"full heap", building_charcoal_pile::GATHERING, resource::FIREWOOD, 12000.0f, 0.0f, 37, -1, -1},
        {"burning", building_charcoal_pile::BURNING, resource::FIREWOOD, 0.0f, 0.0f, -1, buildingRenderer::ALL_STAGES,
         -1},
        {"burnt, full shell", building_charcoal_pile::BURNT, resource::CHARCOAL, 8500.0f, 0.0f, -1, 3, 35},
        {"two shells", building_charcoal_pile::BURNT, resource::CHARCOAL, 7000.0f, 0.0f, -1, 2, 29},
        {"one shell", building_charcoal_pile::BURNT, resource::CHARCOAL, 4000.0f, 0.0f, -1, 1, 16},
        {"shell gone", building_charcoal_pile::BURNT, resource::CHARCOAL, 3000.0f, 0.0f, -1, -1, 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_charcoal_pile* pile = place();
        pile->m_iPhase = row.phase;
        if (row.amount > 0.0f) pile->addResource(row.type, row.amount);
        if (row.incoming > 0.0f) pile->reserveIncoming(row.type, row.incoming);
        pileRecorder r;
        pile->draw(mat4(), mat4());
        // Looks before reading, because indexing a map adds a missing key with 0 and would hide
        // that the model wasn't drawn.
        const auto shown = [&](int model) { return r.layers.count(model) ? r.layers[model] : -1; };
        EXPECT_EQ(shown(firewood), row.firewood);
        EXPECT_EQ(shown(clay), row.clay);
        EXPECT_EQ(shown(charcoal), row.charcoal);
        pile->m_iPhase = building_charcoal_pile::GATHERING;
        pile->m_bTrash = true;
        world().removeTrash();
    }
}

TEST(CharcoalPileRecord, EachPhaseComesBackByteForByteAndBadValuesAreRepaired)
{
    townRecordRoom room;
    auto* pile = placeKind<building_charcoal_pile>(room.hw, "building_charcoal_pile", vec3(0, 0, 0));
    room.hw.world().m_dFrameTime = 1.0;
    // The first update creates the smoke, and the merge makes it part of the world. The saved
    // record then has a real emitter to refer to.
    pile->update();
    room.hw.world().mergeNewEntities();
    const struct {
        int32_t phase;
        float progress;
        bool active;
    } rows[] = {{0, 0.0f, true}, {1, 0.375f, true}, {2, 0.0f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.phase);
        pile->m_iPhase = row.phase;
        pile->m_flBurnProgress = row.progress;
        pile->m_bActive = row.active;
        const std::vector<char> bytes = room.save(*pile);
        auto* back = room.load<building_charcoal_pile>(bytes);
        EXPECT_EQ(back->m_iPhase, row.phase);
        EXPECT_FLOAT_EQ(back->m_flBurnProgress, row.progress);
        EXPECT_EQ(back->m_bActive, row.active);
        EXPECT_EQ(back->m_pEmitter, pile->m_pEmitter);
        // Saving the loaded pile again covers the fields that aren't compared one by one above.
        EXPECT_EQ(room.save(*back), bytes);
        back->m_pEmitter = nullptr; // the smoke is the first pile's
    }

    pile->m_iPhase = 1;
    pile->m_flBurnProgress = 0.5f;
    const std::vector<char> bytes = room.save(*pile);
    // The pile's own fields close the record: four bytes of phase, four of progress and one more
    // byte. Tail is thus the offset of the phase, and tail + 4 that of the progress. A field added
    // to the record moves both.
    const size_t tail = bytes.size() - (4 + 4 + 1);
    // Works on a copy, so each bad value is tried on an otherwise good record. It writes exactly
    // four bytes, which suits both the int32_t and the float.
    const auto patched = [&](size_t at, const void* value) {
        std::vector<char> b = bytes;
        std::memcpy(b.data() + at, value, 4);
        return b;
    };
    // The valid phases are 0 to 2, so -1 and 3 are the nearest bad values on either side.
    for (int32_t phase : {-1, 3, 1000}) {
        SCOPED_TRACE(phase);
        building_charcoal_pile* loaded = nullptr;
        const std::string log =
            capturedLogOf([&] { loaded = room.load<building_charcoal_pile>(patched(tail, &phase)); });
        EXPECT_NE(log.find("WARNING: building_charcoal_pile"), std::string::npos);
        EXPECT_EQ(loaded->m_iPhase, building_charcoal_pile::GATHERING);
        loaded->m_pEmitter = nullptr;
    }
    // Progress is held between 0 and 1. NaN has its own row because every ordered comparison with
    // it is false, so a plain range check can let it through.
    const struct {
        float saved, kept;
    } progress[] = {{-0.5f, 0.0f}, {7.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& row : progress) {
        SCOPED_TRACE(row.saved);
        building_charcoal_pile* loaded = nullptr;
        const std::string log =
            capturedLogOf([&] { loaded = room.load<building_charcoal_pile>(patched(tail + 4, &row.saved)); });
        EXPECT_NE(log.find("WARNING"), std::string::npos);
        EXPECT_FLOAT_EQ(loaded->m_flBurnProgress, row.kept);
        loaded->m_pEmitter = nullptr;
    }
    // Tries every prefix, from the empty record to the one missing a single byte. The full length
    // is left out because it loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(
            room.load<building_charcoal_pile>(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
            << "cut at " << cut;
}

} // namespace
