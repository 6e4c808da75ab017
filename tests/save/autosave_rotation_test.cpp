// The autosave rotation and the tidying of the save folder, on files of known
// bytes: the rotation only renames, so any content tells the files apart.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/globals.h"
#include "core/utf.h"
#include "menus/save_folder.h"
#include "save/autosave.h"
#include "save/save_folder.h"
#include "save/save_folder_tidy.h"
#include "tests/core/temp_folder.h"
#include "tests/support/temp_path.h"

namespace {

namespace fs = std::filesystem;

const char* const kRotationSlots[] = {"autosave.save", "autosave_previous.save", "autosave_previous2.save",
                                      "autosave_previous3.save", "autosave_previous4.save"};

// A user folder of its own, with a save folder whose files are short texts.
class rotationFolder {
public:
    rotationFolder() : m_previousUser(gUserDirectory)
    {
        gUserDirectory = utf8ToWide(str(m_folder.path().string().c_str()));
        fs::create_directories(save(""));
    }
    ~rotationFolder() { gUserDirectory = m_previousUser; }

    fs::path save(const std::string& name) const { return m_folder.path() / "save" / name; }
    void put(const std::string& name, const std::string& text) const { std::ofstream(save(name)) << text; }
    std::string text(const std::string& name) const
    {
        const std::vector<char> bytes = fileBytesOf(save(name).string());
        return std::string(bytes.begin(), bytes.end());
    }
    // A finished temporary of a new autosave, as this process's writer leaves it.
    str temporary(const std::string& text, int counter) const
    {
        const std::string name = "autosave.save." + std::to_string(::getpid()) + "." + std::to_string(counter) + ".tmp";
        put(name, text);
        return str(save(name).string().c_str());
    }
    // Every file of the save folder with its text.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> all;
        for (const auto& entry : fs::directory_iterator(save("")))
            all[entry.path().filename().string()] = text(entry.path().filename().string());
        return all;
    }
    // The five autosaves' texts, newest first, "-" for a missing one.
    std::vector<std::string> slots() const
    {
        std::vector<std::string> texts;
        for (const char* name : kRotationSlots) texts.push_back(fs::exists(save(name)) ? text(name) : "-");
        return texts;
    }

private:
    tempFolder m_folder;
    wstr m_previousUser;
};

