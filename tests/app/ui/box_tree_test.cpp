/*
 * Checks the tree of interface boxes: which box a point hits, the order of updates and
 * destruction, moving a subtree, and how hover and focus follow visibility. The tests build small
 * trees under m_pRoot in window coordinates, then ask for a hit, run a frame or send mouse input
 * through the fixture. Boxes that record their events write to a shared log, and the order of its
 * entries is what those tests compare. A parent deletes its children, so a test deletes just what
 * it has kept out of the tree or taken back.
 */
#include "ui_world.h"

#include "app/ui/ui_scroll_bar.h"

namespace {

using uiBoxTree = uiWorld;

// The winner is the box with the greatest sum of depth and m_iZBias. Counting the root as 0, the
// panel is 1 and the two boxes inside it are 2, so without a bias the later of the two wins where
// they overlap.
TEST_F(uiBoxTree, HitTestPrefersDepthThenZBiasThenDrawingOrder)
{
    uiBox* panel = box(m_pRoot, 100, 100, 200, 200);
    uiBox* under = box(panel, 120, 120, 50, 50);
    uiBox* over = box(panel, 140, 140, 50, 50);

    EXPECT_EQ(hitAt(vec2(150, 150)), over) << "later sibling is drawn on top";
    EXPECT_EQ(hitAt(vec2(125, 125)), under);
    EXPECT_EQ(hitAt(vec2(250, 250)), panel);
    EXPECT_EQ(hitAt(vec2(50, 50)), m_pRoot);
    EXPECT_EQ(hitAt(vec2(100, 100)), panel) << "edges belong to the box";
    // The far edge counts as well: 100 + 200 = 300 is still inside.
    EXPECT_EQ(hitAt(vec2(300, 300)), panel);

    // Its sum is now 2 + 1 = 3 against 2 for the later sibling.
    under->m_iZBias = 1;
    EXPECT_EQ(hitAt(vec2(150, 150)), under);

    // A shallow box needs a bias to beat a deeper one; an equal sum goes to the later box.
    uiBox* overlay = box(m_pRoot, 0, 0, 800, 600);
    EXPECT_EQ(hitAt(vec2(150, 150)), under);
    // Depth 1 plus bias 2 makes 3, the same as `under`, and the tie goes to the box drawn later.
    // Without the bias its sum was 1.
    overlay->m_iZBias = 2;
    EXPECT_EQ(hitAt(vec2(150, 150)), overlay);
}

TEST_F(uiBoxTree, ChildOutsideItsParentIsHitOnlyWithoutClipping)
{
    uiBox* parent = box(m_pRoot, 0, 0, 100, 100);
    uiBox* stray = box(parent, 300, 300, 50, 50);

    // With clipping on, a point outside the parent ends the search there, so the child is not
    // looked at although it contains the point.
    EXPECT_EQ(hitAt(vec2(320, 320)), m_pRoot);
    parent->m_bClipHitTest = false;
    EXPECT_EQ(hitAt(vec2(320, 320)), stray);
}

TEST_F(uiBoxTree, HiddenSubtreeIsNeverHit)
{
    uiBox* parent = box(m_pRoot, 0, 0, 100, 100);
    uiBox* child = box(parent, 10, 10, 20, 20);
    parent->m_bVisible = false;
    EXPECT_EQ(hitAt(vec2(15, 15)), m_pRoot);
    parent->m_bVisible = true;
    child->m_bVisible = false;
    EXPECT_EQ(hitAt(vec2(15, 15)), parent);
}

// At x = 190 the bar and the later box overlap at equal depth, where the later one would normally
// win. The bar wins because it is exclusive, and inside it the deeper handle wins at y = 10. At x
// = 160, left of the bar, the later box is hit as usual.
TEST_F(uiBoxTree, ExclusiveBoxEndsTheSearchAmongItsSiblings)
{
    uiBox* panel = box(m_pRoot, 0, 0, 200, 200);
    uiScrollBar* bar = add<uiScrollBar>(panel, vec2(180, 0), vec2(20, 200), true);
    uiBox* later = box(panel, 150, 0, 50, 200);

    EXPECT_EQ(hitAt(vec2(190, 10)), bar->m_pHandle);
    EXPECT_EQ(hitAt(vec2(190, 150)), bar);
    EXPECT_EQ(hitAt(vec2(160, 150)), later);

    bar->m_bVisible = false;
    EXPECT_EQ(hitAt(vec2(190, 150)), later) << "a hidden bar takes no hits";
}

// Hiding a box stops the walk at its children, not at the box: it still gets its update and its
// callback, while "hiddenChild" is missing from the log.
TEST_F(uiBoxTree, UpdateWalksChildrenInOrderAndRunsCallbackOfHiddenBox)
{
    std::vector<std::string> log;
    auto* a = add<uiRecordingBox>(m_pRoot, &log, "a", vec2(0, 0), vec2(10, 10));
    auto* hidden = add<uiRecordingBox>(m_pRoot, &log, "hidden", vec2(0, 0), vec2(10, 10));
    add<uiRecordingBox>(hidden, &log, "hiddenChild", vec2(0, 0), vec2(5, 5));
    hidden->m_bVisible = false;
    hidden->setOnUpdate([&](uiBox*) { log.push_back("hidden.callback"); });

    // A child appended while the frame runs is updated in that same frame.
    bool appended = false;
    // The flag keeps this to one new box, however often the callback runs. The child list grows
    // while it is being walked, so the walk may not rely on a length or iterators taken at the
    // start.
    a->setOnUpdate([&](uiBox*) {
        if (!appended) {
            appended = true;
            m_pRoot->addChild(new uiRecordingBox(&log, "late", vec2(0, 0), vec2(1, 1)));
        }
    });

    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "hidden.update", "hidden.callback", "late.update"}));
}

