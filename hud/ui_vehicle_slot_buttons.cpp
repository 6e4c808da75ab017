/*
 * Shows the vehicle slots of a building as buttons and turns input on them into orders,
 * cancellations, menus and relocations. The slot is the shared state: its order, vehicle and flags
 * are read anew for each draw, update and press, so a change made elsewhere shows without any
 * notice to the button. The base class does the painting and input, guided by a style; the classes
 * for wagons, ploughs and boats replace the tooltip and, where animals are harnessed, the drag
 * test and the overlay. A drag runs from begin through move to end, with the map holding the drop
 * target.
 */
#include "hud/ui_vehicle_slot_buttons.h"

#include "app/morvena.h"
#include "app/ui/ui_main_frame.h"
#include "buildings/building.h"
#include "buildings/logistics/vehicle_slot.h"
#include "ent/base_cart.h"
#include "ent/transport.h"
#include "hud/building_drag.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/ui_option_dialog.h"
#include "hud/ui_resource_select.h"
#include "render/progress_ring.h"
#include "world/map_view.h"
#include "world/vehicle_orders.h"

namespace {

const vec3 kRingColour{0.35546875f, 0.44140625f, 0.57421875f};
const vec3 kBarBack{0.078125f, 0.0f, 0.0f};
const vec3 kBarGood{0.49609375f, 0.61328125f, 0.48828125f};
const vec3 kBarWorn{0.765625f, 0.546875f, 0.125f};

// The target lists hold building type names and must end in a null pointer, because the drop
// filter walks them until it meets one.
const char* const kParkingTargets[] = {"building_cart_parking", "building_camp_parking", "building_cart_shed", nullptr};
const char* const kMiningTargets[] = {"building_stone_mining_camp", nullptr};
const char* const kShedTargets[] = {"building_cart_parking", "building_cart_shed", "building_camp_parking", nullptr};
const char* const kWagonTargets[] = {"building_wagon_shed", nullptr};
const char* const kFisheryTargets[] = {"building_fishery", nullptr};
const vec3 kMissingHorse{0.7f, 0.0f, 0.0f};

const vehicleButtonStyle kParkingStyle{"ui_cart.png",
                                       VEHICLE_CART,
                                       vec2(2, 56),
                                       vec2(58, 2),
                                       vec2(44, 44),
                                       true,
                                       "Drag and drop on another parking to relocate",
                                       "Relocating to another parking",
                                       "Relocating from another parking",
                                       kParkingTargets,
                                       false,
                                       true,
                                       "drag_cart"};
const vehicleButtonStyle kMiningStyle{"ui_stone_cart.png",
                                      VEHICLE_MINING_CART,
                                      vec2(2, 56),
                                      vec2(58, 2),
                                      vec2(44, 44),
                                      true,
                                      "Drag and drop on another camp to relocate",
                                      "Relocating to another camp",
                                      "Relocating from another camp",
                                      kMiningTargets,
                                      false,
                                      true,
                                      "drag_cart"};
const vehicleButtonStyle kShedStyle{"ui_cart.png",
                                    VEHICLE_CART,
                                    vec2(1, 46),
                                    vec2(48, 2),
                                    vec2(32, 32),
                                    false,
                                    "Drag and drop on another building to relocate",
                                    "Relocating to another building",
                                    "Relocating from another building",
                                    kShedTargets,
                                    true,
                                    false,
                                    "drag_cart"};
const vehicleButtonStyle kWagonStyle{"ui_wagon.png",
                                     VEHICLE_WAGON,
                                     vec2(1, 46),
                                     vec2(48, 2),
                                     vec2(32, 32),
                                     true,
                                     "Drag and drop on another wagon shed to relocate",
                                     "Relocating to another wagon shed",
                                     "Relocating from another wagon shed",
                                     kWagonTargets,
                                     false,
                                     false,
                                     "drag_wagon"};

const vehicleButtonStyle kFisheryStyle{"ui_fishing_boat.png",
                                       VEHICLE_FISHING_BOAT,
                                       vec2(1, 46),
                                       vec2(48, 2),
                                       vec2(32, 32),
                                       false,
                                       "Drag and drop on another dock to relocate",
                                       "Relocating to another dock",
                                       "Relocating from another dock",
                                       kFisheryTargets,
                                       false,
                                       false,
                                       "drag_boat"};

const char* const kFarmTargets[] = {"building_grain_farm", nullptr};
const vehicleButtonStyle kPloughStyle{"ui_plough.png",
                                      VEHICLE_PLOUGH,
                                      vec2(1, 36),
                                      vec2(38, 2),
                                      vec2(30, 30),
                                      true,
                                      "Drag and drop on another farm to relocate",
                                      "Relocating to another farm",
                                      "Relocating from another farm",
                                      kFarmTargets,
                                      false,
                                      false,
                                      "drag_plough",
                                      vec2(5, 5)};

// The style is picked once, when the button is made. An absent owner gets the parking style.
const vehicleButtonStyle& inventoryStyleOf(const ent::building* owner)
{
    return owner && owner->getTypeName() == "building_stone_mining_camp" ? kMiningStyle : kParkingStyle;
}

vec2 scaledVec(const vec2& v) { return vec2(hud::scaled(v.x), hud::scaled(v.y)); }

} // namespace

