/*
 * Checks how boxes gain and lose scroll bars, and how a bar's handle, the scroll offset and the
 * children's positions stay in step. A test changes a content size, a handle target or the
 * pointer, then calls frame() to update the tree before it reads the result. A new bar needs a
 * second frame before its handle has its length, so the wheel and drag tests run two. The handle's
 * travel divided by the visible ratio gives the content offset.
 */
#include "ui_world.h"

#include "app/ui/ui_scroll_bar.h"
#include "app/ui/ui_scrollable_box.h"

namespace {

using uiScrolling = uiWorld;

TEST_F(uiScrolling, BarsComeAndGoWithTheContentSize)
{
    auto* b = add<uiContentBox>(m_pRoot, vec2(100, 50), vec2(200, 100));
    // One pixel too tall is enough for a vertical bar, while a width equal to the box brings no
    // horizontal one.
    b->m_vContent = vec2(200, 101);
    frame();
    ASSERT_NE(b->m_pVScrollBar, nullptr);
    EXPECT_EQ(b->m_pHScrollBar, nullptr);
    // The bar is 12 thick and lies inside the right edge: 100 + 200 - 12 = 288.
    EXPECT_EQ(b->m_pVScrollBar->m_vPosition, vec2(288, 50));
    EXPECT_EQ(b->m_pVScrollBar->m_vSize, vec2(12, 100));
    EXPECT_EQ(b->m_pVScrollBar->m_pParent, b);
    EXPECT_FLOAT_EQ(b->m_pVScrollBar->m_flVisibleRatio, 100.0f / 101.0f);

    b->m_vContent = vec2(400, 200);
    frame();
    ASSERT_NE(b->m_pHScrollBar, nullptr);
    // Along the bottom edge the same rule gives 50 + 100 - 12 = 138.
    EXPECT_EQ(b->m_pHScrollBar->m_vPosition, vec2(100, 138));
    EXPECT_FLOAT_EQ(b->m_pVScrollBar->m_flVisibleRatio, 90.0f / 200.0f) << "10 px left for the other bar";
    EXPECT_FLOAT_EQ(b->m_pHScrollBar->m_flVisibleRatio, 190.0f / 400.0f);

    // Content exactly as large as the box fits, so both bars go, and they leave the child list
    // too.
    b->m_vContent = vec2(200, 100);
    frame();
    EXPECT_EQ(b->m_pVScrollBar, nullptr);
    EXPECT_EQ(b->m_pHScrollBar, nullptr);
    EXPECT_EQ(b->m_aChildren.size(), 0);
}

TEST_F(uiScrolling, BarThicknessFollowsTheUiScale)
{
    m_ui.m_flUIScale = 1.5f;
    auto* b = add<uiContentBox>(m_pRoot, vec2(0, 0), vec2(100, 100));
    // The height of 400 forces a vertical bar; its thickness is then 12 x 1.5 = 18.
    b->m_vContent = vec2(0, 400);
    frame();
    ASSERT_NE(b->m_pVScrollBar, nullptr);
    EXPECT_EQ(b->m_pVScrollBar->m_vSize, vec2(18, 100));
}

TEST_F(uiScrolling, WheelMovesHandleAndContentOrBubblesWithoutBar)
{
    auto* list = add<uiScrollableBox>(m_pRoot, vec2(0, 0), vec2(100, 100));
    uiBox* item = box(list, 0, 0, 80, 400);
    frame();
    ASSERT_NE(list->m_pVScrollBar, nullptr);
    uiScrollBarHandle* handle = list->m_pVScrollBar->m_pHandle;
    frame(); // the bar sets the handle's length from the ratio (0.25)
    EXPECT_FLOAT_EQ(handle->m_vSize.y, 25);

    moveTo(vec2(40, 40));
    ASSERT_EQ(m_ui.m_pHovered, item);
    wheel(-2);                                        // the item has no bar; its parent takes the wheel
    EXPECT_FLOAT_EQ(handle->m_vTargetPosition.y, 25); // 50 x 2 x 0.25
    frame();
    EXPECT_FLOAT_EQ(handle->m_vPosition.y, 25);
    // The content moves by the handle's travel over the ratio, 25 / 0.25 = 100, and the child
    // moves up by that amount.
    EXPECT_FLOAT_EQ(list->m_vScrollOffset.y, 100);
    EXPECT_FLOAT_EQ(item->m_vPosition.y, -100);

    wheel(-100);
    // The handle is 25 long on a bar of 100, so its start can go no further than 75.
    EXPECT_FLOAT_EQ(handle->m_vTargetPosition.y, 75) << "clamped to the end of the bar";
    wheel(100);
    EXPECT_FLOAT_EQ(handle->m_vTargetPosition.y, 0);

    uiBox* plain = box(m_pRoot, 300, 300, 50, 50);
    moveTo(vec2(310, 310));
    ASSERT_EQ(m_ui.m_pHovered, plain);
    wheel(1);
    EXPECT_FLOAT_EQ(handle->m_vTargetPosition.y, 0) << "a wheel over another box leaves the list alone";
}

TEST_F(uiScrolling, DraggingTheHandleScrollsAndStrayingSidewaysCancels)
{
    auto* list = add<uiScrollableBox>(m_pRoot, vec2(100, 100), vec2(100, 200));
    uiBox* item = box(list, 100, 100, 80, 400);
    frame();
    frame();
    uiScrollBarHandle* handle = list->m_pVScrollBar->m_pHandle;
    // The list shows 200 of 400 pixels, so the handle takes half of the 200-pixel bar.
    ASSERT_FLOAT_EQ(handle->m_vSize.y, 100);

    // Press on the handle, drag down by 50 and then far to the side.
    moveTo(vec2(194, 110));
    ASSERT_EQ(m_ui.m_pHovered, handle);
    leftDown();
    moveTo(vec2(194, 110)); // the first move with the button held only starts the drag
    frame();
    // The handle can travel 200 - 100 = 100 pixels. A drag of 50 gives the value 0.5 and an offset
    // of 50 / 0.5 = 100, which takes the item from y 100 to 0.
    moveTo(vec2(194, 160));
    frame();
    EXPECT_FLOAT_EQ(list->m_vScrollOffset.y, 100);
    EXPECT_FLOAT_EQ(handle->m_flValue, 0.5f);
    EXPECT_FLOAT_EQ(item->m_vPosition.y, 0);

    // A pointer 201 pixels to the side cancels the drag and 200 does not, so these two moves pin
    // the limit from both sides. The button stays held, which is why the drag can resume.
    moveTo(vec2(194 - 201, 160));
    frame();
    EXPECT_TRUE(handle->m_bDragCancelled);
    EXPECT_FLOAT_EQ(list->m_vScrollOffset.y, 0) << "back at the start of the drag";
    EXPECT_FLOAT_EQ(item->m_vPosition.y, 100);

    moveTo(vec2(194 - 200, 160));
    frame();
    EXPECT_FALSE(handle->m_bDragCancelled);
    EXPECT_FLOAT_EQ(list->m_vScrollOffset.y, 100) << "the dragged place comes back";

    moveTo(vec2(194, 400)); // far past the end
    frame();
    // The position is absolute: the bar starts at 100 and the handle stops after 100 pixels of
    // travel. The offset ends at 400 - 200 = 200.
    EXPECT_FLOAT_EQ(handle->m_vPosition.y, 200);
    EXPECT_FLOAT_EQ(list->m_vScrollOffset.y, 200);
    leftUp();
    EXPECT_FALSE(m_ui.m_bDragging);
}

TEST_F(uiScrolling, SteppedBarSnapsAndReportsEachNewStepOnce)
{
    uiBox* owner = box(m_pRoot, 0, 0, 300, 300);
    // This bar is added by hand, so the owner's automatic bars are switched off.
    owner->m_bNoAutoScrollBars = true;
    auto* bar = add<uiScrollBar>(owner, vec2(0, 0), vec2(100, 10), false);
    bar->m_flVisibleRatio = 0.1f;
    bar->m_pHandle->m_iSteps = 4;
    std::vector<int> steps;
    bar->setOnChange([&](uiBox* b, const int& i) {
        EXPECT_EQ(b, bar);
        steps.push_back(i);
    });

    // Step 1 lies at 25, a quarter of the 100-pixel bar, and a target of 30 snaps back to it. The
    // second frame brings no new step and so no second report.
    bar->m_pHandle->m_vTargetPosition.x = 30;
    frame();
    frame();
    EXPECT_EQ(steps, std::vector<int>{1});
    EXPECT_FLOAT_EQ(bar->m_pHandle->m_vPosition.x, 25);
    EXPECT_EQ(bar->m_iStep, 1);

    // The jump from step 1 to step 4 is reported once, without the steps between. 90 is nearer to
    // 100 than to 75.
    bar->m_pHandle->m_vTargetPosition.x = 90;
    frame();
    EXPECT_EQ(steps, (std::vector<int>{1, 4}));
}

TEST_F(uiScrolling, ScrollableBoxMeasuresChildrenWithMargins)
{
    auto* list = add<uiScrollableBox>(m_pRoot, vec2(0, 0), vec2(100, 100));
    list->m_bNoAutoScrollBars = true;
    EXPECT_LT(list->getContentSize().y, 0) << "no children: no bar ever";
    box(list, 10, 20, 30, 40);
    box(list, 50, 5, 10, 10);
    // The measure is the extent around all children, not the distance from the list's corner: x
    // runs from 10 to 60 and y from 5 to 60, which gives 50 by 55.
    EXPECT_EQ(list->getContentSize(), vec2(50, 55));
    list->m_vContentMargin = vec2(10, 0);
    EXPECT_EQ(list->getContentSize(), vec2(50, 65)) << "the first component makes it taller";
    list->setScrollOffset(vec2(0, 30));
    EXPECT_EQ(list->getContentSize(), vec2(50, 65)) << "scrolling keeps the measure";
    // A fixed size replaces the measured one as a whole, so its zero width is returned as it
    // stands.
    list->m_vFixedContentSize = vec2(0, 500);
    EXPECT_EQ(list->getContentSize(), vec2(0, 500));
}

TEST_F(uiScrolling, ClearDeletesChildrenAndBarsAndBarsReturn)
{
    auto* list = add<uiScrollableBox>(m_pRoot, vec2(0, 0), vec2(100, 100));
    // The fixed size asks for both bars whatever the children are, so the bars can return after
    // clear() has emptied the list.
    list->m_vFixedContentSize = vec2(300, 300);
    uiBox* item = box(list, 0, 0, 10, 10);
    frame();
    ASSERT_NE(list->m_pVScrollBar, nullptr);
    ASSERT_NE(list->m_pHScrollBar, nullptr);
    moveTo(vec2(5, 5));
    leftDown();
    leftUp();
    ASSERT_EQ(m_ui.m_pFocused, item);

    // The item is both hovered and focused here. Both pointers have to let go of it, or they would
    // point to a deleted box.
    list->clear();
    EXPECT_EQ(list->m_aChildren.size(), 0);
    EXPECT_EQ(list->m_pVScrollBar, nullptr);
    EXPECT_EQ(list->m_pHScrollBar, nullptr);
    EXPECT_EQ(m_ui.m_pHovered, nullptr);
    EXPECT_EQ(m_ui.m_pFocused, list) << "the focus falls to the box now under the pointer";

    frame();
    EXPECT_NE(list->m_pVScrollBar, nullptr);
    EXPECT_NE(list->m_pHScrollBar, nullptr);
}

} // namespace
