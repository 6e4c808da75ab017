// A granary row's target is what the player types into its box: the box
// shows the target kept, and Enter hands the typed number to the granary.
#include "app/ui/ui_edit_box.h"
#include "buildings/town/building_granary.h"
#include "platform/virtual_keys.h"
#include "tests/hud/selection_panels_world.h"

namespace {

using ent::building_granary;
using ent::granaryTarget;
using ent::resource;

class GranaryTargetEntry : public selectionPanels {
protected:
    uiEditBox* targetBox()
    {
        for (uiBox* child : panel().m_aChildren)
            if (auto* e = dynamic_cast<uiEditBox*>(child)) return e;
        return nullptr;
    }
    void type(const char* text)
    {
        for (const char* c = text; *c; ++c) send(WM_CHAR, static_cast<uint64_t>(*c));
    }
};

TEST_F(GranaryTargetEntry, TheBoxShowsTheTargetAndEnterKeepsWhatWasTyped)
{
    auto* granary = active<building_granary>();
    granary->m_aTargets.push(granaryTarget{resource::WHEAT, 40, 0, false});
    select(granary);
    uiEditBox* box = targetBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(narrow(box->m_sEditText), "40") << "the box shows the kept target";
    click(centre(box));
    send(WM_KEYDOWN, VK_END);
    send(WM_KEYDOWN, VK_BACK);
    send(WM_KEYDOWN, VK_BACK);
    type("125");
    EXPECT_FLOAT_EQ(granary->m_aTargets[0].m_flTarget, 40.0f) << "nothing is kept before Enter";
    send(WM_KEYDOWN, VK_RETURN);
    EXPECT_FLOAT_EQ(granary->m_aTargets[0].m_flTarget, 125.0f);
}

} // namespace
