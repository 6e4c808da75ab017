/*
 * Breaks text into lines and places the pieces without drawing: a textLayoutFont gives the widths
 * and a textLayoutSink receives each piece with its position. layoutTextBox splits the text at
 * line feeds and has textBoxLayout set each paragraph, ragged or justified, while one y moves down
 * through all of them. layoutCenteredLines instead hands over whole lines, centred in the width.
 * The pieces are views into the caller's text, so a sink that keeps them depends on that text
 * staying alive.
 */
#include "app/text_layout.h"

#include <cmath>
#include <vector>

namespace {

// Splits at every separator: empty parts between two separators count, a
// trailing empty part does not.
template <typename Fn>
void forEachPart(std::u16string_view text, char16_t separator, Fn&& fn)
{
    // With a blank as separator, "a", two blanks, "b" and a final blank give the parts "a", "" and
    // "b". An empty text gives none.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            fn(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size()) fn(text.substr(start));
}

// Whole pixels: a scale of 1.25 gives 17.5, which rounds to 18.
float unjustifiedLineHeight(float uiScale) { return std::round(14.0f * uiScale); }

struct measuredWord {
    std::u16string_view text;
    float width;
};

// Sets paragraphs one below the other. m_y is the top of the current line and carries over from
// one paragraph to the next.
class textBoxLayout {
public:
    textBoxLayout(float x0, float y0, const textBoxStyle& style, textLayoutFont& font, textLayoutSink* sink)
        : m_x0(x0), m_y(y0), m_style(style), m_font(font), m_sink(sink),
          m_blank(static_cast<float>(font.advanceOf(kBlank)))
    {
    }

    void paragraph(std::u16string_view text)
    {
        if (m_style.justify)
            justifiedParagraph(text);
        else
            plainParagraph(text);
        // The paragraph functions step down only between lines, so the height of the last line is
        // added here. An empty paragraph thus takes up a line as well.
        m_y += unjustifiedLineHeight(m_style.uiScale);
        if (m_style.paragraphGap) m_y += std::round(10.0f * m_style.uiScale);
    }

    float y() const { return m_y; }

private:
    void place(std::u16string_view text, float x)
    {
        // Without a sink the layout only measures; m_y moves on as usual.
        if (m_sink) m_sink->placeText(text, x, m_y);
    }

    void plainParagraph(std::u16string_view text)
    {
        float u = m_x0;
        forEachPart(text, kBlank, [&](std::u16string_view word) {
            // The blank after a word counts against the width. With a width of 100 and a blank of
            // 10, two words of 45 need 110 and go on two lines.
            float withBlank = textWidth(word, m_font) + m_blank;
            if ((u - m_x0) + withBlank > m_style.maxWidth) {
                m_y += unjustifiedLineHeight(m_style.uiScale);
                u = m_x0;
            }
            place(word, u);
            u += withBlank;
        });
    }

    void justifiedParagraph(std::u16string_view text)
    {
        m_line.clear();
        float total = 0.0f;
        forEachPart(text, kBlank, [&](std::u16string_view word) {
            float width = textWidth(word, m_font);
            float n = static_cast<float>(m_line.size());
            if ((n - 1.0f) * m_blank + width + total > m_style.maxWidth) {
                placeJustified(total);
                m_y += justifiedLineHeight(m_font.nominalSize(), m_style.uiScale);
                m_line.clear();
                total = 0.0f;
            }
            // A word that did not fit opens the next line here. total sums the words without
            // blanks, which is what placeJustified needs to work out the gaps.
            m_line.push_back({word, width});
            total += width;
        });
        // The last line of a paragraph is not stretched; its words stand one normal blank apart.
        float x = m_x0;
        for (const measuredWord& word : m_line) {
            place(word.text, x);
            x += word.width + m_blank;
        }
    }

    // Spreads the words of a full line over maxWidth. A line of one word has
    // no gap to spread into and stays at the line start.
    void placeJustified(float total)
    {
        if (m_line.empty()) return;
        float gap = 0.0f;
        // The width left over is shared evenly between the gaps. Words of 50, 60 and 40 in a width
        // of 200 leave 50 for two gaps of 25 and start at 0, 75 and 160, so the last one ends
        // exactly at 200.
        if (m_line.size() > 1) gap = (m_style.maxWidth - total) / static_cast<float>(m_line.size() - 1);
        float before = 0.0f;
        for (size_t i = 0; i < m_line.size(); ++i) {
            place(m_line[i].text, m_x0 + before + static_cast<float>(i) * gap);
            before += m_line[i].width;
        }
    }

