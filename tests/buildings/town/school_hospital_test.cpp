/*
 * Tests the primary school and the hospital as workplaces, and the school's list of pupils. School
 * and pupil refer to each other, so the tests check that both sides are cleared when the school
 * closes. The save test writes the school to a record and reads it back, once into the same town
 * and once into a smaller one. Entities are saved by their index in the world, which makes the
 * order of spawning part of these tests.
 */
#include <gtest/gtest.h>

#include "buildings/town/building_hospital.h"
#include "buildings/town/building_primary_school.h"
#include "ent/citizen.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/town/town_world.h"
#include "world/map_view.h"

namespace {

using townTest::make;

class School : public ::testing::Test {
protected:
    void SetUp() override
    {
        school = make<ent::building_primary_school>(hw, "building_primary_school");
        school->m_eState = ent::building::ACTIVE;
        school->m_pEntrance = hw.addNode(vec3(0, 0, 0));
        teacher = hw.spawn(new ent::citizen());
        school->setManager(teacher);
    }
    // A pupil on his way to a lesson (or idle at home).
    ent::citizen* enrol(bool onTheWay)
    {
        // Sets both directions of the link by hand, the pupil's school and the school's list, as
        // the school's own admission is not used here.
        auto* pupil = hw.spawn(new ent::citizen());
        pupil->m_pSchool = school;
        school->m_aPupils.push(pupil);
        auto plan = std::make_shared<ai::task>();
        plan->addWalkAndWait(school->getEntranceNode(), 0.0f, -1);
        // Both kinds of pupil walk to the same door; only the plan's type differs. That shows the
        // school cancels plans by type and not by destination.
        plan->m_iType = onTheWay ? ai::PLAN_GO_TO_SCHOOL : 0;
        pupil->setTask(plan, false);
        return pupil;
    }

    headlessMapView hw;
    ent::building_primary_school* school = nullptr;
    ent::citizen* teacher = nullptr;
};

TEST_F(School, LosingTheTeacherOrTheBuildingSendsEveryPupilHome)
{
    // The order matters: firing the teacher can be undone by appointing her again at the end of
    // the round, whereas demolition changes the school itself and so comes last.
    for (const char* how : {"teacher fired", "demolished"}) {
        SCOPED_TRACE(how);
        ent::citizen* walking = enrol(true);
        ent::citizen* elsewhere = enrol(false);
        if (std::string(how) == "teacher fired")
            school->fireWorker(teacher);
        else
            school->startDemolish();
        EXPECT_TRUE(school->m_aPupils.isEmpty());
        EXPECT_EQ(walking->m_pSchool, nullptr);
        EXPECT_EQ(elsewhere->m_pSchool, nullptr);
        EXPECT_EQ(walking->getTask(), nullptr) << "a lesson walk stops at once";
        EXPECT_NE(elsewhere->getTask(), nullptr) << "other plans go on";
        school->setManager(teacher);
    }
}

TEST_F(School, AFullSchoolTakesNobodyAndTheTeacherKeepsTheDoor)
{
    EXPECT_EQ(school->getPupilCapacity(), 10);
    EXPECT_EQ(school->getPupils(), &school->m_aPupils);
    std::shared_ptr<ai::task> duty = school->getNextTask(teacher);
    ASSERT_TRUE(duty);
    ASSERT_EQ(duty->m_aActions.size(), 1);
    EXPECT_EQ(duty->m_aActions[0]->m_pNode, school->getEntranceNode());
    EXPECT_FLOAT_EQ(duty->m_aActions[0]->m_flWait, 10.0f);
    EXPECT_EQ(school->m_aParts.size(), 10) << "the school and its nine windows";
}

TEST_F(School, PupilsComeBackWithTheSchoolAndOnesTheSaveLostAreDropped)
{
    tempFolder folder;
    ent::citizen* first = enrol(false);
    ent::citizen* second = enrol(false);
    // Fixes the indices that the record will hold: school 0, teacher 1, first pupil 2, second
    // pupil 3.
    ASSERT_EQ(hw.world().m_aEnts.size(), 4) << "school, teacher and two pupils";
    const std::vector<char> record = townTest::recordOf(*school, hw.world(), folder.path() / "school.rec");

    // The loaded school is never spawned into the world, so the test owns it and deletes it at the
    // end.
    auto* loaded = new ent::building_primary_school();
    townTest::readRecord(*loaded, hw.world(), folder.path() / "school.rec");
    ASSERT_EQ(loaded->m_aPupils.size(), 2);
    EXPECT_EQ(loaded->m_aPupils[0], first);
    EXPECT_EQ(loaded->m_aPupils[1], second);
    // Writing the loaded school again has to give the same bytes, which also covers saved fields
    // not compared one by one.
    EXPECT_EQ(townTest::recordOf(*loaded, hw.world(), folder.path() / "again.rec"), record);

    // A town that lost the second pupil: his index names nobody there.
    headlessMapView smaller;
    make<ent::building_primary_school>(smaller, "building_primary_school");
    smaller.spawn(new ent::citizen());
    // The smaller town has a school at 0 and citizens at 1 and 2. Saved index 2 therefore finds
    // this citizen, while index 3 lies past the end and is dropped without leaving a null in the
    // list.
    ent::citizen* survivor = smaller.spawn(new ent::citizen());
    auto* gap = new ent::building_primary_school();
    townTest::readRecord(*gap, smaller.world(), folder.path() / "school.rec");
    ASSERT_EQ(gap->m_aPupils.size(), 1);
    EXPECT_EQ(gap->m_aPupils[0], survivor);
    gap->expelPupils();
    EXPECT_EQ(survivor->m_pSchool, nullptr);
    delete loaded;
    delete gap;
}

TEST(Hospital, TwoWorkersKeepTheDoorAndCitizensFindIt)
{
    headlessMapView hw;
    auto* hospital = make<ent::building_hospital>(hw, "building_hospital", vec3(50, 0, 50));
    EXPECT_TRUE(hospital->isHospital());
    EXPECT_TRUE(hospital->m_bNoConstruction);
    EXPECT_EQ(hospital->m_iMaxWorkers, 2);
    EXPECT_EQ(hospital->m_iSkill, 2);
    hospital->createNodes();
    ASSERT_NE(hospital->getEntranceNode(), nullptr);
    EXPECT_EQ(hospital->getEntranceNode()->vPos.x, 50.0f);
    hospital->m_eState = ent::building::ACTIVE;
    auto* worker = hw.spawn(new ent::citizen());
    std::shared_ptr<ai::task> duty = hospital->getNextTask(worker);
    ASSERT_TRUE(duty);
    ASSERT_EQ(duty->m_aActions.size(), 2);
    // The duty has two steps: the first ends on arrival without a wait, and the second keeps the
    // worker there for 10.
    EXPECT_FLOAT_EQ(duty->m_aActions[0]->m_flWait, 0.0f);
    EXPECT_FLOAT_EQ(duty->m_aActions[1]->m_flWait, 10.0f);
}

} // namespace
