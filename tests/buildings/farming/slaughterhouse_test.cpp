/*
 * Checks how a slaughterhouse picks a source building, plans the killing of one animal and hands
 * that animal back when the plan is dropped. A typical test retires earlier buildings, places a
 * fresh slaughterhouse with a worker, puts one marked animal in a source building and asks
 * chooseSource() or getNextTask() for the outcome. The plan itself is the reservation: while its
 * shared_ptr lives the animal is withheld, and destroying it offers the animal again, so the tests
 * hold or reset the pointer on purpose. The last tests cover the status line and the saved record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "buildings/logistics/building_stable.h"
#include "buildings/production/building_saltworks.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "tests/buildings/farming/pen_world.h"
#include "tests/support/recording_seams.h"
#include "tests/support/writer_round_trip.h"

namespace {

using ent::building_slaughterhouse;
using ent::resource;

// Fixture that adds box settings and one-animal source buildings to the pen town. The world lasts
// for a whole test, so the rows of a table share its buildings and carts and have to clear away
// what earlier rows left.
class Slaughterhouse : public PenTown {
protected:
    // The rows fill this by position, so the order cows, sheep, pigs, horses must stay: {false,
    // false, true, false} means pigs alone.
    struct boxes {
        bool cows, sheep, pigs, horses;
    };
    // Overwrites all four boxes, because a new slaughterhouse starts with horses off and the other
    // three on, and a row must not depend on that.
    static void set(building_slaughterhouse& s, const boxes& b)
    {
        s.m_bTakeCows = b.cows;
        s.m_bTakeSheep = b.sheep;
        s.m_bTakePigs = b.pigs;
        s.m_bTakeHorses = b.horses;
    }
    // Every building stops being a source (the next row starts afresh).
    void retireAll()
    {
        // Earlier slaughterhouses are changed along with the sources, so call this before placing
        // the buildings of the next row; anything placed earlier would be retired too.
        for (ent::base* e : world().m_aBuildings)
            if (e->isBuilding()) static_cast<ent::building*>(e)->m_eState = ent::building::CONSTRUCTION;
    }
    // Builds the named kind at `at` with a single animal already marked for slaughter, so a test
    // knows which animal must be chosen. A kind that matches none of the comparisons ends up as a
    // saltworks, where `male` has no effect.
    ent::building* source(const char* kind, float age, const vec3& at, bool male = false)
    {
        // Wrapped in std::string to compare the text; == on two const char* would compare
        // addresses.
        if (std::string(kind) == "building_cowshed") {
            ent::building_cowshed* b = cowshed(at);
            ent::cow* c = cow(age, male);
            c->m_bMarkedForSlaughter = true;
            b->addCow(c);
            return b;
        }
        if (std::string(kind) == "building_sheep_farm") {
            ent::building_sheep_farm* b = sheepFarm(at);
            ent::sheep* s = sheep(age, male);
            s->m_bMarkedForSlaughter = true;
            b->arriveAnimal(s);
            return b;
        }
        if (std::string(kind) == "building_pigsty") {
            ent::building_pigsty* b = pigsty(at);
            ent::pig* p = pig(age, male);
            p->m_bMarkedForSlaughter = true;
            b->arriveAnimal(p);
            return b;
        }
        if (std::string(kind) == "building_stable") {
            // The stable gets an entrance node by hand when it has none, as the saltworks does
            // below, since the route to a source and the leading away of its animal start from the
            // entrance.
            auto* b = placeKind<ent::building_stable>(room.hw, "building_stable", at);
            if (!b->m_pEntrance) b->m_pEntrance = b->addNode(at, true, false, false, true);
            auto* h = room.hw.spawn(new ent::horse());
            h->m_flAge = age;
            // The life span is set by hand and must stay above the ages passed in; the horse test
            // uses 5.
            h->m_flLifeSpan = 30.0f;
            h->m_bMale = male;
            h->m_bMarkedForSlaughter = true;
            b->addHorse(h);
            return b;
        }
        auto* b = placeKind<ent::building_saltworks>(room.hw, "building_saltworks", at);
        // Its model's entrance point, which a world without models lacks.
        if (!b->m_pEntrance) b->m_pEntrance = b->addNode(at, true, false, false, true);
        ent::cow* ox = cow(age, true, true);
        ox->m_bMarkedForSlaughter = true;
        // The ox goes straight into the working list without passing through a cowshed, so a test
        // that needs it to have a home sets m_pHome itself.
        b->m_aWorkingAnimals.push(ox);
        return b;
    }
};

TEST_F(Slaughterhouse, ItTakesMenAndGivesMeatAndHides)
{
    building_slaughterhouse* s = slaughterhouse();
    EXPECT_EQ(s->m_iMaxWorkers, 2);
    EXPECT_EQ(s->m_iVacancySex, ent::citizen::MALE);
    EXPECT_EQ(s->m_iDoorKind, 3);
    EXPECT_TRUE(s->m_pEntrance);
    // These defaults matter further down: the record test expects the same values for boxes that
    // an old save does not hold.
    EXPECT_TRUE(s->m_bTakeCows && s->m_bTakeSheep && s->m_bTakePigs && !s->m_bTakeHorses);
    for (resource::type t : {resource::BEEF, resource::COW_HIDES, resource::PORK, resource::SALO, resource::HORSE_MEAT,
                             resource::SHEEP_HIDES, resource::MUTTON})
        EXPECT_TRUE(s->isSourceOf(t)) << t;
    EXPECT_FALSE(s->isSourceOf(resource::MILK));
}

TEST_F(Slaughterhouse, TheBoxesAndAnIdleCartDecideWhichBuildingsAreSources)
{
    // Both constants name their boxes in full, so the last two rows show the extremes: no box
    // rules out even a marked cow, and all boxes let it through.
    const boxes all{true, true, true, true};
    const boxes none{false, false, false, false};
    // Each row places one source, so the answer is either that building or null. Cows, sheep and
    // oxen are chosen with cartAt 0, which shows that they need no cart, while a pig is chosen
    // with a cart at 300 but not with none or with one at 2000. An ox at a saltworks passes under
    // the cow box or the horse box.
    const struct {
        const char* name;
        const char* kind;
        boxes on;
        float cartAt; // distance of an idle cart from the slaughterhouse, 0 for none
        bool chosen;
    } rows[] = {
        {"cows", "building_cowshed", {true, false, false, false}, 0, true},
        {"no cows", "building_cowshed", {false, true, true, true}, 0, false},
        {"sheep", "building_sheep_farm", {false, true, false, false}, 0, true},
        {"no sheep", "building_sheep_farm", {true, false, true, true}, 0, false},
        {"a saltworks ox when only horses", "building_saltworks", {false, false, false, true}, 0, true},
        {"a saltworks ox when only cows", "building_saltworks", {true, false, false, false}, 0, true},
        {"no saltworks", "building_saltworks", {false, true, true, false}, 0, false},
        {"pigs with a cart near", "building_pigsty", {false, false, true, false}, 300, true},
        {"pigs with no cart", "building_pigsty", {false, false, true, false}, 0, false},
        {"pigs with a cart too far", "building_pigsty", {false, false, true, false}, 2000, false},
        {"all off", "building_cowshed", none, 0, false},
        {"all on", "building_cowshed", all, 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        retireAll();
        // Carts outlive their row. Without this, the cart parked at 300 for the first pig row
        // would still be idle in the next one, which expects no cart at all.
        for (ent::base* e : world().m_aCarts) static_cast<ent::base_cart*>(e)->m_eState = ent::base_cart::BROKEN;
        building_slaughterhouse* s = slaughterhouse();
        set(*s, row.on);
        ent::building* b = source(row.kind, 2.0f, vec3(600, 0, 0));
        // The cart needs a node to stand on, so a well is placed at x = cartAt and lends its
        // entrance. The well holds no animals and so does not compete as a source.
        if (row.cartAt > 0)
            idleCart(placeKind<ent::building>(room.hw, "building_well", vec3(row.cartAt, 0, 0))->m_pEntrance);
        // With a single possible source, comparing the pointer proves both that something was
        // chosen and that it was the right building.
        EXPECT_EQ(s->chooseSource(), row.chosen ? b : nullptr);
    }
}

TEST_F(Slaughterhouse, TheNearestByRoadWinsAndTiesKeepTheListOrder)
{
    // Running both orders separates list order from direction: if the choice favoured one side,
    // one of the two passes would fail.
    for (const bool eastFirst : {true, false}) {
        SCOPED_TRACE(eastFirst ? "east first" : "west first");
        retireAll();
        building_slaughterhouse* s = slaughterhouse();
        // The entrance stands at (-15, -35); both cowsheds are 500 from it.
        const vec3 east(485, 0, -35), west(-515, 0, -35);
        // East lies 485 + 15 = 500 from the entrance and west 515 - 15 = 500, so distance cannot
        // decide between them and the one placed first has to win.
        ent::building* first = source("building_cowshed", 2.0f, eastFirst ? east : west);
        source("building_cowshed", 2.0f, eastFirst ? west : east);
        // Placed last but only 400 + 35 = 435 from the entrance, so it can win by distance alone
        // and not by its place in the list.
        ent::building* nearer = source("building_cowshed", 2.0f, vec3(-15, 0, 400));
        EXPECT_EQ(s->chooseSource(), nearer);
        // Taking the nearer shed out leaves just the tied pair for the second choice.
        nearer->m_eState = ent::building::CONSTRUCTION;
        EXPECT_EQ(s->chooseSource(), first);
    }
}

TEST_F(Slaughterhouse, YieldsGrowWithAgeAndEachKindHasItsPlan)
{
    // The amount applies to both products of the animal. A cow of 0.3 gives 30 of each and one of
    // 3.0 gives 100; the ox of 4.0 also gives 100, so growth has stopped by then, while a sheep of
    // 3.0 gives 50. An empty step list means that the row does not check the order of steps.
    const struct {
        const char* kind;
        float age;
        int plan;
        resource::type first, second;
        float amount;
        std::vector<int> steps;
    } rows[] = {
        {"building_cowshed",
         0.3f,
         ai::PLAN_SLAUGHTER_COW,
         resource::COW_HIDES,
         resource::BEEF,
         30.0f,
         {ai::action::LEAVE_BUILDING, ai::action::SEND_ANIMAL_TO_SAME_PLACE, ai::action::RELEASE_LED_ANIMAL,
          ai::action::DELETE_ENT, ai::action::TRANSFER_RESOURCE, ai::action::TRANSFER_RESOURCE}},
        {"building_cowshed", 3.0f, ai::PLAN_SLAUGHTER_COW, resource::COW_HIDES, resource::BEEF, 100.0f, {}},
        {"building_sheep_farm", 3.0f, ai::PLAN_SLAUGHTER_SHEEP, resource::SHEEP_HIDES, resource::MUTTON, 50.0f, {}},
        {"building_saltworks", 4.0f, ai::PLAN_SLAUGHTER_COW, resource::COW_HIDES, resource::BEEF, 100.0f, {}},
        {"building_pigsty",
         0.5f,
         ai::PLAN_SLAUGHTER_PIG,
         resource::SALO,
         resource::PORK,
         50.0f,
         {ai::action::TAKE_CART, ai::action::LEAVE_BUILDING, ai::action::DELETE_ENT, ai::action::TRANSFER_RESOURCE,
          ai::action::TRANSFER_RESOURCE, ai::action::TRANSFER_RESOURCE, ai::action::TRANSFER_RESOURCE,
          ai::action::RETURN_CART}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.age));
        retireAll();
        building_slaughterhouse* s = slaughterhouse();
        ent::citizen* c = worker(*s);
        source(row.kind, row.age, vec3(600, 0, 0));
        // Parked in each row for simplicity, though among these kinds the pig plan is the one that
        // begins with TAKE_CART.
        idleCart(s->m_pEntrance);
        // The pointer must live to the end of the row: if it were dropped earlier, the animal
        // would be offered again and the last check would fail.
        std::shared_ptr<ai::task> plan = s->getNextTask(c);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, row.plan);
        if (!row.steps.empty()) {
            EXPECT_EQ(kindsOf(*plan), row.steps);
        }
        const int n = plan->m_aActions.size();
        // The products are the last two transfers, and a pig plan has RETURN_CART after them. The
        // cow plan has 6 steps, so hides are at 4 and meat at 5; the pig plan has 8, so salo is at
        // 5 and pork at 6.
        const int lastTransfer = row.plan == ai::PLAN_SLAUGHTER_PIG ? n - 2 : n - 1;
        const ai::action& hides = *plan->m_aActions[lastTransfer - 1];
        const ai::action& meat = *plan->m_aActions[lastTransfer];
        EXPECT_EQ(hides.m_iResource, row.first);
        EXPECT_EQ(meat.m_iResource, row.second);
        EXPECT_NEAR(hides.m_flAmount, row.amount, 1e-3f);
        EXPECT_NEAR(meat.m_flAmount, row.amount, 1e-3f);
        // The only marked animal is reserved by the plan still held here, so no source is left to
        // choose.
        EXPECT_EQ(s->chooseSource(), nullptr) << "the animal was taken";
    }
}

// Unmarked pigs go while the pen holds more than its limit: the oldest past
// a year first, the only boar of the pen kept, the young ones left alone.
TEST_F(Slaughterhouse, SurplusPigsGoUntilThePenIsBackAtItsLimit)
{
    building_slaughterhouse* s = slaughterhouse();
    ent::citizen* c = worker(*s);
    // None of these is marked. Four pigs against a limit of 2 leave two to go: the boar of 3.0 is
    // the oldest but the only male, and the 0.8 one is under a year, so the sows of 2.5 and 2.0
    // are expected.
    ent::building_pigsty* sty = pen({{3.0f, true}, {2.5f, false}, {2.0f, false}, {0.8f, false}}, vec3(600, 0, 0));
    sty->m_iLivestockLimit = 2;
    // One cart for each of the three requests below, so the third can stop only for want of a
    // surplus pig and not for want of a cart.
    for (int i = 0; i < 3; ++i) idleCart(s->m_pEntrance);
    // Listed in the order they should go, oldest first; the vector comparison below checks that
    // order as well as the choice.
    const std::vector<ent::agent*> oldSows = {sty->m_aPigs[1], sty->m_aPigs[2]};
    std::vector<ent::agent*> taken;
    // Each plan lasts as the worker carrying it would: one dropped gives its
    // pig back.
    std::vector<std::shared_ptr<ai::task>> plans;
    // Asks once more than the surplus allows, so a plan that goes below the limit would show up as
    // a third entry in `taken`.
    for (int i = 0; i < 3; ++i) {
        std::shared_ptr<ai::task> plan = s->getNextTask(c);
        // The worker may be given some other task once no pig is due, so the plan type is tested
        // as well as null.
        if (!plan || plan->m_iType != ai::PLAN_SLAUGHTER_PIG) break;
        plans.push_back(plan);
        // The animal is known from the step that deletes it, whose _pEnt points to the pig.
        for (const ai::action* step : plan->m_aActions)
            if (step->m_iKind == ai::action::DELETE_ENT) taken.push_back(static_cast<ent::agent*>(step->_pEnt));
    }
    EXPECT_EQ(taken, oldSows) << "two above the limit of two";
    // Checks both directions: the two sows carry the flag, and the boar and the young sow do not.
    for (ent::agent* p : sty->m_aPigs)
        EXPECT_EQ(static_cast<ent::pig*>(p)->m_bTakenForSlaughter,
                  std::find(oldSows.begin(), oldSows.end(), p) != oldSows.end())
            << "a pig of age " << p->m_flAge;
    EXPECT_EQ(s->chooseSource(), nullptr) << "the pen is back at its limit";
}

// The animal led away stands on the node it is led from, holding it as any
// agent holds the node it stands on, and gives it back when it lets go.
TEST_F(Slaughterhouse, AnAnimalLedAwayHoldsTheNodeItStandsOn)
{
    for (const char* kind : {"building_cowshed", "building_sheep_farm"}) {
        SCOPED_TRACE(kind);
        retireAll();
        building_slaughterhouse* s = slaughterhouse();
        ent::citizen* c = worker(*s);
        // Cowsheds and sheep farms share the animal_herd base, which gives access to the animal
        // and the entrance without separate code for each kind.
        auto* from = dynamic_cast<ent::animal_herd*>(source(kind, 3.0f, vec3(600, 0, 0)));
        ASSERT_NE(from, nullptr);
        ASSERT_EQ(from->m_aAnimals.size(), 1);
        ent::agent* animal = from->m_aAnimals[0];
        NavNode* gate = from->m_pEntrance;
        ASSERT_NE(gate, nullptr);
        // Read before planning, because both the plan's steps and the animal add to the count, and
        // other holders may already be there.
        const int16_t unheld = gate->_iRefCount.load();
        std::shared_ptr<ai::task> plan = s->getNextTask(c);
        ASSERT_TRUE(plan);
        // Making the plan already puts the animal on the gate node; no step has to run first.
        ASSERT_EQ(animal->m_pCurrentNode, gate);
        // The plan's steps at the gate hold it too (a plan dropped would
        // send the animal home).
        const auto steps = std::count_if(plan->m_aActions.begin(), plan->m_aActions.end(),
                                         [&](const ai::action* step) { return step->m_pNode == gate; });
        // The steps are counted and not assumed, so the check survives a change to the plan. With
        // two steps at the gate, the count would be unheld + 3 now and unheld + 2 after the animal
        // lets go.
        EXPECT_EQ(gate->_iRefCount.load(), unheld + steps + 1) << "the animal holds the gate";
        animal->releaseCurrentNode();
        EXPECT_EQ(gate->_iRefCount.load(), unheld + steps) << "and gives it back";
    }
}

// A slaughter plan dropped before its animal was killed (the worker let go,
// the slaughterhouse pulled down) gives the animal back: a herd's walks home
// and is offered again once in, a pen's pig is offered again at once.
TEST_F(Slaughterhouse, ADroppedSlaughterPlanGivesTheAnimalBack)
{
    for (const char* kind : {"building_cowshed", "building_sheep_farm", "building_pigsty"}) {
        SCOPED_TRACE(kind);
        retireAll();
        building_slaughterhouse* s = slaughterhouse();
        ent::citizen* c = worker(*s);
        ent::building* from = source(kind, 3.0f, vec3(600, 0, 0));
        idleCart(s->m_pEntrance);
        // Asking does not reserve: the plan made below still gets this same animal. Only once that
        // plan exists does the call return null.
        ent::agent* animal = from->takeAnimalForSlaughter(true);
        ASSERT_NE(animal, nullptr);
        std::shared_ptr<ai::task> plan = s->getNextTask(c);
        ASSERT_TRUE(plan);
        ASSERT_EQ(from->takeAnimalForSlaughter(true), nullptr) << "taken while its plan lasts";
        // Drops the plan without running any step, which is the state the give-back has to handle.
        plan.reset();
        auto* herd = dynamic_cast<ent::animal_herd*>(from);
        // A pigsty is not an animal_herd, so the cast gives null and the walk home is skipped; its
        // pig must be on offer again straight away.
        if (herd) {
            EXPECT_TRUE(herd->m_aIncomingAnimals.contains(animal));
            EXPECT_EQ(animal->m_eMode, ent::agent::MODE_IDLE) << "no longer led away";
            ASSERT_TRUE(animal->getTask());
            const ai::action& home = *animal->getTask()->m_aActions[0];
            EXPECT_EQ(home.m_iKind, ai::action::ANIMAL_ARRIVES);
            EXPECT_EQ(home._pEnt, from) << "it walks home";
            // No time passes in this test, so the arrival is made by hand. It has to come before
            // the last check, because a herd's animal is offered again only once it is in.
            herd->receiveAnimal(animal);
            EXPECT_TRUE(herd->m_aIncomingAnimals.isEmpty());
        }
        EXPECT_EQ(from->takeAnimalForSlaughter(true), animal) << "still marked, it is offered again";
    }
}

// A horse already led out of its stable when its slaughter plan is dropped
// stood outside every list, neither fed nor offered: it walks back, and
// the stable lists it on its way and again once it is in.
TEST_F(Slaughterhouse, AHorseLedOutAndGivenBackWalksHomeIntoTheStablesList)
{
    retireAll();
    building_slaughterhouse* s = slaughterhouse();
    set(*s, {false, false, false, true});
    ent::citizen* c = worker(*s);
    auto* stable = static_cast<ent::building_stable*>(source("building_stable", 5.0f, vec3(600, 0, 0)));
    ent::agent* horse = stable->takeAnimalForSlaughter(true);
    // Proves that the marked horse can be had before planning, so a missing plan below would not
    // be down to the stable.
    ASSERT_NE(horse, nullptr);
    std::shared_ptr<ai::task> plan = s->getNextTask(c);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->m_iType, ai::PLAN_SLAUGHTER_HORSE);
    // The plan's step that leads it out of the stable.
    stable->removeEnt(horse, nullptr);
    // The horse must be out of the list before the plan is dropped; otherwise the drop would find
    // it still at home and the walk back would go untested.
    ASSERT_FALSE(stable->m_aHorses.contains(horse));
    plan.reset();
    EXPECT_TRUE(stable->m_aIncomingAnimals.contains(horse));
    ASSERT_TRUE(horse->getTask());
    const ai::action& home = *horse->getTask()->m_aActions[0];
    EXPECT_EQ(home.m_iKind, ai::action::ANIMAL_ARRIVES);
    EXPECT_EQ(home._pEnt, stable) << "it walks home";
    // What the arrival step does at the stable's gate.
    stable->addHorse(horse);
    // Arrival moves the horse from the incoming list to the stable's own, so it ends up in exactly
    // one of the two.
    EXPECT_TRUE(stable->m_aHorses.contains(horse));
    EXPECT_TRUE(stable->m_aIncomingAnimals.isEmpty());
    EXPECT_EQ(stable->takeAnimalForSlaughter(true), horse) << "still marked, it is offered again";
}

// An ox at a saltworks' wheel still has its cowshed as its home. Its
// dropped slaughter plan leaves it at the wheel: the cowshed does not call
// it back into a second list.
TEST_F(Slaughterhouse, AnOxGivenBackAtTheSaltworksStaysAtTheWheel)
{
    retireAll();
    building_slaughterhouse* s = slaughterhouse();
    set(*s, {true, false, false, false});
    ent::citizen* c = worker(*s);
    auto* works = static_cast<ent::building_saltworks*>(source("building_saltworks", 5.0f, vec3(600, 0, 0)));
    ent::building_cowshed* shed = cowshed(vec3(-600, 0, 0));
    // The shed is not active, so it cannot be chosen as a source and the plan has to come from the
    // saltworks.
    shed->m_eState = ent::building::CONSTRUCTION;
    auto* ox = dynamic_cast<ent::livestock_animal*>(works->m_aWorkingAnimals[0]);
    ASSERT_NE(ox, nullptr);
    // This link is what could draw the ox to the wrong place: giving an animal back by its home
    // alone would add it to the shed's incoming list while it still stands in the working list.
    ox->m_pHome = shed;
    std::shared_ptr<ai::task> plan = s->getNextTask(c);
    ASSERT_TRUE(plan);
    plan.reset();
    EXPECT_TRUE(works->m_aWorkingAnimals.contains(ox));
    EXPECT_FALSE(shed->m_aIncomingAnimals.contains(ox)) << "the cowshed does not expect it";
    // The flag has to be cleared even though the ox did not move, or it would stay at the wheel
    // and not be offered again.
    EXPECT_FALSE(ox->m_bTakenForSlaughter) << "it is offered again";
}

TEST_F(Slaughterhouse, AFullOrEmptyingSlaughterhousePlansNoSlaughter)
{
    // Both states must stop the planning before an animal is reserved. One is a flag, the other a
    // store holding one unit more than its capacity.
    for (const bool emptying : {true, false}) {
        SCOPED_TRACE(emptying ? "emptying" : "full");
        retireAll();
        building_slaughterhouse* s = slaughterhouse();
        ent::citizen* c = worker(*s);
        ent::building* b = source("building_cowshed", 2.0f, vec3(600, 0, 0));
        if (emptying)
            s->m_bEmptying = true;
        else
            s->addResource(resource::BEEF, s->m_flStorageCapacity + 1.0f);
        std::shared_ptr<ai::task> plan = s->getNextTask(c);
        // Another kind of plan is allowed here, such as work on the stock, so the test rules out
        // the cow plan alone.
        EXPECT_FALSE(plan && plan->m_iType == ai::PLAN_SLAUGHTER_COW);
        // A non-null answer shows that the refused plan did not leave the cow reserved.
        EXPECT_TRUE(b->takeAnimalForSlaughter(true)) << "the cow stays offered";
    }
}

TEST_F(Slaughterhouse, TheStatusLineNamesWhatIsMissingOnceAFrame)
{
    // The last row has the same boxes and source as the first but no worker, and expects an empty
    // line: without staff, the missing animals are not reported. The two pig rows differ only in
    // the cart.
    const struct {
        const char* name;
        const char* kind;
        boxes on;
        bool staffed;
        bool cart;
        const char16_t* line;
    } rows[] = {
        {"all boxes off",
         "building_cowshed",
         {false, false, false, false},
         true,
         false,
         u"No animals for slaughtering"},
        {"a pig and no cart",
         "building_pigsty",
         {true, true, true, false},
         true,
         false,
         u"No cart nearby to deliver a pig"},
        {"a pig and a cart", "building_pigsty", {true, true, true, false}, true, true, u""},
        {"nobody works there", "building_cowshed", {false, false, false, false}, false, false, u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        retireAll();
        for (ent::base* e : world().m_aCarts) static_cast<ent::base_cart*>(e)->m_eState = ent::base_cart::BROKEN;
        building_slaughterhouse* s = slaughterhouse();
        set(*s, row.on);
        if (row.staffed) worker(*s);
        source(row.kind, 2.0f, vec3(600, 0, 0));
        if (row.cart) idleCart(s->m_pEntrance);
        EXPECT_EQ(s->getStatusText(), wstr(row.line));
    }
    // A new slaughterhouse, so its count of workings starts apart from the rows above.
    building_slaughterhouse* s = slaughterhouse();
    worker(*s);
    world().m_dYearTime = 100.0;
    // The year time stands still during the loop, so the first call works the text out and the
    // other four reuse it.
    for (int i = 0; i < 5; ++i) s->getStatusText();
    EXPECT_EQ(s->statusWorkings(), 1) << "drawn five times in one frame";
    s->forgetStatus();
    s->getStatusText();
    world().m_dYearTime += 1.0;
    s->getStatusText();
    // One working from the loop, one after forgetStatus() at the same time, and one after the
    // clock moved on make 3.
    EXPECT_EQ(s->statusWorkings(), 3);
}

// ---- Record ------------------------------------------------------------------

TEST_F(Slaughterhouse, TheBoxesRoundTripAndOldSavesLackTheLaterOnes)
{
    // Each box is the opposite of its default, so a box that was not read back would show up as a
    // wrong value.
    building_slaughterhouse* s = slaughterhouse();
    set(*s, {false, false, false, true});
    const std::vector<char> bytes = room.save(*s);
    auto* back = room.load<building_slaughterhouse>(bytes);
    EXPECT_TRUE(!back->m_bTakeCows && !back->m_bTakeSheep && !back->m_bTakePigs && back->m_bTakeHorses);
    // Saving the copy again must give identical bytes, which also covers fields that the box check
    // does not look at.
    EXPECT_EQ(room.save(*back), bytes);
    // Leaves off the last 4, 3, 2 and then 1 bytes: a record of 100 bytes would be tried at 96 to
    // 99. Each short record must throw an int and not load with made-up values.
    for (size_t cut = bytes.size() - 4; cut < bytes.size(); ++cut) {
        const std::vector<char> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(room.load<building_slaughterhouse>(shorter), int) << "cut at " << cut;
    }

    // A box missing from the older record falls back to its default, sheep on and horses off. So
    // 339 gives neither saved value, 400 has the horses but not yet the sheep, and 440 has both.
    // Cows and pigs read back as off in all three.
    const struct {
        int32_t version;
        bool sheep, horses; // as read back from a record of only horses on
    } rows[] = {{339, true, false}, {400, true, true}, {440, false, true}};
    writerRoundTrip games(room);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        building_slaughterhouse* read = games.copyOf(*s, row.version);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->m_bTakeCows || read->m_bTakePigs);
        EXPECT_EQ(read->m_bTakeSheep, row.sheep);
        EXPECT_EQ(read->m_bTakeHorses, row.horses);
    }
}

} // namespace
