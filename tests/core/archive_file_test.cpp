/*
 * Packs a small models folder into data.data, decodes the result with a reader of its own, and
 * checks how file falls back to the archive when no loose file is there. The fixture writes the
 * folder before each test; packing and then hiding it leaves the archive as the one source for a
 * models path. What is known of the directory outlives a single file object, so the damage test
 * calls forgetArchiveDirectory before it overwrites data.data.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/file.h"
#include "core/log.h"
#include "core/utf.h"
#include "temp_folder.h"
#include "tests/support/captured_log.h"

namespace {

using bytes = std::vector<unsigned char>;

// True just when the action throws an int equal to 0. No throw or another int gives false, and an
// exception of another type passes through and fails the test.
bool throwsZero(const std::function<void()>& action)
{
    try {
        action();
    } catch (int code) {
        return code == 0;
    }
    return false;
}

struct directoryEntry {
    std::u16string name;
    int32_t offset, size;
    bool operator==(const directoryEntry&) const = default;
};

struct parsedArchive {
    int32_t magic, dataStart;
    std::vector<directoryEntry> entries;
};

// Copies the four bytes instead of casting the pointer, which avoids alignment and aliasing
// trouble. There is no bounds check: at + 4 must not exceed the size of b.
int32_t int32At(const bytes& b, size_t at)
{
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Reads magic, data start and entry count, then for each entry a name length, one 32-bit int per
// character, the offset and the size. The entry "a.png" takes 4 + 5 * 4 + 8 = 32 bytes. Counts are
// used as they stand, so pass only freshly packed archives.
parsedArchive parseArchive(const bytes& b)
{
    parsedArchive a{int32At(b, 0), int32At(b, 4), {}};
    size_t at = 12;
    for (int32_t i = 0; i < int32At(b, 8); ++i) {
        directoryEntry e;
        int32_t n = int32At(b, at);
        at += 4;
        for (int32_t k = 0; k < n; ++k, at += 4) e.name += static_cast<char16_t>(int32At(b, at));
        e.offset = int32At(b, at);
        e.size = int32At(b, at + 4);
        at += 8;
        a.entries.push_back(e);
    }
    return a;
}

// The name followed by its length as one byte, so contents differ between files and "a.png" gives
// 6 bytes.
bytes contentOf(const std::string& name)
{
    bytes b(name.begin(), name.end());
    b.push_back(static_cast<unsigned char>(name.size()));
    return b;
}

// A models folder with files at the top, one folder down, deeper, and with
// endings that are not packed.
class ArchiveTest : public ::testing::Test {
protected:
    tempFolder m_folder{true};
    std::vector<std::string> m_packed = {"a.png", "b/c.tst", "b/d.anim", "b/e.tst2", "z.skeleton"};

    void SetUp() override
    {
        for (const std::string& name : m_packed) writeBytesTo(m_folder / ("models/" + name), contentOf(name));
        // f.png has a packed ending but lies two folders down, so its depth keeps it out.
        for (const char* name : {"models/b.txt", "models/b/notes.txt", "models/b/deep/f.png", "models/readme"})
            writeBytesTo(m_folder / name, contentOf(name));
    }

    // Packs first, since the packer needs the models folder, then renames it so that a models path
    // can be found only in data.data.
    void packAndHideLooseFiles()
    {
        rebuildDataFile();
        std::filesystem::rename(m_folder / "models", m_folder / "loose");
    }
};

} // namespace

TEST_F(ArchiveTest, PackingListsTheAssetFilesInSortedOrder)
{
    rebuildDataFile();
    bytes raw = readBytesFrom(m_folder / "data.data");
    parsedArchive archive = parseArchive(raw);
    EXPECT_EQ(archive.magic, 12121212);
    std::vector<directoryEntry> expected;
    // Offsets count from the data start, not the file start: sizes 6, 8, 9, 9 and 11 give 0, 6,
    // 14, 23 and 32, and their sum 43 must reach the end of the file.
    int32_t offset = 0;
    for (const std::string& name : m_packed) {
        int32_t size = static_cast<int32_t>(contentOf(name).size());
        expected.push_back({std::u16string(name.begin(), name.end()), offset, size});
        offset += size;
    }
    EXPECT_EQ(archive.entries, expected);
    EXPECT_EQ(static_cast<size_t>(archive.dataStart + offset), raw.size());
    // The file bytes follow the directory back to back.
    EXPECT_EQ(bytes(raw.begin() + archive.dataStart, raw.begin() + archive.dataStart + 6), contentOf("a.png"));

    rebuildDataFile();
    EXPECT_EQ(readBytesFrom(m_folder / "data.data"), raw);
}

TEST_F(ArchiveTest, EveryEntryOpensThroughTheFallback)
{
    packAndHideLooseFiles();
    parsedArchive archive = parseArchive(readBytesFrom(m_folder / "data.data"));
    for (size_t i = 0; i < m_packed.size(); ++i) {
        const std::string& name = m_packed[i];
        file entry(utf8ToWide(str(("models/" + name).c_str())), FILE_READ);
        ASSERT_TRUE(entry.isOpen()) << name;
        bytes expected = contentOf(name);
        EXPECT_EQ(entry.m_iSize, static_cast<int32_t>(expected.size()));
        // The base offset is absolute in data.data and the fresh file already stands there, so
        // position() does not start at 0 for a packed file.
        EXPECT_EQ(entry.m_iBaseOffset, archive.dataStart + archive.entries[i].offset);
        EXPECT_EQ(entry.position(), entry.m_iBaseOffset);
        bytes read(expected.size());
        entry.readBytes(read.data(), static_cast<int32_t>(read.size()));
        EXPECT_EQ(read, expected) << name;
        EXPECT_TRUE(entry.atEnd());
        // The next entry's bytes are not part of this one.
        char more;
        EXPECT_TRUE(throwsZero([&] { entry.readBytes(&more, 1); })) << name;
    }
    file backslashed(wstr(u"models\\b\\d.anim"), FILE_READ);
    EXPECT_TRUE(backslashed.isOpen());
}

TEST_F(ArchiveTest, OnlyPlainReadsOfModelFilesFallBack)
{
    packAndHideLooseFiles();
    EXPECT_FALSE(file(wstr(u"models/a.png"), FILE_READ_LOOSE).isOpen());
    EXPECT_FALSE(file(wstr(u"models/a.png"), FILE_READ, true).isOpen());
    EXPECT_FALSE(file(wstr(u"models/a.png"), FILE_READ_TEXT).isOpen());
    EXPECT_FALSE(file(wstr(u"models/missing.png"), FILE_READ).isOpen());
    EXPECT_FALSE(file(wstr(u"models/b.txt"), FILE_READ).isOpen());
    EXPECT_FALSE(file(wstr(u"models/A.png"), FILE_READ).isOpen());

    // "data.data" is never looked up inside itself.
    std::filesystem::rename(m_folder / "data.data", m_folder / "packed");
    EXPECT_FALSE(file(wstr(u"data.data"), FILE_READ).isOpen());
}

TEST_F(ArchiveTest, LooseFilesComeFirst)
{
    rebuildDataFile();
    writeBytesTo(m_folder / "models/a.png", {7});
    file loose(wstr(u"models/a.png"), FILE_READ);
    ASSERT_TRUE(loose.isOpen());
    EXPECT_EQ(loose.m_iBaseOffset, 0);
    EXPECT_EQ(loose.m_iSize, 1);
}

TEST_F(ArchiveTest, ARepackedArchiveIsReadAgain)
{
    packAndHideLooseFiles();
    EXPECT_EQ(file(wstr(u"models/a.png"), FILE_READ).m_iSize, 6);
    // Putting the folder back gives the packer its input and frees the name "loose" for the second
    // hiding. The open above already used the old archive, so a size of 2 shows that its directory
    // was replaced.
    std::filesystem::rename(m_folder / "loose", m_folder / "models");
    writeBytesTo(m_folder / "models/a.png", {1, 2});
    packAndHideLooseFiles();
    EXPECT_EQ(file(wstr(u"models/a.png"), FILE_READ).m_iSize, 2);
}

// A damaged archive ends no game: it is refused as a whole with one error
// line saying why, its entries are not found, and loose files still open.
TEST_F(ArchiveTest, DamagedArchivesAreRefusedWithOneErrorLine)
{
    packAndHideLooseFiles();
    bytes good = readBytesFrom(m_folder / "data.data");
    parsedArchive archive = parseArchive(good);

    auto patched = [&](size_t at, int32_t value) {
        bytes b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    size_t firstName = 12;
    // Skips the name length and the characters: 12 + 4 + 4 * 5 = 36 for "a.png", with the entry's
    // size at 40.
    size_t firstOffset = firstName + 4 + 4 * archive.entries[0].name.size();
    // The reasons also fix which check speaks first. Cut to 30 bytes, the file keeps a whole
    // header, but its data start lies past the end, and that is reported. A name length of
    // 0x20000000 times 4 is 2^31, too large for a signed 32-bit int. A data start of 16 is inside
    // the file, yet the directory runs to byte 224.
    struct {
        const char* what;
        bytes content;
        std::string reason;
    } cases[] = {
        {"empty", bytes(), "it is empty"},
        {"wrong magic", patched(0, 12121213), "it is not an asset archive (magic 12121213)"},
        {"header cut", bytes(good.begin(), good.begin() + 10), "its directory is cut short"},
        {"directory cut", bytes(good.begin(), good.begin() + 30),
         "bad data start " + std::to_string(archive.dataStart)},
        {"count beyond the file", patched(8, 1000000), "bad entry count 1000000"},
        {"negative count", patched(8, -1), "bad entry count -1"},
        {"name longer than the file", patched(firstName, 0x20000000), "its directory is cut short"},
        {"negative name length", patched(firstName, -5), "its directory is cut short"},
        {"offset beyond the file", patched(firstOffset, 1 << 30), "entry 0 lies outside the file"},
        {"negative size", patched(firstOffset + 4, -1), "entry 0 lies outside the file"},
        {"data start beyond the file", patched(4, 1 << 30), "bad data start 1073741824"},
        {"data start inside the directory", patched(4, 16), "the directory runs into the data"},
    };
    writeBytesTo(m_folder / "models/a.png", {7, 7, 7});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetArchiveDirectory();
        writeBytesTo(m_folder / "data.data", c.content);
        std::string log = capturedLogOf([] {
            // Three opens but one expected line: the refusal is remembered until the directory is
            // forgotten.
            for (int i = 0; i < 3; ++i) EXPECT_FALSE(file(wstr(u"models/z.skeleton"), FILE_READ).isOpen());
        });
        EXPECT_EQ(log, std::string("ERROR: data.data is damaged and not used: ") + c.reason + "\n");
        EXPECT_EQ(archiveRefusal(), c.reason);
        EXPECT_EQ(file(wstr(u"models/a.png"), FILE_READ).m_iSize, 3);
    }
    forgetArchiveDirectory();
    writeBytesTo(m_folder / "data.data", good);
    EXPECT_TRUE(file(wstr(u"models/z.skeleton"), FILE_READ).isOpen());
    EXPECT_EQ(archiveRefusal(), "");
}

// Packing where data.data cannot be created (here the folder is gone, as a
// read-only one would refuse it even to root): a clean throw, not a write
// into a stream that never opened.
TEST(ArchivePacking, AFolderThatTakesNoFileThrows)
{
    tempFolder folder(true);
    std::filesystem::remove_all(folder.path());
    EXPECT_TRUE(throwsZero([] { rebuildDataFile(); }));
}