TEST_F(uiBoxTree, DestroyCallbacksRunParentFirst)
{
    std::vector<std::string> log;
    // Never attached to the root, so the test owns it and can delete it while the log still
    // exists.
    uiBox* parent = new uiBox(vec2(0, 0), vec2(10, 10));
    uiBox* first = box(parent, 0, 0, 1, 1);
    uiBox* grandchild = box(first, 0, 0, 1, 1);
    uiBox* second = box(parent, 0, 0, 1, 1);
    parent->setOnDestroy([&](uiBox* b) { log.push_back(b == parent ? "parent" : "?"); });
    first->setOnDestroy([&](uiBox* b) { log.push_back(b == first ? "first" : "?"); });
    grandchild->setOnDestroy([&](uiBox*) { log.push_back("grandchild"); });
    second->setOnDestroy([&](uiBox*) { log.push_back("second"); });

    delete parent;
    // Each box reports before its children, and a whole branch is finished before the next sibling
    // starts.
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "first", "grandchild", "second"}));
}

TEST_F(uiBoxTree, RemovedChildIsHandedBackAndFrontChildIsDrawnFirst)
{
    uiBox* parent = box(m_pRoot, 0, 0, 100, 100);
    uiBox* a = box(parent, 0, 0, 10, 10);
    uiBox* front = new uiBox(vec2(0, 0), vec2(10, 10));
    // The second argument puts the box at index 0 instead of the end, which places it beneath its
    // siblings.
    parent->addChild(front, true);
    ASSERT_EQ(parent->m_aChildren.size(), 2);
    EXPECT_EQ(parent->m_aChildren[0], front);
    EXPECT_EQ(front->m_pParent, parent);

    // Removal clears the parent link and does not delete the box.
    parent->removeChild(a);
    EXPECT_EQ(parent->m_aChildren.size(), 1);
    EXPECT_EQ(a->m_pParent, nullptr);
    parent->removeChild(a); // not a child any more: nothing happens
    EXPECT_EQ(parent->m_aChildren.size(), 1);
    delete a; // ours again; ASan reports a double delete if the parent kept it
}

