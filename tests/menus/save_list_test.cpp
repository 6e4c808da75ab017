/*
 * Tests how save files are recognised and listed, from the raw header bytes up to the rows of the
 * menu. A small byte builder makes complete, shortened and damaged headers, which are either read
 * directly or placed in the save folder before the menu is built. The list tests then check order,
 * problem texts, selection, the row for a new file and deletion. File times are set by hand, since
 * the order of the rows depends on them.
 */
#include "menu_fixture.h"

#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_tree_item.h"
#include "core/archive.h"
#include "menus/menu_lists.h"
#include "menus/save_header.h"
#include "menus/ui_list_items.h"
#include "tests/support/temp_path.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

std::string listUtf8(const wstr& text) { return std::string(wideToUtf8(text).c_str()); }

// The bytes a save starts with, as the game writes them.
class saveHeaderBytes {
public:
    // Numbers are copied in the byte order of the machine. Each appender returns the object, so a
    // header can be written as one chain in file order.
    saveHeaderBytes& i32(int32_t v) { return raw(&v, 4); }
    saveHeaderBytes& f64(double v) { return raw(&v, 8); }
    // Writes a four-byte length and then the characters without a terminator, so "version" takes
    // 11 bytes.
    saveHeaderBytes& text(const std::string& s)
    {
        i32(static_cast<int32_t>(s.size()));
        return raw(s.data(), s.size());
    }
    saveHeaderBytes& thumbnail(unsigned char value)
    {
        m_Bytes.insert(m_Bytes.end(), static_cast<size_t>(kThumbnailBytes), value);
        return *this;
    }
    saveHeaderBytes& raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        m_Bytes.insert(m_Bytes.end(), b, b + n);
        return *this;
    }
    // Returns a copy of the first n bytes and leaves the original alone. n must not exceed the
    // size, or the end iterator would lie outside the vector.
    saveHeaderBytes cut(size_t n) const
    {
        saveHeaderBytes out;
        out.m_Bytes.assign(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(n));
        return out;
    }
    std::vector<unsigned char> m_Bytes;
};

// Builds tag, version, level name, population, thumbnail, time of year and year, in that order.
// Versions before kFirstListedVersion stop after the version number, which makes 15 bytes, and the
// other arguments are then ignored.
saveHeaderBytes fullHeader(int32_t version, const std::string& level, double timeOfYear = 4000.0, int32_t year = 2)
{
    saveHeaderBytes b;
    b.text("version").i32(version);
    if (version >= kFirstListedVersion) b.text(level).i32(42).thumbnail(7).f64(timeOfYear).i32(year);
    return b;
}

// Fills the save folder with one good save and several that the list must mark or leave out.
class SaveLists : public menuTest {
protected:
    void put(const std::string& name, const saveHeaderBytes& bytes, int secondsAfter)
    {
        const std::filesystem::path path = saveFolder() / name;
        // The stream is a temporary and closes at the end of this statement. The time is set
        // afterwards, because a later write would replace it. Binary mode keeps the bytes
        // unchanged on Windows.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.m_Bytes.data()),
                   static_cast<std::streamsize>(bytes.m_Bytes.size()));
        const auto moment = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(path, moment + std::chrono::seconds(secondsAfter));
    }
    // Offsets are at least ten seconds apart, far more than the time between calls, so the order
    // by time is certain.
    void prepareSaveFolder() override
    {
        put("valid.save", fullHeader(SAVE_VERSION, "level02"), 50);
        put("old.save", fullHeader(19, ""), 40);
        put("future.save", fullHeader(SAVE_VERSION + 1, "level01"), 30);
        saveHeaderBytes notes;
        notes.raw("just some text", 14);
        put(".save", notes, 20);
        // Tag, version, level name and population take 30 bytes, so the cut at 40 falls ten bytes
        // into the thumbnail.
        put("cut.save", fullHeader(477, "level01").cut(40), 60);
        // A folder with the right ending and a file with the wrong one must both stay off the
        // list. The file is the newest of all, so it would show up as the first row.
        std::filesystem::create_directories(saveFolder() / "folder.save");
        put("other.sav", fullHeader(477, "level01"), 70);
    }
    // Walks the current children on every call, so a call after a refill or a delete sees the new
    // rows. Children of other types are skipped.
    std::vector<uiSaveItem*> rows()
    {
        std::vector<uiSaveItem*> out;
        for (uiBox* child : menu().m_pSaveList->m_aChildren)
            if (auto* row = dynamic_cast<uiSaveItem*>(child)) out.push_back(row);
        return out;
    }
};

