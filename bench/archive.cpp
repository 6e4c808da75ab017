// Opening every entry of a 2,000-entry "data.data" beside opening the same
// files loose. Goal: the directory is read once and kept, and each open
// through the archive stays within 2x of the loose open.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/utf.h"

namespace {

constexpr int kEntries = 2000;

// Builds the models folder and its archive once, in a folder of its own,
// and works there for the rest of the run.
class assetFolder {
public:
    assetFolder()
    {
        m_root = std::filesystem::temp_directory_path() / ("vadrel_bench_archive_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "models");
        std::filesystem::current_path(m_root);
        for (int i = 0; i < kEntries; ++i) {
            std::string folder = "set" + std::to_string(i % 20);
            std::string name = folder + "/model" + std::to_string(i) + ".tst";
            std::filesystem::create_directories("models/" + folder);
            std::ofstream("models/" + name, std::ios::binary) << std::string(64 + i % 200, 'x');
            m_archived.push_back(utf8ToWide(str(("models/" + name).c_str())));
        }
        rebuildDataFile();
        std::filesystem::rename("models", "loose");
        for (const wstr& path : m_archived) m_loose.push_back(wstr(u"loose/") + path.substr(7, path.length()));
    }
    ~assetFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::vector<wstr> m_archived;
    std::vector<wstr> m_loose;

private:
    std::filesystem::path m_root;
};

assetFolder& folder()
{
    static assetFolder instance;
    return instance;
}

void openEach(benchmark::State& state, const std::vector<wstr>& paths)
{
    size_t next = 0;
    for (auto _ : state) {
        file f(paths[next], FILE_READ);
        if (!f.isOpen()) {
            state.SkipWithError("an entry did not open");
            break;
        }
        int32_t first;
        f.readInt(first);
        benchmark::DoNotOptimize(first);
        next = (next + 1) % paths.size();
    }
}

void BM_OpenArchiveEntry(benchmark::State& state) { openEach(state, folder().m_archived); }

void BM_OpenLooseFile(benchmark::State& state) { openEach(state, folder().m_loose); }

} // namespace

BENCHMARK(BM_OpenArchiveEntry);
BENCHMARK(BM_OpenLooseFile);
