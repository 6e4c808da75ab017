#include "tests/core/temp_folder.h"
#include "tests/support/game_process.h"

#include <benchmark/benchmark.h>

#include "tests/support/test_paths.h"
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

// The game from its start to the first frame that shows the main menu, run
// as a player's first start: the real program from the game folder, a home
// folder without settings, the offscreen video driver, so that it draws on
// the processor and lowers its settings to suit. The goals: the menu within
// 10 s on two cores (run under `taskset -c 0,1`), and at most 800 MB
// resident once it shows.

namespace {

// A value of /proc/<pid>/status in MB ("VmRSS", "VmHWM"), -1 when missing.
double statusMegabytes(pid_t pid, const std::string& key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key + ":")) return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    return -1.0;
}

} // namespace

static void BM_StartToMainMenu(benchmark::State& state)
{
    const std::string executable = (std::filesystem::path(testGameDir()) / "vadrel").string();
    double rss = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        tempFolder folder;
        const std::filesystem::path home = folder / "home";
        std::filesystem::create_directories(home);
        const std::filesystem::path log = home / "Documents/Vadrel/log.txt";

        const auto start = std::chrono::steady_clock::now();
        gameProcess game(executable, home.string(), {"--log-first-menu-frame"});
        if (!game.waitForLine(log, "first menu frame shown")) {
            state.SkipWithError(("the main menu never showed: " + readText(log) + game.errors()).c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        rss = statusMegabytes(game.pid(), "VmRSS");
        peak = statusMegabytes(game.pid(), "VmHWM");
        game.terminate();
        if (game.waitForExit() != 0) {
            state.SkipWithError(("the game did not end cleanly: " + game.errors()).c_str());
            break;
        }
    }
    state.counters["VmRSS_MB"] = rss;
    state.counters["VmHWM_MB"] = peak;
    state.SetLabel("goals: <= 10 s on two cores, <= 800 MB resident at the menu");
}
BENCHMARK(BM_StartToMainMenu)->UseManualTime()->Unit(benchmark::kSecond);
