/*
 * Tests how cow and sheep herds use a grain field as pasture: owning it, going out in season,
 * coming home, starving in winter, calling, borrowing a farm's fallow, and surviving saves and
 * removals. A test sets the month, places a herd, draws its field and adds animals. It then either
 * asks the herd for a worker's plan and finishes the steps by hand, or puts animals straight on
 * the field and calls the field's update. Herd and field point at each other and the field also
 * lists its grazers, so many checks look at both sides of a link.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/building_resource.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_sheep_farm.h"
#include "core/calendar.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/farming/grain_field_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"

namespace {

using ent::animal_herd;
using ent::building_grain_field;
using ent::livestock_animal;

// A town with a grain farm, where cowsheds and sheep farms lay out their
// pastures as the player does, from the herd's own panel.
class Pasture : public ::testing::Test {
protected:
    grainFieldTown t;

    uiMapView& world() { return t.world(); }
    // Months counted from 0 = January, in their middle.
    void setMonth(int month)
    {
        // The half month keeps a test clear of month boundaries: setMonth(10) lands in the middle
        // of November. A test that needs a boundary sets the time itself afterwards.
        world().m_iYear = 2;
        world().m_dYearTime = (month + 0.5) * MONTH_LENGTH;
    }
    animal_herd* herd(bool flock, const vec3& at = vec3(-700.0f, 0.0f, 300.0f))
    {
        // The two branches yield different pointer types, so one is cast to the shared base to
        // give the conditional a single type.
        animal_herd* h =
            flock ? static_cast<animal_herd*>(placeKind<ent::building_sheep_farm>(t.room.hw, "building_sheep_farm", at))
                  : placeKind<ent::building_cowshed>(t.room.hw, "building_cowshed", at);
        // A flock goes out once shorn.
        if (flock) static_cast<ent::building_sheep_farm*>(h)->m_bShorn = true;
        // Both shearing flags are set, so that a flock is as ready to leave as a cowshed's herd
        // and one test body can run for both.
        if (flock) static_cast<ent::building_sheep_farm*>(h)->m_bShearingPlanned = true;
        return h;
    }
    // With its gate, as the built field has it.
    building_grain_field* pastureOf(animal_herd* h, float x = 0.0f)
    {
        // The square reaches from x to x + 200 and from z 300 to 500. The crop number passed here
        // does not survive: a field drawn for a herd ends up with crop 13, as the first test
        // checks.
        building_grain_field* f = t.drawField(squareCorners(x, 300.0f, 200.0f, 200.0f), 6, h);
        f->createNodes();
        releaseQueuedRequests(world());
        return f;
    }
    livestock_animal* animal(bool flock, animal_herd* home = nullptr)
    {
        // Without a home the animal belongs to no herd, which is enough for tests that need just a
        // grazer in the list. Age 3 of a life span of 20 keeps it well away from both ends of its
        // life.
        livestock_animal* a =
            flock ? static_cast<livestock_animal*>(t.room.hw.spawn(new ent::sheep())) : t.room.hw.spawn(new ent::cow());
        a->m_flAge = 3.0f;
        a->m_flLifeSpan = 20.0f;
        if (home) home->receiveAnimal(a);
        return a;
    }
    // An animal standing on the field as its joining step leaves it.
    void putOnField(livestock_animal* a, building_grain_field* field)
    {
        // Sets both sides of the link, the animal's pasture and the field's list, without any plan
        // being walked. Tests that push into the list directly skip the animal's side.
        a->m_pPasture = field;
        field->addToWaitingList(a);
        a->startWaiting();
    }
    ent::citizen* worker(animal_herd* h) { return hireWorker(t.room.hw, *h); }
    // The worker takes the plan and works it off as far as its step of the kind.
    void carryOut(ent::agent* a, const std::shared_ptr<ai::task>& plan, int kind)
    {
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // its next line.
        ASSERT_TRUE(plan);
        a->setTask(plan, false);
        // Ten rounds bound the loop, so a plan whose steps never run out fails the test and does
        // not hang it.
        for (int guard = 0; guard < 10 && plan->hasActions(); ++guard) {
            // The kind is read before the step is finished, because afterwards the front of the
            // plan may already be the next step. The wanted step is itself finished before
            // returning, so its effects are in place for the caller.
            const bool last = plan->front()->m_iKind == kind;
            plan->finishAction(a);
            if (last) return;
        }
        FAIL() << "no step of kind " << kind;
    }
    static bool insideSquare(const vec3& p, float x, float z, float size)
    {
        // The comparisons are strict: a point exactly on an edge counts as outside.
        return p.x > x && p.x < x + size && p.z > z && p.z < z + size;
    }
};

TEST_F(Pasture, AFieldLaidOutFromAHerdIsItsOnlyPastureUntilTakenElsewhere)
{
    for (const bool flock : {false, true}) {
        SCOPED_TRACE(flock ? "sheep farm" : "cowshed");
        animal_herd* h = herd(flock);
        // Drawing the field for the herd is what links the two. The sheep farm and the cowshed
        // have separate owner pointers on the field, so the check picks the one that fits the
        // herd.
        building_grain_field* first = pastureOf(h);
        EXPECT_EQ(h->m_pPasture, first);
        EXPECT_EQ(flock ? first->m_pSheepFarm : first->m_pCowshed, h);
        EXPECT_EQ(first->m_iCrop, 13);
        EXPECT_EQ(first->m_sTypeName, str("building_grain_field-toloka"));

        building_grain_field* second = pastureOf(h, 400.0f);
        EXPECT_EQ(h->m_pPasture, second);
        // Both owner pointers are checked whatever the herd's kind, so an owner left behind in
        // either one shows up.
        EXPECT_EQ(first->m_pCowshed, nullptr);
        EXPECT_EQ(first->m_pSheepFarm, nullptr) << "the former pasture has no owner";

        // The grazing field is set by hand, as if the herd were out on it. Handing the field to a
        // farm must then clear both of the herd's pointers, or it would go on using a field it no
        // longer owns.
        h->m_pGrazingField = second;
        second->assignToFarm(t.farm);
        EXPECT_EQ(h->m_pPasture, nullptr);
        EXPECT_EQ(h->m_pGrazingField, nullptr);
        wstr reason;
        EXPECT_TRUE(h->canDemolish(reason)) << "no pasture is left to unassign";
    }
}

TEST_F(Pasture, TheHerdGoesOutInSeasonJoinsTheFieldAndItsGrassGrowsBack)
{
    setMonth(3);
    for (const bool flock : {false, true}) {
        SCOPED_TRACE(flock ? "sheep farm" : "cowshed");
        animal_herd* h = herd(flock);
        building_grain_field* field = pastureOf(h);
        livestock_animal* a = animal(flock, h);
        livestock_animal* b = animal(flock, h);
        // Asking for the plan already has effects: the field turns to grazing and the animals get
        // tasks of their own, which the loop below finishes. The worker's own plan is not carried
        // out here.
        const std::shared_ptr<ai::task> herding = h->getNextTask(worker(h));
        ASSERT_TRUE(herding);
        EXPECT_EQ(herding->m_iType, h->rules().m_iPlanToPasture);
        EXPECT_EQ(field->m_ePhase, ent::PHASE_GRAZING);
        for (livestock_animal* x : {a, b}) carryOut(x, x->getTask(), ai::action::JOIN_QUEUE);
        ASSERT_EQ(field->m_aPastureAnimals.size(), 2);
        // A grazing animal keeps the same mode as one in its shed, so the mode alone does not tell
        // where it is; the pasture pointer does.
        EXPECT_EQ(a->m_eMode, ent::ANIMAL_MODE_AT_HOME);
        EXPECT_EQ(a->m_pPasture, field);

        // Grazing gives the soil back 0.9 per 10,000 and the resting field 0.75.
        field->m_vNutrients = vec3(0.5f, 0.5f, 0.5f);
        // A frame of 1000 is a tenth of the 10,000 the rates refer to: 0.9 gives 0.09 and 0.75
        // gives 0.075, so 0.5 rises to 0.665. The frame time goes back to zero before the second
        // herd is set up.
        world().m_dFrameTime = 1000.0;
        field->update();
        world().m_dFrameTime = 0.0;
        EXPECT_EQ(field->m_ePhase, ent::PHASE_GRAZING);
        EXPECT_NEAR(field->m_vNutrients.x, 0.5f + 0.09f + 0.075f, 1e-4f);
    }
}

TEST_F(Pasture, WanderTargetsLieInsideTheFenceNearTheAnimalOrTheGate)
{
    animal_herd* h = herd(false);
    building_grain_field* field = pastureOf(h);
    ASSERT_NE(field->getEntranceNode(), nullptr);
    const vec3 gate = field->getEntranceNode()->vPos;
    const vec3 middle(100.0f, 0.0f, 400.0f);
    const struct {
        const char* what;
        vec3 from;
        vec3 near;
    } cases[] = {
        {"inside: around the animal", middle, middle},
        {"outside: around the gate", vec3(-300.0f, 0.0f, 0.0f), gate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target can differ from call to call, so each start is tried twenty times against the
        // same bounds.
        for (int i = 0; i < 20; ++i) {
            const vec3 to = field->clampToField(c.from);
            // The field covers x 0 to 200 and z 300 to 500. The expected square runs from 10 to
            // 190 and from 310 to 490, which keeps targets at least 10 away from the fence.
            EXPECT_TRUE(insideSquare(to, 10.0f, 310.0f, 180.0f)) << to.x << ", " << to.z;
            // The limit of 50 holds for each axis on its own, so the allowed area is a box and not
            // a circle. From the middle at x 100, targets lie between 50 and 150.
            EXPECT_LE(std::abs(to.x - c.near.x), 50.0f);
            EXPECT_LE(std::abs(to.z - c.near.z), 50.0f);
        }
    }
    // A field squeezed to a line has no room: the search ends at the gate.
    field->m_aAreaPolygon = {vec3(0, 0, 300), vec3(100, 0, 300), vec3(200, 0, 300), vec3(50, 0, 300)};
    // All four corners now have z 300, so the polygon encloses no area. The gate's position was
    // copied before the corners changed, and the fallback must return exactly that point.
    EXPECT_EQ(field->clampToField(middle), gate);
}

TEST_F(Pasture, TheHerdIsBroughtHomeButAnimalsBoundElsewhereWaitForTheirOwnRelease)
{
    setMonth(10);
    animal_herd* h = herd(false);
    animal_herd* other = herd(false, vec3(-700.0f, 0.0f, -300.0f));
    building_grain_field* field = pastureOf(h);
    livestock_animal* home1 = animal(false, h);
    livestock_animal* home2 = animal(false, h);
    livestock_animal* moved = animal(false, h);
    // The animal bound elsewhere is put first in the list, so the release has to pass over it and
    // still take the two behind it.
    for (livestock_animal* a : {moved, home1, home2}) putOnField(a, field);
    // A relocation has two sides, the animal's destination and the other herd's list of arrivals.
    // Both are set, as the arrival at the end has to clear the animal from that list.
    moved->m_pDestination = other;
    other->m_aIncomingAnimals.push(moved);
    field->m_ePhase = ent::PHASE_GRAZING;
    h->m_pGrazingField = field;

    ent::citizen* herder = worker(h);
    std::shared_ptr<ai::task> plan = h->getNextTask(herder);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_COWS_TO_COWSHED);
    // Finishing the release step takes the herd's own animals off the field and gives each a
    // one-step task to the herd's entrance. They walk by themselves from there.
    carryOut(herder, plan, ai::action::RELEASE_PASTURE);
    ASSERT_EQ(field->m_aPastureAnimals.size(), 1);
    EXPECT_EQ(field->m_aPastureAnimals[0], moved);
    for (livestock_animal* a : {home1, home2}) {
        EXPECT_EQ(a->m_pPasture, nullptr);
        ASSERT_TRUE(a->getTask());
        EXPECT_EQ(a->getTask()->m_aActions.size(), 1);
        EXPECT_EQ(a->getTask()->m_aActions[0]->m_pNode, h->m_pEntrance);
        EXPECT_LT(a->getTask()->m_aActions[0]->m_flWait, 1.0f);
    }
    EXPECT_TRUE(h->m_aAnimals.contains(moved)) << "still the old herd's until its release";

    // The same herder is asked again after the first release. With the others gone, the plan is
    // now for the animal that is moving, and its release step is of a different kind.
    plan = h->getNextTask(herder);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_RELOCATE_COWS);
    carryOut(herder, plan, ai::action::RELEASE_PASTURE_OF);
    EXPECT_TRUE(field->m_aPastureAnimals.isEmpty());
    EXPECT_FALSE(h->m_aAnimals.contains(moved));
    // Between release and arrival the animal belongs to neither herd: the old one has dropped it
    // and the new one takes it in at the arrival step. Until then, the destination is carried by
    // that step.
    EXPECT_EQ(moved->m_pHome, nullptr);
    EXPECT_EQ(moved->m_pPasture, nullptr);
    ASSERT_TRUE(moved->getTask());
    const ai::action& arrival = *moved->getTask()->m_aActions[0];
    EXPECT_EQ(arrival.m_iKind, ai::action::ANIMAL_ARRIVES);
    EXPECT_EQ(arrival._pEnt, other);
    EXPECT_LT(arrival.m_flWait, 1.0f) << "first in the list: no one to wait for";
    carryOut(moved, moved->getTask(), ai::action::ANIMAL_ARRIVES);
    EXPECT_TRUE(other->m_aAnimals.contains(moved));
    EXPECT_TRUE(other->m_aIncomingAnimals.isEmpty());

    // The list is already empty here, but the phase is checked after an update, where the field
    // compares its grazers with the season.
    field->update();
    EXPECT_EQ(field->m_ePhase, ent::PHASE_IDLE) << "nobody grazes in November: the season is over";
}

// A herder whose plan is dropped on the way (fired, called off) leaves the
// animals on the field; the next herder goes again, but not while one is
// still on his way.
TEST_F(Pasture, AReleaseLostWithItsHerdersPlanIsPlannedAgain)
{
    setMonth(10);
    const struct {
        const char* what;
        bool relocated;
        int kind;
    } cases[] = {
        {"home", false, ai::action::RELEASE_PASTURE},
        {"to another cowshed", true, ai::action::RELEASE_PASTURE_OF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        animal_herd* h = herd(false);
        animal_herd* other = herd(false, vec3(-700.0f, 0.0f, -300.0f));
        building_grain_field* field = pastureOf(h);
        livestock_animal* a = animal(false, h);
        putOnField(a, field);
        if (c.relocated) {
            a->m_pDestination = other;
            other->m_aIncomingAnimals.push(a);
        }
        h->m_pGrazingField = field;
        // True stands for the homeward drive being done already, so the herd plans the relocation
        // straight away. In the test above, that plan came second, after the drive home.
        h->m_bHerdBroughtHome = c.relocated;

        ent::citizen* first = worker(h);
        ent::citizen* second = worker(h);
        std::shared_ptr<ai::task> plan = h->getNextTask(first);
        ASSERT_TRUE(plan);
        // The plan counts as under way because a worker holds it. The second worker may then get
        // no plan or an unrelated one, but none that names this field.
        first->setTask(plan, false);
        std::shared_ptr<ai::task> meanwhile = h->getNextTask(second);
        EXPECT_TRUE(!meanwhile || !meanwhile->namesAny([&](const ent::base* e) { return e == field; }))
            << "one herder on his way is enough";
        // Dropping the task without finishing a step leaves the animal on the field, so the herd
        // has to notice the lost release and hand it to the second worker.
        first->setTask(nullptr, false);
        plan = h->getNextTask(second);
        carryOut(second, plan, c.kind);
        EXPECT_TRUE(field->m_aPastureAnimals.isEmpty());
        ASSERT_TRUE(a->getTask());
        EXPECT_NE(a->m_eMode, ent::ANIMAL_MODE_AT_HOME);
    }
}

TEST_F(Pasture, AnimalsLeftOutInWinterStarve)
{
    const struct {
        const char* what;
        int month;
        const char* kinds; // c cow, s sheep, x cow claimed by an order
        std::vector<std::string> messages;
    } cases[] = {
        {"two cows on 1 December", 11, "cc", {"A cow died of starvation", "A cow died of starvation"}},
        {"a sheep in January", 0, "s", {"A sheep died of starvation"}},
        {"a claimed cow is spared but leaves", 1, "xc", {"A cow died of starvation"}},
        {"November: nothing", 10, "cs", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recordingFrontEnd frontEnd;
        // The recorder is declared before the seam that refers to it, so it is destroyed after it.
        // Each case gets a fresh recorder, and messages do not add up between cases.
        scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
        setMonth(c.month);
        // Replaces the middle of December by a moment just after its start, so the case tests the
        // first edge of winter.
        if (c.month == 11) world().m_dYearTime = 11.0 * MONTH_LENGTH + 1.0;
        animal_herd* cows = herd(false);
        animal_herd* sheep = herd(true, vec3(-700.0f, 0.0f, -300.0f));
        building_grain_field* field = pastureOf(cows);
        std::vector<livestock_animal*> out;
        for (const char* k = c.kinds; *k; ++k) {
            livestock_animal* a = animal(*k == 's', *k == 's' ? sheep : cows);
            // Sheep are put on the cowshed's pasture too, so one field can hold both kinds while
            // each animal stays registered with its own herd.
            putOnField(a, field);
            // The mode is set after the animal has been put on the field, so that the waiting
            // state cannot overwrite it.
            if (*k == 'x') a->m_eMode = 9;
            out.push_back(a);
        }
        field->m_ePhase = ent::PHASE_GRAZING;
        field->update();
        EXPECT_EQ(frontEnd.texts(), c.messages);
        for (const auto& m : frontEnd.m_aMessages) EXPECT_EQ(m.m_pTarget, field);
        // In November the field must keep its grazers, so this case ends here and skips the checks
        // for deaths.
        if (c.messages.empty()) {
            EXPECT_EQ(field->m_aPastureAnimals.size(), static_cast<int>(out.size()));
            continue;
        }
        EXPECT_TRUE(field->m_aPastureAnimals.isEmpty());
        EXPECT_EQ(field->m_ePhase, ent::PHASE_IDLE);
        for (size_t i = 0; i < out.size(); ++i) {
            const bool spared = c.kinds[i] == 'x';
            // For "xc" the first animal is spared and the second dies: both leave the field, but
            // just the second is marked as trash and gone from its herd. That happens within the
            // update, before any removal pass.
            EXPECT_EQ(out[i]->m_bTrash, !spared);
            EXPECT_EQ(cows->m_aAnimals.contains(out[i]) || sheep->m_aAnimals.contains(out[i]), spared);
        }
    }
}

TEST_F(Pasture, TheFirstGrazerIsHeardNowAndThen)
{
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(world().m_seams, audio);
    setMonth(5);
    animal_herd* h = herd(false);
    building_grain_field* field = pastureOf(h);
    const struct {
        const char* what;
        bool sheepFirst;
        int phase;
        const char* prefix; // null: silent
    } cases[] = {
        {"a cow first, a sheep behind", false, ent::PHASE_GRAZING, "sounds/cow_"},
        {"a sheep first", true, ent::PHASE_GRAZING, "sounds/sheep_"},
        {"not grazing", false, ent::PHASE_GROWTH, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->m_aPastureAnimals.clear();
        field->m_aPastureAnimals.push(animal(c.sheepFirst));
        field->m_aPastureAnimals.push(animal(!c.sheepFirst));
        field->m_ePhase = c.phase;
        // Zero makes a call due at once. The first update plays it and sets the next time, so the
        // second update has to stay silent.
        field->m_flNextGrazingCall = 0.0f;
        audio.m_aSounds.clear();
        field->update();
        field->update();
        if (!c.prefix) {
            EXPECT_TRUE(audio.m_aSounds.empty());
            continue;
        }
        ASSERT_EQ(audio.m_aSounds.size(), 1u) << "the next call comes 5 to 50 seconds later";
        // A search that may match just at position 0 is a test for the beginning of the name, so
        // the rest of the file name is free to vary.
        EXPECT_EQ(audio.m_aSounds[0].m_sFile.rfind(c.prefix, 0), 0u) << audio.m_aSounds[0].m_sFile;
        EXPECT_FLOAT_EQ(audio.m_aSounds[0].m_flRange, 800.0f);
        EXPECT_FLOAT_EQ(audio.m_aSounds[0].m_flVolume, 1.0f);
        EXPECT_EQ(audio.m_aSounds[0].m_vAt, field->m_vPos);
    }
    // These animals were pushed into the list without a pasture pointer of their own, so the list
    // is emptied by hand as well.
    field->m_aPastureAnimals.clear();
}

// The calls come on the world's real time, which the machine's load moves:
// however many fall in a run, the game's next draw stays where it was.
TEST_F(Pasture, CallsLeaveTheGamesSequenceWhereItWas)
{
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(world().m_seams, audio);
    setMonth(5);
    building_grain_field* field = pastureOf(herd(true));
    field->m_aPastureAnimals.push(animal(true));
    field->m_ePhase = ent::PHASE_GRAZING;
    constexpr int kFrames = 6;
    const auto nextDrawAfter = [&](int calls) {
        seedGameRandom(33);
        for (int i = 0; i < kFrames; ++i) {
            // The time is set anew before every update because a call moves it on. Zero makes a
            // call due in this frame, and 1e9 puts it far out of reach.
            field->m_flNextGrazingCall = i < calls ? 0.0f : 1e9f;
            field->update();
        }
        return gameRandom();
    };
    // Both runs start from the same seed and make six updates, so they differ only in the calls.
    // If a call drew from the game's random numbers, the two next draws would no longer agree.
    const int quiet = nextDrawAfter(0);
    EXPECT_TRUE(audio.m_aSounds.empty());
    const int heard = nextDrawAfter(kFrames);
    EXPECT_EQ(audio.m_aSounds.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(heard, quiet);
    field->m_aPastureAnimals.clear();
}

TEST_F(Pasture, AHerdBorrowsTheNearestFreeFallowFieldOfAFarmWhenAllowed)
{
    setMonth(4);
    auto farmField = [&](float x) {
        // Crop 13 is fallow. The herd stands at x -900, so the near field begins 300 away in x and
        // the far one 1500, while the herd's own pasture at x 2000 is further off than both.
        building_grain_field* f = t.drawField(squareCorners(x, -300.0f, 150.0f, 150.0f), 13, t.farm);
        f->m_bActive = true;
        return f;
    };
    const struct {
        const char* what;
        bool allowed;
        char nearState; // f free, g grazed, p harvest pile left, w wheat
        int expect;     // 0 own pasture, 1 near field, 2 far field
    } cases[] = {
        {"not allowed", false, 'f', 0},      {"the nearer", true, 'f', 1}, {"one grazed already", true, 'g', 2},
        {"a pile left on it", true, 'p', 2}, {"not fallow", true, 'w', 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        animal_herd* h = herd(false, vec3(-900.0f, 0.0f, -300.0f));
        building_grain_field* own = pastureOf(h, 2000.0f);
        building_grain_field* near = farmField(-600.0f);
        building_grain_field* far = farmField(600.0f);
        if (c.nearState == 'g') near->m_ePhase = ent::PHASE_GRAZING;
        if (c.nearState == 'w') near->m_iCrop = 6;
        ent::building_resource* pile = nullptr;
        if (c.nearState == 'p') {
            pile = t.room.hw.spawn(new ent::building_resource());
            // The pile is tied to the field as its source and to the farm through its list of
            // stacks, so the near field counts as not yet cleared.
            pile->m_pSource = near;
            t.farm->m_aHarvestStacks.push(pile);
        }
        h->m_bUseFallowField = c.allowed;
        // The herd needs an animal at home, or there would be nothing to take out.
        animal(false, h);
        ASSERT_TRUE(h->getNextTask(worker(h)));
        building_grain_field* chosen[] = {own, near, far};
        EXPECT_EQ(h->m_pGrazingField, chosen[c.expect]);
        EXPECT_EQ(chosen[c.expect]->m_ePhase, ent::PHASE_GRAZING);
        if (pile) t.farm->m_aHarvestStacks.clear();
        // The cases share one town, so both farm fields are switched off, or a later herd could
        // borrow a field left from an earlier case.
        for (building_grain_field* f : {near, far}) f->m_bActive = false;
    }
}

// ---- Record ----------------------------------------------------------------

// Where the grazing list's count lies: everything after it has a fixed size
// but for the work units and the seedlings.
size_t grazingCountAt(const building_grain_field& f, size_t recordSize)
{
    // Works backwards from the end of the record. With two animals, no work units and no
    // seedlings, 12 + 48 + 1 = 61 bytes follow the count, which itself takes 4, so it begins 65
    // bytes before the end.
    size_t after = 4 * static_cast<size_t>(f.m_aPastureAnimals.size()) + 4;
    for (const auto& unit : f.m_aWorkUnits) after += 4 + 16 * static_cast<size_t>(unit.size());
    after += 12 + 8 + 4 + 16 + 4 + 4 + 4 * static_cast<size_t>(f.m_aSeedlings.size()) + 1;
    return recordSize - after - 4;
}

TEST_F(Pasture, AGrazedPastureComesBackByteForByteAndDropsStrangersOnLoad)
{
    animal_herd* h = herd(false);
    building_grain_field* field = pastureOf(h);
    livestock_animal* cow = animal(false, h);
    livestock_animal* ewe = animal(true);
    putOnField(cow, field);
    putOnField(ewe, field);
    field->m_ePhase = ent::PHASE_GRAZING;
    const std::vector<char> bytes = t.room.save(*field);
    auto* back = t.room.load<building_grain_field>(bytes);
    ASSERT_EQ(back->m_aPastureAnimals.size(), 2);
    EXPECT_EQ(back->m_aPastureAnimals[0], cow);
    EXPECT_EQ(back->m_pCowshed, h);
    EXPECT_EQ(back->m_ePhase, ent::PHASE_GRAZING);
    // Saving the loaded field must give the same bytes, which also covers members that the checks
    // above do not name.
    EXPECT_EQ(t.room.save(*back), bytes);

    const size_t countAt = grazingCountAt(*field, bytes.size());
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + countAt, 4);
    ASSERT_EQ(count, 2) << "the count is where the record puts it";
    auto patched = [&](size_t at, int32_t value) {
        std::vector<char> copy = bytes;
        std::memcpy(copy.data() + at, &value, 4);
        return copy;
    };
    // A negative and a huge count must be refused with a logged reason, not used as the length of
    // the list.
    for (const int32_t tooMany : {-1, 100000000}) {
        SCOPED_TRACE(tooMany);
        const std::string log =
            capturedLogOf([&] { EXPECT_ANY_THROW(t.room.load<building_grain_field>(patched(countAt, tooMany))); });
        EXPECT_NE(log.find("grazing animal count"), std::string::npos) << log;
    }

    // A pig, the same cow twice and the farm itself in the list: only the
    // grazers stay, once each.
    ent::agent* pig = t.room.hw.spawn(new ent::pig());
    // The pig was spawned after the save, so it needs a number before its index can be written
    // into the bytes. The cow's saved reference must still lead to the cow afterwards.
    t.room.number();
    const struct {
        const char* what;
        int32_t second;
    } strangers[] = {
        {"a pig", pig->m_iSaveIndex},
        {"the cow again", cow->m_iSaveIndex},
        {"a building", t.farm->m_iSaveIndex},
    };
    for (const auto& s : strangers) {
        SCOPED_TRACE(s.what);
        building_grain_field* loaded = nullptr;
        // The first entry lies 4 bytes after the count and the second 8. Only the second, the ewe,
        // is replaced while the count stays 2, so the stranger is read and then dropped.
        const std::string log =
            capturedLogOf([&] { loaded = t.room.load<building_grain_field>(patched(countAt + 8, s.second)); });
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->m_aPastureAnimals.size(), 1);
        EXPECT_EQ(loaded->m_aPastureAnimals[0], cow);
        EXPECT_NE(log.find("WARNING"), std::string::npos) << log;
    }
}

// A freed animal leaves the grazing list with the world's removal pass, and
// a freed herd leaves its pasture ownerless.
TEST_F(Pasture, TheRemovalPassLeavesNothingFreedOnThePasture)
{
    animal_herd* h = herd(true);
    building_grain_field* field = pastureOf(h);
    livestock_animal* dies = animal(true, h);
    livestock_animal* stays = animal(true, h);
    putOnField(dies, field);
    putOnField(stays, field);
    dies->m_bTrash = true;
    world().removeTrash();
    ASSERT_EQ(field->m_aPastureAnimals.size(), 1);
    EXPECT_EQ(field->m_aPastureAnimals[0], stays);

    field->removeEnt(stays, nullptr);
    // The herd lets go of its remaining animal first, so the second pass removes just the herd and
    // tests the field's owner pointer alone.
    h->m_aAnimals.clear();
    h->m_bTrash = true;
    world().removeTrash();
    EXPECT_EQ(field->m_pSheepFarm, nullptr);
    EXPECT_TRUE(field->m_aPastureAnimals.isEmpty());
}

} // namespace
