/*
 * Checks a tree list's content size, selection and clearing. Rows are created for the list and
 * added either to it or to another row, which makes them sub-rows. Opening a row changes the
 * measured height, and the next update adds or removes the scroll bar accordingly. Clicks go
 * through the window procedure of the base fixture, so selection is tested from the pointer down
 * to the callbacks.
 */
#include "ui_world.h"

#include "app/ui/ui_scroll_bar.h"
#include "app/ui/ui_tree_item.h"
#include "app/ui/ui_tree_list.h"

#include <algorithm>

namespace {

class uiTreeLists : public uiWorld {
protected:
    uiTreeList* m_pList = nullptr;

    void SetUp() override
    {
        uiWorld::SetUp();
        m_pList = add<uiTreeList>(m_pRoot, vec2(100, 100), vec2(200, 50));
    }

    // Without a parent the row goes to the list through addItem; with one it becomes a child of
    // that row. The list is passed to the constructor in both cases, so a sub-row knows its list
    // as well.
    uiTreeItem* row(const char16_t* caption, uiBox* parent = nullptr)
    {
        auto* item = new uiTreeItem(m_pList, vec2(180, 21));
        item->setText(caption);
        if (parent)
            parent->addChild(item);
        else
            m_pList->addItem(item);
        return item;
    }
};

TEST_F(uiTreeLists, ContentSizeCountsOpenRowsAndBringsTheScrollBar)
{
    row(u"Mill");
    uiTreeItem* farm = row(u"Farm");
    row(u"Well");
    // Three rows of 21 make 63, more than the list's height of 50, so the next update adds the
    // bar.
    EXPECT_FLOAT_EQ(m_pList->getContentSize().y, 63);
    frame();
    EXPECT_NE(m_pList->m_pVScrollBar, nullptr);

    uiTreeItem* field = row(u"A field with a very long name indeed", farm);
    row(u"Barn", farm);
    EXPECT_EQ(field->level(), 2);
    // A direct row has level 1 and no indentation; the level below it is shifted by 10.
    EXPECT_FLOAT_EQ(field->indentation(), 10);
    EXPECT_EQ(farm->level(), 1);
    EXPECT_FLOAT_EQ(farm->indentation(), 0);
    EXPECT_FLOAT_EQ(m_pList->getContentSize().y, 63) << "closed rows hide their sub-rows";
    EXPECT_FLOAT_EQ(m_pList->getContentSize().x, smallWidth(u"A field with a very long name indeed") + 10)
        << "sub-rows count in the width, open or not";
    farm->m_bExpanded = true;
    // With the farm open all five rows count: 5 x 21 = 105.
    EXPECT_FLOAT_EQ(m_pList->getContentSize().y, 105);
}

TEST_F(uiTreeLists, ClickSelectsOnlyAmongDirectRowsThenFiresTheClick)
{
    uiTreeItem* a = row(u"A");
    uiTreeItem* b = row(u"B");
    uiTreeItem* sub = row(u"B1", b);
    // No draw runs in this test to lay the rows out, so they are placed by hand, 21 apart, with
    // the sub-row shifted by 10.
    a->setPosition(vec2(100, 100));
    b->setPosition(vec2(100, 121));
    sub->setPosition(vec2(110, 142));
    b->m_bExpanded = true;

    std::vector<std::string> log;
    m_pList->setOnChange([&](uiBox* box, const int& n) {
        log.push_back(box == b ? "change b" : (box == sub ? "change sub" : "change ?"));
        EXPECT_EQ(n, 1);
    });
    b->setOnClick([&](uiBox*) { log.push_back("click b"); });

    click(vec2(120, 125));
    // The selection is reported before the row's own click, so a click handler already finds the
    // new selection.
    EXPECT_EQ(log, (std::vector<std::string>{"change b", "click b"}));
    EXPECT_EQ(m_pList->m_pSelected, b);
    EXPECT_TRUE(b->m_bSelected);
    EXPECT_FALSE(a->m_bSelected);

    click(vec2(120, 145)); // the sub-row lies outside its row and is still hit
    EXPECT_EQ(m_pList->m_pSelected, sub);
    EXPECT_FALSE(b->m_bSelected);
    EXPECT_FALSE(sub->m_bSelected) << "only direct rows are marked";
}

TEST_F(uiTreeLists, ClearKeepsTheScrollBars)
{
    for (const char16_t* name : {u"1", u"2", u"3", u"4"}) row(name);
    frame();
    ASSERT_NE(m_pList->m_pVScrollBar, nullptr);
    // The bar was added after the rows, so child 0 is a row and the cast holds.
    m_pList->select(static_cast<uiTreeItem*>(m_pList->m_aChildren[0]));
    m_pList->clear();
    EXPECT_EQ(m_pList->m_pSelected, nullptr);
    // The one child left is the bar.
    ASSERT_EQ(m_pList->m_aChildren.size(), 1);
    EXPECT_EQ(m_pList->m_aChildren[0], m_pList->m_pVScrollBar);
    frame();
    EXPECT_EQ(m_pList->m_pVScrollBar, nullptr) << "the next update removes the bar the empty list no longer needs";
}

} // namespace
