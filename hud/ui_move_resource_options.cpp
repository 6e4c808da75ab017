/*
 * Runs the dialog that sends part of a building's stock away by cart or wagon. The constructor
 * looks for sheds and vehicles first, because failure() judges by the flags they set, and it
 * builds rows only when no reason stands against a move. A row's edit box and its arrow both lead
 * to moveResource, which closes the dialog and has gpMap start the choice of a destination. The
 * listed amounts are those of the moment of opening, so moveResource asks for the free stock
 * again.
 */
#include "hud/ui_move_resource_options.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_text_link.h"
#include "buildings/building.h"
#include "core/number_text.h"
#include "ent/agent.h"
#include "ent/base_cart.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "menus/ui_help_dialog.h"
#include "text/help_topics.h"
#include "world/map_view.h"
#include "world/occupied_space.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3 kMoveGrey{0.15625f, 0.15625f, 0.15625f};
// The mode of a driven vehicle that waits for repair.
const int kBrokenMode = 7;

// Reservations may exceed the stock: 10 held with 12 reserved gives 0, not -2.
float available(const ent::resource& r, float reservedOut) { return std::max(0.0f, r.m_flAmount - reservedOut); }

} // namespace

uiMoveResourceOptions::uiMoveResourceOptions(const vec2& framePosition, const vec2& frameSize, ent::building* building,
                                             const bool& byWagon)
    : uiOptionDialog(framePosition, frameSize, building), m_bByWagon(byWagon)
{
    findSheds();
    findVehicle();
    float y = 45.0f;
    if (failure().isEmpty()) {
        chunk_array<float> incoming;
        // The reserved amounts are matched to the resources by index below. The incoming amounts
        // are needed only for the call.
        m_aResources = building->getResourceSummary(m_aReservedOut, incoming);
        for (int i = 0; i < m_aResources.size(); ++i) {
            const ent::resource& r = m_aResources[i];
            if (!listed(r.m_eType)) continue;
            // The first row has y = 70 and each further one 25 more. draw walks the same list from
            // 65 with the same step and the same listed() test; the two must stay in step, or the
            // controls leave their backgrounds.
            y += 25;
            // The last argument is false so that merely leaving the field does not report an edit,
            // which would start a move.
            uiEditBox* box = addNumberBox(220, y - 3, 0, false);
            const int type = r.m_eType;
            box->setOnEdit([this, type](uiEditBox* edited) { moveResource(type, edited); });
            // A resource without an entry in the reserved list counts as having nothing reserved.
            const float free = available(r, i < m_aReservedOut.size() ? m_aReservedOut[i] : 0.0f);
            auto* link = new uiTextLink(at(155, y - 1), hud::scaledSize(40, 15));
            link->setText(formatAmount(free));
            link->setTooltip(hud::tr("Click to copy the amount"), wstr());
            link->setOnClick([box, free](uiBox*) {
                wstr text;
                // The cap keeps the rounded value within the range of int. Rounding up does no
                // harm: 7.6 is copied as 8, and moveResource cuts it back to 7.6.
                text.format("%i", static_cast<int>(std::lround(std::min(free, 1e7f))));
                box->setEditText(text);
                box->m_iCaret = box->m_iSelStart = box->m_iSelEnd = text.length();
            });
            addChild(link);
            auto* arrow = new uiButton40(at(280, y - 4));
            arrow->m_iIcon = hud::texture("ui_button_40_arrow.png");
            arrow->setOnClick([this, type, box](uiBox*) { moveResource(type, box); });
            addChild(arrow);
        }
    }
    auto* help = new uiButton(vec2(m_vFramePosition.x + m_vFrameSize.x - hud::scaled(29), at(0, 3).y),
                              vec2(std::round(24.5f * hud::scale()), std::round(24.5f * hud::scale())), wstr());
    help->setTexture(hud::texture("ui_help_button2.png"));
    help->setHoverTexture(hud::texture("ui_help_button2_hover.png"));
    help->setPressedTexture(hud::texture("ui_help_button2_pressed.png"));
    help->setTooltip(hud::tr("Help"), wstr());
    help->setOnClick([this](uiBox*) {
        setVisible(false);
        uiHelpDialog::open(helpPage::MOVING_RESOURCES);
    });
    addChild(help);
    // With two rows y ends at 95, so the frame is 150 high and moves up by 129 units. lift comes
    // last because it shifts the children that exist by then, the help button included.
    m_vFrameSize.y = hud::scaled(y + 35 + 20);
    lift(hud::scaled(y + 35 - 1));
}

bool uiMoveResourceOptions::listed(int type) { return type != ent::resource::LOGS && type != ent::resource::WATER; }

