// One frame of the option dialogs on an offscreen GL context, saved as a PNG
// for a person to look at: supply, hire and move dialogs over the building
// panel, an order box and a resource choice list.
#include "tests/hud/hud_gl_frame.h"

#include "app/ui/ui_scrollable_box.h"
#include "buildings/supply_request.h"
#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_hire_options.h"
#include "hud/ui_move_resource_options.h"
#include "hud/ui_order_box.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_supply_options.h"
#include "world/vehicle_orders.h"

#include <vector>

namespace {

constexpr int kDialogShotWidth = 1920;
constexpr int kDialogShotHeight = 1080;

class OptionDialogScreenshot : public hudGLFrame {
protected:
    OptionDialogScreenshot() : hudGLFrame(kDialogShotWidth, kDialogShotHeight) {}
};

ent::resource stockRecord(ent::resource::type t, float amount)
{
    ent::resource r;
    r.m_eType = t;
    r.m_flAmount = amount;
    return r;
}

TEST_F(OptionDialogScreenshot, DialogsOverThePanelHoldDrawnPixels)
{
    uiMapView& w = m_h->world();
    // With the town's seasonal hiring on, the hire dialog shows its month buttons and seasonal
    // counts instead of the note about enabling them in the town hall.
    w.m_bSeasonalHiring = true;
    auto* shed = m_h->spawn(new hudSite("building_cart_shed"));
    shed->finished();
    // A staffed cart shed and a cart are what the move dialog asks for. Without them it shows a
    // message in place of its table, and the failure() check near the end would not hold.
    shed->m_aWorkers.push(person());
    auto* cart = m_h->spawn(new testEntity(testEntity::CART));
    (void)cart;
    auto* smithy = m_h->spawn(new hudSite("building_smithy"));
    smithy->finished();
    smithy->m_iMaxWorkers = 3;
    smithy->m_bHasTransportOptions = true;
    smithy->m_bHasSupplyRequests = true;
    for (const ent::resource::type t : {ent::resource::IRON, ent::resource::HAY}) {
        supply_request r;
        r.m_eType = t;
        r.m_flAmount = 200;
        r.m_flLimit = 1000;
        r.m_flReceived = 950;
        smithy->m_aSupplyRequests.push(r);
    }
    // Eight more resource types taken by number, with amounts from 40 + 30 = 70 to 40 + 37 = 77,
    // fill the panel and the move table with rows.
    for (int t = 30; t < 38; ++t)
        smithy->m_aResources.push(stockRecord(static_cast<ent::resource::type>(t), 40.0f + static_cast<float>(t)));

    auto* panel = new uiBuildingProperties(vec2(kDialogShotWidth, 190), vec2(418, 781));
    w.addChild(panel);
    panel->setBuilding(smithy, true);
    panel->setVisible(true);
    // The panel is created at x = 1920, the frame's right border. 120 updates of 0.05 add up to 6
    // of frame time, so it can come to rest before it is drawn.
    for (int i = 0; i < 120; ++i) {
        m_ui->m_dFrameTime = 0.05;
        panel->update();
    }

    // These dialogs live on the stack and are not added to the world, so no parent draws them; the
    // test places and draws each one itself.
    uiSupplyOptions supply(vec2(0, 0), vec2(280, 140), smithy);
    supply.setPosition(vec2(1100, 60));
    uiHireOptions hire(vec2(0, 0), vec2(220, 140), smithy);
    hire.setPosition(vec2(1250, 300));
    hire.update();
    uiMoveResourceOptions move(vec2(0, 0), vec2(360, 100), smithy, false);
    move.setPosition(vec2(700, 60));
    order o;
    o.m_iKind = VEHICLE_WAGON;
    o.m_iAnimalsNeeded = 1;
    // The order box is given the address of this pointer, not the order itself, so both field and
    // o are declared before the box and outlive it.
    order* field = &o;
    uiOrderBox box(vec2(100, 700), vec2(340, 80), &field, smithy);
    box.update();
    uiResourceSelect choice(vec2(100, 100), vec2(180, 400));
    for (const ent::resource::type t : {ent::resource::NONE, ent::resource::APPLES, ent::resource::APRICOTS})
        choice.addTreeTypeButtons(stockRecord(t, 0));

    panel->draw();
    // Drawn after the panel so that the dialogs lie on top of it, in the order of this list.
    for (uiBox* d : std::initializer_list<uiBox*>{&supply, &hire, &move, &box, &choice}) d->draw();
    // Asked before the frame is read back, so an error here comes from the work up to and
    // including the drawing.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const content::Image image = readFrame();
    // The share of the rectangle that is not the clear colour.
    const auto share = [&](const vec2& p, const vec2& s) { return drawnShare(image, p, s); };
    EXPECT_GT(share(supply.m_vFramePosition, supply.m_vFrameSize), 0.9f) << "supply";
    EXPECT_GT(share(hire.m_vFramePosition, hire.m_vFrameSize), 0.9f) << "hire";
    EXPECT_GT(share(move.m_vFramePosition, move.m_vFrameSize), 0.9f) << "move";
    // The order box has to cover only half of its rectangle, while the dialogs with a frame must
    // fill nine tenths of theirs.
    EXPECT_GT(share(box.m_vPosition, box.m_vSize), 0.5f) << "order box";
    EXPECT_GT(share(choice.m_vFramePosition, choice.m_vFrameSize), 0.9f) << "resource choice";
    EXPECT_TRUE(move.failure().isEmpty()) << "the move table is shown";

    save(image, "option_dialogs_frame.png");
    // The panel remains a child of the world, so it lets go of the smithy before the fixture takes
    // the world down.
    panel->setBuilding(nullptr, false);
}

} // namespace
