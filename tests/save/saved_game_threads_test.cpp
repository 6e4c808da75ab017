#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "buildings/fence_section.h"
#include "buildings/logistics/building_river_dock.h"
#include "buildings/production/building_base_deposit.h"
#include "buildings/production/building_well.h"
#include "buildings/town/building_tavern.h"
#include "buildings/town/building_tent.h"
#include "core/archive.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/utf.h"
#include "ent/agent.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "save/autosave.h"
#include "save/level_settings.h"
#include "save/saved_game_items.h"
#include "save/saved_game_writer.h"
#include "settings/hotkey.h"
#include "settings/settings.h"
#include "tests/core/temp_folder.h"
#include "tests/support/captured_log.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scoped_catalogue.h"
#include "tests/support/temp_path.h"
#include "tests/support/test_paths.h"
#include "world/map_view.h"
#include "world/nav/nav_requests.h"
#include "world/nav/nav_thread.h"
#include "world/nav/path_cache.h"
#include "world/nav/road_wear.h"
#include "world/placement/ghost.h"
#include "world/placement/world_input.h"
#include "world/road_link.h"
#include "world/tree_instance.h"
#include "world/vehicle_orders.h"

namespace {

namespace fs = std::filesystem;
#define ADD_FAILURE_IF_NOT_LOADED(ok, m)                                                                               \
    if (!(ok)) ADD_FAILURE() << wideToUtf8(m.m_sText).c_str()

std::vector<char> fileBytes(const fs::path& p) { return fileBytesOf(p.string()); }

void writeBytes(const fs::path& p, const std::vector<char>& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each entity's record as the saved game writes it (its type name first),
// with the saved indexes of the last save; a round trip that changes a
// record is then named by its entity and byte.
struct entityRecord {
    std::string m_sType;
    std::vector<char> m_aBytes;
};

std::vector<entityRecord> entityRecords(uiMapView& w, const fs::path& scratch)
{
    std::vector<int64_t> ends;
    std::vector<std::string> types;
    {
        archive ar(utf8ToWide(str(scratch.string().c_str())), FILE_WRITE);
        for (ent::base* e : w.m_aEnts) {
            ar.writeString(e->getTypeName());
            e->save(ar);
            ends.push_back(ar.position());
            types.push_back(e->getTypeName().c_str());
        }
        ar.close();
    }
    const std::vector<char> bytes = fileBytes(scratch);
    std::vector<entityRecord> out;
    int64_t start = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
        out.push_back({types[i], std::vector<char>(bytes.begin() + start, bytes.begin() + ends[i])});
        start = ends[i];
    }
    return out;
}

std::string firstDifferingRecord(const std::vector<entityRecord>& a, const std::vector<entityRecord>& b)
{
    if (a.size() != b.size()) return "entity counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].m_aBytes == b[i].m_aBytes) continue;
        const auto mismatch =
            std::mismatch(a[i].m_aBytes.begin(), a[i].m_aBytes.end(), b[i].m_aBytes.begin(), b[i].m_aBytes.end());
        return "entity " + std::to_string(i) + " (" + a[i].m_sType + ") differs at byte " +
               std::to_string(mismatch.first - a[i].m_aBytes.begin()) + " of " + std::to_string(a[i].m_aBytes.size()) +
               " / " + std::to_string(b[i].m_aBytes.size());
    }
    return "";
}

std::string firstDifferingByte(const std::vector<char>& a, const std::vector<char>& b)
{
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (at.first == a.end() && at.second == b.end()) return "";
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(at.first - a.begin());
}

// A level06 game with its own threads and a user folder of its own.
class savedGameWorld {
public:
    savedGameWorld() : m_useFront(h.world().m_seams, m_front)
    {
        m_previousUser = gUserDirectory;
        gUserDirectory = utf8ToWide(str(m_folder->path().string().c_str()));
        fs::create_directories(m_folder->path() / "save");
        uiMapView& w = h.world();
        w.m_sMapFolder = testMapFolder();
        w.m_fnProcessorCount = [] { return 3; };
        w.m_fnLevelSeed = [] { return 4242u; };
    }
    ~savedGameWorld() { gUserDirectory = m_previousUser; }

    fs::path save(const char* name) const { return m_folder->path() / "save" / name; }
    std::vector<char> saved(const char* name) const { return fileBytes(save(name)); }
    bool posted(const std::string& text) const
    {
        for (const recordingFrontEnd::message& m : m_front.m_aMessages)
            if (std::string(wideToUtf8(m.m_sText).c_str()).find(text) != std::string::npos) return true;
        return false;
    }

    // A user folder of its own for the next test of a shared game, with
    // nothing posted or shown yet.
    void freshUserFolder()
    {
        m_folder.emplace();
        gUserDirectory = utf8ToWide(str(m_folder->path().string().c_str()));
        fs::create_directories(m_folder->path() / "save");
        m_front.m_aMessages.clear();
        m_front.m_aCursors.clear();
    }
    const fs::path& userFolder() const { return m_folder->path(); }

private:
    std::optional<tempFolder> m_folder{std::in_place};

public:
    headlessMapView h;
    recordingFrontEnd m_front;
    scopedSeam<frontEndSeam> m_useFront;
    wstr m_previousUser;
};

// Starting level06 is most of a test's cost under the sanitizers. The tests
// that only save from a running level, or only read files the game refuses,
// leave it as they found it and share one start of each kind; a test that
// goes on to change the level (a frame more, a game loaded into it) is its
// last user, and the next test starts it afresh. The sharers stand together
// in the file, the last user after them, and no other game is made while a
// shared one is kept.
class SavedGameThreads : public ::testing::Test {
protected:
    enum class startKind { level, campAfterTenFrames };

    static void TearDownTestSuite() { s_shared.reset(); }
    void TearDown() override
    {
        if (m_bChangesTheStart) s_shared.reset();
    }

    // The start of this kind, as this test finds it with its own user folder.
    savedGameWorld& sharedStart(startKind kind)
    {
        if (s_shared && s_kind != kind) s_shared.reset();
        if (!s_shared) {
            s_shared = std::make_unique<savedGameWorld>();
            s_kind = kind;
            uiMapView& w = s_shared->h.world();
            s_started = w.startLevel("level06", true, 0);
            if (s_started && kind == startKind::campAfterTenFrames) {
                w.spawnCamp(w.m_pLevel->m_vStart);
                s_shared->h.tick(10);
            }
        } else {
            s_shared->freshUserFolder();
        }
        return *s_shared;
    }
    static bool started() { return s_started; }
    // The same start for a test that changes it.
    savedGameWorld& lastUseOfSharedStart(startKind kind)
    {
        m_bChangesTheStart = true;
        return sharedStart(kind);
    }

private:
    static inline std::unique_ptr<savedGameWorld> s_shared;
    static inline startKind s_kind = startKind::level;
    static inline bool s_started = false;
    bool m_bChangesTheStart = false;
};

TEST_F(SavedGameThreads, ASavedTownLoadsBackTwiceInARow)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    // A few game days of the camp at a quick frame, with the path threads.
    g.h.tick(360, 0.5);

    w.saveGame(wstr(u"first.save"));
    const std::vector<char> first = g.saved("first.save");
    ASSERT_GT(first.size(), 1048576u);
    const std::vector<entityRecord> records = entityRecords(w, g.save("records1.bin"));
    const int ents = w.m_aEnts.size();
    const int nodes = w.m_aNodes.size();

    const bool loaded = w.loadGame(wstr(u"first.save"));
    for (const recordingFrontEnd::message& m : g.m_front.m_aMessages) ADD_FAILURE_IF_NOT_LOADED(loaded, m);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(w.m_aEnts.size(), ents);
    EXPECT_EQ(w.m_aNodes.size(), nodes);
    int homesInTents = 0;
    for (ent::base* e : w.m_aBuildings) {
        auto* tent = dynamic_cast<ent::building_tent*>(e);
        if (tent && tent->getFamily() && tent->getFamily()->m_pDwelling == tent && tent->getEntranceNode())
            ++homesInTents;
    }
    EXPECT_EQ(homesInTents, 9) << "the camp's tents come back with their families";
    w.saveGame(wstr(u"second.save"));
    const std::vector<char> second = g.saved("second.save");
    EXPECT_EQ(firstDifferingRecord(records, entityRecords(w, g.save("records2.bin"))), "");
    EXPECT_EQ(firstDifferingByte(first, second), "");

    ASSERT_TRUE(w.loadGame(wstr(u"first.save")));
    EXPECT_EQ(w.m_aEnts.size(), ents);
    w.saveGame(wstr(u"third.save"));
    EXPECT_EQ(firstDifferingByte(first, g.saved("third.save")), "") << "a second load gives the same game";
    g.h.tick(30);
}

