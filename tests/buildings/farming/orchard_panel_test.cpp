/*
 * Drives the selection panel of an orchard by clicks and checks both the widgets and the orchard
 * behind them. A test selects an active orchard, finds widgets by type or by the start of their
 * text, clicks their centres and reads the orchard's fields. Without trees the kind button opens
 * the chooser, which writes the kind back; with a planted tree the years line and the check box
 * appear and the chooser stays shut.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/building_orchard.h"
#include "hud/list_panel_rows.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "world/tree_instance.h"

namespace {

using ent::building_orchard;

class OrchardPanel : public selectionPanels {
protected:
    uiResourceSelect* chooser()
    {
        // Only visible direct children of the top box count, so a chooser that exists but is
        // hidden gives null, just like none at all.
        for (uiBox* child : listPanel::topBox(&panel())->m_aChildren)
            if (auto* s = dynamic_cast<uiResourceSelect*>(child); s && s->m_bVisible) return s;
        return nullptr;
    }
    uiStatic* line(const char* text)
    {
        // The translated text has to match from the first character, but more may follow it, so a
        // label is also found when its value stands in the same line.
        for (uiStatic* s : widgetsOf<uiStatic>())
            if (narrow(s->m_sText).find(narrow(hud::tr(text))) == 0) return s;
        return nullptr;
    }
};

TEST_F(OrchardPanel, TheKindButtonOpensTheChooserWhoseChoiceIsTheOrchardsKind)
{
    auto* orchard = active<building_orchard>();
    select(orchard);
    ASSERT_NE(line("Tree type:"), nullptr);
    EXPECT_EQ(line("Tree type:")->m_vPosition, at(70, 220));
    const std::vector<uiResourceButton*> kinds = widgetsOf<uiResourceButton>();
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0]->m_vPosition, at(150, 215));
    EXPECT_EQ(kinds[0]->m_sText, hud::tr("Not selected"));
    EXPECT_EQ(line("Years since planted: "), nullptr) << "no tree planted yet";
    EXPECT_TRUE(widgetsOf<uiCheckBox>().empty());

    click(centre(kinds[0]));
    uiResourceSelect* open = chooser();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->m_pOrchard, orchard);
    EXPECT_EQ(open->itemCount(), 4);
    uiResourceButton* apple = nullptr;
    for (uiBox* b : open->m_pList->m_aChildren)
        if (auto* r = dynamic_cast<uiResourceButton*>(b); r && r->m_eResource == ent::resource::APPLES) apple = r;
    ASSERT_NE(apple, nullptr);
    click(centre(apple));
    settle();
    EXPECT_EQ(orchard->m_iTreeKind, building_orchard::APPLE);
}

TEST_F(OrchardPanel, PlantedTreesShowTheirYearsAndRemoveTreesAndTheChooserRefuses)
{
    auto* orchard = active<building_orchard>();
    orchard->m_iTreeKind = building_orchard::CHERRY;
    world().addTreeInstance(vec3(300, 0, 300), building_orchard::CHERRY, 2.5f * building_orchard::YEAR, 1.0f, true,
                            false, true, nullptr, -1);
    // The orchard refers to trees by their index in the world's list, and the tree just added is
    // the last one there.
    orchard->m_aTreeIndexes.push(world().m_aTrees.size() - 1);
    select(orchard);
    uiStatic* years = line("Years since planted: ");
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->m_vPosition, at(70, 190));
    // The tree is 2.5 years old, and looking for the digit 2 alone accepts whole years as well as
    // a fraction.
    EXPECT_NE(narrow(years->m_sText).find('2'), std::string::npos);
    const std::vector<uiCheckBox*> boxes = widgetsOf<uiCheckBox>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->m_vPosition, at(40, 310));
    click(centre(boxes[0]));
    EXPECT_TRUE(orchard->m_bRemoveTrees);

    click(centre(widgetsOf<uiResourceButton>()[0]));
    EXPECT_EQ(chooser(), nullptr) << "trees stand: they must go first";
    EXPECT_STREQ(orchard->treeKindRefusal(), "Need to remove all existing trees first");
}

} // namespace
