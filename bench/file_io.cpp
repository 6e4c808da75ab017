// 1 MB of int32 values through the file stream's typed transfers, beside one
// block transfer of the same bytes. Goal: the typed transfers stay within 2x
// of the block.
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
