// Start-up model loading: one large model with anchor clustering, and the
// whole generated content set of the game folder.
#include "assets/model_file.h"
#include "assets/model_loader.h"
#include "assets/model_manifest.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "tests/support/test_paths.h"
#include <filesystem>
#include <string>

namespace {

// Runs in a folder of its own and comes back afterwards.
class currentFolder {
public:
    // The old folder is read in the initialiser, before the body changes it; the other way round,
    // the destructor would come back to the new folder.
    explicit currentFolder(const std::filesystem::path& path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~currentFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// 100,000 vertices on a 400 x 250 grid spread over 8 x 8 anchor clusters.
modelFile largeModel()
{
    modelFile m;
    m.sTexture = "gen_palette_a.png";
    constexpr int kColumns = 400, kRows = 250;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            modelFileVertex v;
            // x runs to 399 * 0.2 = 79.8 and z to 249 * 0.32 = 79.68, so the grid is nearly
            // square; the heights are whole numbers from 0 to 6.
            v.vPosition = {c * 0.2f, float((r * c) % 7), r * 0.32f};
            v.flU = c / float(kColumns);
            v.flV = r / float(kRows);
            m.aVertices.push_back(v);
        }
    // Stops one short of the last row and column, as each cell reaches to the next ones: 399 * 249
    // cells of two triangles give 198,702 triangles.
    for (int r = 0; r + 1 < kRows; ++r)
        for (int c = 0; c + 1 < kColumns; ++c) {
            const int i = r * kColumns + c;
            // The two triangles share the cell's diagonal. For the first cell they are 0, 1, 400
            // and 1, 401, 400.
            m.aIndices.insert(m.aIndices.end(), {i, i + 1, i + kColumns, i + 1, i + kColumns + 1, i + kColumns});
        }
    return m;
}

void BM_LoadLargeClusteredModel(benchmark::State& state)
{
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("vadrel_bench_models_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "models");
    std::string error;
    if (!saveModelFile(folder / "models" / "large.tst", largeModel(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        // The inner block ends this object's life, and so leaves the folder, before remove_all
        // deletes it.
        const currentFolder inside(folder);
        modelPathList list;
        list.add(str("large.tst"), 14.0f);
        const int total = 1;
        for (auto _ : state) {
            // Fresh assets each time, so every iteration loads into empty arrays instead of adding
            // to the last one's. Making and freeing them is part of the time measured.
            worldAssets world;
            modelLoadFailure failure;
            // The context holds only pointers to the assets, the total and the failure, so all
            // three must outlive the load.
            modelLoadContext context{&world, &total, false, &failure};
            if (!loadModelFile(context, list, world.m_aModelVertices, world.m_aModelIndices))
                state.SkipWithError(failure.m_sReason.c_str());
            benchmark::DoNotOptimize(world.m_aModels.size());
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLargeClusteredModel)->Unit(benchmark::kMillisecond);

bool contentComplete(const std::filesystem::path& gameDir)
{
    // Stops at the first missing name. Only the presence of a file is checked; a damaged one shows
    // up as a load failure in the benchmark.
    for (manifestList list : kManifestLists)
        for (const char* name : manifestNames(list))
            if (!std::filesystem::exists(gameDir / "models" / name)) return false;
    return true;
}

// Goal: under 2 s on one core.
void BM_LoadGeneratedContent(benchmark::State& state)
{
    const std::filesystem::path gameDir = testGameDir();
    // With models missing the run is skipped with a message, so the time of a partial set is not
    // reported as the whole one's.
    if (!contentComplete(gameDir)) {
        state.SkipWithError("the game folder does not hold every model of the manifest yet");
        return;
    }
    const currentFolder inside(gameDir);
    for (auto _ : state) {
        worldAssets world;
        modelLoadFailure failure;
        if (!loadAllModels(world, failure)) state.SkipWithError((failure.m_sFile + ": " + failure.m_sReason).c_str());
        benchmark::DoNotOptimize(world.m_aModels.size());
    }
}
BENCHMARK(BM_LoadGeneratedContent)->Unit(benchmark::kMillisecond);

} // namespace
