/*
 * Checks how the UI system object sends pointer moves, hover, focus, drags and deletions to a tree
 * of boxes. Traced boxes append every event they get to one shared list, so a test can compare the
 * whole sequence across boxes. Hover follows the pointer, while focus moves by a press, setFocus,
 * refocus or the deletion of the focused box, and a drag stays with the focused box wherever the
 * pointer goes. A box deleted while events are being dispatched leaves the tree at once but is
 * destroyed only when the dispatch ends. Tooltip placement and the frame clock are checked with
 * plain numbers.
 */
#include "tests/app/ui/ui_world.h"

#include "app/ui/ui_modal_dialog.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what reaches it, with the pointer as the UI system object saw it then.
class tracedBox : public uiBox {
public:
    tracedBox(std::vector<std::string>* log, std::string name, const vec2& position, const vec2& size)
        : uiBox(position, size), m_pLog(log), m_sName(std::move(name))
    {
    }

    // The pointer is read from the UI system object and not from the event, so each entry also
    // shows whether the stored position was updated before the handler ran. Fractions are cut off.
    void note(const std::string& what)
    {
        const vec2 p = gpMorvena->m_vPointer;
        m_pLog->push_back(m_sName + "." + what + "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    void onMouseEnter() override { note("enter"); }
    void onMouseLeave() override { note("leave"); }
    void onFocusLost() override { note("focusLost"); }
    bool onMouseMove(const vec2&) override
    {
        note("move");
        // False means not handled, so the move goes on to the parent; this is why a move over a
        // nested box is logged by both.
        return false;
    }
    bool onLeftDragBegin(const vec2& press) override
    {
        note("dragBegin from " + std::to_string(int(press.x)));
        // True accepts the drag, and the moves that follow then arrive as onLeftDragMove.
        return true;
    }
    bool onLeftDragMove(const vec2&, const vec2&, const vec2& movement) override
    {
        note("dragMove by " + std::to_string(int(movement.x)));
        return true;
    }

    // Borrowed from the fixture, not owned. All boxes of a test share it, which keeps the order of
    // events between different boxes.
    std::vector<std::string>* m_pLog;
    std::string m_sName;
};

class HoverFocus : public uiWorld {
protected:
    std::vector<std::string> m_log;
    tracedBox* traced(uiBox* parent, const char* name, float x, float y, float w, float h)
    {
        return add<tracedBox>(parent, &m_log, name, vec2(x, y), vec2(w, h));
    }
};

using strings = std::vector<std::string>;

TEST_F(HoverFocus, HoverChangeSendsLeaveThenEnterAfterThePointerMoved)
{
    tracedBox* a = traced(m_pRoot, "a", 0, 0, 100, 100);
    tracedBox* inner = traced(a, "inner", 10, 10, 20, 20);
    traced(m_pRoot, "b", 200, 0, 100, 100);
    moveTo(vec2(50, 50));
    moveTo(vec2(15, 15));
    moveTo(vec2(250, 10));
    moveTo(vec2(500, 500)); // the root itself: no pointer moves reach it
    // Only one box is hovered at a time: entering the nested box makes its parent get a leave,
    // although the pointer is still inside the parent. The move itself goes to the nested box
    // first and then to the parent.
    EXPECT_EQ(m_log,
              (strings{"a.enter@50,50", "a.move@50,50", "a.leave@15,15", "inner.enter@15,15", "inner.move@15,15",
                       "a.move@15,15", "inner.leave@250,10", "b.enter@250,10", "b.move@250,10", "b.leave@500,500"}));
    EXPECT_EQ(m_ui.m_pHovered, m_pRoot);
    (void)inner;
}

TEST_F(HoverFocus, FirstMoveWithAButtonHeldDragsTheFocusedBoxAndFreezesHover)
{
    tracedBox* a = traced(m_pRoot, "a", 0, 0, 100, 100);
    traced(m_pRoot, "b", 200, 0, 100, 100);
    moveTo(vec2(50, 50));
    frame();
    leftDown();
    // Drops the entries from the hover and the press, so only the drag is compared.
    m_log.clear();
    // One pixel, then far outside the box: the drag stays with it.
    EXPECT_TRUE(m_ui.handleMouseMove(vec2(51, 50)));
    frame();
    EXPECT_TRUE(m_ui.handleMouseMove(vec2(250, 50)));
    // The begin reports the press position, 50, although the pointer is already at 51. The next
    // movement counts from the previous pointer position, 250 - 51 = 199, and not from the press,
    // which would give 200.
    EXPECT_EQ(m_log, (strings{"a.dragBegin from 50@51,50", "a.dragMove by 199@250,50"}));
    EXPECT_EQ(m_ui.m_pHovered, a);
    leftUp();
    EXPECT_FALSE(m_ui.m_bDragging);
    m_log.clear();
    // Hover was frozen during the drag, so it catches up only now, on the first move after the
    // release, even though the pointer has not changed place.
    moveTo(vec2(250, 50));
    EXPECT_EQ(m_log, (strings{"a.leave@250,50", "b.enter@250,50", "b.move@250,50"}));
}

TEST_F(HoverFocus, FocusLostOnlyWhenTheFocusReallyMoves)
{
    tracedBox* a = traced(m_pRoot, "a", 0, 0, 100, 100);
    tracedBox* b = traced(m_pRoot, "b", 200, 0, 100, 100);
    m_ui.setFocus(a);
    m_ui.setFocus(a);
    moveTo(vec2(50, 50));
    m_log.clear();
    m_ui.refocus(); // a is under the pointer already
    // Each real change tells the old holder once, and setting null counts as a change too.
    m_ui.setFocus(b);
    m_ui.setFocus(nullptr);
    EXPECT_EQ(m_log, (strings{"a.focusLost@50,50", "b.focusLost@50,50"}));
    EXPECT_EQ(m_ui.m_pFocused, nullptr);
    // With nothing focused, refocus looks up the box under the pointer, still at 50,50.
    m_ui.refocus();
    EXPECT_EQ(m_ui.m_pFocused, a);
}

TEST_F(HoverFocus, DeletingTheFocusedBoxFocusesTheBoxUnderThePointer)
{
    tracedBox* under = traced(m_pRoot, "under", 0, 0, 300, 300);
    // Added after the box below it and overlapping it, so the panel and its button are on top at
    // 20,20 until they are deleted.
    tracedBox* panel = traced(m_pRoot, "panel", 0, 0, 100, 100);
    tracedBox* button = traced(panel, "button", 10, 10, 50, 50);
    tracedBox* other = traced(m_pRoot, "other", 400, 0, 100, 100);
    moveTo(vec2(20, 20));
    m_ui.setFocus(button);
    m_log.clear();
    m_ui.deleteBox(panel);
    // The button goes with its panel and hears both events because it held hover and focus. The
    // panel held neither and hears nothing.
    EXPECT_EQ(m_log, (strings{"button.leave@20,20", "button.focusLost@20,20"}));
    EXPECT_EQ(m_ui.m_pFocused, under) << "the box under the pointer, not the parent";
    EXPECT_EQ(m_ui.m_pHovered, nullptr) << "no hover until the pointer moves again";
    moveTo(vec2(21, 20));
    EXPECT_EQ(m_ui.m_pHovered, under);
    (void)other;
}

TEST_F(HoverFocus, ModalDialogKeepsHoverAndFocusInside)
{
    tracedBox* outside = traced(m_pRoot, "outside", 0, 0, 800, 600);
    auto* dialog = add<uiModalDialog>(m_pRoot, vec2(0, 0), vec2(800, 600));
    tracedBox* inside = traced(dialog, "inside", 300, 200, 100, 100);
    dialog->setVisible(true);
    // This point lies in both full-window boxes, outside the inner one, so the dialog itself takes
    // hover and focus.
    moveTo(vec2(10, 10));
    EXPECT_EQ(m_ui.m_pHovered, dialog);
    m_ui.refocus();
    EXPECT_EQ(m_ui.m_pFocused, dialog);
    moveTo(vec2(350, 250));
    EXPECT_EQ(m_ui.m_pHovered, inside);
    (void)outside;
}

TEST_F(HoverFocus, TooltipGoesBelowTheCursorAndStaysInsideTheWindow)
{
    // The tooltip starts at the pointer's x and, below it, at the cursor size less 2, with a big
    // cursor counting one and a half times: 32 gives 30, and big gives 48 - 2 = 46. Near an edge
    // it is pushed back to fit: 800 - 120 = 680.
    struct row {
        int cursor;
        bool big;
        vec2 pointer;
        vec2 expected;
    } rows[] = {
        {32, false, {100, 100}, {100, 130}},           {32, true, {100, 100}, {100, 146}},
        {64, false, {100, 100}, {100, 162}},           {64, true, {100, 100}, {100, 194}},
        {32, false, {790, 100}, {800 - 120, 130}}, // right edge
        {32, false, {100, 590}, {100, 600 - 40}},  // bottom edge
        {64, true, {790, 590}, {800 - 120, 600 - 40}},
    };
    // The settings are global, so the old value is put back for later tests.
    const bool savedBig = gSettings.bBigCursor;
    for (const row& r : rows) {
        m_ui.m_iCursorSize = r.cursor;
        gSettings.bBigCursor = r.big;
        m_ui.m_vPointer = r.pointer;
        EXPECT_EQ(m_ui.tooltipPosition(vec2(120, 40)), r.expected) << r.cursor << (r.big ? " big" : "");
    }
    gSettings.bBigCursor = savedBig;
}

TEST_F(HoverFocus, BlinkTimerReturnsToZeroOnlyPastOneSecond)
{
    m_ui.tickAt(10.0);
    // The first tick has no earlier time to compare with, so its frame time is 0.
    EXPECT_EQ(m_ui.getFrameTime(), 0.0);
    m_ui.tickAt(10.5);
    EXPECT_FLOAT_EQ(m_ui.m_flBlinkTimer, 0.5f);
    m_ui.tickAt(11.0);
    EXPECT_FLOAT_EQ(m_ui.m_flBlinkTimer, 1.0f) << "exactly one second is kept";
    m_ui.tickAt(11.25);
    // The timer would be at 1.25, past one second, and goes to 0 rather than keeping the 0.25 left
    // over.
    EXPECT_EQ(m_ui.m_flBlinkTimer, 0.0f);
    EXPECT_DOUBLE_EQ(m_ui.getFrameTime(), 0.25);
    m_ui.m_bHalveFrameTime = true;
    EXPECT_DOUBLE_EQ(m_ui.getFrameTime(), 0.125);
}

// A box that deletes a box from its own handlers and then goes on using itself.
class selfDeletingBox : public uiBox {
public:
    using uiBox::uiBox;
    uiBox* m_pVictim = nullptr;
    int m_iCalls = 0;
    bool onLeftUp() override
    {
        // The victim may be an ancestor of this box, so this call can delete the box whose handler
        // is running. The increment after it touches the box's own memory and needs the
        // destruction to be put off.
        gpMorvena->deleteBox(m_pVictim);
        ++m_iCalls; // still ours until the dispatch ends
        return true;
    }
};

TEST_F(HoverFocus, BoxDeletedFromItsOwnHandlerIsFreedAfterTheDispatch)
{
    uiBox* dialog = box(m_pRoot, 0, 0, 200, 200);
    auto* close = add<selfDeletingBox>(dialog, vec2(10, 10), vec2(50, 20));
    close->m_pVictim = dialog;
    bool destroyed = false;
    dialog->setOnDestroy([&](uiBox*) { destroyed = true; });
    moveTo(vec2(20, 20));
    leftDown();
    {
        // While this scope is open, deleted boxes stay allocated, so close can still be read.
        // After the closing brace neither close nor dialog may be touched.
        morvena::dispatchScope dispatch(m_ui);
        leftUp();
        EXPECT_EQ(close->m_iCalls, 1);
        EXPECT_FALSE(destroyed) << "freed only when the dispatch ends";
        EXPECT_EQ(m_pRoot->m_aChildren.indexOf(dialog), -1) << "but out of the tree at once";
        EXPECT_NE(m_ui.m_pFocused, static_cast<uiBox*>(close));
        EXPECT_EQ(m_ui.m_pHovered, nullptr);
    }
    EXPECT_TRUE(destroyed);
    // Nothing else lies under the pointer, so focus ends at the root.
    EXPECT_EQ(m_ui.m_pFocused, m_pRoot);
}

TEST_F(HoverFocus, BoxDeletingItselfInItsUpdateCallbackSurvivesTheTick)
{
    uiBox* list = box(m_pRoot, 0, 0, 200, 200);
    box(list, 0, 0, 50, 50);
    box(list, 0, 50, 50, 50);
    bool destroyed = false;
    list->setOnDestroy([&](uiBox*) { destroyed = true; });
    // The callback removes the very box being updated, with two children below it. No dispatch
    // scope is opened here, so tickAt has to keep them alive itself until it has finished with
    // them.
    list->setOnUpdate([&](uiBox* self) { gpMorvena->deleteBox(self); });
    m_ui.tickAt(1.0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(m_pRoot->m_aChildren.size(), 0);
}

} // namespace
