/*
 * Checks how one call of updateFamilyArrivals fills free houses: grown children of settled
 * families marry first, then newcomers or tavern keepers may arrive. Each test sets the town's
 * flags, timers and buildings by hand, runs the call and reads back the links between families,
 * citizens and dwellings. Arrivals are recognised by the messages the recording front end
 * collected, so cases that share a town must call forgetNewcomers between them. The marriage tests
 * that loop over cases build a new townLife for each, while the arrival tests reuse the fixture's
 * town.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ent/family.h"
#include "ent/nav_node.h"
#include "tests/world/town_life.h"
#include "world/town_marriages.h"

namespace {

// The wagon newcomers ride in on: it only stands where it is sent.
struct parkedWagon : ent::agent {
    const char* className() const override { return "horse_wagon"; }
    void assignToBuilding(NavNode* node, const bool&) override { placeOnNode(node); }
};

// Stands in for the world's own choice of wagon, so a family can arrive without a wagon that
// drives. The new wagon is handed over to the caller and no pointer to it is kept here.
class parkedWagonKinds : public silentKinds {
public:
    ent::agent* makeNewcomerWagon() override { return new parkedWagon(); }
};

class TownArrivals : public ::testing::Test, public townLife {
protected:
    // A house newcomers can come to: it has a door.
    townHouse* withDoor(townHouse* house)
    {
        // The counter gives each door its own spot: the first is at x 100, the second at x 200,
        // all at z 500.
        house->m_pEntrance = hw.addNode(vec3(100.0f * static_cast<float>(++m_iDoors), 0.0f, 500.0f));
        return house;
    }
    // The newcomer families that came since the last forgetNewcomers: their
    // dwelling, and whether they came to keep it as a tavern.
    std::vector<std::pair<ent::building*, bool>> newcomers() const
    {
        // Walks the messages from m_iMessagesSeen on, using the same index for the text and for
        // the recorded message that holds the target. Other messages, such as those about
        // marriages, are passed over.
        std::vector<std::pair<ent::building*, bool>> out;
        const std::vector<std::string> texts = frontEnd.texts();
        for (size_t i = m_iMessagesSeen; i < texts.size(); ++i) {
            if (texts[i] != "A new family is settling in our town") continue;
            auto* dwelling = static_cast<ent::building*>(frontEnd.m_aMessages[i].m_pTarget);
            const ent::family* f = dwelling->m_pFamily;
            // A failed EXPECT does not stop the function, so the next line has to test f for null
            // again.
            EXPECT_TRUE(f && f->m_pDwelling == dwelling) << "the family lives where it came to";
            // Tavern keepers are told from ordinary newcomers by the husband working in the
            // building he lives in.
            out.emplace_back(dwelling, f && f->m_pHusband && f->m_pHusband->m_pWorkplace == dwelling);
        }
        return out;
    }
    // Moves the starting index past all messages so far, so that newcomers() reports just the next
    // tick's arrivals.
    void forgetNewcomers() { m_iMessagesSeen = frontEnd.m_aMessages.size(); }
    // Every condition under which the town welcomes newcomers.
    void welcome()
    {
        w().m_bMigrationAllowed = w().m_bJobsAvailable = w().m_bWaterSufficient = true;
        w().m_iMarketState = 2;
        w().m_iReligionState = 2;
        w().m_iTavernState = 1;
        w().m_bAlcoholAvailable = true;
        // A time of -1 counts as already run out, so neither timer holds anyone back until a test
        // sets it later.
        w().m_flNextNewcomersTime = w().m_flNextTavernFamilyTime = -1.0f;
    }
    ent::family* newest() { return w().m_aFamilies.last(); }

    // Must be declared before useKinds, which refers to it: members are destroyed in reverse
    // order, so the seam goes first and never outlives the object it points to.
    parkedWagonKinds kinds;
    scopedSeam<kindSeam> useKinds{hw.world().m_seams, kinds};
    const std::vector<recordingFrontEnd::message>& messages = frontEnd.m_aMessages;

private:
    size_t m_iMessagesSeen = 0;
    int m_iDoors = 0;
};

TEST_F(TownArrivals, FamiliesInTentsMoveIntoTheFirstFreeHouse)
{
    // This house, the next one under construction and the tent are built ahead of the usable
    // homes, so a search that failed to skip them would pick one of them first.
    build("building_hata", townHouse::HATA)->m_bOnHold = true;
    build("building_hata", townHouse::HATA, ent::building::CONSTRUCTION);
    build("building_tent", townHouse::LIVING);
    townHouse* flat = build("building_rowhouse_apartment", townHouse::APARTMENT);
    townHouse* house = hata();
    ent::family* leaving = family();
    // Created before the other families, so it would take the flat if the moving-out flag were
    // ignored.
    leaving->m_bInTent = leaving->m_bMovingOut = true;
    // Has no dwelling either, but it is not marked as living in a tent, and that mark is what
    // makes a family look for a house.
    ent::family* housed = family();
    ent::family* first = family();
    first->m_bInTent = true;
    ent::family* second = family();
    second->m_bInTent = true;
    ent::family* third = family();
    third->m_bInTent = true;

    w().settleHomelessFamilies();
    EXPECT_EQ(first->m_pDwelling, flat);
    EXPECT_EQ(flat->m_pFamily, first);
    EXPECT_EQ(second->m_pDwelling, house);
    EXPECT_FALSE(second->m_bInTent);
    EXPECT_EQ(third->m_pDwelling, nullptr) << "no free house is left";
    EXPECT_TRUE(third->m_bInTent);
    EXPECT_EQ(leaving->m_pDwelling, nullptr) << "a family leaving town looks for no house";
    EXPECT_EQ(housed->m_pDwelling, nullptr);
}

TEST_F(TownArrivals, ACoupleFormsAFamilyInTheFreeHouse)
{
    // The arguments are the family's money and its surname index. His side owns all 100 and hers
    // nothing, so the money checks below can follow a single source.
    ent::family* his = family(100.0f, 0);
    ent::family* hers = family(0.0f, 1);
    hers->m_bValuesEducation = true;
    ent::citizen* man = child(his, MALE, 25.0f);
    ent::citizen* woman = child(hers, FEMALE, 23.0f);
    townHouse* inn = build("building_tavern", townHouse::TAVERN);
    // He both lives and works in the tavern while she only works there. The two cases differ so
    // the test can show that only the one who moves out of the tavern loses the post.
    man->m_pHome = man->m_pWorkplace = inn;
    woman->m_pWorkplace = inn;
    townHouse* home = hata();
    // The new family moves into the selected building, which is why one selection change is
    // expected at the end.
    w().m_pSelected = home;

    w().updateFamilyArrivals(300.0f);
    ASSERT_EQ(w().m_aFamilies.size(), 3);
    ent::family* f = newest();
    EXPECT_EQ(f->m_pHusband, man);
    EXPECT_EQ(f->m_pWife, woman);
    ASSERT_EQ(f->m_aMembers.size(), 2);
    EXPECT_TRUE(f->m_aMembers.contains(man) && f->m_aMembers.contains(woman));
    EXPECT_EQ(f->m_iSurname, 0) << "the husband's surname";
    EXPECT_TRUE(f->m_bValuesEducation) << "either parent family passes it on";
    EXPECT_EQ(f->m_flCreationTime, static_cast<float>(START));
    // The first birth is drawn from a range, at least 15000 and less than 50000 after the
    // founding, so only its bounds can be checked.
    EXPECT_GE(f->m_flNextBirthTime, START + 15000.0f);
    EXPECT_LT(f->m_flNextBirthTime, START + 50000.0f);
    EXPECT_GT(f->m_flLastFood, 1e8f);
    EXPECT_EQ(f->m_pDwelling, home);
    EXPECT_EQ(home->m_pFamily, f);
    EXPECT_EQ(man->m_pFamily, f);
    EXPECT_EQ(man->m_pHome, home);
    EXPECT_EQ(woman->m_pHome, home);
    EXPECT_EQ(man->m_pWorkplace, nullptr) << "who lived in a tavern leaves its work there";
    EXPECT_EQ(woman->m_pWorkplace, inn);

    // Money: up to 70% of what the parents have, moved, not made.
    EXPECT_GE(f->m_flMoney, 0.0f);
    EXPECT_LT(f->m_flMoney, 70.0f);
    // Guards the total: if the couple received 40, his parents must be left with 60. Copying the
    // share instead of moving it would leave more than 100 in the two households.
    EXPECT_FLOAT_EQ(his->m_flMoney + f->m_flMoney, 100.0f);
    EXPECT_EQ(hers->m_flMoney, 0.0f);

    // Both partners must change lists in the same way: out of the parents' children and members,
    // into their moved-out children, with m_pParentFamily pointing back.
    for (auto [c, parents] : {std::pair{man, his}, std::pair{woman, hers}}) {
        EXPECT_EQ(c->m_pParentFamily, parents);
        EXPECT_TRUE(parents->m_aChildrenMovedOut.contains(c));
        EXPECT_FALSE(parents->m_aChildren.contains(c));
        EXPECT_FALSE(parents->m_aMembers.contains(c));
    }
    // Stops the test here if the count is wrong, since the lines below index messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(std::u16string(messages[0].m_sText.c_str()), u"Ivan Koval and Maria Bondarenko have married")
        << "her own surname, female form";
    EXPECT_EQ(messages[0].m_iKind, MESSAGE_GOOD);
    EXPECT_EQ(messages[0].m_pTarget, home);
    EXPECT_EQ(messages[0].m_iTown, NO_TOWN);
    EXPECT_EQ(frontEnd.m_iSelectionChanges, 1) << "the panel of the selected house shows the family";
}

// Each row spoils one condition for the man and leaves the woman fit to marry, so a missing
// marriage can be put down to that row.
TEST(TownMarriages, OnlySettledGrownChildrenInTownMarry)
{
    struct bar {
        const char* name;
        std::function<void(ent::citizen*, ent::family*)> apply;
    };
    const std::vector<bar> bars = {
        {"under 18", [](ent::citizen* c, ent::family*) { c->m_flAge = 17.9f; }},
        {"away from town", [](ent::citizen* c, ent::family*) { c->m_bResident = false; }},
        {"family leaving", [](ent::citizen*, ent::family* f) { f->m_bMovingOut = true; }},
        {"family too new",
         [](ent::citizen*, ent::family* f) { f->m_flCreationTime = static_cast<float>(townLife::START - 1666.0); }},
        {"not a child of the family", [](ent::citizen* c, ent::family* f) { f->m_aChildren.removeAll(c); }},
        {"no house free", [](ent::citizen*, ent::family*) {}},
    };
    for (const bar& b : bars) {
        SCOPED_TRACE(b.name);
        townLife town;
        ent::family* his = town.family();
        ent::citizen* man = town.child(his, MALE, 25.0f);
        town.child(town.family(), FEMALE, 25.0f);
        b.apply(man, his);
        // The last row changes nothing through apply; it is picked out by its name and simply gets
        // no house. The text here must match the one in the table.
        if (std::string(b.name) != "no house free") town.hata();
        town.w().updateFamilyArrivals(300.0f);
        // Still the two parent families: a marriage would have added a third.
        EXPECT_EQ(town.w().m_aFamilies.size(), 2);
        EXPECT_EQ(man->m_pFamily, his);
    }
}

TEST(TownMarriages, OneMarriagePerFreeHouse)
{
    for (int houses : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << houses << " houses");
        townLife town;
        for (int i = 0; i < 2; ++i) {
            town.child(town.family(), MALE, 25.0f);
            town.child(town.family(), FEMALE, 25.0f);
        }
        for (int i = 0; i < houses; ++i) town.hata();
        town.w().updateFamilyArrivals(300.0f);
        // Two couples are ready, so houses limit the count only up to two: one house gives 5
        // families, two give 6, and three still give 6.
        EXPECT_EQ(town.w().m_aFamilies.size(), 4 + std::min(houses, 2));
    }
}

// Pairs that need luck marry exactly when the generator says so: replaying
// the draws (two for shuffling the two candidates, then one per pair tried)
// tells each seed's outcome.
TEST(TownMarriages, AgeGapsMarryOnlyWithTheirChance)
{
    // An odds value of n means a pair marries on one draw in n, when the draw is divisible by n.
    struct gap {
        const char* name;
        float manAge, womanAge;
        int odds;
    };
    for (const gap& g :
         std::vector<gap>{{"woman 6 years older", 25.0f, 31.0f, 20}, {"man 11 years older", 36.0f, 25.0f, 5}}) {
        int married = 0, single = 0;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << g.name << " seed " << seed);
            townLife town;
            town.child(town.family(), MALE, g.manAge);
            town.child(town.family(), FEMALE, g.womanAge);
            town.hata();
            // Seeded only after the town is set up, so draws made during the set-up cannot shift
            // the sequence. The same seed is set again before the real call, which then sees the
            // numbers just replayed.
            seedGameRandom(seed);
            gameRandom();
            gameRandom();
            // There are two tries, so odds of 5 give 1 - 0.8 x 0.8 = 36% and odds of 20 about 10%,
            // or some 6 marriages in 60 seeds. A second draw skipped by || does no harm, as the
            // generator is seeded anew next.
            const bool expected = gameRandom() % g.odds == 0 || gameRandom() % g.odds == 0;
            seedGameRandom(seed);
            town.w().updateFamilyArrivals(300.0f);
            EXPECT_EQ(town.w().m_aFamilies.size() == 3, expected);
            (expected ? married : single)++;
        }
        // Without both outcomes among the seeds, the comparison above would prove nothing about
        // the chance.
        EXPECT_GT(married, 0) << g.name;
        EXPECT_GT(single, 0) << g.name;
    }
}

TEST_F(TownArrivals, NewcomersComeOnePerTickWhileTheTownWelcomesThem)
{
    struct gate {
        const char* name;
        std::function<void(uiMapView&)> apply;
        bool comes;
    };
    const std::vector<gate> gates = {
        {"all conditions hold", [](uiMapView&) {}, true},
        {"migration forbidden", [](uiMapView& w) { w.m_bMigrationAllowed = false; }, false},
        {"no jobs", [](uiMapView& w) { w.m_bJobsAvailable = false; }, false},
        {"no water", [](uiMapView& w) { w.m_bWaterSufficient = false; }, false},
        {"market short of food", [](uiMapView& w) { w.m_iMarketState = 1; }, false},
        {"church needed", [](uiMapView& w) { w.m_iReligionState = 1; }, false},
        {"tavern needed", [](uiMapView& w) { w.m_iTavernState = 0; }, false},
        {"timer not yet run out", [](uiMapView& w) { w.m_flNextNewcomersTime = static_cast<float>(START + 1.0); },
         false},
        {"timer runs out now", [](uiMapView& w) { w.m_flNextNewcomersTime = static_cast<float>(START); }, true},
    };
    for (const gate& g : gates) {
        SCOPED_TRACE(g.name);
        forgetNewcomers();
        // Takes the houses of earlier rows out of use, so only the two built next can receive a
        // family.
        for (ent::base* e : w().m_aBuildings) static_cast<ent::building*>(e)->m_eState = ent::building::PLACING;
        townHouse* a = withDoor(hata());
        // A second free house shows that one tick brings one family even when there is room for
        // two.
        townHouse* b = withDoor(hata());
        welcome();
        g.apply(w());
        // A refused arrival must leave the timer as it was, so the wait is not restarted by this
        // call.
        const float before = w().m_flNextNewcomersTime;
        w().updateFamilyArrivals(300.0f);
        if (!g.comes) {
            EXPECT_TRUE(newcomers().empty());
            EXPECT_EQ(w().m_flNextNewcomersTime, before);
            continue;
        }
        const auto came = newcomers();
        ASSERT_EQ(came.size(), 1u);
        EXPECT_TRUE(came[0].first == a || came[0].first == b);
        EXPECT_FALSE(came[0].second);
        // The argument of updateFamilyArrivals is the wait until the next arrival, counted from
        // the current time.
        EXPECT_EQ(w().m_flNextNewcomersTime, static_cast<float>(START + 300.0));
    }
}

TEST_F(TownArrivals, AMarriageFillsTheHouseBeforeNewcomers)
{
    // With every condition met, newcomers would take the only house if marriages were not handled
    // first.
    welcome();
    child(family(), MALE, 25.0f);
    child(family(), FEMALE, 25.0f);
    townHouse* home = withDoor(hata());
    w().updateFamilyArrivals(300.0f);
    EXPECT_NE(home->m_pFamily, nullptr);
    EXPECT_TRUE(newcomers().empty());
}

TEST_F(TownArrivals, TavernKeepersComeToTheFirstFreeTavernOfABigTown)
{
    // The limit is more than 200: 201 people bring keepers, while the row with exactly 200 does
    // not.
    populate(201);
    build("building_tavern", townHouse::TAVERN, ent::building::CONSTRUCTION);
    townHouse* held = build("building_tavern", townHouse::TAVERN);
    held->m_bOnHold = true;
    townHouse* kept = build("building_tavern", townHouse::TAVERN);
    ent::family keepers;
    // Together with the unfinished and the held tavern, this occupied one stands ahead of the free
    // ones, and all three must be passed over.
    kept->m_pFamily = &keepers;
    townHouse* inn = withDoor(build("building_tavern", townHouse::TAVERN));
    townHouse* spare = withDoor(build("building_tavern", townHouse::TAVERN));
    // The keepers that come move in: the next ones take the next free tavern.
    std::vector<townHouse*> freeTaverns = {inn, spare};

    struct gate {
        const char* name;
        std::function<void(uiMapView&)> apply;
        bool comes;
    };
    const std::vector<gate> gates = {
        {"all conditions hold", [](uiMapView&) {}, true},
        {"population of 200", [this](uiMapView&) { setPopulation(200); }, false},
        {"no alcohol", [](uiMapView& w) { w.m_bAlcoholAvailable = false; }, false},
        {"migration forbidden", [](uiMapView& w) { w.m_bMigrationAllowed = false; }, false},
        {"no water", [](uiMapView& w) { w.m_bWaterSufficient = false; }, false},
        {"market short of food", [](uiMapView& w) { w.m_iMarketState = 1; }, false},
        {"chapel needed", [](uiMapView& w) { w.m_iReligionState = 0; }, false},
        {"jobs do not matter", [](uiMapView& w) { w.m_bJobsAvailable = false; }, true},
        {"timer not yet run out", [](uiMapView& w) { w.m_flNextTavernFamilyTime = static_cast<float>(START + 1.0); },
         false},
    };
    for (const gate& g : gates) {
        SCOPED_TRACE(g.name);
        forgetNewcomers();
        // Restores the population a former row may have lowered; it has to run before apply, which
        // may lower it again.
        setPopulation(201);
        welcome();
        g.apply(w());
        w().updateFamilyArrivals(250.0f);
        if (!g.comes) {
            EXPECT_TRUE(newcomers().empty());
            continue;
        }
        const auto came = newcomers();
        ASSERT_EQ(came.size(), 1u);
        ASSERT_FALSE(freeTaverns.empty());
        EXPECT_EQ(came[0].first, freeTaverns.front());
        freeTaverns.erase(freeTaverns.begin());
        EXPECT_TRUE(came[0].second);
        EXPECT_EQ(w().m_flNextTavernFamilyTime, static_cast<float>(START + 250.0));
    }
    // The family is a local of this test while the town lives on in the fixture, so the link is
    // cut before the family is destroyed.
    kept->m_pFamily = nullptr;
}

} // namespace

namespace {

// Covers the link from a married child back to the parents' family when that family is removed.
TEST(TownMarriages, AnEmptiedParentHouseholdLeavesNoLinkBehind)
{
    townLife town;
    ent::family* his = town.family(10.0f, 0);
    ent::family* hers = town.family(0.0f, 1);
    ent::citizen* father = town.citizen(MALE, 50.0f);
    // The father is linked by hand in both directions. He keeps her parents' household from
    // becoming empty, while his has no member but the son.
    father->m_pFamily = hers;
    hers->m_pHusband = father;
    hers->m_aMembers.push(father);
    ent::citizen* man = town.child(his, MALE, 25.0f);
    ent::citizen* woman = town.child(hers, FEMALE, 25.0f);
    town.hata();
    town.w().updateFamilyArrivals(300.0f);
    // Makes sure the link was set by the marriage; otherwise the null check after the removal
    // would pass for nothing.
    ASSERT_EQ(man->m_pParentFamily, his);
    ASSERT_EQ(woman->m_pParentFamily, hers);

    // His parents' household is left without members and goes; hers stays.
    town.w().removeEmptyFamilies();
    EXPECT_EQ(man->m_pParentFamily, nullptr);
    EXPECT_EQ(woman->m_pParentFamily, hers);
    EXPECT_FALSE(town.w().m_aFamilies.contains(his));
}

} // namespace