// Games saved while the camp's well was a plain building still load: the
// file is read again with wells as plain buildings, and the well keeps its
// water.
TEST_F(SavedGameThreads, AGameSavedWithAPlainCampWellLoads)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(10);
    const auto campWell = [&w]() -> ent::building_well* {
        for (ent::base* e : w.m_aBuildings)
            if (auto* well = dynamic_cast<ent::building_well*>(e)) return well;
        return nullptr;
    };
    ASSERT_NE(campWell(), nullptr);
    const float water = campWell()->heldWater();
    gbStandInWellSave = true;
    w.saveGame(wstr(u"plain_well.save"));
    gbStandInWellSave = false;

    bool loaded = false;
    std::string log = capturedLogOf([&] { loaded = w.loadGame(wstr(u"plain_well.save")); });
    ASSERT_TRUE(loaded) << log;
    EXPECT_FALSE(gbStandInWellSave);
    ASSERT_NE(campWell(), nullptr);
    EXPECT_FLOAT_EQ(campWell()->heldWater(), water);
    EXPECT_NE(log.find("holds its wells as plain buildings"), std::string::npos) << log;
    // Saved again, it is a game of this version.
    w.saveGame(wstr(u"again.save"));
    log = capturedLogOf([&] { loaded = w.loadGame(wstr(u"again.save")); });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(log.find("holds its wells as plain buildings"), std::string::npos) << log;
}

TEST_F(SavedGameThreads, AGameSavedWithPlainDepositsLoads)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(10);
    const auto deposits = [&w] {
        std::vector<ent::building_base_deposit*> found;
        for (ent::base* e : w.m_aBuildings)
            if (auto* d = dynamic_cast<ent::building_base_deposit*>(e)) found.push_back(d);
        return found;
    };
    const size_t count = deposits().size();
    ASSERT_GT(count, 0u);
    gbStandInDepositSave = true;
    w.saveGame(wstr(u"plain_deposits.save"));
    gbStandInDepositSave = false;

    bool loaded = false;
    const std::string log = capturedLogOf([&] { loaded = w.loadGame(wstr(u"plain_deposits.save")); });
    ASSERT_TRUE(loaded) << log;
    EXPECT_FALSE(gbStandInDepositSave);
    EXPECT_NE(log.find("holds its deposits as plain buildings"), std::string::npos) << log;
    ASSERT_EQ(deposits().size(), count);
    for (ent::building_base_deposit* d : deposits()) {
        EXPECT_NE(d->m_apMiningSpots[0], nullptr) << d->className() << " has its spots again";
        EXPECT_GT(d->getTotalResourceAmount(true, true, false), 0.0f) << d->className();
    }
}

TEST_F(SavedGameThreads, DamagedFilesAreRefusedAndTheRunningGameStays)
{
    savedGameWorld& g = sharedStart(startKind::campAfterTenFrames);
    ASSERT_TRUE(started());
    uiMapView& w = g.h.world();
    w.saveGame(wstr(u"good.save"));
    const std::vector<char> good = g.saved("good.save");
    ASSERT_FALSE(good.empty());

    std::vector<char> wrongTag = good;
    wrongTag[4] = 'X';
    std::vector<char> tooOld = good;
    tooOld[11] = 0x2b; // 299
    tooOld[12] = 0x01;
    std::vector<char> hostileLevel = good;
    hostileLevel[19] = '.';
    hostileLevel[20] = '.';
    // Where a text first stands in the file, past the picture.
    const auto at = [&](const std::string& text) {
        const auto from = good.begin() + saved::thumbnailOffset(str("level06")) + saved::THUMBNAIL_BYTES;
        const auto it = std::search(from, good.end(), text.begin(), text.end());
        EXPECT_NE(it, good.end()) << text;
        return static_cast<size_t>(it - good.begin());
    };
    const auto changed = [&](size_t offset, const std::vector<char>& bytes) {
        std::vector<char> out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
        return out;
    };
    const auto withInt = [&](size_t offset, int32_t value) {
        std::vector<char> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return changed(offset, bytes);
    };
    const size_t regularLinks = at("road_links") + 10;
    int32_t regular = 0;
    std::memcpy(&regular, &good[regularLinks], 4);
    const size_t plowedLinks = regularLinks + 4 + static_cast<size_t>(regular) * sizeof(RoadLink);
    const struct {
        const char* name;
        std::vector<char> bytes;
        const char* message;
    } cases[] = {
        {"wrong_tag.save", wrongTag, "wrong save file version"},
        {"too_old.save", tooOld, "wrong save file version"},
        {"hostile_level.save", hostileLevel, "damaged"},
        {"truncated.save", std::vector<char>(good.begin(), good.end() - 7), "damaged"},
        {"tiny.save", std::vector<char>(good.begin(), good.begin() + 9), "wrong save file version"},
        {"tag_mismatch.save", changed(at("chop_list"), {'x'}), "damaged"},
        {"unknown_class.save", changed(at("building_camp_storage"), {'x'}), "damaged"},
        {"too_many_links.save", withInt(regularLinks, RoadLink::REGULAR_LIMIT + 1), "damaged"},
        {"too_many_plowed_links.save", withInt(plowedLinks, RoadLink::PLOWED_SLOTS + 1), "damaged"},
        {"negative_plowed_links.save", withInt(plowedLinks, -1), "damaged"},
        {"every_plowed_slot_claimed.save", withInt(plowedLinks, RoadLink::PLOWED_SLOTS), "damaged"},
    };
    w.saveGame(wstr(u"before.save"));
    const std::vector<char> before = g.saved("before.save");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(g.save(c.name), c.bytes);
        g.m_front.m_aMessages.clear();
        EXPECT_FALSE(w.loadGame(utf8ToWide(str(c.name))));
        EXPECT_TRUE(g.posted(c.message));
    }
    g.m_front.m_aMessages.clear();
    EXPECT_FALSE(w.loadGame(wstr(u"missing.save")));
    EXPECT_TRUE(g.posted("missing.save not found"));
    EXPECT_FALSE(w.loadGame(wstr(u"../good.save")));
    w.saveGame(wstr(u"after.save"));
    EXPECT_TRUE(g.saved("after.save") == before) << "a refused load leaves the game as it was";
}

// Reads a file of the save folder as the loader's first pass does.
bool readsThrough(const fs::path& path)
{
    archive ar(utf8ToWide(str(path.string().c_str())), FILE_READ_LOOSE);
    saved::stagedGame staged;
    str error;
    return ar.isOpen() && saved::readSavedGame(ar, staged, error);
}

