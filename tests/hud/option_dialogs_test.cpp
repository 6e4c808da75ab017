/*
 * Exercises the supply, hire and move dialogs of a building and the rules behind them: layout,
 * caps, wage steps, seasonal counts, copying to all buildings and handing a move over to
 * destination picking. A test either constructs a dialog directly on a building, or selects the
 * building, clicks the panel's button and reaches the dialog through the panel's m_pOptionDialog.
 * Widgets are looked up among a dialog's direct children by type, text or tooltip, so many indexes
 * here depend on the order in which the dialog adds them. Tests that need an empty town tear the
 * fixture down and start it again for each case.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_radio.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "app/ui/ui_text_link.h"
#include "buildings/fuel_choice.h"
#include "buildings/supply_request.h"
#include "ent/base_cart.h"
#include "hud/ui_hire_options.h"
#include "hud/ui_move_resource_options.h"
#include "hud/ui_supply_options.h"
#include "platform/window_messages.h"
#include "world/placement/world_input.h"

#include <cmath>

namespace {

using ent::building;
using ent::resource;

constexpr int kEnterKey = 13;

// A construction department the test can put anywhere.
class departmentBuilding : public panelBuilding {
public:
    departmentBuilding() : panelBuilding("building_construction_department") {}
    // Setting m_bGone makes the building stop answering as a department while it stays in the
    // world, so a dialog can lose its department without an entity being deleted.
    bool isConstructionDepartment() const override { return !m_bGone; }
    bool m_bGone = false;
};

// The vehicles of the move dialog's scan: a horse wagon is an agent, a
// hand cart is not.
class wagonAgent : public ent::agent {
public:
    const char* className() const override { return "horse_wagon"; }
    bool isHorseWagon() const override { return true; }
    // Does nothing, so the mode a test gives the wagon stays as set while frames run.
    void update() override {}
};

class handCart : public ent::base_cart {
public:
    const char* className() const override { return "cart"; }
    bool isCart() const override { return true; }
    void update() override {}
};

class OptionDialogs : public selectionPanels {
protected:
    // Gives the option dialog the panel has open, or null both when none is open and when it is of
    // another kind, since dynamic_cast yields null in either case.
    template <class T>
    T* dialog()
    {
        return dynamic_cast<T*>(panel().m_pOptionDialog);
    }

    // Collects the direct children that are a T or derive from it, in the order of m_aChildren.
    // Tests index the result, as in boxes[2] or steps[4], so a dialog that adds its widgets in
    // another order breaks them.
    template <class T>
    static std::vector<T*> childrenOf(const uiBox& box)
    {
        std::vector<T*> out;
        for (uiBox* child : box.m_aChildren)
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        return out;
    }
    // Finds the first direct child whose text matches exactly, or null. Where a text occurs twice,
    // as "Hire women" can, only the first is reachable this way.
    static uiBox* withText(const uiBox& box, const char* text)
    {
        for (uiBox* child : box.m_aChildren)
            if (narrow(child->m_sText) == text) return child;
        return nullptr;
    }
    static uiBox* withTooltip(const uiBox& box, const char* tip)
    {
        for (uiBox* child : box.m_aChildren)
            if (narrow(child->m_sTooltip) == tip) return child;
        return nullptr;
    }
    int messageCount() { return messages().rowCount(); }
    // Needs at least one message in the queue, as it reads the row at count - 1.
    std::string lastMessage() { return narrow(messages().row(messageCount() - 1)->m_sText); }

    // Enters text as a player would: a click gives the box the focus, each character goes through
    // WM_CHAR so the box can refuse it, and Enter commits the result. Typing "7x5" therefore
    // leaves "75".
    void type(uiEditBox* box, const char* text)
    {
        click(centre(box));
        box->setEditText(wstr());
        // The caret and both selection ends would otherwise still refer to the text just removed.
        box->m_iCaret = box->m_iSelStart = box->m_iSelEnd = 0;
        for (const char* c = text; *c; ++c) send(WM_CHAR, static_cast<uint64_t>(*c));
        send(WM_KEYDOWN, kEnterKey);
    }
    // Adds one row to the supply table. The flag is set as well, because a building without it is
    // treated as having no table, as the apply-to-all test shows.
    void addRequest(ent::building& b, resource::type t, float stock, float limit, float received = 0.0f)
    {
        b.m_bHasSupplyRequests = true;
        supply_request r;
        r.m_eType = t;
        r.m_flAmount = stock;
        r.m_flLimit = limit;
        r.m_flReceived = received;
        b.m_aSupplyRequests.push(r);
    }
    wagonAgent* wagon(int mode = ent::agent::MODE_IDLE)
    {
        auto* v = m_h->spawn(new wagonAgent);
        v->m_eMode = mode;
        return v;
    }
    handCart* cart(int state = ent::base_cart::IDLE)
    {
        auto* c = m_h->spawn(new handCart);
        c->m_eState = state;
        return c;
    }
    // One hired citizen is enough for a shed to count as staffed.
    void staff(ent::building* shed) { hire(shed, citizen()); }
};

TEST_F(OptionDialogs, ThePanelsButtonsOpenTheirDialogsOverThemselves)
{
    panelBuilding* b = building("building_smithy");
    b->m_bHasTransportOptions = true;
    b->m_iMaxWorkers = 2;
    b->stock(resource::IRON, 5);
    select(b);

    struct row {
        const char* button;
        // The dialog's left edge lies at the button's x + 40 - leftShift. For a button at x = 500
        // the supply dialog starts at 410 and the others at 345; the bottom edge is at the
        // button's y + 40.
        float leftShift;
        std::function<bool(uiModalDialog*)> isIt;
    };
    const row rows[] = {
        {"Resource supply", 130, [](uiModalDialog* d) { return dynamic_cast<uiSupplyOptions*>(d) != nullptr; }},
        {"Hire options", 195, [](uiModalDialog* d) { return dynamic_cast<uiHireOptions*>(d) != nullptr; }},
        {"Move resources by cart", 195,
         [](uiModalDialog* d) {
             auto* m = dynamic_cast<uiMoveResourceOptions*>(d);
             return m && !m->m_bByWagon;
         }},
        {"Move resources by wagon", 195,
         [](uiModalDialog* d) {
             auto* m = dynamic_cast<uiMoveResourceOptions*>(d);
             return m && m->m_bByWagon;
         }},
    };
    for (const row& r : rows) {
        uiBox* button = control(r.button);
        ASSERT_NE(button, nullptr) << r.button;
        click(centre(button));
        uiModalDialog* d = panel().m_pOptionDialog;
        ASSERT_NE(d, nullptr) << r.button;
        EXPECT_TRUE(r.isIt(d)) << r.button;
        EXPECT_EQ(m_ui.m_pModalDialog, d) << r.button;
        // Since the dialog deletes itself once hidden, d must not be dereferenced after Escape;
        // from there on only the pointers held by the panel and the UI are looked at.
        EXPECT_TRUE(d->m_bDeleteOnHide && d->m_bCloseOnLeave) << r.button;
        EXPECT_FLOAT_EQ(d->m_vFramePosition.x, button->m_vPosition.x + 40 - r.leftShift) << r.button;
        EXPECT_FLOAT_EQ(d->m_vFramePosition.y + d->m_vFrameSize.y, button->m_vPosition.y + 40) << r.button;
        // Escape closes it and the panel forgets it.
        send(WM_KEYDOWN, 27);
        frame();
        EXPECT_EQ(panel().m_pOptionDialog, nullptr) << r.button;
        EXPECT_EQ(m_ui.m_pModalDialog, nullptr) << r.button;
    }
}

TEST_F(OptionDialogs, SupplyLayoutFollowsTheBuildingsFlags)
{
    struct row {
        const char* what;
        const char* type;
        std::function<void(panelBuilding&)> setUp;
        int checks;
        int boxes;
        bool applyToAll;
        float height; // at UI scale 1
        bool fuel = false;
    };
    // Each height is the sum of the parts present: 75 at the top, 20 per check box, 20 for the
    // table plus 25 per input, 101 for the fuel row, 35 when "Apply to all" is there, and 20 at
    // the end. Two inputs give 75 + 20 + 50 + 35 + 20 = 200. Each input also brings two edit
    // boxes.
    const row rows[] = {
        {"plain", "building_well", [](panelBuilding&) {}, 0, 0, true, 75 + 35 + 20},
        {"transport with jobs", "building_smithy",
         [](panelBuilding& b) {
             b.m_bHasTransportOptions = true;
             b.m_iMaxWorkers = 2;
         },
         6, 0, true, 75 + 120 + 35 + 20},
        {"transport without jobs", "building_smithy", [](panelBuilding& b) { b.m_bHasTransportOptions = true; }, 4, 0,
         true, 75 + 80 + 35 + 20},
        {"two inputs", "building_smithy",
         [this](panelBuilding& b) {
             addRequest(b, resource::IRON, 10, 0);
             addRequest(b, resource::HAY, 20, 100);
         },
         0, 4, true, 75 + 20 + 50 + 35 + 20},
        {"forestry", "building_forestry", [](panelBuilding&) {}, 0, 0, false, 75 + 20},
        // The fuel row: label, two options of 18 each, and their margins.
        {"fuel burner", "building_distillery", [](panelBuilding&) {}, 0, 0, true, 75 + 40 + 36 + 25 + 35 + 20, true},
        {"fuel burner with inputs", "building_distillery",
         [this](panelBuilding& b) {
             b.m_bHasTransportOptions = true;
             b.m_iMaxWorkers = 5;
             addRequest(b, resource::WHEAT, 500, 0);
         },
         6, 2, true, 75 + 120 + 20 + 25 + 101 + 35 + 20, true},
    };
    for (const row& r : rows) {
        panelBuilding* b = building(r.type);
        b->init();
        // The case's own changes come after init, so nothing that init sets up can overwrite them.
        r.setUp(*b);
        EXPECT_EQ(b->m_bUsesFuel, r.fuel) << r.what;
        uiSupplyOptions d(vec2(0, 0), vec2(280, 140), b);
        EXPECT_EQ(static_cast<int>(childrenOf<uiCheckBox>(d).size()), r.checks) << r.what;
        EXPECT_EQ(static_cast<int>(childrenOf<uiEditBox>(d).size()), r.boxes) << r.what;
        EXPECT_EQ(withText(d, "Apply to all") != nullptr, r.applyToAll) << r.what;
        EXPECT_FLOAT_EQ(d.m_vFrameSize.y, r.height) << r.what;
        EXPECT_EQ(d.m_pFuelChoice != nullptr, r.fuel) << r.what;
        EXPECT_EQ(withText(d, "Type of fuel to use:") != nullptr, r.fuel) << r.what;
        b->m_eState = building::FADE_OUT;
    }
}

TEST_F(OptionDialogs, SupplyHeightRoundsEachStepAtTheUIScale)
{
    // SetUp has already built a world, which is taken down so that start can build one at a UI
    // scale of 1.5.
    TearDown();
    start(1920, 1080, 1.5f);
    panelBuilding* b = building("building_smithy");
    b->m_bHasTransportOptions = true;
    addRequest(*b, resource::IRON, 10, 0);
    uiSupplyOptions d(vec2(0, 0), vec2(420, 210), b);
    // 75 + 80 + 20 + 25 + 35, then + 20: every length scaled and rounded on its own.
    EXPECT_FLOAT_EQ(d.m_vFrameSize.y, std::round(255 * 1.5f));
    const std::vector<uiEditBox*> boxes = childrenOf<uiEditBox>(d);
    ASSERT_EQ(boxes.size(), 2u);
    // 155 * 1.5 is 232.5, and std::round takes halves away from zero, to 233. The expected frame
    // height is likewise 382.5 rounded to 383.
    EXPECT_FLOAT_EQ(boxes[0]->m_vPosition.x, std::round(155 * 1.5f));
}

TEST_F(OptionDialogs, FuelRowKeepsItsHeightAtTheUIScale)
{
    TearDown();
    start(1920, 1080, 1.5f);
    panelBuilding* b = building("building_distillery");
    b->init();
    uiSupplyOptions d(vec2(0, 0), vec2(420, 210), b);
    ASSERT_NE(d.m_pFuelChoice, nullptr);
    // Each of the two options is rounded first and then doubled: 18 * 1.5 = 27, so the row is 54
    // high. The row starts at 172.5 rounded to 173, and the frame is 346.5 rounded to 347.
    EXPECT_FLOAT_EQ(d.m_pFuelChoice->m_vSize.y, 2 * std::round(18 * 1.5f));
    EXPECT_FLOAT_EQ(d.m_pFuelChoice->m_vPosition.y, std::round((75 + 40) * 1.5f));
    EXPECT_FLOAT_EQ(d.m_vFrameSize.y, std::round(231 * 1.5f));
}

TEST_F(OptionDialogs, PickingAFuelWritesItIntoTheBuildingAtOnce)
{
    panelBuilding* b = building("building_distillery");
    b->init();
    b->m_bHasTransportOptions = true;
    // init gave the distillery firewood, so the radio must open on option 0.
    ASSERT_EQ(b->m_iFuelType, resource::FIREWOOD);
    select(b);
    click(centre(control("Resource supply")));
    auto* d = dialog<uiSupplyOptions>();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->m_pFuelChoice, nullptr);
    uiRadio& radio = *d->m_pFuelChoice;
    EXPECT_EQ(radio.getSelected(), 0);
    EXPECT_EQ(narrow(radio.m_aOptions[0]->m_sText), "Firewood");
    EXPECT_EQ(narrow(radio.m_aOptions[1]->m_sText), "Charcoal");
    // Gives a point inside option i: 5 down from the radio's top, 18 per option above it, then 7
    // more to land within the line. Option 1 is hit at 5 + 18 + 7 = 30.
    const auto option = [&radio](int i) {
        return vec2(radio.m_vPosition.x + 10, radio.m_vPosition.y + 5 + 18 * static_cast<float>(i) + 7);
    };
    click(option(1));
    // The building changes on the click itself; the dialog is neither closed nor asked to apply
    // anything.
    EXPECT_EQ(b->m_iFuelType, resource::CHARCOAL);
    click(option(0));
    EXPECT_EQ(b->m_iFuelType, resource::FIREWOOD);

    // A fuel from an old or odd record shows as Charcoal, as the burner reads it.
    b->m_iFuelType = resource::WOOD;
    EXPECT_EQ(fuelOption(*b), 1);
    // A building that already has its fuel keeps it through set-up.
    b->m_iFuelType = resource::CHARCOAL;
    b->init();
    EXPECT_EQ(b->m_iFuelType, resource::CHARCOAL);
}

TEST_F(OptionDialogs, TypedStockAndYearlyAmountsAreCappedAndRewritten)
{
    panelBuilding* b = building("building_smithy");
    b->m_bHasTransportOptions = true;
    // Hay is added first and so is request 0, the input with the low cap of 500; iron is request 1
    // with the cap of 100000.
    addRequest(*b, resource::HAY, 20, 100);
    addRequest(*b, resource::IRON, 10, 0);
    select(b);
    click(centre(control("Resource supply")));
    auto* d = dialog<uiSupplyOptions>();
    ASSERT_NE(d, nullptr);
    const std::vector<uiEditBox*> boxes = childrenOf<uiEditBox>(*d);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(narrow(boxes[0]->m_sEditText), "20");
    EXPECT_EQ(narrow(boxes[1]->m_sTooltip), "0 = unlimited");

    struct row {
        int box;
        const char* typed;
        float stored;
        const char* shown;
    };
    const row rows[] = {
        {0, "600", 500, "500"},          // hay keeps little
        {2, "123456", 100000, "100000"}, // any other input is capped higher
        {2, "", 0, "0"},                 // empty reads as nothing
        {2, "7x5", 75, "75"},            // letters are not taken
        {1, "999999", 999999, "999999"}, // the yearly limit has no cap
        {3, "", 0, ""},                  // and is left as typed
    };
    // The cases run in order on one open dialog, so a value stored by one is still there when the
    // next begins.
    for (const row& r : rows) {
        type(boxes[r.box], r.typed);
        // Each request has two boxes side by side, stock then yearly limit, so box / 2 picks the
        // request and an odd box means the limit. Box 3 is the yearly limit of request 1, the
        // iron.
        const supply_request& q = b->m_aSupplyRequests[r.box / 2];
        EXPECT_FLOAT_EQ(r.box % 2 ? q.m_flLimit : q.m_flAmount, r.stored) << r.typed;
        EXPECT_EQ(narrow(boxes[r.box]->m_sEditText), r.shown) << r.typed;
    }
}

TEST_F(OptionDialogs, StoredAmountAndReceivedWarningFollowTheStorageRule)
{
    panelBuilding* b = building("building_smithy");
    b->stock(resource::CHICKEN_EGG, 150);
    b->stock(resource::NAIL, 100);
    b->stock(resource::LOGS, 40);
    b->stock(resource::WATER, 40);
    b->stock(resource::IRON, 10, true);
    b->stock(resource::IRON, 99, false, true); // on its way: not stored yet
    // Eggs and nails count a hundred to one: 150 eggs make 1.5 and 100 nails make 1. Logs and
    // water take no part, the reserved 10 of iron does, and the 99 on its way does not, which
    // gives 12.5 in all.
    EXPECT_FLOAT_EQ(uiSupplyOptions::storedAmount(*b), 1.5f + 1.0f + 10.0f);

    struct row {
        float limit, received;
        bool red;
    };
    // The received figure warns once it is within half a carry load of the limit. If a load were
    // 40, a limit of 1000 would warn from 980 on but not at 979. A limit of 0 means unlimited and
    // does not warn however much has arrived.
    const float carry = resource::getCarryAmount(resource::IRON);
    const row rows[] = {
        {0, 1e6f, false},
        {1000, 1000 - carry * 0.5f, true},
        {1000, 1000 - carry * 0.5f - 1, false},
        {1000, 2000, true},
    };
    for (const row& r : rows) {
        supply_request q;
        q.m_eType = resource::IRON;
        q.m_flLimit = r.limit;
        q.m_flReceived = r.received;
        EXPECT_EQ(uiSupplyOptions::receivedWarns(q), r.red) << r.limit << " " << r.received;
    }
}

TEST_F(OptionDialogs, SupplyApplyToAllCopiesTableAndTransportButNotFuelNorToOthers)
{
    panelBuilding* source = building("building_smithy");
    source->m_bHasTransportOptions = true;
    source->m_bByWagon = true;
    source->m_bLaborerByCart = true;
    addRequest(*source, resource::IRON, 30, 400, 12);
    panelBuilding* same = building("building_smithy");
    // This building has a supply table, if an empty one, so it takes over the source's rows;
    // noTable below lacks the flag and receives the transport options only.
    same->m_bHasSupplyRequests = true;
    panelBuilding* noTable = building("building_smithy");
    panelBuilding* site = building("building_smithy", building::CONSTRUCTION);
    panelBuilding* variant = building("building_smithy_2");
    source->m_iFuelType = resource::CHARCOAL;
    same->m_iFuelType = resource::FIREWOOD;
    uiSupplyOptions d(vec2(0, 0), vec2(280, 140), source);

    d.applyToAll();
    ASSERT_EQ(same->m_aSupplyRequests.size(), 1);
    // The amount already received is copied along with the limit, so the target takes over the
    // source's count for the year.
    EXPECT_FLOAT_EQ(same->m_aSupplyRequests[0].m_flReceived, 12);
    EXPECT_FLOAT_EQ(same->m_aSupplyRequests[0].m_flLimit, 400);
    EXPECT_TRUE(same->m_bByWagon && same->m_bLaborerByCart);
    EXPECT_EQ(same->m_iFuelType, resource::FIREWOOD);
    EXPECT_EQ(noTable->m_aSupplyRequests.size(), 0);
    EXPECT_TRUE(noTable->m_bByWagon);
    // The unfinished smithy and the one of another type name, "building_smithy_2", are passed
    // over.
    for (panelBuilding* left : {site, variant}) EXPECT_FALSE(left->m_bByWagon);
    // The two are same and noTable; the source itself is not counted.
    EXPECT_EQ(lastMessage(), "Applied to buildings: 2");

    // A bakery with no other bakery in town has nothing to copy to, which brings a message of its
    // own instead of a count of 0.
    panelBuilding* alone = building("building_bakery");
    uiSupplyOptions lone(vec2(0, 0), vec2(280, 140), alone);
    lone.applyToAll();
    EXPECT_EQ(lastMessage(), "No buildings of this type");
}

TEST_F(OptionDialogs, MoveAvailabilityShowsTheFirstFailingCondition)
{
    struct row {
        const char* what;
        bool byWagon;
        std::function<void()> setUp;
        const char* message;
    };
    // Conditions are tested in the order shed, vehicle, worker, and the first that fails gives the
    // message: a cart shed site with neither cart nor worker complains about the cart. A cart shed
    // still under construction counts as a shed, a wagon shed does not. An empty message means the
    // move is possible.
    const row rows[] = {
        {"no cart shed", false, [] {}, "No cart shed built"},
        {"cart shed site, no cart, no worker", false,
         [this] { building("building_cart_shed", building::CONSTRUCTION); },
         "No carts available in a cart shed to move resources"},
        {"cart but no worker", false,
         [this] {
             building("building_cart_shed");
             cart();
         },
         "No workers hired in a cart shed"},
        {"broken cart", false,
         [this] {
             staff(building("building_cart_shed"));
             cart(ent::base_cart::BROKEN);
         },
         "No carts available in a cart shed to move resources"},
        {"a broken cart and a sound one", false,
         [this] {
             staff(building("building_cart_shed"));
             cart(ent::base_cart::BROKEN);
             // One sound cart is enough, even if it is in use at the moment and a broken one
             // stands beside it.
             cart(ent::base_cart::IN_USE);
         },
         ""},
        {"all there", false,
         [this] {
             staff(building("building_cart_shed", building::CONSTRUCTION));
             cart();
         },
         ""},
        {"wagon shed site does not count", true,
         [this] {
             staff(building("building_wagon_shed", building::CONSTRUCTION));
             wagon();
         },
         "No wagon shed built"},
        {"a cart shed never counts for wagons", true,
         [this] {
             staff(building("building_cart_shed"));
             wagon();
         },
         "No wagon shed built"},
        {"wagon shed with a cart only", true,
         [this] {
             staff(building("building_wagon_shed"));
             cart();
         },
         "No wagons available to move resources"},
        {"broken wagon", true,
         [this] {
             staff(building("building_wagon_shed"));
             wagon(7);
         },
         "No wagons available to move resources"},
        {"wagon out of town", true,
         [this] {
             staff(building("building_wagon_shed"));
             // A wagon that is not a resident of the town is not available, though it is idle and
             // the shed is staffed.
             wagon()->m_bResident = false;
         },
         "No wagons available to move resources"},
        {"wagon shed, wagon, workers", true,
         [this] {
             staff(building("building_wagon_shed"));
             wagon();
         },
         ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each case needs a town without the sheds, carts and wagons of the one before, so the
        // whole world is rebuilt.
        TearDown();
        start(1920, 1080, 1.0f);
        // The list would otherwise still hold citizens of the world just torn down.
        m_aCitizens.clear();
        r.setUp();
        panelBuilding* b = building("building_smithy");
        b->stock(resource::IRON, 5);
        uiMoveResourceOptions d(vec2(0, 0), vec2(360, 100), b, r.byWagon);
        EXPECT_EQ(narrow(d.failure()), r.message);
        // The table only when a move can be made; help always.
        EXPECT_EQ(childrenOf<uiEditBox>(d).empty(), *r.message != 0);
        EXPECT_NE(withTooltip(d, "Help"), nullptr);
    }
}

// Starts with a staffed cart shed and a sound cart, the least that lets the cart dialog show its
// table, and with a smithy as the source of the goods.
class MoveDialog : public OptionDialogs {
protected:
    panelBuilding* m_pSource = nullptr;
    void SetUp() override
    {
        OptionDialogs::SetUp();
        staff(building("building_cart_shed"));
        cart();
        m_pSource = building("building_smithy");
    }
    // Opens the dialog through the panel, as a player does, so that the panel and the UI both know
    // of it. The source is selected each time because a started move clears the selection. Returns
    // null if no move dialog came up.
    uiMoveResourceOptions* open()
    {
        select(m_pSource);
        click(centre(control("Move resources by cart")));
        return dialog<uiMoveResourceOptions>();
    }
};

TEST_F(MoveDialog, RowsLeaveOutLogsAndWaterAndTheLinkCopiesTheRoundedFreeAmount)
{
    m_pSource->stock(resource::LOGS, 4);
    m_pSource->stock(resource::IRON, 12.6f);
    m_pSource->stock(resource::IRON, 2, true);
    m_pSource->stock(resource::WATER, 4);
    m_pSource->stock(resource::CLAY, 3, true);
    uiMoveResourceOptions* d = open();
    ASSERT_NE(d, nullptr);
    const std::vector<uiTextLink*> links = childrenOf<uiTextLink>(*d);
    const std::vector<uiEditBox*> boxes = childrenOf<uiEditBox>(*d);
    // Logs and water get no row, so links[0] and boxes[0] belong to the iron and index 1 to the
    // clay.
    ASSERT_EQ(links.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(narrow(boxes[0]->m_sEditText), "0");
    click(centre(links[0]));
    // Only the unreserved 12.6 is copied, rounded to 13; had the 2 reserved been included, the box
    // would show 15.
    EXPECT_EQ(narrow(boxes[0]->m_sEditText), "13");
    // All of the clay is reserved: none of it is free to move.
    click(centre(links[1]));
    EXPECT_EQ(narrow(boxes[1]->m_sEditText), "0");
    EXPECT_EQ(panel().m_pOptionDialog, d);
}

TEST_F(MoveDialog, AmountsAreCutToTheFreeStockAndTheArrowHandsThemToDestinationPicking)
{
    struct row {
        float stock;
        const char* typed;
        float moved; // 0: nothing moves
    };
    // The leftover decides: 12 out of 12.4 would leave 0.4, less than one, so all 12.4 go, while
    // 11 would leave 1.4 and stays 11. 999 is cut to the 12.4 that is free.
    const row rows[] = {
        {12.4f, "12", 12.4f}, // the remainder under one goes along
        {12.4f, "11", 11.0f}, {12.4f, "999", 12.4f}, {12.4f, "0", 0.0f}, {12.4f, "", 0.0f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        // Clears what the previous case left, so the source holds a single stack of the stated
        // size.
        m_pSource->m_aResources.clear();
        m_pSource->stock(resource::IRON, r.stock);
        uiMoveResourceOptions* d = open();
        ASSERT_NE(d, nullptr);
        const int before = messageCount();
        uiEditBox* box = childrenOf<uiEditBox>(*d).front();
        click(centre(box));
        // Set without Enter, which would start the move by itself; here it is the arrow button
        // that must read the box.
        box->setEditText(wstr(r.typed));
        uiButton40* arrow = childrenOf<uiButton40>(*d).front();
        click(centre(arrow));
        frame();
        if (r.moved == 0.0f) {
            EXPECT_EQ(lastMessage(), "No amount specified");
            EXPECT_EQ(messageCount(), before + 1);
            EXPECT_EQ(panel().m_pOptionDialog, d);
            // A refused move leaves the dialog open, so it is closed by Escape for the next case
            // to open a fresh one.
            send(WM_KEYDOWN, 27);
            frame();
            continue;
        }
        EXPECT_EQ(panel().m_pOptionDialog, nullptr);
        EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
        EXPECT_EQ(world().m_pDestinationSource, m_pSource);
        EXPECT_EQ(world().m_iMoveResource, resource::IRON);
        EXPECT_NEAR(world().m_flMoveAmount, r.moved, 1e-4);
        EXPECT_FALSE(world().m_bMoveByWagon);
        EXPECT_EQ(world().m_pSelected, nullptr);
        // Reserved at the source at once.
        EXPECT_NEAR(freeStockOf(*m_pSource, resource::IRON), r.stock - r.moved, 1e-4);
        // Giving up the destination releases the reservation. With 11 of 12.4 on the move the free
        // stock is 1.4, and afterwards 12.4 again.
        abandonDestination(world());
        EXPECT_NEAR(freeStockOf(*m_pSource, resource::IRON), r.stock, 1e-4);
    }
}

TEST_F(MoveDialog, EnterInTheAmountMovesAndHelpClosesTheDialog)
{
    m_pSource->stock(resource::IRON, 5);
    uiMoveResourceOptions* d = open();
    ASSERT_NE(d, nullptr);
    // The Enter that type sends at the end starts the move, without any click on the arrow.
    type(childrenOf<uiEditBox>(*d).front(), "3");
    frame();
    EXPECT_EQ(panel().m_pOptionDialog, nullptr);
    EXPECT_NEAR(world().m_flMoveAmount, 3.0f, 1e-4);
    // Ends the first move, so that the null check on m_pDestinationSource at the end speaks for
    // the Help click alone.
    abandonDestination(world());

    d = open();
    ASSERT_NE(d, nullptr);
    click(centre(withTooltip(*d, "Help")));
    frame();
    EXPECT_EQ(panel().m_pOptionDialog, nullptr);
    EXPECT_EQ(m_ui.m_pModalDialog, world().m_pHelpDialog) << "Help closes the dialog and opens the help";
    EXPECT_EQ(world().m_pDestinationSource, nullptr);
}

class HireDialog : public OptionDialogs {
protected:
    // Counts the direct children with exactly this text, each match adding 1. A plain lookup would
    // not do, since "Hire women" stands once for the workers and once for the laborers.
    static int countText(const uiBox& d, const char* text)
    {
        int n = 0;
        for (uiBox* child : d.m_aChildren) n += narrow(child->m_sText) == text;
        return n;
    }
};

TEST_F(HireDialog, SectionsFollowTheBuilding)
{
    struct row {
        const char* what;
        std::function<void(panelBuilding&)> setUp;
        bool townSeasons;
        bool department;
        std::vector<const char*> present;
        std::vector<const char*> absent;
        int hireWomen; // "Hire women" boxes
    };
    // clang-format off
    const row rows[] = {
        {"no jobs, no laborers", [](panelBuilding& b) { b.m_bShowHiring = false; }, false, false,
         {"Apply to all"}, {"Workers:", "Laborers:", "Builders:"}, 0},
        {"workers of either sex, town seasons off",
         [](panelBuilding& b) { b.m_iMaxWorkers = 3; }, false, false,
         {"Workers:", "Laborers:", "Enable seasonal hiring in town hall to gain more control"},
         {"Enable seasonal hiring", "Counselors:"}, 2},
        {"men-only workers", [](panelBuilding& b) {
             b.m_iMaxWorkers = 3;
             // With the workers' sex fixed, neither of their hire boxes is shown; as the laborers'
             // section is hidden too, the dialog holds no "Hire women" at all.
             b.m_iVacancySex = 1;
             b.m_bShowHiring = false;
         },
         true, false, {"Workers:", "Enable seasonal hiring", "On-season:", "December"}, {"Hire men"}, 0},
        {"town hall", [](panelBuilding& b) {
             b.m_iMaxWorkers = 3;
             b.m_bRadaKind = true;
             b.m_bSeasonalHiringAllowed = false;
         },
         false, true, {"Counselors:", "Builders:", "Laborers:", "Enable seasonal hiring in town hall to gain more control"},
         {"Workers:"}, 2},
        {"town hall without department", [](panelBuilding& b) {
             b.m_iMaxWorkers = 3;
             b.m_bRadaKind = true;
             // The hall does not allow seasonal hiring for its own staff, so without a department
             // the builders' section is missing and the note about the town's setting goes with
             // it.
             b.m_bSeasonalHiringAllowed = false;
         },
         false, false, {"Counselors:"}, {"Builders:", "Enable seasonal hiring in town hall to gain more control"}, 2},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        start(1920, 1080, 1.0f);
        world().m_bSeasonalHiring = r.townSeasons;
        // The department must be there before the dialog is built, since the sections are chosen
        // for the town as it stands.
        if (r.department) m_h->spawn(new departmentBuilding)->m_eState = building::ACTIVE;
        panelBuilding* b = building("building_smithy");
        r.setUp(*b);
        uiHireOptions d(vec2(0, 0), vec2(220, 140), b);
        d.update();
        for (const char* t : r.present) EXPECT_GE(countText(d, t), 1) << t;
        for (const char* t : r.absent) EXPECT_EQ(countText(d, t), 0) << t;
        EXPECT_EQ(countText(d, "Hire women"), r.hireWomen);
        // The layout is lifted to end just above where it was asked for.
        EXPECT_LT(d.m_vFramePosition.y, 0.0f);
    }
}

TEST_F(HireDialog, MenOnlyLaborersShowHireWomenUncheckedAndDisabled)
{
    panelBuilding* b = building("building_smithy");
    // Laborers are handled differently from workers here: their box stays in the dialog, greyed
    // and unchecked, where the men-only workers' boxes are left out.
    b->m_iLaborerVacancySex = 1;
    uiHireOptions d(vec2(0, 0), vec2(220, 140), b);
    auto* women = dynamic_cast<uiCheckBox*>(withText(d, "Hire women"));
    ASSERT_NE(women, nullptr);
    EXPECT_FALSE(women->m_bChecked);
    EXPECT_FALSE(women->m_bEnabled);
}

TEST_F(HireDialog, WageStepsWithAndWithoutShiftNeverGoBelowNothing)
{
    struct row {
        float wage;
        int direction;
        bool shift;
        float result;
    };
    // A step is 0.1, or 1.0 with shift, and the result stops at 0: 0.05 - 0.1 gives 0, and -3 +
    // 0.1 is still below zero and gives 0 too. A wage that is not a number counts as 0 before the
    // step, hence 0.1.
    const row rows[] = {
        {1.0f, 1, false, 1.1f}, {1.0f, -1, false, 0.9f}, {1.0f, 1, true, 2.0f},   {0.05f, -1, false, 0.0f},
        {0.0f, -1, true, 0.0f}, {9.0f, 1, true, 10.0f},  {-3.0f, 1, false, 0.0f}, {NAN, 1, false, 0.1f},
    };
    for (const row& r : rows)
        EXPECT_NEAR(uiHireOptions::steppedWage(r.wage, r.direction, r.shift), r.result, 1e-6)
            << r.wage << " " << r.direction << " " << r.shift;

    // Through the dialog's own buttons, the text follows every frame.
    panelBuilding* b = building("building_smithy");
    b->m_iMaxWorkers = 2;
    // Hides the laborers' section, so the only step buttons left are those of the workers' wage:
    // steps[0] lowers it, steps[1] raises it.
    b->m_bShowHiring = false;
    select(b);
    click(centre(control("Hire options")));
    auto* d = dialog<uiHireOptions>();
    ASSERT_NE(d, nullptr);
    std::vector<uiButton40*> steps = childrenOf<uiButton40>(*d);
    ASSERT_EQ(steps.size(), 2u); // the wage row only: town seasons are off
    world().m_bShiftDown = true;
    click(centre(steps[1]));
    frame();
    EXPECT_FLOAT_EQ(b->m_flWorkerWageFactor, 2.0f);
    EXPECT_EQ(narrow(d->m_pWorkerWageText->m_sText), "200%");
    world().m_bShiftDown = false;
    // 25 steps of 0.1 would take 2.0 down to -0.5, so the last clicks fall on a wage that is
    // already 0.
    for (int i = 0; i < 25; ++i) click(centre(steps[0]));
    frame();
    EXPECT_FLOAT_EQ(b->m_flWorkerWageFactor, 0.0f);
    EXPECT_EQ(narrow(d->m_pWorkerWageText->m_sText), "0%");
}

TEST_F(HireDialog, SeasonalCountsAreClampedAndDismissTheLastHiredAtOnce)
{
    world().m_bSeasonalHiring = true;
    world().m_dYearTime = 0.0; // January
    panelBuilding* b = building("building_smithy");
    b->m_iMaxWorkers = 3;
    // Without the laborers' section the button indexes below cover the two seasonal counts and the
    // workers' wage alone.
    b->m_bShowHiring = false;
    b->m_iInSeasonWorkers = 3;
    ent::citizen* hired[3] = {citizen(), citizen(), citizen()};
    for (ent::citizen* c : hired) hire(b, c);
    select(b);
    click(centre(control("Hire options")));
    auto* d = dialog<uiHireOptions>();
    ASSERT_NE(d, nullptr);
    // Rows: on-season -, +, off-season -, +, wage -, +.
    std::vector<uiButton40*> steps = childrenOf<uiButton40>(*d);
    ASSERT_EQ(steps.size(), 6u);
    click(centre(steps[1]));
    EXPECT_EQ(b->m_iInSeasonWorkers, 3); // capped at the jobs
    click(centre(steps[0]));
    frame();
    EXPECT_EQ(b->m_iInSeasonWorkers, 2);
    EXPECT_EQ(narrow(d->m_pInSeasonText->m_sText), "2");
    ASSERT_EQ(b->m_aWorkers.size(), 2);
    EXPECT_EQ(hired[2]->m_pWorkplace, nullptr); // the last hired goes first
    // The two hired earlier keep their order in the list.
    EXPECT_EQ(b->m_aWorkers[1], hired[1]);
    // The count cannot exceed the three jobs, so four clicks try to go below zero wherever it
    // began.
    for (int i = 0; i < 4; ++i) click(centre(steps[2]));
    EXPECT_EQ(b->m_iOffSeasonWorkers, 0);

    // January out of season: the off-season count holds.
    click(centre(withText(*d, "January")));
    EXPECT_FALSE(b->m_abSeasonMonths[0]);
    EXPECT_EQ(b->m_iWantedWorkers, 0);
    // With the off-season count at 0 both remaining workers leave on the click itself; no frame
    // runs in between.
    EXPECT_EQ(b->m_aWorkers.size(), 0);

    // Seasonal hiring off: the seasonal controls go grey and still.
    click(centre(withText(*d, "Enable seasonal hiring")));
    EXPECT_FALSE(b->m_bSeasonalHiring);
    EXPECT_FALSE(steps[0]->m_bEnabled);
    EXPECT_FALSE(static_cast<uiButton*>(withText(*d, "March"))->m_bEnabled);
    // A click on the greyed plus button is ignored, so the count stays at 2 although there are
    // three jobs.
    click(centre(steps[1]));
    EXPECT_EQ(b->m_iInSeasonWorkers, 2);
    EXPECT_TRUE(steps[4]->m_bEnabled); // the wage is not seasonal
}

TEST_F(HireDialog, TheLaborerSliderStoresWholeNumbersFromNoneToTwenty)
{
    panelBuilding* b = building("building_smithy");
    b->m_iMaxLaborers = 99; // out of range from an old save: shown full
    select(b);
    click(centre(control("Hire options")));
    auto* d = dialog<uiHireOptions>();
    ASSERT_NE(d, nullptr);
    uiSliderBar* slider = childrenOf<uiSliderBar>(*d).front();
    EXPECT_FLOAT_EQ(slider->m_flValue, 1.0f);
    const float fractions[] = {0.0f, 0.33f, 0.5f, 1.0f};
    for (float f : fractions) {
        click(vec2(slider->m_vPosition.x + f * slider->m_vSize.x, centre(slider).y));
        // The expected count is taken from the slider's own value after the click and not from f,
        // since a click need not land on the exact fraction. A value of 0.33 would give 6.6,
        // rounded to 7.
        EXPECT_EQ(b->m_iMaxLaborers, static_cast<int>(std::lround(20.0f * slider->m_flValue))) << f;
        EXPECT_GE(b->m_iMaxLaborers, 0);
        EXPECT_LE(b->m_iMaxLaborers, 20);
    }
    // The last click was at the right end, so the out-of-range 99 has ended as the true maximum.
    EXPECT_EQ(b->m_iMaxLaborers, 20);
}

TEST_F(HireDialog, ApplyToAllCopiesHiringButNeverTheBuilders)
{
    world().m_bSeasonalHiring = true;
    world().m_dYearTime = 0.0;
    auto* office = m_h->spawn(new departmentBuilding);
    office->m_eState = building::ACTIVE;
    // Set to 1 so that a copy of the source's 1.5 onto the builders would show.
    office->m_flWorkerWageFactor = 1.0f;
    panelBuilding* source = building("building_smithy");
    source->m_iMaxWorkers = 2;
    source->m_bHireWomen = false;
    source->m_flWorkerWageFactor = 1.5f;
    source->m_iInSeasonWorkers = 1;
    source->m_abSeasonMonths[3] = false;
    source->m_flLaborerWageFactor = 0.5f;
    source->m_iMaxLaborers = 7;
    panelBuilding* same = building("building_smithy");
    same->m_iMaxWorkers = 2;
    ent::citizen* hired[2] = {citizen(), citizen()};
    for (ent::citizen* c : hired) hire(same, c);
    panelBuilding* site = building("building_smithy", building::CONSTRUCTION);

    uiHireOptions d(vec2(0, 0), vec2(220, 140), source);
    // Called on a dialog built directly, so only the copying is tested and no button is clicked.
    d.applyToAll();
    EXPECT_FALSE(same->m_bHireWomen);
    EXPECT_FLOAT_EQ(same->m_flWorkerWageFactor, 1.5f);
    EXPECT_FALSE(same->m_abSeasonMonths[3]);
    EXPECT_EQ(same->m_iInSeasonWorkers, 1);
    // Only month 3 was switched off, so January is still in season and the copied count of 1
    // applies at once: of the two workers the last hired goes and hired[0] stays.
    EXPECT_EQ(same->m_aWorkers.size(), 1); // seasonal hiring applied
    EXPECT_EQ(same->m_aWorkers[0], hired[0]);
    EXPECT_FLOAT_EQ(same->m_flLaborerWageFactor, 0.5f);
    EXPECT_EQ(same->m_iMaxLaborers, 7);
    // The smithy under construction keeps its own settings and is not part of the count in the
    // message.
    EXPECT_TRUE(site->m_bHireWomen);
    EXPECT_FLOAT_EQ(office->m_flWorkerWageFactor, 1.0f);
    EXPECT_EQ(lastMessage(), "Applied to buildings: 1");
}

TEST_F(HireDialog, BuildersWageButtonsDoNothingOnceTheDepartmentIsGone)
{
    auto* office = m_h->spawn(new departmentBuilding);
    office->m_eState = building::ACTIVE;
    panelBuilding* hall = building("building_rada");
    hall->m_bRadaKind = true;
    hall->m_iMaxWorkers = 2;
    hall->m_bSeasonalHiringAllowed = false;
    // Seasonal hiring is not allowed and the laborers are hidden, which leaves two wage rows with
    // two buttons each; steps[3] raises the builders' wage.
    hall->m_bShowHiring = false;
    select(hall);
    click(centre(control("Hire options")));
    auto* d = dialog<uiHireOptions>();
    ASSERT_NE(d, nullptr);
    std::vector<uiButton40*> steps = childrenOf<uiButton40>(*d);
    ASSERT_EQ(steps.size(), 4u); // counselors' wage, builders' wage
    click(centre(steps[3]));
    frame();
    // The click reaches through the hall's dialog into another building: the wage that changes is
    // the department's, not the hall's.
    EXPECT_NEAR(office->m_flWorkerWageFactor, 1.1f, 1e-6);
    EXPECT_EQ(narrow(d->m_pBuilderWageText->m_sText), "110%");
    office->m_bGone = true;
    // The dialog is still open with its builders' buttons. With no department to be found, the
    // click and the frame after it leave the text at its last value, 110%, and nothing breaks.
    click(centre(steps[3]));
    frame();
    EXPECT_EQ(narrow(d->m_pBuilderWageText->m_sText), "110%");
}

} // namespace
