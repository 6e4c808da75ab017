// Navigation on a full-size generated level: the whole ground grid with
// hills, a winding river and two lakes, its base graph made by the level's
// own node generator. Goals on a 2-core machine of this class:
// - making the level's nodes at most 1 s, with as many nodes and links as
//   the plain all-pairs linking gives;
// - a path across the level that the cache does not know, one worker: median
//   at most 1 ms and at least 5x faster than the plain uniform-cost search
//   measured beside it on the same pairs, with equal lengths;
// - a cache hit among 20,000 cached paths at most 5 us;
// - a road-wear use with 29,000 links in use at least 20x faster than the
//   plain scan of the table beside it, choosing the same slot;
// - deleting one building's walls (all graph mutexes held) at most 10 ms.
//
// And the path questions of a real town: a level06 town started as a player
// starts it (tests/support/town_run.h) lives VADREL_PATH_REPLAY_MONTHS game
// months (six unless set) and is saved; every question its agents then put to
// the path cache for VADREL_PATH_REPLAY_RECORDED months (three unless set) is
// recorded in order, and replayed on one thread on the saved town loaded
// again: each a cache lookup, and a search that is cached on a miss, as a
// path worker does. Goals: a question's median at most 50 us, its 99th
// percentile at most 1 ms, and at least 80 % of the path questions answered
// by the cache. The replay keeps the saved graph and so drops no cached path
// for a building raised meanwhile; the live hit rate of the recorded months
// is reported beside it.
//
// Measured on a machine of this class (two runs; the town's threads make
// each run its own): median 0.5 us, 99th percentile 0.95 to 0.97 ms (1.4 ms
// over two months of a four months' town), hit rate 0.70 to 0.74 (live 0.66
// to 0.72) of about 2,000 questions. The cache keeps
// only paths of more than two points, by design: the 15 % of the questions
// that ask for a pair linked directly ("linked_pairs") are answered by one
// link and never kept, which puts 80 % out of reach. Another 8 %
// ("unreachable") have no way at all, mostly from or to a node left with no
// link (not deleted, no building's): each searches the whole island, about
// 1 to 2 ms, and those make the 99th percentile.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <tuple>
#include <vector>

#include "core/globals.h"
#include "core/random.h"
#include "core/utf.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "save/saved_game_writer.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/test_paths.h"
#include "tests/support/town_run.h"
#include "world/nav/nav_requests.h"
#include "world/nav/path_cache.h"
#include "world/nav/path_search.h"
#include "world/nav/road_wear.h"

