/*
 * Checks what a household does on its own and when it is moved: leaving town, having children,
 * fetching luggage, taking in a widowed parent, changing house and choosing who runs an errand.
 * Most tests build a householdWorld, bend a few fields, call update() or a move function once, and
 * then read the flags, lists and messages it left. Errands are judged by the plan given to a
 * citizen, without walking it. Needs are stored as the time they were last met, so a shortage is
 * made by setting such a time back from now.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/localisation.h"
#include "app/morvena.h"
#include "core/random.h"
#include "ent/cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/task.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/recording_seams.h"
#include "world/world_state.h"

namespace {

// Times of year inside a month (1 = January).
double midMonth(int month) { return (month - 0.5) * (20000.0 / 12.0); }

// Answers the garden question from a flag, so a test can have a bed in use without building a
// garden.
class gardenHome : public testBuilding {
public:
    bool hasGardenBedInUse() override { return m_bBedInUse; }
    bool m_bBedInUse = false;
};

using testCart = ent::cart;

// A household in a small real world: husband, wife, a dwelling with its
// entrance, the clock in a month of the test's choosing, and the messages
// posted to the player recorded.
struct householdWorld {
    // Declared first because the members below are initialised from it in order of declaration.
    // They are also destroyed before it, so the front end seam is released while its world still
    // exists.
    citizenWorld cw;
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd{cw.h.world().m_seams, frontEnd};
    testBuilding* home = cw.addBuilding(vec3(100, 0, 100));
    ent::family* fam = cw.addFamily();
    ent::citizen* husband = nullptr;
    ent::citizen* wife = nullptr;
    // The month is set before anything else, since the creation time below is taken from the
    // clock. The household starts with its needs met and 100 money, so a test has to spoil only
    // what it is about.
    explicit householdWorld(int month = 6)
    {
        setMonth(month);
        home->m_pDoorInside = home->m_pEntrance;
        husband = member(1, 30.0f);
        wife = member(0, 28.0f);
        fam->m_pHusband = husband;
        fam->m_pWife = wife;
        fam->m_iSurname = 0;
        fam->m_pDwelling = home;
        // The house and the family point at each other, and both directions have to be set.
        home->setFamily(fam);
        fam->m_flMoney = 100.0f;
        fam->m_flCreationTime = float(now()) - 100.0f;
        fam->setNeedsMet();
    }

    // Copies the posted texts into standard strings, which compare directly with u"" literals and
    // print readably when a check fails.
    std::vector<std::u16string> messages() const
    {
        std::vector<std::u16string> out;
        for (const recordingFrontEnd::message& m : frontEnd.m_aMessages) out.emplace_back(m.m_sText.c_str());
        return out;
    }

    double now() { return cw.h.world().getGameTime(); }
    // Three whole years of 20000 units come first, so times set back from now stay positive. The
    // middle of January is 60000 + 833, and 3334 units earlier is still about 57499.
    void setMonth(int month) { cw.setTime(20000.0 * 3 + midMonth(month)); }

    // Adds a citizen to the member list of the given family, or of the main one if none is given.
    // The roles of husband, wife and child are separate fields that the caller fills in.
    ent::citizen* member(int sex, float age, ent::family* f = nullptr, ent::building* at = nullptr)
    {
        f = f ? f : fam;
        ent::citizen* c = cw.addCitizen(sex, age, at ? at : home, f);
        f->m_aMembers.push(c);
        return c;
    }
    // A child must be in both the member list and the child list. Sex follows from age here: 1
    // above five, otherwise 0, so child(5.0f) gets 0.
    ent::citizen* child(float age)
    {
        ent::citizen* c = member(age > 5 ? 1 : 0, age);
        fam->m_aChildren.push(c);
        return c;
    }
};

// Builds a plan of one step whose last node is the given one. The moving tests use it to see
// whether a plan is dropped or redirected.
std::shared_ptr<ai::task> walkTo(NavNode* node)
{
    auto t = std::make_shared<ai::task>();
    t->addWalkAndWait(node, 0.0f, -1);
    return t;
}

// The plan the citizen will run last.
const ai::task* lastPlan(const ent::citizen* c)
{
    // Queued plans run after the current one, so the back of the queue comes first; with an empty
    // queue this is the current plan, or null for an idle citizen. The pointer is borrowed and
    // lasts only as long as someone still holds the task.
    return c->m_aTaskQueue.isEmpty() ? c->m_pTask.get() : c->m_aTaskQueue.last().get();
}

// Reduces a plan to its action kinds, so that one comparison covers both the steps and their
// order.
std::vector<int> kindsOf(const ai::task& t)
{
    std::vector<int> kinds;
    for (const ai::action* a : t.m_aActions) kinds.push_back(a->m_iKind);
    return kinds;
}

} // namespace

TEST(FamilyDeparture, WhenAFamilyLeavesAndWhy)
{
    // The ages are time units since each need was last met. A reason of -1 marks a family that
    // stays, and is never compared.
    struct row {
        const char* name;
        int month;
        bool tent;
        float money;
        double foodAge, waterAge, firewoodAge, clothesAge, warmAge, shoesAge;
        bool leaves;
        int reason;
    };
    // What makes a family leave and what it names as the reason are judged separately. Lack of
    // warm clothes alone starts nothing, yet once missing shoes start the departure, warm clothes
    // are named first. In the same way a broke and hungry family leaves over food but gives reason
    // 1.
    const row rows[] = {
        {"tent in December", 12, true, 100, 0, 0, 0, 0, 0, 0, true, 0},
        {"tent in February", 2, true, 100, 0, 0, 0, 0, 0, 0, true, 0},
        {"tent in March", 3, true, 100, 0, 0, 0, 0, 0, 0, false, -1},
        {"house in January", 1, false, 100, 0, 0, 0, 0, 0, 0, false, -1},
        {"no food", 6, false, 100, 2501, 0, 0, 0, 0, 0, true, 2},
        {"food just in time", 6, false, 100, 2499, 0, 0, 0, 0, 0, false, -1},
        {"no water", 6, false, 100, 0, 2501, 0, 0, 0, 0, true, 3},
        {"no firewood", 6, false, 100, 0, 0, 2501, 0, 0, 0, true, 4},
        {"no clothes", 6, false, 100, 0, 0, 0, 3334, 0, 0, true, 5},
        {"no shoes", 6, false, 100, 0, 0, 0, 0, 0, 3334, true, 7},
        {"no warm clothes starts nothing", 6, false, 100, 0, 0, 0, 0, 3334, 0, false, -1},
        {"too poor to care for clothes", 6, false, 39, 0, 0, 0, 3334, 0, 3334, false, -1},
        {"broke and hungry", 6, false, 0.05f, 2501, 0, 0, 0, 0, 0, true, 1},
        {"food before clothes", 6, false, 100, 2501, 0, 0, 3334, 0, 0, true, 2},
        {"warm clothes named before shoes", 6, false, 100, 0, 0, 0, 0, 3334, 3334, true, 6},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        householdWorld w(r.month);
        // Game time is near 69167 in June, where a float still resolves steps of 1/128, so 2499
        // and 2501 fall clearly on either side of the limit.
        const float t = float(w.now());
        ent::family& f = *w.fam;
        f.m_bInTent = r.tent;
        f.m_flMoney = r.money;
        f.m_flLastFood = t - float(r.foodAge);
        f.m_flLastWater = t - float(r.waterAge);
        f.m_flLastFirewood = t - float(r.firewoodAge);
        f.m_flLastClothes = t - float(r.clothesAge);
        f.m_flLastWarmClothes = t - float(r.warmAge);
        f.m_flLastShoes = t - float(r.shoesAge);
        // A leftover reason from before. The tent rows expect 0, so they fail if update() does not
        // overwrite it.
        f.m_iMoveOutReason = 3;
        f.update();
        EXPECT_EQ(f.m_bMovingOut, r.leaves);
        if (!r.leaves) continue;
        EXPECT_EQ(f.m_iMoveOutReason, r.reason);
        // Stops the test here if there is no message, because the next lines read the first one.
        ASSERT_EQ(w.messages().size(), 1u);
        EXPECT_EQ(w.messages()[0],
                  r.tent ? u"Family is moving out because it's too cold to live in a tent" : u"Family is moving out");
        EXPECT_EQ(w.frontEnd.m_aMessages[0].m_iKind, MESSAGE_WARNING);
    }
}

TEST(FamilyDeparture, ReasonKeepsItsLastValueWhenNoneHolds)
{
    householdWorld w;
    // The fixture's needs are met and it has money, so no reason applies and the stored 6 comes
    // back.
    w.fam->m_iMoveOutReason = 6;
    EXPECT_EQ(w.fam->departureReason(), 6);
    w.fam->m_flMoney = 0.0f;
    EXPECT_EQ(w.fam->departureReason(), 1);
    w.cw.h.world().m_flMarketPriceFactor = 0.0f; // nothing costs anything: nobody is poor
    // Getting 6 again after the 1 above shows that departureReason() only returns its finding and
    // leaves the stored value alone.
    EXPECT_EQ(w.fam->departureReason(), 6);
}

// Every member walks home, waits for the others, and is deleted at the
// land entry; they stop counting, lose their jobs and school, and the
// family's ties to children who moved out are cut both ways.
TEST(FamilyDeparture, MembersGoHomeThenOutAndAreDeletedAtTheExit)
{
    // December together with the tent flag set further down is what makes this family leave.
    householdWorld w(12);
    worldState& world = w.cw.h.world();
    world.m_pLandEntryNode = w.cw.h.addNode(vec3(-500, 0, 0));
    testBuilding* work = w.cw.addBuilding(vec3(300, 0, 0));
    work->addWorker(w.husband);
    w.husband->m_pWorkplace = work;
    ent::citizen* kid = w.child(12.0f);
    ent::family* sonsFamily = w.cw.addFamily();
    ent::citizen* son = w.member(1, 25.0f, sonsFamily);
    // Each tie between parents and grown children is stored twice, as a pointer in the child and
    // as an entry in the parents' list. Both sides are set up here, for the son below this family
    // and for the husband as a son of the grandparents.
    son->m_pParentFamily = w.fam;
    w.fam->m_aChildrenMovedOut.push(son);
    ent::family* grandparents = w.cw.addFamily();
    w.husband->m_pParentFamily = grandparents;
    grandparents->m_aChildrenMovedOut.push(w.husband);
    // An errand that is already waiting when the family decides to leave. The departure plan has
    // to replace it, not line up behind it.
    w.husband->queueTask(walkTo(w.home->m_pEntrance));
    w.fam->m_bInTent = true;

    w.fam->update();
    ASSERT_TRUE(w.fam->m_bMovingOut);
    for (ent::citizen* c : {w.husband, w.wife, kid}) {
        ASSERT_NE(lastPlan(c), nullptr);
        EXPECT_LE(c->m_aTaskQueue.size(), 1); // what was queued before is gone
        const ai::task& plan = *lastPlan(c);
        std::vector<int> expected = {ai::action::ARRIVE_HOME, ai::action::AWAIT_FAMILY};
        // The fade-out step belongs to the husband's plan alone, after the family has gathered and
        // before he goes.
        if (c == w.husband) expected.push_back(ai::action::BUILDING_START_FADE_OUT);
        expected.push_back(ai::action::DELETE_ENT);
        EXPECT_EQ(kindsOf(plan), expected);
        EXPECT_EQ(plan.m_aActions[0]->m_pNode, w.home->m_pEntrance);
        EXPECT_EQ(plan.m_aActions[1]->_pEnt, w.home);
        EXPECT_EQ(plan.getLastNode(), world.m_pLandEntryNode);
        // The waiting step refers to the house, while the deletion step refers to the citizen who
        // carries it out.
        EXPECT_EQ(plan.m_aActions.last()->_pEnt, c);
        EXPECT_FALSE(c->m_bResident);
    }
    EXPECT_FALSE(work->isWorker(w.husband));
    // The son had the family as his parents, and the husband was listed with the grandparents;
    // both entries would otherwise refer to someone who is gone.
    EXPECT_EQ(son->m_pParentFamily, nullptr);
    EXPECT_FALSE(grandparents->m_aChildrenMovedOut.contains(w.husband));

    // Walking the plans out through the tick is FamilyDepartureThreads'.

    // Nothing more happens to a family on its way out.
    w.wife->m_flPregnancy = 1.0f;
    // A pregnancy of 1.0 leads to a birth in the other tests. Here it must stay untouched, because
    // update() does nothing more for a family that is moving out.
    w.fam->update();
    EXPECT_EQ(w.wife->m_flPregnancy, 1.0f);
}

// Starts from a couple that would conceive and breaks one condition per row. The money rows come
// in pairs around a limit that grows with the number of children, 10 for one and 30 for two, and
// applies only to families that want few.
TEST(FamilyBirths, ConceptionGates)
{
    struct row {
        const char* name;
        float wifeAge;
        double foodAge, waterAge;
        bool fewChildren;
        int children;
        float money;
        float nextBirthOffset; // from now; 0 means none planned
        bool conceives;
    };
    const row rows[] = {
        {"all set", 30, 10, 10, false, 0, 100, -1, true},
        {"wife of 50", 50, 10, 10, false, 0, 100, -1, false},
        {"no food this week", 30, 389, 10, false, 0, 100, -1, false},
        {"no water this week", 30, 10, 389, false, 0, 100, -1, false},
        {"birth not planned", 30, 10, 10, false, 0, 100, 0, false},
        {"birth not due yet", 30, 10, 10, false, 0, 100, 50, false},
        {"few children, one child, 9 money", 30, 10, 10, true, 1, 9, -1, false},
        {"few children, one child, 10 money", 30, 10, 10, true, 1, 10, -1, true},
        {"few children, two children, 29 money", 30, 10, 10, true, 2, 29, -1, false},
        {"few children, two children, 30 money", 30, 10, 10, true, 2, 30, -1, true},
        {"many children, one child, 9 money", 30, 10, 10, false, 1, 9, -1, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        householdWorld w;
        const float t = float(w.now());
        w.wife->m_flAge = r.wifeAge;
        w.fam->m_flLastFood = t - float(r.foodAge);
        w.fam->m_flLastWater = t - float(r.waterAge);
        w.fam->m_bFewChildren = r.fewChildren;
        for (int i = 0; i < r.children; ++i) w.child(4.0f);
        w.fam->m_flMoney = r.money;
        // An offset of -1 means a birth that fell due one unit ago, about 69166 on the clock,
        // whereas the stored value -1 means that no birth is planned. The offset 0 is translated
        // into that marker.
        w.fam->m_flNextBirthTime = r.nextBirthOffset == 0 ? -1.0f : t + r.nextBirthOffset;
        w.fam->update();
        EXPECT_EQ(w.wife->isPregnant(), r.conceives);
        if (r.conceives) {
            // The update that conceives already leaves a small amount of progress. Birth comes at
            // 1.0, the value other tests set by hand.
            EXPECT_FLOAT_EQ(w.wife->m_flPregnancy, 0.002f);
        }
    }
}

TEST(FamilyBirths, ABabyJoinsTheWorldAndTheFamilyWithItsMessage)
{
    for (const char* lang : {"English", "Ukrainian"}) {
        SCOPED_TRACE(lang);
        householdWorld w;
        morvena ui;
        ui.m_aLanguages.push(new language(str("Ukrainian")));
        // The global is pointed at a local object for the length of the update, so the old value
        // must be kept and put back.
        morvena* previous = gpMorvena;
        gpMorvena = &ui;
        if (std::string(lang) == "Ukrainian") selectLanguage(str("Ukrainian"));
        w.fam->m_iPlannedChildren = 3;
        w.wife->m_flPregnancy = 1.0f;
        worldState& world = w.cw.h.world();
        const int newBefore = world.m_aNewEnts.size();
        w.fam->update();
        // Restored before the first ASSERT, which returns from the test when it fails and would
        // leave the global pointing at a destroyed object.
        gpMorvena = previous;

        EXPECT_EQ(w.wife->m_flPregnancy, 0.0f);
        // The baby is expected among the world's new entities, while the family's own lists hold
        // it already.
        ASSERT_EQ(world.m_aNewEnts.size(), newBefore + 1);
        auto* baby = static_cast<ent::citizen*>(world.m_aNewEnts.last());
        EXPECT_TRUE(baby->isCitizen());
        EXPECT_EQ(baby->m_pFamily, w.fam);
        EXPECT_EQ(baby->m_flAge, 0.0f);
        EXPECT_EQ(baby->m_pHome, w.home);
        EXPECT_EQ(baby->m_vPos.x, w.home->m_pEntrance->vPos.x);
        EXPECT_EQ(baby->getTypeName(), str("citizen"));
        EXPECT_EQ(w.fam->m_aChildren.last(), baby);
        EXPECT_EQ(w.fam->m_aMembers.last(), baby);
        ASSERT_EQ(w.messages().size(), 1u);
        EXPECT_EQ(w.frontEnd.m_aMessages[0].m_iKind, MESSAGE_GOOD);
        // The surname has its own form in each language: index 0 reads Koval in the English text
        // and Kovaliv in the Ukrainian one.
        EXPECT_EQ(w.messages()[0], std::string(lang) == "Ukrainian" ? u"У родині Kovaliv народилася дитина"
                                                                    : u"A child has been born in Koval family");
        // One born of three planned: the next waits at least 16666.666 units.
        EXPECT_GE(w.fam->m_flNextBirthTime, float(w.now() + 16666.0));
        // The bounds are ten and seventy months of 20000 / 12 units. They are rounded outwards a
        // little, so float rounding cannot fail the check.
        EXPECT_LE(w.fam->m_flNextBirthTime, float(w.now() + 116667.0));
    }
}

TEST(FamilyBirths, BirthsStopAtThePlannedCount)
{
    // Two children and the one about to be born make the planned three. The next birth time then
    // becomes -1, and a further update must not start another pregnancy.
    householdWorld w;
    w.fam->m_iPlannedChildren = 3;
    w.child(5.0f);
    w.child(3.0f);
    w.wife->m_flPregnancy = 1.0f;
    w.fam->update();
    EXPECT_EQ(w.fam->childCount(), 3);
    EXPECT_EQ(w.fam->m_flNextBirthTime, -1.0f);
    w.fam->update();
    EXPECT_FALSE(w.wife->isPregnant());
}

// The old dwelling pointer doubles as the note that luggage is still to be fetched. An idle cart
// is used when there is one; without it the husband goes on foot in winter, and in summer the
// matter waits.
TEST(FamilyLuggage, FetchedByIdleCartInWinterOnFootOrLater)
{
    struct row {
        const char* name;
        int month;
        bool cart;
        bool fetched;
    };
    const row rows[] = {{"cart in summer", 6, true, true},
                        {"no cart in winter", 1, false, true},
                        {"no cart in summer", 6, false, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        householdWorld w(r.month);
        testBuilding* tent = w.cw.addBuilding(vec3(-50, 0, 0));
        w.fam->m_pOldDwelling = tent;
        testCart* cart = nullptr;
        if (r.cart) {
            cart = w.cw.h.spawn(new testCart());
            cart->m_bResident = false;
            cart->m_pHomeNode = w.cw.h.addNode(vec3(-40, 0, 0));
            // Adds the cart to the world's list only if spawning has not done so, to avoid a
            // double entry.
            if (!w.cw.h.world().m_aCarts.contains(cart)) w.cw.h.world().m_aCarts.push(cart);
        }
        w.fam->update();
        if (!r.fetched) {
            // The pointer has to survive a refusal, or a later update would not know that there is
            // anything left to fetch.
            EXPECT_EQ(w.fam->m_pOldDwelling, tent);
            EXPECT_TRUE(w.husband->m_aTaskQueue.isEmpty() && !w.husband->m_pTask);
            continue;
        }
        // Cleared as soon as the plan is handed out, not when the luggage arrives, so the next
        // update does not send a second trip.
        EXPECT_EQ(w.fam->m_pOldDwelling, nullptr);
        ASSERT_NE(lastPlan(w.husband), nullptr);
        const ai::task& plan = *lastPlan(w.husband);
        EXPECT_EQ(plan.m_iType, 56);
        if (r.cart) {
            EXPECT_EQ(cart->m_eState, 1);
            // The trip by cart is the trip on foot with a step to take the cart in front and one
            // to return it at the end. That is why the shared steps are looked up one index later
            // further down.
            EXPECT_EQ(kindsOf(plan), (std::vector<int>{ai::action::TAKE_CART, ai::action::BUILDING_START_FADE_OUT,
                                                       ai::action::WALK_AND_WAIT, ai::action::RETURN_CART}));
            EXPECT_EQ(plan.m_aActions[0]->m_pNode, cart->m_pHomeNode);
            EXPECT_EQ(plan.m_aActions[3]->m_pNode, cart->m_pHomeNode);
        } else {
            EXPECT_EQ(kindsOf(plan),
                      (std::vector<int>{ai::action::BUILDING_START_FADE_OUT, ai::action::WALK_AND_WAIT}));
        }
        EXPECT_EQ(plan.m_aActions[r.cart ? 1 : 0]->_pEnt, tent);
        EXPECT_EQ(plan.m_aActions[r.cart ? 2 : 1]->m_pNode, w.home->getInsideNode());
    }
}

// The first two rows show a parent who moves in; each of the others has one circumstance that
// keeps the parent where they are.
TEST(FamilyParents, AWidowedParentMovesIn)
{
    struct row {
        const char* name;
        bool tavern, hata, bedInUse, movingOut;
        int members;
        bool takenIn;
    };
    const row rows[] = {
        {"alone in a house", false, false, false, false, 1, true},
        {"alone in a homestead with an idle garden", false, true, false, false, 1, true},
        {"in a homestead with a bed in use", false, true, true, false, 1, false},
        {"running a tavern", true, false, false, false, 1, false},
        {"not alone", false, false, false, false, 2, false},
        {"leaving town", false, false, false, true, 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        householdWorld w;
        auto* oldHome = new gardenHome();
        oldHome->m_bTavern = r.tavern;
        oldHome->m_bHata = r.hata;
        oldHome->m_bBedInUse = r.bedInUse;
        oldHome->m_pEntrance = w.cw.h.addNode(vec3(400, 0, 0));
        w.cw.h.spawn(oldHome);
        // Stock and money in the old household, to show that both come along with the parent.
        oldHome->addResource(ent::resource::type(1), 5.0f);
        ent::family* parents = w.cw.addFamily();
        parents->m_pDwelling = oldHome;
        parents->m_flMoney = 40.0f;
        parents->m_bMovingOut = r.movingOut;
        oldHome->setFamily(parents);
        ent::citizen* mother = w.member(0, 60.0f, parents, oldHome);
        if (r.members > 1) w.member(1, 62.0f, parents, oldHome);
        // The household reaches the parents through this pointer, so without it there would be
        // nobody to take in.
        w.husband->m_pParentFamily = parents;

        w.fam->update();
        EXPECT_EQ(w.fam->m_aHusbandParents.contains(mother), r.takenIn);
        if (!r.takenIn) {
            EXPECT_EQ(mother->m_pFamily, parents);
            continue;
        }
        EXPECT_TRUE(w.fam->m_aMembers.contains(mother));
        EXPECT_EQ(mother->m_pFamily, w.fam);
        EXPECT_EQ(mother->m_pHome, w.home);
        EXPECT_TRUE(parents->m_aMembers.isEmpty());
        // The family's own 100 plus the 40 the parent brings.
        EXPECT_FLOAT_EQ(w.fam->m_flMoney, 140.0f);
        EXPECT_FLOAT_EQ(w.home->getResourceAmount(ent::resource::type(1), true, true), 5.0f);
        EXPECT_FLOAT_EQ(oldHome->getResourceAmount(ent::resource::type(1), true, true), 0.0f);
        EXPECT_EQ(oldHome->m_pFamily, nullptr);
    }
}

// When the last parent dies the world frees the family; the death register
// and the son who moved out must not keep pointing at it, or the son's
// household would look it up for a widowed parent to take in.
TEST(FamilyParents, AFreedFamilyLeavesNoPointerBehind)
{
    householdWorld w;
    worldState& world = w.cw.h.world();
    testBuilding* oldHome = w.cw.addBuilding(vec3(400, 0, 0));
    // Allocated by hand and given to the world's list, because the world is the one to free it.
    auto* parents = new ent::family();
    world.m_aFamilies.push(parents);
    parents->m_pDwelling = oldHome;
    oldHome->setFamily(parents);
    // The father is the only member, so his death leaves the family empty and ready to be removed.
    ent::citizen* father = w.member(1, 70.0f, parents, oldHome);
    parents->m_pHusband = father;
    parents->m_aChildrenMovedOut.push(w.husband);
    w.husband->m_pParentFamily = parents;

    father->die(0);
    ASSERT_EQ(world.m_aDeaths.size(), 1);
    // The register still refers to the family at this point, which makes the null after the
    // removal meaningful.
    EXPECT_EQ(world.m_aDeaths[0].m_pFamily, parents);
    world.removeEmptyFamilies();
    ASSERT_FALSE(world.m_aFamilies.contains(parents));
    EXPECT_EQ(world.m_aDeaths[0].m_pFamily, nullptr);
    EXPECT_EQ(w.husband->m_pParentFamily, nullptr);
    // This update would follow the son's pointer to his parents, so it has to find null there and
    // not a freed family.
    w.fam->update();
    EXPECT_TRUE(w.fam->m_aHusbandParents.isEmpty());
}

// Runs the same move into a house and into a tavern. Several checks compare a condition with the
// tavern flag, so they demand the effect in one pass and its absence in the other.
TEST(FamilyHouse, MovingHouseTakesStockPlansAndChildrenAlong)
{
    for (bool tavern : {false, true}) {
        SCOPED_TRACE(tavern ? "into a tavern" : "into a house");
        householdWorld w;
        testBuilding* next = w.cw.addBuilding(vec3(-200, 0, 50));
        next->m_bTavern = tavern;
        w.home->setFamily(w.fam);
        w.home->addResource(ent::resource::type(1), 7.0f);
        ent::citizen* baby = w.child(1.0f);
        ent::citizen* teen = w.child(15.0f);
        w.husband->queueTask(walkTo(w.home->m_pEntrance));
        // A guest of the tavern whose plan ends at the family's old home.
        ent::citizen* guest = w.cw.addCitizen(1, 40.0f, w.cw.addBuilding(vec3(0, 0, 500)), nullptr);
        // The guest is not part of the family, and his plan follows the move only when the new
        // home is a tavern.
        guest->queueTask(walkTo(w.home->m_pEntrance));

        w.fam->moveToHouse(next);
        EXPECT_EQ(w.fam->m_pDwelling, next);
        EXPECT_FLOAT_EQ(next->getResourceAmount(ent::resource::type(1), true, true), 7.0f);
        // The stock is moved and not copied, so nothing may remain behind.
        EXPECT_TRUE(w.home->m_aResources.isEmpty());
        EXPECT_EQ(w.home->m_pFamily, nullptr);
        EXPECT_EQ(next->m_pFamily, w.fam);
        for (ent::citizen* c : w.fam->m_aMembers) EXPECT_EQ(c->m_pHome, next);
        EXPECT_EQ(lastPlan(w.husband)->getLastNode(), next->m_pEntrance);
        // The baby is put at the new entrance at once, while the teenager is not and still has the
        // way ahead of him.
        EXPECT_EQ(baby->m_vPos.x, next->m_pEntrance->vPos.x);
        EXPECT_NE(teen->m_vPos.x, next->m_pEntrance->vPos.x);
        // In a tavern the couple also get their workplace there. The teenager gets none, even
        // though he lives in the same building.
        EXPECT_EQ(w.husband->m_pWorkplace == next, tavern);
        EXPECT_EQ(w.wife->m_pWorkplace == next, tavern);
        EXPECT_EQ(teen->m_pWorkplace, nullptr);
        EXPECT_EQ(lastPlan(guest)->getLastNode() == next->m_pEntrance, tavern);
    }
}

// The old home's stock records travel with the household, announced
// deliveries and set-aside goods among them, so the plans that pointed there
// must not announce or set aside anything a second time: once the plans are
// dropped, the new home holds no reservation nobody will give back.
TEST(FamilyHouse, MovingLeavesNoReservationBehind)
{
    const auto wood = ent::resource::WOOD;
    for (bool fromTent : {false, true}) {
        SCOPED_TRACE(fromTent ? "settling in from a tent" : "moving house");
        householdWorld w;
        testBuilding* old = w.home;
        testBuilding* next = w.cw.addBuilding(vec3(-200, 0, 50));
        old->addResource(wood, 50.0f);
        auto errand = std::make_shared<ai::task>();
        // Announces a delivery of 40 wood to the old home; the transfer after it sets 5 aside for
        // collection.
        errand->addResourceTransfer(old->m_pEntrance, 0.0f, -1, old, ent::resource{wood, 0.0f, false, false}, 40.0f,
                                    0.0f, 0);
        errand->addResourceTransfer(old->m_pEntrance, 0.0f, -1, old, ent::resource{wood, 0.0f, false, false}, -5.0f,
                                    0.0f, 0);
        w.husband->queueTask(errand);
        // Gives up the test's own share of the task. Otherwise it would stay alive here after the
        // husband's plans are cancelled.
        errand.reset();

        if (fromTent) {
            w.fam->m_bInTent = true;
            w.fam->settleInHouse(next, nullptr);
        } else {
            w.fam->moveToHouse(next);
        }
        // With both flags on, the 40 announced count on top of the 50 in stock, giving 90. With
        // both off, the 5 set aside are taken away, giving 45. Announcing or reserving again at
        // the new home would give 130 and 40.
        EXPECT_FLOAT_EQ(next->getResourceAmount(wood, true, true), 90.0f);
        EXPECT_FLOAT_EQ(next->getResourceAmount(wood, false, false), 45.0f);
        for (const ai::action* step : lastPlan(w.husband)->m_aActions) EXPECT_EQ(step->_pEnt, next);

        // The errand may be running or still queued, so both places are cleared. After that the
        // two amounts must agree at the plain stock of 50.
        w.husband->setTask(nullptr, false);
        w.husband->cancelQueuedTasks();
        EXPECT_FLOAT_EQ(next->getResourceAmount(wood, true, true), 50.0f);
        EXPECT_FLOAT_EQ(next->getResourceAmount(wood, false, false), 50.0f);
        EXPECT_TRUE(old->m_aResources.isEmpty());
    }
}

TEST(FamilyHouse, SettlingInFromATent)
{
    householdWorld w;
    testBuilding* tent = w.cw.addBuilding(vec3(-300, 0, 0));
    // The fixture has already housed everyone in w.home, so the members are first put back in the
    // tent and w.home serves as the house they move to.
    for (ent::citizen* c : {w.husband, w.wife}) c->m_pHome = tent;
    ent::citizen* toddler = w.child(2.0f);
    toddler->m_pHome = tent;
    toddler->queueTask(walkTo(tent->m_pEntrance));
    tent->setFamily(w.fam);
    tent->addResource(ent::resource::type(1), 3.0f);
    w.fam->m_bInTent = true;
    w.fam->m_iPlannedChildren = 2;

    w.fam->settleInHouse(w.home, nullptr);
    EXPECT_FALSE(w.fam->m_bInTent);
    // The tent is remembered as the old dwelling although its stock has already moved, and
    // FamilyLuggage shows what a later update does with that.
    EXPECT_EQ(w.fam->m_pOldDwelling, tent);
    EXPECT_EQ(w.home->m_pFamily, w.fam);
    EXPECT_EQ(tent->m_pFamily, nullptr);
    EXPECT_FLOAT_EQ(w.home->getResourceAmount(ent::resource::type(1), true, true), 3.0f);
    EXPECT_TRUE(tent->m_aResources.isEmpty());
    for (ent::citizen* c : {w.husband, w.wife, toddler}) EXPECT_EQ(c->m_pHome, w.home);
    // The toddler's waiting walk to the tent now ends at the house, and the toddler already stands
    // there. The wife has to walk.
    EXPECT_EQ(lastPlan(toddler)->getLastNode(), w.home->m_pEntrance);
    EXPECT_EQ(toddler->m_vPos.x, w.home->m_pEntrance->vPos.x);
    const ai::task* walk = lastPlan(w.wife);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getLastNode(), w.home->m_pEntrance);
    // One child of the two planned is there, so another birth is scheduled, between nine and
    // thirty months from now.
    EXPECT_GE(w.fam->m_flNextBirthTime, float(w.now() + 15000.0));
    EXPECT_LE(w.fam->m_flNextBirthTime, float(w.now() + 50000.0));
}

// Newcomers take their seats on the wagon; a household without a husband
// seats whoever there is.
TEST(FamilyHouse, SettlingInFromAWagon)
{
    householdWorld w;
    ent::citizen* kid = w.child(8.0f);
    testBuilding* wagon = w.cw.addBuilding(vec3(0, 0, -100));
    // The husband leaves both the role and the member list, since either one could still get him a
    // seat.
    w.fam->m_pHusband = nullptr;
    w.fam->m_aMembers.removeAll(w.husband);
    w.fam->m_iPlannedChildren = 1;
    w.fam->settleInHouse(w.home, wagon);
    for (ent::citizen* c : {w.wife, kid}) {
        EXPECT_EQ(c->m_pVehicle, wagon);
        EXPECT_EQ(c->m_eMode, ent::agent::MODE_SEATED);
        EXPECT_EQ(c->m_pHome, w.home);
    }
    EXPECT_EQ(w.husband->m_pVehicle, nullptr);
    // The one planned child is already there, so no further birth is scheduled.
    EXPECT_EQ(w.fam->m_flNextBirthTime, -1.0f);
}

TEST(FamilyErrands, FoodFactorAndPickMember)
{
    householdWorld w;
    worldState& world = w.cw.h.world();
    // Fixes the price level, on which the rate of ten units per coin in the rows below depends.
    world.m_flMarketPriceFactor = 1.0f;
    // Two adults need 16.67; money buys ten units per coin.
    struct row {
        float sinceCreation, money, food, factor;
    };
    // A family only 100 units old gets 1.0 even with nothing. Later 1.5 coins buy 15 units, short
    // of 16.67, and give 0.7, while 1.7 coins buy 17 and give 1.0. A supply of 100 still counts as
    // normal; 101 raises the factor to 1.3.
    const row rows[] = {{100, 0, 0, 1.0f},   {6000, 0, 0, 0.7f},     {6000, 1.5f, 0, 0.7f}, {6000, 1.7f, 0, 1.0f},
                        {6000, 10, 0, 1.0f}, {6000, 10.1f, 0, 1.3f}, {6000, 0, 20, 1.0f},   {6000, 0, 101, 1.3f}};
    for (const row& r : rows) {
        w.fam->m_flCreationTime = float(w.now()) - r.sinceCreation;
        w.fam->m_flMoney = r.money;
        // Stock from the row before would otherwise count towards this one.
        w.home->clearResources(false);
        if (r.food > 0) w.home->addResource(ent::resource::POTATO, r.food);
        EXPECT_FLOAT_EQ(w.fam->getFoodFactor(), r.factor) << r.sinceCreation << " " << r.money << " " << r.food;
    }
    // A child under ten eats half.
    w.fam->m_flMoney = 1.3f;
    w.fam->m_flCreationTime = float(w.now()) - 6000.0f;
    w.home->clearResources(false);
    EXPECT_FLOAT_EQ(w.fam->getFoodFactor(), 0.7f);
    ent::citizen* small = w.child(6.0f);
    EXPECT_FLOAT_EQ(w.fam->getFoodFactor(), 0.7f);
    w.fam->m_flMoney = 2.1f;
    // Two adults need 16.67 and the child half an adult's share, about 4.17, together 20.83. The
    // 21 units that 2.1 coins buy are just enough; with a full share for the child the need would
    // be 25 and the factor 0.7.
    EXPECT_FLOAT_EQ(w.fam->getFoodFactor(), 1.0f);

    // The least busy member older than 7 runs the errand.
    w.husband->m_flFatigue = 0.2f;
    w.wife->m_flFatigue = 0.3f;
    // The husband is less tired, but being at work rules him out in favour of his wife. Once he is
    // off work, his lower fatigue decides.
    w.husband->m_bAtWork = true;
    seedGameRandom(3);
    EXPECT_EQ(w.fam->pickMember(), w.wife);
    w.husband->m_bAtWork = false;
    EXPECT_EQ(w.fam->pickMember(), w.husband);
    for (ent::citizen* c : {w.husband, w.wife}) c->m_flAge = 6.0f;
    // Exactly 7 is not old enough, so with both adults set to 6 nobody is left and the result is
    // null.
    small->m_flAge = 7.0f;
    EXPECT_EQ(w.fam->pickMember(), nullptr);
}
