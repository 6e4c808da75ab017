/*
 * Sets up two kinds of cart parking: a four-slot one that is built and a three-slot camp one that
 * needs no construction. Each adds its model only when it has no parts yet, then lays out its slot
 * nodes. The camp parking also fills its free slots with new carts the first time its nodes are
 * made.
 */
#include "buildings/logistics/building_cart_parking.h"

#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "ent/cart.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

void building_cart_parking::init()
{
    building::init();
    m_bNoStorage = true;
    if (m_aParts.isEmpty()) addTownPart(*this, "building_cart_parking.tst", "building_cart_parking.build");
    createFence(str("fence14sections.tst"));
}

void building_cart_parking::createNodes()
{
    addSlotNodes({vec3(-10, 0, 30), vec3(-10, 0, 10), vec3(-10, 0, -10), vec3(-10, 0, -30)});
    // The second slot node doubles as the entrance unless one is already set.
    if (!m_pEntrance && m_aVehicleNodes.size() > 1) m_pEntrance = m_aVehicleNodes[1];
    building::createNodes();
}

bool building_cart_parking::canDemolish(wstr& reason) { return slots().canDemolish(reason); }

std::shared_ptr<ai::task> building_cart_parking::getTransportTask(citizen* carrier) { return relocationFirst(carrier); }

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
    // Must be read before the slot nodes are added: afterwards the list is no longer empty and no
    // carts would be made.
    const bool fresh = m_aVehicleNodes.isEmpty();
    addSlotNodes({vec3(4, 0, -20), vec3(4, 0, 0), vec3(4, 0, 20)});
    // A parking read back from a save finds its carts in the record.
    if (fresh && !m_bRestored && gpWorld) {
        for (int i = 0; i < m_iVehicleSlots && i < m_aVehicleNodes.size(); ++i) {
            NavNode* node = m_aVehicleNodes[i];
            // A slot that already holds a vehicle is passed over, so its pointer is not
            // overwritten.
            if (!node || m_aVehicleSlots[i].m_pVehicle) continue;
            auto* c = new cart();
            c->setTypeName();
            c->setPosition(node->vPos);
            c->m_flAngle = m_flAngle + 90.0f;
            c->init();
            c->m_pHomeNode = node;
            c->m_bSheltered = false;
            // The cart is queued with the world's new entities and also put in the slot, which
            // counts as taken from here on.
            gpWorld->m_aNewEnts.push(c);
            m_aVehicleSlots[i].m_pVehicle = c;
        }
    }
    building::createNodes();
}

} // namespace ent
