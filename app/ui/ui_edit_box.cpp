/*
 * Holds an editable text, cuts it into display lines and translates between text positions, line
 * columns and pixels. m_aLines is derived from m_sEditText, so a change of the text must be
 * followed by updateLines; the caret and the selection are positions in the text, not in a line.
 * Typed characters pass from onChar to insertText, editing keys go to onKeyDown, and the mouse
 * handlers turn points into positions with charIndexAt. Drawing and hit testing both rely on
 * m_aLines.
 */
#include "app/ui/ui_edit_box.h"

#include "app/morvena.h"
#include "app/ui/ui_scroll_bar.h"
#include "app/ui/ui_skin.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kDelete = 46;
constexpr char16_t kNewline = 10;
constexpr char16_t kSpace = 32;

constexpr float kMargin = 4;
// Lines are drawn and hit this far apart; the content is measured at 16.
constexpr float kLinePitch = 15;
constexpr float kContentLinePitch = 16;
constexpr float kScrollBarRoom = 14;
// Only this many leading characters of a number are read.
constexpr int kIntDigits = 6;

std::u16string_view view(const wstr& s) { return std::u16string_view(s.c_str(), static_cast<size_t>(s.length())); }

} // namespace

uiEditBox::uiEditBox(const vec2& position, const vec2& size, const bool& multiLine)
    : uiBox(position, size), m_bMultiLine(multiLine)
{
    const float margin = gpMorvena->scaled(kMargin);
    m_vMargin = vec2(margin, margin);
    m_vTextOffset = position + m_vMargin;
    m_vTextArea = vec2(size.x - margin, size.y - margin);
    updateLines();
}

uiEditBox::~uiEditBox() = default;

void uiEditBox::setOnEdit(editCallback fn) { m_fnOnEdit = std::move(fn); }

font& uiEditBox::textFont() { return gpMorvena->m_fontSmall; }

void uiEditBox::restartBlink() { gpMorvena->m_flBlinkTimer = 0; }

void uiEditBox::notifyEdit()
{
    if (m_fnOnEdit) m_fnOnEdit(this);
}

// Called before the positions serve as indexes. The text length itself is a valid position, after
// the last character. A reversed selection is swapped, so start <= end holds afterwards.
void uiEditBox::keepPositionsInText()
{
    const int n = textLength();
    m_iCaret = std::clamp(m_iCaret, 0, n);
    m_iSelStart = std::clamp(m_iSelStart, 0, n);
    m_iSelEnd = std::clamp(m_iSelEnd, 0, n);
    if (m_iSelStart > m_iSelEnd) std::swap(m_iSelStart, m_iSelEnd);
    m_iDragAnchor = std::clamp(m_iDragAnchor, 0, n);
}

void uiEditBox::updateLines()
{
    m_aLines.clear();
    if (!m_bMultiLine) {
        m_aLines.push(m_sEditText);
        return;
    }
    // Every paragraph and every word is kept, the trailing empty ones too, and
    // each word takes one space after it: a paragraph's newline becomes the space
    // after its last word. Text positions and line columns thus match one to one.
    font& f = textFont();
    const float space = static_cast<float>(f.advanceOf(kSpace));
    const std::u16string_view text = view(m_sEditText);
    std::u16string line;
    size_t paragraphStart = 0;
    // The <= gives an empty text, or one ending in a newline, a last empty paragraph. "ab cd\ne"
    // (7 characters) becomes the lines "ab cd " and "e " (8 in all): the final space is not in the
    // text, but gives the caret at position 7 a column.
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find(kNewline, paragraphStart);
        if (paragraphEnd == std::u16string_view::npos) paragraphEnd = text.size();
        const std::u16string_view paragraph = text.substr(paragraphStart, paragraphEnd - paragraphStart);
        line.clear();
        float x = 0;
        size_t wordStart = 0;
        while (wordStart <= paragraph.size()) {
            size_t wordEnd = paragraph.find(kSpace, wordStart);
            if (wordEnd == std::u16string_view::npos) wordEnd = paragraph.size();
            const std::u16string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
            const float w = textWidth(word, f) + space;
            // The closing space counts in the width. A word too wide for the area is not split; if
            // it comes first, an empty line goes in ahead of it, which holds no characters and so
            // shifts no position.
            if (m_vTextArea.x < x + w) {
                m_aLines.push(wstr::fromUnits(line.data(), static_cast<int32_t>(line.size())));
                line.clear();
                x = 0;
            }
            line.append(word);
            line.push_back(kSpace);
            x += w;
            wordStart = wordEnd + 1;
        }
        m_aLines.push(wstr::fromUnits(line.data(), static_cast<int32_t>(line.size())));
        paragraphStart = paragraphEnd + 1;
    }
    if (m_fnOnChange) m_fnOnChange(this, 0);
}

