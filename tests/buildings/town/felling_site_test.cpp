/*
 * Follows a tree from both ends of its life: felling by a pair of woodcutters, and planting from a
 * seedling marker. Felling goes through chop, fall and cut, each a step that advances with the
 * world's frame time and returns true once it is done, so the tests set the frame time and call
 * the steps or the plans' actions by hand. Planting starts from a marker that a forestry reserves
 * through a plan and that sets its tree growing. The site or marker and its entry in the world's
 * tree list must change together, so many checks read both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "buildings/building_placement.h"
#include "buildings/town/building_tree.h"
#include "buildings/town/town_kinds.h"
#include "tests/buildings/town/forestry_world.h"
#include "tests/support/recording_seams.h"
#include "world/gpu_seam.h"
#include "world/hover_type.h"

namespace {

using ent::building;
using ent::building_tree_harvest;
using ent::building_tree_plant;

// Each test starts with two woodcutters hired at the same forestry, the number that fell() sends
// to a tree.
class FellingSite : public ::testing::Test, public forestryTown {
protected:
    FellingSite()
    {
        feller = hire(*forestry);
        partner = hire(*forestry);
    }

    // A pair sent to a tree at the point; the site stands ACTIVE.
    building_tree_harvest* fell(const vec3& at, int kind = BIRCH)
    {
        treeIndex = tree(at, kind);
        forestry->addIdleWorker(feller);
        forestry->addIdleWorker(partner);
        // Both workers have to be idle before this call, as the site needs a pair. The merge after
        // it brings the new site into the world. The result can be null, so callers check it
        // before use.
        forestry->chooseHarvestSite();
        merge();
        building_tree_harvest* site = forestry->m_pFellingSite;
        if (site) site->m_eState = building::ACTIVE;
        return site;
    }

    // Sets the time that the next steps count as passed. It stays in force until set again, and 0
    // stands for a paused game.
    void frame(double dt) { world().m_dFrameTime = dt; }

    ent::citizen* feller = nullptr;
    ent::citizen* partner = nullptr;
    int treeIndex = -1;
};

TEST_F(FellingSite, ChopsFallsAndCutsOnTheClockAndNothingWhilePaused)
{
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(world().m_seams, audio);
    building_tree_harvest* site = fell(vec3(300, 0, 400));
    ASSERT_NE(site, nullptr);
    frame(0.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(site->chopStep());
        EXPECT_FALSE(site->fallStep());
        EXPECT_FALSE(site->cutStep());
    }
    EXPECT_EQ(site->m_flChopProgress + site->m_flFallProgress + site->m_flCutProgress, 0.0f) << "paused";

    // Chopping takes 5 time units, so with frames of 2.5 the first call is not enough and the
    // second one finishes.
    frame(2.5);
    EXPECT_FALSE(site->chopStep());
    EXPECT_TRUE(audio.m_aSounds.empty());
    EXPECT_TRUE(site->chopStep()) << "five time units of felling";
    ASSERT_EQ(audio.files(), std::vector<std::string>{"sounds/tree_fall.wav"});
    EXPECT_FLOAT_EQ(audio.m_aSounds[0].m_flRange, 800.0f);
    // A finished step keeps returning true when called again, but must not play its sound again.
    EXPECT_TRUE(site->chopStep());
    EXPECT_EQ(audio.m_aSounds.size(), 1u) << "the fall is heard once";

    frame(0.1);
    // Counts the calls that did not finish, at 0.1 each. The limit of 10 ends the loop if the tree
    // never lands.
    double fallTime = 0.0;
    while (!site->fallStep() && fallTime < 10.0) fallTime += 0.1;
    EXPECT_NEAR(fallTime, 2.8, 0.5);
    // A fallen tree lies at a quarter turn, which is half of pi in radians.
    EXPECT_NEAR(world().m_aTrees[treeIndex]->m_flPitch, 1.5707963f, 1e-5f);

    frame(2.5);
    EXPECT_FALSE(site->cutStep());
    EXPECT_FALSE(site->m_bLogVisible);
    EXPECT_TRUE(site->cutStep());
    // The log appears at the end of the cut and not before, and at the same moment the standing
    // tree is marked as cut and shrunk to nothing.
    EXPECT_TRUE(site->m_bLogVisible);
    EXPECT_EQ(world().m_aTrees[treeIndex]->m_iState, TreeInstance::CUT);
    EXPECT_EQ(world().m_aTrees[treeIndex]->m_flScale, 0.0f);
}

TEST_F(FellingSite, CuttingAPineShowsItsSecondLogWhichEndsItsStepsAtOnce)
{
    building_tree_harvest* site = fell(vec3(300, 0, 400), PINE);
    ASSERT_NE(site, nullptr);
    building_tree_harvest* second = site->m_pLinkedLogSite;
    ASSERT_NE(second, nullptr);
    // A progress of 1 counts as done, so chopping and falling are skipped and a single frame of 5
    // completes the cut.
    site->m_flChopProgress = site->m_flFallProgress = 1.0f;
    frame(5.0);
    EXPECT_TRUE(site->cutStep());
    EXPECT_TRUE(second->m_bLogVisible);
    // Far too short a frame to finish any work. The second log's steps return true regardless,
    // since its tree is already down.
    frame(0.01);
    EXPECT_TRUE(second->chopStep());
    EXPECT_TRUE(second->fallStep());
    EXPECT_TRUE(second->cutStep());
}

// The feller's and the partner's actions run through the task runner; the
// pair lifts the log whoever reaches it first.
TEST_F(FellingSite, FellerAndPartnerMeetInEitherOrder)
{
    for (bool partnerFirst : {true, false}) {
        SCOPED_TRACE(partnerFirst ? "partner first" : "feller first");
        forestry->m_aResources.clear();
        // The second round uses a tree at another place, away from the site left fading out by the
        // first.
        building_tree_harvest* site = fell(vec3(partnerFirst ? 300.0f : 600.0f, 0, 400));
        ASSERT_NE(site, nullptr);
        // Holding the plans here keeps them alive while their actions are finished by hand.
        std::shared_ptr<ai::task> fellPlan = feller->getTask(), carryPlan = partner->getTask();
        site->m_flChopProgress = site->m_flFallProgress = 1.0f;
        // With no time passing the tree cannot be cut yet, so a partner who arrives first has to
        // stay at his carrying action.
        frame(0.0);
        if (partnerFirst) {
            carryPlan->finishAction(partner);
            EXPECT_EQ(carryPlan->front()->m_iKind, ai::action::CARRY_LOG) << "waits for the feller";
        }
        frame(5.0);
        fellPlan->finishAction(feller);
        EXPECT_EQ(site->m_pFeller, feller);
        // After 5 time units the cut is done. If the partner is already there the feller moves on
        // at once; if not, he stays at this action until the partner has come.
        EXPECT_EQ(fellPlan->front()->m_iKind == ai::action::FELL_TREE, !partnerFirst);
        carryPlan->finishAction(partner);
        EXPECT_NE(carryPlan->front()->m_iKind, ai::action::CARRY_LOG);
        EXPECT_EQ(partner->m_pLeader, feller);
        EXPECT_EQ(site->m_eState, building::FADE_OUT);
        // The partner has arrived in both orders by now, so this call must leave the feller past
        // his felling action.
        fellPlan->finishAction(feller);
        EXPECT_NE(fellPlan->front()->m_iKind, ai::action::FELL_TREE);
        forestry->m_aIdleWorkers.clear();
    }
}

TEST_F(FellingSite, NeverTouchesAFreedFellerOrPartner)
{
    building_tree_harvest* site = fell(vec3(300, 0, 400));
    ASSERT_NE(site, nullptr);
    // Two woodcutters with no way to walk still pending, so they can go.
    ent::citizen* first = w.hw.spawn(new ent::citizen());
    ent::citizen* second = w.hw.spawn(new ent::citizen());
    site->m_pFeller = first;
    site->m_pPartner = second;
    // Marking both as trash and clearing it frees them while the site lives on. The site must then
    // hold null in both places.
    first->m_bTrash = second->m_bTrash = true;
    world().removeTrash();
    EXPECT_EQ(site->m_pFeller, nullptr);
    EXPECT_EQ(site->m_pPartner, nullptr);
}

TEST_F(FellingSite, ItsNodesLieTowardsTheOriginAndAlongTheLog)
{
    building_tree_harvest* site = fell(vec3(300, 0, 400));
    ASSERT_NE(site, nullptr);
    // The tree is 500 from the origin, in the direction (0.6, 0.8). The entrance lies 6 from it
    // towards the origin, which is 3.6 in x and 4.8 in z. The far node is another 40 along x.
    expectNodeAt(site->m_pEntrance, 300.0f - 3.6f, 400.0f - 4.8f);
    expectNodeAt(site->m_pFarNode, 300.0f - 3.6f - 40.0f, 400.0f - 4.8f);
    EXPECT_TRUE(site->m_pFarNode->bManualLinks);

    // A site at the origin itself has no direction towards it, and dividing by its zero distance
    // would give coordinates that are not finite. It falls back to 6 along negative x.
    auto* origin = placeKind<building_tree_harvest>(w.hw, "building_tree_harvest", vec3(0, 0, 0));
    ASSERT_TRUE(origin->m_pEntrance && origin->m_pFarNode);
    EXPECT_TRUE(std::isfinite(origin->m_pEntrance->vPos.x) && std::isfinite(origin->m_pEntrance->vPos.z));
    expectNodeAt(origin->m_pEntrance, -6.0f, 0.0f);
}

class Seedling : public ::testing::Test, public forestryTown {
protected:
    // A seedling as the player's tree leaves it, standing ACTIVE.
    building_tree_plant* seedling(const vec3& at, bool ornamental = true, building* owner = nullptr, int kind = BIRCH)
    {
        ent::building* made = world().addTreeInstance(at, kind, 10.0f, 1.0f, ornamental, true, true, owner, ISLAND);
        merge();
        // The cast gives null if no planting marker was made, and the callers assert on that.
        // Otherwise the marker is set ACTIVE by hand, so the tests need not wait for it to get
        // there.
        auto* marker = dynamic_cast<building_tree_plant*>(made);
        if (marker) marker->m_eState = building::ACTIVE;
        return marker;
    }
};

TEST_F(Seedling, AForesterPlantsItAndTheTreeShows)
{
    hire(*forestry);
    for (bool ornamental : {true, false}) {
        SCOPED_TRACE(ornamental ? "a tree for its looks" : "a forest tree");
        building_tree_plant* marker = seedling(vec3(200, 0, 100), ornamental);
        ASSERT_NE(marker, nullptr);
        // Until it is planted, the tree already exists in the world's list at scale 0, so it is
        // there but does not show.
        TreeInstance& t = *world().m_aTrees[marker->m_iTreeIndex];
        EXPECT_EQ(t.m_flScale, 0.0f);
        EXPECT_EQ(t.m_iState, ornamental ? TreeInstance::ORCHARD_SEEDLING : TreeInstance::SEEDLING);
        expectNodeAt(marker->m_pEntrance, 205.0f, 100.0f);
        EXPECT_EQ(marker->getGroundOutlines()[0].size(), 12);

        std::shared_ptr<ai::task> plan = forestry->createPlantTask();
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, ai::PLAN_PLANT_TREE);
        // Making the plan reserves the marker, which is why the second request finds nothing to
        // plant.
        EXPECT_TRUE(marker->m_bPlantingReserved);
        EXPECT_EQ(forestry->createPlantTask(), nullptr) << "a reserved seedling is nobody else's";
        // Called directly, without running the plan, so the forester does not have to walk there.
        // It ends the marker and turns the seedling into a visible tree of about full scale.
        marker->plantSeedling();
        EXPECT_GE(t.m_flScale, 0.9f);
        EXPECT_LE(t.m_flScale, 1.1f);
        EXPECT_EQ(t.m_iState, ornamental ? TreeInstance::PLANTED : TreeInstance::WILD);
        EXPECT_EQ(marker->m_eState, building::FADE_OUT);
    }
}

TEST_F(Seedling, ADroppedPlantingPlanGivesTheSeedlingBack)
{
    hire(*forestry);
    building_tree_plant* marker = seedling(vec3(200, 0, 100));
    ASSERT_NE(marker, nullptr);
    std::shared_ptr<ai::task> plan = forestry->createPlantTask();
    ASSERT_TRUE(marker->m_bPlantingReserved);
    // This was the last reference to the plan, so the plan is destroyed here, and with it goes the
    // reservation.
    plan.reset();
    EXPECT_FALSE(marker->m_bPlantingReserved);
    EXPECT_TRUE(forestry->createPlantTask());
}

TEST_F(Seedling, TheNearerStaffedForestryPlantsIt)
{
    hire(*forestry);
    // The second forestry is 500 from the seedling and has a worker of its own. The first one must
    // leave the seedling to it, although it is staffed too.
    ent::building_forestry* far = place(vec3(2000, 0, 0));
    hire(*far);
    ASSERT_NE(seedling(vec3(1500, 0, 0)), nullptr);
    EXPECT_EQ(forestry->createPlantTask(), nullptr);
    EXPECT_TRUE(far->createPlantTask());
}

// An owned seedling differs from a free one in three ways: its entrance has manual links, it draws
// no outline of its own, and its owner is told when it is planted. The local type counts those
// calls.
TEST_F(Seedling, AnOwnersSeedlingJoinsItsEntranceAndTellsItWhenPlanted)
{
    struct area : testSite {
        int removed = 0;
        void removeSeedling(ent::base*) override { ++removed; }
    };
    area* owner = w.building<area>(building::ACTIVE);
    owner->m_pEntrance = w.hw.addNode(vec3(150, 0, 100));
    building_tree_plant* marker = seedling(vec3(200, 0, 100), false, owner);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_pOwner, owner);
    EXPECT_TRUE(marker->m_pEntrance->bManualLinks);
    EXPECT_TRUE(marker->getGroundOutlines()[0].isEmpty()) << "the area shows it";
    marker->plantSeedling();
    EXPECT_EQ(owner->removed, 1);
}

// A site planned years before it is planted: the yearly reset took the
// waiting years for the tree's age and readied its fruit. Planted, it is a
// new tree, bare until it is grown, unless it is a bush that fruits at once.
TEST_F(Seedling, PlantedAfterWaitingYearsItIsANewTreeWithoutFruit)
{
    constexpr int kApricot = 0, kApple = 15;
    const struct {
        int kind;
        uint8_t harvested;
    } cases[] = {{kApricot, 1}, {kApple, 1}, {trees::RASPBERRY, 0}};
    float x = 200.0f;
    for (const auto& c : cases) {
        // The position is raised before it is used, so the three seedlings stand at x = 250, 300
        // and 350.
        building_tree_plant* marker = seedling(vec3(x += 50.0f, 0, 100), true, nullptr, c.kind);
        ASSERT_NE(marker, nullptr) << c.kind;
        TreeInstance& t = *world().m_aTrees[marker->m_iTreeIndex];
        w.hw.setGameTime(world().getGameTime() + 3.0 * worldState::YEAR_LENGTH);
        world().updateTreeFlags();
        // Makes sure the waiting years did ready the fruit. Without this, the check after planting
        // could pass for the fruit trees without planting having reset anything.
        ASSERT_EQ(t.m_bFruitsHarvested, 0) << c.kind << ": the waiting site looks grown to the yearly reset";
        marker->plantSeedling();
        // A value of 1 means there is no fruit to pick. Planting sets it for the two fruit trees,
        // while the raspberry stays at 0 and can be picked at once.
        EXPECT_EQ(t.m_bFruitsHarvested, c.harvested) << c.kind;
    }
}

TEST_F(Seedling, DemolishedBeforePlantingItLeavesNoTree)
{
    building_tree_plant* marker = seedling(vec3(200, 0, 100));
    ASSERT_NE(marker, nullptr);
    marker->startDemolish();
    // The entry stays in the world's list, so the marker's index remains valid, but it is marked
    // as cut and has no size.
    const TreeInstance& t = *world().m_aTrees[marker->m_iTreeIndex];
    EXPECT_EQ(t.m_iState, TreeInstance::CUT);
    EXPECT_EQ(t.m_flScale, 0.0f);
}

// The build bar's single tree: its species from the name, and room from
// other trees except for the dog-rose.
TEST_F(Seedling, ASingleTreeNeedsRoomUnlessItIsADogRose)
{
    tree(vec3(0, 0, 0));
    townKinds kinds;
    const struct {
        const char* species;
        float x;
        bool tooClose;
    } cases[] = {{"tree_yasen", 20, true}, {"tree_yasen", 40, false}, {"tree_shypshyna", 20, false}};
    // The other tree stands at the origin, so x is the distance between them. For the same species
    // 20 is too close and 40 is not, while the dog-rose may stand at 20.
    for (const auto& c : cases) {
        ent::building_tree ghost;
        // The name joins the building kind and the species with a hyphen. Resolving it splits the
        // two again, and applyVariant() hands the species to the ghost.
        const hoverType type = resolveHoverType(str("building_tree-") + str(c.species));
        ASSERT_TRUE(kinds.applyVariant(&ghost, type.m_eKind, 0, type.m_sText));
        EXPECT_EQ(ghost.m_sTreeType, str(c.species));
        ghost.setPosition(vec3(c.x, 0, 0));
        placementFlags flags;
        ghost.checkPlacement(flags);
        EXPECT_EQ(flags[placementFlags::TOO_CLOSE_TO_TREE], c.tooClose) << c.species << " at " << c.x;
    }
}

} // namespace
