#pragma once
// Orchards and hopyards standing as ghosts or finished in a headless town,
// their yards given by hand or laid by the ghost's own rules.

#include <gtest/gtest.h>

#include "buildings/entity_creators.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "core/random.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

// The corners of the default ghost yard round (x, z) (a 280 x 280 square,
// clockwise, edge 0 in front of the door), turned `shift` places so that
// edge 0 lies on another side; half side `half`, moved `dz` along z.
inline chunk_array<vec3> yardSquare(int shift = 0, float half = 140.0f, float dz = 0.0f)
{
    const vec3 c[4] = {vec3(-half, 0, half + dz), vec3(-half, 0, -half + dz), vec3(half, 0, -half + dz),
                       vec3(half, 0, half + dz)};
    chunk_array<vec3> out;
    for (int i = 0; i < 4; ++i) out.push(c[(i + shift) % 4]);
    return out;
}

// A yard kind made by its creator and standing as a ghost at `at`, its yard
// laid as the ghost's first frame lays it.
template <class Kind>
Kind* yardGhost(townWorld& hw, const char* kind, const vec3& at = vec3())
{
    auto* b = dynamic_cast<Kind*>(findEntityCreator(kind)());
    EXPECT_NE(b, nullptr) << kind;
    b->setPosition(at);
    hw.spawn(b);
    b->m_eState = ent::building::PLACING;
    b->setDefaultCorners();
    b->snapCorners();
    b->layYard();
    return b;
}

// A finished yard kind at `at`: the ghost's default yard, nodes made by the
// kind, standing ACTIVE with an entrance.
template <class Kind>
Kind* finishedYard(townWorld& hw, const char* kind, const vec3& at = vec3())
{
    Kind* b = yardGhost<Kind>(hw, kind, at);
    b->createNodes();
    releaseQueuedRequests(hw.world());
    if (!b->m_pEntrance) b->m_pEntrance = hw.addNode(at + vec3(-50, 0, 0));
    b->m_eState = ent::building::ACTIVE;
    return b;
}
