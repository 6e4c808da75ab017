/*
 * Builds pop-up lists whose rows come from a fill function kept in the dialog, so that the list
 * can be cleared and built again when its check box changes. The two open functions create the
 * dialog, run the fill, attach it to the root and show it; a row's click acts and then closes the
 * list. Rows are placed by counting the items already there, so each must be added to the list
 * before the next position is asked for. Open dialogs are also kept in a shared registry, through
 * which closeFor finds those that depend on an entity leaving the world.
 */
#include "hud/ui_resource_select.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "buildings/building.h"
#include "core/log.h"
#include "ent/base_cart.h"
#include "ent/transport.h"
#include "hud/hud_drawing.h"
#include "hud/ui_action_button.h"
#include "hud/ui_resource_button.h"
#include "world/map_view.h"

#include <algorithm>
#include <vector>

namespace {

// The lists alive now; few are ever open at once. Never destroyed, so a
// list freed with the UI tree at exit still finds it.
std::vector<uiResourceSelect*>& openResourceSelects()
{
    static auto* open = new std::vector<uiResourceSelect*>();
    return *open;
}

} // namespace

uiResourceSelect::uiResourceSelect(const vec2& framePosition, const vec2& frameSize)
    : uiModalDialog(framePosition, frameSize)
{
    m_bDeleteOnHide = true;
    m_bCloseOnLeave = true;
    m_pList = new uiScrollableBox(framePosition, frameSize);
    m_pList->m_bClip = true;
    addChild(m_pList);
    // The list may grow from its top edge down to the bottom of the screen; updateHeight applies
    // this cap.
    m_flMaxHeight = hud::screenHeight() - framePosition.y;
    // The destructor takes the pointer out again, so the registry holds no list that has been
    // freed.
    openResourceSelects().push_back(this);
}