namespace {

float levelHeight(float x, float z)
{
    const float riverZ = 1200.0f * std::sin(x / 1800.0f);
    if (std::abs(z - riverZ) < 120.0f) return -15.0f;
    if (std::hypot(x - 2500.0f, z - 2500.0f) < 700.0f || std::hypot(x + 2800.0f, z + 2000.0f) < 900.0f) return -20.0f;
    return 25.0f + 15.0f * std::sin(x / 900.0f) * std::cos(z / 700.0f);
}

// A generated level, made once and shared by the benchmarks below.
struct level {
    headlessMapView h;
    level()
    {
        h.buildGround(levelHeight);
        uiMapView& w = h.world();
        for (NavNode* n : w.m_aNodes) delete n;
        w.m_aNodes.clear();
        seedGameRandom(1);
        w.createTerrainNodes();
    }
    uiMapView& world() { return h.world(); }
};

level& sharedLevel()
{
    static level l;
    return l;
}

int linkCount(uiMapView& w)
{
    int links = 0;
    for (NavNode* n : w.m_aNodes) links += n->aNeighbours.size();
    return links;
}

void BM_TerrainNodes(benchmark::State& state)
{
    int nodes = 0, links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<headlessMapView>();
        h->buildGround(levelHeight);
        for (NavNode* n : h->world().m_aNodes) delete n;
        h->world().m_aNodes.clear();
        seedGameRandom(1);
        state.ResumeTiming();
        h->world().createTerrainNodes();
        state.PauseTiming();
        nodes = h->world().m_aNodes.size();
        links = linkCount(h->world());
        h.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    state.counters["links"] = links;
}
BENCHMARK(BM_TerrainNodes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The generator's links made again the plain way, every new node against
// every node of the list (water nodes first, against the water nodes; then
// land nodes against all), with the border walls, which come after the
// linking, set aside. Same links in the same order, or the run fails.
void BM_TerrainNodeLinksPlain(benchmark::State& state)
{
    uiMapView& w = sharedLevel().world();
    std::vector<std::vector<NavNode*>> generated;
    for (NavNode* n : w.m_aNodes) generated.emplace_back(n->aNeighbours.begin(), n->aNeighbours.end());
    std::vector<int> islands;
    for (NavNode* n : w.m_aNodes) islands.push_back(n->iIsland);
    std::vector<NavWall*> border;
    for (int i = 0; i < 4; ++i) {
        border.push_back(w.m_aWalls.last());
        w.m_aWalls.pop();
    }
    int links = 0;
    for (auto _ : state) {
        for (NavNode* n : w.m_aNodes) {
            n->aNeighbours.clear();
            n->iIsland = -1;
        }
        int waterCount = 0;
        while (waterCount < w.m_aNodes.size() && w.m_aNodes[waterCount]->bWater) ++waterCount;
        const auto link = [&](int from, int to, int candidates, float reach) {
            for (int i = from; i < to; ++i) {
                NavNode* s = w.m_aNodes[i];
                for (int j = 0; j < candidates; ++j) {
                    NavNode* k = w.m_aNodes[j];
                    if (k == s || (k->vPos - s->vPos).length() >= reach || s->aNeighbours.contains(k)) continue;
                    if (k->canLinkTo(s, false)) linkNavNodes(s, k);
                }
            }
        };
        link(0, waterCount, waterCount, NavNode::WATER_LINK_DISTANCE);
        link(waterCount, w.m_aNodes.size(), w.m_aNodes.size(), NavNode::LAND_LINK_DISTANCE);
    }
    for (int i = 0; i < w.m_aNodes.size(); ++i) {
        NavNode* n = w.m_aNodes[i];
        links += n->aNeighbours.size();
        if (std::vector<NavNode*>(n->aNeighbours.begin(), n->aNeighbours.end()) != generated[static_cast<size_t>(i)])
            state.SkipWithError("the plain linking gives other links");
        n->iIsland = islands[static_cast<size_t>(i)];
    }
    for (auto it = border.rbegin(); it != border.rend(); ++it) w.m_aWalls.push(*it);
    state.counters["nodes"] = w.m_aNodes.size();
    state.counters["links"] = links;
}
BENCHMARK(BM_TerrainNodeLinksPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

// Uniform-cost search as first written: every node reset per search, no
// estimate of the way still to go.
float plainSearch(uiMapView& w, NavNode* start, NavNode* target)
{
    constexpr int SLOT = 15; // the measured searches use slot 1
    for (NavNode* n : w.m_aNodes) {
        n->aCost[SLOT] = NAV_UNREACHED;
        n->aParent[SLOT] = nullptr;
    }
    using entry = std::pair<float, NavNode*>;
    std::priority_queue<entry, std::vector<entry>, std::greater<entry>> open;
    target->aCost[SLOT] = 0.0f;
    open.push({0.0f, target});
    while (!open.empty()) {
        NavNode* node = open.top().second;
        open.pop();
        if (node == start) break;
        for (NavNode* u : node->aNeighbours) {
            const float c = navGroundDistance(node, u) + node->aCost[SLOT];
            if (u->aCost[SLOT] > c) {
                u->aCost[SLOT] = c;
                u->aParent[SLOT] = node;
                open.push({c, u});
            }
        }
    }
    return start->aCost[SLOT];
}

// Pairs of land nodes of one island far apart.
std::vector<std::pair<NavNode*, NavNode*>> farPairs(uiMapView& w, int count)
{
    std::vector<NavNode*> land;
    for (NavNode* n : w.m_aNodes)
        if (!n->bWater) land.push_back(n);
    std::vector<std::pair<NavNode*, NavNode*>> pairs;
    seedGameRandom(2);
    while (static_cast<int>(pairs.size()) < count) {
        NavNode* a = land[static_cast<size_t>(gameRandom() * 32768 + gameRandom()) % land.size()];
        NavNode* b = land[static_cast<size_t>(gameRandom() * 32768 + gameRandom()) % land.size()];
        if (a->iIsland == b->iIsland && (a->vPos - b->vPos).length() > 5000.0f) pairs.push_back({a, b});
    }
    return pairs;
}

void BM_PathMiss(benchmark::State& state)
{
    uiMapView& w = sharedLevel().world();
    const auto pairs = farPairs(w, 32);
    for (const auto& [a, b] : pairs) {
        vec2 lo, hi;
        float length = 0.0f;
        findPathAStar(a, b, 0.0f, lo, hi, length, 1);
        if (std::abs(length - plainSearch(w, a, b)) > 0.01f * length) {
            state.SkipWithError("the search and the plain search disagree on a length");
            return;
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        vec2 lo, hi;
        float length = 0.0f;
        const auto& [a, b] = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(findPathAStar(a, b, 0.0f, lo, hi, length, 1));
    }
}
BENCHMARK(BM_PathMiss)->Unit(benchmark::kMicrosecond)->ComputeStatistics("median", [](const std::vector<double>& v) {
    std::vector<double> s = v;
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() / 2), s.end());
    return s[s.size() / 2];
});

void BM_PathMissPlain(benchmark::State& state)
{
    uiMapView& w = sharedLevel().world();
    const auto pairs = farPairs(w, 32);
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(plainSearch(w, a, b));
    }
}
BENCHMARK(BM_PathMissPlain)->Unit(benchmark::kMicrosecond);

void BM_CacheHit(benchmark::State& state)
{
    uiMapView& w = sharedLevel().world();
    clearPathCache(w);
    const auto pairs = farPairs(w, 20000);
    for (const auto& [a, b] : pairs) {
        chunk_array<pathPoint> points;
        for (NavNode* n : {a, b, a}) {
            pathPoint p;
            p.m_vPos = n->vPos;
            points.push(p);
        }
        cachePath(w, a, b, points, a->vPos.xz(), b->vPos.xz(), 1.0f);
    }
    chunk_array<pathPoint> out;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[(i++ * 7919) % pairs.size()];
        findCachedPath(w, a, b, &out, nullptr, false);
    }
    if (!w.m_qNavRequests.empty()) state.SkipWithError("a cached pair was asked for again");
    clearPathCache(w);
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMicrosecond);

