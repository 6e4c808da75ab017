/*
 * Runs birds, ducks, a messenger and some livestock through single frames with the clock moved by
 * hand. The flight tests push the next turn and height change far into the future, or into the
 * past, so that one frame shows one rule at a time. The save test checks a bird both after load
 * and after spawn, since spawning sets an entity up again. The drawing tests replace the world's
 * draw seam with a recorder and read back what reached it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/bird.h"
#include "ent/duck.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "ent/messenger.h"
#include "tests/ent/agent_world_test.h"
#include "tests/support/recording_seams.h"
#include "tests/support/temp_path.h"

namespace {

struct flightWorld : agentWorld {
    // The position is set before the spawn, so the setup done there already finds the bird in its
    // place; spawnAgent does the two the other way round. The world holds the bird from then on.
    ent::bird* spawnBird(const vec3& pos)
    {
        auto* b = new ent::bird();
        b->setPosition(pos);
        return h.spawn(b);
    }
    // One frame of the bird: the world's clock and frame step, then its update.
    void fly(ent::bird* b, double dt = 0.1) { step(b, dt); }
};

} // namespace

TEST(BirdFlight, BirdsSetUpInTurnCircleInOppositeDirections)
{
    // The sign of the next turn is shared by all birds and survives from one test to the next, so
    // it is reset to make the first bird here turn the positive way.
    ent::bird::resetTurnSign();
    flightWorld w;
    auto* a = w.spawnBird(vec3(0, 0, 0));
    auto* b = w.spawnBird(vec3(50, 0, 0));
    auto* c = w.spawnBird(vec3(100, 0, 0));
    EXPECT_GT(a->m_flTurnRate, 0.0f);
    EXPECT_LT(b->m_flTurnRate, 0.0f);
    EXPECT_GT(c->m_flTurnRate, 0.0f);
    for (ent::bird* x : {a, b, c}) {
        EXPECT_GE(std::fabs(x->m_flTurnRate), 20.0f);
        EXPECT_LT(std::fabs(x->m_flTurnRate), 60.0f);
        // The bird leans in proportion to its turn: a rate of 30 gives a bank of -18.
        EXPECT_FLOAT_EQ(x->m_flBank, -0.6f * x->m_flTurnRate);
        EXPECT_GE(x->m_flAltitude, 0.0f);
    }
}

// Turning changes alternate in direction; the heading follows the angle.
TEST(BirdFlight, TurnsAlternateAndTheBirdFliesAlongItsHeading)
{
    flightWorld w;
    auto* b = w.spawnBird(vec3(0, 0, 0));
    // Both times lie 1000 units ahead, so neither a new turn nor a new height can replace the
    // values set here during the frame.
    b->m_flNextTurnTime = float(w.time) + 1000.0f;
    b->m_flNextHeightTime = float(w.time) + 1000.0f;
    b->m_flTurnRate = 30.0f;
    b->m_flAngle = 0.0f;
    w.fly(b, 0.5);
    // 30 a time unit for half a unit gives 15. Heading and movement below use this new angle, not
    // the 0 the frame began with.
    EXPECT_FLOAT_EQ(b->m_flAngle, 15.0f);
    EXPECT_NEAR(b->m_vHeading.x, std::sin(degToRad(15.0)), 1e-5f);
    // The distance is time times 40 times the walk speed, here 20 times the walk speed, of which
    // cos 15 degrees, about 0.966, goes along z.
    EXPECT_NEAR(b->m_vPos.z, std::cos(degToRad(15.0)) * 0.5f * 40.0f * b->m_flWalkSpeed, 0.5f);

    float previous = b->m_flTurnRate;
    for (int i = 0; i < 4; ++i) {
        // A time already past makes the next frame choose a new turn.
        b->m_flNextTurnTime = float(w.time) - 1.0f;
        w.fly(b);
        // The product of the old and new rate is negative only if the sign changed.
        EXPECT_LT(b->m_flTurnRate * previous, 0.0f);
        EXPECT_GE(std::fabs(b->m_flTurnRate), 5.0f);
        EXPECT_LT(std::fabs(b->m_flTurnRate), 60.0f);
        EXPECT_GT(b->m_flNextTurnTime, w.time + 0.9);
        EXPECT_LT(b->m_flNextTurnTime, w.time + 20.1);
        previous = b->m_flTurnRate;
    }
}

// Altitude eases toward its target by at most 4 a frame, and the target
// rises over a tall structure; a bird sinking glides, one climbing beats.
TEST(BirdFlight, AltitudeEasesWithItsClampAndTheWingsFollow)
{
    flightWorld w;
    auto* b = w.spawnBird(vec3(0, 0, 0));
    b->m_flNextTurnTime = b->m_flNextHeightTime = float(w.time) + 1e6f;
    // No turning, so the bird keeps its heading through the whole test.
    b->m_flTurnRate = 0.0f;
    b->m_flHeightOffset = 50.0f;
    b->m_flAltitude = 0.0f;
    b->m_flFlap = 1.0f;
    w.fly(b, 0.5);
    const float ground = std::max(0.0f, w.h.world().getTerrainHeight(b->m_vPos, true));
    // Ground below 0 counts as 0, so over deep water the height offset is measured from the
    // surface level and not from the bottom.
    EXPECT_FLOAT_EQ(b->m_flTargetAltitude, ground + 50.0f);
    // The gap of at least 50 would ask for a larger step, so the limit of 4 decides.
    EXPECT_FLOAT_EQ(b->m_flAltitude, 4.0f);
    // The drawn height is 100 above the altitude: 4 + 100.
    EXPECT_FLOAT_EQ(b->m_vPos.y, 104.0f);
    EXPECT_FLOAT_EQ(b->m_flFlap, 1.0f);

    // A small gap is closed in proportion and never overshot.
    b->m_flAltitude = ground + 49.0f;
    w.fly(b, 0.5);
    // The gap is 1 and the frame 0.5 long, so half of it is closed, from 49 to 49.5.
    EXPECT_NEAR(b->m_flAltitude, ground + 49.5f, 1e-4f);

    // A mill ahead lifts the target above it.
    w.h.world().addTallStructure(vec3(b->m_vPos.x, 80.0f, b->m_vPos.z + 20.0f));
    w.fly(b, 0.1);
    EXPECT_GT(b->m_flTargetAltitude, ground + 50.0f);

    // Far above its target the bird sinks 4 a frame and glides.
    w.h.world().m_aTallStructures.clear();
    b->m_flAltitude = 300.0f;
    // Thirty steps of 4 bring the bird from 300 to 180, still above its target, so the limit holds
    // in every frame and the flap has time to fade to 0.
    for (int i = 0; i < 30; ++i) {
        const float before = b->m_flAltitude;
        w.fly(b, 1.0);
        EXPECT_NEAR(before - b->m_flAltitude, 4.0f, 1e-4f);
    }
    EXPECT_EQ(b->m_flFlap, 0.0f);
    // With the flap at 0 the wings are held at -20 whatever the time is.
    EXPECT_FLOAT_EQ(b->wingAngle(w.time), -20.0f);
    b->m_flFlap = 1.0f;
    b->m_flFlapPhase = 0.0f;
    // The time is pi / 8, and four times that is pi / 2, where a sine is at its peak; with full
    // flap and no phase this is the top of the beat.
    EXPECT_NEAR(b->wingAngle(std::asin(1.0) / 4.0), 35.0f, 1e-3f);
}

// The wings are posed only when the bird is drawn, and then as its last
// flight left them, however many frames went by undrawn.
TEST(BirdFlight, TheDrawPosesTheWingsOfTheLastFlight)
{
    flightWorld w;
    recordingDraw renderer;
    // The recorder is declared before the seam, so it is still alive when the seam puts the former
    // renderer back.
    scopedSeam<drawSeam> useRenderer(w.h.world().m_seams, renderer);
    auto* b = w.spawnBird(vec3(0, 0, 0));
    ASSERT_GE(b->m_aBoneMatrices.size(), 3);
    for (int i = 0; i < 5; ++i) w.fly(b, 0.3);
    const double flown = w.time;
    w.h.setGameTime(flown + 0.7); // the clock may move on before the draw
    const mat4 view, projection;
    b->drawAnimated(view, projection);

    mat4 bank, up, down;
    bank.setRotation(0.0f, 0.0f, b->m_flBank);
    // The pose must use the time of the last update. With the present clock, 0.7 later, the wings
    // would stand at another angle.
    up.setRotation(0.0f, 0.0f, b->wingAngle(flown));
    down.setRotation(0.0f, 0.0f, -b->wingAngle(flown));
    EXPECT_EQ(b->m_aBoneMatrices[0], b->m_matWorld * bank);
    EXPECT_EQ(b->m_aBoneMatrices[1], b->m_matWorld * up * bank);
    // The second wing takes the same angle with the opposite sign, so the two beat together; the
    // bank is shared with the body.
    EXPECT_EQ(b->m_aBoneMatrices[2], b->m_matWorld * down * bank);
    EXPECT_FLOAT_EQ(b->m_aBoneMatrices[0][12], b->m_vPos.x);
    EXPECT_FLOAT_EQ(b->m_aBoneMatrices[0][14], b->m_vPos.z);
    ASSERT_EQ(renderer.m_aAnimals.size(), 1u);
}

TEST(BirdFlight, ALoadedBirdKeepsItsFlight)
{
    flightWorld w;
    auto* b = w.spawnBird(vec3(0, 0, 0));
    b->m_flFlap = 0.3f;
    b->m_flNextTurnTime = 1234.0f;
    b->m_flNextHeightTime = 5678.0f;
    b->m_flHeightOffset = 119.5f;
    b->m_flTurnRate = 59.9f;
    // References are saved as positions in the entity list, so each entity is numbered before the
    // save.
    for (int i = 0; i < w.h.world().m_aEnts.size(); ++i) w.h.world().m_aEnts[i]->m_iSaveIndex = i;
    const auto dir = processTempPath("vadrel_bird");
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bird.save").string();
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        b->save(out);
        ASSERT_TRUE(out.close());
    }
    auto* loaded = new ent::bird();
    {
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        in.setEntList(&w.h.world().m_aEnts);
        loaded->load(in);
        in.resolveRefs();
        EXPECT_TRUE(in.atEnd());
    }
    EXPECT_EQ(loaded->m_flHeightOffset, 119.5f);
    // Setup gives a new bird its flight values. For a loaded one it has to leave them alone, which
    // is why the same offset is checked before and after this call.
    w.h.spawn(loaded); // the loader sets every entity up again
    EXPECT_EQ(loaded->m_flFlap, 0.3f);
    EXPECT_EQ(loaded->m_flNextTurnTime, 1234.0f);
    EXPECT_EQ(loaded->m_flNextHeightTime, 5678.0f);
    EXPECT_EQ(loaded->m_flHeightOffset, 119.5f) << "a loaded bird flies on as it was saved";
    EXPECT_EQ(loaded->m_flTurnRate, 59.9f);
}

TEST(DuckSwim, ADuckRestsAfterASwimAndHidesInWinter)
{
    agentWorld w;
    auto* d = w.h.spawn(new ent::duck());
    d->setPosition(vec3(0, -2, 0));
    w.step(d, 0.1);
    ASSERT_EQ(d->m_aPath.size(), 2);
    const vec3 target = d->m_aPath.last().m_vPos;
    // The target must be water, with the ground no higher than 0, and within 10 of the start on
    // both axes.
    EXPECT_LE(w.h.world().getTerrainHeight(target, true), 0.0f);
    EXPECT_LE(std::fabs(target.x), 10.0f);
    EXPECT_LE(std::fabs(target.z), 10.0f);
    // The path empties in the frame of arrival, so the time read next is the arrival time. The
    // loop gives up after 1000 frames, and the check on the rest time would then fail.
    w.stepUntil(d, [&] { return d->m_aPath.isEmpty(); });
    const double arrived = w.time;
    // Resting: no new swim for 5 time units.
    EXPECT_NEAR(d->m_flNextSwimTime - arrived, 5.0, 1e-3);
    w.step(d, 1.0);
    EXPECT_TRUE(d->m_aPath.isEmpty());
    // 1.0 + 4.5 = 5.5 units after arrival, past the rest of 5, so this frame starts a new swim.
    w.step(d, 4.5);
    EXPECT_EQ(d->m_aPath.size(), 2);

    // The duck is hidden at the end of the year and at its start: it is back somewhere between
    // 3000 and 3400 and still shown at 18300.
    struct month {
        double yearTime;
        bool drawn;
    };
    const month months[] = {{19000.0, false}, {100.0, false},  {3000.0, false},
                            {3400.0, true},   {10000.0, true}, {18300.0, true}};
    for (const month& m : months) {
        w.h.world().m_dYearTime = m.yearTime;
        EXPECT_EQ(d->getDrawPlan(0).m_bDrawn, m.drawn) << m.yearTime;
    }
}

// A floor built over the water leaves the duck nowhere to swim: it gives
// up for the frame and tries again at the next.
TEST(DuckSwim, ADuckWithoutWaterNearGivesUp)
{
    struct floorEverywhere : ent::building {
        float getFloorHeight(const vec3&) override { return 5.0f; }
    };
    agentWorld w;
    auto* floor = w.h.spawn(new floorEverywhere());
    // Listed only if the spawn has not already done so, to avoid a second entry.
    if (!w.h.world().m_aBuildings.contains(floor)) w.h.world().m_aBuildings.push(floor);
    auto* d = w.h.spawn(new ent::duck());
    d->setPosition(vec3(0, -2, 0));
    for (int i = 0; i < 3; ++i) {
        w.step(d, 0.1);
        EXPECT_TRUE(d->m_aPath.isEmpty());
    }
    // Only the building list forgets the floor; the entity itself stays in the world, and the duck
    // finds water again in the very next frame.
    w.h.world().m_aBuildings.removeAll(floor);
    w.step(d, 0.1);
    EXPECT_EQ(d->m_aPath.size(), 2);
}

TEST(Messenger, WalksWithItsBodyOnTheFirstBoneAndDrawsNothing)
{
    agentWorld w;
    auto* m = w.h.spawn(new ent::messenger());
    m->setPosition(vec3(5, 0, 7));
    w.step(m, 0.1);
    // The bone list is checked first because the lines below index into it.
    ASSERT_FALSE(m->m_aBoneMatrices.isEmpty());
    EXPECT_EQ(m->m_flWalkSpeed, 2.0f);
    EXPECT_EQ(m->m_aBoneMatrices[0][12], 5.0f);
    EXPECT_EQ(m->m_aBoneMatrices[0][14], 7.0f);
}

// The renderer is handed exactly what the draw plans say; the messenger
// never reaches it.
TEST(AnimalDrawing, TheRendererGetsWhatThePlansSay)
{
    agentWorld w;
    w.h.world().m_dYearTime = 19000.0; // December: ducks hide
    recordingDraw renderer;
    scopedSeam<drawSeam> useRenderer(w.h.world().m_seams, renderer);
    auto* cow = w.h.spawn(new ent::cow());
    auto* strayPig = w.h.spawn(new ent::pig());
    auto* hatchling = w.h.spawn(new ent::chick());
    // The chick gets a farm and the pig does not; the pig is expected to stay undrawn. Any entity
    // will do as the farm here, so the cow stands in.
    hatchling->m_pFarm = cow;
    hatchling->m_flCameraDistance = 100.0f;
    auto* d = w.h.spawn(new ent::duck());
    auto* b = w.h.spawn(new ent::bird());
    auto* m = w.h.spawn(new ent::messenger());
    const mat4 view, projection;
    for (ent::base* e : std::initializer_list<ent::base*>{cow, strayPig, hatchling, d, b, m}) {
        // Both passes are called for each entity, so the list below also proves that none is drawn
        // twice.
        e->draw(view, projection);
        e->drawAnimated(view, projection);
    }
    std::vector<std::string> drawn;
    for (const recordingDraw::animal& a : renderer.m_aAnimals)
        drawn.push_back(std::string(a.m_pAnimal->className()) + (a.m_bSkinned ? " skinned" : " plain"));
    // The order is that of the loop. Missing are the pig without a farm, the duck hidden in
    // December and the messenger.
    EXPECT_EQ(drawn, (std::vector<std::string>{"cow skinned", "chick plain", "bird skinned"}));
}
