#include "buildings/logistics/building_cart_parking.h"

#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "ent/cart.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

vehicleSlotSpan building_cart_parking::slots()
{
    return vehicleSlotSpan{m_aVehicleSlots, m_iVehicleSlots, &m_aVehicleNodes};
}

void building_cart_parking::init()
{
    building::init();
    m_bNoStorage = true;
    if (m_aParts.isEmpty()) addTownPart(*this, "building_cart_parking.tst", "building_cart_parking.build");
    createFence(str("fence14sections.tst"));
}

void building_cart_parking::addSlotNodes(std::initializer_list<vec3> local)
{
    if (!m_aVehicleNodes.isEmpty()) return;
    for (const vec3& at : local) m_aVehicleNodes.push(addNode(m_matWorld.transformPoint(at), true, false, false, true));
}

void building_cart_parking::createNodes()
{
    addSlotNodes({vec3(-10, 0, 30), vec3(-10, 0, 10), vec3(-10, 0, -10), vec3(-10, 0, -30)});
    if (!m_pEntrance && m_aVehicleNodes.size() > 1) m_pEntrance = m_aVehicleNodes[1];
    building::createNodes();
}

void building_cart_parking::save(archive& ar)
{
    building::save(ar);
    slots().save(ar);
}

void building_cart_parking::load(archive& ar)
{
    building::load(ar);
    slots().load(ar);
}

void building_cart_parking::postLoad()
{
    building::postLoad();
    slots().checkLoaded(*this);
}

void building_cart_parking::update()
{
    if (m_eState == ACTIVE) m_iWantedLaborers = slots().countRelocating();
    building::update();
}

void building_cart_parking::arriveEnt(base* vehicle, NavNode* node)
{
    slots().arrive(vehicle, node, sheltersVehicles());
}

void building_cart_parking::removeEnt(base*, NavNode* node) { slots().remove(node); }

void building_cart_parking::forgetFreed(base* freed) { slots().forget(freed); }

bool building_cart_parking::canDemolish(wstr& reason) { return slots().canDemolish(reason); }

std::shared_ptr<ai::task> building_cart_parking::getTransportTask(citizen* carrier)
{
    if (std::shared_ptr<ai::task> move = slots().planRelocation(*this)) return move;
    return building::getTransportTask(carrier);
}

bool building_cart_parking::hasFreeVehicleSlot(const int&) { return slots().hasFree(); }

NavNode* building_cart_parking::reserveVehicleSlot(base*, const int&) { return reserveVehicleSlotFor(nullptr); }

NavNode* building_cart_parking::reserveVehicleSlotFor(order* o) { return slots().reserve(o); }

void building_cart_parking::relocateVehicle(vehicleSlot* slot, building* target) { slots().relocateOwn(slot, target); }

void building_camp_parking::init()
{
    building::init();
    m_bNoConstruction = true;
    m_bNoStorage = true;
    if (m_aParts.isEmpty()) addTownPart(*this, "building_camp_parking.tst", nullptr);
    createFence(str("fence14sections.tst"));
}

void building_camp_parking::createNodes()
{
    const bool fresh = m_aVehicleNodes.isEmpty();
    addSlotNodes({vec3(4, 0, -20), vec3(4, 0, 0), vec3(4, 0, 20)});
    // A parking read back from a save finds its carts in the record.
    if (fresh && !m_bRestored && gpWorld) {
        for (int i = 0; i < m_iVehicleSlots && i < m_aVehicleNodes.size(); ++i) {
            NavNode* node = m_aVehicleNodes[i];
            if (!node || m_aVehicleSlots[i].m_pVehicle) continue;
            auto* c = new cart();
            c->setTypeName();
            c->setPosition(node->vPos);
            c->m_flAngle = m_flAngle + 90.0f;
            c->init();
            c->m_pHomeNode = node;
            c->m_bSheltered = false;
            gpWorld->m_aNewEnts.push(c);
            m_aVehicleSlots[i].m_pVehicle = c;
        }
    }
    building::createNodes();
}

} // namespace ent