// The slot must exist as long as the button does: apart from condition(), the methods read it
// without a null test.
uiVehicleSlotButton::uiVehicleSlotButton(const vec2& position, const vec2& size, ent::building* owner,
                                         vehicleSlot* slot, const vehicleButtonStyle& style)
    : uiBox(position, size), m_pSlot(slot), m_pOwner(owner), m_style(style)
{
}

// An empty slot or a vehicle of another kind counts as whole, so 1.0 here means no worn colour and
// no repair mark. Carts and transports keep their condition in different classes, hence the kind
// test before each cast.
float uiVehicleSlotButton::condition() const
{
    ent::base* v = m_pSlot ? m_pSlot->m_pVehicle : nullptr;
    if (!v) return 1.0f;
    if (v->isCart() || v->isStoneCart()) return ent::asCart(v)->m_flCondition;
    if (v->isTransport()) return static_cast<const ent::transport*>(v)->m_flCondition;
    return 1.0f;
}

// True from the order until the vehicle has arrived, and during a relocation at both ends: the
// slot being left and the slot being filled.
bool uiVehicleSlotButton::showsWait() const
{
    const vehicleSlot& s = *m_pSlot;
    return s.m_pOrder || s.m_bAwaitingVehicle || s.m_bRelocating || s.m_bAwaitingRelocation;
}

// An order nobody has taken yet shows the wait image alone, without a ring.
bool uiVehicleSlotButton::showsRing() const { return m_pSlot->m_pOrder && m_pSlot->m_pOrder->m_bTaken; }

// A slot that waits shows the vehicle's icon even while empty, and draw lays the wait image over
// it. Only an idle empty slot shows the add image.
const char* uiVehicleSlotButton::iconName() const
{
    return showsWait() || m_pSlot->m_pVehicle ? m_style.m_szIcon : "ui_add_btn.png";
}

// The mark appears only at zero condition; before that the bar's colour is the sole warning.
const char* uiVehicleSlotButton::needMark() const
{
    return m_pSlot->m_pVehicle && condition() <= 0.0f ? "ui_need_repair.png" : nullptr;
}

// With a style that warns, a condition of 0.1 already gets the worn colour and 0.11 does not.
vec3 uiVehicleSlotButton::fillColour() const
{
    return m_style.m_bWarnWorn && condition() <= 0.1f ? kBarWorn : kBarGood;
}

// The first match wins, so an order hides the state of a vehicle, and needed repair hides a
// relocation. The results are untranslated keys; the second may be empty but never null, since
// update reads its first character.
std::pair<const char*, const char*> uiVehicleSlotButton::tooltipKeys() const
{
    const vehicleSlot& s = *m_pSlot;
    if (s.m_pOrder && (s.m_bAwaitingVehicle || s.m_pOrder->m_bTaken)) return {"Ordered", ""};
    if (s.m_pOrder) return {"Ordered", "Right click to cancel"};
    if (s.m_pVehicle && condition() <= 0.0f) return {"A cart needs repair", ""};
    if (s.m_pVehicle && s.m_bRelocating) return {m_style.m_szToText, ""};
    if (s.m_pVehicle) return {m_style.m_szDragText, "Right click for menu"};
    if (s.m_bRelocating) return {m_style.m_szToText, ""};
    if (s.m_bAwaitingRelocation) return {m_style.m_szFromText, ""};
    if (s.m_bAwaitingVehicle) return {"Ordered", ""};
    return {"Click to order a cart", ""};
}

