// A town started as a player starts it and grown by a player who wants it
// larger (tests/support/growing_town.h) lives through its years: the world's
// frame, with the navigation threads running, is timed frame by frame. Goal
// for this town on one core: a mean under 1 ms and a 99th percentile under
// 5 ms. The population at the end of each year is reported as a counter and
// a log line, with the families gone so far by the reason they gave.
// Growth goals on level06: at least 150 people at the end of year ten, more
// at the end of every year from the second, no family gone for want of
// clothing, at most one a year for any reason.
//
// VADREL_TOWN_YEARS sets how many game years run (ten unless set; a fraction
// runs part of one): the test run's smoke start runs a few game days.
// VADREL_TOWN_LEVEL names the level (level06 unless set). VADREL_TOWN_KEEP
// set keeps the town as the run leaves it, saved in the build tree
// (bench/kept_town.h), for bench_save_game to save and load: a run of the
// ten years then gives it a real grown town.
// tick_mean_ms and tick_p99_ms time the game's ticks alone (a panel the
// player opens lets the world run a few dozen of them), tick_cpu_* the same
// ticks in the process's processor time, which a loaded machine leaves
// alone; frame_mean_ms and frame_p99_ms time each frame with the player's
// part around it. nav_wait_ticks counts the ticks that waited for a path
// answer not yet given, nav_waited_s and nav_wait_longest_ms the wait.
//
// BM_KeptTownTicks, listed while the kept level06 town is there, loads it
// as the main menu's Load does and times its ticks, VADREL_KEPT_TICKS of
// them (2,000 unless set), nobody playing: the grown town's tick on its own,
// short enough to run under a profiler. VADREL_KEPT_STEPS set prints the
// tick's steps by their total time and their worst, and the searched path
// answers that found no way, by asker and destination (such a search walks
// all the graph it can reach, unless the pair found none before and the
// graph has not changed since), and the nodes the searches expanded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/kept_town.h"
#include "core/utf.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "tests/support/growing_town.h"
#include "tests/support/scenario_town.h"
#include "tests/support/user_folder.h"
#include "world/map_view.h"
#include "world/nav/path_search.h"
#include "world/nav/unreachable_pairs.h"

namespace {

double yearsToRun()
{
    const char* set = std::getenv("VADREL_TOWN_YEARS");
    const double years = set ? std::atof(set) : 10.0;
    return years > 0.0 ? years : 10.0;
}

std::string levelToRun()
{
    const char* set = std::getenv("VADREL_TOWN_LEVEL");
    return set && *set ? set : scenarioTown::LEVEL;
}

// The town saved as a player saves it, where bench_save_game finds it.
void keepTheTown(growingTown& run, const std::string& level)
{
    const scopedUserFolder user(keptTownFolder());
    const std::string name = keptTownSave(level);
    run.world().saveGame(utf8ToWide(str(name.c_str())));
    std::printf("[ town years ] the town of %d citizens is kept in %s\n", run.world().countCitizens(),
                user.save(name).string().c_str());
}

// The mean and the 99th percentile of the times, in ms, as `name`_mean_ms
// and `name`_p99_ms; the total in seconds.
double reportTimes(benchmark::State& state, const std::string& name, const std::vector<double>& times)
{
    if (times.empty()) return 0.0;
    double total = 0.0;
    for (double t : times) total += t;
    std::vector<double> sorted = times;
    const size_t p99 = std::min(sorted.size() - 1, sorted.size() * 99 / 100);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(p99), sorted.end());
    state.counters[name + "_mean_ms"] = 1000.0 * total / static_cast<double>(times.size());
    state.counters[name + "_p99_ms"] = 1000.0 * sorted[p99];
    return total;
}

void BM_TownYears(benchmark::State& state)
{
    const double years = yearsToRun();
    const std::string level = levelToRun();
    for (auto _ : state) {
        growingTown run(level);
        if (!run.start()) {
            state.SkipWithError(run.failure().c_str());
            return;
        }
        uiMapView& w = run.world();
        const double begin = w.getGameTime();
        const double end = begin + years * townRun::GAME_YEAR;
        const size_t frameCount = static_cast<size_t>(years * townRun::GAME_YEAR / townRun::FRAME_SECONDS) + 16;
        std::vector<double> frames;
        scenarioTown::tickTimes ticks;
        frames.reserve(frameCount);
        ticks.m_aWall.reserve(frameCount);
        ticks.m_aProcessor.reserve(frameCount);
        run.run().town().timeTicksInto(&ticks);
        int year = 1;
        // VADREL_TOWN_DIARY set: a line a month on where the player stands.
        const bool diary = std::getenv("VADREL_TOWN_DIARY") != nullptr;
        double nextLine = begin;
        if (diary) std::printf("[ town years ] %s\n", run.offersOnTheMap().c_str());
        while (w.getGameTime() < end) {
            const auto t0 = std::chrono::steady_clock::now();
            run.frame();
            frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (diary && w.getGameTime() >= nextLine) {
                nextLine += townRun::GAME_MONTH;
                std::printf("[ town years ] day %.0f: %d citizens, %d families; %s\n",
                            (w.getGameTime() - begin) / townRun::GAME_YEAR * 365.0, w.countCitizens(),
                            w.m_aFamilies.size(), run.summary().c_str());
                std::fflush(stdout);
            }
            if (w.getGameTime() >= begin + year * townRun::GAME_YEAR) {
                std::printf("[ town years ] %s year %d: %d citizens, %d families; families gone:", level.c_str(), year,
                            w.countCitizens(), w.m_aFamilies.size());
                for (const auto& [reason, count] : run.run().departures())
                    std::printf(" %d (%s)", count, townRun::departureName(reason));
                std::printf("\n[ town years ]     %s\n", run.summary().c_str());
                std::fflush(stdout);
                state.counters["population_year" + std::to_string(year)] = w.countCitizens();
                ++year;
            }
        }
        run.run().town().timeTicksInto(nullptr);
        state.SetIterationTime(reportTimes(state, "frame", frames));
        reportTimes(state, "tick", ticks.m_aWall);
        reportTimes(state, "tick_cpu", ticks.m_aProcessor);
        state.counters["ticks"] = static_cast<double>(ticks.m_aWall.size());
        state.counters["population"] = w.countCitizens();
        state.counters["nav_wait_ticks"] = static_cast<double>(w.m_navWaits.iWaits);
        state.counters["nav_waited_s"] = w.m_navWaits.dSecondsWaited;
        state.counters["nav_wait_longest_ms"] = w.m_navWaits.dLongestWait * 1000.0;
        if (std::getenv("VADREL_TOWN_KEEP")) keepTheTown(run, level);
    }
}
BENCHMARK(BM_TownYears)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

