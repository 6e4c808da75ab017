#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "buildings/building.h"
#include "ent/family.h"
#include "tests/support/growing_town.h"
#include "tests/support/standing_watch.h"
#include "world/map_view.h"

namespace {

// The first months of a town whose player wants it larger
// (tests/support/growing_town.h), on level06 with the navigation threads
// running. The suite starts the level once and plays as far as a test run
// can afford, then looks back at what must have held by then.
constexpr double kMonthsPlayed = 10.0;
// A house placed this long before the end stands by then.
constexpr double kHouseRises = 2.0 * townRun::GAME_MONTH;
// How often the suite looks at the town, in frames.
constexpr int kSuiteLooksEvery = 40;
// A newcomer family comes at most a few hundred time units after the town
// offers all it asks for; a month is ample.
constexpr double kNewcomersWait = townRun::GAME_MONTH;

// Newcomers settle only in a house or a flat: the migration status counts a
// tavern without its keepers as housing too, and it is not one here.
bool freeHouseStands(uiMapView& w)
{
    for (ent::base* e : w.m_aBuildings)
        if (auto* b = e ? e->toBuilding() : nullptr; b && (b->isHata() || b->isRowhouseApartment()) &&
                                                     b->m_eState == ent::building::ACTIVE && !b->m_pFamily &&
                                                     !b->isOnHold())
            return true;
    return false;
}

bool newcomersWelcome(uiMapView& w)
{
    return w.m_bMigrationAllowed && freeHouseStands(w) && w.m_bJobsAvailable && w.m_bWaterSufficient &&
           w.m_iMarketState == 2 && w.m_iReligionState > 1 && w.m_iTavernState > 0;
}

// How long the town went on welcoming newcomers while none came, the
// longest such stretch, and how many newcomer families settled.
class newcomerWatch {
public:
    void look(uiMapView& w)
    {
        const double now = w.getGameTime();
        bool arrived = false;
        for (ent::family* f : w.m_aFamilies)
            if (!m_aSeen.count(f)) {
                m_aSeen.insert(f);
                arrived |= m_bStarted && !f->m_bInTent;
            }
        m_bStarted = true;
        if (arrived) ++m_iArrivals;
        if (arrived || !newcomersWelcome(w)) {
            m_dWelcomeSince = -1.0;
        } else if (m_dWelcomeSince < 0.0) {
            m_dWelcomeSince = now;
        }
        if (m_dWelcomeSince >= 0.0) m_dLongestWait = std::max(m_dLongestWait, now - m_dWelcomeSince);
    }

    int m_iArrivals = 0;
    double m_dLongestWait = 0.0;

private:
    std::set<const ent::family*> m_aSeen;
    bool m_bStarted = false;
    double m_dWelcomeSince = -1.0;
};

class GrowingTownThreads : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto started = std::chrono::steady_clock::now();
        s_town = std::make_unique<growingTown>();
        s_started = s_town->start();
        std::printf("[ growing town ] the level started in %.1f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (s_started) playTheFirstMonths();
    }
    static void TearDownTestSuite() { s_town.reset(); }

    void SetUp() override
    {
        if (!s_started) GTEST_SKIP() << "the level did not start: " << s_town->failure();
    }

    // The months the suite can afford, watched as they are played, with a
    // line a month on where the player stands.
    static void playTheFirstMonths()
    {
        const auto started = std::chrono::steady_clock::now();
        uiMapView& w = s_town->world();
        double nextLine = w.getGameTime();
        int frames = 0;
        s_town->runFor(kMonthsPlayed * townRun::GAME_MONTH, [&] {
            if (++frames % kSuiteLooksEvery != 0) return;
            s_standing.look(w);
            s_newcomers.look(w);
            if (w.getGameTime() < nextLine) return;
            nextLine += townRun::GAME_MONTH;
            std::printf("[ growing town ] %d citizens, %d families; %s\n", w.countCitizens(), w.m_aFamilies.size(),
                        s_town->summary().c_str());
            std::fflush(stdout);
        });
        std::printf("[ growing town ] %.0f months took %.1f s\n", kMonthsPlayed,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }

    static inline std::unique_ptr<growingTown> s_town;
    static inline bool s_started = false;
    static inline standingWatch s_standing;
    static inline newcomerWatch s_newcomers;
};

// Once a house stands free, a post is open, the wells hold water and the
// stalls sell food, a newcomer family comes within the month.
TEST_F(GrowingTownThreads, NewcomersSettleOnceHousesAndPostsAreFree)
{
    std::printf("[ growing town ] %d families settled\n", s_newcomers.m_iArrivals);
    EXPECT_LT(s_newcomers.m_dLongestWait, kNewcomersWait) << s_town->summary();
}

// The camp's houses, and the houses the player adds ahead of the
// newcomers, stand within two months of being placed: builders are kept at
// the sites, and the sites find their materials.
TEST_F(GrowingTownThreads, TheHousesPlacedInTheFirstMonthsStand)
{
    growingTown& town = *s_town;
    const double now = town.world().getGameTime();
    for (const townRun::placedBuilding& p : town.run().placed()) {
        const ent::building& b = *p.m_pBuilding;
        if (!b.isHata() || now - town.placedAt(b) < kHouseRises) continue;
        EXPECT_EQ(b.m_eState, ent::building::ACTIVE)
            << "a house placed on day " << town.placedAt(b) / townRun::GAME_YEAR * 365.0 << ": " << town.summary();
    }
    EXPECT_GT(town.housesAdded(), 0) << town.summary();
    EXPECT_EQ(town.housesUnplaced(), 0) << town.summary();
    EXPECT_EQ(town.run().departures().count(ent::family::REASON_TENT_IN_WINTER), 0u);
}

// No family leaves for want of clothing: the trading post buys what the
// town cannot make, and the stalls sell it.
TEST_F(GrowingTownThreads, NoFamilyLeavesForWantOfClothing)
{
    const auto& gone = s_town->run().departures();
    for (int32_t reason : {ent::family::REASON_CLOTHES, ent::family::REASON_WARM_CLOTHES, ent::family::REASON_SHOES})
        EXPECT_EQ(gone.count(reason), 0u) << townRun::departureName(reason);
    EXPECT_FALSE(s_town->dealsMade().empty()) << s_town->summary();
}

// No builder or carrier stands still with work queued for a tenth of a year.
TEST_F(GrowingTownThreads, NoCitizenStandsStillWithWorkQueued)
{
    EXPECT_LT(s_standing.m_dLongest, standingWatch::STANDING_LIMIT) << s_standing.m_sLongest;
}

// The grown town, saved and loaded into a game just started as the main
// menu loads it, saves again byte for byte: the round trip keeps every
// building's links to its trees, goods, workers and plans. Last, because
// the second game reseeds the game's dice.
TEST_F(GrowingTownThreads, TheGrownTownLoadsIntoAFreshGameAsSaved)
{
    EXPECT_TRUE(s_town->run().town().loadsIntoAFreshGameAndSavesTheSame("grown_town")) << s_town->summary();
}

} // namespace