    float m_x0;
    float m_y;
    // The style, font and sink are borrowed and must outlive the layout.
    const textBoxStyle& m_style;
    textLayoutFont& m_font;
    textLayoutSink* m_sink;
    float m_blank;
    std::vector<measuredWord> m_line;
};

} // namespace

// Sums the advances of the UTF-16 units one by one; an empty text is 0 wide.
float textWidth(std::u16string_view text, textLayoutFont& font)
{
    float width = 0.0f;
    for (char16_t c : text) width += static_cast<float>(font.advanceOf(c));
    return width;
}

// Keeps the beginning and the end of a text that is too wide and puts dots between them. If not
// even the dots fit, they are returned alone, wider than maxWidth.
std::u16string elideMiddle(std::u16string_view text, float maxWidth, textLayoutFont& font)
{
    if (textWidth(text, font) <= maxWidth) return std::u16string(text);
    const std::u16string_view dots = u"...";
    size_t head = text.size() / 2;
    size_t tail = text.size() - head;
    // Reads head and tail afresh at each call, so it always gives the text for the current cut.
    const auto elided = [&] {
        std::u16string out(text.substr(0, head));
        out += dots;
        out += text.substr(text.size() - tail);
        return out;
    };
    // Drop characters next to the dots, from the longer side, until it fits.
    while (head + tail > 0 && textWidth(elided(), font) > maxWidth) {
        // On a tie the tail gives way, so 5 and 5 become 5 and 4, then 4 and 4. The side being
        // shortened is never empty while characters remain, so neither count can wrap below zero.
        if (head > tail)
            --head;
        else
            --tail;
    }
    return elided();
}

// A sixth is added to the font size as line spacing: size 12 gives 14, and at a scale of 1.5 a
// line is 21 high.
float justifiedLineHeight(int nominalSize, float uiScale)
{
    double size = static_cast<double>(nominalSize) / 6.0 + static_cast<double>(nominalSize);
    return std::round(static_cast<float>(size) * uiScale);
}

float layoutTextBox(std::u16string_view text, float x0, float y0, const textBoxStyle& style, textLayoutFont& font,
                    textLayoutSink* sink)
{
    textBoxLayout layout(x0, y0, style, font, sink);
    forEachPart(text, kLineFeed, [&](std::u16string_view paragraph) { layout.paragraph(paragraph); });
    // The height used, including the gap after the last paragraph when the style asks for gaps.
    return layout.y() - y0;
}

void layoutCenteredLines(std::u16string_view text, float x, float y, float maxWidth, textLayoutFont& font,
                         textLayoutSink& sink)
{
    // Words split at every blank rejoin with single blanks into the source
    // text, so a line is always one stretch of it (plus perhaps a final blank
    // that only counts in the width).
    const float blank = static_cast<float>(font.advanceOf(kBlank));
    const float lineStep = 2.0f * static_cast<float>(font.nominalSize());
    size_t lineStart = 0;
    size_t lineEnd = 0;
    float lineWidth = 0.0f;
    bool lineEmpty = true;
    int lines = 0;
    // Hands over the current line and gets ready for the next. lineStart and lineEnd stay as they
    // are, since the next word sets both.
    auto closeLine = [&] {
        sink.placeText(text.substr(lineStart, lineEnd - lineStart), x + maxWidth * 0.5f - lineWidth * 0.5f,
                       y + lineStep * static_cast<float>(lines));
        ++lines;
        lineEmpty = true;
        lineWidth = 0.0f;
    };
    size_t wordStart = 0;
    forEachPart(text, kBlank, [&](std::u16string_view word) {
        // Each word is a view into text, so the distance between the pointers is its offset there.
        wordStart = static_cast<size_t>(word.data() - text.data());
        if (lineEmpty) {
            lineStart = wordStart;
            lineEmpty = false;
        }
        float width = textWidth(word, font);
        lineEnd = wordStart + word.size();
        // The word that reaches the width still goes on this line and closes it, and no blank is
        // counted after it.
        if (maxWidth > lineWidth + width + blank) {
            lineWidth += width + blank;
            // Takes in the blank after the word, unless the text ends there and the line would run
            // past it.
            if (lineEnd < text.size()) ++lineEnd;
        } else {
            lineWidth += width;
            closeLine();
        }
    });
    // Places what remains when the text ends before a line has filled up; an empty text places
    // nothing.
    if (!lineEmpty) closeLine();
}