const std::string kKeptLevel = "level06";

int keptTicksToRun()
{
    const char* set = std::getenv("VADREL_KEPT_TICKS");
    const int ticks = set ? std::atoi(set) : 2000;
    return ticks > 0 ? ticks : 2000;
}

// The time of each step of the tick (worldState::step names them), from
// the step before it or the tick's start.
class stepClock {
public:
    explicit stepClock(uiMapView& w) : m_world(w)
    {
        w.m_fnStepHook = [this](const char* name) {
            const auto now = std::chrono::steady_clock::now();
            const double t = std::chrono::duration<double>(now - m_last).count();
            auto& [total, worst] = m_steps[name];
            total += t;
            worst = std::max(worst, t);
            m_last = now;
        };
        w.m_fnPathAnswerHook = [this](const PathRequest& request, const chunk_array<pathPoint>& answer) {
            if (!request.m_bSearched) return;
            ++m_iSearched;
            if (answer.size() >= 2) return;
            const NavNode* target = request.m_pTarget.get();
            const ent::base* at = target ? target->pBuilding : nullptr;
            ++m_aNoWay[{request.m_pAgent ? request.m_pAgent->m_sTypeName.c_str() : "no agent",
                        at ? at->m_sTypeName.c_str() : "open ground"}];
        };
    }
    ~stepClock()
    {
        m_world.m_fnStepHook = nullptr;
        m_world.m_fnPathAnswerHook = nullptr;
        std::vector<std::pair<std::string, std::pair<double, double>>> rows(m_steps.begin(), m_steps.end());
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
        for (const auto& [name, times] : rows)
            std::printf("[ kept town ] %-40s total %9.2f ms, worst %7.3f ms\n", name.c_str(), 1000.0 * times.first,
                        1000.0 * times.second);
        int noWay = 0;
        for (const auto& [what, count] : m_aNoWay) noWay += count;
        std::printf("[ kept town ] %d path searches, %d found no way (%lld known from before), %lld nodes expanded\n",
                    m_iSearched, noWay, static_cast<long long>(unreachableRecalls() - m_iRecalls),
                    static_cast<long long>(pathSearchExpansions() - m_iExpansions));
        for (const auto& [what, count] : m_aNoWay)
            std::printf("[ kept town ]   %5d %s -> %s\n", count, what.first.c_str(), what.second.c_str());
    }
    stepClock(const stepClock&) = delete;
    stepClock& operator=(const stepClock&) = delete;
    void tickStarts() { m_last = std::chrono::steady_clock::now(); }

private:
    uiMapView& m_world;
    std::chrono::steady_clock::time_point m_last;
    std::map<std::string, std::pair<double, double>> m_steps;
    int m_iSearched = 0;
    const int64_t m_iExpansions = pathSearchExpansions();
    const int64_t m_iRecalls = unreachableRecalls();
    std::map<std::pair<std::string, std::string>, int> m_aNoWay;
};

void BM_KeptTownTicks(benchmark::State& state)
{
    for (auto _ : state) {
        scenarioTown game;
        {
            const scopedUserFolder kept(keptTownFolder());
            if (!game.loadSavedGame(utf8ToWide(str(keptTownSave(kKeptLevel).c_str())))) {
                state.SkipWithError(game.failure().c_str());
                return;
            }
        }
        const int count = keptTicksToRun();
        scenarioTown::tickTimes ticks;
        {
            std::unique_ptr<stepClock> steps;
            if (std::getenv("VADREL_KEPT_STEPS")) steps = std::make_unique<stepClock>(game.world());
            game.timeTicksInto(&ticks);
            for (int i = 0; i < count; ++i) {
                if (steps) steps->tickStarts();
                game.frame();
            }
            game.timeTicksInto(nullptr);
        }
        state.SetIterationTime(reportTimes(state, "tick", ticks.m_aWall));
        reportTimes(state, "tick_cpu", ticks.m_aProcessor);
        state.counters["ticks"] = static_cast<double>(ticks.m_aWall.size());
        state.counters["citizens"] = game.world().countCitizens();
        state.counters["trees"] = game.world().m_aTrees.size();
    }
}

[[maybe_unused]] const bool kKeptTownListed = [] {
    std::error_code ignored;
    if (!std::filesystem::exists(keptTownFolder() / "save" / keptTownSave(kKeptLevel), ignored)) return false;
    benchmark::RegisterBenchmark("BM_KeptTownTicks", BM_KeptTownTicks)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