void uiMoveResourceOptions::findSheds()
{
    if (!gpMap) return;
    for (ent::base* e : gpMap->m_aBuildings) {
        if (!e || !e->isBuilding()) continue;
        auto* b = static_cast<ent::building*>(e);
        // A cart shed still being built already counts; wagons wait for a
        // wagon shed that stands.
        const bool counts = m_bByWagon
                                ? b->m_eState == ent::building::ACTIVE && b->getTypeName() == "building_wagon_shed"
                                : b->getTypeName() == "building_cart_shed";
        if (!counts) continue;
        m_bShedBuilt = true;
        // The search goes on after the first shed, since a later one may have the workers.
        if (b->m_aWorkers.size() > 0) m_bShedStaffed = true;
    }
}

void uiMoveResourceOptions::findVehicle()
{
    if (!gpMap) return;
    for (ent::base* e : gpMap->m_aEnts) {
        if (!e) continue;
        // Hand carts are not agents: any cart of the town's sheds will do,
        // unless it waits for repair.
        if (!m_bByWagon && e->isCart()) {
            const ent::base_cart* cart = ent::asCart(e);
            if (cart && cart->m_eState == ent::base_cart::BROKEN) continue;
            m_bVehicleAvailable = true;
            return;
        }
        // The isAgent test has to come before the cast below, which checks nothing itself.
        if (!m_bByWagon || !e->isHorseWagon() || !e->isAgent()) continue;
        const auto* wagon = static_cast<const ent::agent*>(e);
        // A wagon counts only if it is resident, in whatever mode except the broken one.
        if (wagon->m_bResident && wagon->m_eMode != kBrokenMode) {
            m_bVehicleAvailable = true;
            return;
        }
    }
}

wstr uiMoveResourceOptions::failure() const
{
    // The order decides which reason shows when several hold: the shed first, then the vehicle,
    // then the workers.
    if (!m_bShedBuilt) return hud::tr(m_bByWagon ? "No wagon shed built" : "No cart shed built");
    if (!m_bVehicleAvailable)
        return hud::tr(m_bByWagon ? "No wagons available to move resources"
                                  : "No carts available in a cart shed to move resources");
    if (!m_bShedStaffed)
        return hud::tr(m_bByWagon ? "No workers hired in a wagon shed" : "No workers hired in a cart shed");
    return wstr();
}

void uiMoveResourceOptions::moveResource(int type, uiEditBox* amountBox)
{
    if (!gpMap) return;
    const float free = freeStockOf(*m_pBuilding, type);
    // A negative entry becomes 0 and a large one is cut: 500 typed with 120 free moves 120.
    float amount = std::min(static_cast<float>(std::max(0, amountBox->getInt())), free);
    if (!(amount > 0.0f)) {
        gpMap->postMessage(hud::tr("No amount specified"), nullptr, NO_TOWN, false);
        return;
    }
    // With 10.4 free, typing 10 would leave 0.4 behind, so all 10.4 go; typing 9 leaves 1.4, which
    // stays.
    if (free - amount > 0.0f && free - amount < 1.0f) amount = free;
    moveChoice choice;
    choice.m_iResource = type;
    choice.m_flAmount = amount;
    // The members are copied before the dialog is hidden, because it is set to be deleted on
    // hiding; from there on only locals and gpMap are used.
    bool byWagon = m_bByWagon;
    ent::building* source = m_pBuilding;
    setVisible(false);
    gpMap->startChooseDestination(source, choice, byWagon);
    // The selection is cleared directly, so the change has to be announced by the call that
    // follows.
    gpMap->m_pSelected = nullptr;
    gpMap->onSelectionChanged();
}

void uiMoveResourceOptions::draw()
{
    if (!m_bVisible) return;
    drawFrameAndTitle(hud::tr(m_bByWagon ? "Move resources by wagon" : "Move resources by cart"));
    const wstr why = failure();
    if (!why.isEmpty()) {
        const float width = m_vFrameSize.x - hud::scaled(20);
        hud::text(why, m_vFramePosition.x + hud::scaled(10) + (width - hud::textWidth(why)) * 0.5f,
                  m_vFramePosition.y + hud::scaled(50), kMoveGrey);
    } else {
        hud::text(hud::tr("Available"), at(155, 45).x, at(155, 45).y, kMoveGrey);
        hud::text(hud::tr("To move"), at(220, 45).x, at(220, 45).y, kMoveGrey);
        const int skin = morvena::kSkinButtonHover;
        float row = 65;
        for (const ent::resource& r : m_aResources) {
            if (!listed(r.m_eType)) continue;
            hud::rect(at(10, row), hud::scaledSize(350, 22), hud::kBlack, 0.15f, skin);
            hud::image(resourceIconTexture(r.m_eType), at(12, row + 2), hud::scaledSize(20, 20));
            hud::text(ent::resource::getName(r), at(35, row + 4).x, at(35, row + 4).y, hud::kBlack);
            row += 25;
        }
    }
    // The children come last, so that the edit boxes, links and arrows lie over the row
    // backgrounds.
    uiBox::draw();
}
