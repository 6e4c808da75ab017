#include "buildings/farming/farming_kinds.h"

#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"

namespace {

ent::building_grain_field* asField(ent::base* e) { return dynamic_cast<ent::building_grain_field*>(e); }

} // namespace

void farmingKinds::startFieldCrop(ent::base* field, int crop)
{
    ent::building_grain_field* f = asField(field);
    if (!f) return;
    f->m_iCrop = crop;
    if (f->m_aRotation.isEmpty()) f->m_aRotation.push(crop);
    f->m_aRotation[f->m_iRotationIndex % f->m_aRotation.size()] = crop;
    f->m_ePhase = ent::PHASE_IDLE;
    f->m_flGrowth = 0.0f;
    f->m_flRipeness = 0.0f;
    f->m_iWorkUnitsStarted = 0;
}

void farmingKinds::setFieldOutline(ent::base* field, const chunk_array<vec3>& corners)
{
    if (ent::building_grain_field* f = asField(field)) f->m_aAreaPolygon = corners;
}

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

void farmingKinds::relocateChickens(ent::base* from, ent::building* to)
{
    auto* source = dynamic_cast<ent::building_chick_farm*>(from);
    auto* target = dynamic_cast<ent::building_chick_farm*>(to);
    if (source && target && source != target) source->assignRelocation(target);
}
