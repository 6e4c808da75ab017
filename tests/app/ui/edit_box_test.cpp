/*
 * Checks the text edit box in its single-line and multi-line forms: typing rules, editing keys,
 * wrapping, mouse selection and callbacks. Characters enter through onChar and keys through
 * onKeyDown, and both work on the same text, caret and selection. The table tests call these
 * handlers directly and force the caret and selection into place after setting the text. Other
 * tests use the fixture's key, chr and mouse helpers, which need the box to be focused or under
 * the pointer.
 */
#include "ui_world.h"

#include "app/ui/ui_edit_box.h"

#include <algorithm>

namespace {

// Key codes as passed to onKeyDown. Backspace, Enter and Escape have the same numbers as
// characters, but a key and a character are separate events and the box treats them differently.
constexpr int kBackspace = 8, kEnter = 13, kEscape = 27, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39,
              kDown = 40, kDelete = 46;

class uiEditBoxes : public uiWorld {
protected:
    uiEditBox* single()
    {
        auto* e = add<uiEditBox>(m_pRoot, vec2(100, 100), vec2(300, 24), false);
        m_ui.setFocus(e);
        return e;
    }

    // A multi-line box whose text area holds one short word a line.
    uiEditBox* narrow()
    {
        auto* e = add<uiEditBox>(m_pRoot, vec2(100, 100), vec2(60, 300), true);
        // Wrapping uses this width and not the box width, so it has to be set before the text is.
        e->m_vTextArea.x = smallWidth(u"three ");
        m_ui.setFocus(e);
        return e;
    }

    // The window point of a text position on the first line of a box.
    vec2 pointAt(uiEditBox* e, const wstr& text, int column)
    {
        return vec2(e->m_vTextOffset.x + smallWidth(text.left(column)), e->m_vTextOffset.y + 5);
    }

