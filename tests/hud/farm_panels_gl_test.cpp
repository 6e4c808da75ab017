// The grain farm's panel with a full field list and its plough places in
// every look, and a field's panel with its crop dialog open, drawn on an
// offscreen GL context at UI scales 1 and 2 and kept under the build tree
// for a person to look at.
#include "tests/hud/hud_gl_frame.h"
#include "tests/support/checkerboard_texels.h"

#include "app/ui/ui_main_frame.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "ent/plough_wagon.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_crop_selector.h"
#include "hud/ui_field_list.h"
#include "hud/ui_field_resource_select.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "world/vehicle_orders.h"

#include "tests/support/test_paths.h"
#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Room for the panel at the larger scale: 418 by 781 doubled is 836 by 1562.
constexpr int kFarmShotWidth = 1000;
constexpr int kFarmShotHeight = 1600;

class FarmPanelsScreenshot : public hudGLFrame {
protected:
    FarmPanelsScreenshot() : hudGLFrame(kFarmShotWidth, kFarmShotHeight) {}

    // The panel is created with its left edge on the frame's right edge, so nothing of it shows
    // until it has moved in. Sixty updates of 0.05 seconds give it three seconds of UI time to
    // settle before it is drawn.
    uiBuildingProperties* show(ent::building* b)
    {
        auto* panel = new uiBuildingProperties(vec2(kFarmShotWidth, 0), hud::scaledSize(418, 781));
        m_h->world().addChild(panel);
        panel->setBuilding(b, true);
        panel->setVisible(true);
        for (int i = 0; i < 60; ++i) {
            m_ui->m_dFrameTime = 0.05;
            panel->update();
        }
        return panel;
    }
    // Clears to magenta first, so that a part missing from this draw is not hidden by pixels of
    // the previous one. The optional second box is drawn last and therefore lies on top of the
    // panel.
    content::Image drawn(uiBuildingProperties& panel, uiBox* over = nullptr)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        panel.draw();
        if (over) over->draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readFrame();
    }
    static void keep(const content::Image& image, const std::string& name)
    {
        // Creating a folder that already exists is no error, so both tests and both scales can
        // write here in any order.
        const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path() / "frames";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(content::writePng(folder, name.c_str(), image));
    }
};

TEST_F(FarmPanelsScreenshot, TheFarmAndFieldPanelsDrawEveryPartAtBothScales)
{
    uiMapView& w = m_h->world();
    w.createStripProgram();
    m_h->input().m_vScreen = vec2(kFarmShotWidth, kFarmShotHeight);
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // Both scales are set before anything is built in this pass, because the panel's size is
        // worked out when it is constructed.
        m_ui->m_flUIScale = scale;
        m_h->input().m_flScale = scale;
        auto* farm = m_h->spawn(new ent::building_grain_farm());
        farm->m_eState = ent::building::ACTIVE;
        farm->m_pManager = person();
        ent::building_grain_field* first = nullptr;
        for (int i = 0; i < 4; ++i) {
            auto* f = m_h->spawn(new ent::building_grain_field());
            f->m_eState = ent::building::ACTIVE;
            f->assignToFarm(farm);
            // Fields 0 and 2 are active and 1 and 3 are not, while field 0 alone is sowing, so the
            // list has rows in different states to show.
            f->m_bActive = i % 2 == 0;
            f->m_ePhase = i == 0 ? ent::PHASE_SOWING : ent::PHASE_IDLE;
            f->m_vNutrients = vec3(0.9f, 0.5f, 0.2f);
            f->m_aRotation.push(87);
            if (!first) first = f;
        }
        // The three plough places differ: slot 0 is left as the farm made it, slot 1 holds an
        // order taken and 60 percent done, and slot 2 holds a plough in poor condition. The order
        // is a local whose address goes into the slot, so it must stay alive while the panel is
        // drawn.
        order taken;
        taken.m_iKind = VEHICLE_PLOUGH;
        taken.m_bTaken = true;
        taken.m_flProgress = 0.6f;
        farm->m_aVehicleSlots[1].m_pOrder = &taken;
        auto* plough = m_h->spawn(new ent::plough_wagon());
        plough->m_aflHarnessedAge[0] = 3.0f;
        plough->m_flCondition = 0.05f;
        farm->m_aVehicleSlots[2].m_pVehicle = plough;

        uiBuildingProperties* panel = show(farm);
        const std::string suffix = scale > 1.5f ? "_scale2.png" : "_scale1.png";
        const content::Image farmFrame = drawn(*panel);
        EXPECT_EQ(countCheckerboardTexels(farmFrame), 0);
        for (uiBox* child : panel->m_aChildren)
            if (auto* b = dynamic_cast<uiFarmInventoryButton*>(child)) {
                // More than nine tenths of the button's rectangle must differ from the clear
                // colour. A button without area fails as well, since its share counts as 0.
                EXPECT_GT(drawnShare(farmFrame, b->m_vPosition, b->m_vSize), 0.9f);
            }
        keep(farmFrame, "farm_panel" + suffix);

        // The same panel is switched from the farm to its first field and given another three
        // seconds of updates.
        panel->setBuilding(first, true);
        for (int i = 0; i < 60; ++i) {
            m_ui->m_dFrameTime = 0.05;
            panel->update();
        }
        uiCropSelector* crops = nullptr;
        for (uiBox* child : panel->m_aChildren)
            if (auto* s = dynamic_cast<uiCropSelector*>(child)) crops = s;
        // The selector is used through this pointer right below, so the test ends here if the
        // panel has none.
        ASSERT_NE(crops, nullptr);
        first->refreshInfoPanel(panel);
        crops->onSlotClicked(*crops->buttons()[1]);
        // The click adds the crop dialog to the root, and the newest child is the last one. Its
        // type is checked before the unchecked cast that closes it later.
        uiBox* dialog = m_ui->m_pRoot->m_aChildren[m_ui->m_pRoot->m_aChildren.size() - 1];
        ASSERT_NE(dynamic_cast<uiFieldResourceSelect*>(dialog), nullptr);
        const content::Image fieldFrame = drawn(*panel, dialog);
        EXPECT_EQ(countCheckerboardTexels(fieldFrame), 0);
        keep(fieldFrame, "field_panel" + suffix);

        static_cast<uiFieldResourceSelect*>(dialog)->close();
        // The slot must let go of the order before this pass ends, because the local it points to
        // goes with the pass.
        farm->m_aVehicleSlots[1].m_pOrder = nullptr;
        panel->setBuilding(nullptr, false);
    }
}

