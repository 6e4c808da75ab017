/*
 * Checks modal dialogs: how showing one takes over input and how hiding it gives everything back.
 * setVisible(true) makes the dialog current in m_ui, moves it to the end of its parent's children
 * and borrows the top bar as its own last child. setVisible(false) returns to the dialog shown
 * before and hands the bar to the hidden dialog's parent. Shows and hides therefore have to be
 * balanced, or the bar and the modal state stay with the wrong dialog.
 */
#include "ui_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_modal_dialog.h"

namespace {

class uiModalDialogs : public uiWorld {
protected:
    uiBox* m_pTopBar = nullptr;
    uiBox* m_pBehind = nullptr;

    void SetUp() override
    {
        uiWorld::SetUp();
        // The bar is added after this full-screen box, so it lies on top where the two overlap.
        m_pBehind = box(m_pRoot, 0, 0, 800, 600);
        m_pTopBar = box(m_pRoot, 0, 0, 800, 30);
        m_ui.m_pTopBar = m_pTopBar;
    }

    // A hidden dialog with its frame at (200, 150) and size (400, 300).
    uiModalDialog* dialog(uiBox* parent)
    {
        auto* d = add<uiModalDialog>(parent, vec2(200, 150), vec2(400, 300));
        // Written directly, so that no hide step runs for a dialog that has not been shown.
        d->m_bVisible = false;
        return d;
    }
};

TEST_F(uiModalDialogs, ShowingTakesInputAndLiftsTheTopBarUntilHidden)
{
    uiModalDialog* d = dialog(m_pRoot);
    uiBox* inside = box(d, 250, 200, 50, 50);
    m_pRoot->addChild(new uiBox(vec2(0, 0), vec2(10, 10))); // drawn after the dialog until it is shown
    moveTo(vec2(5, 100));
    ASSERT_EQ(m_ui.m_pHovered, m_pBehind);

    d->setVisible(true);
    EXPECT_EQ(m_ui.m_pModalDialog, d);
    EXPECT_EQ(m_pRoot->m_aChildren[m_pRoot->m_aChildren.size() - 1], d) << "drawn last";
    EXPECT_EQ(m_pTopBar->m_pParent, d);
    EXPECT_EQ(d->m_aChildren[d->m_aChildren.size() - 1], m_pTopBar);
    EXPECT_EQ(m_ui.m_pFocused, d);
    // The pointer at (5, 100) is outside the frame, yet the dialog is hovered: its box covers the
    // whole screen, and getPosition and getSize describe the frame within it. The hover changes
    // without a mouse move.
    EXPECT_EQ(m_ui.m_pHovered, d) << "nothing behind the dialog can be hovered";
    moveTo(vec2(260, 210));
    EXPECT_EQ(m_ui.m_pHovered, inside);
    moveTo(vec2(10, 10));
    EXPECT_EQ(m_ui.m_pHovered, m_pTopBar) << "the lifted bar stays usable";
    EXPECT_EQ(d->getPosition(), vec2(200, 150));
    EXPECT_EQ(d->getSize(), vec2(400, 300));

    d->setVisible(false);
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
    EXPECT_EQ(m_pTopBar->m_pParent, m_pRoot);
    EXPECT_EQ(m_pRoot->m_aChildren.indexOf(m_pTopBar), m_pRoot->m_aChildren.size() - 1);
    EXPECT_EQ(d->m_aChildren.indexOf(m_pTopBar), -1);
    EXPECT_FALSE(d->m_bVisible);
}

TEST_F(uiModalDialogs, CoveringDialogLeavesTheTopBar)
{
    uiModalDialog* d = dialog(m_pRoot);
    d->m_bCoverTopBar = true;
    d->setVisible(true);
    EXPECT_EQ(m_pTopBar->m_pParent, m_pRoot);
    d->setVisible(false);
    EXPECT_EQ(m_pTopBar->m_pParent, m_pRoot);
}

TEST_F(uiModalDialogs, NestedDialogsReturnInTurn)
{
    uiModalDialog* a = dialog(m_pRoot);
    uiModalDialog* b = dialog(a);
    a->setVisible(true);
    b->setVisible(true);
    EXPECT_EQ(m_ui.m_pModalDialog, b);
    EXPECT_EQ(m_pTopBar->m_pParent, b);

    b->setVisible(false);
    EXPECT_EQ(m_ui.m_pModalDialog, a);
    EXPECT_EQ(m_pTopBar->m_pParent, a) << "the bar goes to the parent of the hidden dialog";
    a->setVisible(false);
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
    EXPECT_EQ(m_pTopBar->m_pParent, m_pRoot);

    // Shown twice, a dialog needs two hides.
    a->setVisible(true);
    a->setVisible(true);
    a->setVisible(false);
    EXPECT_EQ(m_ui.m_pModalDialog, a);
    a->setVisible(false);
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
    EXPECT_EQ(m_pTopBar->m_pParent, m_pRoot);
    EXPECT_EQ(m_pRoot->m_aChildren.indexOf(m_pTopBar), m_pRoot->m_aChildren.size() - 1);
}

struct dismissCase {
    const char* name;
    bool notDismissable;
    vec2 releaseAt;
    bool staysShown;
};

TEST_F(uiModalDialogs, ClicksOutsideTheFrameDismissUnlessForbidden)
{
    // The frame runs from (200, 150) to (600, 450), and its far corner still counts as inside.
    const dismissCase cases[] = {
        {"inside", false, vec2(300, 200), true},
        {"on the frame edge", false, vec2(600, 450), true},
        {"outside", false, vec2(100, 100), false},
        {"outside, not dismissable", true, vec2(100, 100), true},
    };
    for (const dismissCase& c : cases) {
        SCOPED_TRACE(c.name);
        uiModalDialog* d = dialog(m_pRoot);
        d->m_bNotDismissable = c.notDismissable;
        int clicks = 0;
        d->setOnClick([&](uiBox*) { ++clicks; });
        d->setVisible(true);
        click(c.releaseAt);
        EXPECT_EQ(d->m_bVisible, c.staysShown);
        EXPECT_EQ(clicks, 0) << "a dialog's release never clicks";
        moveTo(c.releaseAt);
        EXPECT_EQ(d->onRightUp(), true);
        // A shown dialog holds the top bar as its child, so it is hidden first to return the bar
        // to the root before the dialog is deleted.
        if (d->m_bVisible) d->setVisible(false);
        m_ui.deleteBox(d);
    }
}

TEST_F(uiModalDialogs, EscapeHidesAndRefocusesUnlessNotDismissable)
{
    uiModalDialog* d = dialog(m_pRoot);
    d->setVisible(true);
    moveTo(vec2(5, 100));
    key(27);
    EXPECT_FALSE(d->m_bVisible);
    // The pointer rests at (5, 100), below the bar, so the focus goes to the box found there.
    EXPECT_EQ(m_ui.m_pFocused, m_pBehind);

    d->m_bNotDismissable = true;
    d->setVisible(true);
    ASSERT_EQ(m_ui.m_pFocused, d);
    EXPECT_FALSE(d->onKeyDown(27)) << "the key goes on to the dialog's parents";
    key(27);
    EXPECT_TRUE(d->m_bVisible);
}

TEST_F(uiModalDialogs, CloseOnLeaveHidesOnTheFirstMoveOutside)
{
    uiModalDialog* d = dialog(m_pRoot);
    d->m_bCloseOnLeave = true;
    d->setVisible(true);
    moveTo(vec2(300, 300));
    EXPECT_TRUE(d->m_bVisible);
    // The frame starts at x = 200, so 199 is just outside it.
    moveTo(vec2(199, 300));
    EXPECT_FALSE(d->m_bVisible);
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
}

TEST_F(uiModalDialogs, ResizeCoversTheNewScreenAndMovingMovesTheFrame)
{
    uiModalDialog* d = dialog(m_pRoot);
    uiBox* inside = box(d, 250, 200, 50, 50);
    m_ui.m_iScreenWidth = 1024;
    m_ui.m_iScreenHeight = 768;
    // The new size reaches the dialog through the root. Its box grows to the screen, while the
    // frame keeps its place.
    m_pRoot->onScreenResize();
    EXPECT_EQ(d->m_vSize, vec2(1024, 768));
    EXPECT_EQ(d->getPosition(), vec2(200, 150));

    // The frame moves by (10, -10) and the child moves with it, from (250, 200) to (260, 190). The
    // dialog's own box stays at the origin, because it has to go on covering the screen.
    d->setPosition(vec2(210, 140));
    EXPECT_EQ(d->m_vPosition, vec2(0, 0));
    EXPECT_EQ(d->getPosition(), vec2(210, 140));
    EXPECT_EQ(inside->m_vPosition, vec2(260, 190));
}

TEST_F(uiModalDialogs, DeleteOnHideDialogIsGoneAndLeavesNoTrace)
{
    uiModalDialog* below = dialog(m_pRoot);
    below->setVisible(true);
    uiModalDialog* d = dialog(m_pRoot);
    d->m_bDeleteOnHide = true;
    d->setVisible(true);
    d->setVisible(true); // shown twice: it must not stay behind on the stack
    bool destroyed = false;
    d->setOnDestroy([&](uiBox*) { destroyed = true; });

    // This deletes the dialog, and from here on d serves only as an address to compare with.
    d->setVisible(false);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(m_ui.m_pModalDialog, below);
    // The current dialog is held in m_pModalDialog and not on the stack, so the stack is empty
    // while below is still shown. A leftover entry for d would point to a deleted dialog.
    EXPECT_EQ(m_ui.m_aModalStack.size(), 0);
    EXPECT_EQ(m_pRoot->m_aChildren.indexOf(static_cast<uiBox*>(d)), -1);
    // The bar goes to the parent of the hidden dialog, which is the root here, and not to the
    // dialog that becomes current again.
    EXPECT_EQ(m_pTopBar->m_pParent, m_pRoot);
    EXPECT_NE(m_ui.m_pFocused, static_cast<uiBox*>(d));
    EXPECT_NE(m_ui.m_pHovered, static_cast<uiBox*>(d));
}

TEST_F(uiModalDialogs, DeleteOnHideDialogClosedByItsOwnButton)
{
    uiModalDialog* d = dialog(m_pRoot);
    d->m_bDeleteOnHide = true;
    auto* close = add<uiButton>(d, vec2(300, 300), vec2(60, 20), wstr(u"Close"));
    // Hiding deletes the dialog together with this button while the button's own click is still
    // being handled, so nothing after the callback may touch either of them.
    close->setOnClick([d](uiBox*) { d->setVisible(false); });
    d->setVisible(true);

    click(vec2(310, 310));
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
    EXPECT_EQ(m_pRoot->m_aChildren.indexOf(m_pTopBar), m_pRoot->m_aChildren.size() - 1);
    EXPECT_EQ(m_ui.m_pFocused, m_pBehind) << "the focus falls to what is under the pointer";
    // Another move makes m_ui work out the hover again after the boxes under the pointer were
    // deleted.
    moveTo(vec2(320, 320));
    EXPECT_EQ(m_ui.m_pHovered, m_pBehind);
}

} // namespace
