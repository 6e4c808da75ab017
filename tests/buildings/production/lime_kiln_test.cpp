/*
 * Checks the lime kiln's whole cycle: charcoal and limestone laid in turn, three layers of each,
 * then burning, then quicklime to be fetched before the next charge. The tests set a phase and a
 * stock directly, run single frames with a chosen time step, and read back the phase, the supply
 * request, the world's spent and produced totals and the smoke emitters. Forcing a phase leaves
 * the request of the earlier phase in place, so tests that compare requests either switch the kiln
 * off and on again or clear the list first. The last test saves and loads the kiln's record,
 * whole, altered and cut short.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "buildings/building_draw.h"
#include "buildings/production/building_lime_kiln.h"
#include "core/random.h"
#include "ent/particle_emitter.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::building_lime_kiln;
using ent::resource;
using kiln = building_lime_kiln;

// Adds up every row of this type, so the result is 0 when the type has no row yet. The totals
// belong to the world and keep growing, which is why tests that reuse a world compare a value from
// before with one from after.
float kilnStat(const chunk_array<resourceStat>& stats, resource::type type)
{
    float sum = 0.0f;
    for (const resourceStat& row : stats)
        if (row.m_eType == type) sum += row.m_flAmount;
    return sum;
}

// The kiln's one request as {type, target}; NONE when it asks for nothing.
std::pair<resource::type, float> kilnRequest(const building& b)
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_LE(b.m_aSupplyRequests.size(), 1) << "never more than one request";
    if (b.m_aSupplyRequests.isEmpty()) return {resource::NONE, 0.0f};
    EXPECT_FLOAT_EQ(b.m_aSupplyRequests[0].m_flLimit, 0.0f);
    return {b.m_aSupplyRequests[0].m_eType, b.m_aSupplyRequests[0].m_flAmount};
}

// The targets asked for are one unit above what a layer needs: 2999 charcoal or 4999 limestone is
// already enough to be laid.
const std::pair<resource::type, float> kAskCharcoal{resource::CHARCOAL, 3000.0f};
const std::pair<resource::type, float> kAskLimestone{resource::LIMESTONE, 5000.0f};
const std::pair<resource::type, float> kAskNothing{resource::NONE, 0.0f};

// A null emitter counts as not smoking, so a failed dynamic_cast can be passed straight in.
bool kilnSmokes(const ent::particle_emitter* smoke) { return smoke && smoke->m_bActive; }

class LimeKiln : public ::testing::Test {
protected:
    LimeKiln() = default;

    // The frame time is set to zero so that no time passes for the kiln until a test asks for it
    // through frame().
    kiln* place()
    {
        auto* k = placeKind<kiln>(w.hw, "building_lime_kiln", vec3(0, 0, 0));
        w.hw.world().m_dFrameTime = 0.0;
        return k;
    }
    // Updates this one kiln by the given step, not the whole world. Entities created meanwhile
    // join the world's lists only at the merge, so a check on those lists has to come after it.
    void frame(kiln& k, double step = 0.0)
    {
        w.hw.world().m_dFrameTime = step;
        k.update();
        w.hw.world().mergeNewEntities();
    }
    // Gone from the world whatever it holds.
    void drop(kiln* k)
    {
        // removeTrash has to come last, as it collects what is already flagged. The table tests
        // place every kiln at the same origin, so each row drops its own before the next is
        // placed; the pointer isn't used afterwards.
        k->m_eState = building::PLACING;
        k->m_bTrash = true;
        world().removeTrash();
    }
    uiMapView& world() { return w.hw.world(); }

    constructionWorld w;
};

// No frame is run here, so everything checked holds straight after placing, the first charcoal
// request included.
TEST_F(LimeKiln, ItIsSetUpToBeSuppliedByLaborersAndAsksForItsFirstCharcoal)
{
    kiln* k = place();
    EXPECT_TRUE(k->m_bLaborerByHands && k->m_bLaborerByCart);
    EXPECT_TRUE(k->m_bNoStorage);
    EXPECT_TRUE(k->m_bHasTransportOptions);
    // This flag stays false although the kiln does hold a request, as the check on kAskCharcoal
    // below shows; it doesn't tell whether the request list is empty.
    EXPECT_FALSE(k->m_bHasSupplyRequests);
    EXPECT_EQ(k->m_iMaxWorkers, 0);
    EXPECT_EQ(k->m_iSkill, 3);
    EXPECT_EQ(k->m_vWoodStack, vec3(-10, 0, -50));
    EXPECT_EQ(k->m_vNailStack, vec3(0, 0, -40));
    EXPECT_EQ(k->m_vStoneStack, vec3(10, 0, -50));
    EXPECT_EQ(kilnRequest(*k), kAskCharcoal);
    expectNodeAt(k->m_pWorkNode, 36, 10);
    expectNodeAt(k->m_pCartNode, 0, -55);
    EXPECT_EQ(k->getResourceNode(resource::CHARCOAL), k->m_pWorkNode);
    EXPECT_EQ(k->getResourceNode(resource::LIMESTONE), k->m_pWorkNode);
    EXPECT_EQ(k->getResourceNode(resource::QUICKLIME), k->m_pEntrance);
    EXPECT_TRUE(k->isSourceOf(resource::QUICKLIME));
    EXPECT_FALSE(k->isSourceOf(resource::CHARCOAL));
}

// Each row forces a phase, adds a stock and runs one frame. A row whose phase and after are equal
// is one where nothing may be laid: 2998.9 charcoal leaves the first layer waiting, 2999 lays it
// and moves the request on to limestone.
TEST_F(LimeKiln, EachLayerIsLaidOnceItsInputIsThereAndTheNextOneIsAskedFor)
{
    const struct {
        const char* name;
        int32_t phase;
        resource::type type;
        float amount;
        int32_t after;
        std::pair<resource::type, float> asks;
    } rows[] = {
        {"charcoal 1 short", kiln::GATHER_CHARCOAL_1, resource::CHARCOAL, 2998.9f, kiln::GATHER_CHARCOAL_1,
         kAskCharcoal},
        {"charcoal 1", kiln::GATHER_CHARCOAL_1, resource::CHARCOAL, 2999.0f, kiln::GATHER_LIMESTONE_1, kAskLimestone},
        {"limestone 1 short", kiln::GATHER_LIMESTONE_1, resource::LIMESTONE, 4998.9f, kiln::GATHER_LIMESTONE_1,
         kAskLimestone},
        {"limestone 1", kiln::GATHER_LIMESTONE_1, resource::LIMESTONE, 4999.0f, kiln::GATHER_CHARCOAL_2, kAskCharcoal},
        {"charcoal 2 keeps its place in the charge", kiln::GATHER_CHARCOAL_2, resource::CHARCOAL, 3000.0f,
         kiln::GATHER_LIMESTONE_2, kAskLimestone},
        {"limestone 2", kiln::GATHER_LIMESTONE_2, resource::LIMESTONE, 6000.0f, kiln::GATHER_CHARCOAL_3, kAskCharcoal},
        {"charcoal 3", kiln::GATHER_CHARCOAL_3, resource::CHARCOAL, 2999.0f, kiln::GATHER_LIMESTONE_3, kAskLimestone},
        {"limestone 3 short", kiln::GATHER_LIMESTONE_3, resource::LIMESTONE, 4998.9f, kiln::GATHER_LIMESTONE_3,
         kAskLimestone},
        {"limestone 3 lights the charge", kiln::GATHER_LIMESTONE_3, resource::LIMESTONE, 4999.0f, kiln::BURNING,
         kAskNothing},
        {"endless charcoal", kiln::GATHER_CHARCOAL_1, resource::CHARCOAL, resource::UNLIMITED, kiln::GATHER_LIMESTONE_1,
         kAskLimestone},
        {"endless limestone", kiln::GATHER_LIMESTONE_2, resource::LIMESTONE, resource::UNLIMITED,
         kiln::GATHER_CHARCOAL_3, kAskCharcoal},
        {"the wrong input lays nothing", kiln::GATHER_LIMESTONE_1, resource::CHARCOAL, 9000.0f,
         kiln::GATHER_LIMESTONE_1, kAskLimestone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kiln* k = place();
        // The kiln is still empty and in its first phase, so this frame lays nothing.
        frame(*k);
        k->m_ePhase = row.phase;
        k->addResource(row.type, row.amount);
        // Switching off removes the request left from placing, and switching on adds the one that
        // fits the forced phase. Without the pair, the row "limestone 1 short" would enter its
        // frame still asking for charcoal.
        k->toggleActive();
        k->toggleActive(); // asks for what the phase waits for
        const float spentBefore = kilnStat(world().m_aSpentStats[0], row.type);
        frame(*k);
        EXPECT_EQ(k->m_ePhase, row.after);
        EXPECT_EQ(kilnRequest(*k), row.asks);
        const bool laid = row.after != row.phase;
        // An unlimited stock is not used up by a limestone layer: it still reads UNLIMITED
        // afterwards, while a finite one drops to 0, even when 6000 lay there for a request of
        // 5000.
        const float left = row.amount == resource::UNLIMITED ? resource::UNLIMITED : 0.0f;
        // The two kinds of layer treat the stock differently. A charcoal layer clears the whole
        // resource list, other goods and endless charcoal included; a limestone layer is only
        // checked for its own type.
        if (laid && ent::building_lime_kiln::isCharcoalPhase(row.phase)) {
            EXPECT_TRUE(k->m_aResources.isEmpty()) << "the charcoal step empties the kiln";
        } else if (laid) {
            EXPECT_FLOAT_EQ(k->getResourceAmount(row.type, true, true), left) << "all of it goes in";
        }
        // The whole stock counts as spent when a layer is laid, not just the amount asked for.
        // Nothing is counted when the phase stays, so the 9000 charcoal brought during a limestone
        // phase adds 0.
        EXPECT_FLOAT_EQ(kilnStat(world().m_aSpentStats[0], row.type) - spentBefore, laid ? row.amount : 0.0f);
        EXPECT_EQ(kilnSmokes(dynamic_cast<ent::particle_emitter*>(k->m_pEmitter)), row.after == kiln::BURNING);
        drop(k);
    }
}

// All 3200 charcoal goes in and is counted, though 3000 was asked for. The 700 limestone and the
// 500 still on its way vanish from the list in the same step and appear in no spent total.
TEST_F(LimeKiln, ACharcoalLayerTakesAllOfItAndLimestoneBroughtTooEarlyIsLost)
{
    kiln* k = place();
    k->addResource(resource::CHARCOAL, 3200.0f);
    k->addResource(resource::LIMESTONE, 700.0f);
    k->reserveIncoming(resource::LIMESTONE, 500.0f);
    frame(*k);
    EXPECT_EQ(k->m_ePhase, kiln::GATHER_LIMESTONE_1);
    EXPECT_FLOAT_EQ(kilnStat(world().m_aSpentStats[0], resource::CHARCOAL), 3200.0f);
    EXPECT_TRUE(k->m_aResources.isEmpty());
    EXPECT_FLOAT_EQ(kilnStat(world().m_aSpentStats[0], resource::LIMESTONE), 0.0f) << "lost, not spent";
}

// Progress grows by 0.0012 per unit of frame time: 800 units give 0.96, and a full burn takes 1 /
// 0.0012, about 833. One kiln goes through thirty charges, each with its own seed so that its
// yield can be repeated.
TEST_F(LimeKiln, TheChargeBurnsInAbout833UnitsIntoQuicklimeAndTheKilnStartsAgainWhenEmptied)
{
    kiln* k = place();
    frame(*k);
    std::map<int, int> yields;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        seedGameRandom(seed);
        k->m_ePhase = kiln::GATHER_LIMESTONE_3;
        // The previous round ended with a charcoal request, which forcing the phase would leave
        // standing; the check for no request after burning needs an empty list.
        k->m_aSupplyRequests.clear();
        k->addResource(resource::LIMESTONE, 5000.0f);
        frame(*k, 0.0);
        ASSERT_EQ(k->m_ePhase, kiln::BURNING);
        for (ent::particle_emitter* smoke : k->m_apExtraEmitters) EXPECT_TRUE(kilnSmokes(smoke));
        // The kiln is already burning, but a step of zero adds zero progress, so a paused game
        // doesn't burn the charge.
        frame(*k, 0.0);
        EXPECT_FLOAT_EQ(k->m_flBurnProgress, 0.0f) << "paused";
        frame(*k, 800.0);
        EXPECT_NEAR(k->m_flBurnProgress, 0.96f, 1e-5f);
        const float producedBefore = kilnStat(world().m_aProducedStats[0], resource::QUICKLIME);
        // 34 more units add 0.0408 and bring the total to 1.0008, just past the end. Progress goes
        // back to 0 with the change of phase; the overshoot is not carried over.
        frame(*k, 34.0);
        ASSERT_EQ(k->m_ePhase, kiln::BURNT);
        EXPECT_FLOAT_EQ(k->m_flBurnProgress, 0.0f);
        for (ent::particle_emitter* smoke : k->m_apExtraEmitters) EXPECT_FALSE(kilnSmokes(smoke));
        const float lime = k->getResourceAmount(resource::QUICKLIME, true, true);
        // The yield is a whole number from 9500 to 10499, and exactly that amount is added to the
        // produced total.
        EXPECT_GE(lime, 9500.0f);
        EXPECT_LE(lime, 10499.0f);
        EXPECT_FLOAT_EQ(lime, std::floor(lime));
        EXPECT_FLOAT_EQ(kilnStat(world().m_aProducedStats[0], resource::QUICKLIME) - producedBefore, lime);
        ++yields[static_cast<int>(lime)];
        EXPECT_EQ(kilnRequest(*k), kAskNothing);

        // With all of it reserved, the quicklime still lies in the kiln but none of it is free.
        // The kiln goes by the free amount, so it starts the next charge without waiting for the
        // carriers.
        k->reserveResource(resource::QUICKLIME, lime);
        frame(*k, 1.0);
        EXPECT_EQ(k->m_ePhase, kiln::GATHER_CHARCOAL_1) << "quicklime promised to carriers is not available";
        EXPECT_EQ(kilnRequest(*k), kAskCharcoal);
        // The reserved quicklime is still in stock and would be counted into the next seed's
        // yield.
        k->m_aResources.clear();
    }
    // Thirty draws from a thousand possible values seldom repeat, so more than twenty different
    // yields show that the amount really varies with the seed.
    EXPECT_GT(yields.size(), 20u);
}

// Switching off must remove the request in every phase. Switching on brings back the one of the
// current phase, which for a burning or burnt kiln is none.
TEST_F(LimeKiln, ASwitchedOffKilnStaysBurntAndTheSwitchEditsTheRequests)
{
    const struct {
        const char* name;
        int32_t phase;
        std::pair<resource::type, float> off, on;
    } rows[] = {
        {"charcoal 1", kiln::GATHER_CHARCOAL_1, kAskNothing, kAskCharcoal},
        {"limestone 2", kiln::GATHER_LIMESTONE_2, kAskNothing, kAskLimestone},
        {"charcoal 3", kiln::GATHER_CHARCOAL_3, kAskNothing, kAskCharcoal},
        {"burning", kiln::BURNING, kAskNothing, kAskNothing},
        {"burnt", kiln::BURNT, kAskNothing, kAskNothing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kiln* k = place();
        k->m_ePhase = row.phase;
        k->toggleActive();
        EXPECT_FALSE(k->m_bActive);
        EXPECT_EQ(kilnRequest(*k), row.off);
        k->toggleActive();
        EXPECT_TRUE(k->m_bActive);
        EXPECT_EQ(kilnRequest(*k), row.on);
        drop(k);
    }

    kiln* k = place();
    k->m_ePhase = kiln::BURNT;
    k->toggleActive();
    frame(*k, 1.0);
    EXPECT_EQ(k->m_ePhase, kiln::BURNT) << "switched off, it starts no new charge";
    EXPECT_EQ(k->getStatusText(), wstr()) << "and names no phase";
    k->toggleActive();
    // Switching on alone asks for nothing, since the phase is still BURNT. The next frame finds no
    // free quicklime, goes back to the first layer and only then asks for charcoal.
    EXPECT_EQ(kilnRequest(*k), kAskNothing);
    frame(*k, 1.0);
    EXPECT_EQ(k->m_ePhase, kiln::GATHER_CHARCOAL_1);
    EXPECT_EQ(kilnRequest(*k), kAskCharcoal);

    // The switch governs requests and the start of a new charge, not the laying of a layer whose
    // input is already there.
    k->toggleActive();
    k->addResource(resource::CHARCOAL, 3000.0f);
    frame(*k, 1.0);
    EXPECT_EQ(k->m_ePhase, kiln::GATHER_LIMESTONE_1) << "what lies there is laid even when switched off";
    EXPECT_EQ(kilnRequest(*k), kAskNothing) << "but nothing more is asked for";
}

// In a gathering phase the layers laid so far are lost along with the stock, since the kiln
// returns to the first one. A burning charge is not touched and keeps its phase.
TEST_F(LimeKiln, DestroyingItsStockSendsItBackToTheFirstLayerAskingForCharcoal)
{
    const struct {
        const char* name;
        int32_t phase, after;
        std::pair<resource::type, float> asks;
    } rows[] = {
        {"limestone 2", kiln::GATHER_LIMESTONE_2, kiln::GATHER_CHARCOAL_1, kAskCharcoal},
        {"burnt", kiln::BURNT, kiln::GATHER_CHARCOAL_1, kAskCharcoal},
        {"burning goes on", kiln::BURNING, kiln::BURNING, kAskNothing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kiln* k = place();
        k->m_ePhase = row.phase;
        k->toggleActive();
        k->toggleActive();
        k->addResource(resource::LIMESTONE, 800.0f);
        k->addResource(resource::QUICKLIME, 300.0f);
        // Of the 300 quicklime, 100 is promised to a carrier; clearing removes the 200 that are
        // free and keeps those 100. The burnt kiln restarts all the same.
        k->reserveResource(resource::QUICKLIME, 100.0f);
        k->clearResources(true);
        EXPECT_EQ(k->m_ePhase, row.after);
        EXPECT_EQ(kilnRequest(*k), row.asks);
        EXPECT_FLOAT_EQ(k->getResourceAmount(resource::QUICKLIME, true, true), 100.0f) << "reserved stays";
        drop(k);
    }
}

// In the first layer, charcoal on its way doesn't count as contents but already blocks demolition.
// A burnt kiln reports contents even after everything is fetched, yet may then be demolished. No
// frame is run, because the next one would send that empty burnt kiln back to its first layer.
TEST_F(LimeKiln, ItsStatusContentsAndDemolitionFollowTheCharge)
{
    const struct {
        const char* name;
        int32_t phase;
        float free, incoming;
        const char* status;
        bool contents, demolishes;
    } rows[] = {
        {"empty first layer", kiln::GATHER_CHARCOAL_1, 0.0f, 0.0f, "Gathering charcoal for current layer", false, true},
        {"first layer, charcoal coming", kiln::GATHER_CHARCOAL_1, 0.0f, 500.0f, "Gathering charcoal for current layer",
         false, false},
        {"first layer started", kiln::GATHER_CHARCOAL_1, 500.0f, 0.0f, "Gathering charcoal for current layer", true,
         false},
        {"limestone 1", kiln::GATHER_LIMESTONE_1, 0.0f, 0.0f, "Gathering limestone for current layer", true, false},
        {"charcoal 2", kiln::GATHER_CHARCOAL_2, 0.0f, 0.0f, "Gathering charcoal for current layer", true, false},
        {"limestone 3", kiln::GATHER_LIMESTONE_3, 0.0f, 0.0f, "Gathering limestone for current layer", true, false},
        {"burning", kiln::BURNING, 0.0f, 0.0f, "Burning limestone for quicklime", false, false},
        {"burnt, fetched", kiln::BURNT, 0.0f, 0.0f, "Burning complete", true, true},
        {"burnt with quicklime: empty first", kiln::BURNT, 900.0f, 0.0f, "Burning complete", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kiln* k = place();
        k->m_ePhase = row.phase;
        // Picks the good that matters in the row's phase: quicklime once burnt, charcoal in the
        // rows of the first layer.
        const resource::type held = row.phase == kiln::BURNT ? resource::QUICKLIME : resource::CHARCOAL;
        if (row.free > 0.0f) k->addResource(held, row.free);
        if (row.incoming > 0.0f) k->reserveIncoming(held, row.incoming);
        EXPECT_EQ(k->getStatusText(), wstr(row.status));
        EXPECT_EQ(k->hasContents(), row.contents);
        wstr reason;
        EXPECT_EQ(k->canDemolish(reason), row.demolishes);
        if (!row.demolishes) {
            // The refusal to finish burning first is also given while layers are still being
            // gathered, not only during the burn.
            EXPECT_EQ(reason, wstr(row.phase == kiln::BURNT ? "Need to empty first" : "Need to finish burning first"));
        }
        drop(k);
    }
}

TEST_F(LimeKiln, ItsSmokeComesFromFourPointsAndGoesWithTheKiln)
{
    kiln* k = place();
    frame(*k);
    ASSERT_NE(k->m_pEmitter, nullptr);
    for (ent::particle_emitter* smoke : k->m_apExtraEmitters) {
        ASSERT_NE(smoke, nullptr);
        EXPECT_FALSE(smoke->m_bActive);
        EXPECT_TRUE(world().m_aEnts.contains(smoke));
    }
    // The four points are the main emitter and three extra ones; the third extra stands 9 along x
    // and z from the main one and 5 lower.
    const vec3 apart = k->m_apExtraEmitters[2]->m_vPos - k->m_pEmitter->m_vPos;
    EXPECT_NEAR(apart.x, 9.0f, 1e-3f);
    EXPECT_NEAR(apart.y, -5.0f, 1e-3f);
    EXPECT_NEAR(apart.z, 9.0f, 1e-3f);
    // Demolition sets the kiln's own pointers to null, so a copy is taken beforehand to check that
    // the emitters themselves were flagged as trash.
    const std::array<ent::particle_emitter*, 3> extras = k->m_apExtraEmitters;
    k->startDemolish();
    for (ent::particle_emitter* smoke : extras) EXPECT_TRUE(smoke->m_bTrash);
    for (ent::particle_emitter* smoke : k->m_apExtraEmitters) EXPECT_EQ(smoke, nullptr);
}

// The last draw of the layers' model.
struct kilnRecorder : buildingRenderer {
    // These starting values mean that nothing was drawn; a snow factor of -1 can't be mistaken for
    // the 0 or 1 of a real draw in this test.
    int model = -1, stages = 0, draws = 0;
    float y = 0.0f, snow = -1.0f;
    // Registers itself as the global renderer for as long as it lives. The destructor sets null
    // rather than restoring an earlier renderer, so two recorders must not overlap.
    explicit kilnRecorder(int layersModel) : model(layersModel) { setBuildingRenderer(this); }
    ~kilnRecorder() override { setBuildingRenderer(nullptr); }
    void drawModel(int m, const mat4& world, const chunk_array<float>&, int n, float, float snowFactor) override
    {
        // Draws of any other model are ignored, so the count covers the layers alone.
        if (m != model) return;
        ++draws;
        stages = n;
        y = world.transformPoint(vec3()).y;
        snow = snowFactor;
    }
};

// The stages shown are the layers already laid, plus one when input for the current layer lies
// there: in the second limestone phase three are laid and 10 limestone makes it 4. Burning lowers
// the model by 10 times the progress, so 0.5 gives -5. Once burnt, a seventh stage shows, and it
// sinks as quicklime is fetched: -10 with 10000 left, -21.5 with 5000.
TEST_F(LimeKiln, ItsLayersShowByPhaseSinkWhileBurningAndCarryNoSnowThen)
{
    const int layers = w.addModel("building_lime_kiln_layers.tst", std::vector<stageSpec>(7));
    const struct {
        const char* name;
        int32_t phase;
        float progress;
        resource::type type;
        float amount;
        int draws, stages;
        float y, snow;
    } rows[] = {
        {"empty", kiln::GATHER_CHARCOAL_1, 0.0f, resource::NONE, 0.0f, 0, 0, 0.0f, -1.0f},
        {"first charcoal lies there", kiln::GATHER_CHARCOAL_1, 0.0f, resource::CHARCOAL, 10.0f, 1, 1, 0.0f, 1.0f},
        {"two layers laid", kiln::GATHER_CHARCOAL_2, 0.0f, resource::NONE, 0.0f, 1, 2, 0.0f, 1.0f},
        {"the fourth begun", kiln::GATHER_LIMESTONE_2, 0.0f, resource::LIMESTONE, 10.0f, 1, 4, 0.0f, 1.0f},
        {"half burnt", kiln::BURNING, 0.5f, resource::NONE, 0.0f, 1, 6, -5.0f, 0.0f},
        {"burnt and full", kiln::BURNT, 0.0f, resource::QUICKLIME, 10000.0f, 1, 7, -10.0f, 1.0f},
        {"burnt, half fetched", kiln::BURNT, 0.0f, resource::QUICKLIME, 5000.0f, 1, 7, -21.5f, 1.0f},
        {"burnt, all fetched", kiln::BURNT, 0.0f, resource::NONE, 0.0f, 0, 0, 0.0f, -1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kiln* k = place();
        k->m_ePhase = row.phase;
        k->m_flBurnProgress = row.progress;
        if (row.amount > 0.0f) k->addResource(row.type, row.amount);
        // Lives for one row only and unregisters at the end of the loop body, also when the row
        // leaves early through continue.
        kilnRecorder r(layers);
        k->draw(mat4(), mat4());
        EXPECT_EQ(r.draws, row.draws);
        if (row.draws == 0) {
            drop(k);
            continue;
        }
        EXPECT_EQ(r.stages, row.stages);
        // The kiln's own height is subtracted, so only the sinking of the layers is compared,
        // wherever the ground lies.
        EXPECT_NEAR(r.y - k->m_matWorld.transformPoint(vec3()).y, row.y, 1e-3f);
        EXPECT_FLOAT_EQ(r.snow, row.snow);
        drop(k);
    }
}

// The kiln's own tail: phase, burn, switch, the three extra emitters.
constexpr size_t kKilnTail = 4 + 4 + 1 + 3 * 4;

// Saves and loads the kiln in every phase, then alters single fields of a good record to see what
// loading makes of them. The tail is 21 bytes: phase at 0, burn progress at 4, switch at 8, extra
// emitters at 9, 13 and 17.
TEST(LimeKilnRecord, EachPhaseWithItsSmokeComesBackByteForByteAndBadValuesAreRepaired)
{
    townRecordRoom room;
    auto* k = placeKind<kiln>(room.hw, "building_lime_kiln", vec3(0, 0, 0));
    room.hw.world().m_dFrameTime = 0.0;
    k->update();
    room.hw.world().mergeNewEntities();
    for (int32_t phase = kiln::GATHER_CHARCOAL_1; phase <= kiln::BURNT; ++phase) {
        SCOPED_TRACE(phase);
        k->m_ePhase = phase;
        k->m_flBurnProgress = phase == kiln::BURNING ? 0.625f : 0.0f;
        // Alternates with the phase so that both positions of the switch go through the record.
        k->m_bActive = phase % 2 == 0;
        const std::vector<char> bytes = room.save(*k);
        auto* back = room.load<kiln>(bytes);
        EXPECT_EQ(back->m_ePhase, phase);
        EXPECT_FLOAT_EQ(back->m_flBurnProgress, k->m_flBurnProgress);
        EXPECT_EQ(back->m_bActive, k->m_bActive);
        EXPECT_EQ(back->m_apExtraEmitters, k->m_apExtraEmitters);
        // Saving the loaded kiln again must give the same bytes, which also covers saved fields
        // that are not compared one by one above.
        EXPECT_EQ(room.save(*back), bytes);
        // The loaded kiln points at the same emitters as the original. Its pointers are cleared so
        // that nothing done with the copy can reach them.
        back->m_pEmitter = nullptr;
        back->m_apExtraEmitters = {};
    }

    k->m_ePhase = kiln::BURNING;
    k->m_flBurnProgress = 0.5f;
    const std::vector<char> bytes = room.save(*k);
    // The kiln's own fields end the record, so they are found by counting back from its end,
    // whatever the length of the part before them.
    const size_t tail = bytes.size() - kKilnTail;
    // Works on a copy, so each case differs from the good record in one field only. It always
    // writes four bytes, so value must point to a four-byte int or float.
    const auto patched = [&](size_t at, const void* value) {
        std::vector<char> b = bytes;
        std::memcpy(b.data() + at, value, 4);
        return b;
    };
    // A phase outside the known range is logged and replaced by the first layer.
    for (int32_t phase : {-1, 8, 1 << 30}) {
        SCOPED_TRACE(phase);
        kiln* loaded = nullptr;
        const std::string log = capturedLogOf([&] { loaded = room.load<kiln>(patched(tail, &phase)); });
        EXPECT_NE(log.find("WARNING: building_lime_kiln"), std::string::npos);
        EXPECT_EQ(loaded->m_ePhase, kiln::GATHER_CHARCOAL_1);
        loaded->m_pEmitter = nullptr;
        loaded->m_apExtraEmitters = {};
    }
    // Progress is clamped to the range 0 to 1 with a warning: -2 becomes 0 and 3 becomes 1.
    for (float progress : {-2.0f, 3.0f}) {
        kiln* loaded = nullptr;
        const std::string log = capturedLogOf([&] { loaded = room.load<kiln>(patched(tail + 4, &progress)); });
        EXPECT_NE(log.find("WARNING"), std::string::npos);
        EXPECT_FLOAT_EQ(loaded->m_flBurnProgress, progress < 0.0f ? 0.0f : 1.0f);
        loaded->m_pEmitter = nullptr;
        loaded->m_apExtraEmitters = {};
    }
    // A reference to the kiln itself, or to nothing there, is no emitter.
    for (int32_t ref : {k->m_iSaveIndex, 100000}) {
        SCOPED_TRACE(ref);
        kiln* loaded = nullptr;
        // Offset 9 is the first extra emitter, after 4 bytes of phase, 4 of progress and 1 of
        // switch. Only that reference becomes null; the second one still resolves to its emitter.
        capturedLogOf([&] { loaded = room.load<kiln>(patched(tail + 9, &ref)); });
        EXPECT_EQ(loaded->m_apExtraEmitters[0], nullptr);
        EXPECT_EQ(loaded->m_apExtraEmitters[1], k->m_apExtraEmitters[1]);
        loaded->m_pEmitter = nullptr;
        loaded->m_apExtraEmitters = {};
    }
    // Every proper prefix of the record, the empty one included, must make loading throw rather
    // than return a half-filled kiln.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(room.load<kiln>(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
            << "cut at " << cut;
}

} // namespace