int uiEditBox::charsBeforeLine(int line) const
{
    int sum = 0;
    for (int i = 0; i < line && i < m_aLines.size(); ++i) sum += m_aLines[i].length();
    return sum;
}

int uiEditBox::lineOf(int position, int& column) const
{
    int sum = 0;
    for (int i = 0; i < m_aLines.size(); ++i) {
        const int len = m_aLines[i].length();
        if (position - sum < len) {
            column = position - sum;
            return i;
        }
        sum += len;
    }
    const int last = std::max(0, m_aLines.size() - 1);
    column = m_aLines.size() > 0 ? m_aLines[last].length() : 0;
    return last;
}

// The line must exist. A character's middle decides the side: with characters 8 wide, x = 3 gives
// the position before the first and x = 5 the one after it. The min is for the last wrapped line,
// whose closing space is not in the text.
int uiEditBox::indexInLine(int line, float x)
{
    int sum = charsBeforeLine(line);
    const wstr& text = m_aLines[line];
    font& f = textFont();
    if (gpMorvena->getTextWidth(text, f) <= x) return std::min(sum + text.length(), textLength());
    float total = 0;
    for (int i = 0; i < text.length(); ++i) {
        const float w = static_cast<float>(f.advanceOf(text[i]));
        total += w;
        if (x < total - w / 2) return sum;
        ++sum;
    }
    return std::min(sum, textLength());
}

// A point above the text gives 0, one below the last line the text's end. Without scrolling, a
// height of 31 in a wrapped box is line floor(31 / 15) = 2.
int uiEditBox::charIndexAt(const vec2& point)
{
    if (point.y < m_vTextOffset.y) return 0;
    const int line =
        m_bMultiLine ? static_cast<int>(std::floor((point.y - m_vTextOffset.y + m_vScrollOffset.y) / kLinePitch)) : 0;
    if (line >= m_aLines.size()) return textLength();
    return indexInLine(line, point.x - m_vTextOffset.x);
}

// Replaces the selection, or inserts at the caret if there is none; onKeyDown passes an empty
// string to delete the selection. A maximum length of 0 means no limit. m_fnOnChange gets 1 here
// and 0 from a re-wrap.
void uiEditBox::insertText(const wstr& s)
{
    keepPositionsInText();
    const int n = s.length();
    // The selected characters count too: a full box refuses even a replacement.
    if (m_iMaxLength > 0 && textLength() + n > m_iMaxLength) return;
    if (hasSelection()) {
        m_sEditText.erase(m_iSelStart, m_iSelEnd - m_iSelStart);
        m_iSelEnd = m_iSelStart;
        m_iCaret = m_iSelStart;
    }
    m_sEditText.insert(s, m_iCaret);
    m_iCaret += n;
    updateLines();
    if (m_fnOnChange) m_fnOnChange(this, 1);
    if (m_bNotifyOnEdit) notifyEdit();
}

bool uiEditBox::onChar(const int& code)
{
    if (m_bDragging) return false;
    keepPositionsInText();
    if (m_bNumeric) {
        if (code < '0' || code > '9') return false;
        const bool singleZero = m_sEditText == wstr("0");
        if (code == '0') {
            const bool wholeSelected = m_iSelStart == 0 && m_iSelEnd == textLength();
            // Keeps leading zeros out: 0 is refused after a lone "0" and in front of other digits,
            // but may replace a fully selected number.
            if (singleZero || (textLength() > 0 && m_iCaret == 0 && !wholeSelected)) return false;
        } else if (singleZero) {
            // Typing 5 after a lone "0" gives "5". Clearing first also makes room, so a box with a
            // maximum length of 1 accepts it.
            m_sEditText = wstr();
            m_iCaret = m_iSelStart = m_iSelEnd = 0;
            updateLines();
        }
    }
    if (code == kBackspace || code == kTab || code == kEscape) return false;
    if (code == kEnter) {
        if (m_bMultiLine) insertText(wstr::fromUnits(&kNewline, 1));
        return false;
    }
    const char16_t unit = static_cast<char16_t>(code);
    insertText(wstr::fromUnits(&unit, 1));
    return false;
}