TEST_F(uiBoxTree, MovingMovesTheWholeSubtree)
{
    uiBox* panel = box(m_pRoot, 100, 100, 200, 200);
    uiBox* child = box(panel, 110, 120, 20, 20);
    uiBox* grandchild = box(child, 300, 5, 1, 1);

    // The whole subtree shifts by the difference, (50, -10): the child goes from (110, 120) to
    // (160, 110) and the grandchild from (300, 5) to (350, -5), although that one lies outside the
    // panel. The target position shifts too, so it still agrees with the position.
    panel->setPosition(vec2(150, 90));
    EXPECT_EQ(panel->m_vPosition, vec2(150, 90));
    EXPECT_EQ(child->m_vPosition, vec2(160, 110));
    EXPECT_EQ(child->m_vTargetPosition, vec2(160, 110));
    EXPECT_EQ(grandchild->m_vPosition, vec2(350, -5));
}

// Both boxes cover the same area, so `above`, added later, gets the hover and, by the click, the
// focus.
TEST_F(uiBoxTree, ShowingAndHidingRepickHoverAndFocus)
{
    std::vector<std::string> log;
    auto* below = add<uiRecordingBox>(m_pRoot, &log, "below", vec2(0, 0), vec2(100, 100));
    auto* above = add<uiRecordingBox>(m_pRoot, &log, "above", vec2(0, 0), vec2(100, 100));
    moveTo(vec2(50, 50));
    leftDown();
    leftUp();
    ASSERT_EQ(m_ui.m_pHovered, above);
    ASSERT_EQ(m_ui.m_pFocused, above);
    // Drops the events of the move and the click, so that the next comparison sees those of hiding
    // alone.
    log.clear();

    // The mouse does not move here: changing visibility has to repeat the hit test itself. The
    // hidden box loses the focus first, then the hover passes on.
    above->setVisible(false);
    EXPECT_EQ(m_ui.m_pHovered, below);
    EXPECT_EQ(m_ui.m_pFocused, below);
    EXPECT_EQ(log, (std::vector<std::string>{"above.focusLost", "above.leave", "below.enter"}));

    log.clear();
    above->setVisible(true);
    EXPECT_EQ(m_ui.m_pHovered, above);
    EXPECT_EQ(m_ui.m_pFocused, below) << "showing a box does not take the focus from another";
    EXPECT_EQ(log, (std::vector<std::string>{"below.leave", "above.enter"}));
}

TEST_F(uiBoxTree, BaseOperationsAnswerUnhandledAndFireTheirCallbacks)
{
    uiBox* b = box(m_pRoot, 0, 0, 10, 10);
    int clicks = 0, doubles = 0;
    // Counts a call only if the callback was handed this very box.
    b->setOnClick([&](uiBox* x) { clicks += x == b; });
    b->setOnDoubleClick([&](uiBox* x) { doubles += x == b; });
    EXPECT_FALSE(b->onLeftUp());
    EXPECT_FALSE(b->onDoubleClick());
    // Still 1 after both calls, so a double click does not count as another click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(b->onKeyDown(65));
    EXPECT_FALSE(b->onWheel(1.0f)) << "no scroll bar: the wheel goes on to the parent";
    EXPECT_FALSE(b->hasTooltip());
    // A title alone is enough to make a tooltip.
    b->setTooltip(u"Title", u"");
    EXPECT_TRUE(b->hasTooltip());
}

// The width is that of the wider line plus 10, and the height is 20 for a title alone or 42 with a
// second line. Text widths are measured with the loaded font, so the test holds no pixel widths of
// its own.
TEST_F(uiBoxTree, TooltipSizeFitsTheWiderLine)
{
    uiBox* b = box(m_pRoot, 0, 0, 10, 10);
    b->setTooltip(u"Woodcutter", u"");
    const float title = m_ui.getTextWidth(u"Woodcutter", m_ui.m_fontBig);
    EXPECT_EQ(b->getTooltipSize(), vec2(title + 10, 20));
    b->setTooltip(u"Woodcutter", u"Fells trees and brings the logs to the sawmill");
    const float line2 = m_ui.getTextWidth(u"Fells trees and brings the logs to the sawmill", m_ui.m_fontBig);
    EXPECT_EQ(b->getTooltipSize(), vec2(line2 + 10, 42));
}

} // namespace