    // Narrows each character to one byte for readable failure messages, so it suits plain ASCII
    // text only.
    static std::string text(const uiEditBox* e)
    {
        std::string s;
        for (int i = 0; i < e->m_sEditText.length(); ++i) s.push_back(static_cast<char>(e->m_sEditText[i]));
        return s;
    }
};

// One row of the typing test. Equal selStart and selEnd mean no selection, and a maxLength of 0
// means no limit.
struct typingCase {
    const char* name;
    bool numeric;
    int maxLength;
    const char16_t* start;
    int selStart, selEnd, caret;
    const char* typed;
    const char* expected;
    int caretAfter;
};

TEST_F(uiEditBoxes, TypedCharactersFollowTheNumericAndLengthRules)
{
    // Typing "ipp" over 1..4 of "hello" goes "hio", "hipo", "hippo": the first character replaces
    // the selection and the others are inserted after it. Positions past the text are pulled back
    // to its end, so a caret of 40 in "ab" acts as 2 and a selection 1..30 as 1..2.
    const typingCase cases[] = {
        {"plain insert at the caret", false, 0, u"ac", 1, 1, 1, "b", "abc", 2},
        {"selection replaced", false, 0, u"hello", 1, 4, 4, "ipp", "hippo", 4},
        {"controls ignored", false, 0, u"ab", 2, 2, 2, "\b\t\x1b\r", "ab", 2},
        {"digit replaces a lone zero", true, 0, u"0", 1, 1, 1, "7", "7", 1},
        {"zero after a lone zero refused", true, 0, u"0", 1, 1, 1, "0", "0", 1},
        {"letters refused", true, 0, u"0", 1, 1, 1, "a-.", "0", 1},
        {"no leading zero", true, 0, u"25", 0, 0, 0, "0", "25", 0},
        {"zero over the whole text", true, 0, u"25", 0, 2, 2, "0", "0", 1},
        {"zero after digits", true, 0, u"25", 2, 2, 2, "0", "250", 3},
        {"zero into an empty box", true, 0, u"", 0, 0, 0, "0", "0", 1},
        {"length limit reached", false, 3, u"ab", 2, 2, 2, "xy", "abx", 3},
        {"full box refuses a replacement", false, 3, u"abc", 0, 3, 3, "x", "abc", 3},
        {"caret past the text", false, 0, u"ab", 0, 0, 40, "x", "abx", 3},
        {"selection past the text", false, 0, u"ab", 1, 30, 30, "x", "ax", 2},
    };
    for (const typingCase& c : cases) {
        SCOPED_TRACE(c.name);
        uiEditBox* e = single();
        e->m_bNumeric = c.numeric;
        e->m_iMaxLength = c.maxLength;
        e->setEditText(c.start);
        e->m_iSelStart = c.selStart;
        e->m_iSelEnd = c.selEnd;
        e->m_iCaret = c.caret;
        // The result is false for accepted and refused characters alike, so it cannot tell whether
        // the text changed.
        for (const char* p = c.typed; *p; ++p) EXPECT_FALSE(e->onChar(*p));
        EXPECT_EQ(text(e), c.expected);
        EXPECT_EQ(e->m_iCaret, c.caretAfter);
        m_ui.deleteBox(e);
    }
}

struct keyCase {
    const char* name;
    const char16_t* start;
    int selStart, selEnd, caret;
    int key;
    const char* expected;
    int caretAfter;
};

TEST_F(uiEditBoxes, EditingKeysWorkOnCaretAndSelection)
{
    const keyCase cases[] = {
        {"backspace", u"abc", 2, 2, 2, kBackspace, "ac", 1},
        {"backspace at the start", u"abc", 0, 0, 0, kBackspace, "abc", 0},
        {"backspace deletes the selection", u"abc", 0, 2, 2, kBackspace, "c", 0},
        {"delete", u"abc", 1, 1, 1, kDelete, "ac", 1},
        {"delete at the end", u"abc", 3, 3, 3, kDelete, "abc", 3},
        {"delete removes the selection", u"abc", 1, 3, 1, kDelete, "a", 1},
        {"delete with the caret past a shorter text", u"abc", 0, 0, 9, kDelete, "abc", 3},
        {"home", u"abc", 2, 2, 2, kHome, "abc", 0},
        {"end", u"abc", 1, 1, 1, kEnd, "abc", 3},
        {"left", u"abc", 2, 2, 2, kLeft, "abc", 1},
        {"left at the start", u"abc", 0, 0, 0, kLeft, "abc", 0},
        {"right at the end", u"abc", 3, 3, 3, kRight, "abc", 3},
        {"other keys", u"abc", 1, 1, 1, 'A', "abc", 1},
    };
    for (const keyCase& c : cases) {
        SCOPED_TRACE(c.name);
        uiEditBox* e = single();
        e->setEditText(c.start);
        e->m_iSelStart = c.selStart;
        e->m_iSelEnd = c.selEnd;
        e->m_iCaret = c.caret;
        m_ui.m_flBlinkTimer = 0.5f;
        // Even a key that edits nothing, such as 'A', counts as handled and does not go on to the
        // parents.
        EXPECT_TRUE(e->onKeyDown(c.key)) << "no key passes an edit box";
        EXPECT_EQ(text(e), c.expected);
        EXPECT_EQ(e->m_iCaret, c.caretAfter);
        m_ui.deleteBox(e);
    }
}

TEST_F(uiEditBoxes, WordsWrapWithOneSpaceEachAndPositionsMatchTheText)
{
    uiEditBox* e = narrow();
    e->setEditText(u"one two");
    ASSERT_EQ(e->m_aLines.size(), 2);
    EXPECT_TRUE(e->m_aLines[0] == wstr(u"one "));
    // The last word gets a trailing space in its line although the text has none, so the lines
    // together are longer than the text.
    EXPECT_TRUE(e->m_aLines[1] == wstr(u"two "));

    e->setEditText(u"ab\ncd\n");
    ASSERT_EQ(e->m_aLines.size(), 3) << "the empty last paragraph still gets its line";
    int column = -1;
    // The line breaks count as positions: the lines start at 0, 3 and 6. Position 3 is the 'c',
    // and 6 is the length of the text.
    EXPECT_EQ(e->lineOf(3, column), 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(e->lineOf(6, column), 2) << "the end of the text is on the last line";
    EXPECT_EQ(column, 0);
    EXPECT_EQ(e->getContentSize(), vec2(60, 48));
}

TEST_F(uiEditBoxes, UpAndDownLandOnTheNeighbouringLine)
{
    uiEditBox* e = narrow();
    // Twelve numbers of two digits, one a line.
    e->m_vTextArea.x = smallWidth(u"10 ") + 1;
    e->setEditText(u"10 11 12 13 14 15 16 17 18 19 20 21");
    ASSERT_EQ(e->m_aLines.size(), 12);
    for (int line = 0; line < 12; ++line) {
        SCOPED_TRACE(line);
        e->m_iCaret = line * 3 + 1;
        key(kDown);
        // A line takes three positions, two digits and a space, so moving down adds 3 and keeps
        // the column: 1 becomes 4. On the last line the caret stays at 34.
        EXPECT_EQ(e->m_iCaret, line < 11 ? line * 3 + 4 : line * 3 + 1);
        e->m_iCaret = line * 3 + 1;
        key(kUp);
        EXPECT_EQ(e->m_iCaret, line > 0 ? line * 3 - 2 : 1);
    }
    e->m_vScrollOffset.y = 60; // scrolled by four lines: the caret still moves one line
    e->m_iCaret = 1;
    key(kDown);
    EXPECT_EQ(e->m_iCaret, 4);
}

TEST_F(uiEditBoxes, EnterEscapeAndTheCallbacks)
{
    std::vector<std::string> log;
    uiBox* panel = box(m_pRoot, 0, 0, 800, 600);
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        log.clear();
        auto* e = add<uiEditBox>(panel, vec2(100, 100), vec2(200, 100), multi);
        m_ui.setFocus(e);
        e->setOnEdit([&](uiEditBox*) { log.push_back("edit"); });
        e->setOnChange([&](uiBox*, const int& what) { log.push_back(what ? "inserted" : "laid out"); });
        e->setEditText(u"ab");
        e->m_iCaret = 2;
        // Enter arrives twice, as a key and then as character 13. The key reports an edit, and the
        // character inserts the line break, which a single-line box ignores.
        key(kEnter);
        chr(13);
        EXPECT_EQ(text(e), multi ? "ab\n" : "ab");
        if (multi)
            EXPECT_EQ(log, (std::vector<std::string>{"laid out", "edit", "laid out", "inserted"}));
        else
            EXPECT_EQ(log, (std::vector<std::string>{"edit"}));

        log.clear();
        e->m_bNotifyOnEdit = true;
        chr('c');
        key(kBackspace);
        key(kDelete); // at the end: nothing to delete, no call
        e->m_iSelStart = 0;
        e->m_iSelEnd = 1;
        e->m_iCaret = 1;
        key(kEscape);
        EXPECT_EQ(m_ui.m_pFocused, panel);
        EXPECT_EQ(e->m_iSelStart, e->m_iSelEnd) << "the selection collapses when the focus goes";
        // The typed 'c' gives "inserted" and "edit", Backspace gives "edit", and leaving by Escape
        // gives the last "edit". A multi-line box also reports a new layout before the first two
        // of these changes.
        const std::vector<std::string> single{"inserted", "edit", "edit", "edit"};
        const std::vector<std::string> several{"laid out", "inserted", "edit", "laid out", "edit", "edit"};
        EXPECT_EQ(log, multi ? several : single);
        m_ui.deleteBox(e);
    }
}

TEST_F(uiEditBoxes, MouseSelectsByDragDoubleClickAndPlacesTheCaretByClick)
{
    uiEditBox* e = single();
    const wstr t(u"settlement");
    e->setEditText(t);
    drag(pointAt(e, t, 5), {pointAt(e, t, 4), pointAt(e, t, 2)});
    // Dragging from column 5 back to 2 still gives an ordered selection; the caret marks the end
    // that moved.
    EXPECT_EQ(e->m_iSelStart, 2);
    EXPECT_EQ(e->m_iSelEnd, 5);
    EXPECT_EQ(e->m_iCaret, 2);
    EXPECT_FALSE(e->m_bDragging);

    // Positions 2 to 4, "ttl", make way for the 'x', which leaves eight characters.
    chr('x'); // typing replaces the selection
    const wstr u(u"sexement");
    EXPECT_EQ(text(e), "sexement");

    click(pointAt(e, u, 7));
    EXPECT_EQ(e->m_iCaret, 7);
    EXPECT_EQ(e->m_iSelStart, e->m_iSelEnd);
    click(vec2(399, 105));
    EXPECT_EQ(e->m_iCaret, 8) << "right of the text: its end";
    click(vec2(150, 101));
    EXPECT_EQ(e->m_iCaret, 0) << "above the text origin: its start";

    moveTo(pointAt(e, u, 3));
    doubleClick();
    leftUp();
    EXPECT_EQ(e->m_iSelStart, 0);
    EXPECT_EQ(e->m_iSelEnd, 8);
    EXPECT_EQ(e->m_iCaret, 8);
    EXPECT_FALSE(e->m_bDoubleClicked);
}

TEST_F(uiEditBoxes, KeysAndCharactersWaitWhileTheMouseSelects)
{
    uiEditBox* e = single();
    e->setEditText(u"abc");
    e->m_bDragging = true;
    // An unhandled key is the exception here: while m_bDragging is set the box refuses it, so the
    // text cannot change under a selection in progress.
    EXPECT_FALSE(e->onKeyDown(kBackspace));
    e->onChar('x');
    EXPECT_EQ(text(e), "abc");
}

TEST_F(uiEditBoxes, NumbersAreReadFromTheFirstSixDigits)
{
    uiEditBox* e = single();
    e->setEditText(u"12345678");
    EXPECT_EQ(e->getInt(), 0) << "not a numeric box";
    e->m_bNumeric = true;
    e->m_iCaret = 8;
    // Reading the number also changes the box: the text is cut to six digits, and the caret moves
    // from 8 back to 6 to stay inside it.
    EXPECT_EQ(e->getInt(), 123456);
    EXPECT_EQ(text(e), "123456");
    EXPECT_EQ(e->m_iCaret, 6);
    e->setEditText(u"");
    EXPECT_EQ(e->getInt(), 0);
}

TEST_F(uiEditBoxes, MultiLineBoxMakesRoomForItsScrollBar)
{
    auto* e = add<uiEditBox>(m_pRoot, vec2(0, 0), vec2(200, 40), true);
    e->setEditText(u"one\ntwo\nthree\nfour");
    frame();
    ASSERT_NE(e->m_pVScrollBar, nullptr);
    // The scroll bar comes and goes in frame(), not in setEditText. Without it the text area is
    // 196 wide, and with it 186, so the bar costs 10.
    EXPECT_FLOAT_EQ(e->m_vTextArea.x, 186);
    e->setEditText(u"one");
    frame();
    EXPECT_EQ(e->m_pVScrollBar, nullptr);
    EXPECT_FLOAT_EQ(e->m_vTextArea.x, 196);
}

} // namespace
