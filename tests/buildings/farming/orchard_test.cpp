/*
 * Follows an orchard from the choice of a kind through planting, harvest and felling to demolition
 * and loading. The tests mostly play the worker: they ask getNextTask for plans, read the actions
 * in them and call plantSeedling on a site themselves. The orchard's tree list and its sites both
 * hold indexes into the world's m_aTrees, so tree states are checked there. A plan reserves its
 * tree while it is alive, so results depend on which plans a test still holds. After choosing a
 * kind, the tests call mergeNewEntities before they go on to the sites.
 */
#include <gtest/gtest.h>

#include "buildings/town/building_tree_plant.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/farming/yard_world.h"
#include "tests/support/captured_log.h"
#include "text/translated.h"
#include "world/tree_instance.h"

namespace {

using ent::building_orchard;
using ent::building_tree_plant;

constexpr double kYear = building_orchard::YEAR;
// Mid-July of year 3: the harvest months run from game time 10000 to 15000 of a year.
constexpr double kJuly = 3 * kYear + 11000.0;
// 4000 lies before the harvest months, so a test that stays at this time gets no harvest plan in
// its way.
constexpr double kMarch = 3 * kYear + 4000.0;

class Orchard : public ::testing::Test {
protected:
    townRecordRoom room;
    building_orchard* orchard = nullptr;

    void SetUp() override
    {
        // The seed is set before the orchard is built, so random values drawn from then on repeat
        // from run to run.
        seedGameRandom(11);
        room.hw.setGameTime(kMarch);
        orchard = finishedYard<building_orchard>(room.hw, "building_orchard");
    }
    uiMapView& world() { return room.hw.world(); }

    // A planted tree of the orchard this old.
    int plantedTree(double age, int kind = building_orchard::APPLE, bool picked = false)
    {
        // The place follows from the number of trees in the world, which keeps these trees 20
        // units apart: with three trees there, the next one stands at x = 1060.
        const vec3 at(1000.0f + 20.0f * static_cast<float>(world().m_aTrees.size()), 0.0f, 1000.0f);
        world().addTreeInstance(at, kind, static_cast<float>(age), 1.0f, true, false, true, nullptr, -1);
        const int index = world().m_aTrees.size() - 1;
        world().m_aTrees[index]->m_bFruitsHarvested = picked ? 1 : 0;
        orchard->m_aTreeIndexes.push(index);
        return index;
    }

