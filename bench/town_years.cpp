// A town started as a player starts it (tests/support/town_run.h) lives
// through its years: the world's frame, with the navigation threads running,
// is timed frame by frame. Goal for this town on one core: a mean under 1 ms
// and a 99th percentile under 5 ms. The population at the end of each year is
// reported as a counter and a log line, with the families gone so far by the
// reason they gave.
//
// VADREL_TOWN_YEARS sets how many game years run (ten unless set; a fraction
// runs part of one): the test run's smoke start runs a few game days.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/town_run.h"
#include "world/map_view.h"

namespace {

double yearsToRun()
{
    const char* set = std::getenv("VADREL_TOWN_YEARS");
    const double years = set ? std::atof(set) : 10.0;
    return years > 0.0 ? years : 10.0;
}

void BM_TownYears(benchmark::State& state)
{
    const double years = yearsToRun();
    for (auto _ : state) {
        townRun run;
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
        while (w.getGameTime() < end) {
            const auto t0 = std::chrono::steady_clock::now();
            run.frame();
            ticks.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (w.getGameTime() >= begin + year * townRun::GAME_YEAR) {
                std::printf("[ town years ] year %d: %d citizens, %d families; families gone:", year,
                            w.countCitizens(), w.m_aFamilies.size());
                for (const auto& [reason, count] : run.departures())
                    std::printf(" %d (%s)", count, townRun::departureName(reason));
                std::printf("\n");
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
    }
}
BENCHMARK(BM_TownYears)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
