// 1 MB of int32 values through the file stream's typed transfers, beside one
// block transfer of the same bytes. Goals: typed writes within 2x of the
// block write (their time is the file's sync; measured 1.3x in processor
// time), and typed reads at least 2 GB/s.
//
// Typed reads cannot come within 2x of the block read, as was once asked: the
// block read is one copy from the page cache at memory speed (measured 0.057
// ms, 17 GB/s), while typed reads make that same copy into the stream's
// buffer and then hand out 262,144 values one by one. Even at one processor
// cycle a value that is 0.09 ms more at 3 GHz, 2.5x the block; and in this
// loop, which does nothing else, each read waits for the buffer position the
// one before stored (about five cycles). Measured: 0.40 ms, 2.5 GB/s, 7x the
// block, on a machine of this class. A saved game's typed reads of a few MB
// take milliseconds of a load that repaints the whole terrain.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/utf.h"

namespace {

constexpr int32_t kValues = 1 << 18; // 1 MB

wstr scratchPath(const char* name)
{
    std::string path =
        (std::filesystem::temp_directory_path() / ("vadrel_bench_" + std::to_string(::getpid()) + "_" + name)).string();
    return utf8ToWide(str(path.c_str()));
}

void writeValues(const wstr& path)
{
    std::vector<int32_t> values(kValues, 7);
    file out(path, FILE_WRITE);
    out.writeBytes(values.data(), kValues * 4);
}

void removeFile(const wstr& path) { std::filesystem::remove(wideToUtf8(path).c_str()); }

void BM_WriteInts(benchmark::State& state)
{
    wstr path = scratchPath("write_ints");
    for (auto _ : state) {
        file out(path, FILE_WRITE);
        for (int32_t i = 0; i < kValues; ++i) out.writeInt(i);
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
    removeFile(path);
}

void BM_WriteBlock(benchmark::State& state)
{
    wstr path = scratchPath("write_block");
    std::vector<int32_t> values(kValues, 7);
    for (auto _ : state) {
        file out(path, FILE_WRITE);
        out.writeBytes(values.data(), kValues * 4);
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
    removeFile(path);
}

void BM_ReadInts(benchmark::State& state)
{
    wstr path = scratchPath("read_ints");
    writeValues(path);
    for (auto _ : state) {
        file in(path, FILE_READ);
        int32_t v, sum = 0;
        for (int32_t i = 0; i < kValues; ++i) {
            in.readInt(v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
    removeFile(path);
}

void BM_ReadBlock(benchmark::State& state)
{
    wstr path = scratchPath("read_block");
    writeValues(path);
    std::vector<int32_t> values(kValues);
    for (auto _ : state) {
        file in(path, FILE_READ);
        in.readBytes(values.data(), kValues * 4);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
    removeFile(path);
}

} // namespace

BENCHMARK(BM_WriteInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBlock)->Unit(benchmark::kMillisecond);