    // Gives the first action of that kind, or null when the plan has none, which tests also use to
    // show that a step is left out. The plan has to be held while the action is read.
    static const ai::action* step(const std::shared_ptr<ai::task>& plan, int kind)
    {
        for (const ai::action* a : plan->m_aActions)
            if (a->m_iKind == kind) return a;
        return nullptr;
    }
};

TEST_F(Orchard, AChosenKindPlansSitesThatWorkersPlantOneByOne)
{
    ASSERT_TRUE(orchard->m_aSeedlingSites.isEmpty()) << "finished without a kind, nothing is planned";
    orchard->chooseTreeKind(building_orchard::CHERRY);
    world().mergeNewEntities();
    chunk_array<vec3> positions;
    orchard->layoutTrees(positions);
    ASSERT_FALSE(positions.isEmpty());
    ASSERT_EQ(orchard->m_aSeedlingSites.size(), positions.size());
    for (building_tree_plant* site : orchard->m_aSeedlingSites) {
        EXPECT_EQ(site->m_pOwner, orchard);
        // The tree instance exists as soon as the site is planned; planting later changes its
        // state instead of adding a tree.
        const TreeInstance* tree = world().m_aTrees[site->m_iTreeIndex];
        EXPECT_EQ(tree->m_iKind, building_orchard::CHERRY);
        EXPECT_EQ(tree->m_iState, TreeInstance::ORCHARD_SEEDLING);
    }
    building_tree_plant* first = orchard->m_aSeedlingSites[0];
    const auto plan = orchard->getNextTask(nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_PLANT_TREE);
    ASSERT_NE(step(plan, ai::action::PLANT_SEEDLING), nullptr);
    EXPECT_EQ(step(plan, ai::action::PLANT_SEEDLING)->_pEnt, first);
    EXPECT_TRUE(first->m_bPlantingReserved);
    // The first site is reserved by now, so the next plan goes to the next site in the list.
    const auto second = orchard->getNextTask(nullptr);
    EXPECT_EQ(step(second, ai::action::PLANT_SEEDLING)->_pEnt, orchard->m_aSeedlingSites[1]);

    // Planting hands the tree over: its index joins the orchard's tree list, its state becomes
    // PLANTED and the site leaves the list of open sites.
    first->plantSeedling();
    ASSERT_EQ(orchard->m_aTreeIndexes.size(), 1);
    EXPECT_EQ(orchard->m_aTreeIndexes[0], first->m_iTreeIndex);
    EXPECT_EQ(world().m_aTrees[first->m_iTreeIndex]->m_iState, TreeInstance::PLANTED);
    EXPECT_FALSE(orchard->m_aSeedlingSites.contains(first));
    // A second call fills only gaps: nothing new stands on a planned position.
    const int sites = orchard->m_aSeedlingSites.size();
    orchard->rebuildTrees();
    EXPECT_EQ(orchard->m_aSeedlingSites.size(), sites);
}

TEST_F(Orchard, FruitIsPickedInSummerFromTreesOlderThanTwoYears)
{
    // The first row meets all conditions, and each later row breaks just one of them. 9000 is
    // before the start at 10000 and 16000 after the end at 15000, while an age of exactly two
    // years shows that the tree must be older than that.
    struct row {
        const char* what;
        double time, age;
        bool picked, expectHarvest;
    } rows[] = {
        {"July, three years old", kJuly, 3 * kYear, false, true},
        {"June", 3 * kYear + 9000.0, 3 * kYear, false, false},
        {"October", 3 * kYear + 16000.0, 3 * kYear, false, false},
        {"exactly two years old", kJuly, 2 * kYear, false, false},
        {"already picked", kJuly, 3 * kYear, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // This empties only the orchard's list. Trees of earlier rows stay in the world but can no
        // longer be offered for harvest, so the new tree is the only candidate.
        orchard->m_aTreeIndexes.clear();
        room.hw.setGameTime(r.time);
        plantedTree(r.age, building_orchard::APRICOT, r.picked);
        const auto plan = orchard->getNextTask(nullptr);
        // Out of season getNextTask may return no plan or a plan of another type, and both count
        // as no harvest.
        const bool harvest = plan && plan->m_iType == ai::PLAN_HARVEST_FRUIT_TREE;
        EXPECT_EQ(harvest, r.expectHarvest);
        if (!harvest) continue;
        const ai::action* pick = step(plan, ai::action::MARK_FRUITS_HARVESTED);
        ASSERT_NE(pick, nullptr);
        // The action carries the tree's index in the world's list as a float, hence the cast back.
        EXPECT_EQ(static_cast<int>(pick->m_flParam), orchard->m_aTreeIndexes[0]);
        const ai::action* take = step(plan, ai::action::TRANSFER_RESOURCE);
        ASSERT_NE(take, nullptr);
        EXPECT_EQ(take->m_iResource, ent::resource::APRICOTS);
        EXPECT_GT(take->m_flAmount, 0.0f);
    }
}

TEST(OrchardYield, RisesSmoothlyFromOneYearToFullAtFive)
{
    // The amounts fit (20 + 40 * r) * factor * s, with s = 3t^2 - 2t^3 and t = (age - 20000) /
    // 80000 held between 0 and 1. At 30000 t is 0.125 and s is 0.04296875. At 60000 both are 0.5,
    // so 60 becomes 30. At 200000 t stays at 1, which gives 60 * 0.8 = 48.
    struct row {
        float age, factor, r, amount;
    } rows[] = {
        {20000, 1.0f, 0.5f, 0.0f},   {30000, 1.0f, 0.0f, 20.0f * 0.04296875f},
        {60000, 1.0f, 1.0f, 30.0f},  {100000, 1.2f, 0.0f, 24.0f},
        {200000, 0.8f, 1.0f, 48.0f},
    };
    for (const row& r : rows)
        EXPECT_NEAR(building_orchard::fruitYield(r.age, r.factor, r.r), r.amount, 0.001f) << r.age;
    EXPECT_EQ(building_orchard::fruitOf(building_orchard::CHERRY), ent::resource::CHERRIES);
    EXPECT_EQ(building_orchard::fruitOf(building_orchard::APPLE), ent::resource::APPLES);
    EXPECT_EQ(building_orchard::fruitOf(3), ent::resource::APRICOTS);
}

TEST_F(Orchard, TwoWorkersNeverPickTheSameTree)
{
    room.hw.setGameTime(kJuly);
    plantedTree(3 * kYear);
    plantedTree(3 * kYear);
    // Both plans are kept in variables because a tree is reserved only as long as its plan exists;
    // a discarded result would leave the tree free for the next call.
    auto first = orchard->getNextTask(nullptr);
    const auto second = orchard->getNextTask(nullptr);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(second->m_iType, ai::PLAN_HARVEST_FRUIT_TREE);
    EXPECT_NE(step(first, ai::action::MARK_FRUITS_HARVESTED)->m_flParam,
              step(second, ai::action::MARK_FRUITS_HARVESTED)->m_flParam);
    const auto third = orchard->getNextTask(nullptr);
    // Both trees are taken, so either no plan or a plan for other work is right here.
    EXPECT_TRUE(!third || third->m_iType != ai::PLAN_HARVEST_FRUIT_TREE);
    // A plan that was dropped frees its tree again.
    const int32_t tree = static_cast<int32_t>(step(first, ai::action::MARK_FRUITS_HARVESTED)->m_flParam);
    first.reset();
    const auto again = orchard->getNextTask(nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(static_cast<int32_t>(step(again, ai::action::MARK_FRUITS_HARVESTED)->m_flParam), tree);
}

TEST_F(Orchard, RemoveTreesFellsForFirewoodAfterTheHarvestAndForgetsTheKind)
{
    orchard->m_iTreeKind = building_orchard::APPLE;
    room.hw.setGameTime(kJuly);
    const int ripe = plantedTree(3 * kYear);
    // One year is too young both for a harvest and for firewood, so this tree can only be felled.
    const int young = plantedTree(kYear);
    orchard->setRemoveTrees(true);
    auto plan = orchard->getNextTask(nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_HARVEST_FRUIT_TREE) << "the harvest still comes first";
    // The old harvest plan is released only after this call has returned. Its tree is therefore
    // still reserved for picking during the call, and the orchard goes on to felling instead of
    // offering the same harvest again.
    plan = orchard->getNextTask(nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(static_cast<int>(step(plan, ai::action::CUT_TREE_INSTANCE)->m_flParam), ripe);
    const ai::action* wood = step(plan, ai::action::TRANSFER_RESOURCE);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->m_iResource, ent::resource::FIREWOOD);
    // The amount is partly random, so only its range is checked: from 90 up to but not including
    // 150 for a tree of three years.
    EXPECT_GE(wood->m_flAmount, 90.0f);
    EXPECT_LT(wood->m_flAmount, 150.0f);
    plan = orchard->getNextTask(nullptr);
    EXPECT_EQ(static_cast<int>(step(plan, ai::action::CUT_TREE_INSTANCE)->m_flParam), young);
    EXPECT_EQ(step(plan, ai::action::TRANSFER_RESOURCE), nullptr) << "a one-year tree gives no firewood";
    // No action of these plans has been carried out, so a tree leaves the orchard's list when its
    // felling plan is handed out, not when it falls.
    EXPECT_TRUE(orchard->m_aTreeIndexes.isEmpty());
    // The flag and the kind are reset by the call that finds no tree left, not by the one that
    // hands out the last tree, so one more call is needed.
    orchard->getNextTask(nullptr);
    EXPECT_FALSE(orchard->m_bRemoveTrees);
    EXPECT_EQ(orchard->m_iTreeKind, building_orchard::NO_KIND);
}

TEST_F(Orchard, RemoveTreesDropsUnreservedSitesAndUncheckingReplansTheFirstTreesKind)
{
    orchard->chooseTreeKind(building_orchard::APPLE);
    world().mergeNewEntities();
    ASSERT_GE(orchard->m_aSeedlingSites.size(), 3);
    building_tree_plant* reserved = orchard->m_aSeedlingSites[0];
    building_tree_plant* dropped = orchard->m_aSeedlingSites[1];
    // Set by hand, this stands for a worker who has already been given the planting plan for this
    // site.
    reserved->m_bPlantingReserved = true;
    orchard->setRemoveTrees(true);
    // The reserved site leaves the list too, but it is not faded out and can still plant for the
    // orchard, as the call to plantSeedling below shows.
    EXPECT_TRUE(orchard->m_aSeedlingSites.isEmpty());
    EXPECT_EQ(world().m_aTrees[dropped->m_iTreeIndex]->m_iState, TreeInstance::CUT);
    EXPECT_EQ(dropped->m_eState, ent::building::FADE_OUT);
    reserved->plantSeedling();
    ASSERT_EQ(orchard->m_aTreeIndexes.size(), 1) << "the worker on the way still plants for the orchard";

    // The planted tree is made a cherry although apple was chosen, so the kind found after
    // unchecking can only come from the tree.
    world().m_aTrees[orchard->m_aTreeIndexes[0]]->m_iKind = building_orchard::CHERRY;
    orchard->setRemoveTrees(false);
    EXPECT_EQ(orchard->m_iTreeKind, building_orchard::CHERRY);
    // Unchecking also plans sites again, so the positions without a tree are filled with the kind
    // just taken over.
    EXPECT_FALSE(orchard->m_aSeedlingSites.isEmpty());
}

TEST_F(Orchard, TheKindChooserRefusesOnceWorkHasStarted)
{
    // A null refusal means that the kind may be changed; otherwise the text gives the reason.
    EXPECT_EQ(orchard->treeKindRefusal(), nullptr) << "no kind yet";
    orchard->chooseTreeKind(building_orchard::APRICOT);
    world().mergeNewEntities();
    EXPECT_EQ(orchard->treeKindRefusal(), nullptr) << "every position still a free site";

    // A new kind while the sites exist is only recorded.
    const int sites = orchard->m_aSeedlingSites.size();
    orchard->chooseTreeKind(building_orchard::APPLE);
    EXPECT_EQ(orchard->m_iTreeKind, building_orchard::APPLE);
    EXPECT_EQ(orchard->m_aSeedlingSites.size(), sites);
    // The sites keep the kind they were planned with, so the orchard's kind and that of its
    // seedlings can differ.
    EXPECT_EQ(world().m_aTrees[orchard->m_aSeedlingSites[0]->m_iTreeIndex]->m_iKind, building_orchard::APRICOT);

    // One reserved site is enough to refuse, even though nothing has been planted yet.
    orchard->m_aSeedlingSites[0]->m_bPlantingReserved = true;
    EXPECT_STREQ(orchard->treeKindRefusal(), "Can't change if planting already started");
    orchard->m_aSeedlingSites[0]->m_bPlantingReserved = false;
    // With one site fewer than there are positions, the orchard takes planting as started, even if
    // no remaining site is reserved.
    orchard->m_aSeedlingSites.pop();
    EXPECT_STREQ(orchard->treeKindRefusal(), "Can't change if planting already started");
    orchard->m_aSeedlingSites.clear();
    EXPECT_STREQ(orchard->treeKindRefusal(), "Can't change if planting already started")
        << "a kind but neither sites nor trees";
    // A standing tree changes the reason: the sites are still missing, but the message about
    // removing trees comes first.
    plantedTree(kYear);
    EXPECT_STREQ(orchard->treeKindRefusal(), "Need to remove all existing trees first");
    // "Not selected" leaves what was planned.
    orchard->chooseTreeKind(building_orchard::NO_KIND);
    EXPECT_EQ(orchard->m_iTreeKind, building_orchard::NO_KIND);
}

TEST_F(Orchard, TheStatusLineAndAlertTellWhatWaitsForWorkers)
{
    EXPECT_TRUE(orchard->getStatusText().isEmpty());
    orchard->chooseTreeKind(building_orchard::APPLE);
    world().mergeNewEntities();
    EXPECT_EQ(orchard->getStatusText(), translated("No workers to plant trees"));
    // Without open sites the planting message no longer applies, which leaves the status line free
    // for the harvest.
    orchard->m_aSeedlingSites.clear();
    room.hw.setGameTime(kJuly);
    plantedTree(3 * kYear);
    // The answer about ripe fruit is worked out in update, so it has to run after the time, the
    // trees or the workers change.
    orchard->update();
    EXPECT_TRUE(orchard->hasRipeFruitUnpicked());
    EXPECT_EQ(orchard->getStatusText(), translated("No workers to harvest fruit"));
    hireWorker(room.hw, *orchard);
    orchard->update();
    // The alert is about fruit that waits for workers, so it ends with the first update after a
    // worker is hired.
    EXPECT_FALSE(orchard->hasRipeFruitUnpicked());
}

TEST_F(Orchard, DemolitionKeepsPlantedTreesAndReleasesReservedSites)
{
    orchard->chooseTreeKind(building_orchard::APPLE);
    world().mergeNewEntities();
    building_tree_plant* reserved = orchard->m_aSeedlingSites[0];
    building_tree_plant* other = orchard->m_aSeedlingSites[1];
    reserved->m_bPlantingReserved = true;
    const int tree = plantedTree(2 * kYear);
    orchard->startDemolish();
    EXPECT_TRUE(orchard->m_aSeedlingSites.isEmpty());
    // The reserved site stays in the world but loses its owner, so a worker on the way can't add a
    // tree to an orchard that is being torn down. The free site has its seedling cut instead.
    EXPECT_EQ(reserved->m_pOwner, nullptr);
    EXPECT_NE(reserved->m_eState, ent::building::FADE_OUT);
    EXPECT_EQ(world().m_aTrees[other->m_iTreeIndex]->m_iState, TreeInstance::CUT);
    EXPECT_EQ(world().m_aTrees[tree]->m_iState, TreeInstance::PLANTED);
}

TEST_F(Orchard, ItsRecordRoundTripsAndAfterLoadingTreesAndSitesTakeTheirStates)
{
    orchard->chooseTreeKind(building_orchard::CHERRY);
    world().mergeNewEntities();
    const int tree = plantedTree(2 * kYear);
    orchard->m_bRemoveTrees = true;
    const std::vector<char> bytes = room.save(*orchard);
    auto* back = room.load<building_orchard>(bytes);
    EXPECT_EQ(room.save(*back), bytes);
    EXPECT_EQ(back->m_iTreeKind, building_orchard::CHERRY);
    EXPECT_TRUE(back->m_bRemoveTrees);
    EXPECT_EQ(back->m_aSeedlingSites.size(), orchard->m_aSeedlingSites.size());
    EXPECT_EQ(back->m_aCornerPoints.size(), 4);

    // Both states are spoiled on purpose, so the right ones afterwards can only come from
    // postLoad: trees in the list become PLANTED, trees of sites become ORCHARD_SEEDLING.
    world().m_aTrees[tree]->m_iState = TreeInstance::WILD;
    world().m_aTrees[back->m_aSeedlingSites[0]->m_iTreeIndex]->m_iState = TreeInstance::WILD;
    // This index points past the end of the world's list. postLoad has to drop it with a warning
    // and keep the one valid tree.
    back->m_aTreeIndexes.push(world().m_aTrees.size() + 5);
    const std::string log = capturedLogOf([&] { back->postLoad(); });
    EXPECT_EQ(world().m_aTrees[tree]->m_iState, TreeInstance::PLANTED);
    EXPECT_EQ(world().m_aTrees[back->m_aSeedlingSites[0]->m_iTreeIndex]->m_iState, TreeInstance::ORCHARD_SEEDLING);
    EXPECT_EQ(back->m_aTreeIndexes.size(), 1);
    EXPECT_NE(log.find("WARNING"), std::string::npos);

    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        building_orchard into;
        EXPECT_TRUE(room.cutRecordIsRefused(bytes, cut, into)) << "cut at " << cut;
    }
}

TEST_F(Orchard, ABadRecordFailsOrLoadsItsRepair)
{
    // 7 is not a known kind. Loading replaces it with NO_KIND and logs a warning, so the rest of
    // the orchard is kept.
    orchard->m_iTreeKind = 7;
    const std::vector<char> bytes = room.save(*orchard);
    building_orchard* back = nullptr;
    const std::string log = capturedLogOf([&] { back = room.load<building_orchard>(bytes); });
    EXPECT_EQ(back->m_iTreeKind, building_orchard::NO_KIND);
    EXPECT_NE(log.find("WARNING"), std::string::npos);

    // The kind is made valid again first, so the missing polygon corner is the only reason left
    // for the load to fail.
    orchard->m_iTreeKind = building_orchard::NO_KIND;
    orchard->m_aAreaPolygon.pop();
    const std::vector<char> three = room.save(*orchard);
    // The exception is caught inside the captured call, so capturedLogOf can return normally and
    // hand over the log that names the building.
    const std::string failed = capturedLogOf([&] { EXPECT_THROW(room.load<building_orchard>(three), int); });
    EXPECT_NE(failed.find("building_orchard"), std::string::npos);
}

} // namespace
