/*
 * Answers questions about fields, orchards and coops for callers that hold only a base pointer.
 * Each method casts to the kind it needs; an entity of another kind is ignored, gives null or
 * false, or, for yards, is passed on to townKinds.
 */
#include "buildings/farming/farming_kinds.h"

#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_orchard.h"

namespace {

// Gives null for a null pointer as well as for another kind, so one test in each caller covers
// both.
ent::building_grain_field* asField(ent::base* e) { return dynamic_cast<ent::building_grain_field*>(e); }

} // namespace

void farmingKinds::startFieldCrop(ent::base* field, int crop)
{
    ent::building_grain_field* f = asField(field);
    if (!f) return;
    f->m_iCrop = crop;
    // The rotation must have an entry before the modulo below, which would otherwise divide by
    // zero. With three entries and an index of 5, slot 2 is replaced.
    if (f->m_aRotation.isEmpty()) f->m_aRotation.push(crop);
    f->m_aRotation[f->m_iRotationIndex % f->m_aRotation.size()] = crop;
    // The new crop starts from nothing: growth, ripeness and work begun for the old one are
    // dropped.
    f->m_ePhase = ent::PHASE_IDLE;
    f->m_flGrowth = 0.0f;
    f->m_flRipeness = 0.0f;
    f->m_iWorkUnitsStarted = 0;
}

void farmingKinds::setFieldOutline(ent::base* field, const chunk_array<vec3>& corners)
{
    if (ent::building_grain_field* f = asField(field)) f->m_aAreaPolygon = corners;
}

// Points into the field itself, so the caller can change the edge in place; valid only while the
// field lives.
int* farmingKinds::fieldAnchor(ent::base* field)
{
    ent::building_grain_field* f = asField(field);
    return f ? &f->m_iEntranceEdge : nullptr;
}

void farmingKinds::finishFieldPlacement(ent::base* field)
{
    if (ent::building_grain_field* f = asField(field)) f->finishPlacement();
}

bool farmingKinds::fieldHasTreesToRemove(ent::base* field)
{
    ent::building_grain_field* f = asField(field);
    return f && !f->m_aTreesToRemove.isEmpty();
}

ent::base* farmingKinds::fieldOwner(ent::base* field)
{
    ent::building_grain_field* f = asField(field);
    return f ? f->owner() : nullptr;
}

void farmingKinds::assignField(ent::base* field, ent::building* owner, int kind)
{
    ent::building_grain_field* f = asField(field);
    if (!f) return;
    switch (kind) {
    case FIELD_OF_FARM: f->assignToFarm(dynamic_cast<ent::building_grain_farm*>(owner)); break;
    case FIELD_OF_COWSHED: f->assignToCowshed(owner); break;
    case FIELD_OF_SHEEP_FARM: f->assignToSheepFarm(owner); break;
    default: break;
    }
}

// An orchard's yard is shaped like a house's: its four corners are the points
// the player drags.
bool farmingKinds::yardCorners(ent::base* owner, chunk_array<vec2>& corners)
{
    auto* orchard = dynamic_cast<ent::building_orchard*>(owner);
    // An orchard with fewer than four corners is left to townKinds, which also keeps the loop
    // below within the polygon.
    if (!orchard || orchard->m_aAreaPolygon.size() < 4) return townKinds::yardCorners(owner, corners);
    // Height is dropped: the second coordinate of each corner is the world's z.
    for (int i = 0; i < 4; ++i) corners.push(vec2(orchard->m_aAreaPolygon[i].x, orchard->m_aAreaPolygon[i].z));
    return true;
}

void farmingKinds::setYardOutline(ent::base* owner, const chunk_array<vec3>& corners)
{
    if (auto* orchard = dynamic_cast<ent::building_orchard*>(owner))
        orchard->setYardCorners(corners);
    else
        townKinds::setYardOutline(owner, corners);
}

void farmingKinds::relocateChickens(ent::base* from, ent::building* to)
{
    auto* source = dynamic_cast<ent::building_chick_farm*>(from);
    auto* target = dynamic_cast<ent::building_chick_farm*>(to);
    // A coop is never told to send its chickens to itself.
    if (source && target && source != target) source->assignRelocation(target);
}
