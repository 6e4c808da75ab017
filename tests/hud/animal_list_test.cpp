/*
 * Drives the livestock lists of the building panels as a player would and checks both the widgets
 * and the animals behind them. Animals reach a list in two ways: through a building's herd, read
 * when the fixture's show() selects the building, or directly through listOf(), which puts a list
 * of a chosen kind into the panel that is already open. The tests then send pointer input and
 * compare row text, check boxes and draft buttons with the animal's flags, or follow a drag
 * through the world's drag source, drop target and candidate buildings. A panel has to be open
 * before listOf() is used, and rows are fetched again after the panel has been rebuilt.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_sheep_farm.h"
#include "buildings/production/building_saltworks.h"
#include "core/geometry.h"
#include "ent/livestock_animal.h"
#include "ent/task.h"
#include "hud/ui_animal_list.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/map_pointing.h"
#include "tests/support/named_cursors.h"
#include "tests/support/recording_seams.h"
#include "world/terrain/view_matrices.h"
#include "world/vehicle_orders.h"

#include <algorithm>
#include <set>

namespace {

using ent::building;
using ent::building_cowshed;
using ent::building_sheep_farm;
using ent::livestock_animal;
using ent::resource;

class AnimalLists : public selectionPanels {
protected:
    void TearDown() override
    {
        // Runs before the base teardown, while world() can still be used.
        releaseQueuedRequests(world());
        selectionPanels::TearDown();
    }

    template <class Kind>
    Kind* herd(const char* type, const vec3& at)
    {
        auto* b = placeKind<Kind>(*m_h, type, at);
        // Nobody dies of want while the panel is looked at.
        b->addResource(resource::HAY, resource::UNLIMITED);
        b->addResource(resource::WATER, resource::UNLIMITED);
        return b;
    }
    building_cowshed* cowshed(const vec3& at = vec3(-200, 0, 300))
    {
        return herd<building_cowshed>("building_cowshed", at);
    }
    building_sheep_farm* sheepFarm(const vec3& at = vec3(-200, 0, -300))
    {
        return herd<building_sheep_farm>("building_sheep_farm", at);
    }
    // Spawns an animal with no building of its own yet. Age is in years: 0.5 reads as six months
    // in a row. The home comes later, from listOf() or from the building the animal is added to.
    template <class Animal>
    Animal* animal(float age, bool male = false)
    {
        auto* a = m_h->spawn(new Animal());
        a->m_flAge = age;
        // Every age used in these tests is 10 or less, so each animal stays far from this limit.
        a->m_flLifeSpan = 40.0f;
        a->m_bMale = male;
        return a;
    }
    // An ox is a male with the draft flag, so asking for an ox also sets male, whatever was passed
    // for it.
    ent::cow* cow(float age, bool male = false, bool ox = false)
    {
        ent::cow* c = animal<ent::cow>(age, male || ox);
        c->m_bDraft = ox;
        return c;
    }
    // A generic list put into the open panel, where the player's pointer
    // reaches it; its animals live with the given home.
    template <class List>
    List* listOf(ent::building* owner, std::initializer_list<livestock_animal*> animals)
    {
        chunk_array<ent::agent*> list;
        for (livestock_animal* a : animals) {
            // An animal that already has a home keeps it, so one animal can appear in two lists.
            // The drag test relies on the home, since it expects the drag source to be this
            // building.
            if (!a->m_pHome) a->m_pHome = owner;
            list.push(a);
        }
        // Each list gets the position and size that the herd panel's own list has. Lists made one
        // after another therefore cover each other, which is why tests that click or drag in a
        // loop delete the list at the end of each pass.
        auto* l = new List(at(40, 145), vec2(340, 180), owner);
        panel().addChild(l);
        l->setAnimals(list);
        return l;
    }
    // Selects as the player does; two long frames let the panel (and a
    // scroll bar's handle) reach their places, and few frames keep the
    // world's ticks cheap.
    void show(ent::base* b)
    {
        world().selectBuilding(b);
        frames();
    }
    void frames()
    {
        frame(0.2);
        frame(0.2);
    }
    // Gives the first livestock list among the widgets, or null if there is none. A pointer taken
    // before the panel was rebuilt should not be kept: call this again after show() or after a
    // drop that sends an animal.
    uiLivestockList* shownList()
    {
        const std::vector<uiLivestockList*> lists = widgetsOf<uiLivestockList>();
        return lists.empty() ? nullptr : lists.front();
    }
    // A camera looking straight down on the map's origin, one unit a pixel.
    void lookDown(std::initializer_list<vec3> pointedAt) { lookStraightDownOnTheMap(*m_h, pointedAt); }
    vec2 pixelOf(const vec3& ground) { return pixelOfGround(world(), ground); }
    void outline(ent::building* b) { outlineForThePointer(world(), b); }
    // The player presses on the row (left of its controls) and moves out
    // onto the map.
    void pressAndLeave(const uiBox* row)
    {
        // Rows are 25 high and their first control starts 120 from the left at the earliest, so an
        // offset of (10, 10) hits the bare row.
        moveTo(row->m_vPosition + vec2(10, 10));
        leftDown();
        // The button stays down here, so the caller decides where the drag ends and has to call
        // leftUp().
        moveTo(vec2(400, 500));
    }
    // Copies the drop targets into a set, so comparisons do not depend on the order in which the
    // world found them.
    std::set<ent::building*> candidates() const
    {
        std::set<ent::building*> out;
        for (ent::building* b : m_h->world().m_aDropTargets) out.insert(b);
        return out;
    }
    std::string textOf(const uiLivestockItem& row) const { return narrow(row.line()); }

    // The order of a carpentry that claimed an animal for a vehicle.
    order m_claim;
};

TEST_F(AnimalLists, TheHerdPanelsListTheirAnimalsWithNameIconAgeAndControls)
{
    building_cowshed* shed = cowshed();
    // The first look is at an empty shed, which still has a list, with no rows and its empty text.
    show(shed);
    uiLivestockList* list = shownList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(dynamic_cast<uiCowList*>(list));
    EXPECT_EQ(list->m_vPosition, at(40, 145));
    EXPECT_EQ(list->m_vSize, vec2(340, 180));
    EXPECT_EQ(list->itemCount(), 0);
    EXPECT_STREQ(list->m_szEmptyText, "No livestock");

    // One expected row each. The ages are chosen for the wording: 6.5 is cut to "6 years" and
    // 0.02, about a week, reads "newborn". Only the bull expects an action button, being a male
    // that is not yet an ox.
    struct row {
        const char* what;
        livestock_animal* animal;
        const char* icon;
        std::string line;
        bool actionButton;
        const char* tooltip;
    };
    ent::cow* calf = cow(0.02f);
    // clang-format off
    const row rows[] = {
        {"ox", cow(9.0f, true, true), "ui_ox.png", "Ox, 9 years", false, "Drag and drop on another cowshed or farm to relocate"},
        {"cow", cow(6.5f), "ui_venus.png", "Cow, 6 years", false, "Drag and drop on another cowshed to relocate"},
        {"bull", cow(3.0f, true), "ui_mars.png", "Bull, 3 years", true, "Drag and drop on another cowshed to relocate"},
        {"calf", calf, "ui_venus.png", "Cow, newborn", false, "Drag and drop on another cowshed to relocate"},
    };
    // clang-format on
    for (const row& r : rows) shed->addCow(r.animal);
    // Selecting the shed again brings in the animals added since the first look, and the list is
    // fetched anew with them.
    show(shed);
    list = shownList();
    ASSERT_EQ(list->itemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const row& r = rows[i];
        SCOPED_TRACE(r.what);
        uiLivestockItem* item = list->item(i);
        EXPECT_EQ(item->m_pAnimal, r.animal) << "oldest first, as the herd";
        // Rows are 25 high with a gap of 2, so they start every 27: at 145, 172, 199 and 226 in
        // panel coordinates.
        EXPECT_EQ(item->m_vPosition, at(40, 145 + 27.0f * static_cast<float>(i)));
        EXPECT_EQ(item->m_vSize, vec2(340, 25));
        EXPECT_STREQ(item->iconName(), r.icon);
        EXPECT_EQ(textOf(*item), r.line);
        EXPECT_EQ(item->m_pAction != nullptr, r.actionButton);
        EXPECT_EQ(narrow(item->m_sTooltip), r.tooltip);
        // Stops the test if either box is absent, because the next two lines read through both
        // pointers.
        ASSERT_TRUE(item->m_pSlaughter && item->m_pProtect);
        EXPECT_EQ(item->m_pSlaughter->m_vPosition, item->m_vPosition + vec2(120, 5));
        EXPECT_EQ(item->m_pProtect->m_vPosition, item->m_vPosition + vec2(195, 5));
    }

    building_sheep_farm* farm = sheepFarm();
    auto* ram = animal<ent::sheep>(2.0f, true);
    auto* ewe = animal<ent::sheep>(0.5f);
    farm->arriveAnimal(ram);
    farm->arriveAnimal(ewe);
    show(farm);
    list = shownList();
    ASSERT_TRUE(dynamic_cast<uiSheepList*>(list));
    ASSERT_EQ(list->itemCount(), 2);
    EXPECT_EQ(textOf(*list->item(0)), "Ram, 2 years");
    EXPECT_STREQ(list->item(0)->iconName(), "ui_mars.png");
    EXPECT_EQ(textOf(*list->item(1)), "Sheep, 6 months");
    EXPECT_EQ(narrow(list->item(1)->m_sTooltip), "Drag and drop on another building to relocate");
    // The draft button belongs to cattle and horses; this sheep row has none.
    EXPECT_EQ(list->item(1)->m_pAction, nullptr);
}

// The kind of list decides the wording, the icon and the controls, not the building whose panel is
// open. All the lists here sit in a cowshed's panel and still show pig, horse and wheel rows.
TEST_F(AnimalLists, TheOtherListsShowTheirOwnRowsAndEmptyTexts)
{
    building_cowshed* shed = cowshed();
    show(shed);
    auto* boar = animal<ent::pig>(1.5f, true);
    auto* sow = animal<ent::pig>(2.0f);
    auto* mare = animal<ent::horse>(4.0f);
    auto* draft = animal<ent::horse>(5.0f, true);
    // Set before listOf() builds the rows, so the horse is listed as a draft horse from the start.
    draft->m_bDraft = true;
    auto* ox = cow(5.0f, true, true);
    struct row {
        const char* what;
        uiLivestockItem* item;
        const char* icon;
        std::string line;
        bool protect;
        bool actionButton;
        const char* tooltip;
    };
    uiPigList* pigs = listOf<uiPigList>(shed, {boar, sow});
    uiHorseList* horses = listOf<uiHorseList>(shed, {mare, draft});
    // The draft horse is now in two lists at once. The horse list gives it an icon and a stable
    // tooltip, while this list gives it no icon and the general tooltip.
    uiAnimalList* wheel = listOf<uiAnimalList>(shed, {ox, draft});
    // clang-format off
    const row rows[] = {
        {"boar", pigs->item(0), "ui_mars.png", "Pig (boar), 1 year", true, false, "Drag and drop on another pigsty to relocate"},
        {"sow", pigs->item(1), "ui_venus.png", "Pig, 2 years", true, false, "Drag and drop on another pigsty to relocate"},
        {"mare", horses->item(0), "ui_venus.png", "Female, 4 years", false, true, "Drag and drop on another stable to relocate"},
        {"draft horse", horses->item(1), "ui_ox.png", "Draft horse, 5 years", false, false, "Drag and drop on another stable or wagon shed to relocate"},
        {"ox at the wheel", wheel->item(0), nullptr, "Ox, 5 years", false, false, "Drag and drop on another building to relocate"},
        {"horse at the wheel", wheel->item(1), nullptr, "Draft horse, 5 years", false, false, "Drag and drop on another building to relocate"},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.item, nullptr);
        // A wheel row has a null icon name. Both sides become an empty string in that case, so no
        // string is built from null and text is compared rather than addresses.
        EXPECT_EQ(r.item->iconName() ? std::string(r.item->iconName()) : "", r.icon ? r.icon : "");
        EXPECT_EQ(textOf(*r.item), r.line);
        EXPECT_TRUE(r.item->m_pSlaughter);
        // Pig rows have both boxes; horse and wheel rows have only the slaughter box, so code that
        // handles any row must allow for a null m_pProtect.
        EXPECT_EQ(r.item->m_pProtect != nullptr, r.protect);
        EXPECT_EQ(r.item->m_pAction != nullptr, r.actionButton);
        EXPECT_EQ(narrow(r.item->m_sTooltip), r.tooltip);
    }
    // Both boxes sit 50 further right than in a cow row (170 and 245 against 120 and 195), still
    // 75 apart.
    EXPECT_EQ(pigs->item(0)->m_pSlaughter->m_vPosition, pigs->item(0)->m_vPosition + vec2(170, 5));
    EXPECT_EQ(pigs->item(0)->m_pProtect->m_vPosition, pigs->item(0)->m_vPosition + vec2(245, 5));
    // The button covers 290 to 312 across and 2 to 24 down, which keeps it inside a row 25 high in
    // a list 340 wide.
    EXPECT_EQ(horses->item(0)->m_pAction->m_vPosition, horses->item(0)->m_vPosition + vec2(290, 2));
    EXPECT_EQ(horses->item(0)->m_pAction->m_vSize, vec2(22, 22));

    for (const char* empty : {"No livestock", "No draft animals"}) {
        SCOPED_TRACE(empty);
        // The cast gives both branches of the conditional one type, the common base, which two
        // different list pointers would not have by themselves.
        uiLivestockList* none = std::string(empty) == "No livestock"
                                    ? static_cast<uiLivestockList*>(listOf<uiHorseList>(shed, {}))
                                    : listOf<uiAnimalList>(shed, {});
        EXPECT_EQ(none->itemCount(), 0);
        EXPECT_STREQ(none->m_szEmptyText, empty);
    }
}

TEST_F(AnimalLists, ALongListScrollsByTheWheelAndHidesRowsOutsideItFromThePointer)
{
    building_cowshed* shed = cowshed();
    // Ages run from 10 down to 5.5, so the order of adding is also the oldest-first order of the
    // rows.
    for (int i = 0; i < 10; ++i) shed->addCow(cow(10.0f - static_cast<float>(i) * 0.5f));
    show(shed);
    uiLivestockList* list = shownList();
    ASSERT_EQ(list->itemCount(), 10);
    // Ten rows at 27 each make 270, which leaves 90 to scroll in a list 180 high.
    EXPECT_EQ(list->getContentSize(), vec2(260, 270));
    ASSERT_NE(list->m_pVScrollBar, nullptr) << "ten rows do not fit in 180";

    uiLivestockItem* first = list->item(0);
    const vec2 firstAt = first->m_vPosition;
    // The pointer has to be over the list first, since the wheel message that follows carries no
    // position of its own.
    moveTo(centre(list));
    // The high word of a wheel message holds the turn. Three notches with a negative sign turn the
    // wheel towards the player, which scrolls down.
    send(WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, -3 * WHEEL_DELTA)));
    frames();
    EXPECT_GT(list->m_vScrollOffset.y, 0.0f);
    EXPECT_EQ(first->m_vPosition, firstAt - vec2(0, list->m_vScrollOffset.y)) << "rows move with the offset";
    EXPECT_EQ(first->m_pSlaughter->m_vPosition, first->m_vPosition + vec2(120, 5)) << "and their controls";
    uiLivestockItem* last = list->item(9);
    // Traced at an offset of 90: the last row starts at 145 + 243 - 90 = 298 and ends at 323,
    // above the list's end at 325. The extra 1 allows for rounding.
    EXPECT_LE(last->m_vPosition.y + last->m_vSize.y, list->m_vPosition.y + list->m_vSize.y + 1.0f)
        << "the wheel reaches the end";

    // The first row's box now lies above the list: a click there misses it.
    ASSERT_LT(first->m_pSlaughter->m_vPosition.y + 14.0f, list->m_vPosition.y);
    // The box still exists at this place and only its visible area is gone, so the click shows
    // that the list's bounds limit what the pointer can reach.
    click(centre(first->m_pSlaughter));
    EXPECT_FALSE(first->m_pAnimal->m_bMarkedForSlaughter);
    // The counterpart to the miss above: the same kind of click works on a row inside the list, so
    // the miss was not caused by clicks failing altogether.
    click(centre(last->m_pSlaughter));
    EXPECT_TRUE(last->m_pAnimal->m_bMarkedForSlaughter);
}

// Marking and protecting exclude each other: marking a protected cow clears its protection and
// unchecks that box. An animal already taken for slaughter changes neither flag, whichever box is
// clicked.
TEST_F(AnimalLists, SlaughterAndProtectMarkTheAnimalUnlessItIsTaken)
{
    building_cowshed* shed = cowshed();
    show(shed);
    struct row {
        const char* what;
        int list; // 0 cow, 1 pig, 2 horse, 3 wheel
        bool taken;
        bool protectedBefore;
        const char* clicked;
        // The first two are the animal's flags and the last two the state of the boxes. They are
        // listed apart because they can differ: a click on Slaughter for a taken pig leaves the
        // animal unmarked but expects the box checked.
        bool marked, isProtected, slaughterChecked, protectChecked;
    };
    // clang-format off
    const row rows[] = {
        {"cow marked",              0, false, true,  "Slaughter", true,  false, true,  false},
        {"cow protected",           0, false, false, "Protect",   false, true,  false, true},
        {"pig marked",              1, false, true,  "Slaughter", true,  false, true,  false},
        {"pig taken: slaughter",    1, true,  false, "Slaughter", false, false, true,  false},
        {"pig taken: protect",      1, true,  false, "Protect",   false, false, false, false},
        {"horse marked",            2, false, false, "Slaughter", true,  false, true,  false},
        {"wheel ox taken",          3, true,  false, "Slaughter", false, false, true,  false},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        livestock_animal* a = nullptr;
        uiLivestockList* list = nullptr;
        switch (r.list) {
        case 0:
            a = cow(4.0f);
            list = listOf<uiCowList>(shed, {a});
            break;
        case 1:
            a = animal<ent::pig>(2.0f);
            list = listOf<uiPigList>(shed, {a});
            break;
        case 2:
            a = animal<ent::horse>(4.0f);
            list = listOf<uiHorseList>(shed, {a});
            break;
        default: a = cow(4.0f, true, true); list = listOf<uiAnimalList>(shed, {a});
        }
        // These flags are set after the row was built, so a taken animal is recognised only if the
        // click reads the flag at that moment.
        a->m_bTakenForSlaughter = r.taken;
        a->m_bProtected = r.protectedBefore;
        uiLivestockItem* item = list->item(0);
        item->m_pSlaughter->setChecked(false);
        // The row was made before the protection was set, so its box is brought into line by hand.
        // Horse and wheel rows have no such box.
        if (item->m_pProtect) item->m_pProtect->setChecked(r.protectedBefore);
        // Only cow and pig cases name Protect, so the box chosen here is not null.
        click(centre(std::string(r.clicked) == "Slaughter" ? item->m_pSlaughter : item->m_pProtect));
        EXPECT_EQ(a->m_bMarkedForSlaughter, r.marked);
        EXPECT_EQ(a->m_bProtected, r.isProtected);
        EXPECT_EQ(item->m_pSlaughter->m_bChecked, r.slaughterChecked);
        if (item->m_pProtect) {
            EXPECT_EQ(item->m_pProtect->m_bChecked, r.protectChecked);
        }
        // The next list goes to the same spot, and a list left behind would compete with it for
        // the click.
        hud::deleteBox(list);
    }
}

TEST_F(AnimalLists, TheOxAndDraftButtonsMakeDraftAnimalsOrSayWhatIsMissing)
{
    building_cowshed* shed = cowshed();
    ent::cow* bull = cow(3.0f, true);
    shed->addCow(bull);
    show(shed);
    uiLivestockItem* bullRow = shownList()->item(0);
    ASSERT_NE(bullRow->m_pAction, nullptr);
    EXPECT_EQ(bullRow->m_pAction->m_vPosition, bullRow->m_vPosition + vec2(280, 2));
    // A bull becomes an ox at once, with no goods needed, unlike the horses below.
    click(centre(bullRow->m_pAction));
    EXPECT_TRUE(bull->m_bDraft);
    // The row is updated in place: the same row object hides its button and takes on the ox's
    // tooltip and icon without a new show().
    EXPECT_FALSE(bullRow->m_pAction->m_bVisible);
    EXPECT_EQ(narrow(bullRow->m_sTooltip), "Drag and drop on another cowshed or farm to relocate");
    EXPECT_STREQ(bullRow->iconName(), "ui_ox.png");

    struct row {
        const char* what;
        // Age of the horse and the stock put into its stable. The last two fields are the stock
        // expected after the click.
        float age, shoes, tack;
        const char* message;
        bool draft;
        float shoesLeft, tackLeft;
    };
    // clang-format off
    const row rows[] = {
        {"too young", 1.9f, 10, 2, "A horse needs to be at least 2 years old", false, 10, 2},
        {"no tack", 3.0f, 10, 0, "Need 4 horseshoes and 1 tack", false, 10, 0},
        {"three shoes", 3.0f, 3, 1, "Need 4 horseshoes and 1 tack", false, 3, 1},
        {"enough", 3.0f, 5, 1, nullptr, true, 1, 0},
        {"unlimited", 2.0f, resource::UNLIMITED, resource::UNLIMITED, nullptr, true, resource::UNLIMITED, resource::UNLIMITED},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new stable for each case, so stock left from one cannot pay for the next.
        auto* stable = site("building_stable");
        stable->finished();
        // A zero amount is not added at all, so the "no tack" case runs with a stable that never
        // received any.
        if (r.shoes > 0) stable->addResource(resource::HORSESHOE, r.shoes);
        if (r.tack > 0) stable->addResource(resource::HORSE_TACK, r.tack);
        auto* horse = animal<ent::horse>(r.age);
        // The open panel is the cowshed's, but the list and the horse belong to the stable, and
        // the stable's stock is what pays.
        uiHorseList* list = listOf<uiHorseList>(stable, {horse});
        // The panel's own refusals reach the message queue; what the
        // simulation asks of the front end is kept aside.
        recordingFrontEnd recorder;
        // Declared after the recorder, so it is destroyed first at the end of the pass, while the
        // recorder still exists.
        scopedSeam<frontEndSeam> use(world().m_seams, recorder);
        // The count before the click is also the index of a message the click posts, which is how
        // the message is found below.
        const int posted = messages().rowCount();
        click(centre(list->item(0)->m_pAction));
        // Age 1.9 is refused despite ample stock, while exactly 2.0 is accepted in the last case.
        EXPECT_EQ(horse->m_bDraft, r.draft);
        if (r.message) {
            ASSERT_EQ(messages().rowCount(), posted + 1);
            EXPECT_EQ(narrow(messages().row(posted)->m_sText), r.message);
            EXPECT_EQ(messages().row(posted)->m_pTarget, nullptr);
        } else {
            EXPECT_EQ(messages().rowCount(), posted);
        }
        // Paying takes all or nothing: 5 shoes and 1 tack leave 1 and 0, but 3 shoes and 1 tack
        // stay untouched. Unlimited stock remains unlimited.
        EXPECT_FLOAT_EQ(stable->getResourceAmount(resource::HORSESHOE, false, false), r.shoesLeft);
        EXPECT_FLOAT_EQ(stable->getResourceAmount(resource::HORSE_TACK, false, false), r.tackLeft);
        hud::deleteBox(list);
    }
}

// Each case makes one row, drags it out and compares the buildings offered. The source building is
// not among them, and a null cursor in the table means that no drag may start.
TEST_F(AnimalLists, ADragOffersTheBuildingsThatTakeTheAnimalByRowKind)
{
    building_cowshed* shed = cowshed();
    building_cowshed* otherShed = cowshed(vec3(-600, 0, 300));
    building_cowshed* siteShed = cowshed(vec3(-600, 0, -300));
    // A shed still under construction takes no animals, so it appears in none of the expected
    // sets.
    siteShed->m_eState = building::CONSTRUCTION;
    building_sheep_farm* farm = sheepFarm();
    building_sheep_farm* otherFarm = sheepFarm(vec3(-800, 0, 0));
    // Present so that it could be offered, yet no case expects it: with no ploughs this farm has
    // no use for an ox or a draft horse.
    auto* grainFarm = placeKind<ent::building_grain_farm>(*m_h, "building_grain_farm", vec3(-400, 0, 0));
    // Takes draft animals only: it is expected for the ox and the draft horse but not for the cow
    // or the plain horse.
    auto* saltworks = placeKind<ent::building_saltworks>(*m_h, "building_saltworks", vec3(-300, 0, 100));
    hudSite* pigsty = site("building_pigsty");
    pigsty->finished();
    hudSite* otherPigsty = site("building_pigsty");
    otherPigsty->finished();
    hudSite* stable = site("building_stable");
    stable->finished();
    hudSite* otherStable = site("building_stable");
    otherStable->finished();
    (void)grainFarm;
    show(shed);

    struct row {
        const char* what;
        // The row is made only when its case runs. All lists share one place in the panel, so
        // building them together in the table would stack them under the same pointer.
        std::function<uiLivestockItem*()> make;
        std::set<ent::building*> targets;
        const char* cursor;
    };
    // clang-format off
    const row rows[] = {
        {"cow", [&] { return listOf<uiCowList>(shed, {cow(3.0f)})->item(0); }, {otherShed}, "drag_cow"},
        {"ox: a farm without ploughs needs none",
         [&] { return listOf<uiCowList>(shed, {cow(3.0f, true, true)})->item(0); }, {otherShed, saltworks}, "drag_cow"},
        {"sheep", [&] { return listOf<uiSheepList>(farm, {animal<ent::sheep>(2.0f)})->item(0); }, {otherFarm}, "drag_sheep"},
        {"pig", [&] { return listOf<uiPigList>(pigsty, {animal<ent::pig>(2.0f)})->item(0); }, {otherPigsty}, "drag_pig"},
        {"horse", [&] { return listOf<uiHorseList>(stable, {animal<ent::horse>(4.0f)})->item(0); }, {otherStable}, "drag_horse"},
        {"draft horse", [&] {
             auto* h = animal<ent::horse>(4.0f);
             // Has to precede listOf(), as the flag is part of the state the row is built from.
             h->m_bDraft = true;
             return listOf<uiHorseList>(stable, {h})->item(0); }, {otherStable, saltworks}, "drag_horse"},
        {"ox at the wheel", [&] { return listOf<uiAnimalList>(saltworks, {cow(5.0f, true, true)})->item(0); },
         {shed, otherShed}, "drag_cow"},
        {"horse marked for slaughter", [&] {
             auto* h = animal<ent::horse>(4.0f);
             h->m_bMarkedForSlaughter = true;
             return listOf<uiHorseList>(stable, {h})->item(0); }, {}, nullptr},
        {"pig taken for slaughter", [&] {
             auto* p = animal<ent::pig>(2.0f);
             p->m_bTakenForSlaughter = true;
             return listOf<uiPigList>(pigsty, {p})->item(0); }, {}, nullptr},
        {"ox claimed for a vehicle", [&] {
             ent::cow* c = cow(3.0f, true, true);
             // Any order on the animal is enough to block the drag. This one is a bare fixture
             // member that belongs to no building.
             c->m_pOrder = &m_claim;
             return listOf<uiCowList>(shed, {c})->item(0); }, {}, nullptr},
    };
    // clang-format on
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        uiLivestockItem* item = r.make();
        ent::livestock_animal* a = item->m_pAnimal;
        recordingFrontEnd recorder;
        scopedSeam<frontEndSeam> use(world().m_seams, recorder);
        namedCursors cursors(m_ui, {"arrow", "drag_cow", "drag_sheep", "drag_pig", "drag_horse"});
        pressAndLeave(item);
        // The cursors are set up anew for each case, so "none" means that the press and move chose
        // no cursor.
        EXPECT_EQ(cursors.current(), r.cursor ? r.cursor : "none");
        EXPECT_EQ(candidates(), r.targets);
        // The source is the animal's home, not the selected building: the pig's drag starts from
        // the pigsty although the cowshed's panel is open.
        EXPECT_EQ(world().m_pDragSource, r.cursor ? a->m_pHome : nullptr);
        leftUp();
        // Letting go clears the drag state in every case, including those where no drag began, and
        // the cursor is the arrow again.
        EXPECT_TRUE(world().m_aDropTargets.isEmpty());
        EXPECT_EQ(world().m_pDragSource, nullptr);
        EXPECT_EQ(a->m_pDestination, nullptr) << "released on no building";
        EXPECT_EQ(cursors.current(), "arrow");
        // Ends the claim, so the animal does not go on pointing to the fixture's order after its
        // case.
        a->m_pOrder = nullptr;
        // The lambda returned only the row, so its list is reached through the parent.
        hud::deleteBox(item->m_pParent);
    }
}

TEST_F(AnimalLists, AReleaseAfterPassingOverATargetSendsTheAnimalThereAndItsRowGoesInert)
{
    building_cowshed* shed = cowshed();
    building_cowshed* target = cowshed(vec3(-500, 0, 200));
    // Added first but younger. Rows are sorted oldest first, so this cow is in row 1 and the
    // four-year-old in row 0.
    ent::cow* moved = cow(3.0f);
    ent::cow* stays = cow(4.0f);
    shed->addCow(moved);
    shed->addCow(stays);
    show(shed);
    const vec3 away(-500, 0, -300);
    lookDown({target->m_vPos, away});
    outline(target);

    uiLivestockItem* row = shownList()->item(1);
    ASSERT_EQ(row->m_pAnimal, moved);
    pressAndLeave(row);
    moveTo(pixelOf(target->m_vPos));
    EXPECT_EQ(world().m_pDropTarget, target);
    // The release happens over the panel, not over the building, so the drop has to use the target
    // remembered from the move before.
    moveTo(centre(&panel()));
    EXPECT_EQ(world().m_pDropTarget, target) << "passing back over the panel keeps the target";
    leftUp();

    EXPECT_EQ(moved->m_pDestination, target);
    // The drop only records the relocation, in the animal and in the target's incoming list. The
    // walk starts once a worker takes it up, checked at the end.
    EXPECT_FALSE(moved->m_bOnTheWay);
    EXPECT_TRUE(target->m_aIncomingAnimals.contains(moved));
    EXPECT_EQ(stays->m_pDestination, nullptr);
    EXPECT_EQ(world().m_pDropTarget, nullptr);
    EXPECT_TRUE(world().m_aDropTargets.isEmpty());
    EXPECT_EQ(m_ui.m_pFocused, &panel());

    // The panel was rebuilt: the row now says it is relocating and is inert.
    uiLivestockItem* relocating = shownList()->item(1);
    ASSERT_EQ(relocating->m_pAnimal, moved);
    EXPECT_TRUE(relocating->relocating());
    EXPECT_EQ(relocating->m_pSlaughter, nullptr);
    EXPECT_EQ(relocating->m_pProtect, nullptr);
    EXPECT_TRUE(relocating->m_sTooltip.isEmpty());
    // The label is the only child left, so there is no control to click while the animal waits to
    // be moved.
    ASSERT_EQ(relocating->m_aChildren.size(), 1);
    EXPECT_EQ(narrow(relocating->m_aChildren[0]->m_sText), "relocating");
    EXPECT_EQ(relocating->m_aChildren[0]->m_vPosition, relocating->m_vPosition + vec2(200, 4));
    EXPECT_FALSE(relocating->canDrag());
    pressAndLeave(relocating);
    moveTo(pixelOf(target->m_vPos));
    EXPECT_TRUE(world().m_aDropTargets.isEmpty());
    leftUp();
    // Still one entry: dragging the inert row over the target did not register the cow a second
    // time.
    EXPECT_EQ(target->m_aIncomingAnimals.size(), 1);

    // A release away from every building sends nothing.
    pressAndLeave(shownList()->item(0));
    // The other cow's row still works after the rebuild, and a target with an animal on its way is
    // still offered.
    EXPECT_EQ(candidates(), std::set<ent::building*>{target});
    moveTo(pixelOf(away));
    EXPECT_EQ(world().m_pDropTarget, nullptr);
    leftUp();
    EXPECT_EQ(stays->m_pDestination, nullptr);

    // The shed's worker then walks it over as any relocation.
    const std::shared_ptr<ai::task> escort = shed->getNextTask(hireWorker(*m_h, *shed));
    ASSERT_TRUE(escort);
    // Asking the shed for work is what sets the animal in motion: it now has a task of its own
    // whose first action leads to the target.
    EXPECT_TRUE(moved->m_bOnTheWay);
    ASSERT_TRUE(moved->getTask());
    EXPECT_EQ(moved->getTask()->m_aActions[0]->_pEnt, target);
}

TEST_F(AnimalLists, AFreedAnimalLeavesTheOpenList)
{
    building_cowshed* shed = cowshed();
    ent::cow* gone = cow(3.0f);
    shed->addCow(gone);
    show(shed);
    uiLivestockItem* row = shownList()->item(0);
    // The row object outlives its animal: it drops the pointer and hides instead of being deleted,
    // so the row fetched above can still be read.
    world().forgetEntity(gone);
    EXPECT_EQ(row->m_pAnimal, nullptr);
    EXPECT_FALSE(row->m_bVisible);
}

} // namespace
