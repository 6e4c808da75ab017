/*
 * Fixes the exact bytes that file writes and the way it reads, refuses and replaces files. Tests
 * put raw bytes on disk and read them through file, or write through file and inspect the raw
 * bytes, so a mistake shared by reader and writer cannot hide. A transfer that cannot be completed
 * must throw int 0, which throwsZero detects. Written data reaches its target only when the stream
 * closes, so writers sit in an inner scope or are closed before the result is read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/file.h"
#include "core/utf.h"
#include "temp_folder.h"

namespace {

using bytes = std::vector<unsigned char>;

wstr widePath(const std::filesystem::path& p) { return utf8ToWide(str(p.string().c_str())); }

// Returns the raw bytes that a callback writes. The inner scope destroys the stream first, which
// puts the finished file in place; reading before that would find no out.bin.
template <typename Write>
bytes writtenBy(Write write)
{
    tempFolder folder;
    {
        file out(widePath(folder / "out.bin"), FILE_WRITE);
        write(out);
    }
    return readBytesFrom(folder / "out.bin");
}

// Gives false both when nothing is thrown and when another int is. Exceptions of other types pass
// through and fail the calling test.
bool throwsZero(const std::function<void()>& action)
{
    try {
        action();
    } catch (int code) {
        return code == 0;
    }
    return false;
}

// An element type that arrays save through its own save and load, which must handle the fields in
// the same order.
struct record {
    int32_t id;
    str name;
    void save(file& f) const
    {
        f.writeInt(id);
        f.writeString(name);
    }
    void load(file& f)
    {
        f.readInt(id);
        f.readString(name);
    }
};

} // namespace

TEST(File, PrimitivesHaveTheirByteForms)
{
    // Numbers are stored lowest byte first: -2 is 0xFFFFFFFE and becomes FE FF FF FF. writeInt
    // also takes a float and keeps its bits, so 1.0f, 0x3F800000, becomes 00 00 80 3F. Wide
    // strings store a count of units and then four bytes for each unit, filled up with zeros:
    // U+FFE9 gives E9 FF 00 00, where sign extension would give E9 FF FF FF.
    struct {
        const char* what;
        std::function<void(file&)> write;
        bytes expected;
    } cases[] = {
        {"int", [](file& f) { f.writeInt(int32_t(-2)); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"float", [](file& f) { f.writeInt(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"bool",
         [](file& f) {
             f.writeBool(true);
             f.writeBool(false);
         },
         {1, 0}},
        {"double", [](file& f) { f.writeDouble(2.0); }, {0, 0, 0, 0, 0, 0, 0, 0x40}},
        {"vec2",
         [](file& f) {
             f.writeVec2({1, 0});
         },
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0}},
        {"vec3",
         [](file& f) {
             f.writeVec3({0, 0, -2});
         },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {"bytes",
         [](file& f) {
             // Raw blocks carry no length, so the reader must know it. A block of zero bytes is
             // allowed and adds nothing.
             f.writeBytes("xyz", 3);
             f.writeBytes("", 0);
         },
         {'x', 'y', 'z'}},
        {"string", [](file& f) { f.writeString(str("abc")); }, {3, 0, 0, 0, 0x61, 0x62, 0x63}},
        {"wstring",
         [](file& f) { f.writeWString(wstr(u"abc")); },
         {3, 0, 0, 0, 0x61, 0, 0, 0, 0x62, 0, 0, 0, 0x63, 0, 0, 0}},
        {"wide unit", [](file& f) { f.writeWString(wstr(u"\uFFE9")); }, {1, 0, 0, 0, 0xE9, 0xFF, 0, 0}},
        {"empty strings",
         [](file& f) {
             // An empty string is just its zero count, four bytes, with no terminator.
             f.writeString(str());
             f.writeWString(wstr());
         },
         {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(writtenBy(c.write), c.expected) << c.what;
}

TEST(File, PrimitivesReadBackWhatWasWritten)
{
    tempFolder folder;
    wstr path = widePath(folder / "round.bin");
    {
        file out(path, FILE_WRITE);
        out.writeInt(int32_t(-123456));
        out.writeInt(uint32_t(4000000000u));
        out.writeInt(3.5f);
        out.writeBool(true);
        out.writeDouble(-0.125);
        out.writeVec2({1.5f, -2});
        out.writeVec3({1, 2, 3});
        out.writeString(str());
        out.writeString(str("name"));
        out.writeWString(wstr(u"\u0416\u0119"));
        out.writeWString(wstr());
        out.writeBytes("\x01\x02", 2);
    }
    file in(path, FILE_READ);
    ASSERT_TRUE(in.isOpen());
    // The terms follow the order of the writes and add up to 71. A bool takes one byte with no
    // padding after it, and the wide text of two units takes 4 + 2 * 4 = 12.
    EXPECT_EQ(in.m_iSize, 4 + 4 + 4 + 1 + 8 + 8 + 12 + 4 + 8 + 12 + 4 + 2);
    int32_t i;
    uint32_t u;
    float f;
    bool b;
    double d;
    vec2 v2;
    vec3 v3;
    // Both strings that will receive empty text start with old content, to show that reading a
    // zero count clears them.
    str empty("old"), name;
    wstr text, emptyWide(u"old");
    char raw[2];
    in.readInt(i);
    in.readInt(u);
    in.readInt(f);
    in.readBool(b);
    in.readDouble(d);
    in.readVec2(v2);
    in.readVec3(v3);
    in.readString(empty);
    in.readString(name);
    in.readWString(text);
    in.readWString(emptyWide);
    in.readBytes(raw, 2);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(f, 3.5f);
    EXPECT_TRUE(b);
    EXPECT_EQ(d, -0.125);
    EXPECT_EQ(v2, vec2(1.5f, -2));
    EXPECT_EQ(v3, vec3(1, 2, 3));
    EXPECT_TRUE(empty == "");
    // In memory the length includes the terminator, so an empty string has 1, while the saved
    // count leaves it out and is 0.
    EXPECT_EQ(empty.m_iLen, 1);
    EXPECT_TRUE(name == "name");
    EXPECT_TRUE(text == u"\u0416\u0119");
    EXPECT_TRUE(emptyWide == u"");
    EXPECT_EQ(raw[1], 2);
    EXPECT_TRUE(in.atEnd());
    // At the end of the file a read throws instead of leaving the variable as it was.
    EXPECT_TRUE(throwsZero([&] { in.readInt(i); }));
}

TEST(File, FailedOpenThrowsOnEveryTransfer)
{
    tempFolder folder;
    // A failed open does not throw; it shows in isOpen, and after that in each transfer.
    file missing(widePath(folder / "missing.bin"), FILE_READ);
    EXPECT_FALSE(missing.isOpen());
    int32_t i;
    str s;
    EXPECT_TRUE(throwsZero([&] { missing.readInt(i); }));
    EXPECT_TRUE(throwsZero([&] { missing.readString(s); }));
    EXPECT_TRUE(throwsZero([&] { missing.writeInt(1); }));
    EXPECT_TRUE(throwsZero([&] { missing.writeString(str()); }));
    EXPECT_TRUE(throwsZero([&] { missing.skip(1); }));

    // An unknown mode leaves the stream closed, just like a missing file.
    file badMode(widePath(folder / "any.bin"), 7);
    EXPECT_FALSE(badMode.isOpen());
    // A write stream whose temporary file could not be made has no buffer:
    // the small transfers too must throw instead of filling one.
    file noFolder(widePath(folder / "no" / "such" / "out.bin"), FILE_WRITE);
    EXPECT_FALSE(noFolder.isOpen());
    EXPECT_TRUE(throwsZero([&] { noFolder.writeInt(1); }));
    EXPECT_TRUE(throwsZero([&] { noFolder.writeBool(true); }));
    EXPECT_TRUE(throwsZero([&] { noFolder.writeDouble(1.0); }));
    EXPECT_TRUE(throwsZero([&] { noFolder.writeVec3({1, 2, 3}); }));
    EXPECT_TRUE(throwsZero([&] { noFolder.writeString(str("abc")); }));
    EXPECT_TRUE(throwsZero([&] { noFolder.readInt(i); }));
    // close reports the failure too, so a caller that only checks its result still learns that
    // nothing was saved.
    EXPECT_FALSE(noFolder.close());
    // Opening for writing does not create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
    // A folder is not a file.
    file folderItself(widePath(folder.path()), FILE_READ_LOOSE);
    // On Linux a folder can be opened for reading and only the read itself fails, so it has to be
    // turned away at open.
    EXPECT_FALSE(folderItself.isOpen());
}

TEST(File, ShortTransfersThrowInsteadOfTakingPartOfTheData)
{
    tempFolder folder;
    writeBytesTo(folder / "five.bin", {1, 2, 3, 4, 5});
    struct {
        const char* what;
        std::function<void(file&)> read;
        // clang-format off
    } cases[] = {
        {"block past the end", [](file& f) { char b[8]; f.readBytes(b, 8); }},
        // clang-format on
        {"int after the first",
         [](file& f) {
             // The first int takes four of the five bytes, so the second finds only one and must
             // throw.
             int32_t i;
             f.readInt(i);
             f.readInt(i);
         }},
        {"double",
         [](file& f) {
             double d;
             f.readDouble(d);
         }},
        {"vec3",
         [](file& f) {
             vec3 v;
             f.readVec3(v);
         }},
        {"negative block",
         [](file& f) {
             // A length of -1 must be refused as it is: converted to size_t it would be the
             // largest possible size.
             char b[1];
             f.readBytes(b, -1);
         }},
    };
    for (const auto& c : cases) {
        // Each case gets a new stream, because the case before has already moved or failed its
        // own.
        file in(widePath(folder / "five.bin"), FILE_READ);
        EXPECT_TRUE(throwsZero([&] { c.read(in); })) << c.what;
    }
}

TEST(File, CountsAreCheckedBeforeAllocation)
{
    tempFolder folder;
    struct {
        const char* what;
        bytes content;
        std::function<void(file&)> read;
        // clang-format off
    } cases[] = {
        {"string longer than the file", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, [](file& f) { str s; f.readString(s); }},
        // clang-format on
        {"negative string length",
         {0xFE, 0xFF, 0xFF, 0xFF},
         [](file& f) {
             // The four bytes are -2 as a signed int.
             str s;
             f.readString(s);
         }},
        {"wide string of 2 units, 4 bytes left",
         {2, 0, 0, 0, 'a', 0, 0, 0},
         [](file& f) {
             // Two units need 8 bytes and only 4 are left, so comparing the bare count with the
             // remaining bytes would let this through.
             wstr s;
             f.readWString(s);
         }},
        {"wide string huge",
         {0xFF, 0xFF, 0xFF, 0x3F},
         [](file& f) {
             // The count is 0x3FFFFFFF. Times four it is 0xFFFFFFFC, which is -4 in a signed
             // 32-bit int and would pass a check for "more than is left".
             wstr s;
             f.readWString(s);
         }},
        {"array huge",
         {0x00, 0x00, 0x00, 0x40},
         [](file& f) {
             // The count is 0x40000000. Times four it is 2 to the power 32, which wraps to 0 in 32
             // bits and would look like an array that needs no data.
             chunk_array<int32_t> a;
             f.readArray(a);
         }},
        {"array negative",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](file& f) {
             chunk_array<vec3> a;
             f.readArray(a);
         }},
        {"array of 2 vec3 in 12 bytes",
         {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [](file& f) {
             // Two elements need 24 bytes and 12 follow the count.
             chunk_array<vec3> a;
             f.readArray(a);
         }},
        {"array of strings huge",
         {0xFF, 0xFF, 0, 0, 0, 0, 0, 0},
         [](file& f) {
             // The count is 65535, and the four bytes after it hold just one empty string.
             // Elements of varying length have no fixed size to multiply by, yet the read must
             // still end in a throw.
             chunk_array<str> a;
             f.readArray(a);
         }},
    };
    for (const auto& c : cases) {
        writeBytesTo(folder / "bad.bin", c.content);
        file in(widePath(folder / "bad.bin"), FILE_READ);
        EXPECT_TRUE(throwsZero([&] { c.read(in); })) << c.what;
    }
}

TEST(File, ArraysRoundTripInTheirSavedForm)
{
    tempFolder folder;
    wstr path = widePath(folder / "arrays.bin");
    chunk_array<int32_t> numbers{5, -1, 70000};
    chunk_array<vec3> points{{1, 2, 3}, {4, 5, 6}};
    chunk_array<str> names{str("a"), str(), str("ccc")};
    chunk_array<record> records{{7, str("seven")}, {8, str("eight")}};
    chunk_array<int32_t> none(std::vector<int32_t>{});
    {
        file out(path, FILE_WRITE);
        out.writeArray(numbers);
        out.writeArray(points);
        out.writeArray(names);
        out.writeArray(records);
        out.writeArray(none);
    }
    bytes raw = readBytesFrom(folder / "arrays.bin");
    // An array starts with its element count, here 3, and the elements follow directly, the first
    // being 5.
    EXPECT_EQ(bytes(raw.begin(), raw.begin() + 8), (bytes{3, 0, 0, 0, 5, 0, 0, 0}));

    // Nothing in the file tells the arrays apart, so they must be read in the order they were
    // written.
    file in(path, FILE_READ);
    chunk_array<int32_t> numbersIn;
    chunk_array<vec3> pointsIn;
    chunk_array<str> namesIn;
    chunk_array<record> recordsIn;
    // Starts with two elements, to show that reading an empty array drops both the old elements
    // and their storage.
    chunk_array<int32_t> noneIn{1, 2};
    in.readArray(numbersIn);
    in.readArray(pointsIn);
    in.readArray(namesIn);
    in.readArray(recordsIn);
    in.readArray(noneIn);
    EXPECT_EQ(std::vector<int32_t>(numbersIn.begin(), numbersIn.end()), (std::vector<int32_t>{5, -1, 70000}));
    EXPECT_EQ(pointsIn[1], vec3(4, 5, 6));
    EXPECT_TRUE(namesIn[2] == "ccc");
    EXPECT_TRUE(namesIn[1] == "");
    EXPECT_EQ(recordsIn[1].id, 8);
    EXPECT_TRUE(recordsIn[1].name == "eight");
    EXPECT_EQ(noneIn.size(), 0);
    EXPECT_EQ(noneIn.capacity(), 0);
}

TEST(File, PathsAreUtf8WithForwardSlashes)
{
    tempFolder folder;
    // These bytes are the UTF-8 form of the name opened below as UTF-16: C5 BC is U+017C, C3 B3 is
    // U+00F3 and C5 82 is U+0142. The different first bytes, 0x11 and 0x22, show which file was
    // opened.
    writeBytesTo(folder / "\xC5\xBC\xC3\xB3\xC5\x82w.bin", {0x11, 0, 0, 0});
    writeBytesTo(folder / "sub" / "inner.bin", {0x22, 0, 0, 0});

    int32_t v = 0;
    file accented(widePath(folder.path()) + wstr(u"/\u017C\u00F3\u0142w.bin"), FILE_READ);
    ASSERT_TRUE(accented.isOpen());
    accented.readInt(v);
    EXPECT_EQ(v, 0x11);

    file backslashed(widePath(folder.path()) + wstr(u"\\sub\\inner.bin"), FILE_READ);
    ASSERT_TRUE(backslashed.isOpen());
    backslashed.readInt(v);
    EXPECT_EQ(v, 0x22);
    // Both conversions happen in one call: backslashes become slashes, and U+00E9 becomes the
    // bytes C3 A9.
    EXPECT_TRUE(nativePath(wstr(u"a\\b\\\u00E9")) == "a/b/\xC3\xA9");
}

TEST(File, TextModeDecodesUtf8Lines)
{
    tempFolder folder;
    // Holds a byte order mark, a CRLF, a blank line and a last line without a newline. The literal
    // is split before "first" and before "d" because f and d are hex digits and would otherwise be
    // taken into the escape before them.
    std::string content = "\xEF\xBB\xBF"
                          "first\r\n\xC5\x81\xC3\xB3"
                          "d\xC5\xBA\n\nlast";
    writeBytesTo(folder / "text.txt", bytes(content.begin(), content.end()));
    file in(widePath(folder / "text.txt"), FILE_READ_TEXT);
    wstr line;
    std::vector<std::u16string> lines;
    while (in.readLine(line)) lines.emplace_back(line.c_str(), static_cast<size_t>(line.length()));
    // The mark and the carriage return are gone, the blank line is kept as an empty one, and the
    // unfinished last line still counts.
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"first", u"\u0141\u00F3d\u017A", u"", u"last"}));

    file whole(widePath(folder / "text.txt"), FILE_READ_TEXT);
    // Reading the whole text also turns CRLF into a single newline, and adds none at the end.
    EXPECT_TRUE(whole.readText() == u"first\n\u0141\u00F3d\u017A\n\nlast");

    {
        file out(widePath(folder / "written.txt"), FILE_WRITE_TEXT);
        out.writeText(wstr(u"\u017Cyto\n"));
    }
    // No byte order mark is written, and the newline stays one byte.
    EXPECT_EQ(readBytesFrom(folder / "written.txt"), (bytes{0xC5, 0xBC, 'y', 't', 'o', '\n'}));
}

TEST(File, WritesReplaceTheTargetOnlyWhenComplete)
{
    tempFolder folder;
    wstr path = widePath(folder / "save.bin");
    writeBytesTo(folder / "save.bin", {9, 9});

    // Interrupted by an exception: the old file stays, no temporary is left.
    EXPECT_TRUE(throwsZero([&] {
        file out(path, FILE_WRITE);
        out.writeInt(int32_t(1));
        // While the stream is open its data lies beside the target, so a reader still sees the old
        // save.
        EXPECT_EQ(readBytesFrom(folder / "save.bin"), (bytes{9, 9}));
        // The exception destroys the stream before close is called. On a normal exit the
        // destructor puts the file in place, as writtenBy relies on, so it has to tell the two
        // cases apart.
        throw 0;
    }));
    EXPECT_EQ(readBytesFrom(folder / "save.bin"), (bytes{9, 9}));

    // A transfer that failed, even if its exception was caught, spoils the file.
    {
        file out(path, FILE_WRITE);
        out.writeInt(int32_t(1));
        try {
            out.writeBytes("x", -1);
        } catch (int) {
        }
        // The good int written earlier does not rescue the file: one failed transfer is enough for
        // close to refuse the replacement.
        EXPECT_FALSE(out.close());
    }
    EXPECT_EQ(readBytesFrom(folder / "save.bin"), (bytes{9, 9}));

    {
        file out(path, FILE_WRITE);
        out.writeInt(int32_t(1));
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(readBytesFrom(folder / "save.bin"), (bytes{1, 0, 0, 0}));
    // One entry is left after three writers, so neither the abandoned ones nor the successful one
    // left a temporary behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Two writers of the same file at once (two running games saving the same
// slot): each writes beside the target under its own name, each close puts a
// complete file in place, and the last one wins.
TEST(File, WritersOfTheSameFileDoNotShareATemporary)
{
    tempFolder folder;
    wstr path = widePath(folder / "save.bin");
    file first(path, FILE_WRITE);
    file second(path, FILE_WRITE);
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    // The writers differ in length, 12 bytes against 4, and in pattern, so mixed or leftover data
    // would show.
    for (int32_t i = 0; i < 3; ++i) first.writeInt(int32_t(0x11111111));
    second.writeInt(int32_t(0x22222222));
    // Two temporaries exist and save.bin does not yet.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
    EXPECT_TRUE(first.close());
    EXPECT_EQ(readBytesFrom(folder / "save.bin"), bytes(12, 0x11));
    EXPECT_TRUE(second.close());
    EXPECT_EQ(readBytesFrom(folder / "save.bin"), bytes(4, 0x22));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(File, SkipAndSeekMoveInsideTheFile)
{
    tempFolder folder;
    writeBytesTo(folder / "seek.bin", {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    file in(widePath(folder / "seek.bin"), FILE_READ);
    int32_t v;
    // skip moves from the current position and seek from the start. The position goes 4, 8 after
    // the read, 0 after skipping -8, 4 after the read, then 8 by seek and 12 after the last read.
    in.skip(4);
    in.readInt(v);
    EXPECT_EQ(v, 2);
    in.skip(-8);
    in.readInt(v);
    EXPECT_EQ(v, 1);
    in.seek(8);
    in.readInt(v);
    EXPECT_EQ(v, 3);
    // From position 12 this would land at -88, before the start, which must throw.
    EXPECT_TRUE(throwsZero([&] { in.skip(-100); }));
}
