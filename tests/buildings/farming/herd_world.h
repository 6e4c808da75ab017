#pragma once
// A headless town for the cowshed and the sheep farm: the kinds made by
// their creators and standing ACTIVE, animals spawned into the world, a
// stand-in building as pasture, and frames of chosen length at chosen times.

#include <gtest/gtest.h>

#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_sheep_farm.h"
#include "ent/livestock_animal.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

class HerdTown : public ::testing::Test {
protected:
    // Month 0 = January; the middle of the month.
    static double monthTime(int month) { return (month + 0.5) * 20000.0 / 12.0; }

    uiMapView& world() { return room.hw.world(); }
    ent::building_cowshed* cowshed(const vec3& at = vec3())
    {
        auto* b = placeKind<ent::building_cowshed>(room.hw, "building_cowshed", at);
        world().m_dFrameTime = 0.0;
        return b;
    }
    ent::building_sheep_farm* sheepFarm(const vec3& at = vec3())
    {
        auto* b = placeKind<ent::building_sheep_farm>(room.hw, "building_sheep_farm", at);
        world().m_dFrameTime = 0.0;
        return b;
    }
    // A building that stands in for a field laid out as pasture.
    ent::building* pasture(const vec3& at = vec3(500.0f, 0.0f, 0.0f))
    {
        return placeKind<ent::building>(room.hw, "building_well", at);
    }
    ent::cow* cow(float age, bool male = false, bool ox = false)
    {
        ent::cow* c = room.hw.spawn(new ent::cow());
        c->m_flAge = age;
        c->m_flLifeSpan = 20.0f;
        c->m_bMale = male || ox;
        c->m_bDraft = ox;
        return c;
    }
    ent::sheep* sheep(float age, bool male = false)
    {
        ent::sheep* s = room.hw.spawn(new ent::sheep());
        s->m_flAge = age;
        s->m_flLifeSpan = 20.0f;
        s->m_bMale = male;
        return s;
    }
    // An adult of either kind, for what both kinds do alike.
    ent::livestock_animal* kept(bool flock, float age)
    {
        return flock ? static_cast<ent::livestock_animal*>(sheep(age)) : cow(age);
    }
    void frame(ent::building& b, double step)
    {
        world().m_dFrameTime = step;
        b.update();
        world().mergeNewEntities();
        world().m_dFrameTime = 0.0;
    }
    void setMonth(int month) { world().m_dYearTime = monthTime(month); }
    ent::citizen* worker(ent::building& b) { return hireWorker(room.hw, b); }

    townRecordRoom room;
};
