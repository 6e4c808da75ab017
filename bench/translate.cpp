#include "app/localisation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kRecords = 1200;

// A dictionary the size of the game's: plain keys, some with a context.
language& dictionary()
{
    static language uk = [] {
        language lang(str("Ukrainian"));
        chunk_array<textRecord> table;
        char key[64];
        for (int i = 0; i < kRecords; ++i) {
            std::snprintf(key, sizeof key, i % 10 == 0 ? "until@Word number %d" : "Word number %d", i);
            table.push(textRecord(str(key), wstr(u"Слово")));
        }
        lang.addRecords(table);
        return lang;
    }();
    return uk;
}

// The plain first-match scan, for comparison.
int scan(const language& lang, const char* key)
{
    for (int i = 0; i < lang.m_aRecords.size(); ++i)
        if (std::strcmp(lang.m_aRecords[i].m_sKey.c_str(), key) == 0)
            return i;
    return -1;
}

void TranslateHit(benchmark::State& state)
{
    language& lang = dictionary();
    str text("Word number 1187");
    str context;
    wstr out;
    for (auto _ : state) {
        lang.translate(out, text, context);
        benchmark::DoNotOptimize(out.m_pData);
    }
}
BENCHMARK(TranslateHit);

void TranslateHitWithContext(benchmark::State& state)
{
    language& lang = dictionary();
    str text("Word number 1180");
    str context("until@");
    wstr out;
    for (auto _ : state) {
        lang.translate(out, text, context);
        benchmark::DoNotOptimize(out.m_pData);
    }
}
BENCHMARK(TranslateHitWithContext);

void TranslateMiss(benchmark::State& state)
{
    language& lang = dictionary();
    str text("A text that is not in the dictionary");
    str context;
    wstr out;
    for (auto _ : state) {
        lang.translate(out, text, context);
        benchmark::DoNotOptimize(out.m_pData);
    }
}
BENCHMARK(TranslateMiss);

void LinearScanHit(benchmark::State& state)
{
    const language& lang = dictionary();
    for (auto _ : state)
        benchmark::DoNotOptimize(scan(lang, "Word number 1187"));
}
BENCHMARK(LinearScanHit);

void LinearScanMiss(benchmark::State& state)
{
    const language& lang = dictionary();
    for (auto _ : state)
        benchmark::DoNotOptimize(scan(lang, "A text that is not in the dictionary"));
}
BENCHMARK(LinearScanMiss);

} // namespace
