/*
 * Checks the narrow and wide string classes and the UTF-8 conversion between them. Most tests run
 * a table of edge cases through one operation and compare the result as a standard string. Several
 * also check m_iLen, the stored length, which counts the terminating NUL and so is one more than
 * length() for text. Conversions between str and wstr work byte by byte; real UTF-8 goes through
 * utf8ToWide and wideToUtf8.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "core/str.h"
#include "core/utf.h"

namespace {

// Passes the length explicitly, so a NUL inside the text would be kept and not cut the comparison
// short.
std::string narrow(const str& s) { return std::string(s.c_str(), static_cast<size_t>(s.length())); }

std::u16string wide(const wstr& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.length())); }

std::vector<std::string> parts(const chunk_array<str>& a)
{
    std::vector<std::string> out;
    for (const str& s : a) out.push_back(narrow(s));
    return out;
}

} // namespace

TEST(Str, EmptyAndMovedFromStringsBehaveAsEmpty)
{
    str s;
    // An empty string has two forms: a new one stores 1 for its NUL, a moved-from one stores 0.
    // Both must report length 0 and equal "".
    EXPECT_EQ(s.m_iLen, 1);
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s == "");

    wstr w(u"text");
    wstr taken(std::move(w));
    EXPECT_EQ(w.m_iLen, 0);
    EXPECT_EQ(w.length(), 0);
    EXPECT_TRUE(w == u"");
    wstr copyOfMoved(w);
    EXPECT_EQ(copyOfMoved.m_iLen, 0);
    w += wstr(u"back");
    EXPECT_EQ(wide(w), u"back");
    EXPECT_EQ(wide(taken), u"text");
}

TEST(Str, NarrowTextWidensByteBySignExtension)
{
    EXPECT_EQ(wide(wstr("abc")), u"abc");
    wstr accented("\xE9");
    ASSERT_EQ(accented.length(), 1);
    // 0xE9 as a signed char is -23, which becomes 0xFFE9 in 16 bits.
    EXPECT_EQ(accented[0], 0xFFE9);
    // Narrowing keeps the low byte.
    EXPECT_EQ(narrow(str(u"\u0141x")), std::string("\x41x"));
}

TEST(Str, ComparisonStopsAtTheFirstNul)
{
    str a("abc");
    EXPECT_TRUE(a == "abc");
    EXPECT_FALSE(a == "ab");
    EXPECT_FALSE(a == "abcd");
    EXPECT_TRUE(a == str("abc"));
    EXPECT_TRUE(wstr(u"x") == u"x");
    EXPECT_TRUE(str("ab") < str("abc"));
    EXPECT_FALSE(str("b") < str("abc"));
    EXPECT_TRUE(str("z") < str("\xE9")); // bytes compare unsigned

    // Hash and equality must agree for a key built from narrow text and one built from wide text.
    std::unordered_set<wstr> keys{wstr(u"Wood"), wstr(u"Clay")};
    EXPECT_EQ(keys.count(wstr("Wood")), 1u);
    EXPECT_EQ(keys.count(wstr(u"Wood ")), 0u);
}

TEST(Str, ConcatenationAndAppend)
{
    EXPECT_EQ(narrow(str("ab") + str("cd")), "abcd");
    EXPECT_EQ(narrow(str() + str("cd")), "cd");
    EXPECT_EQ(narrow(str("ab") + str()), "ab");

    wstr w;
    w += wstr(u"xyz");
    EXPECT_EQ(w.m_iLen, 4);
    w += wstr(u"!");
    EXPECT_EQ(wide(w), u"xyz!");
    EXPECT_EQ(w.m_iLen, 5);
    // Appending a string to itself reads it before its buffer is replaced.
    w += w;
    EXPECT_EQ(wide(w), u"xyz!xyz!");
    str s("self");
    s = s;
    EXPECT_EQ(narrow(s), "self");
    // The source points into the string's own buffer, so its text must be read before that buffer
    // is released or overwritten.
    s = s.c_str() + 2;
    EXPECT_EQ(narrow(s), "lf");
}

TEST(Str, SubstringClamps)
{
    // A negative position counts as 0 without shortening the count, so (-2, 2) on "abc" gives
    // "ab". A negative count, or a position at or past the end, gives an empty string.
    struct {
        const char* text;
        int pos, count;
        const char* expected;
    } cases[] = {
        {"abcdef", 2, 100, "cdef"}, {"abcdef", 2, 2, "cd"}, {"abc", 10, 3, ""}, {"abc", 3, 1, ""},
        {"abc", 0, 0, ""},          {"abc", -2, 2, "ab"},   {"abc", 1, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(str(c.text).substr(c.pos, c.count)), c.expected) << c.text << " " << c.pos << " " << c.count;
    EXPECT_EQ(wide(wstr(u"abcdef").left(3)), u"abc");
    EXPECT_EQ(wide(wstr(u"ab").left(5)), u"ab");
    EXPECT_EQ(wide(wstr(u"ab").left(0)), u"");
}

TEST(Str, PrefixAndSuffixTests)
{
    // An empty affix matches any text here, and an affix longer than the text matches neither end.
    struct {
        const char* text;
        const char* affix;
        bool starts, ends;
    } cases[] = {
        {"tree.png", "png", false, true},     {"xpng", "png", false, true},
        {"tree.png", "", true, true},         {"", "", true, true},
        {"pn", "png", false, false},          {"tree.png", "tree", true, false},
        {"tree.png", "tree.png", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(c.text).startsWith(str(c.affix)), c.starts) << c.text << " / " << c.affix;
        EXPECT_EQ(str(c.text).endsWith(str(c.affix)), c.ends) << c.text << " / " << c.affix;
    }
}

TEST(Str, InsertAndErase)
{
    // The text goes in before the character at pos: "held" at 2 becomes "he" + "llo wor" + "ld".
    // Position 3 in an empty string acts as its end.
    struct {
        const char16_t* text;
        const char16_t* other;
        int pos;
        const char16_t* expected;
    } inserts[] = {
        {u"world", u"hello ", 0, u"hello world"},
        {u"hello", u"!", 5, u"hello!"},
        {u"held", u"llo wor", 2, u"hello world"},
        {u"", u"abc", 3, u"abc"},
        {u"ab", u"", 1, u"ab"},
    };
    for (const auto& c : inserts) {
        wstr w(c.text);
        w.insert(wstr(c.other), c.pos);
        EXPECT_EQ(wide(w), c.expected);
        EXPECT_EQ(w.m_iLen, static_cast<int>(std::u16string(c.expected).size()) + 1);
    }

    struct {
        int pos, count;
        const char16_t* expected;
    } erases[] = {{0, 2, u"cdef"}, {4, 2, u"abcd"}, {2, 1, u"abdef"}, {0, 6, u""}, {3, 0, u"abcdef"}};
    for (const auto& c : erases) {
        wstr w(u"abcdef");
        w.erase(c.pos, c.count);
        EXPECT_EQ(wide(w), c.expected) << c.pos << " " << c.count;
        // Six characters and the NUL make 7, less what was erased.
        EXPECT_EQ(w.m_iLen, 7 - c.count);
    }
}

TEST(Str, SplitKeepsEmptyPartsButNotATrailingOne)
{
    // A separator closes the part before it, and what remains after the last one counts just if it
    // is not empty. So ";;" gives two empty parts and "" gives none.
    struct {
        const char* text;
        std::vector<std::string> expected;
        // clang-format off
    } cases[] = {
        {"a;b;c", {"a", "b", "c"}}, {";a", {"", "a"}}, {"a;;b", {"a", "", "b"}},
        // clang-format on
        {"a;", {"a"}},
        {"x;", {"x"}},
        {"", {}},
        {";", {""}},
        {";;", {"", ""}},
    };
    for (const auto& c : cases) {
        chunk_array<str> out;
        str(c.text).split(';', out);
        EXPECT_EQ(parts(out), c.expected) << c.text;
    }

    // Parts are added behind what the array already holds.
    chunk_array<wstr> wideParts;
    wideParts.push(wstr(u"first"));
    wstr(u"x,y").split(u',', wideParts);
    ASSERT_EQ(wideParts.size(), 3);
    EXPECT_EQ(wide(wideParts[2]), u"y");
}

TEST(Str, ToNarrowWritesLowBytesAndTheNul)
{
    wstr w(u"A\u0142c");
    char out[8];
    // The filler shows that the NUL at index 3 was written by toNarrow and was not there before.
    std::fill(out, out + 8, 'z');
    w.toNarrow(out);
    // U+0142 keeps its low byte 0x42. The literal is split because "\x42c" would be read as one
    // longer hex escape.
    EXPECT_EQ(std::string(out, 4), std::string("A\x42"
                                               "c\0",
                                               4));
}

TEST(Utf, RoundTripThroughSurrogatePairs)
{
    // Holds a two-byte and a four-byte sequence; the second lies above U+FFFF and needs two 16-bit
    // units.
    const char* utf8 = "Ka\xC5\xBC ring \xF0\x9F\x8C\xBE end";
    wstr w = utf8ToWide(str(utf8));
    EXPECT_EQ(wide(w), u"Ka\u017C ring \U0001F33E end");
    EXPECT_EQ(narrow(wideToUtf8(w)), utf8);
}

TEST(Utf, MalformedInputBecomesReplacementCharacters)
{
    // A malformed sequence gives one replacement character, not one per byte: the three bytes ED
    // A0 80 become a single U+FFFD. Valid text around it is kept.
    struct {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"\xC3", u"\uFFFD"},         // cut after the lead byte
        {"\xC0\xAF", u"\uFFFD"},     // over-long form
        {"\xED\xA0\x80", u"\uFFFD"}, // encoded surrogate
        {"a\xFF"
         "b",
         u"a\uFFFDb"},           // byte that never appears
        {"\xE2\x82", u"\uFFFD"}, // cut inside a sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(wide(utf8ToWide(c.bytes.data(), static_cast<int32_t>(c.bytes.size()))), c.expected);
    // A lone surrogate in 16-bit text cannot be encoded either.
    EXPECT_EQ(narrow(wideToUtf8(wstr(u"\xD800x"))), "\xEF\xBF\xBDx");
}