// Near the right edge the menu opens leftwards, its right side level with the button's. At scale 1
// on a screen 1920 wide, a 64-unit button at 1800 would need 1980, so the menu goes to 1800 - (180
// - 64) = 1684 and ends at 1864.
vec2 uiVehicleSlotButton::menuPosition() const
{
    const float width = hud::scaled(180);
    if (m_style.m_bMenuLeftAtEdge && m_vPosition.x + width > hud::screenWidth())
        return vec2(m_vPosition.x - (width - m_vSize.x), m_vPosition.y);
    return m_vPosition;
}

void uiVehicleSlotButton::draw()
{
    if (!m_bVisible) return;
    hud::image(hud::texture(iconName()), m_vPosition, m_vSize);
    if (showsWait()) {
        hud::image(hud::texture("ui_wait_btn.png"), m_vPosition, m_vSize);
        // showsRing has made sure there is an order, so its progress can be read here.
        if (showsRing())
            drawProgressRing(m_vPosition + m_vSize * 0.5f, 0.45f * m_vSize.x, 4.0f * hud::scale(),
                             m_pSlot->m_pOrder->m_flProgress, kRingColour);
    }
    if (m_pSlot->m_pVehicle) {
        const vec2 at = m_vPosition + scaledVec(m_style.m_vBarAt);
        const vec2 size = scaledVec(m_style.m_vBarSize);
        hud::rect(at, size, kBarBack, 1.0f);
        // The fill is laid over the dark track in proportion to the condition: a bar of 40 units
        // at 0.25 is filled for 10.
        hud::rect(at, vec2(size.x * condition(), size.y), fillColour(), 1.0f);
        if (const char* mark = needMark())
            hud::image(hud::texture(mark), m_vPosition + scaledVec(m_style.m_vMarkAt), scaledVec(m_style.m_vMarkSize));
    }
    // The overlay comes after icon, bar and mark so that none of them covers its text.
    drawOverIcon();
    uiBox::draw();
}

// The text is set again on each update because orders and relocations change the slot without
// telling the button.
void uiVehicleSlotButton::update()
{
    const auto [title, line] = tooltipKeys();
    setTooltip(hud::tr(title), *line ? hud::tr(line) : wstr());
    uiBox::update();
}

bool uiVehicleSlotButton::onLeftUp()
{
    // A slot that a vehicle is on its way to must not get an order as well. The order is kept in
    // the slot, where the drawing finds its progress and a right click can cancel it.
    if (m_pSlot->isFree() && !m_pSlot->m_bAwaitingRelocation)
        m_pSlot->m_pOrder = requestVehicleConstruction(m_pOwner, m_style.m_iOrderKind);
    return true;
}

bool uiVehicleSlotButton::onRightUp()
{
    vehicleSlot& s = *m_pSlot;
    // Only an order that is neither taken nor awaiting its vehicle can be cancelled.
    if (s.m_pOrder && !s.m_bAwaitingVehicle && !s.m_pOrder->m_bTaken) {
        order* o = s.m_pOrder;
        // The slot forgets the order before it is removed, so nothing that reads the slot can
        // follow a pointer to a removed order.
        s.m_pOrder = nullptr;
        removeOrder(o);
    } else if (opensMenu() && gpMorvena)
        uiResourceSelect::openVehicleMenu(gpMorvena->m_pRoot, menuPosition(), s.m_pVehicle, m_pOwner);
    return true;
}

// Repeats the cancel test of onRightUp, so the answer is right when asked on its own: a right
// click that would cancel an order opens no menu. Otherwise a vehicle is needed, and the style
// decides whether one that is relocating still has a menu.
bool uiVehicleSlotButton::opensMenu() const
{
    const vehicleSlot& s = *m_pSlot;
    if (s.m_pOrder && !s.m_bAwaitingVehicle && !s.m_pOrder->m_bTaken) return false;
    return s.m_pVehicle && (m_style.m_bMenuWhileRelocating || !s.m_bRelocating);
}

// An order in the slot or a relocation under way blocks a second move of the same vehicle.
bool uiVehicleSlotButton::canDrag() const
{
    return m_pSlot->m_pVehicle && !m_pSlot->m_pOrder && !m_pSlot->m_bRelocating;
}

