#pragma once
// A headless town for the stable and the wagon shed: the kinds made by their
// creators and standing ACTIVE, horses and wagons spawned into the world,
// and frames of chosen length.

#include <gtest/gtest.h>

#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

class HorseTown : public ::testing::Test {
protected:
    uiMapView& world() { return room.hw.world(); }
    ent::building_stable* stable(const vec3& at = vec3())
    {
        auto* b = placeKind<ent::building_stable>(room.hw, "building_stable", at);
        world().m_dFrameTime = 0.0;
        return b;
    }
    ent::building_wagon_shed* shed(const vec3& at = vec3(400.0f, 0.0f, 0.0f))
    {
        auto* b = placeKind<ent::building_wagon_shed>(room.hw, "building_wagon_shed", at);
        world().m_dFrameTime = 0.0;
        return b;
    }
    ent::horse* horse(float age, bool male = false, bool draft = false)
    {
        ent::horse* h = room.hw.spawn(new ent::horse());
        h->m_flAge = age;
        h->m_flLifeSpan = 25.0f;
        h->m_bMale = male;
        h->m_bDraft = draft;
        return h;
    }
    // A wagon parked in the shed's slot, idle, with a horse harnessed at
    // this age (below 0: none).
    ent::horse_wagon* wagon(ent::building_wagon_shed& s, int slot, float harnessedAge = 5.0f)
    {
        auto* w = room.hw.spawn(new ent::horse_wagon());
        w->m_aflHarnessedAge[0] = harnessedAge;
        s.arriveEnt(w, s.m_aVehicleNodes[slot]);
        return w;
    }
    void frame(ent::building& b, double step)
    {
        world().m_dFrameTime = step;
        b.update();
        world().mergeNewEntities();
        world().m_dFrameTime = 0.0;
    }
    float stock(const ent::building& b, ent::resource::type type) { return b.getResourceAmount(type, false, false); }
    ent::citizen* worker(ent::building& b) { return hireWorker(room.hw, b); }

    townRecordRoom room;
};