// A crash between any two steps of the rotation: "autosave.save" is always
// there and whole, the next start leaves no temporary, and the next autosave
// puts everything where an uninterrupted rotation would have, losing at most
// the file the interrupted one was taking in.
TEST(AutosaveRotation, AStopBetweenAnyTwoStepsKeepsAWholeAutosave)
{
    // Dropping the oldest, three moves up, keeping the newest, taking the new
    // one in: six steps, and a seventh case that runs through.
    constexpr int kSteps = 6;
    for (int stop = 0; stop <= kSteps; ++stop) {
        SCOPED_TRACE("stopped before step " + std::to_string(stop));
        rotationFolder f;
        const std::vector<std::string> before = {"A", "1", "2", "3", "4"};
        for (int i = 0; i < 5; ++i) f.put(kRotationSlots[i], before[static_cast<size_t>(i)]);
        const str incoming = f.temporary("N", 1);
        wstr problem;
        int asked = 0;
        const bool done = rotateAutosaveIn(incoming, problem, [&](int step) {
            EXPECT_EQ(step, asked++);
            return step < stop;
        });
        EXPECT_EQ(done, stop == kSteps);
        EXPECT_EQ(asked, std::min(stop + 1, kSteps));
        EXPECT_EQ(f.text("autosave.save"), stop == kSteps ? "N" : "A");

        tidySaveFolder(); // the next start
        for (const auto& [name, text] : f.files()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;

        ASSERT_TRUE(rotateAutosaveIn(f.temporary("M", 2), problem)) << wideToUtf8(problem).c_str();
        const std::vector<std::string> expected = stop == kSteps ? std::vector<std::string>{"M", "N", "A", "1", "2"}
                                                                 : std::vector<std::string>{"M", "A", "1", "2", "3"};
        EXPECT_EQ(f.slots(), expected);
        EXPECT_EQ(f.files().size(), 5u);
    }
}

// The rotation from the sets of autosaves a folder may hold: only the files
// below the first free place move, and without an "autosave.save" nothing
// moves at all.
TEST(AutosaveRotation, OnlyTheAutosavesBelowTheFirstGapMoveUp)
{
    const struct {
        const char* name;
        std::vector<std::string> before, after;
    } cases[] = {
        {"the first autosave", {"-", "-", "-", "-", "-"}, {"N", "-", "-", "-", "-"}},
        {"older ones without a newest", {"-", "1", "2", "-", "-"}, {"N", "1", "2", "-", "-"}},
        {"all five", {"A", "1", "2", "3", "4"}, {"N", "A", "1", "2", "3"}},
        {"a gap in the middle", {"A", "1", "-", "3", "4"}, {"N", "A", "1", "3", "4"}},
        {"one before", {"A", "-", "-", "-", "-"}, {"N", "A", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rotationFolder f;
        for (size_t i = 0; i < 5; ++i)
            if (c.before[i] != "-") f.put(kRotationSlots[i], c.before[i]);
        wstr problem;
        ASSERT_TRUE(rotateAutosaveIn(f.temporary("N", 1), problem));
        EXPECT_EQ(f.slots(), c.after);
    }
}

// An earlier build wrote the new autosave as "autosave_next.save" before the
// rotation; a crash in between left it as the newest autosave. The load page
// never lists it, and the next start takes it in.
TEST(AutosaveRotation, AHalfRotatedAutosaveOfAnEarlierBuildIsTakenIn)
{
    rotationFolder f;
    f.put("autosave.save", "A");
    f.put("autosave_previous.save", "1");
    f.put("autosave_next.save", "N");
    f.put("kept.save", "K");
    std::vector<std::string> listed;
    for (const saveFileEntry& e : listSaveFiles()) listed.push_back(wideToUtf8(e.sName).c_str());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"autosave", "autosave_previous", "kept"}));

    tidySaveFolder();
    EXPECT_EQ(f.slots(), (std::vector<std::string>{"N", "A", "1", "-", "-"}));
    EXPECT_FALSE(fs::exists(f.save("autosave_next.save")));
    EXPECT_EQ(f.text("kept.save"), "K");
}

TEST(SaveFolderTidy, OnlyTheNamesOfSaveTemporariesNameAWriter)
{
    const struct {
        const char* name;
        pid_t writer;
    } cases[] = {
        {"quick.save.4242.0.tmp", 4242},
        {"autosave.save.17.3.tmp", 17},
        {"my game.save.99.12.tmp", 99},
        {".save.5.1.tmp", 0},              // no name before ".save"
        {"settings.data.4242.0.tmp", 0},   // not a save's
        {"quick.save.tmp", 0},             // no writer, no counter
        {"quick.save.4242.tmp", 0},        // no counter
        {"quick.save.x42.0.tmp", 0},       // not a number
        {"quick.save.4242.0.tmp.save", 0}, // a save of its own
        {"quick.save.0.0.tmp", 0},         // no process has the number 0
        {"quick.save.99999999999.0.tmp", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(temporaryWriter(c.name), c.writer) << c.name;
}

// Whose temporaries may go: this process's (it tidies only while it writes
// no save), those of ended processes and those older than the process that
// now has the number; never those of a running writer.
TEST(SaveFolderTidy, ATemporaryGoesOnlyWhenItsWriterIsGone)
{
    const std::time_t now = std::time(nullptr);
    EXPECT_TRUE(temporaryWriterGone(::getpid(), now));
    // The parent started before this test: a file written now may be its own.
    EXPECT_FALSE(temporaryWriterGone(::getppid(), now));
    // Written long before the parent started: another process had the number.
    EXPECT_TRUE(temporaryWriterGone(::getppid(), 0));
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    EXPECT_TRUE(temporaryWriterGone(ended, now));
}

} // namespace
