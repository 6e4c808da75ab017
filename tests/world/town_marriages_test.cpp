/*
 * Checks how couples are chosen: the odds for two people, the shuffle that orders the candidates,
 * and a fast search held against a plain loop. The candidates come from a pool that owns its
 * families and citizens, so no world has to be built. The random generator is the state all of
 * this shares. Each comparison seeds it just before either side runs, then takes one more draw. If
 * those last draws agree, both sides have used up the same number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "world/town_marriages.h"

namespace {

// Candidates that exist only for the search: no world is needed.
struct candidatePool {
    // The two vectors own the objects and the list only points at them, so a pair found in the
    // list is valid only while the pool lives. Holding them by unique_ptr keeps their addresses
    // fixed when the vectors grow.
    std::vector<std::unique_ptr<ent::family>> families;
    std::vector<std::unique_ptr<ent::citizen>> people;
    chunk_array<ent::citizen*> list;

    // Only the citizen's pointer to the family is set. The family's own lists of children and
    // members stay as they were made.
    ent::citizen* add(ent::family* f, int sex, float age)
    {
        people.push_back(std::make_unique<ent::citizen>());
        ent::citizen* c = people.back().get();
        c->m_pFamily = f;
        c->m_iSex = sex;
        c->m_flAge = age;
        list.push(c);
        return c;
    }
    ent::family* family()
    {
        families.push_back(std::make_unique<ent::family>());
        return families.back().get();
    }
};

TEST(MarriageRules, OddsFollowSexFamilyAndAgeGap)
{
    candidatePool pool;
    ent::family* a = pool.family();
    ent::family* b = pool.family();
    struct rule {
        const char* name;
        bool sameFamily;
        int sexA, sexB;
        float ageA, ageB; // A is the first of the pair
        int odds;
    };
    // The rows sit on both sides of each limit: a gap of 15 years still gives 5, while 40.5
    // against 25 is 15.5 years and gives 0. The gap is judged by who is older: 6 years give 20
    // when the woman is older, yet a man may be 10 years older and still get 1.
    const std::vector<rule> rules = {
        {"same age", false, 1, 0, 25.0f, 25.0f, 1},
        {"same sex", false, 1, 1, 25.0f, 25.0f, 0},
        {"same family", true, 1, 0, 25.0f, 25.0f, 0},
        {"15 years apart", false, 1, 0, 40.0f, 25.0f, 5},
        {"over 15 years apart", false, 0, 1, 40.5f, 25.0f, 0},
        {"woman 5 years older", false, 0, 1, 30.0f, 25.0f, 1},
        {"woman 6 years older", false, 0, 1, 31.0f, 25.0f, 20},
        {"man 10 years older", false, 1, 0, 35.0f, 25.0f, 1},
        {"man 11 years older", false, 1, 0, 36.0f, 25.0f, 5},
        {"order of the pair does not matter", false, 0, 1, 25.0f, 36.0f, 5},
    };
    for (const rule& r : rules) {
        SCOPED_TRACE(r.name);
        ent::citizen* x = pool.add(a, r.sexA, r.ageA);
        ent::citizen* y = pool.add(r.sameFamily ? a : b, r.sexB, r.ageB);
        EXPECT_EQ(marriageOdds(*x, *y), r.odds);
        // The rule must give the same answer with its arguments swapped, whichever of the two is
        // the man.
        EXPECT_EQ(marriageOdds(*y, *x), r.odds);
    }
    EXPECT_EQ(marriageOdds(*pool.list[0], *pool.list[0]), 0) << "nobody marries himself";
}

TEST(MarriageRules, ShuffleDrawsOncePerElementAndKeepsEveryElement)
{
    int items[5] = {};
    chunk_array<int*> list;
    for (int& i : items) list.push(&i);
    seedGameRandom(3);
    const chunk_array<int*> shuffled = shufflePointers(list);
    // This extra draw shows how far the shuffle moved the generator. It is compared with the draw
    // that follows the hand-written shuffle below.
    const int after = gameRandom();
    seedGameRandom(3);
    chunk_array<int*> expected = list;
    // The slots are filled from the back: first slot 4 swaps with a draw modulo 5, then slot 3
    // with a draw modulo 4. The last round swaps slot 0 with itself, but its draw still has to be
    // spent.
    for (int i = 0; i < 5; ++i) std::swap(expected[4 - i], expected[gameRandom() % (5 - i)]);
    EXPECT_EQ(gameRandom(), after) << "one draw per element, the last one included";
    ASSERT_EQ(shuffled.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shuffled[i], expected[i]);
    EXPECT_EQ(list[0], &items[0]) << "the original keeps its order";
}

// Towns of many shapes: the fast search must pick the pair the plain loop
// picks and leave the generator where the plain loop leaves it.
TEST(MarriageRules, FastSearchChoosesAndDrawsAsThePlainLoop)
{
    struct shape {
        const char* name;
        int families, perFamily;
        float minAge, ageSpan;
        int menPercent;
    };
    const std::vector<shape> shapes = {
        {"mixed town", 30, 3, 18.0f, 30.0f, 50},   {"one family", 1, 40, 18.0f, 20.0f, 50},
        {"all men", 20, 5, 18.0f, 20.0f, 100},     {"generations apart", 10, 6, 18.0f, 60.0f, 50},
        {"older women", 25, 2, 18.0f, 14.0f, 50},  {"few candidates", 3, 1, 18.0f, 25.0f, 50},
        {"one candidate", 1, 1, 18.0f, 25.0f, 50},
    };
    for (const shape& s : shapes) {
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << s.name << " seed " << seed);
            seedGameRandom(seed * 7919u);
            candidatePool pool;
            for (int f = 0; f < s.families; ++f) {
                ent::family* fam = pool.family();
                for (int k = 0; k < s.perFamily; ++k) {
                    // The draw is at most 99, so 100 percent makes everybody a man and no pair is
                    // possible.
                    const bool man = randomInt(0, 99) < s.menPercent;
                    float age = s.minAge + randomFloat(0.0f, s.ageSpan);
                    // In "older women" every woman is 6 to 14 years older
                    // than the youngest man may be: pairs need luck.
                    if (std::string(s.name) == "older women" && !man) age += 6.0f;
                    pool.add(fam, man ? 1 : 0, age);
                }
            }
            // Both searches begin from this one seed, taken after the population is complete. The
            // unsigned arithmetic may wrap without harm.
            const uint32_t start = static_cast<uint32_t>(gameRandom()) * 31u + seed;

            // The plain loop on a shuffled copy, as the town always did it.
            seedGameRandom(start);
            // A single candidate is not shuffled and so costs no draw. The fast search has to skip
            // the shuffle in the same case, or the draws compared below would differ.
            const bool shuffles = pool.list.size() > 1;
            const marriagePair plain = findMarriagePairPlain(shuffles ? shufflePointers(pool.list) : pool.list);
            const int plainNext = gameRandom();
            seedGameRandom(start);
            marriageSearch search(pool.list);
            const marriagePair fast = search.find(search.shuffledOrder());
            const int fastNext = gameRandom();

            EXPECT_EQ(fast.man, plain.man);
            EXPECT_EQ(fast.woman, plain.woman);
            EXPECT_EQ(fastNext, plainNext) << "the same number of draws";
            // A town such as "all men" yields no pair, so the sexes are looked at only when one
            // was found.
            if (plain) {
                EXPECT_EQ(plain.man->m_iSex, 1);
                EXPECT_EQ(plain.woman->m_iSex, 0);
            }
        }
    }
}

} // namespace
