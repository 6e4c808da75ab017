#pragma once
// A small world for the pits, quarries, deposits and the stone mining camp:
// flat ground of the town's island, the hole model and its snow block, and
// the kinds placed as the level and the build bar leave them.

#include <string>
#include <vector>

#include "assets/model.h"
#include "assets/point_list.h"
#include "buildings/production/building_base_deposit.h"
#include "buildings/production/building_clay_pit.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/stone_cart.h"
#include "render/terrain/pit_patches.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"
#include "world/gpu_seam.h"

constexpr int kMiningIsland = 1;
// The hole's half size: four by four cells around the pit's origin.
constexpr float kHoleHalf = 2.0f * terrain::CELL_SIZE;

class miningWorld {
public:
    miningWorld()
    {
        room.hw.buildGround([](float, float) { return 10.0f; });
        world().m_iMainIsland = kMiningIsland;
        auto* hole = new model(0, 0, 0, str(""), str("pit_hole.tst"));
        for (const vec2& c : {vec2(-kHoleHalf, -kHoleHalf), vec2(kHoleHalf, -kHoleHalf), vec2(kHoleHalf, kHoleHalf),
                              vec2(-kHoleHalf, kHoleHalf)}) {
            modelVertex v;
            v.position = vec3(c.x, 0.0f, c.y);
            hole->m_aVertices.push(v);
        }
        world().m_assets.m_aModels.push(hole);
        // The floor: one triangle, the half of the hole with x + z < 0.
        auto* snow = new pointList();
        snow->m_sName = "pit_hole.snowblock";
        for (const vec3& p : {vec3(-20, 0, -20), vec3(20, 0, -20), vec3(-20, 0, 20)}) snow->m_aPoints.push(p);
        snow->m_bSnowBlock = true;
        world().m_assets.m_aPointLists.push(snow);
        // One node of the town's island, so the ground around is its land.
        island = room.hw.addNode(vec3(0, 0, 0), kMiningIsland);
        island->iChunk = world().getTerrainChunkIndex(island->vPos);
    }

    uiMapView& world() { return room.hw.world(); }

    template <class Kind>
    Kind* place(const char* kind, const vec3& at, int32_t state = ent::building::ACTIVE)
    {
        Kind* b = placeKind<Kind>(room.hw, kind, at, state);
        b->updateTransforms();
        return b;
    }

    // A deposit as the level loader makes it: variant first, no init.
    template <class Kind>
    Kind* levelDeposit(const char* kind, const vec3& at, int variant = 0)
    {
        auto* d = dynamic_cast<Kind*>(findEntityCreator(kind)());
        d->setPosition(at);
        d->setVariant(variant);
        d->setTypeName();
        world().m_aNewEnts.push(d);
        world().mergeNewEntities();
        d->updateTransforms();
        d->startConstruction();
        releaseQueuedRequests(world());
        d->m_eState = ent::building::ACTIVE;
        return d;
    }

    ent::citizen* man()
    {
        auto* c = room.hw.spawn(new ent::citizen());
        c->m_iSex = 1;
        return c;
    }

    ent::stone_cart* cartIn(ent::building_stone_mining_camp& camp, int slot)
    {
        auto* cart = room.hw.spawn(new ent::stone_cart());
        cart->m_pHomeNode = camp.m_aVehicleNodes[slot];
        camp.m_aVehicleSlots[slot].m_pVehicle = cart;
        return cart;
    }

    void remove(ent::base* e)
    {
        e->m_bTrash = true;
        world().removeTrash();
    }

    townRecordRoom room;
    NavNode* island = nullptr;
};
