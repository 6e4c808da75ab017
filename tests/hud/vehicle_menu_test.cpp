/*
 * Tests the menu for repairing or destroying a vehicle and the rows the agent panel shows about
 * one. The menu settles which buttons are enabled, and why not, when it opens, from the vehicle's
 * state, its condition and the active workshops. A choice is checked again when clicked, since the
 * vehicle may have changed in between. The panel test compares describeVehicle with the bars that
 * appear for the same vehicle.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_scrollable_box.h"
#include "ent/cart.h"
#include "ent/fishing_boat.h"
#include "ent/horse_wagon.h"
#include "ent/plough_wagon.h"
#include "hud/ui_action_button.h"
#include "hud/ui_resource_select.h"

namespace {

// A building holding vehicles in its slots; it notes what it lets go.
class vehicleHolder : public panelBuilding {
public:
    vehicleHolder() : panelBuilding("building_cart_parking") {}
    std::vector<std::pair<ent::base*, NavNode*>> m_aRemoved;
    // Only records the call and does not pass it on to the base class, so a test can compare which
    // vehicle was let go and from which node.
    void removeEnt(ent::base* e, NavNode* node) override { m_aRemoved.push_back({e, node}); }
};

class VehicleMenu : public selectionPanels {
protected:
    vehicleHolder* holder()
    {
        auto* b = m_h->spawn(new vehicleHolder());
        b->m_eState = ent::building::ACTIVE;
        return b;
    }
    // Gives null when the menu has no button of that kind, so the tests assert the result before
    // using it.
    uiActionButton* action(uiResourceSelect& menu, int kind)
    {
        for (uiBox* child : menu.m_pList->m_aChildren)
            if (auto* b = dynamic_cast<uiActionButton*>(child); b && b->m_eAction == kind) return b;
        return nullptr;
    }
};

enum menuVehicle { HAND_CART, WAGON, BOAT };

ent::base* makeMenuVehicle(menuVehicle kind)
{
    switch (kind) {
    case HAND_CART: return new ent::cart();
    case WAGON: return new ent::horse_wagon();
    default: return new ent::fishing_boat();
    }
}

// Carts keep their activity in m_eState, wagons and boats in m_eMode, so the same number lands in
// a different field by type. An entity of neither family is left as it was.
void setMenuVehicle(ent::base* v, int stateOrMode, float condition)
{
    if (auto* cart = dynamic_cast<ent::base_cart*>(v)) {
        cart->m_eState = stateOrMode;
        cart->m_flCondition = condition;
    } else if (auto* t = dynamic_cast<ent::transport*>(v)) {
        t->m_eMode = stateOrMode;
        t->m_flCondition = condition;
    }
}

} // namespace

TEST_F(VehicleMenu, ActionsAreEnabledByStateConditionAndWorkshops)
{
    struct row {
        const char* name;
        menuVehicle kind;
        int state;
        float condition;
        bool carpentry, boatyard;
        bool repair;
        const char* repairTip;
        bool destroy;
    };
    // Zero stands for idle in both the cart's state and the transport's mode, so the rows can
    // share it.
    const int idle = 0, busy = ent::agent::MODE_WORKING;
    // Repair needs wear and the right workshops: a carpentry for carts and wagons, a carpentry and
    // a boatyard for boats. Being in use blocks destruction but not repair. A broken cart allows
    // neither, and its repair button gives no reason.
    const row rows[] = {
        {"new cart", HAND_CART, idle, 1.0f, true, false, false, "", true},
        {"broken cart", HAND_CART, ent::base_cart::BROKEN, 0.0f, true, false, false, "", false},
        {"worn cart", HAND_CART, idle, 0.5f, true, false, true, "", true},
        {"worn cart, no carpentry", HAND_CART, idle, 0.5f, false, false, false, "No carpentry", true},
        {"cart in use", HAND_CART, ent::base_cart::IN_USE, 0.5f, true, false, true, "", false},
        {"worn wagon", WAGON, idle, 0.5f, true, false, true, "", true},
        {"new wagon", WAGON, idle, 1.0f, true, false, false, "", true},
        {"wagon on the road", WAGON, busy, 0.5f, true, false, true, "", false},
        {"wagon, no carpentry", WAGON, idle, 0.5f, false, true, false, "No carpentry", true},
        {"boat, no boatyard", BOAT, idle, 0.5f, true, false, false, "No boatyard", true},
        {"boat, boatyard only", BOAT, idle, 0.5f, false, true, false, "No carpentry", true},
        {"boat, both", BOAT, idle, 0.5f, true, true, true, "", true},
    };
    vehicleHolder* home = holder();
    panelBuilding* carpentry = building("building_carpenter");
    panelBuilding* boatyard = building("building_boatyard");
    for (const row& r : rows) {
        // The same two workshops serve every row. Changing their state between ACTIVE and PLACING
        // makes them count or not without removing them.
        carpentry->m_eState = r.carpentry ? ent::building::ACTIVE : ent::building::PLACING;
        boatyard->m_eState = r.boatyard ? ent::building::ACTIVE : ent::building::PLACING;
        ent::base* v = m_h->spawn(makeMenuVehicle(r.kind));
        setMenuVehicle(v, r.state, r.condition);
        uiResourceSelect* menu = uiResourceSelect::openVehicleMenu(m_pRoot, vec2(600, 200), v, home);
        ASSERT_NE(menu, nullptr) << r.name;
        EXPECT_EQ(menu->itemCount(), 2) << r.name;
        uiActionButton* repair = action(*menu, uiActionButton::FORCE_REPAIR);
        uiActionButton* destroy = action(*menu, uiActionButton::DESTROY);
        ASSERT_TRUE(repair && destroy) << r.name;
        EXPECT_EQ(repair->m_bEnabled, r.repair) << r.name;
        EXPECT_EQ(narrow(repair->m_sTooltip), std::string(r.repairTip)) << r.name;
        EXPECT_EQ(destroy->m_bEnabled, r.destroy) << r.name;
        EXPECT_EQ(narrow(destroy->m_sTooltip), r.destroy ? "" : "It is being used at the moment") << r.name;
        // The menu is the modal dialog while open, so it must be gone before the next row opens
        // its own.
        menu->close();
        frame();
        EXPECT_EQ(m_ui.m_pModalDialog, nullptr) << r.name;
    }
}

TEST_F(VehicleMenu, ChoicesActOnlyOnVehiclesStillThereAndStillIdle)
{
    // Without an active carpentry the repair button would be disabled and the two repair rows
    // would stop at the assertion.
    building("building_carpenter");
    struct row {
        const char* name;
        int kind;
        bool changedSince; // set to work or freed after the menu opened
        bool freed;
        bool removed, trashed;
        float condition;
    };
    // Forcing a repair drops the condition from 0.5 to 0 and does not mend the cart on the spot.
    // In the last two rows the click has no effect: the cart taken since is neither removed nor
    // trashed, and the one gone since keeps its 0.5.
    const row rows[] = {
        {"repair", uiActionButton::FORCE_REPAIR, false, false, false, false, 0.0f},
        {"destroy", uiActionButton::DESTROY, false, false, true, true, 0.5f},
        {"destroy a cart taken since", uiActionButton::DESTROY, true, false, false, false, 0.5f},
        {"repair a cart gone since", uiActionButton::FORCE_REPAIR, false, true, false, true, 0.5f},
    };
    for (const row& r : rows) {
        // A new holder for each row starts with an empty record, so the count of removals belongs
        // to this choice alone.
        vehicleHolder* home = holder();
        auto* cart = m_h->spawn(new ent::cart());
        NavNode* stand = m_h->addNode(vec3(10, 0, 10));
        // The home node is what the holder is expected to receive along with the cart.
        cart->m_pHomeNode = stand;
        cart->m_flCondition = 0.5f;
        uiResourceSelect* menu = uiResourceSelect::openVehicleMenu(m_pRoot, vec2(600, 200), cart, home);
        ASSERT_NE(menu, nullptr);
        uiActionButton* button = action(*menu, r.kind);
        ASSERT_TRUE(button && button->m_bEnabled) << r.name;
        // The change comes after the button was found enabled, so only the check made at the click
        // can stop the action.
        if (r.changedSince) cart->m_eState = ent::base_cart::IN_USE;
        if (r.freed) cart->m_bTrash = true;
        click(centre(button));
        EXPECT_EQ(cart->m_flCondition, r.condition) << r.name;
        EXPECT_EQ(cart->m_bTrash, r.trashed) << r.name;
        ASSERT_EQ(home->m_aRemoved.size(), r.removed ? 1u : 0u) << r.name;
        if (r.removed) {
            EXPECT_EQ(home->m_aRemoved[0].first, cart) << r.name;
            EXPECT_EQ(home->m_aRemoved[0].second, stand) << r.name;
        }
        frame();
        EXPECT_EQ(m_ui.m_pModalDialog, nullptr) << r.name << ": every choice closes the menu";
    }
    EXPECT_EQ(uiResourceSelect::openVehicleMenu(m_pRoot, vec2(600, 200), holder(), nullptr), nullptr)
        << "a building is no vehicle";
}

TEST_F(VehicleMenu, TheAgentPanelShowsAVehiclesConditionHarnessAndOxen)
{
    struct row {
        const char* name;
        bool plough, resident;
        int animals;
        float condition, tack;
        const char* oxen;
        bool tackBars;
    };
    // A value of -1 means there is nothing to show. A town wagon without a horse has no tack
    // value, yet its tack bars stay visible. Ploughs never show those bars, but they report
    // missing oxen even when they are not the town's.
    const row rows[] = {
        {"town wagon with its horse", false, true, 1, 0.5f, 0.25f, "", true},
        {"town wagon without a horse", false, true, 0, 0.5f, -1.0f, "", true},
        {"trader's wagon", false, false, 1, -1.0f, -1.0f, "", false},
        {"plough short of an ox", true, true, 1, 0.5f, -1.0f, "1 of 2 oxen", false},
        {"plough in full harness", true, true, 2, 0.5f, -1.0f, "", false},
        {"a plough not the town's, no oxen", true, false, 0, -1.0f, -1.0f, "0 of 2 oxen", false},
    };
    for (const row& r : rows) {
        ent::transport* v = nullptr;
        if (r.plough) {
            auto* p = m_h->spawn(new ent::plough_wagon());
            // An age above zero marks a harness place as taken. With one of two filled the text
            // reads 1 of 2 oxen.
            for (int i = 0; i < r.animals; ++i) p->m_aflHarnessedAge[i] = 3.0f;
            v = p;
        } else {
            auto* w = m_h->spawn(new ent::horse_wagon());
            for (int i = 0; i < r.animals; ++i) w->m_aflHarnessedAge[i] = 3.0f;
            // Given to wagons with and without a horse alike, so a tack of -1 comes from the
            // missing horse or the foreign owner and not from an unset field.
            w->m_flTackCondition = 0.25f;
            v = w;
        }
        v->m_bResident = r.resident;
        v->m_flCondition = 0.5f;
        const vehicleRows shown = describeVehicle(*v);
        // The comparison can be exact because 0.5, 0.25 and -1 have exact float values.
        EXPECT_EQ(shown.condition, r.condition) << r.name;
        EXPECT_EQ(shown.tack, r.tack) << r.name;
        EXPECT_EQ(narrow(shown.oxenMissing), r.oxen) << r.name;
        agentPanel().setAgent(v);
        agentPanel().setVisible(true);
        settle();
        EXPECT_EQ(agentPanel().m_pConditionBar->m_bVisible, r.resident) << r.name;
        EXPECT_EQ(agentPanel().m_pTackBar->m_bVisible, r.tackBars) << r.name;
        EXPECT_EQ(agentPanel().m_pHorseshoesBar->m_bVisible, r.tackBars) << r.name;
        if (r.resident) {
            EXPECT_EQ(agentPanel().m_pConditionBar->m_flValue, 0.5f) << r.name;
        }
        // Unbinding and hiding the panel keeps the bars of this vehicle from carrying over into
        // the next row.
        agentPanel().setAgent(nullptr);
        agentPanel().setVisible(false);
    }
}
