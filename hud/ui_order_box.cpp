/*
 * Shows a maker's current order by reading the order pointer afresh through the maker's field each
 * time, so no order is kept here. Each update shows or hides the box to match the field and copies
 * the order's progress into the bar. Drawing then writes the vehicle's name and the lines from
 * waitingLines, which compares the owner's free stock with what woodFor gives for the kind. The
 * child bar and button are drawn last, over the background.
 */
#include "hud/ui_order_box.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_progress_bar.h"
#include "buildings/building.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "world/map_messages.h"
#include "world/map_view.h"
#include "world/vehicle_orders.h"

uiOrderBox::uiOrderBox(const vec2& position, const vec2& size, order** orderField, ent::building* owner)
    : uiBox(position, size), m_ppOrder(orderField), m_pOwner(owner)
{
    m_pProgressBar = new uiProgressBar(vec2(position.x + hud::scaled(2), position.y + size.y - hud::scaled(7)),
                                       vec2(size.x - hud::scaled(4), hud::scaled(5)));
    addChild(m_pProgressBar);
    auto* client = new uiButton(vec2(position.x + size.x - hud::scaled(142), position.y + hud::scaled(2)),
                                hud::scaledSize(140, 30), hud::tr("Client"));
    makeStandardButton(*client);
    // The order is looked up at the click, not when the button is made, so the button follows
    // whichever order the maker holds by then.
    client->setOnClick([this](uiBox*) {
        const order* o = current();
        if (o && o->m_pClient && gpMap) gpMap->selectBuilding(o->m_pClient);
    });
    addChild(client);
    m_pClientButton = client;
    m_bVisible = current() != nullptr;
}

float uiOrderBox::woodFor(int kind)
{
    switch (kind) {
    case VEHICLE_WAGON: return 3000.0f;
    case VEHICLE_CART:
    case VEHICLE_MINING_CART: return 1500.0f;
    default: return 2000.0f;
    }
}

void uiOrderBox::update()
{
    // setVisible runs only when the order appears or goes, not on each frame.
    order* o = current();
    if (o && !m_bVisible)
        setVisible(true);
    else if (!o && m_bVisible)
        setVisible(false);
    if (o) m_pProgressBar->m_flValue = o->m_flProgress;
    uiBox::update();
}

std::vector<wstr> uiOrderBox::waitingLines() const
{
    std::vector<wstr> lines;
    order* o = current();
    // An order with progress above 0 has no lines, and without an owner there is no stock to
    // compare with.
    if (!o || o->m_flProgress > 0.0f || !m_pOwner) return lines;
    if (o->m_iAnimalsNeeded > 0) {
        wstr animals;
        animals.format(hud::tr("%i/%i animals").c_str(), o->compactPointerList(), o->m_iAnimalsNeeded);
        lines.push_back(animals);
    }
    const float wood = woodFor(o->m_iKind);
    const auto material = [this](ent::resource::type t, float needed) {
        wstr line = ent::resource::getNameByValue(t);
        line += wstr(u": ");
        line += formatAmount(freeStockOf(*m_pOwner, t));
        line += wstr(u"/");
        line += formatAmount(needed);
        return line;
    };
    lines.push_back(material(ent::resource::WOOD, wood));
    // Metal parts are a hundredth of the wood: a wagon's 3000 wood asks for 30, a cart's 1500 for
    // 15.
    if (m_pOwner->getTypeName() != "building_boatyard")
        lines.push_back(material(ent::resource::METAL_PARTS, wood * 0.01f));
    return lines;
}

void uiOrderBox::draw()
{
    order* o = current();
    // The field is tested again because the maker may have dropped its order since the last
    // update.
    if (!o || !m_bVisible) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.2f, morvena::kSkinButtonHover);
    const float x = m_vPosition.x + hud::scaled(2);
    hud::text(getVehicleTypeName(o->m_iKind), x, m_vPosition.y + hud::scaled(2), hud::kBlack);
    const std::vector<wstr> lines = waitingLines();
    // Without an animals line the materials still start at 37.
    float y = o->m_iAnimalsNeeded > 0 ? 22.0f : 37.0f;
    // With animals the lines fall at 22, 37 and 52; without them wood stays at 37 and metal parts
    // at 52.
    for (const wstr& line : lines) {
        hud::text(line, x, m_vPosition.y + hud::scaled(y), hud::kBlack);
        y += 15.0f;
    }
    uiBox::draw();
}
