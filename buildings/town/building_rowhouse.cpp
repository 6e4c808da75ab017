/*
 * Manages a block and its flats as separate buildings that point at each other. The first active
 * update with an empty list makes the flats, init points listed flats back at the block, and a
 * fade-out of the block is passed on to them. Whichever side is destroyed first clears the other's
 * pointer.
 */
#include "buildings/town/building_rowhouse.h"

#include "buildings/town/building_rowhouse_apartment.h"
#include "buildings/town/town_kit.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent {

building_rowhouse::~building_rowhouse()
{
    // A flat outliving its block must not reach back into it.
    for (building_rowhouse_apartment* unit : m_aApartments)
        if (unit && unit->m_pRowhouse == this) unit->m_pRowhouse = nullptr;
}

void building_rowhouse::init()
{
    m_bShowHiring = false;
    for (building_rowhouse_apartment* unit : m_aApartments)
        if (unit) unit->m_pRowhouse = this;
    if (!m_aParts.isEmpty()) return;
    townKit::addPart(*this, "building_rowhouse.tst", "building_small_chapel1.build");
}

void building_rowhouse::save(archive& ar)
{
    building::save(ar);
    ar.writeEntRefArray(m_aApartments);
}

void building_rowhouse::load(archive& ar)
{
    building::load(ar);
    ar.readEntRefArray(m_aApartments);
    // More than UNITS flats refuse the record; fewer are accepted, and an empty list is filled by
    // the next active update.
    if (m_aApartments.size() > UNITS) townParts::refuseRecord(*this, "too many flats", m_aApartments.size());
}

void building_rowhouse::update()
{
    if (m_eState == ACTIVE && m_aApartments.isEmpty()) makeApartments();
    building::update();
}

void building_rowhouse::makeApartments()
{
    for (int i = 0; i < UNITS; ++i) {
        auto* unit = new building_rowhouse_apartment();
        unit->setPosition(m_vPos);
        unit->m_matWorld = m_matWorld;
        unit->m_pRowhouse = this;
        unit->init();
        // A flat starts out ACTIVE, with no construction of its own to pass through.
        unit->m_eState = ACTIVE;
        unit->m_flFade = 1.0f;
        m_aApartments.push(unit);
        if (gpWorld) gpWorld->m_aNewEnts.push(unit);
        unit->setTypeName();
    }
}

vec3 building_rowhouse::getCenter()
{
    const float lift = m_aParts.isEmpty() || m_aParts[0]->m_aInstances.isEmpty() ? 0.0f : m_aParts[0]->m_aInstances[0];
    return m_vPos + vec3(0.0f, lift, 0.0f);
}

void building_rowhouse::startFadeOut(const float& delay)
{
    // The flats go with their block, as any demolished home goes.
    for (building_rowhouse_apartment* unit : m_aApartments)
        if (unit) unit->startFadeOut(delay);
    building::startFadeOut(delay);
}

void building_rowhouse::forgetApartment(building_rowhouse_apartment* unit)
{
    // The slot is set to null, not erased. The list stays non-empty, so update makes no
    // replacement flats, and the remaining flats keep their numbers in the panel.
    for (building_rowhouse_apartment*& slot : m_aApartments)
        if (slot == unit) slot = nullptr;
}

} // namespace ent
