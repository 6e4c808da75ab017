/*
 * Checks printf-style formatting into str, which holds 8-bit units, and wstr, which holds 16-bit
 * ones. Results are copied into standard strings for comparison. One table runs each common
 * conversion through both widths, and the later tests cover what it cannot: string arguments,
 * mixed widths, malformed formats, self-formatting and cutting at the buffer's end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/str.h"
#include "core/text_format.h"

namespace {

// Copies by length() and not up to the terminator, so a wrong length shows up as a mismatch.
std::string narrow(const str& s) { return std::string(s.c_str(), static_cast<size_t>(s.length())); }

std::u16string wide(const wstr& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.length())); }

// Turns each char into one 16-bit unit, which is correct only for ASCII; the table's expected
// texts must stay within it.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

} // namespace

// Every conversion the game uses, checked narrow and wide against one table.
TEST(TextFormat, ConversionsNarrowAndWide)
{
// Pasting u"" before fmt turns the narrow literal into a 16-bit one, so fmt has to be a string
// literal. The arguments are evaluated twice and must have no side effects.
#define FORMAT_CASE(expected, fmt, ...)                                                                                \
    do {                                                                                                               \
        EXPECT_EQ(narrow(str().format(fmt, __VA_ARGS__)), expected) << fmt;                                            \
        EXPECT_EQ(wide(wstr().format(u"" fmt, __VA_ARGS__)), widen(expected)) << fmt;                                  \
    } while (0)

    FORMAT_CASE("50%", "%i%%", 50);
    FORMAT_CASE("-7", "%d", -7);
    FORMAT_CASE("07", "%02i", 7);
    // The width includes the sign: three columns hold the minus, one padding zero and the 7.
    FORMAT_CASE("-07", "%03d", -7);
    FORMAT_CASE("  42|42  |", "%4i|%-4i|", 42, 42);
    FORMAT_CASE("+5", "%+d", 5);
    FORMAT_CASE("4294967295", "%u", 4294967295u);
    FORMAT_CASE("ff FF 0x1f", "%x %X %#x", 255, 255, 31);
    FORMAT_CASE("17", "%o", 15);
    FORMAT_CASE("9223372036854775807", "%lld", INT64_MAX);
    FORMAT_CASE("-1", "%ld", -1L);
    FORMAT_CASE("12345678901", "%zu", size_t(12345678901ULL));
    FORMAT_CASE("3.14", "%1.2f", 3.14159);
    FORMAT_CASE("  2.50", "%6.2f", 2.5);
    FORMAT_CASE("0003.5", "%06.1f", 3.5);
    FORMAT_CASE("2", "%.0f", 2.4);
    FORMAT_CASE("1.500000", "%f", 1.5);
    FORMAT_CASE("1.5e+03", "%.1e", 1500.0);
    FORMAT_CASE("0.25", "%g", 0.25);
    FORMAT_CASE("x", "%c", 'x');
    FORMAT_CASE("  x", "%3c", 'x');
    FORMAT_CASE("   7", "%*d", 4, 7);
    // A negative width passed through * means left-justify, so -4 puts three spaces after the 7.
    FORMAT_CASE("7   |", "%*d|", -4, 7);
    FORMAT_CASE("3.1", "%.*f", 1, 3.14159);
    FORMAT_CASE("100% sure", "%d%% sure", 100);
#undef FORMAT_CASE
}

TEST(TextFormat, StringArgumentsTakeTheFormatsUnitWidth)
{
    EXPECT_EQ(narrow(str().format("[%s|%5s|%-4s|%.2s]", "ab", "cd", "e", "xyz")), "[ab|   cd|e   |xy]");
    EXPECT_EQ(wide(wstr().format(u"[%s|%5s|%.2s]", u"\u0416b", u"cd", u"xyz")), u"[\u0416b|   cd|xy]");
    EXPECT_EQ(narrow(str().format("%s", static_cast<const char*>(nullptr))), "(null)");
    // A 16-bit character through %c keeps all of its bits.
    EXPECT_EQ(wide(wstr().format(u"%c", u'\u0416')), u"\u0416");
}

TEST(TextFormat, MixedWidthsConvertTheResult)
{
    // A narrow format into 16-bit text widens byte by byte, a wide one into
    // narrow text keeps the low byte.
    EXPECT_EQ(wide(wstr().format("%d items", 3)), u"3 items");
    // U+0141 loses its high byte 0x01 and leaves 0x41, the letter A.
    EXPECT_EQ(narrow(str().format(u"%d\u0141", 3)), "3\x41");
}

TEST(TextFormat, UnknownAndUnfinishedConversionsAreCopied)
{
    EXPECT_EQ(narrow(str().format("%q and %")), "%q and %");
    EXPECT_EQ(narrow(str().format("%5")), "%5");
}

TEST(TextFormat, FormattingAStringIntoItself)
{
    wstr w(u"abc");
    // The argument points into the string being replaced, so the result must be complete before
    // the old text is overwritten.
    w.format(u"<%s>", w.c_str());
    EXPECT_EQ(wide(w), u"<abc>");
    str s("12");
    s.format("%s%s", s.c_str(), s.c_str());
    EXPECT_EQ(narrow(s), "1212");
    wstr appended(u"x=");
    appended.appendFormat(u"%i; %s", 5, appended.c_str());
    EXPECT_EQ(wide(appended), u"x=5; x=");
}

TEST(TextFormat, OverlongResultsAreCut)
{
    std::string longText(5000, 'q');
    str s;
    s.format("%s!", longText.c_str());
    EXPECT_EQ(s.length(), FORMAT_BUFFER_UNITS - 1);
    // m_iLen counts the terminator too, so it is one more than length().
    EXPECT_EQ(s.m_iLen, FORMAT_BUFFER_UNITS);
    wstr w;
    w.format(u"%3000d", 1);
    EXPECT_EQ(w.length(), FORMAT_BUFFER_UNITS - 1);
    // The full result is 2999 spaces and then the 1; the cut drops the digit, so the last unit
    // kept is a space.
    EXPECT_EQ(w[FORMAT_BUFFER_UNITS - 2], u' ');
    // Huge precision on a huge number stays within the buffer.
    s.format("%.3000f", 1e300);
    EXPECT_EQ(s.length(), FORMAT_BUFFER_UNITS - 1);
    EXPECT_EQ(s[0], '1');

    char small[4];
    auto cut = [&](const char* fmt, ...) {
        va_list args;
        va_start(args, fmt);
        int n = formatText(small, 4, fmt, args);
        va_end(args);
        return n;
    };
    // Four units hold three digits and the terminator. The return value is the length written, not
    // the 6 that vsnprintf would report.
    EXPECT_EQ(cut("%d", 123456), 3);
    EXPECT_STREQ(small, "123");
}
