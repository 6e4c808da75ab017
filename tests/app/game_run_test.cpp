#include "core/file.h"
#include "core/globals.h"
#include "core/utf.h"
#include "save/saved_game_writer.h"
#include "settings/settings.h"
#include "settings/settings_writer.h"
#include "tests/core/temp_folder.h"
#include "tests/support/cheap_settings.h"
#include "tests/support/game_process.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_paths.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kGameDir = testGameDir();

// Positions of each line in the log, -1 when missing.
std::vector<long> linePositions(const std::string& log, const std::vector<std::string>& lines)
{
    std::vector<long> positions;
    for (const std::string& line : lines) {
        size_t at = log.find(line + "\n");
        positions.push_back(at == std::string::npos ? -1 : static_cast<long>(at));
    }
    return positions;
}

TEST(GameRun, StartsLogsInOrderAndQuitsCleanlyOnTerminate)
{
    tempFolder folder;
    std::filesystem::path home = folder / "home";
    std::filesystem::create_directories(home);
    std::filesystem::path log = home / "Documents/Vadrel/log.txt";

    gameProcess game(kGameDir + "/vadrel", home.string());
    ASSERT_TRUE(game.waitForLine(log, "Main message loop:")) << readText(log) << game.errors();
    EXPECT_TRUE(std::filesystem::is_directory(home / "Documents/Vadrel/save"));
    // The game started itself anew with its heap in huge pages, which the
    // system ends quickly.
    std::ifstream environmentFile("/proc/" + std::to_string(game.pid()) + "/environ", std::ios::binary);
    std::string environment((std::istreambuf_iterator<char>(environmentFile)), std::istreambuf_iterator<char>());
    std::replace(environment.begin(), environment.end(), '\0', '\n');
    EXPECT_NE(environment.find("glibc.malloc.hugetlb=1"), std::string::npos) << environment;
    // Let the loading end and the world run until it is heard before quitting:
    // bird song, wind and music play from the world's first frames.
    ASSERT_TRUE(game.waitForLine(log, "deleting tmp textures... done")) << readText(log);
    EXPECT_TRUE(game.waitForSoundAbove(0.001f)) << "the running world played no sound";
    game.terminate();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();

    std::string text = readText(log);
    std::vector<std::string> order = {"Quelv Edition",
                                      "new morvena",
                                      "Vadrel 0.1.0",
                                      "64 bit version",
                                      "windows_createWindow",
                                      "initExtensions",
                                      "FT_Init_FreeType",
                                      "fonts loaded",
                                      "m_iQuadVAO",
                                      "Main message loop:",
                                      "caching 10 model textures",
                                      "cached textures. initializing gpMap",
                                      "deleting tmp textures... done",
                                      "exiting...",
                                      "done exiting."};
    std::vector<long> positions = linePositions(text, order);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(positions[i], 0) << order[i] << "\n" << text;
        if (i > 0) {
            EXPECT_GT(positions[i], positions[i - 1]) << order[i] << " before " << order[i - 1];
        }
    }
    EXPECT_NE(text.find("Settings: anisotropy=1; multisampling=1; vsync=1; max fps=0; bBloom=1; texture quality=1\n"),
              std::string::npos);
    // The offscreen driver draws on the processor: a first start says what
    // it lowered, after the driver was named.
    const size_t driverNamed = text.find("current context:\n");
    const size_t lowered = text.find("bMultisampling lowered to 0");
    EXPECT_NE(lowered, std::string::npos) << text;
    EXPECT_GT(lowered, driverNamed);
    EXPECT_NE(text.find("iShadowQuality lowered to 0"), std::string::npos) << text;
    EXPECT_NE(text.find("iReflectionQuality lowered to 0"), std::string::npos) << text;
    EXPECT_NE(text.find("bAnisotropic lowered to 0"), std::string::npos) << text;
    EXPECT_NE(text.find("bBloom lowered to 0"), std::string::npos) << text;
    EXPECT_NE(text.find("iTextureQuality lowered to 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("rebuild_data_file"), std::string::npos);
    EXPECT_EQ(text.find("ERROR: "), std::string::npos) << text;
}

// Ctrl+C in the terminal and a plain kill both end the game through its
// shutdown, while it loads, once the world is up and while a level starts
// (a plain kill of the running world is the start test's own end).
TEST(GameRun, InterruptOrTerminateEndsTheGameCleanlyAtAnyTime)
{
    const struct {
        const char* name;
        int signal;
        const char* after;
        bool startIgnoringInterrupts;
        std::vector<std::string> arguments;
    } cases[] = {
        {"interrupt while loading", SIGINT, "Main message loop:", false, {}},
        {"terminate while loading", SIGTERM, "Main message loop:", false, {}},
        {"interrupt with the world up", SIGINT, "deleting tmp textures... done", false, {}},
        {"interrupt, started by a shell that ignored it", SIGINT, "deleting tmp textures... done", true, {}},
        // The start stops at its next step; its start option is then no error.
        {"terminate while a level starts",
         SIGTERM,
         "uiMapView::startLevel level06",
         false,
         {"--start-level", "level06"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tempFolder folder;
        std::filesystem::path home = folder / "home";
        std::filesystem::create_directories(home);
        std::filesystem::path log = home / "Documents/Vadrel/log.txt";
        ASSERT_TRUE(writeCheapSettings(log.parent_path()));

        gameProcess game(kGameDir + "/vadrel", home.string(), c.arguments, c.startIgnoringInterrupts);
        ASSERT_TRUE(game.waitForLine(log, c.after)) << readText(log) << game.errors();
        const bool loading = std::string(c.after) == "Main message loop:";
        const bool levelStarting = !c.arguments.empty();
        // A few frames of the running world; while loading the request goes
        // at once, since a quiet machine reads every model in well under a
        // second and the test would then see no loader to stop, and so it
        // does while a level starts, which takes about as long.
        if (!loading && !levelStarting) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (loading) {
            // How long the end takes is the machine's load's: recorded, not
            // bounded.
            const double seconds = game.secondsToEndAfter(c.signal);
            RecordProperty(std::string("milliseconds_to_end_") + (c.signal == SIGINT ? "interrupt" : "terminate"),
                           static_cast<int>(seconds * 1000.0));
        } else {
            game.send(c.signal);
        }
        EXPECT_EQ(game.waitForExit(), 0) << game.errors();
        const std::string text = readText(log);
        EXPECT_NE(text.find("exiting...\n"), std::string::npos) << text;
        EXPECT_NE(text.find("done exiting.\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("ERROR: "), std::string::npos) << text;
        // The game does not wait for the rest of the models: the loader
        // stops at its next file, and the textures, cached once every model
        // is read, never are.
        if (loading) {
            EXPECT_EQ(text.find("caching 10 model textures"), std::string::npos)
                << "the game read every model before it ended:\n"
                << text;
        }
    }
}

// The milliseconds the log gives for a shutdown step, -1 when the step is
// missing.
double loggedMillisecondsOf(const std::string& log, const std::string& step)
{
    const std::string head = "shutdown: " + step + " (";
    const size_t at = log.rfind(head);
    if (at == std::string::npos) return -1.0;
    return std::atof(log.c_str() + at + head.size());
}

// With the player's own full settings (multisampling, both shadow maps, the
// reflection) a frame of the world takes seconds on the software driver: a
// terminate sent just after a frame began is honoured at the frame's next
// pass (or between the trees' draws), not at its end, the menu is not drawn
// over the cut frame, and the game ends with status 0. How long the cut
// takes is the driver's and the machine's load's (a second of queued tree
// draws on a busy machine), so the times are recorded, not bounded.
TEST(GameRun, TerminateDuringASlowFrameCutsTheFrameShort)
{
    tempFolder folder;
    std::filesystem::path home = folder / "home";
    std::filesystem::path log = home / "Documents/Vadrel/log.txt";
    std::filesystem::create_directories(log.parent_path());
    const std::string path = (log.parent_path() / "settings.data").string();
    ASSERT_TRUE(writeSettingsFile(utf8ToWide(path.c_str(), static_cast<int32_t>(path.size())), settings{}, {}));

    gameProcess game(kGameDir + "/vadrel", home.string(), {"--log-frame-passes"});
    ASSERT_TRUE(game.waitForLine(log, "deleting tmp textures... done")) << readText(log) << game.errors();
    // The first pass of a frame that begins from now on: the signal lands
    // with the rest of that frame still to draw.
    ASSERT_TRUE(game.waitForNewLine(log, "frame pass: near shadow map")) << readText(log) << game.errors();
    const double seconds = game.secondsToEndAfter(SIGTERM);
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    const std::string text = readText(log);
    const std::string shutdown = text.substr(text.rfind("frame pass: "));
    const double gameMilliseconds = loggedMillisecondsOf(text, "desktop left as found");
    RecordProperty("milliseconds_to_last_step", static_cast<int>(gameMilliseconds));
    RecordProperty("milliseconds_to_exit", static_cast<int>(seconds * 1000.0));
    RecordProperty("shutdown", shutdown);
    EXPECT_GE(gameMilliseconds, 0.0) << shutdown;
    EXPECT_LT(seconds, 60.0) << shutdown;
    EXPECT_NE(text.find("close requested: the frame stops before its "), std::string::npos) << text;
    EXPECT_EQ(text.find("lowered to"), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR: "), std::string::npos) << text;
}

// The developer start options take a new game to its founded camp and the
// Production category of the build bar, each step through the player's own
// path, and the game runs on afterwards.
TEST(GameRun, StartOptionsFoundTheCampAndOpenABuildCategory)
{
    tempFolder folder;
    std::filesystem::path home = folder / "home";
    std::filesystem::path log = home / "Documents/Vadrel/log.txt";
    std::filesystem::create_directories(log.parent_path());
    ASSERT_TRUE(writeCheapSettings(log.parent_path()));

    gameProcess game(
        kGameDir + "/vadrel", home.string(),
        {"--open-build-category", "production", "--found-camp", "--start-level", "level06", "--log-frame-costs"});
    ASSERT_TRUE(game.waitForLine(log, "start options carried out")) << readText(log) << game.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.terminate();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();

    const std::string text = readText(log);
    const std::vector<std::string> order = {
        "cached textures. initializing gpMap", "uiMapView::startLevel level06",
        "start option: level level06 started", "worldState::spawnCamp",
        "start option: camp founded",          "start option: build category Production opened",
        "start options carried out",           "done exiting."};
    const std::vector<long> positions = linePositions(text, order);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(positions[i], 0) << order[i] << "\n" << text;
        if (i > 0) {
            EXPECT_GT(positions[i], positions[i - 1]) << order[i] << " before " << order[i - 1];
        }
    }
    EXPECT_EQ(text.find("ERROR: "), std::string::npos) << text;
    // The first world frame is timed at once, pass by pass.
    EXPECT_NE(text.find("frame pass: main scene / terrain: "), std::string::npos) << text;
    EXPECT_NE(text.find("; table done\n"), std::string::npos) << text;
}

TEST(GameRun, MissingFontsEndTheStartWithAMessage)
{
    tempFolder gameFolder;
    std::filesystem::copy_file(kGameDir + "/vadrel", gameFolder / "vadrel");
    std::filesystem::create_directories(gameFolder / "home");
    gameProcess game((gameFolder / "vadrel").string(), (gameFolder / "home").string());
    EXPECT_NE(game.waitForExit(), 0);
    const std::string log = readText(gameFolder / "home/Documents/Vadrel/log.txt");
    EXPECT_NE(log.find("ERROR: could not open font file fonts/Arsenal-Regular.ttf\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Main message loop:"), std::string::npos) << log;
    EXPECT_NE(game.errors().find("fonts could not be loaded"), std::string::npos) << game.errors();
}

// A save in a child process of this test: one that completes, then one that
// the test kills while it writes. Returns the child's process number once it
// has ended.
pid_t saveAndGetKilledWhileSaving(const std::filesystem::path& user)
{
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        gUserDirectory = utf8ToWide(str(user.string().c_str()));
        headlessMapView h;
        if (!writeSavedGame(h.world(), wstr(u"quick.save"))) _exit(1);
        saveOptions killedHere;
        killedHere.m_fnAfterGroup = [&](const char* group, archive&) {
            if (std::strcmp(group, "ents") != 0) return;
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(2);
            for (;;) pause();
        };
        writeSavedGame(h.world(), wstr(u"quick.save"), killedHere);
        _exit(3);
    }
    close(ready[1]);
    char byte = 0;
    const bool saving = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return saving ? child : -1;
}

std::set<std::string> fileNamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A save killed while it writes leaves its temporary file; the next start
// removes it and leaves the save it was to replace, and the temporary of a
// game still running (this test, here) stays.
TEST(GameRun, TheNextStartRemovesWhatAKilledSaveLeft)
{
    tempFolder folder;
    const std::filesystem::path user = folder / "home/Documents/Vadrel";
    const std::filesystem::path saves = user / "save";
    std::filesystem::create_directories(saves);
    const pid_t killed = saveAndGetKilledWhileSaving(user);
    ASSERT_GT(killed, 0);
    const std::vector<char> complete = fileBytesOf((saves / "quick.save").string());
    ASSERT_FALSE(complete.empty());
    std::string left;
    for (const std::string& name : fileNamesIn(saves))
        if (name.starts_with("quick.save." + std::to_string(killed) + ".")) left = name;
    ASSERT_FALSE(left.empty()) << "the killed save left its temporary";
    const std::string running = "other.save." + std::to_string(getpid()) + ".0.tmp";
    std::ofstream(saves / running) << "still being written";
    std::ofstream(saves / "notes.tmp") << "not the game's";

    gameProcess game(kGameDir + "/vadrel", (folder / "home").string());
    ASSERT_TRUE(game.waitForLine(user / "log.txt", "Main message loop:")) << readText(user / "log.txt");
    game.terminate();
    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_EQ(fileNamesIn(saves), (std::set<std::string>{"quick.save", running, "notes.tmp"}));
    EXPECT_TRUE(fileBytesOf((saves / "quick.save").string()) == complete);
    EXPECT_NE(readText(user / "log.txt").find("removed " + left + ", left by a save that did not finish\n"),
              std::string::npos)
        << readText(user / "log.txt");
}

TEST(GameRun, DamagedSettingsFileDoesNotStopTheStart)
{
    tempFolder folder;
    std::filesystem::path user = folder / "home/Documents/Vadrel";
    std::filesystem::create_directories(user);
    // Version 5, three entries announced, the first key cut short.
    std::ofstream(user / "settings.data", std::ios::binary).write("\x05\0\0\0\x03\0\0\0\x0C\0\0\0bAniso", 17);

    gameProcess game(kGameDir + "/vadrel", (folder / "home").string());
    ASSERT_TRUE(game.waitForLine(user / "log.txt", "Main message loop:")) << readText(user / "log.txt");
    game.terminate();
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    EXPECT_NE(readText(user / "log.txt").find("WARNING: "), std::string::npos);
}

TEST(GameRun, WithoutAUsableUserFolderItStopsBeforeWritingAnything)
{
    tempFolder folder;
    // A home that is a file: no folder can be made below it.
    std::filesystem::path home = folder / "home";
    std::ofstream(home) << "not a folder";

    gameProcess game(kGameDir + "/vadrel", home.string());
    EXPECT_EQ(game.waitForExit(), 1);
    EXPECT_NE(game.errors().find("Could not access user directory."), std::string::npos) << game.errors();
    EXPECT_EQ(readText(home), "not a folder");
}

TEST(GameRun, PackingWritesTheArchiveAndEndsWithoutAMainLoop)
{
    // A game folder of its own: the executable beside a small models folder.
    tempFolder gameFolder;
    std::filesystem::copy_file(kGameDir + "/vadrel", gameFolder / "vadrel");
    std::filesystem::copy(kGameDir + "/fonts", gameFolder / "fonts"); // the game ends without them
    std::filesystem::create_directories(gameFolder / "models/sub");
    std::ofstream(gameFolder / "models/b.png") << "second";
    std::ofstream(gameFolder / "models/a.tst") << "first file";
    std::ofstream(gameFolder / "models/sub/c.anim") << "one down";
    std::ofstream(gameFolder / "models/notes.txt") << "not an asset";
    std::filesystem::create_directories(gameFolder / "home");

    gameProcess game((gameFolder / "vadrel").string(), (gameFolder / "home").string(), {"rebuild_data_file"});
    EXPECT_EQ(game.waitForExit(), 0) << game.errors();
    std::string log = readText(gameFolder / "home/Documents/Vadrel/log.txt");
    EXPECT_NE(log.find("rebuild_data_file\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Main message loop:"), std::string::npos) << log;

    // The same folder packed by the core packer here.
    tempFolder reference(true);
    std::filesystem::copy(gameFolder / "models", reference / "models", std::filesystem::copy_options::recursive);
    rebuildDataFile();
    std::string expected = readText(reference / "data.data");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readText(gameFolder / "data.data"), expected);
}

TEST(GameRun, CommandLineMatchesTheSwitchExactly)
{
    tempFolder gameFolder;
    std::filesystem::copy_file(kGameDir + "/vadrel", gameFolder / "vadrel");
    std::filesystem::copy(kGameDir + "/fonts", gameFolder / "fonts"); // the game ends without them
    std::filesystem::create_directories(gameFolder / "models");
    std::ofstream(gameFolder / "models/a.tst") << "x";
    std::filesystem::create_directories(gameFolder / "home");
    std::filesystem::path log = gameFolder / "home/Documents/Vadrel/log.txt";

    {
        gameProcess game((gameFolder / "vadrel").string(), (gameFolder / "home").string(),
                         {"Rebuild_data_file", "rebuild_data_files", "rebuild_data_file", "x", "rebuild_data_file"});
        EXPECT_EQ(game.waitForExit(), 0);
        std::string text = readText(log);
        size_t first = text.find("rebuild_data_file\n");
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find("rebuild_data_file\n", first + 1), std::string::npos) << "logged once per match";
        EXPECT_TRUE(std::filesystem::exists(gameFolder / "data.data"));
    }
    std::filesystem::remove(gameFolder / "data.data");
    // Without the switch the game loads its real models.
    std::filesystem::remove_all(gameFolder / "models");
    std::filesystem::copy(kGameDir + "/models", gameFolder / "models", std::filesystem::copy_options::recursive);
    {
        gameProcess game((gameFolder / "vadrel").string(), (gameFolder / "home").string(),
                         {"REBUILD_DATA_FILE", "rebuild_data_file2"});
        ASSERT_TRUE(game.waitForLine(log, "Main message loop:")) << readText(log);
        game.terminate();
        EXPECT_EQ(game.waitForExit(), 0);
        EXPECT_FALSE(std::filesystem::exists(gameFolder / "data.data"));
    }
}

} // namespace
