// The slot buttons in the game's widget tree: input goes through the window
// procedure, the vehicle menu opens in the root box.

#include "buildings/logistics/vehicle_slot.h"
#include "ent/cart.h"
#include "ent/horse_wagon.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "platform/window_messages.h"
#include "tests/hud/hud_world.h"
#include "tests/support/named_cursors.h"
#include "world/vehicle_orders.h"

#include <memory>
#include <string>

namespace {

// A depot that always has room, so that drags find it.
class roomyDepot : public hudSite {
public:
    explicit roomyDepot(const char* type) : hudSite(type) {}
    bool hasFreeVehicleSlot(const int&) override { return true; }
};

enum slotButtonKind { INVENTORY, CART_SHED, WAGON_SHED };

// Hangs a panel under the root box for the tests to put slot buttons in. The slots are locals of
// the test body, so a button still in the panel at TearDown points at a slot that is already gone.
class SlotButtonInput : public hudWorld {
protected:
    void SetUp() override
    {
        hudWorld::SetUp();
        m_pPanel = new uiBox(vec2(0, 100), vec2(1280, 200));
        m_pRoot->addChild(m_pPanel);
    }
    void TearDown() override
    {
        // The slots lived in the test's body: the buttons go first.
        m_pRoot->removeChild(m_pPanel);
        // The UI keeps plain pointers to the box last hovered or focused; they are cleared so that
        // frame() below cannot follow them into the deleted panel.
        m_ui.m_pHovered = nullptr;
        m_ui.m_pFocused = nullptr;
        delete m_pPanel;
        if (m_ui.m_pModalDialog) m_ui.m_pModalDialog->setVisible(false);
        frame();
        releaseQueuedRequests(world());
        freeOrders(world());
        hudWorld::TearDown();
    }

    uiVehicleSlotButton* button(slotButtonKind kind, float x, vehicleSlot& slot)
    {
        const vec2 at(x, 150);
        uiVehicleSlotButton* b = nullptr;
        switch (kind) {
        case INVENTORY: b = new uiInventoryButton(at, vec2(62, 62), m_pOwner, &slot); break;
        case CART_SHED: b = new uiCartButton(at, vec2(50, 50), m_pOwner, &slot); break;
        case WAGON_SHED: b = new uiWagonButton(at, vec2(50, 50), m_pOwner, &slot); break;
        }
        m_pPanel->addChild(b);
        return b;
    }
    // The pointer moves first, since the press goes to what lies under it; the closing frame()
    // lets the click take effect before menu() is asked.
    void rightClick(const uiBox* b)
    {
        moveTo(centre(b));
        send(WM_RBUTTONDOWN);
        send(WM_RBUTTONUP);
        frame();
    }
    // Null when no dialog is open, and also when the open one is of another type.
    uiResourceSelect* menu() { return dynamic_cast<uiResourceSelect*>(m_ui.m_pModalDialog); }
    // Hides the dialog and runs a frame, after which m_pModalDialog must be null again: the shed
    // rows that are relocating expect no menu, though the row before them opened one.
    void closeMenu()
    {
        if (m_ui.m_pModalDialog) m_ui.m_pModalDialog->setVisible(false);
        frame();
    }

