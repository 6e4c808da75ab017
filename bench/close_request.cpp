#include "tests/core/temp_folder.h"
#include "tests/support/game_process.h"

#include <benchmark/benchmark.h>

#include <signal.h>

#include "tests/support/test_paths.h"
#include <filesystem>
#include <string>
#include <vector>

// How long the game takes to end after a close request (SIGTERM, which the
// game treats as the window's close), measured from the signal to the
// process's end, in three places: the main menu, the start of a level and
// the running world. Each round is a player's first start: the real program
// from the game folder, a home folder without settings, the offscreen video
// driver, which draws on the processor, where one frame takes seconds. The
// signal lands in the middle of a frame (its main scene) or of the level's
// start (as its maps load), where a check only between frames would wait
// longest. The goal: the
// game has ended within 1 s in each place on two cores (run under
// `taskset -c 0,1`), having gone through its ordinary shutdown.
// For reference, BM_KilledInTheMainMenu ends the game at the same point with
// SIGKILL, which it cannot catch: the time the system itself takes to end the
// process (its threads, its memory), which no shutdown can go below and which
// grows with the machine's load. Each round is a whole start of the game, so
// each benchmark runs three rounds and reports their mean.

namespace {

struct closePoint {
    std::vector<std::string> arguments;
    // The log lines to wait for, in order; the signal goes after the last.
    std::vector<std::string> lines;
    int signal = SIGTERM;
};

const closePoint kInTheMainMenu = {{"--log-first-menu-frame", "--log-frame-passes"},
                                   {"first menu frame shown", "frame pass: main scene"}};

void measureClose(benchmark::State& state, const closePoint& point)
{
    const std::string executable = (std::filesystem::path(testGameDir()) / "vadrel").string();
    for (auto _ : state) {
        tempFolder folder;
        const std::filesystem::path home = folder / "home";
        std::filesystem::create_directories(home);
        const std::filesystem::path log = home / "Documents/Vadrel/log.txt";

        gameProcess game(executable, home.string(), point.arguments);
        for (size_t i = 0; i < point.lines.size(); ++i) {
            // A line seen before (a frame pass) counts only once it comes again.
            const bool reached =
                i == 0 ? game.waitForLine(log, point.lines[i]) : game.waitForNewLine(log, point.lines[i]);
            if (!reached) {
                state.SkipWithError(
                    ("never logged \"" + point.lines[i] + "\": " + readText(log) + game.errors()).c_str());
                return;
            }
        }
        state.SetIterationTime(game.secondsToEndAfter(point.signal));
        if (point.signal == SIGKILL) continue;
        const std::string text = readText(log);
        if (game.waitForExit() != 0 || text.find("done exiting.\n") == std::string::npos) {
            state.SkipWithError(("the game did not end through its shutdown: " + text + game.errors()).c_str());
            return;
        }
    }
}

} // namespace

static void BM_CloseInTheMainMenu(benchmark::State& state) { measureClose(state, kInTheMainMenu); }
BENCHMARK(BM_CloseInTheMainMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_CloseWhileALevelStarts(benchmark::State& state)
{
    measureClose(state, {{"--start-level", "level06"}, {"uiMapView::startLevel level06", "reloadMaps"}});
}
BENCHMARK(BM_CloseWhileALevelStarts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_CloseInTheWorld(benchmark::State& state)
{
    measureClose(state, {{"--start-level", "level06", "--log-frame-passes"},
                         {"start options carried out", "frame pass: main scene"}});
}
BENCHMARK(BM_CloseInTheWorld)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_KilledInTheMainMenu(benchmark::State& state)
{
    closePoint killed = kInTheMainMenu;
    killed.signal = SIGKILL;
    measureClose(state, killed);
}
BENCHMARK(BM_KilledInTheMainMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
