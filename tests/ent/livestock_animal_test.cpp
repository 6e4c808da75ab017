/*
 * Runs farm animals in a small test world and checks how they are created, move, grow, age and are
 * drawn. An animal is spawned at a chosen spot, given fields such as mode, pasture, home or farm,
 * and stepped by hand; the tests then read its path, animation and next move time. One test
 * building serves as both pasture and yard, so the targets of walks are known beforehand. Random
 * values are checked by range. The construction and drawing tests work without steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/animation.h"
#include "buildings/building.h"
#include "core/random.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "tests/ent/agent_world_test.h"

namespace {

// A pasture that is the square 0..100 in x and z, and a yard whose random
// point is the one the test chooses; it keeps where it was asked from.
class testPen : public ent::building {
public:
    vec3 m_vYard{40.0f, 0.0f, 60.0f};
    std::vector<vec3> m_aAskedFrom;
    vec3 clampToField(const vec3& p) override
    {
        // x and z are limited separately and the height passes through, so (150, 0, 50) becomes
        // (100, 0, 50).
        return vec3(std::clamp(p.x, 0.0f, 100.0f), p.y, std::clamp(p.z, 0.0f, 100.0f));
    }
    vec3 getRandomYardPoint(const vec3& from) override
    {
        m_aAskedFrom.push_back(from);
        return m_vYard;
    }
};

struct animalWorld : agentWorld {
    testPen* pen = h.spawn(new testPen());

    template <class T>
    T* spawnAnimal(const vec3& pos)
    {
        T* a = h.spawn(new T());
        a->setPosition(pos);
        return a;
    }
};

// Expected values for one kind. The ranges are inclusive, and equal limits fix the value, as with
// the chick's age of 0.
struct kindRange {
    const char* name;
    std::function<ent::agent*()> make;
    int animations, idleVariants;
    float minAge, maxAge, minLife, maxLife;
    int variants; // 0: always 0
    float walkSpeed;
};

} // namespace

TEST(LivestockConstruction, EveryKindStartsWithinItsRanges)
{
    headlessWorld h;
    const kindRange kinds[] = {
        {"cow", [] { return new ent::cow(); }, 7, 2, 1.0f, 2.1f, 16.0f, 23.0f, 10, 1.0f},
        {"horse", [] { return new ent::horse(); }, 7, 2, 1.8f, 3.1f, 25.0f, 30.0f, 4, 1.0f},
        {"sheep", [] { return new ent::sheep(); }, 7, 2, 1.0f, 2.1f, 16.0f, 23.0f, 5, 1.0f},
        {"pig", [] { return new ent::pig(); }, 3, 0, 0.0f, 0.0f, 13.0f, 18.0f, 0, 0.5f},
        {"chick", [] { return new ent::chick(); }, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f, 6, 0.5f},
    };
    for (const kindRange& k : kinds) {
        SCOPED_TRACE(k.name);
        // One counter per variant. A kind with 0 variants still needs one, because its animals are
        // counted under variant 0.
        std::vector<int> seen(std::max(k.variants, 1), 0);
        // Fixed seeds make a failure repeatable.
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            seedGameRandom(seed);
            // These animals are not spawned into the world, so the unique_ptr is what frees them.
            std::unique_ptr<ent::agent> a(k.make());
            ASSERT_EQ(a->m_aParts.size(), 1);
            EXPECT_EQ(a->m_aAnimations.size(), k.animations);
            EXPECT_EQ(a->m_aIdleAnimations.size(), k.idleVariants);
            EXPECT_EQ(a->m_pAnimation, a->m_aAnimations[0]);
            EXPECT_GE(a->m_flAge, k.minAge);
            EXPECT_LE(a->m_flAge, k.maxAge);
            EXPECT_GE(a->m_flLifeSpan, k.minLife);
            EXPECT_LE(a->m_flLifeSpan, k.maxLife);
            // ASSERT and not EXPECT, because the variant is used as an index into seen just below.
            ASSERT_GE(a->m_iVariant, 0);
            ASSERT_LT(a->m_iVariant, std::max(k.variants, 1));
            ++seen[a->m_iVariant];
            EXPECT_EQ(a->m_flWalkSpeed, k.walkSpeed);
            EXPECT_EQ(a->m_vHeading, vec3(0, 0, 1));
        }
        // Every variant has to turn up within the 60 draws. For the cow's ten that is about six
        // hits each if they are drawn evenly.
        for (int count : seen) EXPECT_GT(count, 0);
    }
    // The same seed makes the same animal.
    seedGameRandom(99);
    ent::cow a;
    // Seeded again because building the first cow used up random draws.
    seedGameRandom(99);
    ent::cow b;
    EXPECT_EQ(a.m_flAge, b.m_flAge);
    EXPECT_EQ(a.m_flLifeSpan, b.m_flLifeSpan);
    EXPECT_EQ(a.m_iVariant, b.m_iVariant);
}

// A cow at home on a pasture walks into it, then stands and eats (or flicks
// its tail) until its next move, finishes eating and walks again 20 to 50
// time units after the last move.
TEST(LivestockGrazing, ACowOnAPastureRunsItsCycle)
{
    seedGameRandom(5);
    animalWorld w;
    auto* c = w.spawnAnimal<ent::cow>(vec3(150, 0, 50));
    c->m_eMode = ent::ANIMAL_MODE_AT_HOME;
    c->m_pPasture = w.pen;

    // The first step already plans a walk. The cow stands 50 units outside the square, so its
    // target is clamped to the edge at x = 100.
    w.step(c, 0.1);
    ASSERT_EQ(c->m_aPath.size(), 2);
    EXPECT_EQ(c->m_aPath.last().m_vPos.x, 100.0f);
    EXPECT_EQ(c->m_pAnimation, c->m_aAnimations[1]);
    float lastMoveTime = float(w.time);
    float nextMove = c->m_flNextMoveTime;
    EXPECT_GE(nextMove - w.time, 20.0);
    EXPECT_LE(nextMove - w.time, 50.0);

    std::vector<::animation*> order;
    std::vector<float> moveGaps;
    int eatingStarts = 0;
    // Watches for changes from frame to frame: a different animation pointer is added to order,
    // and a different next move time means that a new walk was planned. The frame limit ends the
    // loop if the cow stops moving, and the check for six gaps then fails.
    for (int frame = 0; frame < 4000 && moveGaps.size() < 6; ++frame) {
        ::animation* before = c->m_pAnimation;
        w.step(c, 0.25);
        if (c->m_pAnimation != before) {
            order.push_back(c->m_pAnimation);
            if (c->m_pAnimation == c->m_pEatingStart) ++eatingStarts;
        }
        if (c->m_flNextMoveTime != nextMove) {
            moveGaps.push_back(float(w.time) - lastMoveTime);
            lastMoveTime = float(w.time);
            nextMove = c->m_flNextMoveTime;
            EXPECT_GE(c->m_vPos.x, 99.9f); // every move starts inside the pasture
        }
        EXPECT_LE(c->m_aPath.isEmpty() ? 0.0f : c->m_aPath.last().m_vPos.x, 100.0f);
    }
    ASSERT_EQ(moveGaps.size(), 6u);
    // The bounds are a little wider than 20 and 50, since a move is noticed at the first frame
    // after it is due and the times are rounded to float.
    for (float gap : moveGaps) {
        EXPECT_GE(gap, 19.9f);
        EXPECT_LE(gap, 51.0f);
    }
    EXPECT_GT(eatingStarts, 0);
    // Eating always runs start, loop, finish, in that order.
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        if (order[i] == c->m_pEatingStart) {
            EXPECT_EQ(order[i + 1], c->m_pEatingLoop);
        }
        if (order[i] == c->m_pEatingLoop) {
            EXPECT_EQ(order[i + 1], c->m_pEatingFinish);
        }
        // From the end of eating the cow goes straight into the walk animation, without standing
        // in between.
        if (order[i] == c->m_pEatingFinish) {
            EXPECT_EQ(order[i + 1], c->m_aAnimations[1]);
        }
    }
}

// Grazing needs both conditions. The cow is at home but has no pasture; the sheep has a pasture
// but was not put into the at-home mode. After twenty steps neither has a path.
TEST(LivestockGrazing, NoPastureNoGrazingAndAwayFromHomeNoGrazing)
{
    animalWorld w;
    auto* loose = w.spawnAnimal<ent::cow>(vec3(150, 0, 50));
    loose->m_eMode = ent::ANIMAL_MODE_AT_HOME;
    auto* led = w.spawnAnimal<ent::sheep>(vec3(150, 0, 50));
    led->m_pPasture = w.pen;
    for (int i = 0; i < 20; ++i) {
        w.step(loose);
        w.step(led);
    }
    EXPECT_TRUE(loose->m_aPath.isEmpty());
    EXPECT_TRUE(led->m_aPath.isEmpty());
    EXPECT_EQ(loose->m_flNextMoveTime, -1.0f);
}

// The chick reaches the yard through m_pFarm, the pig and the horse through m_pHome. The horse is
// also put into the at-home mode, which the other two do without here.
TEST(LivestockWandering, ChicksPigsAndHorsesStrollToYardPointsFromWhereTheyStand)
{
    animalWorld w;
    w.pen->m_vYard = vec3(40, 0, 60);
    auto* chick = w.spawnAnimal<ent::chick>(vec3(5, 0, 7));
    auto* pig = w.spawnAnimal<ent::pig>(vec3(5, 0, 7));
    auto* horse = w.spawnAnimal<ent::horse>(vec3(5, 0, 7));
    auto* stray = w.spawnAnimal<ent::pig>(vec3(0, 0, 0));
    chick->m_pFarm = w.pen;
    pig->m_pHome = w.pen;
    horse->m_pHome = w.pen;
    horse->m_eMode = ent::ANIMAL_MODE_AT_HOME;
    for (ent::agent* a :
         {static_cast<ent::agent*>(chick), static_cast<ent::agent*>(pig), static_cast<ent::agent*>(horse)}) {
        // Cleared for each animal, so a single entry afterwards proves that this stroll asked for
        // a yard point once.
        w.pen->m_aAskedFrom.clear();
        w.step(a, 0.1);
        ASSERT_EQ(a->m_aPath.size(), 2);
        ASSERT_EQ(w.pen->m_aAskedFrom.size(), 1u) << a->m_sTypeName.c_str();
        EXPECT_EQ(w.pen->m_aAskedFrom[0].x, 5.0f) << "a stroll starts where the animal stands";
        EXPECT_EQ(w.pen->m_aAskedFrom[0].z, 7.0f);
        const vec3 target = a->m_aPath.last().m_vPos;
        EXPECT_EQ(target.x, 40.0f);
        EXPECT_EQ(target.z, 60.0f);
        // The height is expected from the terrain at the yard point and not from the y that the
        // pen returned.
        EXPECT_EQ(target.y, w.h.world().getTerrainHeight(vec3(40, 500, 60), false));
        EXPECT_EQ(a->m_flWalkSpeed, a == horse ? 1.0f : 0.5f);
        w.step(a, 0.1);
        EXPECT_EQ(a->m_pAnimation, a->m_aAnimations[1]);
    }
    // The clock has moved on while the other animals were stepped, so less of the chick's wait is
    // left than was drawn. The bound of 19 allows for that.
    EXPECT_GE(chick->m_flNextMoveTime - w.time, 19.0);
    EXPECT_LE(pig->m_flNextMoveTime - w.time, 50.0);
    // The walk ends at the yard point, where the pig pecks until its next stroll.
    w.stepUntil(pig, [&] { return pig->m_aPath.isEmpty(); });
    w.step(pig, 0.1);
    EXPECT_NEAR(pig->m_vPos.x, 40.0f, 1e-3f);
    EXPECT_EQ(pig->m_pAnimation, pig->m_pPeck);
    // Without a home there is no yard to ask, so the stray gets no path and pecks where it stands.
    w.step(stray);
    EXPECT_TRUE(stray->m_aPath.isEmpty());
    EXPECT_EQ(stray->m_pAnimation, stray->m_pPeck);
}

// Held by their owner, animals take the stand or walk animation whatever they do.
TEST(LivestockModes, HeldModesForceTheirAnimations)
{
    animalWorld w;
    auto* cow = w.spawnAnimal<ent::cow>(vec3(0, 0, 0));
    auto* pig = w.spawnAnimal<ent::pig>(vec3(0, 0, 0));
    for (ent::agent* a : {static_cast<ent::agent*>(cow), static_cast<ent::agent*>(pig)}) {
        // The speed contradicts the mode both times: 5 while held idle, 0 while held walking. An
        // animation chosen by speed would fail both checks.
        a->m_flCurSpeed = 5.0f;
        a->m_eMode = ent::ANIMAL_MODE_HELD_IDLE;
        w.step(a);
        EXPECT_EQ(a->m_pAnimation, a->m_aAnimations[0]) << a->className();
        a->m_flCurSpeed = 0.0f;
        a->m_eMode = ent::ANIMAL_MODE_HELD_WALK;
        w.step(a);
        EXPECT_EQ(a->m_pAnimation, a->m_aAnimations[1]) << a->className();
    }
}

// The step works the size out from the age that was set by hand. A cow goes from 0.75 at age 0 to
// 0.85 at 0.1 and is at 1.0 by age 3, while a pig starts at 0.4 and reaches 1.0 at 0.6.
TEST(LivestockSize, SizeFollowsAgePerKind)
{
    animalWorld w;
    struct row {
        std::function<ent::agent*()> make;
        float age, size;
    };
    const row rows[] = {
        {[&] { return w.spawnAnimal<ent::cow>(vec3()); }, 0.0f, 0.75f},
        {[&] { return w.spawnAnimal<ent::cow>(vec3()); }, 0.1f, 0.85f},
        {[&] { return w.spawnAnimal<ent::cow>(vec3()); }, 3.0f, 1.0f},
        {[&] { return w.spawnAnimal<ent::horse>(vec3()); }, 0.1f, 0.4f},
        {[&] { return w.spawnAnimal<ent::horse>(vec3()); }, 0.3f, 0.6f},
        {[&] { return w.spawnAnimal<ent::pig>(vec3()); }, 0.0f, 0.4f},
        {[&] { return w.spawnAnimal<ent::pig>(vec3()); }, 0.6f, 1.0f},
        {[&] { return w.spawnAnimal<ent::sheep>(vec3()); }, 0.1f, 0.6f},
        {[&] { return w.spawnAnimal<ent::sheep>(vec3()); }, 0.4f, 0.8f},
        {[&] { return w.spawnAnimal<ent::chick>(vec3()); }, 0.3f, 0.6f},
    };
    for (const row& r : rows) {
        ent::agent* a = r.make();
        a->m_flAge = r.age;
        w.step(a);
        EXPECT_NEAR(a->m_flSize, r.size, 1e-5f) << a->className() << " at " << r.age;
        // The bounding box grows with the size: a cow of size 0.75 is 12 high, a pig of 0.4 is
        // 6.4. A chick is 5 high whatever its size.
        const float height = a->isChick() ? 5.0f : 16.0f * r.size;
        EXPECT_NEAR(a->m_BoundingVolume.m_vMax.y - a->m_BoundingVolume.m_vMin.y, height, 1e-4f);
    }
}

// An update over 20000 time units adds 1.0 to the age, and a set m_pRelocation suspends that. The
// cow is compared with its age beforehand because it starts at a random one, whereas chicks start
// at 0.
TEST(LivestockAge, AChickOnItsWayToAnotherCoopDoesNotAge)
{
    animalWorld w;
    auto* moving = w.spawnAnimal<ent::chick>(vec3());
    auto* staying = w.spawnAnimal<ent::chick>(vec3());
    auto* cow = w.spawnAnimal<ent::cow>(vec3());
    moving->m_pRelocation = w.pen;
    const float cowAge = cow->m_flAge;
    for (ent::agent* a :
         {static_cast<ent::agent*>(moving), static_cast<ent::agent*>(staying), static_cast<ent::agent*>(cow)})
        a->updateWeekly(20000.0f);
    EXPECT_EQ(moving->m_flAge, 0.0f);
    EXPECT_NEAR(staying->m_flAge, 1.0f, 1e-5f);
    EXPECT_NEAR(cow->m_flAge, cowAge + 1.0f, 1e-5f);
}

TEST(LivestockDrawing, WhatIsDrawnAndHow)
{
    animalWorld w;
    auto* chick = w.spawnAnimal<ent::chick>(vec3());
    chick->m_iVariant = 2;
    struct chickCase {
        bool coop;
        float age, distance;
        bool drawn, skinned;
    };
    // At age 1.0 the chick is skinned and still drawn at 10 but not at 2001. At 0.1 it is drawn
    // unskinned, at 499 but not at 501. Without a coop it is not drawn at either age. Where
    // nothing is drawn, the skinned column is not compared.
    const chickCase chicks[] = {
        {false, 1.0f, 10.0f, false, true}, {true, 1.0f, 10.0f, true, true},    {true, 1.0f, 2001.0f, false, true},
        {true, 0.1f, 499.0f, true, false}, {true, 0.1f, 501.0f, false, false}, {false, 0.1f, 10.0f, false, false},
    };
    for (const chickCase& c : chicks) {
        chick->m_pFarm = c.coop ? w.pen : nullptr;
        chick->m_flAge = c.age;
        chick->m_flCameraDistance = c.distance;
        const ent::animalDraw plan = chick->getDrawPlan(0);
        EXPECT_EQ(plan.m_bDrawn, c.drawn) << c.age << " " << c.distance;
        if (plan.m_bDrawn) {
            EXPECT_EQ(plan.m_bSkinned, c.skinned);
        }
        // Texture names count from 1 and variants from 0, so variant 2 takes the file numbered 3.
        if (plan.m_bDrawn && c.skinned) {
            EXPECT_EQ(plan.m_sTexture, str("animal_chick3.png"));
        }
    }

    // A pig is drawn once it has a home, and its plan names no texture.
    auto* pig = w.spawnAnimal<ent::pig>(vec3());
    EXPECT_FALSE(pig->getDrawPlan(0).m_bDrawn);
    pig->m_pHome = w.pen;
    EXPECT_TRUE(pig->getDrawPlan(0).m_bDrawn);
    EXPECT_TRUE(pig->getDrawPlan(0).m_sTexture.isEmpty());

    auto* horse = w.spawnAnimal<ent::horse>(vec3());
    horse->m_iVariant = 3;
    EXPECT_EQ(horse->getDrawPlan(0).m_sTexture, str("animal_horse4.png"));
    EXPECT_TRUE(horse->getDrawPlan(0).m_sSecondTexture.isEmpty());
    EXPECT_FALSE(horse->getDrawPlan(0).m_bWithScale);
    // The tack is a second texture, which appears when the horse becomes a draft animal.
    horse->m_bDraft = true;
    EXPECT_EQ(horse->getDrawPlan(0).m_sSecondTexture, str("animal_horse_tack.png"));

    auto* sheep = w.spawnAnimal<ent::sheep>(vec3());
    EXPECT_TRUE(sheep->getDrawPlan(0).m_sExtraModel.isEmpty());
    // The horns are a separate model for males, and the low shadow pass leaves them out.
    sheep->m_bMale = true;
    EXPECT_EQ(sheep->getDrawPlan(0).m_sExtraModel, str("animal_sheep_horns.tst"));
    EXPECT_TRUE(sheep->getDrawPlan(ent::RENDER_PASS_LOW_SHADOW).m_sExtraModel.isEmpty());

    // Variant 9 is the cow's highest and gives the file numbered 10. The cow's plan asks for
    // scaling, unlike the horse's above.
    auto* cow = w.spawnAnimal<ent::cow>(vec3());
    cow->m_iVariant = 9;
    EXPECT_EQ(cow->getDrawPlan(0).m_sTexture, str("animal_cow10.png"));
    EXPECT_TRUE(cow->getDrawPlan(0).m_bWithScale);
}