TEST(SaveHeader, DamagedAndForeignHeadersGiveVersionMinusOne)
{
    const std::filesystem::path folder = processTempPath("vadrel_save_header_test");
    std::filesystem::create_directories(folder);
    struct row {
        const char* what;
        saveHeaderBytes bytes;
        int32_t version;
    };
    // Announces a level name of 2147483647 bytes and then ends, so the reader has to check a
    // length against the file before using it.
    saveHeaderBytes huge;
    huge.text("version").i32(477).i32(0x7fffffff);
    saveHeaderBytes hugeTag;
    hugeTag.i32(2000000000);
    // A version of -1 stands for an unreadable header. The misspelt tag has the same length as the
    // right one, so only its content gives it away. The last row sits exactly on the upper limit
    // and must still be accepted.
    const row rows[] = {
        {"complete", fullHeader(477, "level04"), 477},
        {"old version, nothing more", fullHeader(3, ""), 3},
        {"no version tag", saveHeaderBytes().text("versiom").i32(477), -1},
        {"thumbnail cut short", fullHeader(477, "level04").cut(2000), -1},
        {"level name longer than the file", huge, -1},
        {"tag length beyond any tag", hugeTag, -1},
        {"empty file", saveHeaderBytes(), -1},
        // A hostile game time must not reach the list's integer conversions.
        {"time of year not a number", fullHeader(477, "level04", std::nan(""), 2), -1},
        {"time of year infinite", fullHeader(477, "level04", HUGE_VAL, 2), -1},
        {"time of year beyond any float", fullHeader(477, "level04", 1e300, 2), -1},
        {"negative time of year", fullHeader(477, "level04", -1.0, 2), -1},
        {"negative year", fullHeader(477, "level04", 4000.0, -3), -1},
        {"year beyond any game", fullHeader(477, "level04", 4000.0, 2000000000), -1},
        {"last moment of the latest year", fullHeader(477, "level04", 20000.0, kMaxSaveYear), 477},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::filesystem::path path = folder / "x.save";
        // All rows share one file name. Opening the stream empties the old file, which is what
        // makes the "empty file" case really empty.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(r.bytes.m_Bytes.data()),
                   static_cast<std::streamsize>(r.bytes.m_Bytes.size()));
        const saveHeader header = readSaveHeader(utf8ToWide(str(path.string().c_str())), true);
        EXPECT_EQ(header.iVersion, r.version);
        if (r.version == 477) {
            EXPECT_EQ(std::string(header.sLevel.c_str()), "level04");
            EXPECT_EQ(header.iPopulation, 42);
            EXPECT_EQ(header.aThumbnail.size(), static_cast<size_t>(kThumbnailBytes));
            // Two rows get here, told apart by their description. The complete one has year 2 and
            // time 4000, so 2 * 20000 + 4000 = 44000. The other has a full 20000 on top of
            // kMaxSaveYear years.
            const bool latest = std::strcmp(r.what, "complete") != 0;
            EXPECT_FLOAT_EQ(header.flGameTime, latest ? 20000.0f * (kMaxSaveYear + 1) : 44000.0f);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(listUtf8(gameTimeText(header.flGameTime)).rfind("Game time: ", 0), 0u);
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(SaveHeader, GameTimeNamesMonthAndYear)
{
    // Two full years of 20000 lead from 1721 to 1723. The remaining 4000 is a fifth of a year, or
    // 2.4 months, which falls in the third month.
    EXPECT_EQ(listUtf8(gameTimeText(20000.0f * 2 + 4000.0f)), "Game time: March 1723");
    EXPECT_EQ(listUtf8(gameTimeText(0)), "Game time: January 1721");
    // Times no header gives: the text stays in range instead of converting
    // an out-of-range float.
    EXPECT_EQ(listUtf8(gameTimeText(NAN)), "Game time: January 1721");
    EXPECT_EQ(listUtf8(gameTimeText(-5.0f)), "Game time: January 1721");
    // The exact date does not matter for these; the text only has to keep its form and stay short.
    for (float hostile : {1e30f, INFINITY, 3e9f}) {
        const std::string text = listUtf8(gameTimeText(hostile));
        EXPECT_EQ(text.rfind("Game time: ", 0), 0u) << hostile;
        EXPECT_LT(text.size(), 40u) << hostile;
    }
}

TEST_F(SaveLists, RowsShowEachFileNewestFirstAndSelectTheFirstListed)
{
    click(*menu().m_aTitlePage[2]);
    ASSERT_EQ(page(), "load");
    std::vector<std::string> names;
    std::vector<std::string> problems;
    for (uiSaveItem* row : rows()) {
        names.push_back(listUtf8(row->m_sText));
        // A null problem text means the file is fine and is noted as an empty string, so the lists
        // can be compared as a whole.
        problems.push_back(row->problemText() ? row->problemText() : "");
    }
    // The times run 60, 50, 40, 30, 20. Names are shown without their ending, which leaves nothing
    // for ".save".
    EXPECT_EQ(names, (std::vector<std::string>{"cut", "valid", "old", "future", ""}));
    EXPECT_EQ(problems, (std::vector<std::string>{"File is corrupted", "", "Wrong file version", "Wrong file version",
                                                  "File is corrupted"}));
    uiSaveItem& valid = *rows()[1];
    EXPECT_EQ(valid.m_iPopulation, 42);
    EXPECT_EQ(valid.m_iLevelPreview, -1) << "level02 is no level of the list";
    EXPECT_FALSE(valid.m_wsDate.isEmpty());
    // ".save" sorts first by its bytes, so its row is the one selected.
    ASSERT_NE(menu().m_pSaveList->m_pSelected, nullptr);
    EXPECT_EQ(listUtf8(menu().m_pSaveList->m_pSelected->m_sText), "");
}

TEST_F(SaveLists, TheNewFileRowTakesItsNameFromTheClockAndIsSelected)
{
    auto* previous = gpSaveListClock;
    gpSaveListClock = [] {
        std::tm when{};
        // std::tm counts years from 1900 and months from 0, so 2 is March. With tm_isdst at -1,
        // mktime works out daylight saving itself, and the result reads 9:07 local time in any
        // zone.
        when.tm_year = 2024 - 1900;
        when.tm_mon = 2;
        when.tm_mday = 5;
        when.tm_hour = 9;
        when.tm_min = 7;
        when.tm_isdst = -1;
        return std::mktime(&when);
    };
    fillSaveList(menu(), true);
    // The real clock returns before the first assertion, so a failure cannot leave the fake one
    // behind for other tests.
    gpSaveListClock = previous;
    ASSERT_FALSE(rows().empty());
    EXPECT_TRUE(rows()[0]->m_bNewFile);
    // The parts of the name are not padded with zeros.
    EXPECT_EQ(listUtf8(rows()[0]->m_sText), "game-2024-3-5-9-7");
    EXPECT_EQ(menu().m_pSaveList->m_pSelected, rows()[0]);
    EXPECT_EQ(listUtf8(menu().m_pSaveNameBox->m_sEditText), "game-2024-3-5-9-7");
}

TEST_F(SaveLists, DeletingRemovesTheRowAndAFailedDeleteKeepsIt)
{
    // Without the row for a new file, the list holds just the five files found in the folder.
    fillSaveList(menu(), false);
    deleteSaveFile(menu(), wstr(u"old"));
    EXPECT_FALSE(std::filesystem::exists(saveFolder() / "old.save"));
    EXPECT_EQ(rows().size(), 4u);
    // There is no such file, so the delete fails and the four remaining rows must stay.
    deleteSaveFile(menu(), wstr(u"missing"));
    EXPECT_EQ(rows().size(), 4u);
}

} // namespace
