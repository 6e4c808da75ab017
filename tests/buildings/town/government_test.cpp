/*
 * Checks how the camp centre and the town hall share the town's government: the construction
 * department, the mayor's move from one to the other, the rule of a single hall, and the seasonal
 * hiring policy that counselors switch. Buildings come from make() still under construction, and
 * tests set m_eState to ACTIVE by hand where a working one is needed. Centre and hall both point
 * at the same department, which the centre creates in update() and the hall takes up in its own,
 * so the order of updates and merges matters.
 */
#include <gtest/gtest.h>

#include "buildings/building_placement.h"
#include "buildings/town/building_camp_center.h"
#include "buildings/town/building_rada.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "hud/government_panel.h"
#include "tests/buildings/town/town_world.h"
#include "world/map_view.h"

namespace {

using townTest::make;

// Each test gets its own headless world, so a hall or a policy set in one test is not seen by
// another.
class Government : public ::testing::Test {
protected:
    uiMapView& w() { return hw.world(); }
    ent::citizen* person() { return hw.spawn(new ent::citizen()); }

    headlessMapView hw;
};

// A new department waits in m_aNewEnts until the merge, and the world's lookup is checked only
// after that. Taking it over also moves it: the department ends up at the hall's position, x 600
// and z -40.
TEST_F(Government, TheCampCentreMakesTheDepartmentOnceAndTheFinishedHallTakesItOver)
{
    auto* centre = make<ent::building_camp_center>(hw, "building_camp_center", vec3(100, 0, 100));
    ASSERT_TRUE(centre);
    centre->update();
    EXPECT_EQ(centre->m_pConstructionDepartment, nullptr) << "only a working centre makes one";

    centre->m_eState = ent::building::ACTIVE;
    centre->update();
    ent::building* department = centre->m_pConstructionDepartment;
    ASSERT_NE(department, nullptr);
    EXPECT_TRUE(w().m_aNewEnts.contains(department));
    EXPECT_EQ(department->m_iWantedWorkers, 5);
    EXPECT_EQ(department->m_iInSeasonWorkers, 5);
    EXPECT_EQ(department->m_sTypeName, str("building_construction_department"));
    w().mergeNewEntities();
    centre->update();
    EXPECT_EQ(centre->m_pConstructionDepartment, department) << "one department, however many frames";
    EXPECT_EQ(w().getConstructionDepartment(), department);

    auto* hall = make<ent::building_rada>(hw, "building_rada", vec3(600, 0, -40));
    hall->update();
    EXPECT_EQ(hall->m_pConstructionDepartment, nullptr) << "a hall under construction keeps no department";
    hall->m_eState = ent::building::ACTIVE;
    hall->update();
    EXPECT_EQ(hall->m_pConstructionDepartment, department);
    EXPECT_EQ(department->m_vPos.x, 600.0f);
    EXPECT_EQ(department->m_vPos.z, -40.0f);
}

// Both buildings hold a plain pointer to the one department, so freeing it has to clear both, or
// the next update() would use a destroyed object.
TEST_F(Government, AFreedDepartmentIsLetGoByTheCentreAndTheHallAndReplaced)
{
    auto* centre = make<ent::building_camp_center>(hw, "building_camp_center", vec3(100, 0, 100));
    auto* hall = make<ent::building_rada>(hw, "building_rada", vec3(600, 0, -40));
    ASSERT_TRUE(centre && hall);
    centre->m_eState = ent::building::ACTIVE;
    hall->m_eState = ent::building::ACTIVE;
    centre->update();
    w().mergeNewEntities();
    hall->update();
    ent::building* department = centre->m_pConstructionDepartment;
    ASSERT_NE(department, nullptr);
    ASSERT_EQ(hall->m_pConstructionDepartment, department);

    department->m_bTrash = true;
    w().removeTrash();
    EXPECT_EQ(centre->m_pConstructionDepartment, nullptr);
    EXPECT_EQ(hall->m_pConstructionDepartment, nullptr);

    // The centre is updated first so that there is a department for the hall to take up.
    centre->update();
    w().mergeNewEntities();
    hall->update();
    ASSERT_NE(centre->m_pConstructionDepartment, nullptr) << "the centre makes a new one";
    EXPECT_EQ(hall->m_pConstructionDepartment, centre->m_pConstructionDepartment) << "and the hall takes it up";
}

// getManagerTask gives no plan until a hall is ACTIVE. Once it does, the mayor's steps are
// finished by hand, so nobody has to walk.
TEST_F(Government, TheCampMayorMovesToTheFinishedHallAndTheCentreFades)
{
    auto* centre = make<ent::building_camp_center>(hw, "building_camp_center", vec3(0, 0, 0));
    centre->m_eState = ent::building::ACTIVE;
    centre->m_pEntrance = hw.addNode(vec3(-15, 0, 45));
    ent::citizen* mayor = person();
    mayor->m_bEducated = true;
    centre->setManager(mayor);
    EXPECT_EQ(centre->getManagerTask(mayor), nullptr) << "no hall, no hand-over";

    auto* hall = make<ent::building_rada>(hw, "building_rada", vec3(400, 0, 0));
    // A real entrance node keeps the later comparison with the plan's node from passing on two
    // null pointers.
    hall->m_pEntrance = hw.addNode(vec3(400, 0, 0));
    EXPECT_EQ(centre->getManagerTask(mayor), nullptr) << "a hall still being built is no hall yet";
    hall->m_eState = ent::building::ACTIVE;
    // Set above 0 to show that making the hand-over plan itself brings the centre's wanted staff
    // down to 0.
    centre->m_iWantedWorkers = 3;
    std::shared_ptr<ai::task> handOver = centre->getManagerTask(mayor);
    ASSERT_TRUE(handOver);
    EXPECT_EQ(centre->m_iWantedWorkers, 0);
    ASSERT_EQ(handOver->m_aActions.size(), 3);
    EXPECT_EQ(handOver->m_aActions[2]->m_pNode, hall->getEntranceNode());

    mayor->setTask(handOver, false);
    // The first finished step moves the mayor: the hall gains a manager, the centre loses its own,
    // and his workplace changes with them. The second sends the centre into FADE_OUT.
    handOver->finishAction(mayor);
    EXPECT_EQ(hall->m_pManager, mayor);
    EXPECT_EQ(centre->m_pManager, nullptr);
    EXPECT_EQ(mayor->m_pWorkplace, hall);
    handOver->finishAction(mayor);
    EXPECT_EQ(centre->m_eState, ent::building::FADE_OUT);
    mayor->setTask(nullptr, false);
}

TEST_F(Government, OnlyOneFinishedHallIsPlacedAndAWorkingOneStays)
{
    auto* first = make<ent::building_rada>(hw, "building_rada", vec3(0, 0, 0));
    auto* second = make<ent::building_rada>(hw, "building_rada", vec3(900, 0, 0));
    placementFlags flags;
    // Set beforehand to show that the result of checkPlacement depends on the hall's own rule, not
    // on flags raised by other checks.
    flags[placementFlags::TOO_CLOSE_TO_TREE] = true;
    EXPECT_TRUE(second->checkPlacement(flags)) << "refusals of other kinds do not stop a hall";
    EXPECT_FALSE(flags[placementFlags::SECOND_TOWN_HALL]);

    first->m_eState = ent::building::ACTIVE;
    // Flags are only added to here by the checks, so the set is emptied before the second
    // question.
    flags.clear();
    EXPECT_FALSE(second->checkPlacement(flags));
    EXPECT_TRUE(flags[placementFlags::SECOND_TOWN_HALL]);

    wstr reason;
    EXPECT_TRUE(second->canDemolish(reason)) << "a site may go";
    EXPECT_FALSE(first->canDemolish(reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST_F(Government, CounselorsSwitchSeasonalHiringByTheRememberedChoice)
{
    // Each step: hire a counselor (h), fire him (f), fire the mayor (m), or
    // the player turns the policy on (+) or off (-); then the policy's state.
    const struct {
        const char* steps;
        const char* policy;
        bool choice;
    } cases[] = {
        {"h", "0", false},      {"+h", "11", true},        {"h+f", "010", true},
        {"h+fh", "0101", true}, {"h+-fh", "01000", false}, {"h+m", "011", true},
    };
    // Take "h+fh": hiring leaves the policy off (0), the player turns it on (1), firing the
    // counselor suspends it (0), and the next one brings it back (1) because the choice is still
    // true. In "h+-fh" the player has withdrawn the choice, so the last hiring brings back
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        // A world for each case, so neither the choice nor a counselor carries over from the one
        // before.
        headlessMapView local;
        uiMapView& world = local.world();
        auto* hall = make<ent::building_rada>(local, "building_rada");
        hall->m_eState = ent::building::ACTIVE;
        ent::citizen* mayor = local.spawn(new ent::citizen());
        hall->setManager(mayor);
        ent::citizen* counselor = nullptr;
        std::string seen;
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
            case 'h':
                counselor = local.spawn(new ent::citizen());
                counselor->m_pWorkplace = hall;
                hall->addWorker(counselor);
                break;
            case 'f': hall->fireWorker(counselor); break;
            case 'm': hall->fireWorker(mayor); break;
            case '+': governmentPanel::setSeasonalHiring(world, true); break;
            case '-': governmentPanel::setSeasonalHiring(world, false); break;
            }
            // One digit is added per step, so the expected string is as long as the steps.
            seen += world.m_bSeasonalHiring ? '1' : '0';
        }
        EXPECT_EQ(seen, c.policy);
        EXPECT_EQ(world.m_bSeasonalHiringChoice, c.choice);
    }
}

// Turning the policy on applies it to buildings within the same call, with no update() in between.
// The number wanted before is not kept, so turning it off again leaves 0 and not 3.
TEST_F(Government, SwitchingTheSeasonalPolicyOnSetsEveryBuildingsStaffAtOnce)
{
    auto* hall = make<ent::building_rada>(hw, "building_rada");
    hall->m_eState = ent::building::ACTIVE;
    auto* other = hw.spawn(new ent::building());
    // A building whose season is over this month and that wants three.
    for (bool& month : other->m_abSeasonMonths) month = false;
    // With each month out of season, the off-season staff of 0 applies whatever month the world is
    // in.
    other->m_bSeasonalHiring = true;
    other->m_iOffSeasonWorkers = 0;
    other->m_iWantedWorkers = 3;
    governmentPanel::setSeasonalHiring(w(), false);
    EXPECT_EQ(other->m_iWantedWorkers, 3) << "off changes nobody's staff";
    governmentPanel::setSeasonalHiring(w(), true);
    EXPECT_EQ(other->m_iWantedWorkers, 0);
    governmentPanel::setSeasonalHiring(w(), false);
    EXPECT_EQ(other->m_iWantedWorkers, 0) << "switching off restores nothing";
}

// setTypeName and init must put back the hall's own names even when a variant's are set
// beforehand.
TEST_F(Government, TheHallIsTheHallWhateverItsVariantAndItsYardReachesForward)
{
    auto* hall = make<ent::building_rada>(hw, "building_rada");
    hall->m_sModelName = str("something else");
    hall->m_sTypeName = str("building_rada-big");
    hall->setTypeName();
    hall->init();
    EXPECT_EQ(hall->m_sTypeName, str("building_rada"));
    EXPECT_EQ(hall->m_sModelName, str("building_rada_small"));
    EXPECT_EQ(hall->m_iMaxWorkers, 1);
    EXPECT_TRUE(hall->m_bJobsNeedEducation);
    EXPECT_FALSE(hall->m_bSeasonalHiring);
    EXPECT_FALSE(hall->m_bSeasonalHiringAllowed);
    EXPECT_FLOAT_EQ(hall->m_flWorkerWageFactor, 1.2f);
    const chunk_array<chunk_array<vec3>> yard = hall->getYardPolygons();
    // Both sizes are checked fatally because corners 0 and 2 of the first polygon are read next.
    ASSERT_EQ(yard.size(), 1);
    ASSERT_EQ(yard[0].size(), 4);
    EXPECT_EQ(yard[0][0].z, -55.0f);
    EXPECT_EQ(yard[0][2].z, 85.0f);
    // The yard the world levels stands where the hall stands.
    hall->m_matWorld.setTranslation(vec3(500.0f, 0.0f, 300.0f));
    // The corners follow m_matWorld: -105 and -55 become 395 and 245 once the hall stands at x 500
    // and z 300.
    const chunk_array<chunk_array<vec3>> placed = hall->getYardPolygons();
    EXPECT_EQ(placed[0][0].x, 500.0f - 105.0f);
    EXPECT_EQ(placed[0][0].z, 300.0f - 55.0f);
}

} // namespace
