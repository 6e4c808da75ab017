// One town played twice from the same saved game and seed, once as on a
// machine too slow for it: the navigation threads slowed down at random
// before every answer and every change to the graph, and the real time the
// sounds run on leaping ahead between frames. The town must not notice how
// fast its threads ran or how often it was heard. Sounds and their timers stay on: they draw from their
// own dice, which neither the game's sequence nor the smoke it keeps sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/random.h"
#include "core/utf.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "tests/core/temp_folder.h"
#include "tests/support/scenario_town.h"
#include "tests/support/slowed_threads.h"
#include "tests/support/temp_path.h"
#include "world/map_view.h"

namespace {

constexpr uint32_t kReplaySeed = 4242;

// A path answer as the town received it: the tick, where from, where to and
// the route, written out so that two runs compare line by line.
std::string describe(int64_t frame, const PathRequest& request, const chunk_array<pathPoint>& answer)
{
    const vec3 from = request.m_pStart ? request.m_pStart->vPos : request.m_vStart;
    const vec3 to = request.m_pTarget ? request.m_pTarget->vPos : vec3();
    char head[160];
    std::snprintf(head, sizeof(head), "frame %lld: (%.2f %.2f) to (%.2f %.2f) %s:", static_cast<long long>(frame),
                  from.x, from.z, to.x, to.z, request.m_pResult ? "path" : "distance");
    std::string line = head;
    for (const pathPoint& p : answer) {
        char point[48];
        std::snprintf(point, sizeof(point), " (%.2f %.2f)", p.m_vPos.x, p.m_vPos.z);
        line += point;
    }
    return line;
}

// Seconds the sounds' clock runs ahead of the frames played, more each frame on
// the slow machine: the ambience changes its song every few frames.
constexpr float kHeardLagPerFrame = 2.0f;

struct replay {
    std::vector<std::string> answers;
    std::vector<char> save;
    navWaitStats waits;
};

} // namespace

class ReplayThreads : public scenarioSuite {
protected:
    // Loads the start, runs the town for the time with the seed, and saves;
    // the answers as handed over and how often the tick waited for them.
    // Slowed, each frame is also heard again as late as a slow machine
    // would hear it.
    static replay play(const char* startFile, const char* endFile, double gameSeconds, bool slowed)
    {
        replay r;
        uiMapView& w = world();
        std::optional<slowedNavThreads> slow;
        if (slowed) slow.emplace(w);
        seedGameRandom(kReplaySeed);
        EXPECT_TRUE(w.loadGame(utf8ToWide(str(startFile))));
        const navWaitStats before = w.m_navWaits;
        int64_t frame = 0;
        w.m_fnPathAnswerHook = [&](const PathRequest& request, const chunk_array<pathPoint>& answer) {
            r.answers.push_back(describe(frame, request, answer));
        };
        float heardLag = 0.0f;
        town().runFor(gameSeconds, [&] {
            ++frame;
            if (!slowed) return;
            heardLag += kHeardLagPerFrame;
            const float played = static_cast<float>(static_cast<double>(frame) * scenarioTown::FRAME_SECONDS);
            w.updateAmbienceAndMusic(played + heardLag, static_cast<float>(scenarioTown::FRAME_SECONDS));
        });
        w.saveGame(utf8ToWide(str(endFile)));
        w.m_fnPathAnswerHook = nullptr;
        slow.reset();
        r.waits.iTicks = w.m_navWaits.iTicks - before.iTicks;
        r.waits.iWaits = w.m_navWaits.iWaits - before.iWaits;
        r.waits.dSecondsWaited = w.m_navWaits.dSecondsWaited - before.dSecondsWaited;
        r.save = fileBytesOf((std::filesystem::path(wideToUtf8(gUserDirectory).c_str()) / "save" / endFile).string());
        std::printf("[ ReplayThreads ] %s: %zu path answers, the tick waited in %lld of %lld frames, %.3f s in all\n",
                    slowed ? "slowed" : "plain", r.answers.size(), static_cast<long long>(r.waits.iWaits),
                    static_cast<long long>(r.waits.iTicks), r.waits.dSecondsWaited);
        return r;
    }
};

// A game month of the young town with its builders at work: every path
// answer reaches its asker at the same tick with the same route, and the
// saved games at the end are the same byte for byte.
TEST_F(ReplayThreads, SlowedThreadsGrowTheSameTown)
{
    ASSERT_NE(town().placeFromBuildBar("building_well"), nullptr) << town().ghostProblems();
    tempFolder user;
    const wstr previousUser = gUserDirectory;
    gUserDirectory = utf8ToWide(str(user.path().string().c_str()));
    std::filesystem::create_directories(user.path() / "save");
    world().saveGame(wstr(u"replay_start.save"));

    const double length = scenarioTown::GAME_MONTH;
    const replay plain = play("replay_start.save", "replay_plain.save", length, false);
    const replay slowed = play("replay_start.save", "replay_slowed.save", length, true);

    gUserDirectory = previousUser;
    // The town the suite keeps comes back from its saved game as it was.
    EXPECT_TRUE(savesLoadsAndSavesAgainTheSame("replayed"));
    EXPECT_GT(plain.answers.size(), 20u) << "the town asked for too few paths to show anything";
    for (size_t i = 0; i < std::min(plain.answers.size(), slowed.answers.size()); ++i)
        ASSERT_EQ(plain.answers[i], slowed.answers[i]) << "answer " << i << " of " << plain.answers.size();
    ASSERT_EQ(plain.answers.size(), slowed.answers.size());
    EXPECT_GT(slowed.waits.iWaits, 0) << "the slowed threads never kept a tick waiting";
    ASSERT_FALSE(plain.save.empty());
    EXPECT_TRUE(plain.save == slowed.save)
        << "the saves part at byte "
        << (std::mismatch(plain.save.begin(), plain.save.end(), slowed.save.begin(), slowed.save.end()).first -
            plain.save.begin());
}
