/*
 * Checks the debug overlay, which ties editors and text lines to variables by address. Adding a
 * watch creates a slider or check box, input changes that control, and the next frame copies its
 * value into the variable. Tests therefore run frame() between an input and the check of the
 * variable.
 */
#include "ui_world.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_debug_tool.h"
#include "app/ui/ui_scroll_bar.h"

namespace {

class uiDebugOverlay : public uiWorld {
protected:
    uiDebugTool* m_pTool = nullptr;

    void SetUp() override
    {
        uiWorld::SetUp();
        m_pTool = add<uiDebugTool>(m_pRoot, vec2(10, 10), vec2(204, 100));
    }
};

TEST_F(uiDebugOverlay, FloatWatchWritesTheSliderValueBack)
{
    // The tool keeps the address of this local, so no frame may run once it has gone out of scope.
    float speed = 2.5f;
    m_pTool->addWatch(u"speed", &speed, 0, 10);
    ASSERT_EQ(m_pTool->m_aWatches.size(), 1);
    uiScrollBar* slider = m_pTool->m_aWatches[0]->pSlider;
    EXPECT_EQ(slider->m_vPosition, vec2(12, 27));
    EXPECT_EQ(slider->m_vSize, vec2(200, 14));
    EXPECT_FLOAT_EQ(slider->m_pHandle->m_vSize.x, 20);
    // The handle is 20 wide on a track of 200, which leaves 180 to move in. 2.5 out of 10 is 0.25,
    // so it stands at 12 + 45 = 57.
    EXPECT_FLOAT_EQ(slider->m_pHandle->m_vPosition.x, 12 + 180 * 0.25f);
    frame();
    EXPECT_FLOAT_EQ(speed, 2.5f);

    // Drag the handle to the middle of its free track.
    drag(vec2(59, 30), {vec2(60, 30), vec2(105, 30)}); // the handle from 57 to 102
    // The handle moved by 45, the distance between the last two points: (102 - 12) / 180 = 0.5,
    // and half of 0..10 is 5.
    EXPECT_FLOAT_EQ(speed, 5);

    m_pTool->addWatch(u"speed", &speed, 0, 10);
    EXPECT_EQ(m_pTool->m_aWatches.size(), 1) << "the same address keeps its one editor";
    float other = 0;
    m_pTool->addWatch(u"speed", &other, 0, 1);
    EXPECT_EQ(m_pTool->m_aWatches.size(), 2) << "the same name at another address is another value";
    EXPECT_FLOAT_EQ(m_pTool->m_aWatches[1]->pSlider->m_vPosition.y, 42);
}

TEST_F(uiDebugOverlay, BoolWatchFollowsItsCheckBox)
{
    bool grid = true;
    uiDebugWatch* watch = m_pTool->addVar(u"grid", &grid);
    EXPECT_EQ(m_pTool->addVar(u"grid again", &grid), watch);
    ASSERT_NE(watch->pCheckBox, nullptr);
    EXPECT_TRUE(watch->pCheckBox->isChecked());
    EXPECT_TRUE(watch->pCheckBox->m_bLightLabel);
    click(watch->pCheckBox->m_vPosition + vec2(3, 3));
    EXPECT_TRUE(grid) << "written on the next update";
    frame();
    EXPECT_FALSE(grid);

    m_pTool->setVisible(false);
    click(watch->pCheckBox->m_vPosition + vec2(3, 3));
    // Set directly so that the box and the variable differ whatever the click did; otherwise an
    // unchanged grid would prove nothing.
    watch->pCheckBox->m_bChecked = true;
    frame();
    EXPECT_FALSE(grid) << "a hidden overlay writes nothing";
}

TEST_F(uiDebugOverlay, LinesPushTheEditorsDownAndShowTheirValues)
{
    float a = 0, b = 0;
    bool c = false;
    m_pTool->addWatch(u"a", &a, 0, 1);
    m_pTool->addWatch(u"b", &b, 0, 1);
    m_pTool->addVar(u"c", &c);
    const float before[3] = {m_pTool->m_aChildren[0]->m_vPosition.y, m_pTool->m_aChildren[1]->m_vPosition.y,
                             m_pTool->m_aChildren[2]->m_vPosition.y};
    int frames = 41;
    vec3 eye(1, 2.5f, -3);
    m_pTool->addInt(u"frames", &frames);
    m_pTool->addInt(u"frames", &frames); // known already: nothing moves
    m_pTool->addVec3(u"eye", &eye);
    // Two new lines of 15 each move every editor down by 30.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m_pTool->m_aChildren[i]->m_vPosition.y, before[i] + 30);
    EXPECT_EQ(m_pTool->m_aLines.size(), 2);

    frames = 42;
    // The line reads the variable when it is formatted, so it shows 42 and not the 41 present when
    // it was added.
    EXPECT_TRUE(uiDebugTool::formatLine(*m_pTool->m_aLines[0]) == wstr(u"42"));
    EXPECT_TRUE(uiDebugTool::formatLine(*m_pTool->m_aLines[1]) == wstr(u"1.000000 2.500000 -3.000000"));
    frame();
    EXPECT_FLOAT_EQ(m_pTool->m_vSize.y, 15 * 2 + 3 * 15 + 19);
}

} // namespace