// An empty list says so on its first line, centred over the list; the text
// is the parchment colour the panels write in, the rest of the line is bare.
TEST_F(FarmPanelsScreenshot, AnEmptyFieldListSaysNoFieldsAreAssigned)
{
    m_h->input().m_vScreen = vec2(kFarmShotWidth, kFarmShotHeight);
    auto* farm = m_h->spawn(new ent::building_grain_farm());
    farm->m_eState = ent::building::ACTIVE;
    // The list stands alone on the stack, outside the UI tree, so the test fills and draws it by
    // hand. The scale is still 1 from the set-up, which makes it 340 by 245.
    uiFieldList list(vec2(40, 60), hud::scaledSize(340, 245), farm);
    list.fill();
    const wstr none = hud::tr("No fields assigned");
    const float width = hud::textWidth(none);
    // A width of zero would leave no columns to search for the text.
    ASSERT_GT(width, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    list.draw();
    const content::Image frame = readFrame();
    keep(frame, "empty_field_list.png");
    // Counts pixels in the list's top 24 rows whose channels are all within 40 of the parchment
    // colour. The slack admits glyph pixels that blend slightly with what lies behind them. The
    // left column is included and the right one is not.
    const auto parchmentPixels = [&](float left, float right) {
        int n = 0;
        const vec3 ink = hud::kParchment * 255.0f;
        for (int y = 60; y < 60 + 24; ++y)
            for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x) {
                const content::Colour c = frame.get(x, y);
                n += std::abs(c.r - ink.x) < 40.0f && std::abs(c.g - ink.y) < 40.0f && std::abs(c.b - ink.z) < 40.0f;
            }
        return n;
    };
    // The space left over is split evenly. A text 120 wide, for example, would start at 40 + (340
    // - 120) / 2 = 150 and end at 270. The bare stretches stop 2 pixels short of it on both sides,
    // so that a glyph's soft edge is not counted as stray text.
    const float textLeft = 40.0f + (list.m_vSize.x - width) * 0.5f;
    EXPECT_GT(parchmentPixels(textLeft, textLeft + width), 20) << "the line is written";
    EXPECT_EQ(parchmentPixels(40.0f, textLeft - 2.0f), 0) << "and centred";
    EXPECT_EQ(parchmentPixels(textLeft + width + 2.0f, 40.0f + list.m_vSize.x), 0);
}

} // namespace