// 29,000 worn links of a grid of points.
std::vector<std::pair<vec3, vec3>> fillRoadLinks(uiMapView& w)
{
    resetRoadWearClock();
    std::vector<std::pair<vec3, vec3>> links;
    for (int i = 0; static_cast<int>(links.size()) < 29000; ++i) {
        const vec3 a(static_cast<float>(i % 200) * 10.0f, 0, static_cast<float>(i / 200) * 10.0f);
        links.push_back({a, a + vec3(10, 0, 0)});
        addRoadWear(w, links.back().first, links.back().second, 1.0f);
    }
    return links;
}

int plainSlot(uiMapView& w, const vec3& a, const vec3& b)
{
    for (int i = 0; i < w.m_iLinksCount; ++i) {
        const RoadLink& l = w.m_aLinks[i];
        if ((l.a == a && l.b == b) || (l.a == b && l.b == a)) return i;
    }
    return -1;
}

void BM_RoadWear(benchmark::State& state)
{
    headlessMapView h;
    const auto links = fillRoadLinks(h.world());
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = links[(i++ * 7919) % links.size()];
        addRoadWear(h.world(), b, a, 0.001f);
    }
    for (size_t k = 0; k < links.size(); k += 997) {
        const int before = h.world().m_iLinksCount;
        addRoadWear(h.world(), links[k].first, links[k].second, 0.001f);
        if (h.world().m_iLinksCount != before ||
            plainSlot(h.world(), links[k].first, links[k].second) != static_cast<int>(k))
            state.SkipWithError("the wear went to another slot than the scan finds");
    }
}
BENCHMARK(BM_RoadWear)->Unit(benchmark::kMicrosecond);

