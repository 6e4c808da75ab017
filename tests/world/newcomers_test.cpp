/*
 * Checks how the world makes a newcomer family for a dwelling: ages, surnames, goods, money, the
 * wagon that brings it, the message shown, and who becomes priest or innkeeper. A test usually
 * places a dwelling, seeds the game's random numbers, calls createNewcomerFamily and reads the
 * newest family from the world's list. The fixture puts its own kind and front end seams into the
 * world, so the wagon is the local class and messages end up in a list the tests can read. Loops
 * that reuse one dwelling must cut its link to the previous family before the next one is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"

namespace {

using ent::resource;

struct hata : ent::building {
    const char* className() const override { return "test_hata"; }
    bool isHata() const override { return true; }
    bool isBaseLiving() const override { return true; }
};

struct tavern : ent::building {
    bool drinks = false;
    const char* className() const override { return "test_tavern"; }
    bool isTavern() const override { return true; }
    bool hasDrinks() override { return drinks; }
};

struct church : ent::building {
    const char* className() const override { return "test_church"; }
    bool isChurch() const override { return true; }
};

// A horse wagon as far as newcomers need one: it stands on its home node,
// seats passengers, carries them along and lets them off where it stands.
class wagon : public ent::agent {
public:
    const char* className() const override { return "horse_wagon"; }
    bool isHorseWagon() const override { return true; }
    // Takes its place on the node at once, so a test can compare the wagon's position with the
    // entry node without running a tick.
    void assignToBuilding(NavNode* node, const bool&) override { placeOnNode(node); }
    // Only the list changes here. The passenger's vehicle pointer and seated mode, which the goods
    // test checks, have to come from the code that seats it.
    void addPassenger(ent::agent* a, const vec3&) override { m_aPassengers.push_back(a); }
    void releasePassengers() override
    {
        for (ent::agent* a : m_aPassengers) {
            a->m_eMode = MODE_IDLE;
            // m_pVehicle belongs to citizens, so the agent is asked for its kind before the cast;
            // other passengers are only set idle and moved.
            if (a->isCitizen()) static_cast<ent::citizen*>(a)->m_pVehicle = nullptr;
            a->setPosition(m_vPos);
            // One entry for each passenger, not for each release: a family of five let off
            // together adds five equal positions.
            if (m_pReleasedAt) m_pReleasedAt->push_back(m_vPos);
        }
        // With the list empty, update no longer drags the former passengers along and a second
        // release does nothing.
        m_aPassengers.clear();
    }
    void update() override
    {
        // The base update runs first, so passengers are set to the place the wagon has reached in
        // this update and not to the one before it.
        agent::update();
        for (ent::agent* a : m_aPassengers) a->setPosition(m_vPos);
    }
    ~wagon() override
    {
        if (m_pDestroyed) *m_pDestroyed = true;
    }

    // Borrowed pointers: the wagon never deletes its passengers, so they must live for as long as
    // they are listed.
    std::vector<ent::agent*> m_aPassengers;
    // Optional places to report to, owned by whoever sets them. Null means no report; a set
    // pointer must outlive the wagon, as the destructor still writes through m_pDestroyed.
    std::vector<vec3>* m_pReleasedAt = nullptr;
    bool* m_pDestroyed = nullptr;
};

// Newcomers arrive on the test's wagons.
class wagonKinds : public silentKinds {
public:
    // Hands out a new wagon on each call and keeps no pointer to it, which is why theWagon has to
    // search the world.
    ent::agent* makeNewcomerWagon() override { return new wagon(); }
};

// Holds one headless world with both seams in place. Member order matters: hw, kinds and frontEnd
// are built before the seams that refer to them, and the seams are destroyed before those objects
// are.
class Newcomers : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"Koval", "Melnyk", "Shevchenko", "Bondar", "Tkachenko"})
            w().m_aSurnames.push(surnameRecord{wstr(name), wstr(name), wstr(name)});
    }

    // Spawns a building with its entrance node at its own position. Without that node a family has
    // nowhere to stop and none is made, as the doorless case below shows.
    template <class Kind>
    Kind* place(const vec3& at, bool active = true)
    {
        auto* b = hw.spawn(new Kind());
        b->setPosition(at);
        b->m_pEntrance = hw.addNode(at);
        b->m_eState = active ? ent::building::ACTIVE : ent::building::CONSTRUCTION;
        return b;
    }
    // The newest family. The list must not be empty, since the pointer is dereferenced unchecked;
    // later calls return a different family once another has arrived.
    ent::family& arrived() { return *w().m_aFamilies.last(); }
    // Searches only the entities not yet merged into the world, and gives null when no wagon is
    // among them. After several families it returns the first wagon found, not the latest.
    wagon* theWagon()
    {
        for (ent::base* e : w().m_aNewEnts)
            if (auto* v = dynamic_cast<wagon*>(e)) return v;
        return nullptr;
    }
    uiMapView& w() { return hw.world(); }

    headlessMapView hw;
    wagonKinds kinds;
    scopedSeam<kindSeam> useKinds{hw.world().m_seams, kinds};
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd{hw.world().m_seams, frontEnd};
    const std::vector<recordingFrontEnd::message>& messages = frontEnd.m_aMessages;
};

// Half-open range: low itself passes, high itself fails. Both checks are non-fatal, so the other
// rules are still tested after a miss.
void expectIn(float value, float low, float high)
{
    EXPECT_GE(value, low);
    EXPECT_LT(value, high);
}

// Makes 80 families for the same house, one for each seed, and holds every one to the same rules.
// Ranges are checked instead of exact values, so the test does not depend on which numbers a seed
// yields.
TEST_F(Newcomers, FamilyRulesHoldOverManySeeds)
{
    hata* home = place<hata>(vec3(400, 0, 0));
    int grandparents = 0, agedPastLifespan = 0;
    for (uint32_t seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        seedGameRandom(seed);
        w().createNewcomerFamily(home, false);
        ent::family& f = arrived();
        const ent::citizen& h = *f.m_pHusband;
        const ent::citizen& wife = *f.m_pWife;
        EXPECT_EQ(h.m_iSex, ent::citizen::MALE);
        EXPECT_EQ(wife.m_iSex, ent::citizen::FEMALE);
        expectIn(h.m_flAge, 35.0f, 59.0f);
        // Her upper limit follows his age: with a husband of 35 she must be under 37, with one of
        // 50 under 52.
        expectIn(wife.m_flAge, 19.5f, std::max(19.6f, h.m_flAge + 2.0f));

        // At least one child, the eldest two or older; the rest each younger,
        // and only the youngest may be a toddler.
        ASSERT_GE(f.m_aChildren.size(), 1);
        // The size was asserted to be at least one just before, so reading child 0 below stays
        // within the list.
        EXPECT_LE(f.m_aChildren.size(), 3);
        EXPECT_GE(f.m_aChildren[0]->m_flAge, 2.0f);
        // The younger parent sets the limit. With parents of 40 and 25 the eldest is under 25 -
        // 18.9 = 6.1; with a wife of 19.5 the difference is only 0.6, so the floor of 2.1 applies.
        EXPECT_LT(f.m_aChildren[0]->m_flAge, std::max(2.1f, std::min(h.m_flAge, wife.m_flAge) - 18.9f));
        // Compares neighbours in a list that runs from eldest to youngest. Each child before the
        // last must be over 2, so of three children only the third may be, say, 0.5.
        for (int i = 1; i < f.m_aChildren.size(); ++i) {
            EXPECT_GT(f.m_aChildren[i - 1]->m_flAge, 2.0f);
            EXPECT_LT(f.m_aChildren[i]->m_flAge, f.m_aChildren[i - 1]->m_flAge);
            EXPECT_GE(f.m_aChildren[i]->m_flAge, 0.5f);
        }
        for (const ent::citizen* c : f.m_aChildren) EXPECT_FALSE(c->m_bEducated);

        // Parents come only with a spouse past 39 and are never past their span.
        if (wife.m_flAge <= 39.0f) {
            EXPECT_TRUE(f.m_aWifeParents.isEmpty());
        }
        if (h.m_flAge <= 39.0f) {
            EXPECT_TRUE(f.m_aHusbandParents.isEmpty());
        }
        for (const ent::citizen* p : f.m_aWifeParents) {
            // Her parents are compared with each other and not with the family, whose surname is
            // the one the husband's parents carry. Element 0 exists whenever this loop body runs.
            EXPECT_EQ(p->m_iSurname, f.m_aWifeParents[0]->m_iSurname) << "her parents share their own name";
            // For a wife of 40 this allows parents from 59.5 up to, but not including, 79.
            expectIn(p->m_flAge, wife.m_flAge + 19.5f, wife.m_flAge + 39.0f);
        }
        for (const ent::citizen* p : f.m_aHusbandParents) {
            EXPECT_EQ(p->m_iSurname, f.m_iSurname);
            expectIn(p->m_flAge, h.m_flAge + 19.5f, h.m_flAge + 39.0f);
        }
        for (const auto* list : {&f.m_aWifeParents, &f.m_aHusbandParents})
            for (const ent::citizen* p : *list) {
                EXPECT_LT(p->m_flAge, p->m_flLifeSpan);
                // Counts the grandparents whose span is exactly their age plus one, such as 71 at
                // the age of 70. The equality is exact, so it relies on the span being computed as
                // the same float sum.
                if (p->m_flLifeSpan == p->m_flAge + 1.0f) ++agedPastLifespan;
                ++grandparents;
            }

        // The 2 stands for husband and wife. With two children and both of her parents the family
        // has 2 + 2 + 2 + 0 = 6 members, so nobody is listed twice or left out.
        const int expected = 2 + f.m_aChildren.size() + f.m_aWifeParents.size() + f.m_aHusbandParents.size();
        EXPECT_EQ(f.m_aMembers.size(), expected);
        for (const ent::citizen* c : f.m_aMembers) {
            EXPECT_EQ(c->m_pFamily, &f);
            EXPECT_EQ(c->m_pHome, home);
            EXPECT_EQ(c->m_pWorkplace, nullptr);
        }
        expectIn(f.m_flMoney, 9.0f, 30.0f);
        EXPECT_EQ(f.m_pDwelling, home);
        EXPECT_EQ(home->m_pFamily, &f);

        // The next family comes to an empty house again.
        home->clearResources(false);
        // Only the house lets go of the family. Earlier families stay in the world's list, where
        // arrived() still finds the newest at the end.
        home->m_pFamily = nullptr;
    }
    // Taken over all the seeds, because one family may bring no grandparents. With a total of zero
    // the grandparent checks above would have passed without testing anything.
    EXPECT_GT(grandparents, 0) << "the seeds should bring some grandparents";
    EXPECT_GT(agedPastLifespan, 0) << "the seeds should bring a grandparent past the span";
}

// Looks closely at a single arrival: the goods put into the house, the wagon with everyone seated,
// its four planned steps, and the one message to the player.
TEST_F(Newcomers, GoodsWagonPlanAndMessage)
{
    hata* home = place<hata>(vec3(400, 0, 0));
    seedGameRandom(9);
    w().createNewcomerFamily(home, false);
    ent::family& f = arrived();

    struct range {
        resource::type type;
        float low, high;
    };
    for (const range& r : std::vector<range>{{resource::DRINKING_WATER, 20, 50},
                                             {resource::FIREWOOD, 20, 50},
                                             {resource::FLOUR, 50, 100},
                                             {resource::POTATO, 50, 100},
                                             {resource::CLOTHES, 5, 10},
                                             {resource::WARM_CLOTHES, 5, 10},
                                             {resource::SHOES, 5, 10}}) {
        SCOPED_TRACE(r.type);
        expectIn(home->getResourceAmount(r.type, true, false), r.low, r.high);
    }
    // The two foods are checked as a sum, so all milk, all dried fish or a mixture passes as long
    // as the total is from 30 up to 60.
    expectIn(home->getResourceAmount(resource::MILK, true, false) +
                 home->getResourceAmount(resource::DRIED_FISH, true, false),
             30, 60);
    expectIn(home->getResourceAmount(resource::SUNFLOWER_OIL, true, false) +
                 home->getResourceAmount(resource::SALO, true, false),
             30, 60);
    EXPECT_FLOAT_EQ(f.m_flLastFood, 1e9f);
    EXPECT_FLOAT_EQ(f.m_flLastShoes, 1e9f);

    wagon* v = theWagon();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->m_bResident);
    // No tick has run since the family was made, so the wagon still stands at the land entry.
    EXPECT_EQ(v->m_vPos, w().m_pLandEntryNode->vPos);
    EXPECT_EQ(static_cast<int>(v->m_aPassengers.size()), f.m_aMembers.size());
    for (const ent::citizen* c : f.m_aMembers) {
        EXPECT_EQ(c->m_pVehicle, v);
        EXPECT_EQ(c->m_eMode, ent::agent::MODE_SEATED);
    }

    // Fatal checks for the task and its four steps, since the loop below indexes all of them.
    ASSERT_TRUE(v->getTask());
    const chunk_array<ai::action*>& steps = v->getTask()->m_aActions;
    ASSERT_EQ(steps.size(), 4);
    struct step {
        int kind;
        NavNode* node;
        float wait;
    };
    // The wagon's whole trip in order: to the door, let the family off there, back to the land
    // entry, and vanish. Releasing before the way back matters, or the passengers would be carried
    // off again.
    const std::vector<step> plan{{ai::action::WALK_AND_WAIT, home->m_pEntrance, 0.5f},
                                 {ai::action::RELEASE_PASSENGERS, home->m_pEntrance, 0.5f},
                                 {ai::action::WALK_AND_WAIT, w().m_pLandEntryNode, 0.0f},
                                 {ai::action::DELETE_ENT, w().m_pLandEntryNode, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i]->m_iKind, plan[i].kind);
        EXPECT_EQ(steps[i]->m_pNode, plan[i].node);
        EXPECT_FLOAT_EQ(steps[i]->m_flWait, plan[i].wait);
    }
    // The entity to be deleted is the wagon itself, not the house or a passenger.
    EXPECT_EQ(steps[3]->_pEnt, v);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(frontEnd.texts()[0], "A new family is settling in our town");
    EXPECT_EQ(messages[0].m_iKind, MESSAGE_GOOD);
    EXPECT_EQ(messages[0].m_pTarget, home);
    EXPECT_EQ(messages[0].m_iTown, NO_TOWN);
}

// Only the first active church without a manager gets the husband as its
// priest, and only when the family does not come for a tavern.
TEST_F(Newcomers, PriestOnlyForTheFirstActiveUnmanagedChurch)
{
    // Describes the churches by number, in the order they are spawned. For {1, 0} the first is
    // still being built, so the expected priest belongs to index 1.
    struct churchCase {
        const char* name;
        std::vector<int> churches; // 0 active, 1 under construction, 2 managed
        bool forTavern;
        int priestOf; // index of the church served, -1 none
    };
    for (const churchCase& c : std::vector<churchCase>{{"first active", {0, 0}, false, 0},
                                                       {"skips one being built", {1, 0}, false, 1},
                                                       {"skips one with a priest", {2, 0}, false, 1},
                                                       {"none free", {1, 2}, false, -1},
                                                       {"tavern keepers", {0}, true, -1}}) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps churches from earlier cases out of the search. The
        // fixture's seams and surnames belong to hw and do not reach this one.
        headlessMapView fresh;
        uiMapView& world = fresh.world();
        std::vector<church*> churches;
        ent::citizen* elder = nullptr;
        for (int state : c.churches) {
            auto* ch = fresh.spawn(new church());
            ch->m_pEntrance = fresh.addNode(vec3(100, 0, 100));
            ch->m_eState = state == 1 ? ent::building::CONSTRUCTION : ent::building::ACTIVE;
            if (state == 2) {
                // An existing manager makes the church taken even though it is active, which
                // separates state 2 from state 0.
                elder = new ent::citizen();
                world.m_aNewEnts.push(elder);
                ch->m_pManager = elder;
            }
            churches.push_back(ch);
        }
        // The two branches have different pointer types, so both are cast to their common base.
        ent::building* dwelling = c.forTavern ? static_cast<ent::building*>(fresh.spawn(new tavern()))
                                              : static_cast<ent::building*>(fresh.spawn(new hata()));
        dwelling->m_pEntrance = fresh.addNode(vec3(300, 0, 0));
        dwelling->m_eState = ent::building::ACTIVE;
        seedGameRandom(4);
        world.createNewcomerFamily(dwelling, c.forTavern);
        ent::citizen* husband = world.m_aFamilies.last()->m_pHusband;
        EXPECT_EQ(husband->m_bPriest, c.priestOf >= 0);
        // Every church is checked, not just the chosen one. With priestOf at -1 no index matches,
        // so the husband must manage none of them.
        for (int i = 0; i < static_cast<int>(churches.size()); ++i)
            if (i == c.priestOf)
                EXPECT_EQ(churches[i]->m_pManager, husband);
            else
                EXPECT_NE(churches[i]->m_pManager, husband);
    }
}

TEST_F(Newcomers, TavernKeepersWorkInTheirTavernAndBringMore)
{
    tavern* inn = place<tavern>(vec3(500, 0, 0));
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        seedGameRandom(seed);
        w().createNewcomerFamily(inn, true);
        ent::family& f = arrived();
        expectIn(f.m_flMoney, 100.0f, 250.0f);
        // The limit is strict: a member aged exactly 18 has no workplace, while one of 18.5 works
        // in the inn.
        for (const ent::citizen* c : f.m_aMembers)
            EXPECT_EQ(c->m_pWorkplace, c->m_flAge > 18.0f ? inn : nullptr) << "age " << c->m_flAge;
        inn->m_pFamily = nullptr;
    }
}

// With nowhere to arrive from or nowhere to stop, nobody comes.
TEST_F(Newcomers, MissingEntryOrDoorMakesNobodyButWarns)
{
    hata* home = place<hata>(vec3(400, 0, 0));
    // Spawned directly and not through place(), which would have given it an entrance.
    hata* doorless = hw.spawn(new hata());
    doorless->m_eState = ent::building::ACTIVE;
    struct missing {
        const char* name;
        bool noEntry;
        ent::building* dwelling;
    };
    for (const missing& m : std::vector<missing>{{"no land entry", true, home}, {"no entrance", false, doorless}}) {
        SCOPED_TRACE(m.name);
        // Both cases share one world, so the entry node is put back afterwards; otherwise the
        // doorless case would fail for lack of an entry and prove nothing about doors.
        NavNode* entry = w().m_pLandEntryNode;
        if (m.noEntry) w().m_pLandEntryNode = nullptr;
        // Verbose logging is on only around the call whose output is captured, and is switched off
        // again for the tests that follow.
        gbVerbose = true;
        testing::internal::CaptureStdout();
        w().createNewcomerFamily(m.dwelling, false);
        const std::string log = testing::internal::GetCapturedStdout();
        gbVerbose = false;
        w().m_pLandEntryNode = entry;
        EXPECT_NE(log.find("WARNING: "), std::string::npos);
        // A refusal must leave nothing half made: no family, no people or wagon waiting to be
        // merged, and no message.
        EXPECT_TRUE(w().m_aFamilies.isEmpty());
        EXPECT_TRUE(w().m_aNewEnts.isEmpty());
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(Newcomers, WithoutSurnamesEveryoneTakesNone)
{
    // Removes the five names that SetUp added. From then on -1 is the surname index expected for
    // every member, grandparents included.
    w().m_aSurnames.clear();
    hata* home = place<hata>(vec3(400, 0, 0));
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        seedGameRandom(seed);
        w().createNewcomerFamily(home, false);
        for (const ent::citizen* c : arrived().m_aMembers) EXPECT_EQ(c->m_iSurname, -1);
        home->m_pFamily = nullptr;
    }
}

// The town rules' arrivals reach the world's own newcomer families.
TEST_F(Newcomers, TownRulesBringNewcomersToAFreeHouse)
{
    hata* home = place<hata>(vec3(400, 0, 0));
    uiMapView& m = w();
    // Every condition is set before the one call to updateFamilyArrivals. The house from place()
    // is the only free one, so exactly one family is expected.
    m.m_bMigrationAllowed = m.m_bJobsAvailable = m.m_bWaterSufficient = m.m_bHousingAvailable = true;
    m.m_iMarketState = 2;
    m.m_iReligionState = 3;
    m.m_iTavernState = 2;
    m.updateFamilyArrivals(300.0f);
    ASSERT_EQ(m.m_aFamilies.size(), 1);
    EXPECT_EQ(home->m_pFamily, m.m_aFamilies[0]);
    EXPECT_NE(theWagon(), nullptr);
}

} // namespace
