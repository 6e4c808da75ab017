// Saving the headless town: 1,500 citizens, 400 houses, the node graph, a
// full link table, a path cache over every chunk list and 20,000 trees.
// Goals on a 2-core machine: the save (no thumbnail is drawn headless) at
// most 300 ms median, the graph mutexes held at most 100 ms of it: under
// them the save only fills memory, the file is written after their release.
// Loading a founded camp on level06, with its level start: at most 3 s, and a
// game of a version before 460 (whose terrain nodes are scattered anew) at
// most twice a current one.
// The grown level06 town bench_town_years keeps (bench/kept_town.h), loaded
// as the main menu loads a game: saved at most 100 ms, loaded again, its
// level start included, at most 300 ms. These two are listed only while
// the kept town is there. BM_KeptTownSavesTheSame loads it so and saves it
// again: the two files must be the same byte for byte, and where they are
// not the first differing byte is told with the part of the file it is in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/headless_town.h"
#include "bench/kept_town.h"
#include "core/archive.h"
#include "core/globals.h"
#include "core/utf.h"
#include "save/level_settings.h"
#include "save/saved_game_writer.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/scenario_town.h"
#include "tests/support/temp_path.h"
#include "tests/support/test_paths.h"
#include "tests/support/user_folder.h"
#include "world/nav/path_cache.h"
#include "world/road_link.h"
#include "world/tree_instance.h"