bool uiVehicleSlotButton::onLeftDragBegin(const vec2&)
{
    if (!canDrag() || !gpMap) return true;
    // The filter accepts a building whose type is among the style's targets and that has a free
    // slot for this kind of vehicle. It captures the button itself, so the button must outlive any
    // use of the filter.
    buildingDrag::begin(*gpMap, m_pOwner, m_style.m_szDragCursor, [this](ent::building& b) {
        bool accepted = false;
        for (const char* const* kind = m_style.m_aszTargets; *kind; ++kind)
            accepted = accepted || b.getTypeName() == *kind;
        return accepted && b.hasFreeVehicleSlot(m_style.m_iOrderKind);
    });
    return true;
}

bool uiVehicleSlotButton::onLeftDragMove(const vec2&, const vec2& pointer, const vec2&)
{
    // Nothing follows the pointer while it is still over the parent box, so a short slip inside
    // the panel seeks no target. The drag test is repeated because the slot may have changed since
    // the drag began.
    if (!gpMap || (m_pParent && m_pParent->contains(pointer)) || !canDrag()) return true;
    buildingDrag::follow(*gpMap, pointer);
    return true;
}

bool uiVehicleSlotButton::onLeftDragEnd(const vec2&)
{
    if (!gpMap) return true;
    uiMapView& w = *gpMap;
    // The target is read before the drag is closed. Without one the vehicle stays where it is, and
    // the drag is ended all the same.
    if (w.m_pDropTarget && m_pOwner) m_pOwner->relocateVehicle(m_pSlot, w.m_pDropTarget);
    buildingDrag::end(w);
    return true;
}

uiInventoryButton::uiInventoryButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot)
    : uiVehicleSlotButton(position, size, owner, slot, inventoryStyleOf(owner))
{
}

uiCartButton::uiCartButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot)
    : uiVehicleSlotButton(position, size, owner, slot, kShedStyle)
{
}

uiWagonButton::uiWagonButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot)
    : uiVehicleSlotButton(position, size, owner, slot, kWagonStyle)
{
}

namespace {

// Null for an empty slot and for a vehicle that is no transport; the kind test must come before
// the cast. The plough button uses it too.
const ent::transport* wagonIn(const vehicleSlot& s)
{
    return s.m_pVehicle && s.m_pVehicle->isTransport() ? static_cast<const ent::transport*>(s.m_pVehicle) : nullptr;
}

} // namespace

// Zero stands both for a wagon without a horse and for no wagon, so callers that must tell them
// apart ask wagonIn first.
int uiWagonButton::harnessed() const
{
    const ent::transport* w = wagonIn(*m_pSlot);
    return w ? w->countHarnessedAnimals() : 0;
}

// Only the most pressing need is shown: repair, then shoes, then tack. tooltipKeys tests them in
// the same order, so text and mark agree unless an order takes over the text.
const char* uiWagonButton::needMark() const
{
    const ent::transport* w = wagonIn(*m_pSlot);
    if (!w) return nullptr;
    if (w->m_flCondition <= 0.0f) return "ui_need_repair.png";
    if (w->getShoeCondition() <= 0.0f) return "ui_need_horseshoes.png";
    if (w->getTackCondition() <= 0.0f) return "ui_need_tack.png";
    return nullptr;
}

// The needs of the wagon and its horse come before the drag hint. A wagon without a horse gets the
// stable hint even while it relocates, as that line does not test for relocation; with one horse a
// relocating wagon falls through to the relocation text.
std::pair<const char*, const char*> uiWagonButton::tooltipKeys() const
{
    const vehicleSlot& s = *m_pSlot;
    const ent::transport* w = wagonIn(s);
    if (s.m_pOrder && (s.m_bAwaitingVehicle || s.m_pOrder->m_bTaken)) return {"Ordered", ""};
    if (s.m_pOrder) return {"Ordered", "Right click to cancel"};
    if (w && w->m_flCondition <= 0.0f) return {"A wagon needs repair", ""};
    if (w && w->getShoeCondition() <= 0.0f) return {"A horse needs new shoes", ""};
    if (w && w->getTackCondition() <= 0.0f) return {"A horse needs tack replacement", ""};
    if (w && !s.m_bRelocating && harnessed() == 1) return {m_style.m_szDragText, "Right click for menu"};
    if (w && harnessed() == 0) return {"Drag a draft horse from a stable to replace", "Right click for menu"};
    if (s.m_bRelocating) return {m_style.m_szToText, ""};
    if (s.m_bAwaitingRelocation) return {m_style.m_szFromText, ""};
    if (s.m_bAwaitingVehicle) return {"Ordered", ""};
    return {"Click to order a wagon", ""};
}

