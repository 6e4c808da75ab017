// The main menu's new game starts a level over the one running, in the same
// world and the same process. Whatever the first game left behind (in the
// world, its threads and caches, or the program's own state) must not reach
// the second: the same level with the same seed and the same player grows
// the same town, saved byte for byte the same, even when the second game's
// threads run as slowly as on a machine too busy for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/utf.h"
#include "ent/base.h"
#include "tests/core/temp_folder.h"
#include "tests/support/slowed_threads.h"
#include "tests/support/temp_path.h"
#include "tests/support/town_run.h"
#include "tests/support/user_folder.h"
#include "world/map_view.h"

namespace {

// Every entity's record at the end of one game day, each a type name and a
// digest of what it saves: when two towns part, the first page that differs
// says the day and the entity, long before the end shows only the outcome.
struct diaryPage {
    std::vector<std::string> m_aTypes;
    std::vector<size_t> m_aDigests;
};

diaryPage pageOf(uiMapView& w, const std::filesystem::path& scratch)
{
    diaryPage page;
    std::vector<int64_t> ends;
    {
        archive ar(utf8ToWide(str(scratch.string().c_str())), FILE_WRITE);
        for (ent::base* e : w.m_aEnts) {
            page.m_aTypes.emplace_back(e->m_sTypeName.c_str());
            e->save(ar);
            ends.push_back(ar.position());
        }
        ar.close();
    }
    const std::vector<char> bytes = fileBytesOf(scratch.string());
    int64_t start = 0;
    for (int64_t end : ends) {
        page.m_aDigests.push_back(std::hash<std::string>()(std::string(bytes.begin() + start, bytes.begin() + end)));
        start = end;
    }
    return page;
}

// Long enough for the camp to settle, the sites to start and the first
// goods to be made; the diary shows where a town parts from another.
constexpr double kPlayedDays = 10.0;

struct playedRun {
    std::vector<diaryPage> m_aDiary;
    // The game saved at the end.
    std::vector<char> m_aSave;
};

// The player's own run for the days, its diary kept at the start, every game
// day and at the end, and its game saved at the end.
playedRun playDays(townRun& run, const scopedUserFolder& user, const std::string& name)
{
    playedRun played;
    uiMapView& w = run.world();
    const std::filesystem::path scratch = user.save(name + ".page");
    const double day = townRun::GAME_YEAR / 365.0;
    const double length = kPlayedDays * day;
    const double end = w.getGameTime() + length;
    double nextPage = w.getGameTime() + day;
    played.m_aDiary.push_back(pageOf(w, scratch));
    run.runFor(length, [&] {
        if (w.getGameTime() < nextPage || w.getGameTime() >= end) return;
        played.m_aDiary.push_back(pageOf(w, scratch));
        nextPage += day;
    });
    played.m_aDiary.push_back(pageOf(w, scratch));
    w.saveGame(utf8ToWide(str((name + ".save").c_str())));
    played.m_aSave = fileBytesOf(user.save(name + ".save").string());
    return played;
}

// Where two saved games first part, as a byte offset; empty while they agree.
std::string firstDifferentByte(const std::vector<char>& a, const std::vector<char>& b)
{
    if (a == b) return "";
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    return "the saves (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes) part at byte " +
           std::to_string(at);
}

// Where two diaries first part: the day and the entity; empty while they agree.
std::string firstParting(const playedRun& a, const playedRun& b)
{
    for (size_t day = 0; day < std::min(a.m_aDiary.size(), b.m_aDiary.size()); ++day) {
        const diaryPage& p = a.m_aDiary[day];
        const diaryPage& q = b.m_aDiary[day];
        const std::string when = day == 0 ? "at the start: " : "page " + std::to_string(day) + ": ";
        if (p.m_aTypes != q.m_aTypes)
            return when + "the entity lists differ (" + std::to_string(p.m_aTypes.size()) + " and " +
                   std::to_string(q.m_aTypes.size()) + ")";
        for (size_t i = 0; i < p.m_aDigests.size(); ++i)
            if (p.m_aDigests[i] != q.m_aDigests[i])
                return when + "entity " + std::to_string(i) + " (" + p.m_aTypes[i] + ") differs";
    }
    if (a.m_aDiary.size() != b.m_aDiary.size()) return "the diaries have different lengths";
    return "";
}

} // namespace

TEST(LevelRestartThreads, TheLevelStartedAgainGrowsTheSameTown)
{
    tempFolder folder;
    scopedUserFolder user(folder.path());
    townRun run;
    ASSERT_TRUE(run.start()) << run.failure();
    const playedRun first = playDays(run, user, "first");
    playedRun second;
    {
        const slowedNavThreads slow(run.world());
        ASSERT_TRUE(run.startAgain()) << run.failure();
        second = playDays(run, user, "second");
    }

    ASSERT_GT(first.m_aDiary.size(), static_cast<size_t>(kPlayedDays));
    EXPECT_EQ(firstParting(first, second), "");
    ASSERT_FALSE(first.m_aSave.empty());
    EXPECT_EQ(firstDifferentByte(first.m_aSave, second.m_aSave), "");
    // The town the suite keeps comes back from its saved game as it was.
    EXPECT_TRUE(run.savesLoadsAndSavesAgainTheSame("restarted"));
}
