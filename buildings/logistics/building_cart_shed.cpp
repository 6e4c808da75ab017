#include "buildings/logistics/building_cart_shed.h"

#include <algorithm>
#include <cmath>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/logistics/cart_deliveries.h"
#include "buildings/town/town_parts.h"
#include "app/localisation.h"
#include "core/archive.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "core/log.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "world/map_view.h"
#include "world/vehicle_orders.h"

namespace ent {

namespace {

const vec3 kSlotPoints[building_cart_shed::SLOTS] = {vec3(-85, 0, 33), vec3(-85, 0, 15), vec3(-85, 0, -2),
                                                    vec3(-85, 0, -20), vec3(-85, 0, -35)};

vec2 shedPoint(const uiBox& panel, float x, float y)
{
    return vec2(panel.m_vPosition.x + hud::scaled(x), panel.m_vPosition.y + hud::scaled(y));
}

} // namespace

building_cart_shed::building_cart_shed()
{
    m_iMaxWorkers = DRIVERS;
    m_iVacancySex = citizen::MALE;
}

void building_cart_shed::init()
{
    m_iMaxWorkers = DRIVERS;
    m_iVacancySex = citizen::MALE;
    if (!m_aParts.isEmpty()) return;
    townParts::addPart(*this, townParts::modelIndex("building_cart_shed.tst"),
                       townParts::modelIndex("building_cart_shed.build"));
    createFence(str("fence_wood4x15.tst"));
}

void building_cart_shed::save(archive& ar)
{
    building::save(ar);
    for (const cartSlot& s : m_aVehicleSlots) {
        ar.writeEntRef(s.m_pVehicle);
        ar.writeOrderRef(s.m_pOrder);
        ar.writeBool(s.m_bAwaitingVehicle);
        ar.writeBool(s.m_bRelocating);
        ar.writeBool(s.m_bAwaitingRelocation);
        ar.writeEntRef(s.m_pRelocationTarget);
        ar.writeInt(s.m_pRelocationNode ? static_cast<int32_t>(s.m_pRelocationNode->iSaveIndex) : int32_t(-1));
    }
    ar.writeBool(m_bSupplyConstruction);
    ar.writeBool(m_bRegularDeliveries);
    ar.writeBool(m_bSpecialDeliveries);
    ar.writeInt(m_flMinCartFullness);
}

void building_cart_shed::load(archive& ar)
{
    building::load(ar);
    for (cartSlot& s : m_aVehicleSlots) {
        ar.readEntRef(&s.m_pVehicle);
        ar.readOrderRef(&s.m_pOrder);
        ar.readBool(s.m_bAwaitingVehicle);
        ar.readBool(s.m_bRelocating);
        ar.readBool(s.m_bAwaitingRelocation);
        ar.readEntRef(&s.m_pRelocationTarget);
        ar.readNodeRef(&s.m_pRelocationNode);
    }
    ar.readBool(m_bSupplyConstruction);
    ar.readBool(m_bRegularDeliveries);
    ar.readBool(m_bSpecialDeliveries);
    ar.readInt(m_flMinCartFullness);
    if (!std::isfinite(m_flMinCartFullness) || m_flMinCartFullness < 0.0f || m_flMinCartFullness > 1.0f) {
        logLine("WARNING: %s: minimum cart fullness %g out of range, clamped", className(),
                static_cast<double>(m_flMinCartFullness));
        m_flMinCartFullness = std::isfinite(m_flMinCartFullness) ? std::clamp(m_flMinCartFullness, 0.0f, 1.0f) : 0.5f;
    }
}

void building_cart_shed::update()
{
    if (m_eState == ACTIVE && m_aWorkers.isEmpty()) {
        int marked = 0;
        for (const cartSlot& s : m_aVehicleSlots) marked += s.m_pVehicle && s.m_bRelocating ? 1 : 0;
        m_iWantedLaborers = marked;
    }
    building::update();
}

void building_cart_shed::createNodes()
{
    m_pEntrance = addNode(m_matWorld.transformPoint(vec3(60, 0, 25)), true, false, false, true);
    m_aSlotNodes.clear();
    for (const vec3& at : kSlotPoints) m_aSlotNodes.push(addNode(m_matWorld.transformPoint(at), true, false, false, true));
    building::createNodes();
}

int building_cart_shed::slotOfNode(const NavNode* node) const
{
    for (int i = 0; i < m_aSlotNodes.size() && i < SLOTS; ++i)
        if (node && m_aSlotNodes[i] == node) return i;
    return -1;
}

void building_cart_shed::arriveEnt(base* vehicle, NavNode* node)
{
    const int i = slotOfNode(node);
    if (i < 0) return;
    cartSlot& s = m_aVehicleSlots[i];
    s.m_pVehicle = vehicle;
    s.m_pOrder = nullptr;
    s.m_bAwaitingVehicle = false;
    s.m_bAwaitingRelocation = false;
    if (auto* cart = dynamic_cast<base_cart*>(vehicle)) {
        cart->m_pHomeNode = node;
        cart->m_eState = base_cart::IDLE;
        cart->m_pMaster = nullptr;
        cart->m_bSheltered = true;
        cart->m_bInShed = true;
    }
}

void building_cart_shed::removeEnt(base* vehicle, NavNode* node)
{
    const int i = slotOfNode(node);
    if (i < 0) return;
    cartSlot& s = m_aVehicleSlots[i];
    s.m_pVehicle = nullptr;
    s.m_bAwaitingVehicle = false;
    s.m_bRelocating = false;
    if (auto* cart = dynamic_cast<base_cart*>(vehicle)) cart->m_bInShed = false;
}

void building_cart_shed::forgetFreed(base* e)
{
    for (cartSlot& s : m_aVehicleSlots) {
        if (s.m_pVehicle == e) s.m_pVehicle = nullptr;
        if (s.m_pRelocationTarget == e) {
            s.m_pRelocationTarget = nullptr;
            s.m_pRelocationNode = nullptr;
            s.m_bRelocating = false;
        }
    }
}

bool building_cart_shed::canDemolish(wstr& reason)
{
    for (const cartSlot& s : m_aVehicleSlots) {
        if (s.m_pVehicle || s.m_bAwaitingVehicle) {
            translate(reason, str("Need to relocate all carts first"), str(""));
            return false;
        }
    }
    for (const cartSlot& s : m_aVehicleSlots) {
        if (s.m_pOrder) {
            translate(reason, str("Need to cancel orders first"), str(""));
            return false;
        }
    }
    return building::canDemolish(reason);
}

chunk_array<chunk_array<vec3>> building_cart_shed::getYardPolygons()
{
    const mat4& at = m_aParts.isEmpty() ? m_matWorld : m_aParts[0]->m_matWorld;
    chunk_array<vec3> yard;
    for (const vec2& c : {vec2(-84, 7), vec2(74, 7), vec2(74, 85), vec2(-84, 85)})
        yard.push(at.transformPoint(vec3(c.x, 0, c.y)));
    chunk_array<chunk_array<vec3>> out;
    out.push(yard);
    return out;
}

bool building_cart_shed::hasFreeVehicleSlot(const int&)
{
    for (int i = 0; i < m_iVehicleSlots && i < SLOTS; ++i) {
        const cartSlot& s = m_aVehicleSlots[i];
        if (!s.m_pVehicle && !s.m_pOrder && !s.m_bAwaitingVehicle) return true;
    }
    return false;
}

base_cart* building_cart_shed::firstIdleCart() const
{
    for (const cartSlot& s : m_aVehicleSlots) {
        auto* cart = dynamic_cast<base_cart*>(s.m_pVehicle);
        if (cart && cart->m_eState == base_cart::IDLE && !s.m_bRelocating) return cart;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_cart_shed::getNextTask(citizen* worker)
{
    if (m_eState != ACTIVE) return building::getNextTask(worker);
    if (std::shared_ptr<ai::task> trip = planCartTask(worker, nullptr)) return trip;
    return building::getNextTask(worker);
}

std::shared_ptr<ai::task> building_cart_shed::planCartTask(citizen*, base_cart* given)
{
    base_cart* cart = given ? given : firstIdleCart();
    if (!cart) return nullptr;
    if (m_bSupplyConstruction)
        if (std::shared_ptr<ai::task> supply = planConstructionSupply(cart)) return supply;
    const bool chained = given != nullptr;
    if (m_bSpecialDeliveries)
        if (std::shared_ptr<ai::task> move = cartDeliveries::specialDelivery(*cart, chained, moveRequest::BY_CART))
            return move;
    if (m_bRegularDeliveries)
        return cartDeliveries::regularDelivery(*cart, chained, m_flMinCartFullness, m_flNextDeliveryScan);
    return nullptr;
}

std::shared_ptr<ai::task> building_cart_shed::planConstructionSupply(base_cart* cart)
{
    return cart ? cartDeliveries::constructionSupply(*cart, m_flMinCartFullness) : nullptr;
}

void building_cart_shed::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const auto check = [&](float y, const char* caption, bool& flag) {
        auto* box = new uiCheckBox(shedPoint(*panel, 40, y), hud::tr(caption));
        box->setChecked(flag);
        box->setOnClick([&flag](uiBox* clicked) { flag = static_cast<uiCheckBox*>(clicked)->isChecked(); });
        panel->addChild(box);
    };
    check(200, "Supply for construction", m_bSupplyConstruction);
    check(220, "Regular deliveries", m_bRegularDeliveries);
    check(240, "Special deliveries", m_bSpecialDeliveries);
    panel->addChild(new uiStatic(shedPoint(*panel, 40, 320), hud::scaledSize(250, 18), hud::tr("Minimum cart fullness:"), false));
    auto* slider = new uiSliderBar(shedPoint(*panel, 40, 335), hud::scaledSize(340, 20));
    slider->setValue(m_flMinCartFullness);
    slider->m_bShowLabel = true;
    slider->m_bPercentLabel = true;
    slider->m_flLabelScale = 100.0f;
    slider->setOnValueChange([this](uiBox*, const float& value) { m_flMinCartFullness = std::clamp(value, 0.0f, 1.0f); });
    panel->addChild(slider);
}

} // namespace ent
