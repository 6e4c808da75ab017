/*
 * Drives a sheep farm by setting the month and the farm's fields by hand, then reading back the
 * plan from getNextTask, the stock left after a frame, or the saved record. The plans' actions are
 * inspected but not carried out, so a test applies their effects itself where a later step depends
 * on them. Two flags tie the yearly cycle together: m_bShearingPlanned stops a second shearing
 * plan, and m_bShorn lets the flock go to pasture. Months count from zero, so 2 is March and 4 is
 * May.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "ent/plan_type.h"
#include "tests/buildings/farming/herd_world.h"
#include "tests/support/recording_seams.h"
#include "trade/deal.h"

namespace {

using ent::building_sheep_farm;
using ent::resource;

class SheepFarm : public HerdTown {
protected:
    // The first animal is the ram, aged 2, and each one after it is a year older: flock(10) gives
    // ages 2 to 11 with a single ram.
    building_sheep_farm* flock(int count)
    {
        building_sheep_farm* b = sheepFarm();
        for (int i = 0; i < count; ++i) b->arriveAnimal(sheep(2.0f + static_cast<float>(i), i == 0));
        return b;
    }
};

TEST_F(SheepFarm, ItKeepsThirtyAndGivesMilkAndWool)
{
    building_sheep_farm* b = sheepFarm();
    EXPECT_EQ(b->m_iLivestockLimit, 30);
    EXPECT_TRUE(b->isSourceOf(resource::MILK));
    EXPECT_TRUE(b->isSourceOf(resource::WOOL));
    b->arriveAnimal(cow(2.0f));
    EXPECT_TRUE(b->m_aAnimals.isEmpty()) << "a cow is not taken in";
}

TEST_F(SheepFarm, ShearingIsPlannedOnceFromMarchAndTheFlockGrazesOnlyShorn)
{
    seedGameRandom(3);
    setMonth(1);
    building_sheep_farm* b = flock(10);
    b->setPasture(pasture());
    std::shared_ptr<ai::task> plan = b->getNextTask(worker(*b));
    // A null plan or one of another kind both pass, since only shearing is ruled out here.
    EXPECT_FALSE(plan && plan->m_iType == ai::PLAN_SHEAR_SHEEP) << "nothing in February";
    EXPECT_FALSE(b->m_bShearingPlanned);

    setMonth(2);
    plan = b->getNextTask(worker(*b));
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->m_iType, ai::PLAN_SHEAR_SHEEP);
    EXPECT_TRUE(b->m_bShearingPlanned);
    // Must hold before the actions are indexed below.
    ASSERT_EQ(plan->m_aActions.size(), 3);
    const ai::action& wool = *plan->m_aActions[1];
    EXPECT_EQ(wool.m_iResource, resource::WOOL);
    // For ten sheep the bounds come to 48 to 52 a head.
    EXPECT_GE(wool.m_flAmount, 480.0f);
    EXPECT_LE(wool.m_flAmount, 520.0f);
    EXPECT_NEAR(wool.m_flWait, 222.78f, 1e-3f);
    EXPECT_EQ(plan->m_aActions[2]->m_iKind, ai::action::MARK_SHEEP_SHORN);

    plan = b->getNextTask(worker(*b));
    EXPECT_EQ(b->m_pGrazingField, nullptr) << "no grazing before the shearer is done";
    // Applies by hand what the plan's last action stands for; until then the farm has a shearing
    // planned but is not shorn, and picks no grazing field.
    b->markSheepShorn();
    plan = b->getNextTask(worker(*b));
    EXPECT_EQ(b->m_pGrazingField, b->m_pPasture);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_SHEEP_TO_PASTURE);

    setMonth(0);
    // A step of zero length is enough, because the reset depends on the month and not on time
    // passed.
    frame(*b, 0.0);
    EXPECT_FALSE(b->m_bShearingPlanned || b->m_bShorn) << "January starts a new year";
}

TEST_F(SheepFarm, AFlockBoughtFromMayCountsAsShorn)
{
    // April and May lie on either side of the limit: a flock bought in April still has its
    // shearing ahead, one bought in May has both flags set.
    for (const int month : {3, 4}) {
        SCOPED_TRACE(month);
        setMonth(month);
        building_sheep_farm* b = sheepFarm();
        b->m_aBoughtAnimals.push(sheep(2.0f));
        deal d;
        EXPECT_TRUE(b->buySheep(&d));
        EXPECT_EQ(b->m_bShorn, month >= 4);
        EXPECT_EQ(b->m_bShearingPlanned, month >= 4);
    }
}

TEST_F(SheepFarm, SheepEatLessAndARamOfHalfAYearBreeds)
{
    building_sheep_farm* b = sheepFarm();
    b->addResource(resource::HAY, 100.0f);
    b->addResource(resource::WATER, 100.0f);
    b->arriveAnimal(sheep(0.6f, true));
    for (int i = 0; i < 9; ++i) b->arriveAnimal(sheep(2.0f));
    b->m_flBreedingCountdown = 1.0f;
    frame(*b, 10.0);
    // Ten sheep over a step of 10 use 0.9, which is 0.009 a head per unit of time.
    EXPECT_NEAR(b->getResourceAmount(resource::HAY, false, false), 100.0f - 0.9f, 1e-3f);
    EXPECT_NEAR(b->getResourceAmount(resource::WATER, false, false), 100.0f - 0.9f, 1e-3f);
    // Only the nine ewes count, not the ram: 9 * 0.00007 * 10 = 0.0063, leaving 0.9937.
    EXPECT_NEAR(b->m_flBreedingCountdown, 1.0f - 9 * 0.00007f * 10.0f, 1e-5f);
    // The reserve lines divide by 180 a year a sheep.
    EXPECT_NEAR(b->reserveYears(resource::HAY), (100.0f - 0.9f) / (10 * 180.0f), 1e-4f);
}

TEST_F(SheepFarm, MilkingGivesEightAtThePastureAndFourAtHome)
{
    for (const bool grazing : {false, true}) {
        SCOPED_TRACE(grazing);
        setMonth(5);
        building_sheep_farm* b = flock(1);
        // June is past the start of shearing, so without this flag getNextTask could hand out the
        // shearing plan instead of milking.
        b->m_bShearingPlanned = true;
        if (grazing) {
            b->setPasture(pasture());
            b->m_pGrazingField = b->m_pPasture;
            auto* s = static_cast<ent::sheep*>(b->m_aAnimals[0]);
            s->m_pPasture = b->m_pPasture;
            s->m_eMode = ent::ANIMAL_MODE_AT_HOME;
        }
        // A countdown at zero makes milking due at once.
        b->m_flMilkCountdown = 0.0f;
        const std::shared_ptr<ai::task> plan = b->getNextTask(worker(*b));
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, ai::PLAN_MILK_SHEEP);
        EXPECT_FLOAT_EQ(plan->m_aActions[plan->m_aActions.size() - 1]->m_flAmount, grazing ? 8.0f : 4.0f);
    }
}

TEST_F(SheepFarm, BrokenIncomingEntriesGoBeforeTheDemolitionTest)
{
    const struct {
        const char* name;
        char what; // c a cow, 0 an empty entry, s a sheep
        bool allowed;
    } rows[] = {
        {"a cow announced to a sheep farm", 'c', true},
        {"an empty entry", '0', true},
        {"a sheep on its way", 's', false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_sheep_farm* b = sheepFarm();
        ent::agent* entry = nullptr;
        if (row.what == 'c') entry = cow(2.0f);
        if (row.what == 's') entry = sheep(2.0f);
        b->m_aIncomingAnimals.push(entry);
        wstr reason;
        EXPECT_EQ(b->canDemolish(reason), row.allowed);
        // canDemolish itself drops the cow and the empty entry from the list, so this check has to
        // come after the call; the sheep stays listed and blocks demolition.
        EXPECT_EQ(b->m_aIncomingAnimals.isEmpty(), row.allowed);
        if (!row.allowed) {
            EXPECT_EQ(reason, wstr(u"Need to relocate livestock first"));
        }
    }
}

TEST_F(SheepFarm, TheOnlyRamIsSparedAndTheRecordKeepsTheShearingFlags)
{
    building_sheep_farm* b = sheepFarm();
    // Three animals against a limit of 2 put the farm one over.
    b->m_iLivestockLimit = 2;
    ent::sheep* ram = sheep(9.0f, true);
    b->arriveAnimal(ram);
    b->arriveAnimal(sheep(5.0f));
    b->arriveAnimal(sheep(4.0f));
    // The ram is the oldest at 9 but is passed over for the ewe of 5. She is only picked, not
    // removed, which is why the record below still holds three animals.
    EXPECT_EQ(b->takeAnimalForSlaughter(true), b->m_aAnimals[1]);

    b->m_bShearingPlanned = true;
    b->m_bShorn = true;
    const std::vector<char> bytes = room.save(*b);
    auto* back = room.load<building_sheep_farm>(bytes);
    EXPECT_TRUE(back->m_bShearingPlanned && back->m_bShorn);
    EXPECT_EQ(back->m_aAnimals.size(), 3);
    // Saving the loaded farm again must give identical bytes, so a saved value that load drops or
    // alters shows up here.
    EXPECT_EQ(room.save(*back), bytes);
    room.expectEveryCutRefused<building_sheep_farm>(bytes);
}

} // namespace