TEST_F(SavedGameThreads, EveryCutOfAFileIsRefused)
{
    savedGameWorld& g = sharedStart(startKind::campAfterTenFrames);
    ASSERT_TRUE(started());
    uiMapView& w = g.h.world();
    w.saveGame(wstr(u"whole.save"));
    const std::vector<char> whole = g.saved("whole.save");
    ASSERT_TRUE(readsThrough(g.save("whole.save")));

    // Every byte outside the thumbnail near the start and the end, where the
    // records are small and many; a seeded sample of the long middle, which
    // each cut reads up to; a stride through the picture.
    const int64_t size = static_cast<int64_t>(whole.size());
    const int64_t picture = saved::thumbnailOffset(str("level06"));
    const int64_t afterPicture = picture + saved::THUMBNAIL_BYTES;
    std::vector<int64_t> cuts;
    for (int64_t n = 0; n < picture; ++n) cuts.push_back(n);
    for (int64_t n = picture; n < afterPicture; n += 65521) cuts.push_back(n);
    for (int64_t n = afterPicture; n < std::min(size, afterPicture + 1000); ++n) cuts.push_back(n);
    std::mt19937 pick(36);
    std::uniform_int_distribution<int64_t> middle(afterPicture, size - 1);
    for (int i = 0; i < 40; ++i) cuts.push_back(middle(pick));
    for (int64_t n = std::max(afterPicture, size - 200); n < size; ++n) cuts.push_back(n);
    std::sort(cuts.begin(), cuts.end(), std::greater<int64_t>());

    // One copy cut shorter and shorter.
    const fs::path cut = g.save("cut.save");
    writeBytes(cut, whole);
    int readThrough = 0;
    for (int64_t n : cuts) {
        fs::resize_file(cut, static_cast<uintmax_t>(n));
        if (readsThrough(cut)) {
            ++readThrough;
            ADD_FAILURE() << "a file cut to " << n << " of " << size << " bytes reads through";
            if (readThrough > 5) break;
        }
    }
    writeBytes(cut, std::vector<char>(whole.begin(), whole.end() - 1));
    g.m_front.m_aMessages.clear();
    EXPECT_FALSE(w.loadGame(wstr(u"cut.save")));
    EXPECT_TRUE(g.posted("damaged"));
}