uiResourceSelect::~uiResourceSelect()
{
    m_fnFill = nullptr;
    std::vector<uiResourceSelect*>& open = openResourceSelects();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void uiResourceSelect::closeFor(const ent::base* gone)
{
    if (!gone) return;
    // The loop runs over a copy because hiding a list can lead to its destructor, which erases
    // from the registry and would upset the iteration.
    const std::vector<uiResourceSelect*> open = openResourceSelects();
    for (uiResourceSelect* list : open) {
        const ent::base* chosenFor[] = {list->m_pShop,    list->m_pTradingPost, list->m_pWarehouse, list->m_pGranary,
                                        list->m_pOrchard, list->m_pField,       list->m_pCart,      list->m_pTransport};
        if (std::find(std::begin(chosenFor), std::end(chosenFor), gone) == std::end(chosenFor)) continue;
        // The callbacks and context pointers are cleared before the list is hidden, so that
        // nothing run by the closing can reach the entity through them.
        list->m_fnFill = nullptr;
        list->m_fnTreeType = nullptr;
        list->m_pShop = list->m_pTradingPost = list->m_pWarehouse = list->m_pGranary = list->m_pOrchard = nullptr;
        list->m_pField = nullptr;
        list->m_pCart = nullptr;
        list->m_pTransport = nullptr;
        // Its rows were made for the entity: none of them may be clicked now.
        list->setVisible(false);
    }
}

void uiResourceSelect::setVisible(bool visible)
{
    // Hidden once means deleted: a choice and the pointer leaving in the same
    // input must not take the dialog below off the modal stack.
    if (!visible) {
        // Only hiding is latched. m_bClosed is never reset, so a dialog that has closed is not
        // meant to be shown again.
        if (m_bClosed) return;
        m_bClosed = true;
    }
    uiModalDialog::setVisible(visible);
}

void uiResourceSelect::draw()
{
    if (!m_bVisible) return;
    drawLightFrame(m_vFramePosition, m_vFrameSize);
    uiBox::draw();
}

int uiResourceSelect::itemCount() const
{
    int n = 0;
    // The scroll bars are children of the list as well; counting them would push the next row
    // down.
    for (uiBox* child : m_pList->m_aChildren) n += m_pList->isScrollBar(child) ? 0 : 1;
    return n;
}

// Rows are 34 apart and extra is given at UI scale 1: with two items present and an extra of 10,
// the next row lies 78 below the frame's top. The check box counts as an item, so goods start
// beneath it.
vec2 uiResourceSelect::rowPosition(float extra) const
{
    return vec2(m_vFramePosition.x + hud::scaled(20),
                m_vFramePosition.y + hud::scaled(34.0f * static_cast<float>(itemCount()) + extra));
}

void uiResourceSelect::updateHeight()
{
    // Three items give 3 * 34 + 20 = 122. The full height stays the content size even when the
    // shown height is capped, which leaves the rest to scrolling.
    const float h = hud::scaled(34.0f * static_cast<float>(itemCount()) + 20.0f);
    m_pList->m_vFixedContentSize = vec2(0, h);
    const float shown = std::min(m_flMaxHeight, h);
    m_pList->m_vSize.y = shown;
    m_vFrameSize.y = shown;
    m_pList->updateScrollbars();
}

void uiResourceSelect::addOnlyAvailableCheck()
{
    auto* check = new uiCheckBox(vec2(m_vFramePosition.x + hud::scaled(20), m_vFramePosition.y + hud::scaled(10)),
                                 hud::tr("Only available"));
    check->setChecked(m_bOnlyAvailable);
    check->setOnClick([this](uiBox* clicked) {
        // The new state is stored before the fill runs, because the fill reads m_bOnlyAvailable to
        // choose its rows.
        m_bOnlyAvailable = static_cast<uiCheckBox*>(clicked)->isChecked();
        if (!m_fnFill) {
            logLine("A resource choice offers \"Only available\" without a fill to rebuild its list");
            return;
        }
        // The fill clears the list, this box included: keep it alive until
        // the click that runs here is over.
        m_fnFill(this);
        updateHeight();
    });
    m_pList->addChild(check);
}

int uiResourceSelect::treeTypeOf(int resource)
{
    switch (resource) {
    case ent::resource::APRICOTS: return 0;
    case ent::resource::CHERRIES: return 14;
    case ent::resource::APPLES: return 15;
    default: return -1;
    }
}

// Adds a single row per call, so the caller repeats it for each fruit. A record of any other type
// becomes the "Not selected" row, which reports -1.
void uiResourceSelect::addTreeTypeButtons(const ent::resource& record)
{
    auto* button = new uiResourceButton(rowPosition(10), record, hud::scaledSize(140, 30), -1);
    switch (record.m_eType) {
    case ent::resource::APRICOTS: button->setText(hud::tr("Apricot", "orchard_tree_type@")); break;
    case ent::resource::CHERRIES: button->setText(hud::tr("Cherry", "orchard_tree_type@")); break;
    case ent::resource::APPLES: button->setText(hud::tr("Apple", "orchard_tree_type@")); break;
    default: button->setText(hud::tr("Not selected")); break;
    }
    const int type = treeTypeOf(record.m_eType);
    // The tree type is fixed when the row is made, but m_fnTreeType is read at the click, so the
    // panel may bind it after adding rows.
    button->setOnClick([this, type](uiBox*) {
        if (m_fnTreeType) m_fnTreeType(type);
        close();
    });
    m_pList->addChild(button);
    updateHeight();
}

namespace {

bool hasActiveBuildingOfType(const char* type)
{
    if (!gpMap) return false;
    for (ent::base* e : gpMap->m_aBuildings) {
        // Buildings marked as trash are passed over, and one in a state other than ACTIVE does not
        // count either.
        if (!e || !e->isBuilding() || e->m_bTrash) continue;
        auto* b = static_cast<ent::building*>(e);
        if (b->m_eState == ent::building::ACTIVE && b->getTypeName() == str(type)) return true;
    }
    return false;
}

// A choice may come after the vehicle or its holder left the world.
bool stillInWorld(const ent::base* e, bool building)
{
    if (!e || !gpMap || e->m_bTrash) return false;
    const chunk_array<ent::base*>& list = building ? gpMap->m_aBuildings : gpMap->m_aEnts;
    for (const ent::base* listed : list)
        if (listed == e) return true;
    return false;
}

} // namespace

// The menu's cart or transport must be set before this is called, since the row takes its vehicle
// from those fields. An action other than the two vehicle ones gets a plain row without a click
// handler.
void uiResourceSelect::addMakerButton(const int& action, ent::building* holder)
{
    auto* button = new uiActionButton(rowPosition(15), action, hud::scaledSize(140, 30));
    m_pList->addChild(button);
    if (action != uiActionButton::FORCE_REPAIR && action != uiActionButton::DESTROY) {
        updateHeight();
        return;
    }
    ent::base_cart* cart = m_pCart;
    ent::transport* transport = m_pTransport;
    wstr tip;
    bool enabled = cart || transport;
    if (action == uiActionButton::DESTROY) {
        // A vehicle can be destroyed only while idle; carts and transports each keep that state in
        // a field of their own.
        if ((cart && cart->m_eState != ent::base_cart::IDLE) ||
            (transport && transport->m_eMode != ent::agent::MODE_IDLE)) {
            enabled = false;
            tip = hud::tr("It is being used at the moment");
        }
    } else if (cart && (cart->m_flCondition == 1.0f || cart->m_flCondition == 0.0f)) {
        enabled = false;
    } else if (transport && transport->isFishingBoat() && !hasActiveBuildingOfType("building_boatyard")) {
        enabled = false;
        tip = hud::tr("No boatyard");
    } else if (!hasActiveBuildingOfType("building_carpenter")) {
        enabled = false;
        tip = hud::tr("No carpentry");
    } else if (transport && (transport->m_flCondition == 1.0f || transport->m_flCondition == 0.0f)) {
        enabled = false;
    }
    // The first matching test above decides the tip. A transport in condition 1 with no active
    // carpenter's building therefore shows "No carpentry", while a cart in condition 1 is disabled
    // with no tip.
    button->m_bEnabled = enabled;
    if (!tip.isEmpty()) button->setTooltip(tip, wstr());
    // The vehicle and holder are captured as they are now, so the click has to check again that
    // they are still in the world.
    button->setOnClick([this, action, holder, cart, transport](uiBox*) {
        ent::base* vehicle = cart ? static_cast<ent::base*>(cart) : static_cast<ent::base*>(transport);
        if (stillInWorld(vehicle, false)) {
            if (action == uiActionButton::FORCE_REPAIR) {
                // Condition 0 is what asks for the repair, and it is also a value at which the row
                // is disabled, so a second request cannot be made from a new menu.
                vehicle->setCondition(0.0f);
            } else if (cart ? cart->m_eState == ent::base_cart::IDLE : transport->m_eMode == ent::agent::MODE_IDLE) {
                // Idleness was tested again just above, as the vehicle may have set off while the
                // menu was open. It leaves its holder's slot before it is marked as trash; if the
                // holder is gone, only the mark is set.
                if (stillInWorld(holder, true))
                    holder->removeEnt(vehicle, cart ? cart->m_pHomeNode : transport->m_pHomeNode);
                vehicle->m_bTrash = true;
            }
        }
        // The menu closes even when the vehicle was gone or busy and nothing was done.
        close();
    });
    updateHeight();
}

uiResourceSelect* uiResourceSelect::openGoodsChooser(uiBox* root, const vec2& at, bool onlyAvailableCheck,
                                                     float rowExtra, goodsChoices choices,
                                                     std::function<void(ent::resource::type)> choose)
{
    if (!root) return nullptr;
    auto* menu = new uiResourceSelect(at, hud::scaledSize(180, 400));
    // The fill owns choices and choose, so they last for later rebuilds. As m_bOnlyAvailable
    // starts true, choices is told true on the first fill, and stays so when the check is not
    // offered.
    menu->m_fnFill = [onlyAvailableCheck, rowExtra, choices = std::move(choices),
                      choose = std::move(choose)](uiResourceSelect* list) {
        list->m_pList->clear();
        if (onlyAvailableCheck) list->addOnlyAvailableCheck();
        for (ent::resource::type good : choices(list->m_bOnlyAvailable)) {
            ent::resource record;
            record.m_eType = good;
            auto* button = new uiResourceButton(list->rowPosition(rowExtra), record, hud::scaledSize(140, 30), -1);
            // Each row has its own copy of choose and its good, and hands the good over before the
            // list closes.
            button->setOnClick([choose, good, list](uiBox*) {
                choose(good);
                list->close();
            });
            list->m_pList->addChild(button);
        }
        list->updateHeight();
    };
    // The first fill runs before the menu is attached and shown, so it appears with its rows and
    // height in place.
    menu->m_fnFill(menu);
    root->addChild(menu);
    menu->setVisible(true);
    return menu;
}

uiResourceSelect* uiResourceSelect::openVehicleMenu(uiBox* root, const vec2& at, ent::base* vehicle,
                                                    ent::building* holder)
{
    // A null vehicle or one of another class leaves both casts null, and then no menu is made.
    auto* cart = dynamic_cast<ent::base_cart*>(vehicle);
    auto* transport = dynamic_cast<ent::transport*>(vehicle);
    if (!root || (!cart && !transport)) return nullptr;
    auto* menu = new uiResourceSelect(at, hud::scaledSize(180, 400));
    // Set ahead of the fill, because addMakerButton reads both fields to decide which actions are
    // enabled.
    menu->m_pCart = cart;
    menu->m_pTransport = transport;
    menu->m_fnFill = [holder](uiResourceSelect* dialog) {
        dialog->m_pList->clear();
        dialog->addMakerButton(uiActionButton::FORCE_REPAIR, holder);
        dialog->addMakerButton(uiActionButton::DESTROY, holder);
    };
    menu->m_fnFill(menu);
    root->addChild(menu);
    menu->setVisible(true);
    return menu;
}
