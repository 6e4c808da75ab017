#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "buildings/building.h"
#include "buildings/town/building_shop.h"
#include "core/utf.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/task.h"
#include "tests/support/town_run.h"
#include "world/map_view.h"

namespace {

using ent::resource;

// A citizen standing on the same spot with the same plan step in front of
// him and more plans waiting for this long has stopped living: no step of
// the game keeps a citizen still for a tenth of a year.
constexpr double kStandingLimit = townRun::GAME_YEAR / 10.0;
// How often the run looks at every agent, in frames.
constexpr int kLookEvery = 40;

// Watches every agent of the world for one that stands still with plans
// queued, and keeps the longest such stand it saw.
class standingWatch {
public:
    struct seen {
        vec3 m_vPos;
        const ai::task* m_pTask = nullptr;
        const ai::action* m_pFront = nullptr;
        int m_iSteps = 0;
        double m_dSince = 0.0;
    };

    void look(uiMapView& w)
    {
        const double now = w.getGameTime();
        std::map<const ent::base*, seen> still;
        for (ent::base* e : w.m_aCitizens) {
            auto* a = dynamic_cast<ent::agent*>(e);
            if (!a || !hasQueuedPlan(*a)) continue;
            seen s{a->m_vPos, a->m_pTask.get(), a->m_pTask ? a->m_pTask->front() : nullptr,
                   a->m_pTask ? a->m_pTask->m_aActions.size() : 0, now};
            auto before = m_aSeen.find(a);
            if (before != m_aSeen.end() && sameStand(before->second, s)) s.m_dSince = before->second.m_dSince;
            still[a] = s;
            const double stood = now - s.m_dSince;
            if (stood > m_dLongest) {
                m_dLongest = stood;
                m_sLongest = describe(*a, s);
            }
        }
        m_aSeen = std::move(still);
    }

    double m_dLongest = 0.0;
    std::string m_sLongest;

private:
    static bool hasQueuedPlan(const ent::agent& a)
    {
        return !a.m_aTaskQueue.isEmpty() || (a.m_pTask && a.m_pTask->hasActions());
    }
    static bool sameStand(const seen& a, const seen& b)
    {
        return (a.m_vPos - b.m_vPos).length() < 1.0f && a.m_pTask == b.m_pTask && a.m_pFront == b.m_pFront &&
               a.m_iSteps == b.m_iSteps;
    }
    static std::string describe(const ent::agent& a, const seen& s)
    {
        std::ostringstream out;
        out << a.m_sTypeName.c_str() << " at (" << s.m_vPos.x << ", " << s.m_vPos.z << ") with "
            << a.m_aTaskQueue.size() << " queued plans";
        if (s.m_pFront) out << ", front step of kind " << s.m_pFront->m_iKind;
        return out.str();
    }