TEST_F(SavedGameThreads, ChangedBytesAreRefusedOrLoaded)
{
    savedGameWorld& g = lastUseOfSharedStart(startKind::campAfterTenFrames);
    ASSERT_TRUE(started());
    uiMapView& w = g.h.world();
    w.saveGame(wstr(u"whole.save"));
    const std::vector<char> whole = g.saved("whole.save");
    const int64_t afterPicture = saved::thumbnailOffset(str("level06")) + saved::THUMBNAIL_BYTES;
    const int64_t size = static_cast<int64_t>(whole.size());

    std::mt19937 pick(3636);
    // Most changes land in the first records after the picture, where a
    // count or an index decides what the rest of the file means.
    std::uniform_int_distribution<int64_t> early(afterPicture, std::min(size, afterPicture + 20000) - 1);
    std::uniform_int_distribution<int64_t> anywhere(0, size - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> changes(1, 4);
    const fs::path changed = g.save("changed.save");
    writeBytes(changed, whole);
    // Each change is made in place and undone after its read.
    const auto poke = [&](int64_t at, char value) {
        std::fstream f(changed, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(at);
        f.put(value);
    };
    int loaded = 0;
    for (int i = 0; i < 40; ++i) {
        std::vector<int64_t> places;
        for (int c = changes(pick); c > 0; --c) {
            int64_t at = pick() % 4 == 0 ? anywhere(pick) : early(pick);
            if (at >= afterPicture - saved::THUMBNAIL_BYTES && at < afterPicture) at = afterPicture;
            places.push_back(at);
            poke(at, static_cast<char>(byte(pick)));
        }
        const bool through = readsThrough(changed);
        if (through && loaded < 3) {
            // A few that read through go all the way into the world and run.
            SCOPED_TRACE(i);
            if (w.loadGame(wstr(u"changed.save"))) {
                ++loaded;
                g.h.tick(5);
            }
        }
        for (int64_t at : places) poke(at, whole[static_cast<size_t>(at)]);
    }
}

// A tree's state and the class it was saved as disagree, or its state is one
// the game never sets: the tree loads, with a warning, in a state it can have.
TEST_F(SavedGameThreads, ATreesStrayStateOrClassLoadsRepairedWithAWarning)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    g.h.tick(2);
    ASSERT_GE(w.m_aTrees.size(), 3);
    w.saveGame(wstr(u"trees.save"));
    std::vector<char> bytes = g.saved("trees.save");
    const std::string tag = "placed_trees";
    const auto from = bytes.begin() + saved::thumbnailOffset(str("level06")) + saved::THUMBNAIL_BYTES;
    const auto it = std::search(from, bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(it, bytes.end());
    const size_t first = static_cast<size_t>(it - bytes.begin()) + tag.size() + 4;
    const auto field = [&](int tree, size_t at) { return &bytes[first + static_cast<size_t>(tree) * 56 + at]; };
    const auto get = [&](int tree, size_t at) {
        int32_t v;
        std::memcpy(&v, field(tree, at), 4);
        return v;
    };
    const auto set = [&](int tree, size_t at, int32_t v) { std::memcpy(field(tree, at), &v, 4); };
    constexpr size_t STATE = 32, CLASS = 40;
    EXPECT_EQ(get(0, CLASS), get(0, STATE)) << "a tree is saved as the class of its state";
    const int32_t kept = get(1, STATE);
    set(0, STATE, 99);
    set(0, CLASS, TreeInstance::PLANTED);
    set(1, CLASS, 42);
    set(2, STATE, -3);
    set(2, CLASS, 77);
    writeBytes(g.save("stray.save"), bytes);

    bool loaded = false;
    const std::string log = capturedLogOf([&] { loaded = w.loadGame(wstr(u"stray.save")); });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(w.m_aTrees[0]->m_iState, TreeInstance::PLANTED) << "an unknown state takes the saved class";
    EXPECT_EQ(w.m_aTrees[1]->m_iState, kept) << "a known state stays";
    EXPECT_EQ(w.m_aTrees[2]->m_iState, TreeInstance::WILD) << "with neither known the tree is wild";
    for (const char* line : {"WARNING: saved tree 0 ", "WARNING: saved tree 1 ", "WARNING: saved tree 2 "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("WARNING: saved tree 3 "), std::string::npos);
}

// The navigation thread still serves the game: a path between two linked
// nodes of the graph is asked for and found. The world runs no agents, so
// the request count is this request's alone.
bool aPathRequestCompletes(uiMapView& w)
{
    const auto settled = [&] {
        for (int i = 0; i < 10000; ++i) {
            // What a tick does first: the threads finish, the answers are
            // handed over.
            w.takePathAnswers();
            releaseNavThreads(w);
            {
                std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
                if (w.m_qNavRequests.empty() && w.m_iPathRequests.load() == 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    if (!settled()) return false;
    NavNode* from = nullptr;
    NavNode* to = nullptr;
    for (NavNode* n : w.m_aNodes) {
        if (n->bDeleted || n->aNeighbours.isEmpty() || !n->aNeighbours[0]) continue;
        from = n;
        to = n->aNeighbours[0];
        break;
    }
    if (!from) return false;
    chunk_array<pathPoint> found;
    auto* request = new PathRequest;
    request->m_pStart = from;
    request->m_vStart = from->vPos;
    request->m_pTarget = to;
    request->m_pResult = &found;
    w.m_iPathRequests.fetch_add(1);
    {
        NavRequest r;
        r.m_pPath = request;
        std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
        w.m_qNavRequests.push_back(std::move(r));
        w.m_iNavRequests.store(static_cast<int>(w.m_qNavRequests.size()));
    }
    return settled() && found.size() >= 2;
}

TEST_F(SavedGameThreads, AFailedWriteKeepsTheOldFileAndLeavesTheGraphFree)
{
    savedGameWorld& g = sharedStart(startKind::level);
    ASSERT_TRUE(started());
    uiMapView& w = g.h.world();
    w.saveGame(wstr(u"kept.save"));
    const std::vector<char> old = g.saved("kept.save");
    for (const char* group : {"header", "ents", "tail"}) {
        SCOPED_TRACE(group);
        saveOptions faulty;
        faulty.m_fnAfterGroup = [&](const char* at, archive&) {
            if (std::string(at) == group) throw 0;
        };
        g.m_front.m_aCursors.clear();
        EXPECT_FALSE(writeSavedGame(w, wstr(u"kept.save"), faulty));
        EXPECT_TRUE(g.saved("kept.save") == old);
        EXPECT_EQ(g.m_front.m_aCursors.back(), "arrow");
        int files = 0;
        for (const auto& entry : fs::directory_iterator(g.save(""))) files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1) << "no temporary file is left";
        for (int i = 0; i < uiMapView::GRAPH_MUTEXES; ++i) EXPECT_TRUE(w.lockGraphMutex(i).owns_lock());
        EXPECT_TRUE(aPathRequestCompletes(w)) << "a path request completes after";
    }
}

// What the disk refuses: a save folder that is not a folder, a name outside
// it and a target that cannot be replaced. Nothing of the old state changes,
// no temporary file is left, and the log says so as it does for a failed
// write.
TEST_F(SavedGameThreads, ASaveTheDiskRefusesChangesNothing)
{
    savedGameWorld& g = sharedStart(startKind::level);
    ASSERT_TRUE(started());
    uiMapView& w = g.h.world();
    const auto entries = [&](const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    };
    const struct {
        const char* name;
        std::function<void()> arrange;
        fs::path looked;
        const char16_t* saved = u"kept.save";
    } cases[] = {
        {"the save folder is a file",
         [&] {
             fs::remove_all(g.userFolder() / "save");
             writeBytes(g.userFolder() / "save", {'o', 'l', 'd'});
         },
         g.userFolder()},
        {"the name leaves the save folder",
         [&] {
             fs::remove_all(g.userFolder() / "save");
             fs::create_directories(g.save(""));
         },
         g.userFolder(), u"../kept.save"},
        {"the target is a folder",
         [&] {
             fs::remove_all(g.userFolder() / "save");
             fs::create_directories(g.save("kept.save") / "inside");
         },
         g.save("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const std::set<std::string> before = entries(c.looked);
        g.m_front.m_aMessages.clear();
        g.m_front.m_aCursors.clear();
        const std::string log = capturedLogOf([&] { EXPECT_FALSE(writeSavedGame(w, wstr(c.saved))); });
        EXPECT_EQ(entries(c.looked), before) << "nothing added, nothing taken away";
        EXPECT_FALSE(g.m_front.m_aMessages.empty());
        EXPECT_NE(log.find("ERROR: saving "), std::string::npos) << "a bug report from the log names it: " << log;
        if (!g.m_front.m_aCursors.empty()) {
            EXPECT_EQ(g.m_front.m_aCursors.back(), "arrow");
        }
        for (int i = 0; i < uiMapView::GRAPH_MUTEXES; ++i) EXPECT_TRUE(w.lockGraphMutex(i).owns_lock());
        EXPECT_TRUE(aPathRequestCompletes(w)) << "a path request completes after";
    }
    EXPECT_TRUE(fs::is_directory(g.save("kept.save") / "inside"));
}

// A failed autosave rotates nothing: the older copies stay as they were.
TEST_F(SavedGameThreads, AFailedAutosaveKeepsTheOlderCopies)
{
    savedGameWorld& g = sharedStart(startKind::level);
    ASSERT_TRUE(started());
    uiMapView& w = g.h.world();
    for (int i = 0; i < 2; ++i) w.saveGame(wstr(AUTOSAVE_NAME));
    const std::vector<char> newest = g.saved("autosave.save");
    const std::vector<char> older = g.saved("autosave_previous.save");
    ASSERT_FALSE(older.empty());
    w.m_iYear += 1; // so a new autosave would differ
    saveOptions faulty;
    faulty.m_fnAfterGroup = [](const char* at, archive&) {
        if (std::string(at) == "lists") throw 0;
    };
    EXPECT_FALSE(writeSavedGame(w, wstr(AUTOSAVE_NAME), faulty));
    EXPECT_TRUE(g.saved("autosave.save") == newest);
    EXPECT_TRUE(g.saved("autosave_previous.save") == older);
    EXPECT_FALSE(fs::exists(g.save("autosave_previous2.save")));
    EXPECT_FALSE(fs::exists(g.save("autosave_next.save")));
    w.m_iYear -= 1; // the shared level as it was
}

TEST_F(SavedGameThreads, AutosavesRotateUpToFiveFiles)
{
    savedGameWorld& g = sharedStart(startKind::level);
    ASSERT_TRUE(started());
    uiMapView& w = g.h.world();
    const auto count = [&] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(g.save(""))) n += entry.is_regular_file() ? 1 : 0;
        return n;
    };
    for (int i = 1; i <= 7; ++i) {
        w.saveGame(wstr(AUTOSAVE_NAME));
        EXPECT_EQ(count(), std::min(i, 5)) << "after autosave " << i;
    }
    EXPECT_TRUE(fs::exists(g.save("autosave_previous4.save")));
    EXPECT_FALSE(fs::exists(g.save("autosave_next.save")));
}

TEST_F(SavedGameThreads, TheTickAutosavesOnItsIntervalOfRealTime)
{
    savedGameWorld& g = lastUseOfSharedStart(startKind::level);
    ASSERT_TRUE(started());
    uiMapView& w = g.h.world();
    gSettings.iAutosaveInterval = 2; // the headless world turned it off
    // The world's real time is the frames it ran; a frame's step counts
    // from the next frame on.
    const float started = w.m_flLastAutosaveTime;
    g.h.tick(1, 119.0);
    g.h.tick(1, 2.0);
    EXPECT_FALSE(fs::exists(g.save("autosave.save")));
    g.h.tick();
    EXPECT_TRUE(fs::exists(g.save("autosave.save")));
    EXPECT_EQ(w.m_flLastAutosaveTime, started + 121.0f);
}

ent::building* firstBuildingOfType(uiMapView& w, const char* type)
{
    for (ent::base* e : w.m_aEnts)
        if (e->isBuilding() && e->getTypeName() == type) return static_cast<ent::building*>(e);
    return nullptr;
}

int landTerrainNodes(uiMapView& w)
{
    int n = 0;
    for (NavNode* node : w.m_aNodes) n += node->bTerrain && !node->bWater ? 1 : 0;
    return n;
}

// A move of salt from the camp's storage to its parking, reserved at both
// ends as the player's order reserves it, and a move of nothing reserved
// from the storage to itself.
void addParkingMove(uiMapView& m)
{
    ent::building* parking = firstBuildingOfType(m, "building_camp_parking");
    ent::building* storage = firstBuildingOfType(m, "building_camp_storage");
    ASSERT_TRUE(parking && storage);
    m.m_aMoveRequests.clear();
    const auto salt = ent::resource::SALT;
    storage->addResource(salt, 3.0f);
    storage->reserveResource(salt, 3.0f);
    parking->reserveIncoming(salt, 3.0f);
    m.m_aMoveRequests.push(moveRequest{moveRequest::BY_CART, salt, 3.0f, 1, storage, parking});
    m.m_aMoveRequests.push(moveRequest{moveRequest::BY_CART, 1, 2.0f, 0, storage, storage});
}

float reservedSalt(uiMapView& m, const char* type)
{
    const ent::building* b = firstBuildingOfType(m, type);
    const auto salt = ent::resource::SALT;
    return b->getResourceAmount(salt, true, false) - b->getResourceAmount(salt, false, false);
}

float incomingSalt(uiMapView& m, const char* type)
{
    const ent::building* b = firstBuildingOfType(m, type);
    const auto salt = ent::resource::SALT;
    return b->getResourceAmount(salt, true, true) - b->getResourceAmount(salt, true, false);
}

// The task type of a taverner's serving round.
constexpr int32_t kServingRound = 12;

bool queuesServingRound(const ent::citizen* c)
{
    for (const auto& t : c->m_aTaskQueue)
        if (t && t->m_iType == kServingRound) return true;
    return false;
}

// The citizens the taverner cases look at: the one working in the tavern
// and one working elsewhere.
struct tavernPair {
    ent::citizen* m_pTaverner = nullptr;
    ent::citizen* m_pBystander = nullptr;
};

tavernPair findTavernPair(uiMapView& m)
{
    tavernPair p;
    for (ent::base* e : m.m_aEnts) {
        if (!e->isCitizen()) continue;
        auto* c = static_cast<ent::citizen*>(e);
        if (c->getWorkplace() && c->getWorkplace()->isTavern())
            p.m_pTaverner = c;
        else if (!p.m_pBystander)
            p.m_pBystander = c;
    }
    return p;
}

// A tavern by the camp's storage with one of the camp's citizens working in
// it (put up the first time), and a serving round queued for that citizen
// and for one who works elsewhere.
tavernPair queueServingRounds(uiMapView& m)
{
    tavernPair p = findTavernPair(m);
    if (!p.m_pTaverner) {
        ent::building* storage = firstBuildingOfType(m, "building_camp_storage");
        auto* tavern = new ent::building_tavern();
        tavern->m_vPos = storage->m_vPos + vec3(0.0f, 0.0f, 80.0f);
        tavern->m_eState = ent::building::ACTIVE;
        tavern->m_pEntrance = storage->m_pEntrance;
        tavern->setTypeName();
        tavern->init();
        m.m_aNewEnts.push(tavern);
        m.mergeNewEntities();
        for (ent::base* e : m.m_aEnts)
            if (e->isCitizen() && e != p.m_pBystander) p.m_pTaverner = static_cast<ent::citizen*>(e);
        p.m_pTaverner->m_pWorkplace = tavern;
    }
    for (ent::citizen* c : {p.m_pTaverner, p.m_pBystander}) {
        auto round = std::make_shared<ai::task>();
        round->m_iType = kServingRound;
        c->m_aTaskQueue.push(round);
    }
    return p;
}

// The rounds were empty: nobody is left to start one after the check.
void dropServingRounds(const tavernPair& p)
{
    for (ent::citizen* c : {p.m_pTaverner, p.m_pBystander}) {
        if (!c) continue;
        for (int i = c->m_aTaskQueue.size() - 1; i >= 0; --i)
            if (c->m_aTaskQueue[i] && c->m_aTaskQueue[i]->m_iType == kServingRound) c->m_aTaskQueue.erase(i);
    }
}

// The first tent a family lives in.
ent::building_tent* homeTent(uiMapView& m)
{
    for (ent::base* e : m.m_aEnts) {
        auto* tent = dynamic_cast<ent::building_tent*>(e);
        if (tent && tent->getFamily()) return tent;
    }
    return nullptr;
}

struct portCase {
    const char* name;
    int32_t version;
    std::function<void(uiMapView&)> arrange;
    std::function<void(uiMapView&)> check;
};

// Games of older versions, written by this build's writer asked for that
// version: each case arranges what its port repairs (or what its gate leaves
// out), saves, loads, and checks the loaded game.
void runPortCases(savedGameWorld& g, const std::vector<portCase>& cases)
{
    uiMapView& w = g.h.world();
    // One camp goes through every case; each case's load is the next one's
    // running game.
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(20);
    for (const portCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(w);
        saveOptions older;
        older.m_iVersion = c.version;
        ASSERT_TRUE(writeSavedGame(w, wstr(u"older.save"), older));
        g.m_front.m_aMessages.clear();
        const bool loaded = w.loadGame(wstr(u"older.save"));
        for (const recordingFrontEnd::message& m : g.m_front.m_aMessages) ADD_FAILURE_IF_NOT_LOADED(loaded, m);
        ASSERT_TRUE(loaded);
        c.check(w);
        g.h.tick(5);
    }
}

TEST_F(SavedGameThreads, OlderVersionsBelow400AreBroughtUpToDate)
{
    savedGameWorld g;
    const auto deletedNodeAt = [](uiMapView& m, float x) {
        NavNode* n = m.createNavNode(vec3(x, m.getTerrainHeight(vec3(x, 0.0f, 1234.5f), false) + 5.0f, 1234.5f), false);
        n->bDeleted = true;
        n->_iRefCount.store(2);
        // The navigation threads read the list while they run.
        navGraphLock graph(m);
        const std::lock_guard<std::mutex> nodes(m.m_mtxNodes);
        m.m_aNodes.push(n);
        return n->vPos;
    };
    const auto nodeAt = [](uiMapView& m, const vec3& p) -> NavNode* {
        for (NavNode* n : m.m_aNodes)
            if (n->vPos.x == p.x && n->vPos.z == p.z) return n;
        return nullptr;
    };
    vec3 deleted;
    const std::vector<portCase> cases = {
        {"river entry made anew before 340", 339, [&](uiMapView&) {},
         [&](uiMapView& m) {
             ASSERT_NE(m.m_pRiverEntryNode, nullptr);
             EXPECT_TRUE(m.m_pRiverEntryNode->bWater);
             EXPECT_EQ(m.m_pRiverEntryNode->vPos.x, m.m_pLevel->m_vRiverEntry.x);
         }},
        {"no purchase price, sixth overlay or move requests before 350", 349,
         [&](uiMapView& m) {
             m.m_flPurchasePriceFactor = 0.5f;
             m.aOverlays[5] = true;
             addParkingMove(m);
         },
         [&](uiMapView& m) {
             EXPECT_FLOAT_EQ(m.m_flPurchasePriceFactor, 0.9f);
             EXPECT_FALSE(m.aOverlays[5]);
             EXPECT_EQ(m.m_aMoveRequests.size(), 0);
         }},
        {"held deleted nodes let go before 350", 349, [&](uiMapView& m) { deleted = deletedNodeAt(m, 321.5f); },
         [&](uiMapView& m) {
             // Nothing walks to it, so the port of 470 that follows frees it.
             EXPECT_EQ(nodeAt(m, deleted), nullptr);
         }},
    };
    runPortCases(g, cases);
}

TEST_F(SavedGameThreads, OlderVersionsFrom400AreBroughtUpToDate)
{
    savedGameWorld g;
    const auto deletedNodeAt = [](uiMapView& m, float x) {
        NavNode* n = m.createNavNode(vec3(x, m.getTerrainHeight(vec3(x, 0.0f, 1234.5f), false) + 5.0f, 1234.5f), false);
        n->bDeleted = true;
        n->_iRefCount.store(2);
        // The navigation threads read the list while they run.
        navGraphLock graph(m);
        const std::lock_guard<std::mutex> nodes(m.m_mtxNodes);
        m.m_aNodes.push(n);
        return n->vPos;
    };
    const auto nodeAt = [](uiMapView& m, const vec3& p) -> NavNode* {
        for (NavNode* n : m.m_aNodes)
            if (n->vPos.x == p.x && n->vPos.z == p.z) return n;
        return nullptr;
    };
    vec3 deleted;
    const std::vector<portCase> cases = {
        {"terrain nodes scattered anew before 460", 459,
         [&](uiMapView& m) {
             NavNode* a = m.createNavNode(
                 vec3(-2000.0f, m.getTerrainHeight(vec3(-2000.0f, 0.0f, 2000.0f), false) + 5.0f, 2000.0f), false);
             NavNode* b = m.createNavNode(vec3(-2000.0f, a->vPos.y, 2400.0f), false);
             m.m_aNodes.push(a);
             m.m_aNodes.push(b);
             linkNavNodes(a, b);
         },
         [&](uiMapView& m) {
             EXPECT_GT(landTerrainNodes(m), 0);
             for (NavNode* n : m.m_aNodes) {
                 if (n->bWater || n->pBuilding) continue;
                 for (NavNode* k : n->aNeighbours) {
                     const float dx = k->vPos.x - n->vPos.x, dz = k->vPos.z - n->vPos.z;
                     EXPECT_LT(std::sqrt(dx * dx + dz * dz), NavNode::LAND_LINK_DISTANCE);
                 }
             }
             for (const auto& list : m.m_aPathCache) EXPECT_TRUE(list.isEmpty());
         }},
        {"taverners' serving rounds dropped before 460", 459, [&](uiMapView& m) { queueServingRounds(m); },
         [&](uiMapView& m) {
             const tavernPair p = findTavernPair(m);
             ASSERT_TRUE(p.m_pTaverner && p.m_pBystander);
             EXPECT_TRUE(p.m_pTaverner->m_aTaskQueue.isEmpty()) << "the cycle is broken";
             EXPECT_TRUE(queuesServingRound(p.m_pBystander)) << "only who works in a tavern is touched";
             dropServingRounds(p);
         }},
        {"water islands numbered above the land's before 464", 463,
         [&](uiMapView& m) {
             for (NavNode* n : m.m_aNodes)
                 if (n->bWater) n->iIsland = 0;
         },
         [&](uiMapView& m) {
             int land = -1;
             for (NavNode* n : m.m_aNodes)
                 if (!n->bWater) land = std::max(land, n->iIsland);
             for (NavNode* n : m.m_aNodes)
                 if (n->bWater) {
                     EXPECT_GT(n->iIsland, land);
                 }
         }},
        {"trees on their islands and unused deleted nodes gone before 470", 469,
         [&](uiMapView& m) {
             deleted = deletedNodeAt(m, 654.5f);
             for (TreeInstance* t : m.m_aTrees) t->m_iIsland = -7;
         },
         [&](uiMapView& m) {
             EXPECT_EQ(nodeAt(m, deleted), nullptr);
             int placed = 0;
             for (TreeInstance* t : m.m_aTrees) placed += t->m_iIsland != -7 ? 1 : 0;
             EXPECT_EQ(placed, m.m_aTrees.size());
         }},
        {"moves to a parking dropped and given back before 472", 471, addParkingMove,
         [&](uiMapView& m) {
             ASSERT_EQ(m.m_aMoveRequests.size(), 1);
             EXPECT_EQ(m.m_aMoveRequests[0].m_pDestination->getTypeName(), "building_camp_storage");
             EXPECT_FLOAT_EQ(reservedSalt(m, "building_camp_storage"), 0.0f) << "the salt is free again";
             EXPECT_FLOAT_EQ(incomingSalt(m, "building_camp_parking"), 0.0f) << "the parking awaits nothing";
         }},
        {"seasonal hiring on before 473", 472,
         [&](uiMapView& m) {
             if (ent::building* b = firstBuildingOfType(m, "building_camp_storage")) b->m_bSeasonalHiring = false;
         },
         [&](uiMapView& m) { EXPECT_TRUE(firstBuildingOfType(m, "building_camp_storage")->m_bSeasonalHiring); }},
        {"dwellings with a family open to newcomers again before 473", 472,
         [&](uiMapView& m) { homeTent(m)->m_bOnHold = true; },
         [&](uiMapView& m) { EXPECT_FALSE(homeTent(m)->m_bOnHold); }},
        {"this version keeps it all", SAVE_VERSION,
         [&](uiMapView& m) {
             deleted = deletedNodeAt(m, 987.5f);
             addParkingMove(m);
             queueServingRounds(m);
             homeTent(m)->m_bOnHold = true;
         },
         [&](uiMapView& m) {
             ASSERT_NE(nodeAt(m, deleted), nullptr);
             EXPECT_EQ(nodeAt(m, deleted)->_iRefCount.load(), 2);
             EXPECT_EQ(m.m_aMoveRequests.size(), 2);
             EXPECT_FLOAT_EQ(reservedSalt(m, "building_camp_storage"), 3.0f);
             EXPECT_FLOAT_EQ(incomingSalt(m, "building_camp_parking"), 3.0f);
             const tavernPair p = findTavernPair(m);
             ASSERT_TRUE(p.m_pTaverner);
             EXPECT_TRUE(queuesServingRound(p.m_pTaverner));
             dropServingRounds(p);
             EXPECT_TRUE(homeTent(m)->m_bOnHold);
         }},
    };
    runPortCases(g, cases);
}

TEST_F(SavedGameThreads, ALoadedMoveStillGivesBackItsReservation)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(5);
    ent::building* source = firstBuildingOfType(w, "building_camp_storage");
    ent::building* destination = firstBuildingOfType(w, "building_camp_center");
    ASSERT_TRUE(source && destination);
    const auto wood = ent::resource::WOOD;
    const float before = source->getResourceAmount(wood, false, false);
    source->addResource(wood, 10.0f);
    // As the player orders it: reserved at the source, awaited at the
    // destination.
    source->reserveResource(wood, 4.0f);
    destination->reserveIncoming(wood, 4.0f);
    w.m_aMoveRequests.push(moveRequest{moveRequest::BY_CART, wood, 4.0f, 1, source, destination});
    // A move from the same source that never reserved (its goods went to
    // the first) gives back nothing.
    w.m_aMoveRequests.push(moveRequest{moveRequest::BY_CART, wood, 4.0f, 0, source, destination});
    ASSERT_FLOAT_EQ(source->getResourceAmount(wood, false, false), before + 6.0f);

    w.saveGame(wstr(u"move.save"));
    ASSERT_TRUE(w.loadGame(wstr(u"move.save")));
    source = firstBuildingOfType(w, "building_camp_storage");
    destination = firstBuildingOfType(w, "building_camp_center");
    ASSERT_EQ(w.m_aMoveRequests.size(), 2);
    EXPECT_EQ(w.m_aMoveRequests[0].m_iReserved, 1);
    EXPECT_EQ(w.m_aMoveRequests[1].m_iReserved, 0);

    destination->m_bTrash = true;
    w.removeTrash();
    EXPECT_EQ(w.m_aMoveRequests.size(), 0);
    EXPECT_FLOAT_EQ(source->getResourceAmount(wood, false, false), before + 10.0f);
    EXPECT_FLOAT_EQ(source->getResourceAmount(wood, true, false), before + 10.0f) << "nothing stays reserved";
}

int countOfType(uiMapView& w, const char* type)
{
    int n = 0;
    for (ent::base* e : w.m_aEnts) n += e->getTypeName() == type ? 1 : 0;
    return n;
}

// What the writer settles before writing: entities flagged for removal go,
// entities spawned this frame are kept, and the worn links beyond the
// table's limit are left out.
TEST_F(SavedGameThreads, TheWriterDropsTrashKeepsNewEntitiesAndClampsTheLinks)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(5);
    const int tents = countOfType(w, "building_tent");
    const vec3 by = firstBuildingOfType(w, "building_camp_storage")->m_vPos;
    const auto tentAt = [&](float dx) {
        auto* tent = new ent::building_tent();
        tent->m_vPos = by + vec3(dx, 0.0f, -90.0f);
        tent->m_eState = ent::building::ACTIVE;
        tent->setTypeName();
        tent->init();
        w.m_aNewEnts.push(tent);
        return tent;
    };
    tentAt(0.0f);
    w.mergeNewEntities();
    w.m_aEnts.last()->m_bTrash = true;
    tentAt(40.0f); // not merged yet
    // Under the links' lock: the path workers fade them as they go.
    readRoadLinks(w, [&](int) {
        for (int i = 0; i < RoadLink::REGULAR_LIMIT + 5; ++i) {
            RoadLink& l = w.m_aLinks[i];
            l.a = vec3(static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100));
            l.b = l.a + vec3(1.0f, 0.0f, 0.0f);
            l.alpha = 0.5f;
        }
        w.m_iLinksCount = RoadLink::REGULAR_LIMIT + 5;
    });

    ASSERT_TRUE(writeSavedGame(w, wstr(u"settled.save")));
    const bool loaded = w.loadGame(wstr(u"settled.save"));
    for (const recordingFrontEnd::message& m : g.m_front.m_aMessages) ADD_FAILURE_IF_NOT_LOADED(loaded, m);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(countOfType(w, "building_tent"), tents + 1) << "the new tent is kept, the trashed one is not";
    EXPECT_EQ(w.m_iLinksCount, RoadLink::REGULAR_LIMIT);
    EXPECT_GT(w.m_aLinks[RoadLink::REGULAR_LIMIT - 1].alpha, 0.4f) << "the links within the limit come back";
}

int buildingsBeingPlaced(uiMapView& w)
{
    int placing = 0;
    for (ent::base* e : w.m_aBuildings) placing += static_cast<ent::building*>(e)->m_eState == ent::building::PLACING;
    return placing;
}

// The quick save and load keys pressed while a ghost is out, the camp's
// before the founding and a village house's after it: the save ends the
// placement and writes no ghost, the load ends it too and the world forgets
// the ghost, so the autosave runs again. A file that does hold a ghost, as
// the game once wrote them, loads without it and says so.
TEST_F(SavedGameThreads, SavingOrLoadingWhilePlacingLeavesNoGhost)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    const scopedCatalogue kinds(scopedCatalogue::BUILT);
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    const auto press = [&](const char* action) {
        w.onKeyDown(findHotkey(gHotkeys, action, static_cast<int>(std::strlen(action)))->m_iKey);
    };
    const auto hold = [&](const char* type) {
        w.startHoverBuilding(str(type));
        w.m_vIP = w.m_vMouseTerrainPos = w.m_pLevel->m_vStart + vec3(60.0f, 0.0f, 40.0f);
        w.followPointer();
        ASSERT_NE(w.m_pHover, nullptr) << type;
    };
    const auto expectNoGhost = [&](const char* when) {
        EXPECT_EQ(w.m_pHover, nullptr) << when;
        EXPECT_EQ(w.m_iHoverStage, 0) << when;
        EXPECT_EQ(buildingsBeingPlaced(w), 0) << when;
    };

    pressCampButton(w);
    ASSERT_NE(w.m_pHover, nullptr);
    press("Quick save");
    expectNoGhost("after saving with the camp's ghost out");
    ASSERT_TRUE(g.posted("quick.save"));
    pressCampButton(w);
    std::string log = capturedLogOf([&] { press("Quick load"); });
    expectNoGhost("after loading with the camp's ghost out");
    EXPECT_EQ(log.find("being placed"), std::string::npos) << "the save held a ghost";
    EXPECT_FALSE(w.m_bCampFounded);

    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(5);
    hold("building_hata");
    press("Quick save");
    expectNoGhost("after saving with a house's ghost out");
    hold("building_hata");
    log = capturedLogOf([&] { press("Quick load"); });
    expectNoGhost("after loading with a house's ghost out");
    EXPECT_EQ(log.find("being placed"), std::string::npos) << "the save held a ghost";
    EXPECT_TRUE(w.m_bCampFounded);
    g.h.tick(5);

    // Today's games hold no ghost; an older one did: a ghost the world kept.
    hold("building_hata");
    w.m_pHover = nullptr;
    w.m_iHoverStage = 0;
    w.saveGame(wstr(u"ghost.save"));
    log = capturedLogOf([&] { ASSERT_TRUE(w.loadGame(wstr(u"ghost.save"))); });
    EXPECT_NE(log.find("WARNING: the saved game holds a building_hata being placed"), std::string::npos) << log;
    expectNoGhost("after loading a file with a ghost");
    EXPECT_EQ(countOfType(w, "building_hata"), 0);
    g.h.tick(5);
}

// A building put down where the player points, as a click does; false
// where the ghost is refused.
bool placeWherePointed(uiMapView& w, const char* type, const vec3& at)
{
    w.startHoverBuilding(str(type));
    w.m_vIP = w.m_vMouseTerrainPos = at;
    w.followPointer();
    if (w.m_pHover && w.m_bPlacementValid && releaseWithTool(w)) return true;
    w.cancelPlacement();
    return false;
}

// The first building of the type put down where the player points, ring by
// ring around the centre; null where no place within reach is valid.
ent::building* placeAround(uiMapView& w, const char* type, const vec3& centre, float nearest, float farthest)
{
    constexpr int kAngles = 16;
    for (float r = nearest; r <= farthest; r += 100.0f) {
        for (int i = 0; i < kAngles; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kAngles;
            const int before = countOfType(w, type);
            if (!placeWherePointed(w, type, centre + vec3(r * std::cos(a), 0.0f, r * std::sin(a)))) continue;
            w.mergeNewEntities();
            if (countOfType(w, type) > before)
                for (int k = w.m_aBuildings.size() - 1; k >= 0; --k)
                    if (w.m_aBuildings[k]->getTypeName() == type) return static_cast<ent::building*>(w.m_aBuildings[k]);
        }
    }
    return nullptr;
}

int boatOrdersOf(uiMapView& w, const ent::base* client)
{
    int orders = 0;
    for (const order* o : w.m_aOrders) orders += o->m_pClient == client;
    return orders;
}

// The bytes of a saved game from one item's tag up to the next one's.
std::vector<char> savedItem(const std::vector<char>& file, const std::string& tag, const std::string& nextTag)
{
    const auto from = std::search(file.begin(), file.end(), tag.begin(), tag.end());
    const auto to = std::search(from, file.end(), nextTag.begin(), nextTag.end());
    return std::vector<char>(from, to);
}

// A town grown for a game year, its houses placed as the player places them:
// roads worn in and faded again, houses built, carts driven, families moved,
// trees felled; a trading post and a trading dock stand in it, and a river
// dock waits for the boat it ordered. Saved, loaded and saved again, it
// comes back byte for byte: the writer leaves out what the loader would drop
// (faded road links) and the loader keeps what it reads (timers on the
// program clock included). A difference is named by its entity record, or
// by the road links. The loaded river dock still knows its boat is ordered.
TEST_F(SavedGameThreads, AGrownTownComesBackByteForByte)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    const scopedCatalogue kinds(scopedCatalogue::BUILT);
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    const vec3 start = w.m_pLevel->m_vStart;
    w.spawnCamp(start);
    g.h.tick(5);
    int houses = 0;
    for (int i = 0; i < 36 && houses < 4; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        const float r = 400.0f + 40.0f * static_cast<float>(i % 4);
        houses += placeWherePointed(w, "building_hata-fenceless", start + vec3(r * std::cos(a), 0.0f, r * std::sin(a)));
    }
    ASSERT_GE(houses, 2) << "houses placed around the camp";
    ASSERT_NE(placeAround(w, "building_trading_post", start, 500.0f, 1500.0f), nullptr);
    ASSERT_NE(placeAround(w, "building_trading_dock", start, 200.0f, 3000.0f), nullptr);
    auto* riverDock =
        dynamic_cast<ent::building_river_dock*>(placeAround(w, "building_river_dock", start, 200.0f, 3000.0f));
    ASSERT_NE(riverDock, nullptr);
    riverDock->orderBoat();
    w.m_dTargetGameSpeed = 12.0;
    const double end = w.getGameTime() + uiMapView::YEAR_LENGTH;
    for (int frame = 0; frame < 200000 && w.getGameTime() < end; ++frame) g.h.tick(1, 0.25);
    int faded = 0;
    // The path workers fade the links as they go; they are read under their lock.
    readRoadLinks(w, [&](int links) {
        for (int i = 0; i < links; ++i) faded += w.m_aLinks[i].hasFaded();
    });
    EXPECT_GT(faded, 0) << "no worn link has faded";

    w.saveGame(wstr(u"grown.save"));
    const std::vector<char> first = g.saved("grown.save");
    const std::vector<entityRecord> records = entityRecords(w, g.save("grown_records.bin"));
    const bool loaded = w.loadGame(wstr(u"grown.save"));
    for (const recordingFrontEnd::message& m : g.m_front.m_aMessages) ADD_FAILURE_IF_NOT_LOADED(loaded, m);
    ASSERT_TRUE(loaded);
    w.saveGame(wstr(u"regrown.save"));
    const std::vector<char> second = g.saved("regrown.save");
    EXPECT_EQ(firstDifferingRecord(records, entityRecords(w, g.save("regrown_records.bin"))), "");
    EXPECT_EQ(
        firstDifferingByte(savedItem(first, "road_links", "chop_list"), savedItem(second, "road_links", "chop_list")),
        "")
        << "the road links";
    EXPECT_EQ(firstDifferingByte(first, second), "") << "the whole file";

    riverDock = dynamic_cast<ent::building_river_dock*>(firstBuildingOfType(w, "building_river_dock"));
    ASSERT_NE(riverDock, nullptr);
    ASSERT_EQ(boatOrdersOf(w, riverDock), 1) << "the open order comes back for the loaded dock";
    EXPECT_EQ(riverDock->m_iBoatsOrdered, 0) << "the dock's own count is not saved";
    EXPECT_STREQ(riverDock->boatStatusText(), "Boat 1: ordered");
    riverDock->orderBoat();
    EXPECT_EQ(boatOrdersOf(w, riverDock), 1) << "no second boat";
}

// Every node the loaded game points at is one of its graph's.
void expectOnlyListedNodes(uiMapView& w)
{
    std::set<const NavNode*> listed(w.m_aNodes.begin(), w.m_aNodes.end());
    const auto check = [&](const NavNode* n, const char* what) {
        if (n) {
            EXPECT_TRUE(listed.count(n)) << what;
        }
    };
    for (ent::base* e : w.m_aEnts) {
        if (e->isAgent()) {
            auto* a = static_cast<ent::agent*>(e);
            check(a->m_pCurrentNode, "an agent's node");
            check(a->m_pPendingNode, "an agent's next node");
        }
        if (e->isBuilding())
            for (NavNode** slot : static_cast<ent::building*>(e)->savedNodeSlots()) check(*slot, "a building's node");
    }
    check(w.m_pLandEntryNode, "the land entry");
    check(w.m_pRiverEntryNode, "the river entry");
    for (const auto& list : w.m_aPathCache)
        for (const PathCacheEntry* e : list) {
            check(e->pFrom, "a cached path's start");
            check(e->pTo, "a cached path's end");
        }
    for (NavNode* n : w.m_aNodes)
        for (NavNode* k : n->aNeighbours) check(k, "a neighbour");
}

TEST_F(SavedGameThreads, ANodeTheLoaderDropsLeavesNoReference)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(5);
    ent::agent* mover = nullptr;
    for (ent::base* e : w.m_aEnts)
        if (e->isAgent()) mover = static_cast<ent::agent*>(e);
    ASSERT_NE(mover, nullptr);
    ent::building* storage = firstBuildingOfType(w, "building_camp_storage");
    ASSERT_NE(storage, nullptr);
    NavNode* good = w.m_aNodes[0];
    // A node whose place is not a number, held from everywhere a node can be.
    auto* bad = new NavNode(vec3(std::nanf(""), 0.0f, 0.0f));
    {
        // The path workers read the graph; it changes under their locks.
        navGraphLock graph(w);
        w.m_aNodes.push(bad);
        linkNavNodes(bad, good);
    }
    mover->m_pCurrentNode = bad;
    mover->m_pPendingNode = bad;
    storage->m_pWorkNode = bad;
    w.m_pLandEntryNode = bad;
    auto* path = new PathCacheEntry();
    path->pFrom = bad;
    path->pTo = good;
    path->flLength = 10.0f;
    path->aPoints.push(pathPoint{});
    w.m_aPathCache[3].push(path);

    // The path workers add their start node to the graph whenever an asker
    // stands between nodes: the counts are the file's, taken while the save
    // holds the graph, and the loaded graph's without that node.
    int written = -1;
    saveOptions options;
    options.m_fnAfterGroup = [&](const char* group, archive&) {
        if (std::string(group) == "header") written = w.m_aNodes.size();
    };
    ASSERT_TRUE(writeSavedGame(w, wstr(u"bad_node.save"), options));
    ASSERT_TRUE(w.loadGame(wstr(u"bad_node.save")));
    {
        navGraphLock graph(w);
        const int loaded = static_cast<int>(
            std::count_if(w.m_aNodes.begin(), w.m_aNodes.end(), [](NavNode* n) { return !isTemporaryStartNode(n); }));
        EXPECT_EQ(loaded, written - 1);
        for (NavNode* n : w.m_aNodes) EXPECT_FALSE(std::isnan(n->vPos.x));
        EXPECT_EQ(w.m_pLandEntryNode, nullptr);
        expectOnlyListedNodes(w);
    }
    g.h.tick(30);
}