// A wagon without a horse can't be dragged to another shed, even if the slot would allow it.
bool uiWagonButton::canDrag() const { return uiVehicleSlotButton::canDrag() && harnessed() > 0; }

void uiWagonButton::drawOverIcon()
{
    // Drawn only for a wagon that lacks its horse, so an empty slot gets no count.
    if (!wagonIn(*m_pSlot) || harnessed() > 0) return;
    // A count of horses, the same in every language.
    wstr count;
    count.format("%i/1", harnessed());
    hud::text(count, m_vPosition.x + hud::scaled(2), m_vPosition.y + hud::scaled(1), kMissingHorse);
}

uiFarmInventoryButton::uiFarmInventoryButton(const vec2& position, const vec2& size, ent::building* owner,
                                             vehicleSlot* slot)
    : uiVehicleSlotButton(position, size, owner, slot, kPloughStyle)
{
}

int uiFarmInventoryButton::harnessed() const
{
    const ent::transport* p = wagonIn(*m_pSlot);
    return p ? p->countHarnessedAnimals() : 0;
}

// A plough needs two oxen: with one or none the harness hint comes before both the drag hint and
// the relocation text. Repair comes before either, and an order before everything.
std::pair<const char*, const char*> uiFarmInventoryButton::tooltipKeys() const
{
    const vehicleSlot& s = *m_pSlot;
    const bool plough = wagonIn(s) != nullptr;
    if (s.m_pOrder && (s.m_bAwaitingVehicle || s.m_pOrder->m_bTaken)) return {"Ordered", ""};
    if (s.m_pOrder) return {"Ordered", "Right click to cancel"};
    if (plough && condition() <= 0.0f) return {"A plough needs repair", ""};
    if (plough && harnessed() < 2) return {"Drag an ox from a cowshed to harness", "Right click for menu"};
    if (plough && !s.m_bRelocating) return {m_style.m_szDragText, "Right click for menu"};
    if (s.m_bRelocating) return {m_style.m_szToText, ""};
    if (s.m_bAwaitingRelocation) return {m_style.m_szFromText, ""};
    if (s.m_bAwaitingVehicle) return {"Ordered", ""};
    return {"Click to order a plough", ""};
}

// Both oxen must be harnessed before the plough may be moved to another farm.
bool uiFarmInventoryButton::canDrag() const { return uiVehicleSlotButton::canDrag() && harnessed() >= 2; }

void uiFarmInventoryButton::drawOverIcon()
{
    // A full team needs no count, so the text reads 0/2 or 1/2.
    if (!wagonIn(*m_pSlot) || harnessed() >= 2) return;
    hud::text(hud::trFormat("%i/2", harnessed()), m_vPosition.x + hud::scaled(2), m_vPosition.y + hud::scaled(1),
              kMissingHorse);
}

uiFisheryInventoryButton::uiFisheryInventoryButton(const vec2& position, const vec2& size, ent::building* owner,
                                                   vehicleSlot* slot)
    : uiVehicleSlotButton(position, size, owner, slot, kFisheryStyle)
{
}

// Replaces the two base texts that speak of a cart and leaves the rest to the base class. A boat
// at zero condition is answered here unless there is an order, and with an order the base returns
// "Ordered" before it looks at the condition.
std::pair<const char*, const char*> uiFisheryInventoryButton::tooltipKeys() const
{
    const vehicleSlot& s = *m_pSlot;
    if (s.m_pVehicle && condition() <= 0.0f && !s.m_pOrder) return {"A boat needs repair", ""};
    // With any of these set the base finds a match before its last line, so its offer to order a
    // cart is never reached from here.
    if (s.m_pVehicle || s.m_pOrder || s.m_bRelocating || s.m_bAwaitingRelocation || s.m_bAwaitingVehicle)
        return uiVehicleSlotButton::tooltipKeys();
    return {"Click to order a boat", ""};
}
