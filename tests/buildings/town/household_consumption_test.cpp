/*
 * Measures what a household uses up: food, seasoning, water, drinks and firewood. Meals and drinks
 * are taken by one member at a time through eatAndDrink, while heating goes through updateWeekly
 * and needs no residents. Each case stocks a dwelling with round amounts, runs one step and
 * compares what is left. Families are created at the current game time, because the expected
 * amounts hold only for the plain eating rate.
 */
#include <gtest/gtest.h>

#include "tests/buildings/town/dwelling_town.h"

namespace {

using ent::resource;

// A family that has just settled eats at the plain rate (food factor 1).
ent::family* settledNow(dwellingTown& t, fixtureDwelling* d, std::vector<float> ages)
{
    ent::family* f = t.family(d, std::move(ages));
    f->m_flCreationTime = static_cast<float>(t.w.getGameTime());
    return f;
}

// Counts goods on their way as well as those in the house, so it suits only resources without a
// pending delivery.
float held(const fixtureDwelling& d, resource::type type) { return d.getResourceAmount(type, true, true); }

TEST(HouseholdConsumption, MealsShareTheLarderWithOilAndSaltAsSeasoning)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f = settledNow(t, d, {30, 28});
    for (resource::type type : {resource::POTATO, resource::CABBAGE, resource::SALT, resource::SUNFLOWER_OIL})
        d->m_aResources.push(resource{type, 10, false, false});
    d->m_aResources.push(resource{resource::CABBAGE, 10, false, true}); // on its way: not eaten
    d->m_aResources.push(resource{resource::DRINKING_WATER, 10, false, false});
    // One member's meal over a span of 1.0 is one unit of food, shared equally by the kinds at
    // hand. Four kinds make 0.25 each, so 10 becomes 9.75. Water is counted apart, at 3 units.
    d->eatAndDrink(1.0, f->m_aMembers[0]);
    EXPECT_FLOAT_EQ(held(*d, resource::POTATO), 9.75f);
    EXPECT_FLOAT_EQ(held(*d, resource::SALT), 9.75f);
    EXPECT_FLOAT_EQ(held(*d, resource::SUNFLOWER_OIL), 9.75f);
    // Asks without pending deliveries. With them the answer would be 19.75, as the second batch of
    // 10 is untouched.
    EXPECT_FLOAT_EQ(d->getResourceAmount(resource::CABBAGE, true, false), 9.75f);
    EXPECT_FLOAT_EQ(held(*d, resource::DRINKING_WATER), 7.0f);
    EXPECT_FLOAT_EQ(held(*d, resource::FIREWOOD), 0.0f);

    dwellingTown u;
    fixtureDwelling* bare = u.dwelling();
    ent::family* g = settledNow(u, bare, {30, 28});
    bare->m_aResources.push(resource{resource::SALT, 5, false, false});
    bare->m_aResources.push(resource{resource::SUNFLOWER_OIL, 5, false, false});
    // There is no water in this house either, so the step also shows that a missing resource stays
    // at zero instead of going negative.
    bare->eatAndDrink(1.0, g->m_aMembers[0]);
    EXPECT_FLOAT_EQ(held(*bare, resource::SALT), 5.0f) << "seasoning alone is no meal";
    EXPECT_FLOAT_EQ(held(*bare, resource::DRINKING_WATER), 0.0f) << "never below nothing";
}

TEST(HouseholdConsumption, EggsCountInHundredthsAndVillageHousesCookOnFirewood)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    d->m_bHata = true;
    ent::family* f = settledNow(t, d, {30, 28});
    d->m_aResources.push(resource{resource::CHICKEN_EGG, 300, false, false});
    d->m_aResources.push(resource{resource::FIREWOOD, 5, false, false});
    d->eatAndDrink(1.0, f->m_aMembers[0]);
    // One unit of food equals a hundred eggs, so a meal of eggs alone takes 100 of the 300.
    EXPECT_FLOAT_EQ(held(*d, resource::CHICKEN_EGG), 200.0f);
    EXPECT_FLOAT_EQ(held(*d, resource::FIREWOOD), 4.0f);
}

TEST(HouseholdConsumption, OnlyGrownUpsDrinkAndOnlyAsMuchAsTheFamilyLikes)
{
    // The row's age belongs to the third member, who is the one eating. At full liking an adult
    // takes 0.025 of each drink; at 17, or with no liking in the family, both stay at 10.
    struct row {
        float age, liking, eachDrinkLeft;
    } rows[] = {{17.0f, 1.0f, 10.0f}, {30.0f, 0.0f, 10.0f}, {30.0f, 1.0f, 10.0f - 0.025f}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.age << " " << r.liking);
        dwellingTown t;
        fixtureDwelling* d = t.dwelling();
        ent::family* f = settledNow(t, d, {30, 28, r.age});
        f->m_flHouseholdFactor = r.liking;
        d->m_aResources.push(resource{resource::POTATO, 10, false, false});
        d->m_aResources.push(resource{resource::BEER, 10, false, false});
        d->m_aResources.push(resource{resource::MEAD, 10, false, false});
        d->eatAndDrink(1.0, f->m_aMembers[2]);
        EXPECT_FLOAT_EQ(held(*d, resource::POTATO), 9.0f) << "drinks are no food";
        EXPECT_FLOAT_EQ(held(*d, resource::BEER), r.eachDrinkLeft);
        EXPECT_FLOAT_EQ(held(*d, resource::MEAD), r.eachDrinkLeft);
    }
}

TEST(HouseholdConsumption, OnlyVillageHousesBurnFirewoodThroughTheWinterWeeks)
{
    // Heating burns the elapsed time times 0.005: 388.8889 * 0.005 is about 1.94, which leaves
    // about 48.06 of 50. The factor 1666.6667 is one month, so 11.5 of them fall in the middle of
    // December.
    struct row {
        bool hata;
        double time;
        float left;
    } rows[] = {
        {true, 40000.0 + 100.0, 50.0f - 388.8889f * 0.005f},            // January
        {true, 20000.0 + 11.5 * 1666.6667, 50.0f - 388.8889f * 0.005f}, // December
        {true, 20000.0 + 6 * 1666.6667, 50.0f},                         // July
        {false, 40000.0 + 100.0, 50.0f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.hata << " " << r.time);
        dwellingTown t;
        t.hw.setGameTime(r.time);
        fixtureDwelling* d = t.dwelling();
        d->m_bHata = r.hata;
        d->m_aResources.push(resource{resource::FIREWOOD, 50, false, false});
        d->updateWeekly(388.8889f); // vacant or not
        EXPECT_NEAR(held(*d, resource::FIREWOOD), r.left, 1e-3f);
    }
}

} // namespace