TEST_F(SavedGameThreads, ALoadThatFailsLateStartsTheMapAfresh)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(5);
    w.saveGame(wstr(u"late.save"));
    for (const char* at : {"level started", "version ports", "entities"}) {
        SCOPED_TRACE(at);
        w.m_fnStepHook = [at](const char* name) {
            if (std::string(name) == at) throw 0;
        };
        g.m_front.m_aMessages.clear();
        g.m_front.m_aCursors.clear();
        EXPECT_FALSE(w.loadGame(wstr(u"late.save")));
        w.m_fnStepHook = nullptr;
        EXPECT_TRUE(g.posted("loading failed, a new game of its map was started"));
        EXPECT_FALSE(w.m_bLoadingGame);
        ASSERT_FALSE(g.m_front.m_aCursors.empty());
        EXPECT_EQ(g.m_front.m_aCursors.back(), "arrow");
        EXPECT_FALSE(w.m_bCampFounded) << "a clean game of the map";
        EXPECT_EQ(w.m_pLevel->m_sName, "level06");
        EXPECT_EQ(w.countCitizens(), 0);
        g.h.tick(5);
    }
    ASSERT_TRUE(w.loadGame(wstr(u"late.save"))) << "the file itself was sound";
    EXPECT_TRUE(w.m_bCampFounded);

    // Without its level's maps the save is refused before anything is
    // cleared: the loaded game goes on and no new game is claimed.
    tempFolder noMaps;
    w.m_sMapFolder = (noMaps.path().string() + "/").c_str();
    g.m_front.m_aMessages.clear();
    const int citizens = w.countCitizens();
    EXPECT_FALSE(w.loadGame(wstr(u"late.save")));
    EXPECT_FALSE(g.posted("loading failed")) << "nothing was started afresh";
    EXPECT_NE(w.m_sUnusableMaps.find("level06_heightmap.png"), std::string::npos) << w.m_sUnusableMaps;
    EXPECT_FALSE(w.m_bLoadingGame);
    EXPECT_TRUE(w.m_bCampFounded);
    EXPECT_EQ(w.countCitizens(), citizens);
    w.m_sMapFolder = testMapFolder();
}