void BM_RoadWearPlainScan(benchmark::State& state)
{
    headlessMapView h;
    const auto links = fillRoadLinks(h.world());
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = links[(i++ * 7919) % links.size()];
        const int slot = plainSlot(h.world(), b, a);
        h.world().m_aLinks[slot].wear += 0.00001;
    }
}
BENCHMARK(BM_RoadWearPlainScan)->Unit(benchmark::kMicrosecond);

// The eight walls of a 60 x 60 building on dry ground, cut into the graph.
chunk_array<NavWall*> addBuildingWalls(uiMapView& w, const vec3& centre)
{
    const vec3 corners[4] = {centre + vec3(-30, 0, -30), centre + vec3(30, 0, -30), centre + vec3(30, 0, 30),
                             centre + vec3(-30, 0, 30)};
    chunk_array<NavWall*> walls;
    for (int i = 0; i < 4; ++i) {
        const vec3& a = corners[i];
        const vec3& b = corners[(i + 1) % 4];
        const vec3 mid = (a + b) * 0.5f;
        for (const auto& [p, q] : {std::pair{a, mid}, std::pair{mid, b}}) {
            auto* wall = new NavWall(p, q);
            handleWallAddRequest(w, wallAddRequest{wall, false});
            walls.push(wall);
        }
    }
    return walls;
}

void BM_WallsDelete(benchmark::State& state)
{
    uiMapView& w = sharedLevel().world();
    const vec3 centre(-2000.0f, 0.0f, 3500.0f);
    for (auto _ : state) {
        state.PauseTiming();
        chunk_array<NavWall*> walls = addBuildingWalls(w, centre);
        state.ResumeTiming();
        handleWallsDeleteRequest(w, walls);
    }
}
BENCHMARK(BM_WallsDelete)->Unit(benchmark::kMillisecond);

// One question put to the path cache, by where its two nodes stand: the
// loaded town has the same nodes at the same places.
struct pathQuestion {
    vec3 from, to;
    bool forwardOnly;
    bool distanceOnly;
};

double monthsFromEnvironment(const char* name, double unset)
{
    const char* set = std::getenv(name);
    const double months = set ? std::atof(set) : unset;
    return months > 0.0 ? months : unset;
}

// Runs the town, saves it as replay.save in the user folder and records the
// questions of the months after. The live hit rate is the share of the path
// questions (not the distance ones) that the cache answered.
bool recordTownQuestions(std::vector<pathQuestion>& questions, double& liveHitRate, std::string& failure)
{
    townRun run;
    if (!run.start()) {
        failure = run.failure();
        return false;
    }
    run.runFor(monthsFromEnvironment("VADREL_PATH_REPLAY_MONTHS", 6.0) * townRun::GAME_MONTH);
    if (!writeSavedGame(run.world(), wstr(u"replay.save"))) {
        failure = "the town could not be saved";
        return false;
    }
    int pathQuestions = 0;
    run.world().m_fnPathQueryHook = [&](NavNode* from, NavNode* to, bool forwardOnly, bool distanceOnly) {
        if (!from || !to) return;
        questions.push_back({from->vPos, to->vPos, forwardOnly, distanceOnly});
        pathQuestions += distanceOnly ? 0 : 1;
    };
    const int usesBefore = pathCacheUses();
    run.runFor(monthsFromEnvironment("VADREL_PATH_REPLAY_RECORDED", 3.0) * townRun::GAME_MONTH);
    {
        std::lock_guard<std::mutex> queue(run.world().m_mtxNavQueue);
        run.world().m_fnPathQueryHook = nullptr;
    }
    liveHitRate = pathQuestions > 0 ? static_cast<double>(pathCacheUses() - usesBefore) / pathQuestions : 0.0;
    return true;
}

const PathCacheEntry* cachedPathOf(uiMapView& w, NavNode* from, NavNode* to)
{
    if (from->iChunk < 0 || from->iChunk >= w.m_aPathCache.size()) return nullptr;
    for (const PathCacheEntry* e : w.m_aPathCache[from->iChunk])
        if (e->pFrom == from && e->pTo == to) return e;
    return nullptr;
}

