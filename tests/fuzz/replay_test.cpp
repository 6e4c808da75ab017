#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "core/log.h"
#include "tests/fuzz/fuzz_readers.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a reader quietly: damaged inputs log their errors, which are not the
// point here.
bool readQuietly(const fuzzReader& reader, const std::vector<std::uint8_t>& input)
{
    const bool verbose = gbVerbose;
    gbVerbose = false;
    const bool taken = reader.read(input);
    gbVerbose = verbose;
    return taken;
}

class fuzzFolder {
public:
    fuzzFolder()
    {
        std::random_device seed;
        m_path =
            fs::temp_directory_path() / ("vadrel_seeds_" + std::to_string(::getpid()) + "_" + std::to_string(seed()));
        fs::create_directories(m_path);
    }
    ~fuzzFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

} // namespace

// Every input that once broke a reader is kept, named after the fault, in
// tests/fuzz/regressions/<reader>/; each goes through its reader again.
TEST(FuzzRegressions, EveryKeptInputIsReadCleanly)
{
    const fs::path regressions = fs::path(testSourceDir()) / "tests/fuzz/regressions";
    ASSERT_TRUE(fs::is_directory(regressions));
    int replayed = 0;
    for (const auto& folder : fs::directory_iterator(regressions)) {
        const fuzzReader* reader = findFuzzReader(folder.path().filename().string());
        ASSERT_NE(reader, nullptr) << "no reader is called " << folder.path().filename();
        for (const auto& input : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(input.path().string());
            readQuietly(*reader, fileBytes(input.path()));
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

// The seeds of the fuzz runs come from the game's own writers; every reader
// has some, and takes each of them in whole: a seed the reader refuses would
// start the fuzzer outside what the game really reads.
TEST(FuzzSeeds, EveryReaderReadsWhatTheGameWrites)
{
    for (const fuzzReader& reader : fuzzReaders()) {
        SCOPED_TRACE(reader.name);
        fuzzFolder seeds;
        reader.writeSeeds(seeds.path());
        int count = 0;
        for (const auto& input : fs::directory_iterator(seeds.path())) {
            EXPECT_TRUE(readQuietly(reader, fileBytes(input.path()))) << input.path().filename();
            ++count;
        }
        EXPECT_GT(count, 0);
    }
}
