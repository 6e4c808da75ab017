#pragma once
// A town with ground, a grain farm and the fields the player draws for it:
// the field is made by its creator, given its corners as the field tool
// leaves them and laid out as the last corner lays it out.

#include <gtest/gtest.h>

#include "buildings/entity_creators.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "core/random.h"
#include "ent/plough_wagon.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

// Corners of a field whose edges run along the axes, the first at (x, z).
inline chunk_array<vec3> squareCorners(float x, float z, float w, float d)
{
    chunk_array<vec3> c;
    c.push(vec3(x, 0.0f, z));
    c.push(vec3(x + w, 0.0f, z));
    c.push(vec3(x + w, 0.0f, z + d));
    c.push(vec3(x, 0.0f, z + d));
    return c;
}

struct grainFieldTown {
    townRecordRoom room;
    ent::building_grain_farm* farm = nullptr;

    // The ground (a slope with a river along z = 0) only for the tests that
    // look at heights: it is the dear part of the set-up.
    explicit grainFieldTown(bool ground = false)
    {
        seedGameRandom(77);
        if (ground) room.hw.buildGround();
        farm = placeKind<ent::building_grain_farm>(room.hw, "building_grain_farm", vec3(0.0f, 0.0f, 900.0f));
    }

    uiMapView& world() { return room.hw.world(); }

    // A field of the crop drawn while `owner` was selected, laid out and built.
    ent::building_grain_field* drawField(const chunk_array<vec3>& corners, int crop = 6, ent::building* owner = nullptr)
    {
        auto* f = dynamic_cast<ent::building_grain_field*>(findEntityCreator("building_grain_field")());
        EXPECT_NE(f, nullptr);
        f->m_iCrop = crop;
        f->m_aRotation.clear();
        f->m_aRotation.push(crop);
        room.hw.spawn(f);
        f->m_aAreaPolygon = corners;
        world().m_pPrevSelected = owner;
        f->finishPlacement();
        f->m_eState = ent::building::ACTIVE;
        world().m_pPrevSelected = nullptr;
        return f;
    }

    // A plough standing in the farm's place with this many oxen.
    ent::plough_wagon* putPlough(int place, int oxen)
    {
        auto* p = room.hw.spawn(new ent::plough_wagon());
        farm->m_aVehicleSlots[place].m_pVehicle = p;
        p->m_pHomeNode = farm->m_aVehicleNodes.size() > place ? farm->m_aVehicleNodes[place] : nullptr;
        for (int i = 0; i < 2; ++i) p->m_aflHarnessedAge[i] = i < oxen ? 3.0f : -1.0f;
        return p;
    }
};