namespace {

void addGroundLists(uiMapView& w, const std::vector<NavNode*>& grid)
{
    w.m_iLinksCount = RoadLink::REGULAR_LIMIT;
    for (int i = 0; i < w.m_iLinksCount; ++i) {
        RoadLink& l = w.m_aLinks[i];
        l = RoadLink{};
        l.alpha = 1.0f;
    }
    w.m_aPathCache.resize(uiMapView::PATH_CACHE_LISTS);
    for (int list = 0; list < uiMapView::PATH_CACHE_LISTS; ++list)
        for (int k = 0; k < 4; ++k) {
            auto* e = new PathCacheEntry();
            e->pFrom = grid[static_cast<size_t>((list * 7 + k) % grid.size())];
            e->pTo = grid[static_cast<size_t>((list * 13 + k * 5) % grid.size())];
            e->flLength = 500.0f;
            for (int p = 0; p < 12; ++p) e->aPoints.push(pathPoint{});
            w.m_aPathCache[list].push(e);
        }
    for (int i = 0; i < 20000; ++i) {
        auto* t = new TreeInstance();
        t->m_vPos = vec3(static_cast<float>(i % 200) * 20.0f - 2000.0f, 0.0f, static_cast<float>(i / 200) * 20.0f);
        w.m_aTrees.push(t);
    }
}

void BM_SaveGame(benchmark::State& state)
{
    tempFolder folder;
    const wstr previousUser = gUserDirectory;
    gUserDirectory = utf8ToWide(str(folder.path().string().c_str()));
    std::filesystem::create_directories(folder.path() / "save");
    {
        headlessMapView h;
        addGroundLists(h.world(), buildHeadlessTown(h));
        double locked = 0.0;
        double mostLocked = 0.0;
        saveOptions options;
        options.m_pdLockedSeconds = &locked;
        for (auto _ : state) {
            if (!writeSavedGame(h.world(), wstr(u"bench.save"), options)) state.SkipWithError("the save failed");
            mostLocked = std::max(mostLocked, locked);
        }
        state.counters["locked_ms"] = mostLocked * 1000.0;
        state.counters["entities"] = h.world().m_aEnts.size();
    }
    gUserDirectory = previousUser;
}
// Medians: --benchmark_repetitions=9.
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

// Argument: the version the game is written as.
void BM_LoadGame(benchmark::State& state)
{
    tempFolder folder;
    const wstr previousUser = gUserDirectory;
    gUserDirectory = utf8ToWide(str(folder.path().string().c_str()));
    std::filesystem::create_directories(folder.path() / "save");
    {
        headlessMapView h;
        uiMapView& w = h.world();
        w.m_sMapFolder = testMapFolder();
        w.m_fnProcessorCount = [] { return 3; };
        w.m_fnLevelSeed = [] { return 4242u; };
        if (!w.startLevel("level06", true, 0)) {
            state.SkipWithError("level06 did not start");
        } else {
            w.spawnCamp(w.m_pLevel->m_vStart);
            h.tick(20);
            saveOptions options;
            options.m_iVersion = static_cast<int32_t>(state.range(0));
            if (!writeSavedGame(w, wstr(u"bench.save"), options)) state.SkipWithError("the save failed");
            for (auto _ : state)
                if (!w.loadGame(wstr(u"bench.save"))) state.SkipWithError("the load failed");
            state.counters["entities"] = w.m_aEnts.size();
        }
    }
    gUserDirectory = previousUser;
}
BENCHMARK(BM_LoadGame)->Arg(SAVE_VERSION)->Arg(459)->Unit(benchmark::kMillisecond);

const std::string kKeptLevel = "level06";

// The kept town in a game just started, as the main menu's Load brings it.
bool loadTheKeptTown(scenarioTown& game, benchmark::State& state)
{
    const scopedUserFolder kept(keptTownFolder());
    if (game.loadSavedGame(utf8ToWide(str(keptTownSave(kKeptLevel).c_str())))) return true;
    state.SkipWithError(game.failure().c_str());
    return false;
}

void countTheTown(benchmark::State& state, uiMapView& w)
{
    state.counters["entities"] = w.m_aEnts.size();
    state.counters["citizens"] = w.countCitizens();
    state.counters["trees"] = w.m_aTrees.size();
}

void BM_SaveKeptTown(benchmark::State& state)
{
    scenarioTown game;
    if (!loadTheKeptTown(game, state)) return;
    uiMapView& w = game.world();
    tempFolder folder;
    const scopedUserFolder user(folder.path());
    double locked = 0.0;
    double mostLocked = 0.0;
    saveOptions options;
    options.m_pdLockedSeconds = &locked;
    for (auto _ : state) {
        if (!writeSavedGame(w, wstr(u"kept_again.save"), options)) state.SkipWithError("the save failed");
        mostLocked = std::max(mostLocked, locked);
    }
    state.counters["locked_ms"] = mostLocked * 1000.0;
    countTheTown(state, w);
}

void BM_LoadKeptTown(benchmark::State& state)
{
    scenarioTown game;
    if (!loadTheKeptTown(game, state)) return;
    uiMapView& w = game.world();
    const scopedUserFolder kept(keptTownFolder());
    const wstr name = utf8ToWide(str(keptTownSave(kKeptLevel).c_str()));
    for (auto _ : state)
        if (!w.loadGame(name)) state.SkipWithError("the load failed");
    countTheTown(state, w);
}

// Where each group of the file ends, in the order the writer writes them.
using fileGroups = std::vector<std::pair<std::string, int64_t>>;

// The entity the byte at `offset` of the ents group belongs to: the loaded
// world's entities written again one by one, as the writer writes them
// (their save indexes are the ones the save just gave them).
std::string entityAt(uiMapView& w, int64_t offset, int64_t entsStart, const std::filesystem::path& scratch)
{
    archive ar(utf8ToWide(str(scratch.string().c_str())), FILE_WRITE);
    if (!ar.isOpen()) return "an entity";
    ar.writeString(str("ents"));
    ar.writeInt(w.m_aEnts.size());
    std::string found = "the ents group's count";
    for (int i = 0; i < w.m_aEnts.size() && entsStart + ar.position() <= offset; ++i) {
        found = "entity " + std::to_string(i) + " (" + w.m_aEnts[i]->getTypeName().c_str() + ") at byte " +
                std::to_string(offset - entsStart - ar.position()) + " of its record";
        ar.writeString(w.m_aEnts[i]->getTypeName());
        w.m_aEnts[i]->save(ar);
    }
    ar.close();
    return found;
}

// The last list tag of the world lists written before `offset`.
std::string listAt(const std::vector<char>& bytes, int64_t offset, int64_t listsStart)
{
    std::string found = "before the first list";
    int64_t at = listsStart;
    for (const char* tag : {"projects", "families", "walls", "nodes", "doors", "road_links", "chop_list",
                            "manual_chop_list", "placed_trees", "orders"}) {
        const auto end = bytes.begin() + offset;
        const auto hit = std::search(bytes.begin() + at, end, tag, tag + std::strlen(tag));
        if (hit == end) break;
        at = hit - bytes.begin();
        found = std::string("the \"") + tag + "\" list or what follows it";
    }
    return found;
}

std::string groupAt(const fileGroups& groups, int64_t offset)
{
    // The writer reports each group's end; a group starts where the one
    // before it ended.
    std::string name = groups.empty() ? "the file" : groups.front().first;
    for (size_t i = 0; i + 1 < groups.size() && offset >= groups[i].second; ++i) name = groups[i + 1].first;
    return name;
}

void BM_KeptTownSavesTheSame(benchmark::State& state)
{
    for (auto _ : state) {
        scenarioTown game;
        if (!loadTheKeptTown(game, state)) return;
        uiMapView& w = game.world();
        tempFolder folder;
        const scopedUserFolder user(folder.path());
        fileGroups groups;
        saveOptions options;
        options.m_fnAfterGroup = [&](const char* group, archive& ar) { groups.emplace_back(group, ar.position()); };
        if (!writeSavedGame(w, wstr(u"again.save"), options)) {
            state.SkipWithError("the second save failed");
            return;
        }
        const std::vector<char> first = fileBytesOf((keptTownFolder() / "save" / keptTownSave(kKeptLevel)).string());
        const std::vector<char> second = fileBytesOf(user.save("again.save").string());
        state.counters["bytes"] = static_cast<double>(first.size());
        if (first == second) continue;
        const int64_t at =
            std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first - first.begin();
        std::string where = groupAt(groups, at);
        const auto start = [&](const char* name) {
            for (size_t i = 1; i < groups.size(); ++i)
                if (groups[i].first == name) return groups[i - 1].second;
            return int64_t(0);
        };
        if (where == "ents") where += ", " + entityAt(w, at, start("ents"), folder.path() / "scratch.save");
        if (where == "lists") where += ", " + listAt(second, at, start("lists"));
        const std::string error = "the kept town (" + std::to_string(first.size()) + " bytes) saves again as " +
                                  std::to_string(second.size()) + " bytes, first differing at byte " +
                                  std::to_string(at) + ": " + where;
        std::printf("[ save game ] %s\n", error.c_str());
        state.SkipWithError(error.c_str());
        return;
    }
}

// Medians: --benchmark_repetitions=9.
[[maybe_unused]] const bool kKeptTownListed = [] {
    std::error_code ignored;
    if (!std::filesystem::exists(keptTownFolder() / "save" / keptTownSave(kKeptLevel), ignored)) return false;
    benchmark::RegisterBenchmark("BM_SaveKeptTown", BM_SaveKeptTown)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadKeptTown", BM_LoadKeptTown)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_KeptTownSavesTheSame", BM_KeptTownSavesTheSame)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
