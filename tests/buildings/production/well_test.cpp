/*
 * Drives a building_well through a small built world and checks how it fills, lends its bucket to
 * one drawer at a time, is found by searches, is drawn, torn down, saved and loaded. The Well
 * fixture lays the ground first, because the height a well is placed on settles its water quality.
 * The tests set the frame length and call update() or drawWaterStep() by hand, so each result can
 * be worked out from the steps taken. The record tests patch or cut saved bytes at known offsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "buildings/building_draw.h"
#include "buildings/production/building_well.h"
#include "ent/plan_type.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"
#include "world/searches.h"

namespace {

using ent::building;
using ent::building_well;
using ent::resource;

// Adds up each row of the type and gives 0 when there is none. The total belongs to the world and
// not to one well, so callers compare it before and after a step.
float producedThisYear(const uiMapView& world, resource::type type)
{
    float sum = 0.0f;
    for (const resourceStat& row : world.m_aProducedStats[0])
        if (row.m_eType == type) sum += row.m_flAmount;
    return sum;
}

// A well standing on flat ground of the given height, with a requester and
// a home down the road that fetch from it.
class Well : public ::testing::Test {
protected:
    // The ground has to exist before place() is called, as the height under a well settles
    // m_bLowQuality. The default of 50 is high enough for drinking water.
    explicit Well(float ground = 50.0f)
    {
        w.hw.buildGround([ground](float, float) { return ground; });
    }

    building_well* place(int32_t state = building::ACTIVE)
    {
        return placeKind<building_well>(w.hw, "building_well", vec3(0, 0, 0), state);
    }

    // A plan whose step now is drawing at the well, as the household's and
    // the carriers' plans have it once they stand there.
    std::shared_ptr<ai::task> drawingPlan(building_well& well, int type = ai::PLAN_GET_DRINKING_WATER)
    {
        auto plan = std::make_shared<ai::task>();
        plan->addAction(well.getEntranceNode(), 0.0f, &well, ai::action::DRAW_WATER, false, -1, nullptr, 0.0f);
        plan->m_iType = type;
        return plan;
    }

    ent::citizen* drawer(building_well& well)
    {
        ent::citizen* c = w.builder();
        c->m_pWorkplace = nullptr;
        c->setTask(drawingPlan(well), false);
        return c;
    }

    // Draws until the agent's bucket is up; the frames it took, -1 when it
    // never came up.
    int drawUntilDone(building_well& well, ent::agent* a, int limit = 100)
    {
        // Frames are counted from 1, so a result above 0 means the water was drawn. The limit
        // turns a bucket that never comes up into a failed check in place of an endless loop.
        for (int frame = 1; frame <= limit; ++frame)
            if (well.drawWaterStep(a)) return frame;
        return -1;
    }

    void setFrame(double step) { w.hw.world().m_dFrameTime = step; }

    constructionWorld w;
};

// The rate works out at 0.35 per unit of frame time, so a step of 10 brings up 3.5. The top is
// tested before the fill and the fill is not cut to fit: 999 becomes 1002.5, while a well already
// at 1000 stays there.
TEST_F(Well, FillsItselfAtItsRateUpToItsCapacityAndNoFurther)
{
    const struct {
        const char* name;
        int32_t state;
        float held;
        double step;
        float after;
    } rows[] = {
        {"empty", building::ACTIVE, 0.0f, 10.0, 3.5f},
        {"just below: the last fill may pass the top", building::ACTIVE, 999.0f, 10.0, 1002.5f},
        {"full", building::ACTIVE, 1000.0f, 10.0, 1000.0f},
        {"paused", building::ACTIVE, 10.0f, 0.0, 10.0f},
        {"a site fills nothing", building::CONSTRUCTION, 10.0f, 10.0, 10.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_well* well = place(row.state);
        if (row.held > 0.0f) well->addResource(resource::DRINKING_WATER, row.held);
        // Read after the well is stocked by hand, so the difference below holds only what update()
        // brought up. The world's total carries over from row to row.
        const float producedBefore = producedThisYear(w.hw.world(), resource::DRINKING_WATER);
        setFrame(row.step);
        well->update();
        EXPECT_NEAR(well->heldWater(), row.after, 1e-3f);
        EXPECT_NEAR(producedThisYear(w.hw.world(), resource::DRINKING_WATER) - producedBefore, row.after - row.held,
                    1e-3f)
            << "what comes up counts as this year's production";
        well->m_bTrash = true;
        w.hw.world().removeTrash();
    }
}

// Of 1000 held, 400 are promised away and 600 are free. If only the free part were measured
// against the capacity, the well would rise to 1003.5. An amount of UNLIMITED has to stay exactly
// that value, so the fill must not add to it.
TEST_F(Well, ReservedWaterCountsTowardsTheTopAnUnlimitedRecordStopsTheFill)
{
    building_well* well = place();
    well->addResource(resource::DRINKING_WATER, 1000.0f);
    well->reserveResource(resource::DRINKING_WATER, 400.0f);
    setFrame(10.0);
    well->update();
    EXPECT_FLOAT_EQ(well->heldWater(), 1000.0f);

    building_well* endless = place();
    endless->addResource(resource::DRINKING_WATER, resource::UNLIMITED);
    endless->update();
    EXPECT_FLOAT_EQ(endless->heldWater(), resource::UNLIMITED);
}

// With frames of 1 the first call only claims the well, three more lower the bucket by 20 each to
// 60, and the next lifts it by 0.2 * 70 = 14 to 46. A waiting citizen's call gives false and
// leaves the user in place.
TEST_F(Well, TheBucketGoesDownAndComesUpForOneDrawerAtATime)
{
    building_well* well = place();
    setFrame(1.0);
    ent::citizen* first = drawer(*well);
    ent::citizen* second = drawer(*well);

    EXPECT_FALSE(well->drawWaterStep(first));
    EXPECT_EQ(well->m_pUser, first);
    EXPECT_TRUE(well->m_bInUse);
    EXPECT_TRUE(well->m_bBucketLowering);
    EXPECT_FALSE(well->drawWaterStep(second)) << "the second waits";
    EXPECT_EQ(well->m_pUser, first);

    // Down by 20 a frame to 60, then up slowly at first.
    for (float angle : {20.0f, 40.0f, 60.0f}) {
        EXPECT_FALSE(well->drawWaterStep(first));
        EXPECT_FLOAT_EQ(well->m_flSweepAngle, angle);
    }
    EXPECT_FALSE(well->m_bBucketLowering);
    EXPECT_FALSE(well->drawWaterStep(first));
    EXPECT_FLOAT_EQ(well->m_flSweepAngle, 60.0f - 0.2f * 70.0f);
    EXPECT_FALSE(well->drawWaterStep(second)) << "still waiting while the bucket rises";

    EXPECT_GT(drawUntilDone(*well, first), 0);
    EXPECT_FLOAT_EQ(well->m_flSweepAngle, 0.0f);
    EXPECT_FALSE(well->m_bInUse);
    EXPECT_EQ(well->m_pUser, nullptr);

    EXPECT_FALSE(well->drawWaterStep(second));
    EXPECT_EQ(well->m_pUser, second) << "the next in line takes the well";
}

// A drawer who has gone makes no more calls to drawWaterStep(), so the well has to notice by
// itself in update(). The rows share one well, and the full draw at the end of a row leaves it
// free for the next.
TEST_F(Well, ADrawerWhosePlanIsDroppedOrWhoIsFreedLetsTheWellGo)
{
    building_well* well = place();
    setFrame(1.0);
    const struct {
        const char* name;
        void (*leave)(ent::citizen&, uiMapView&);
    } rows[] = {
        {"plan replaced", [](ent::citizen& c, uiMapView&) { c.setTask(nullptr, false); }},
        {"plan moved past the draw",
         [](ent::citizen& c, uiMapView&) {
             auto other = std::make_shared<ai::task>();
             other->addWalkAndWait(nullptr, 1.0f, -1);
             c.setTask(other, false);
         }},
        {"freed",
         [](ent::citizen& c, uiMapView& world) {
             c.m_bTrash = true;
             world.removeTrash();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ent::citizen* gone = drawer(*well);
        ent::citizen* next = drawer(*well);
        // The first step claims the well and the second sets the bucket moving, so the drawer
        // leaves in the middle of a draw.
        well->drawWaterStep(gone);
        well->drawWaterStep(gone);
        ASSERT_EQ(well->m_pUser, gone);
        row.leave(*gone, w.hw.world());
        well->update();
        EXPECT_EQ(well->m_pUser, nullptr);
        EXPECT_FALSE(well->m_bInUse);
        EXPECT_FALSE(well->drawWaterStep(next));
        EXPECT_EQ(well->m_pUser, next);
        EXPECT_GT(drawUntilDone(*well, next), 0);
    }
}

class LowGroundWell : public Well, public ::testing::WithParamInterface<float> {
protected:
    LowGroundWell() : Well(GetParam()) {}
};

// The limit itself counts as good ground, because the comparison is a strict less-than: 19.9 gives
// plain water, 20.0 and 20.1 give drinking water. A step of 100 brings up 100 * 0.35 = 35 of one
// kind and none of the other.
TEST_P(LowGroundWell, BelowHeightTwentyOnlyWaterComesUpAndHouseholdsPassItBy)
{
    const bool low = GetParam() < building_well::LOW_GROUND;
    building_well* well = place();
    EXPECT_EQ(well->m_bLowQuality, low);
    setFrame(100.0);
    well->update();
    EXPECT_FLOAT_EQ(well->getResourceAmount(resource::WATER, true, false), low ? 35.0f : 0.0f);
    EXPECT_FLOAT_EQ(well->getResourceAmount(resource::DRINKING_WATER, true, false), low ? 0.0f : 35.0f);
    // Both kinds are answered with true at each height, so isSourceOf() does not tell which water
    // a well holds.
    EXPECT_TRUE(well->isSourceOf(resource::WATER));
    EXPECT_TRUE(well->isSourceOf(resource::DRINKING_WATER));

    NavNode* home = w.hw.addNode(vec3(200, GetParam(), 0));
    w.layRoad(home, well->getEntranceNode());
    EXPECT_EQ(findNearestWell(home, 10.0f, 2000.0f) == well, !low);
}

INSTANTIATE_TEST_SUITE_P(Heights, LowGroundWell, ::testing::Values(19.9f, 20.0f, 20.1f));

// Households go by m_bForCitizens and carriers by m_bForProduction, each on its own. Low water
// overrides both boxes: with both off, carriers still find the well and households do not.
TEST_F(Well, TheTwoBoxesChooseWhoMayTakeItsWater)
{
    const struct {
        const char* name;
        bool citizens, production, low;
        bool householdFinds, carrierFinds;
    } rows[] = {
        {"both", true, true, false, true, true},
        {"citizens only", true, false, false, true, false},
        {"production only", false, true, false, false, true},
        {"neither", false, false, false, false, false},
        {"low water goes to production whatever the boxes", false, false, true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_well* well = place();
        well->m_bForCitizens = row.citizens;
        well->m_bForProduction = row.production;
        // Overwrites what the ground of 50 gave. It comes before waterKind() is asked, so that the
        // stock and the supplier search go by the same kind.
        well->m_bLowQuality = row.low;
        well->addResource(well->waterKind(), 500.0f);
        NavNode* from = w.hw.addNode(vec3(300, 50, 0));
        w.layRoad(from, well->getEntranceNode());

        EXPECT_EQ(findNearestWell(from, 100.0f, 2000.0f) == well, row.householdFinds);
        EXPECT_EQ(findNearestSupplier(well->waterKind(), from, nullptr, 0, 1.0f, false) == well, row.carrierFinds);
        // A well left standing could be the nearest one in the next row and spoil its answer.
        well->m_bTrash = true;
        w.hw.world().removeTrash();
    }
}

// The citizens cover three ways a plan can hang on the well: a current task, a current task of
// another plan type, and a plan still waiting in a queue. startDemolish() ends them all, frees the
// bucket, and drops the water, the reserved 100 of the 600 included.
TEST_F(Well, DemolitionDropsTheWaterAndEndsThePlansAtIt)
{
    building_well* well = place();
    well->addResource(resource::DRINKING_WATER, 600.0f);
    well->reserveResource(resource::DRINKING_WATER, 100.0f);
    setFrame(1.0);
    ent::citizen* household = drawer(*well);
    ent::citizen* carrier = w.builder();
    carrier->m_pWorkplace = nullptr;
    carrier->setTask(drawingPlan(*well, ai::PLAN_SUPPLY_WATER), false);
    ent::citizen* queued = w.builder();
    queued->m_pWorkplace = nullptr;
    queued->m_aTaskQueue.push(drawingPlan(*well));
    well->drawWaterStep(household);

    wstr reason;
    EXPECT_TRUE(well->canDemolish(reason)) << "water is no stock to empty first";
    well->startDemolish();

    EXPECT_FLOAT_EQ(well->getResourceAmount(resource::DRINKING_WATER, true, true), 0.0f);
    EXPECT_EQ(household->getTask(), nullptr);
    EXPECT_EQ(carrier->getTask(), nullptr);
    EXPECT_TRUE(queued->m_aTaskQueue.isEmpty());
    EXPECT_EQ(well->m_pUser, nullptr);
    EXPECT_FALSE(well->m_bInUse);
}

// Counts the draws of each model.
struct wellRecorder : buildingRenderer {
    std::map<int, int> draws;
    int total = 0;
    // The recorder is the renderer for as long as it lives, and its destructor leaves none set.
    // Two must not overlap, as the first to go would unhook the other.
    wellRecorder() { setBuildingRenderer(this); }
    ~wellRecorder() override { setBuildingRenderer(nullptr); }
    void drawModel(int model, const mat4&, const chunk_array<float>&, int, float, float) override
    {
        ++draws[model];
        ++total;
    }
};

TEST_F(Well, TheBucketShowsOnlyWhileInUse)
{
    const int bucket = w.addModel("well02_bucket.tst");
    const int base = w.addModel("well02_base.tst");
    building_well* well = place();
    wellRecorder r;
    well->draw(mat4(), mat4());
    EXPECT_EQ(r.draws[bucket], 0);
    EXPECT_EQ(r.draws[base], 1);
    well->m_bInUse = true;
    well->draw(mat4(), mat4());
    EXPECT_EQ(r.draws[bucket], 1);
}

// A finished well ignores the state of its build steps, so NOT_BUILT still draws. On a site the
// second step decides: the base is drawn for BUILT and for REMOVING, but not for RISING.
TEST_F(Well, ItsWaterMaskIsDrawnOnceTheShaftStands)
{
    const int base = w.addModel("well02_base.tst");
    const struct {
        const char* name;
        int32_t state;
        int32_t secondStep;
        int draws;
    } rows[] = {
        {"standing", building::ACTIVE, buildStep::NOT_BUILT, 1},
        {"site, walls not up", building::CONSTRUCTION, buildStep::RISING, 0},
        {"site, walls up", building::CONSTRUCTION, buildStep::BUILT, 1},
        {"site, walls coming down", building::CONSTRUCTION, buildStep::REMOVING, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_well* well = place(row.state);
        well->m_aParts[0]->m_aBuildSteps.resize(2);
        well->m_aParts[0]->m_aBuildSteps[1].m_iState = row.secondStep;
        wellRecorder r;
        well->drawWaterMask(mat4(), mat4());
        EXPECT_EQ(r.draws[base], row.draws);
        EXPECT_EQ(r.total, row.draws) << "only the base goes into the mask";
    }
}

// The ground of 10 makes the well low, and the fields set by hand differ from a new well's, so one
// lost in saving or loading shows. Saving the loaded well again also covers fields without a check
// of their own.
TEST(WellRecord, AWellInUseComesBackByteForByte)
{
    townRecordRoom room;
    room.hw.buildGround([](float, float) { return 10.0f; });
    auto* user = room.hw.spawn(new ent::citizen());
    auto* well = placeKind<building_well>(room.hw, "building_well", vec3(0, 0, 0));
    ASSERT_TRUE(well->m_bLowQuality);
    well->m_bInUse = true;
    well->m_bBucketLowering = true;
    well->m_flSweepAngle = 42.5f;
    well->m_pUser = user;
    well->m_bForCitizens = false;
    well->addResource(resource::WATER, 250.0f);
    const std::vector<char> bytes = room.save(*well);
    auto* back = room.load<building_well>(bytes);
    EXPECT_EQ(back->m_pUser, user);
    EXPECT_TRUE(back->m_bInUse);
    EXPECT_TRUE(back->m_bBucketLowering);
    EXPECT_FLOAT_EQ(back->m_flSweepAngle, 42.5f);
    EXPECT_FALSE(back->m_bForCitizens);
    EXPECT_TRUE(back->m_bForProduction);
    EXPECT_TRUE(back->m_bLowQuality);
    EXPECT_EQ(room.save(*back), bytes);
}

// The well's own tail: lowering, in use, angle, user, the two boxes, low
// quality (from version 350 on).
constexpr size_t kWellTail = 1 + 1 + 4 + 4 + 1 + 1 + 1;

TEST(WellRecord, BadReferencesAnglesAndCutsAreHandled)
{
    townRecordRoom room;
    room.hw.buildGround([](float, float) { return 50.0f; });
    auto* user = room.hw.spawn(new ent::citizen());
    auto* other = placeKind<building_well>(room.hw, "building_well", vec3(500, 0, 0));
    auto* well = placeKind<building_well>(room.hw, "building_well", vec3(0, 0, 0));
    well->m_pUser = user;
    well->m_bInUse = true;
    const std::vector<char> bytes = room.save(*well);
    const size_t tail = bytes.size() - kWellTail;
    const auto patched = [&](size_t at, const void* value) {
        std::vector<char> b = bytes;
        std::memcpy(b.data() + at, value, 4);
        return b;
    };

    // A building where an agent belongs, then two numbers that stand for no entity. Each must load
    // as no user rather than fail.
    const int32_t refs[] = {other->m_iSaveIndex, 100000, -7};
    for (int32_t ref : refs) {
        SCOPED_TRACE(ref);
        building_well* loaded = nullptr;
        capturedLogOf([&] { loaded = room.load<building_well>(patched(tail + 6, &ref)); });
        EXPECT_EQ(loaded->m_pUser, nullptr) << "not an agent, or no entity at all";
    }
    // The range is 0 to 60. NaN is listed because each ordered comparison with it is false, so
    // testing for angle < 0 or angle > 60 would let it through.
    for (float angle : {-1.0f, 61.0f, std::numeric_limits<float>::quiet_NaN()}) {
        building_well* loaded = nullptr;
        const std::string log = capturedLogOf([&] { loaded = room.load<building_well>(patched(tail + 2, &angle)); });
        EXPECT_NE(log.find("WARNING"), std::string::npos);
        EXPECT_FLOAT_EQ(loaded->m_flSweepAngle, 0.0f);
    }
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(
            room.load<building_well>(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
            << "cut at " << cut;
}

// The same low well is written with the first version that has the flag and with the one before.
// The older record has no byte for it, so the loaded well is not low although the saved one was.
TEST(WellRecord, GamesBeforeVersion350HaveNoLowQualityFlag)
{
    constructionWorld w;
    w.hw.buildGround([](float, float) { return 10.0f; });
    tempFolder folder;
    auto* well = placeKind<building_well>(w.hw, "building_well", vec3(0, 0, 0));
    ASSERT_TRUE(well->m_bLowQuality);
    const auto writeAs = [&](int32_t version, const char* name) {
        {
            archive out(kindSavePath(folder / name), FILE_WRITE);
            // Has to be set before save(), which goes by it when writing or leaving out the flag.
            out.m_iVersion = version;
            numberForSave(w.hw.world(), out);
            well->save(out);
            EXPECT_TRUE(out.close());
        }
        return readBytesFrom(folder / name);
    };
    const struct {
        int32_t version;
        bool low;
    } rows[] = {{building_well::VERSION_LOW_QUALITY, true}, {building_well::VERSION_LOW_QUALITY - 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        const std::string name = std::to_string(row.version) + ".save";
        writeAs(row.version, name.c_str());
        building_well loaded;
        archive in(kindSavePath(folder / name), FILE_READ);
        in.m_iVersion = row.version;
        numberForSave(w.hw.world(), in);
        loaded.load(in);
        in.resolveRefs();
        EXPECT_TRUE(in.atEnd()) << "the flag is written exactly when the version has it";
        EXPECT_EQ(loaded.m_bLowQuality, row.low) << "older games knew only drinking water";
    }
}

} // namespace