TEST_F(SavedGameThreads, LoadedFencesStandAgain)
{
    savedGameWorld g;
    uiMapView& w = g.h.world();
    ASSERT_TRUE(w.startLevel("level06", true, 0));
    w.spawnCamp(w.m_pLevel->m_vStart);
    g.h.tick(5);
    ent::building* storage = firstBuildingOfType(w, "building_camp_storage");
    ASSERT_NE(storage, nullptr);
    fence_section fence;
    const vec3 from = storage->m_vPos + vec3(20.0f, 0.0f, 0.0f);
    fence.place(from, from + vec3(0.0f, 0.0f, 60.0f));
    storage->m_aFenceSections.push(fence);
    const chunk_array<float> posts = fence.m_aPostHeights;
    ASSERT_GT(posts.size(), 1);

    w.saveGame(wstr(u"fence.save"));
    ASSERT_TRUE(w.loadGame(wstr(u"fence.save")));
    storage = firstBuildingOfType(w, "building_camp_storage");
    ASSERT_EQ(storage->m_aFenceSections.size(), 1);
    const fence_section& loaded = storage->m_aFenceSections[0];
    ASSERT_EQ(loaded.m_aPostHeights.size(), posts.size()) << "the posts are laid on the ground again";
    for (int i = 0; i < posts.size(); ++i) EXPECT_FLOAT_EQ(loaded.m_aPostHeights[i], posts[i]);
    EXPECT_EQ(loaded.segmentCount(), fence.segmentCount());
}

} // namespace
