/*
 * Clicks three different help buttons and checks the title of the page each one brings up in the
 * one shared help dialog. The openers sit in a table of label, click and expected title, and a
 * single loop runs them all from the same starting state.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_button.h"
#include "buildings/catalogue.h"
#include "hud/ui_mini_map.h"
#include "hud/ui_move_resource_options.h"
#include "menus/ui_help_dialog.h"

#include <functional>

namespace {

using HelpOpeners = selectionPanels;

// Looks through direct children only and matches the tooltip, not a caption. It gives null when
// none matches, so callers check before clicking.
uiBox* helpButtonOf(const uiBox& box)
{
    for (uiBox* child : box.m_aChildren)
        if (narrow(child->m_sTooltip) == "Help") return child;
    return nullptr;
}

// The help dialog keeps the page it showed last: each opener must fill it
// with its own page, even right after a building's "?" page.
TEST_F(HelpOpeners, EachOpenerShowsItsOwnPageWhateverTheDialogShowedBefore)
{
    auto& help = *dynamic_cast<uiHelpDialog*>(world().m_pHelpDialog);
    auto& miniMap = *static_cast<uiMiniMap*>(world().m_pMiniMap);
    miniMap.setVisible(true);
    panelBuilding* smithy = building("building_smithy");
    smithy->m_bHasTransportOptions = true;
    smithy->m_iMaxWorkers = 2;
    smithy->stock(ent::resource::IRON, 5);
    const std::string smithyTitle = narrow(getCatalogueTitle(str("building_smithy")));

    // The click returns nothing because ASSERT macros need a void function. A failed one leaves
    // just the lambda, and the loop's own checks still run.
    struct opener {
        const char* what;
        std::function<void()> click;
        std::string title;
    };
    const opener openers[] = {
        {"the minimap's Help", [&] { click(centre(miniMap.m_apButtons[5])); }, "Help"},
        {"the move dialog's help",
         [&] {
             select(smithy);
             ASSERT_NE(control("Move resources by cart"), nullptr);
             click(centre(control("Move resources by cart")));
             auto* move = dynamic_cast<uiMoveResourceOptions*>(panel().m_pOptionDialog);
             ASSERT_NE(move, nullptr);
             ASSERT_NE(helpButtonOf(*move), nullptr);
             click(centre(helpButtonOf(*move)));
         },
         "Moving resources"},
        {"the building panel's \"?\"",
         [&] {
             select(smithy);
             ASSERT_NE(helpButtonOf(panel()), nullptr);
             click(centre(helpButtonOf(panel())));
         },
         smithyTitle},
    };
    for (const opener& o : openers) {
        SCOPED_TRACE(o.what);
        // Puts the well's page in the dialog first, so an opener that merely shows the dialog
        // again would be caught by its title.
        uiHelpDialog::openForBuilding(str("building_well"));
        help.setVisible(false);
        world().selectBuilding(nullptr);
        settle();
        o.click();
        frame();
        EXPECT_TRUE(help.m_bVisible);
        EXPECT_EQ(narrow(help.m_wsTitle), o.title);
    }
}

} // namespace
