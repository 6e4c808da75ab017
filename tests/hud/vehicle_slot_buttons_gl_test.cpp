// The slot buttons of the three depots in a building panel on an offscreen
// GL context, in every look a slot has, saved as a PNG for a person to look
// at.
#include "tests/hud/hud_gl_frame.h"
#include "tests/support/checkerboard_texels.h"

#include "buildings/logistics/vehicle_slot.h"
#include "ent/cart.h"
#include "ent/horse_wagon.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "world/vehicle_orders.h"

#include <vector>

namespace {

constexpr int kSlotShotWidth = 1280;
constexpr int kSlotShotHeight = 900;

class SlotButtonsScreenshot : public hudGLFrame {
protected:
    SlotButtonsScreenshot() : hudGLFrame(kSlotShotWidth, kSlotShotHeight) {}
};

TEST_F(SlotButtonsScreenshot, EveryLookOfTheThreeButtonKindsHoldsDrawnPixels)
{
    uiMapView& w = m_h->world();
    // The order's ring is drawn with the world's strip program, in window pixels.
    w.createStripProgram();
    m_h->input().m_vScreen = vec2(kSlotShotWidth, kSlotShotHeight);
    auto* depot = m_h->spawn(new hudSite("building_cart_parking"));
    depot->finished();
    auto* panel = new uiBuildingProperties(vec2(kSlotShotWidth, 60), vec2(418, 781));
    w.addChild(panel);
    panel->setBuilding(depot, true);
    panel->setVisible(true);
    for (int i = 0; i < 60; ++i) {
        m_ui->m_dFrameTime = 0.05;
        panel->update();
    }

    order taken;
    taken.m_iKind = VEHICLE_CART;
    taken.m_bTaken = true;
    taken.m_flProgress = 0.6f;
    order open;
    open.m_iKind = VEHICLE_CART;
    auto* fresh = m_h->spawn(new ent::cart());
    auto* worn = m_h->spawn(new ent::cart());
    worn->m_flCondition = 0.05f;
    auto* broken = m_h->spawn(new ent::cart());
    broken->m_flCondition = 0.0f;
    auto* wagon = m_h->spawn(new ent::horse_wagon());
    wagon->m_aflHarnessedAge[0] = 6.0f;
    wagon->m_flHorseshoesCondition = 0.0f;
    auto* horseless = m_h->spawn(new ent::horse_wagon());

    // One row per kind; slot looks from left to right.
    std::vector<vehicleSlot> slots(12);
    slots[1].m_pOrder = &open;
    slots[2].m_pOrder = &taken;
    slots[3].m_pVehicle = worn;
    slots[4].m_pVehicle = fresh;
    slots[5].m_pVehicle = broken;
    slots[6].m_pVehicle = fresh;
    slots[6].m_bRelocating = true;
    slots[8].m_pVehicle = wagon;
    slots[9].m_pVehicle = horseless;
    slots[10].m_bAwaitingVehicle = true;
    const vec2 origin = panel->m_vPosition + vec2(20, 150);
    std::vector<uiVehicleSlotButton*> buttons;
    for (int i = 0; i < 4; ++i)
        buttons.push_back(new uiInventoryButton(origin + vec2(68.0f * static_cast<float>(i), 0), vec2(62, 62), depot,
                                                &slots[static_cast<size_t>(i)]));
    for (int i = 4; i < 8; ++i)
        buttons.push_back(new uiCartButton(origin + vec2(56.0f * static_cast<float>(i - 4), 80), vec2(50, 50), depot,
                                           &slots[static_cast<size_t>(i)]));
    for (int i = 8; i < 12; ++i)
        buttons.push_back(new uiWagonButton(origin + vec2(56.0f * static_cast<float>(i - 8), 150), vec2(50, 50), depot,
                                            &slots[static_cast<size_t>(i)]));
    for (uiVehicleSlotButton* b : buttons) {
        panel->addChild(b);
        b->update();
    }

    panel->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const content::Image image = readFrame();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const uiVehicleSlotButton& b = *buttons[i];
        EXPECT_GT(drawnShare(image, b.m_vPosition, b.m_vSize), 0.9f) << "button " << i;
    }
    // Every icon and mark of the buttons is there: no checkerboard.
    EXPECT_EQ(countCheckerboardTexels(image), 0);
    // The worn cart's bar warns on the parking's button.
    const vec2 bar = buttons[3]->m_vPosition + vec2(2, 56);
    const content::Colour c = image.get(static_cast<int>(bar.x), static_cast<int>(bar.y));
    EXPECT_GT(c.r, c.g) << "orange, not green-grey";
    // The taken order's ring: its colour at the top of the circle.
    const vec2 ringTop = buttons[2]->m_vPosition + vec2(buttons[2]->m_vSize.x * 0.5f, buttons[2]->m_vSize.x * 0.07f);
    const content::Colour ring = image.get(static_cast<int>(ringTop.x), static_cast<int>(ringTop.y));
    EXPECT_GT(ring.b, ring.r) << "the blue ring over the wait icon";

    save(image, "vehicle_slot_buttons_frame.png");
    panel->setBuilding(nullptr, false);
}

} // namespace
