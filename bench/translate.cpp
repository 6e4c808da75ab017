/*
 * Times the dictionary's translate against a linear scan of its records, on the same four lookups.
 * Both cases fetch one shared dictionary before their timed loop and end each pass with a wide
 * string, so their times can be compared.
 */
#include "app/localisation.h"
#include "text/translation_table.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// The game's own dictionary, as start-up loads it.
language& dictionary()
{
    // Built once, at the first call, because the library may call a benchmark function several
    // times; loading the table stays outside the timed loops.
    static language uk = [] {
        language lang(str("Ukrainian"));
        lang.addRecords(gaTranslationTable);
        return lang;
    }();
    return uk;
}

// The plain first-match scan over whole keys: the baseline the index must beat.
int scan(const language& lang, const std::string& key)
{
    for (int i = 0; i < lang.m_aRecords.size(); ++i)
        if (std::strcmp(lang.m_aRecords[i].m_sKey.c_str(), key.c_str()) == 0) return i;
    return -1;
}

struct lookup {
    const char* text;
    const char* context;
};

const lookup kEarlyHit{"Construction is paused", ""};
const lookup kLateHit{"Produces broadcloth from wool", ""};
// The scan puts the context in front of the text, so its key here is "until@December".
const lookup kContextHit{"December", "until@"};
const lookup kMiss{"A text that is not in the dictionary", ""};

void translateCase(benchmark::State& state, const lookup& l)
{
    language& lang = dictionary();
    str text(l.text);
    str context(l.context);
    wstr out;
    for (auto _ : state) {
        lang.translate(out, text, context);
        benchmark::DoNotOptimize(out.m_pData);
    }
}

void scanCase(benchmark::State& state, const lookup& l)
{
    const language& lang = dictionary();
    // Joined before the loop, so the scan's time leaves out building the key.
    const std::string key = std::string(l.context) + l.text;
    for (auto _ : state) {
        int i = scan(lang, key);
        // On a miss the key itself is widened, so found or not, each pass produces a string.
        wstr out = i < 0 ? widenText(key) : lang.m_aRecords[i].m_sText;
        benchmark::DoNotOptimize(out.m_pData);
    }
}

BENCHMARK_CAPTURE(translateCase, EarlyHit, kEarlyHit);
BENCHMARK_CAPTURE(translateCase, LateHit, kLateHit);
BENCHMARK_CAPTURE(translateCase, ContextHit, kContextHit);
BENCHMARK_CAPTURE(translateCase, Miss, kMiss);
BENCHMARK_CAPTURE(scanCase, EarlyHit, kEarlyHit);
BENCHMARK_CAPTURE(scanCase, LateHit, kLateHit);
BENCHMARK_CAPTURE(scanCase, ContextHit, kContextHit);
BENCHMARK_CAPTURE(scanCase, Miss, kMiss);

} // namespace
