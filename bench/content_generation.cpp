// Time to generate the whole game folder with the content generator, which
// the build runs whenever the generator changes. Read the figure from the
// release preset: build/release/bench/bench_content_generation.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_GenerateGameFolder(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vadrel_bench_content_" + std::to_string(::getpid()));
    const std::string command = std::string("\"") + VADREL_CONTENT_EXE + "\" \"" + folder.string() + "\"";
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the content generator failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GenerateGameFolder)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