    uiBox* m_pPanel = nullptr;
    // Set by each test before it calls button(), which hands it to the new button as owner.
    roomyDepot* m_pOwner = nullptr;
};

// The menu opens at the button's left edge. For a cart shed's button it moves left once 180 more
// passes 1280: 1100 + 180 = 1280 still fits, 1101 + 180 = 1281 does not, so the menu goes to 1101
// - 130 = 971 and ends level with the button's right edge, 1151. Parking and wagon buttons keep
// their own x even at 1200.
TEST_F(SlotButtonInput, RightClickOpensTheVehicleMenuAtTheButtonOrLeftOfAShedsButtonAtTheEdge)
{
    m_pOwner = m_h->spawn(new roomyDepot("building_cart_shed"));
    m_pOwner->finished();
    auto* cart = m_h->spawn(new ent::cart());
    auto* wagon = m_h->spawn(new ent::horse_wagon());
    struct row {
        const char* what;
        slotButtonKind kind;
        bool wagon;
        float x;
        bool relocating;
        bool menu;
        float menuX;
    };
    const row rows[] = {
        {"parking, middle", INVENTORY, false, 600, false, true, 600},
        {"parking at the edge", INVENTORY, false, 1200, false, true, 1200},
        {"parking, relocating", INVENTORY, false, 600, true, true, 600},
        {"shed, middle", CART_SHED, false, 600, false, true, 600},
        {"shed, fits just", CART_SHED, false, 1100, false, true, 1100},
        {"shed at the edge", CART_SHED, false, 1101, false, true, 1101 - (180 - 50)},
        {"shed, relocating", CART_SHED, false, 600, true, false, 0},
        {"wagon at the edge", WAGON_SHED, true, 1200, false, true, 1200},
        {"wagon, relocating", WAGON_SHED, true, 600, true, false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        vehicleSlot slot;
        // Cart and wagon are different pointer types, so one arm is cast to the shared base to
        // give the expression a single type.
        slot.m_pVehicle = r.wagon ? static_cast<ent::base*>(wagon) : cart;
        slot.m_bRelocating = r.relocating;
        uiVehicleSlotButton* b = button(r.kind, r.x, slot);
        rightClick(b);
        ASSERT_EQ(menu() != nullptr, r.menu);
        if (r.menu) {
            EXPECT_FLOAT_EQ(menu()->m_vFramePosition.x, r.menuX);
            EXPECT_FLOAT_EQ(menu()->m_vFramePosition.y, 150);
            EXPECT_EQ(menu()->m_pCart, r.wagon ? nullptr : cart);
            EXPECT_EQ(menu()->m_pTransport, r.wagon ? wagon : nullptr);
            EXPECT_EQ(menu()->itemCount(), 2) << "Force repair and Destroy";
        }
        closeMenu();
        m_pPanel->removeChild(b);
        // The button is deleted in this pass and its slot ends with it, so hover and focus are
        // dropped before the next rightClick() can reach them.
        m_ui.m_pHovered = nullptr;
        m_ui.m_pFocused = nullptr;
        delete b;
    }
}

// A left click on the empty slot places an order; the right click then withdraws it from both the
// slot and the world's list instead of opening a menu.
TEST_F(SlotButtonInput, RightClickCancelsAnOpenOrderAndOpensNoMenuOnAnEmptySlot)
{
    m_pOwner = m_h->spawn(new roomyDepot("building_cart_parking"));
    m_pOwner->finished();
    vehicleSlot slot;
    uiVehicleSlotButton* b = button(INVENTORY, 300, slot);
    rightClick(b);
    EXPECT_EQ(menu(), nullptr);

    moveTo(centre(b));
    leftDown();
    leftUp();
    ASSERT_NE(slot.m_pOrder, nullptr);
    rightClick(b);
    EXPECT_EQ(slot.m_pOrder, nullptr);
    EXPECT_TRUE(world().m_aOrders.isEmpty());
    EXPECT_EQ(menu(), nullptr);
}

// The mark shows one need at a time: body before shoes, shoes before tack. A missing horse stops
// the drag, worn gear does not.
TEST_F(SlotButtonInput, AWagonShowsItsHorsesNeedsAndIsDraggedOnlyWithItsHorse)
{
    m_pOwner = m_h->spawn(new roomyDepot("building_wagon_shed"));
    m_pOwner->finished();
    auto* other = m_h->spawn(new roomyDepot("building_wagon_shed"));
    other->finished();
    m_h->spawn(new roomyDepot("building_cart_shed"))->finished();
    auto* wagon = m_h->spawn(new ent::horse_wagon());
    vehicleSlot slot;
    slot.m_pVehicle = wagon;
    auto* b = static_cast<uiWagonButton*>(button(WAGON_SHED, 300, slot));
    namedCursors cursors(m_ui, {"arrow", "drag_wagon"});

    struct row {
        const char* what;
        int horses;
        float body, shoes, tack;
        const char* mark;
        // Both tooltip keys joined by a bar; a bar at the end means that the second line is empty.
        const char* tip;
        bool drags;
    };
    const row rows[] = {
        {"ready", 1, 1, 1, 1, "", "Drag and drop on another wagon shed to relocate|Right click for menu", true},
        {"horseless", 0, 1, 1, 1, "", "Drag a draft horse from a stable to replace|Right click for menu", false},
        {"worn shoes and tack", 1, 1, 0, 0, "ui_need_horseshoes.png", "A horse needs new shoes|", true},
        {"worn tack", 1, 1, 1, 0, "ui_need_tack.png", "A horse needs tack replacement|", true},
        {"worn body over all", 1, 0, 0, 0, "ui_need_repair.png", "A wagon needs repair|", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A negative age marks the harness place as empty; otherwise it is the age of the horse in
        // it.
        wagon->m_aflHarnessedAge[0] = r.horses ? 6.0f : -1.0f;
        wagon->m_flCondition = r.body;
        wagon->m_flHorseshoesCondition = r.shoes;
        wagon->m_flTackCondition = r.tack;
        EXPECT_EQ(b->harnessed(), r.horses);
        EXPECT_EQ(std::string(b->needMark() ? b->needMark() : ""), r.mark);
        const auto [title, line] = b->tooltipKeys();
        EXPECT_EQ(std::string(title) + "|" + line, r.tip);
        EXPECT_STREQ(b->iconName(), "ui_wagon.png");

        // Cleared so that a cursor left by the row before cannot pass the check.
        m_ui.m_pCursor = nullptr;
        b->onLeftDragBegin(vec2());
        EXPECT_EQ(world().m_pDragSource, r.drags ? m_pOwner : nullptr);
        if (r.drags) {
            ASSERT_EQ(world().m_aDropTargets.size(), 1) << "another wagon shed, never a cart shed";
            EXPECT_EQ(world().m_aDropTargets[0], other);
            EXPECT_EQ(cursors.current(), "drag_wagon");
        }
        // Ends the drag so that the next row starts without a source: the horseless row follows a
        // successful drag and expects null.
        b->onLeftDragEnd(vec2());
    }

    vehicleSlot empty;
    // Stays out of the panel, so its handlers are called directly; declared after its slot, it is
    // destroyed before it.
    uiWagonButton order(vec2(0, 0), vec2(50, 50), m_pOwner, &empty);
    EXPECT_STREQ(order.tooltipKeys().first, "Click to order a wagon");
    order.onLeftUp();
    ASSERT_NE(empty.m_pOrder, nullptr);
    EXPECT_EQ(empty.m_pOrder->m_iKind, VEHICLE_WAGON);
}

} // namespace
