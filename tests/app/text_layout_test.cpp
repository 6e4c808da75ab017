#include "app/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Every character is `advance` wide, the blank `blank` wide.
class fixedFont : public textLayoutFont {
public:
    fixedFont(int advance, int blank, int nominal) : m_advance(advance), m_blank(blank), m_nominal(nominal) {}
    int advanceOf(char16_t c) override { return c == kBlank ? m_blank : m_advance; }
    int nominalSize() const override { return m_nominal; }

private:
    int m_advance, m_blank, m_nominal;
};

struct placed {
    std::u16string text;
    float x, y;
    bool operator==(const placed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const placed& p)
{
    return os << '"' << std::string(p.text.begin(), p.text.end()) << "\" at (" << p.x << ", " << p.y << ")";
}

class recordingSink : public textLayoutSink {
public:
    void placeText(std::u16string_view text, float x, float y) override
    {
        items.push_back({std::u16string(text), x, y});
    }
    std::vector<placed> items;
};

float boxHeight(std::u16string_view text, float maxWidth, bool justify, bool gap, float scale, textLayoutFont& font)
{
    return layoutTextBox(text, 0.0f, 0.0f, {maxWidth, justify, gap, scale}, font, nullptr);
}

TEST(TextBox, PlainWrappingPlacesWordsAndCountsLines)
{
    // Three four-letter words, 40 px each with their blank: two fit in 100.
    fixedFont font(9, 4, 12);
    recordingSink sink;
    float h = layoutTextBox(u"aaaa bbbb cccc", 10.0f, 20.0f, {100.0f, false, false, 1.0f}, font, &sink);
    EXPECT_EQ(h, 28.0f);
    std::vector<placed> expected{{u"aaaa", 10, 20}, {u"bbbb", 50, 20}, {u"cccc", 10, 34}};
    EXPECT_EQ(sink.items, expected);
}

TEST(TextBox, HeightsForParagraphsGapsAndScale)
{
    fixedFont font(9, 4, 12);
    struct row {
        const char16_t* text;
        bool gap;
        float scale;
        float height;
    } rows[] = {
        {u"", false, 1.0f, 0.0f},
        {u"aaaa bbbb cccc", true, 1.0f, 38.0f},
        {u"a\n\nb", false, 1.0f, 42.0f}, // the empty paragraph is a line of its own
        {u"a\n", false, 1.0f, 14.0f},    // a trailing line feed adds nothing
        {u"a\nb", true, 1.5f, 2 * (21.0f + 15.0f)},
        // A word wider than the box alone starts by moving down a line.
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, 1.0f, 28.0f},
    };
    for (const row& r : rows)
        EXPECT_EQ(boxHeight(r.text, 100.0f, false, r.gap, r.scale, font), r.height)
            << std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text));
}

TEST(TextBox, JustifiedLineFillsTheWidthAndTheRestStaysUnjustified)
{
    // Words 30 wide, blank 5: the fourth word does not fit (2 * 5 + 30 + 90 > 100).
    fixedFont font(10, 5, 12);
    recordingSink sink;
    float h = layoutTextBox(u"aaa bbb ccc ddd eee", 0.0f, 0.0f, {100.0f, true, false, 1.0f}, font, &sink);
    std::vector<placed> expected{{u"aaa", 0, 0}, {u"bbb", 35, 0}, {u"ccc", 70, 0}, {u"ddd", 0, 14}, {u"eee", 35, 14}};
    EXPECT_EQ(sink.items, expected);
    EXPECT_EQ(h, 28.0f);
}

TEST(TextBox, JustifiedLineOfOneWordStaysAtTheLineStart)
{
    fixedFont font(10, 5, 12);
    recordingSink sink;
    layoutTextBox(u"aaaaaaaa bbbbbbbbbb", 7.0f, 0.0f, {100.0f, true, false, 1.0f}, font, &sink);
    ASSERT_EQ(sink.items.size(), 2u);
    EXPECT_EQ(sink.items[0], (placed{u"aaaaaaaa", 7, 0}));
    EXPECT_EQ(sink.items[1], (placed{u"bbbbbbbbbb", 7, 14}));
}

TEST(TextBox, JustifiedLineHeightFollowsTheFont)
{
    struct row {
        int nominal;
        float scale;
        float height;
    } rows[] = {{12, 1.0f, 14}, {15, 1.0f, 18}, {25, 1.0f, 29}, {18, 1.0f, 21}, {12, 2.0f, 28}};
    for (const row& r : rows) {
        EXPECT_EQ(justifiedLineHeight(r.nominal, r.scale), r.height) << r.nominal;
        // Two lines of one word each: one justified step plus the paragraph end.
        fixedFont font(10, 5, r.nominal);
        EXPECT_EQ(boxHeight(u"aaaaaaaa bbbbbbbb", 100.0f, true, false, r.scale, font),
                  r.height + std::round(14.0f * r.scale));
    }
}

TEST(CenteredLines, LineClosesAfterTheWordThatNoLongerFits)
{
    // Words 20 wide, blank 10, width 70: "aa bb" (30 + 30 = 60 < 70) takes
    // "cc" without a blank and closes at 80; the last line is "dd " (30).
    fixedFont font(10, 10, 12);
    recordingSink sink;
    layoutCenteredLines(u"aa bb cc dd", 100.0f, 50.0f, 70.0f, font, sink);
    std::vector<placed> expected{{u"aa bb cc", 100 + 35 - 40, 50}, {u"dd", 100 + 35 - 15, 74}};
    EXPECT_EQ(sink.items, expected);
}

TEST(CenteredLines, EmptyTextDrawsNothing)
{
    fixedFont font(10, 10, 12);
    recordingSink sink;
    layoutCenteredLines(u"", 0.0f, 0.0f, 70.0f, font, sink);
    EXPECT_TRUE(sink.items.empty());
}

} // namespace