// One question as the cache and a path worker answer it: the stored path
// copied (turned round when only the way back is stored), or a search whose
// path is kept. Distance questions always search. Whether the cache answered.
bool answer(uiMapView& w, NavNode* from, NavNode* to, const pathQuestion& q, chunk_array<pathPoint>& out)
{
    if (!q.distanceOnly) {
        std::lock_guard<std::mutex> lookup(w.m_mtxPathLookup);
        const PathCacheEntry* forward = cachedPathOf(w, from, to);
        const PathCacheEntry* back = forward || q.forwardOnly ? nullptr : cachedPathOf(w, to, from);
        if (forward || back) {
            out = forward ? forward->aPoints : back->aPoints;
            if (back) std::reverse(out.begin(), out.end());
            return true;
        }
    }
    vec2 lo, hi;
    float length = 0.0f;
    {
        // Slot 0 is never a worker's: its search columns are free here.
        std::unique_lock<std::mutex> graph = w.lockGraphMutex(0);
        out = findPathAStar(from, to, 0.0f, lo, hi, length, 0);
    }
    cachePath(w, from, to, out, lo, hi, length);
    return false;
}

double percentile(std::vector<double> values, double share)
{
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void BM_PathQuestionsOfATownRun(benchmark::State& state)
{
    tempFolder user;
    const wstr previousUser = gUserDirectory;
    gUserDirectory = utf8ToWide(str(user.path().string().c_str()));
    std::filesystem::create_directories(user.path() / "save");
    std::vector<pathQuestion> questions;
    double liveHitRate = 0.0;
    std::string failure;
    if (!recordTownQuestions(questions, liveHitRate, failure)) {
        gUserDirectory = previousUser;
        state.SkipWithError(failure.c_str());
        return;
    }
    for (auto _ : state) {
        headlessMapView replay;
        uiMapView& w = replay.world();
        w.m_sMapFolder = testMapFolder();
        w.m_fnProcessorCount = [] { return 2; };
        if (!w.loadGame(wstr(u"replay.save"))) {
            state.SkipWithError("the saved town did not load");
            break;
        }
        std::map<std::tuple<float, float, float>, NavNode*> nodeAt;
        for (NavNode* n : w.m_aNodes) nodeAt.emplace(std::make_tuple(n->vPos.x, n->vPos.y, n->vPos.z), n);
        const auto find = [&](const vec3& p) {
            const auto it = nodeAt.find(std::make_tuple(p.x, p.y, p.z));
            return it == nodeAt.end() ? nullptr : it->second;
        };
        std::vector<double> micros;
        micros.reserve(questions.size());
        int asked = 0, answered = 0, gone = 0, linked = 0, unreachable = 0;
        chunk_array<pathPoint> out;
        for (const pathQuestion& q : questions) {
            NavNode* from = find(q.from);
            NavNode* to = find(q.to);
            if (!from || !to) {
                ++gone; // a node of a building raised after the save
                continue;
            }
            const auto t0 = std::chrono::steady_clock::now();
            const bool hit = answer(w, from, to, q, out);
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            if (!q.distanceOnly) {
                ++asked;
                answered += hit ? 1 : 0;
            }
            // Two kinds of answer the cache never keeps: a pair linked
            // directly, and a pair with no way between them.
            if (!hit && out.size() == 2) ++linked;
            if (!hit && out.isEmpty()) ++unreachable;
        }
        if (micros.empty()) {
            state.SkipWithError("no question was recorded");
            break;
        }
        state.counters["questions"] = static_cast<double>(micros.size());
        state.counters["distance_questions"] = static_cast<double>(micros.size()) - asked;
        state.counters["not_replayed"] = gone;
        state.counters["linked_pairs"] = linked;
        state.counters["unreachable"] = unreachable;
        state.counters["median_us"] = percentile(micros, 0.5);
        state.counters["p99_us"] = percentile(micros, 0.99);
        state.counters["hit_rate"] = asked > 0 ? static_cast<double>(answered) / asked : 0.0;
        state.counters["live_hit_rate"] = liveHitRate;
    }
    gUserDirectory = previousUser;
}
BENCHMARK(BM_PathQuestionsOfATownRun)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