void uiEditBox::eraseAt(int position)
{
    m_sEditText.erase(position, 1);
    updateLines();
    restartBlink();
    if (m_bNotifyOnEdit) notifyEdit();
}

// Keeps the caret's horizontal pixel distance, not its column, since characters may differ in
// width. fromLine must be the caret's own line, because the column is measured in it.
void uiEditBox::moveCaretToLine(int fromLine, int toLine)
{
    int column = 0;
    lineOf(m_iCaret, column);
    const wstr& line = m_aLines[fromLine];
    const float x = gpMorvena->getTextWidth(line.left(column), textFont());
    m_iCaret = indexInLine(toLine, x);
    restartBlink();
}

bool uiEditBox::onKeyDown(const int& key)
{
    if (m_bDragging) return false;
    keepPositionsInText();
    switch (key) {
    case kBackspace:
        if (hasSelection())
            insertText(wstr());
        else if (m_iCaret > 0)
            eraseAt(--m_iCaret);
        break;
    case kDelete:
        if (hasSelection())
            insertText(wstr());
        else if (m_iCaret < textLength())
            eraseAt(m_iCaret);
        break;
    case kEnter: notifyEdit(); break;
    case kEscape: gpMorvena->setFocus(m_pParent); break;
    case kEnd:
        m_iCaret = textLength();
        restartBlink();
        break;
    case kHome:
        m_iCaret = 0;
        restartBlink();
        break;
    case kLeft:
        m_iCaret = std::max(0, m_iCaret - 1);
        restartBlink();
        break;
    case kRight:
        m_iCaret = std::min(textLength(), m_iCaret + 1);
        restartBlink();
        break;
    case kUp:
    case kDown: {
        if (m_aLines.size() == 0) break;
        int column = 0;
        const int line = lineOf(m_iCaret, column);
        const int target = key == kUp ? line - 1 : line + 1;
        if (target >= 0 && target < m_aLines.size()) moveCaretToLine(line, target);
        break;
    }
    default: break;
    }
    return true;
}

bool uiEditBox::onLeftDragBegin(const vec2& pressPos)
{
    m_bDragging = true;
    m_iCaret = m_iSelStart = m_iSelEnd = m_iDragAnchor = charIndexAt(pressPos);
    return true;
}

// The anchor stays at the press, so dragging either way keeps start <= end: anchor 5 and pointer 2
// select 2 to 5. The caret moves only when the drag ends.
bool uiEditBox::onLeftDragMove(const vec2&, const vec2& pointer, const vec2&)
{
    const int i = charIndexAt(pointer);
    m_iSelStart = std::min(m_iDragAnchor, i);
    m_iSelEnd = std::max(m_iDragAnchor, i);
    return true;
}

bool uiEditBox::onLeftDragEnd(const vec2& pointer)
{
    m_iCaret = charIndexAt(pointer);
    return true;
}

bool uiEditBox::onLeftUp()
{
    // A plain click places the caret and drops the selection. After a drag or a double click the
    // flags hold that back, or the selection just made would vanish on release; they are then
    // cleared for the next click.
    if (!m_bDragging && !m_bDoubleClicked) m_iCaret = m_iSelStart = m_iSelEnd = charIndexAt(gpMorvena->m_vPointer);
    m_bDragging = false;
    m_bDoubleClicked = false;
    restartBlink();
    return true;
}

bool uiEditBox::onDoubleClick()
{
    m_iSelStart = 0;
    m_iSelEnd = textLength();
    m_iCaret = textLength();
    m_bDoubleClicked = true;
    return true;
}