    std::map<const ent::base*, seen> m_aSeen;
};

// A line a month on how the town stands: when a check fails, the diary says
// where the year went wrong.
class townDiary {
public:
    void look(uiMapView& w, const townRun& run)
    {
        if (w.getGameTime() < m_dNextLine) return;
        m_dNextLine = w.getGameTime() + townRun::GAME_MONTH;
        int finished = 0, tents = 0;
        for (const townRun::placedBuilding& p : run.placed())
            finished += p.m_pBuilding->m_eState == ent::building::ACTIVE;
        for (ent::family* f : w.m_aFamilies) tents += f->m_bInTent;
        float food = 0.0f;
        for (int32_t type = 1; type < resource::COUNT; ++type)
            if (resource::isFood(static_cast<resource::type>(type)))
                food += w.getResourceTotal(static_cast<resource::type>(type), true);
        std::printf("[ town run ] day %5.0f: %3d citizens, %2d families (%d in tents), %2d/%zu built, "
                    "food %.0f, water %.0f, firewood %.0f, charcoal %.0f, metal parts %.0f, stone %.0f, "
                    "families gone:",
                    w.getGameTime() / 20000.0 * 365.0, w.countCitizens(), w.m_aFamilies.size(), tents, finished,
                    run.placed().size(), food, w.getResourceTotal(resource::DRINKING_WATER, true),
                    w.getResourceTotal(resource::FIREWOOD, true), w.getResourceTotal(resource::CHARCOAL, true),
                    w.getResourceTotal(resource::METAL_PARTS, true), w.getResourceTotal(resource::STONE, true));
        for (const auto& [reason, count] : run.departures())
            std::printf(" %d (%s)", count, townRun::departureName(reason));
        std::printf("\n");
        for (const townRun::placedBuilding& p : run.placed())
            if (p.m_pBuilding->m_eState != ent::building::ACTIVE) {
                std::printf("[ town run ]     %s %.0f%%: %s\n", p.m_pBuilding->m_sTypeName.c_str(),
                            100.0f * p.m_pBuilding->getConstructionProgress(),
                            wideToUtf8(p.m_pBuilding->getStatusText()).c_str());
                break;
            }
        std::fflush(stdout);
    }

private:
    double m_dNextLine = 0.0;
};

// The buildings that wait for the mining camp's stone, as the run starts.
void printWhatNeedsStone(const townRun& run)
{
    for (const townRun::placedBuilding& p : run.placed()) {
        const auto materials = townRun::materialsOf(*p.m_pBuilding);
        const auto stone = materials.find(resource::STONE);
        if (stone != materials.end())
            std::printf("[ town run ] %s needs %.0f stone\n", p.m_pBuilding->m_sTypeName.c_str(), stone->second);
    }
}

bool isLivingCitizen(uiMapView& w, const ent::base* e)
{
    for (ent::base* c : w.m_aCitizens)
        if (c == e) return true;
    return false;
}

bool inTown(uiMapView& w, const ent::family* f)
{
    for (ent::family* g : w.m_aFamilies)
        if (g == f) return true;
    return false;
}

// The first year of a town started as a player starts it: the camp through
// its ghost, the town through the build bar and its ghost, posts opened and
// stall goods chosen in the panels, the navigation threads finding the ways.
// Its wood and firewood come from its forestry, its thatch from its
// thatchery, its clay from its clay pit and the stone of the town hall and
// the chapel from its mining camp, whose carts the carpentry builds with the
// smithy's metal parts: every building is finished, every camp family has
// left its tent for a house before the winter, and the families are still
// warm and in town after it.
TEST(TownRunThreads, TheTownLivesThroughItsFirstYear)
{
    const auto started = std::chrono::steady_clock::now();
    townRun run;
    ASSERT_TRUE(run.start()) << run.failure();
    uiMapView& w = run.world();
    EXPECT_TRUE(run.unplaced().empty()) << "no valid place for " << run.unplaced().front();
    printWhatNeedsStone(run);

    standingWatch watch;
    townDiary diary;
    std::set<const ent::family*> housed;
    std::map<const ent::building*, bool> keeperAtWorkLastMonth;
    // A stall sells out between deliveries: what counts is that it was
    // stocked in the last month.
    std::map<const ent::building*, bool> stockedLastMonth;
    // A home burns its firewood between purchases: what counts is that it
    // held some in the last month, the depth of the winter.
    std::map<const ent::family*, bool> warmLastMonth;
    const double lastMonth = w.getGameTime() + townRun::GAME_YEAR - townRun::GAME_MONTH;
    int frames = 0;
    run.runFor(townRun::GAME_YEAR, [&] {
        if (++frames % kLookEvery != 0) return;
        watch.look(w);
        diary.look(w, run);
        for (ent::family* f : w.m_aFamilies)
            if (f->m_pDwelling && !f->m_bInTent) housed.insert(f);
        if (w.getGameTime() < lastMonth) return;
        for (ent::family* f : w.m_aFamilies)
            if (f->m_pDwelling && !f->m_bInTent)
                warmLastMonth[f] |= f->m_pDwelling->getResourceAmount(resource::FIREWOOD, false, false) > 0.0f;
        for (const townRun::placedBuilding& p : run.placed())
            if (p.m_pBuilding->isShop()) {
                for (ent::citizen* keeper : p.m_pBuilding->m_aWorkers)
                    keeperAtWorkLastMonth[p.m_pBuilding] |= keeper->m_bAtWork;
                stockedLastMonth[p.m_pBuilding] |=
                    p.m_pBuilding->getResourceAmount(resource::FIREWOOD, false, false) > 0.0f;
            }
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ town run ] the first year took %.1f s with %d citizens\n", seconds, w.countCitizens());

    for (const townRun::placedBuilding& p : run.placed()) {
        ent::building& b = *p.m_pBuilding;
        // The town holds or makes every material it builds with, so every
        // building is weighed and must stand by the year's end.
        EXPECT_TRUE(p.m_bMaterialsExist) << b.m_sTypeName.c_str()
                                         << " waits for a material the town neither holds nor makes";
        if (p.m_bMaterialsExist) {
            EXPECT_EQ(b.m_eState, ent::building::ACTIVE) << b.m_sTypeName.c_str() << " is not finished";
        }
        if (b.isType(str("building_smithy"))) {
            EXPECT_LE(b.getStockLimit(resource::NAIL), 200.0f) << "the smithy's nails limit was not lowered";
        }
        if (!b.isShop()) continue;
        EXPECT_TRUE(stockedLastMonth[&b]) << "a stall held no firewood in the last month";
        EXPECT_FALSE(b.m_aWorkers.isEmpty()) << "a stall has no keeper";
        EXPECT_TRUE(keeperAtWorkLastMonth[&b]) << "a stall's keeper was never at work in the last month";
    }
    for (ent::base* e : w.m_aCarts) {
        auto* cart = dynamic_cast<ent::base_cart*>(e);
        if (!cart || cart->m_eState != ent::base_cart::IN_USE) continue;
        EXPECT_TRUE(isLivingCitizen(w, cart->m_pMaster)) << "a cart is in use without a living master";
    }
    EXPECT_FALSE(housed.empty()) << "no camp family moved into a house";
    for (const ent::family* f : housed) {
        EXPECT_TRUE(inTown(w, f)) << "a housed family left the town";
        if (inTown(w, f)) {
            EXPECT_TRUE(warmLastMonth[f]) << "a housed family had no firewood in the last month";
        }
    }
    EXPECT_EQ(run.departures().count(ent::family::REASON_TENT_IN_WINTER), 0u)
        << "a camp family was still in its tent when winter came";
    EXPECT_EQ(run.departures().count(ent::family::REASON_FIREWOOD), 0u) << "families left for want of firewood";
    EXPECT_LT(watch.m_dLongest, kStandingLimit) << watch.m_sLongest;
}

} // namespace
