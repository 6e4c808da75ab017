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
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/kept_town.h"
#include "core/utf.h"
#include "tests/support/growing_town.h"
#include "tests/support/user_folder.h"
#include "world/map_view.h"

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
        std::vector<double> ticks;
        ticks.reserve(static_cast<size_t>(years * townRun::GAME_YEAR / townRun::FRAME_SECONDS) + 16);
        int year = 1;
        // VADREL_TOWN_DIARY set: a line a month on where the player stands.
        const bool diary = std::getenv("VADREL_TOWN_DIARY") != nullptr;
        double nextLine = begin;
        if (diary) std::printf("[ town years ] %s\n", run.offersOnTheMap().c_str());
        while (w.getGameTime() < end) {
            const auto t0 = std::chrono::steady_clock::now();
            run.frame();
            ticks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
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
        double total = 0.0;
        for (double t : ticks) total += t;
        state.SetIterationTime(total);
        std::vector<double> sorted = ticks;
        const size_t p99 = std::min(sorted.size() - 1, sorted.size() * 99 / 100);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(p99), sorted.end());
        state.counters["tick_mean_ms"] = 1000.0 * total / static_cast<double>(ticks.size());
        state.counters["tick_p99_ms"] = 1000.0 * sorted[p99];
        state.counters["ticks"] = static_cast<double>(ticks.size());
        state.counters["population"] = w.countCitizens();
        if (std::getenv("VADREL_TOWN_KEEP")) keepTheTown(run, level);
    }
}
BENCHMARK(BM_TownYears)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
