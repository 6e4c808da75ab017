// The options page saves on every step of a slider, so one save must stay
// far below a frame: goal under 1 ms to a local folder, with no fsync.
#include "core/globals.h"
#include "settings/settings_writer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

static void BM_SaveSettings(benchmark::State& state)
{
    char pattern[] = "/tmp/vadrel_bench_settings_XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    gUserDirectory = wstr(pattern);
    for (auto _ : state) {
        gSavedSettings.iSoundVolume = static_cast<int32_t>(state.iterations() % 101);
        saveSettings();
    }
    gUserDirectory = wstr();
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);