void uiEditBox::onMouseEnter() { gpMorvena->setCursor("text"); }

void uiEditBox::onMouseLeave() { gpMorvena->setArrowCursor(); }

void uiEditBox::onFocusLost()
{
    if (m_bNotifyOnFocusLost) notifyEdit();
    m_iSelStart = m_iSelEnd = m_iCaret;
}

void uiEditBox::update()
{
    if (m_bMultiLine) {
        const bool hadBar = m_pVScrollBar != nullptr;
        updateScrollbars();
        // Re-wraps here only when the bar has just appeared: the lines were cut for the wider area
        // and would run under the bar.
        if (m_pVScrollBar && !hadBar) {
            m_vTextArea = vec2(m_vSize.x - gpMorvena->scaled(kScrollBarRoom), m_vSize.y - gpMorvena->scaled(kMargin));
            updateLines();
        } else if (!m_pVScrollBar) {
            m_vTextArea = vec2(m_vSize.x - gpMorvena->scaled(kMargin), m_vSize.y - gpMorvena->scaled(kMargin));
        }
    }
    uiBox::update();
}

void uiEditBox::setEditText(const wstr& text)
{
    m_sEditText = text;
    updateLines();
    keepPositionsInText();
}

void uiEditBox::setPosition(const vec2& position)
{
    m_vPosition = position;
    // Drawing and hit testing start from m_vTextOffset, so it must move with the box.
    m_vTextOffset = position + m_vMargin;
}

vec2 uiEditBox::getContentSize() { return vec2(m_vSize.x, static_cast<float>(m_aLines.size()) * kContentLinePitch); }

int uiEditBox::getInt()
{
    if (!m_bNumeric) return 0;
    // Shortens the text itself, not just the result: "12345678" becomes "123456" and stays so.
    if (textLength() > kIntDigits) {
        m_sEditText = m_sEditText.left(kIntDigits);
        updateLines();
        keepPositionsInText();
    }
    int value = 0;
    // Stops at the first character that is not a digit; an empty text gives 0.
    for (int i = 0; i < textLength() && m_sEditText[i] >= u'0' && m_sEditText[i] <= u'9'; ++i)
        value = value * 10 + (m_sEditText[i] - u'0');
    return value;
}

void uiEditBox::draw()
{
    if (!m_bVisible) return;
    static const vec3 kTextColor(0.85546875f, 0.76171875f, 0.609375f);
    static const vec3 kSelectionColor(0.76171875f, 0.6796875f, 0.546875f);
    morvena& ui = *gpMorvena;
    ui.bindSkinTexture(kSkinButtonHover);
    ui.drawRect(m_vPosition, m_vSize, ui.m_vEditBoxBackColor, 1.0f);
    ui.bindSkinTexture(kSkinButton);
    ui.drawRect(m_vPosition, m_vSize, ui.m_vEditBoxColor, 0.5f);
    setScissor();
    const bool focused = ui.m_pFocused == this;
    int before = 0;
    for (int i = 0; i < m_aLines.size(); ++i) {
        const wstr& line = m_aLines[i];
        const int len = line.length();
        // Cuts the selection to this line. A selection from 4 to 7 over "ab cd " and "e " becomes
        // 4 to 6 and 0 to 1; a line outside it gets an empty range.
        const int selStart = std::clamp(m_iSelStart - before, 0, len);
        const int selEnd = std::clamp(m_iSelEnd - before, 0, len);
        int caret = -1;
        if (focused) {
            const int column = m_iCaret - before;
            // A wrapped line's end is the next line's start, so column < len keeps the caret on
            // one line. A single line has no closing space, so its column may equal len at the end
            // of the text.
            if (!m_bMultiLine || (column >= 0 && column < len)) caret = column;
        }
        const vec2 at(m_vTextOffset.x - m_vScrollOffset.x,
                      m_vTextOffset.y - m_vScrollOffset.y + kLinePitch * static_cast<float>(i));
        ui.drawEditText(line, at, kTextColor, kSelectionColor, selStart, selEnd, caret);
        before += len;
    }
    if (m_pVScrollBar) m_pVScrollBar->draw();
    disableScissor();
}
