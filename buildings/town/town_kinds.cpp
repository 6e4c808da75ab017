/*
 * Answers the world's calls about entities it holds as plain ent::base by casting each to the town
 * kind that can answer and passing the call on. When the cast fails, the yard and chain calls go
 * to silentKinds, while fence snapping returns false and adding a guard point does nothing. No
 * state is kept here; the results live in the entities or in the caller's output arguments.
 */
#include "buildings/town/town_kinds.h"

#include "buildings/production/building_base_deposit.h"
#include "buildings/town/building_bench.h"
#include "buildings/town/building_bridge.h"
#include "buildings/town/building_fence.h"
#include "buildings/town/building_guard_point.h"
#include "buildings/town/building_guardhouse.h"
#include "buildings/town/building_hata.h"
#include "buildings/town/building_tree.h"
#include "world/hover_type.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace {

// A null entity gives null just as a wrong type does, so callers test only the result.
template <class T>
T* as(ent::base* e)
{
    return dynamic_cast<T*>(e);
}

} // namespace

// The kind picks the branch and the ghost's real type must match it. A FENCE kind with a bench
// ghost returns false at once; silentKinds sees only the kinds that no branch names.
bool townKinds::applyVariant(ent::base* ghost, int kind, int variant, const str& text)
{
    if (kind == hoverType::BENCH || kind == hoverType::GAZEBO) {
        auto* bench = as<ent::building_bench>(ghost);
        if (!bench) return false;
        bench->setVariant(variant);
        return true;
    }
    if (kind == hoverType::FENCE) {
        auto* fence = as<ent::building_fence>(ghost);
        // A fence is chosen by its model text and not by the variant number, so empty text changes
        // nothing and returns false.
        if (!fence || text.isEmpty()) return false;
        fence->setFenceModel(text);
        return true;
    }
    if (kind == hoverType::HOUSE) {
        auto* house = as<ent::building_hata>(ghost);
        if (!house) return false;
        // Only variant 1 passes true; every other number passes false.
        house->setupModels(variant == 1);
        return true;
    }
    if (kind == hoverType::STONE_DEPOSIT || kind == hoverType::LIMESTONE_DEPOSIT) {
        auto* deposit = as<ent::building_base_deposit>(ghost);
        if (!deposit) return false;
        deposit->setVariant(variant);
        return true;
    }
    if (kind == hoverType::TREE) {
        auto* tree = as<ent::building_tree>(ghost);
        if (!tree || text.isEmpty()) return false;
        tree->m_sTreeType = text;
        return true;
    }
    return silentKinds::applyVariant(ghost, kind, variant, text);
}

bool townKinds::yardCorners(ent::base* owner, chunk_array<vec2>& corners)
{
    auto* house = as<ent::building_hata>(owner);
    // The first four polygon points are read as the yard's corners, so a shorter polygon must not
    // reach the loop below.
    if (!house || house->m_bFenceless || house->m_aAreaPolygon.size() < 4)
        return silentKinds::yardCorners(owner, corners);
    // Corners are appended as x and z without clearing the list first.
    for (int i = 0; i < 4; ++i) corners.push(vec2(house->m_aAreaPolygon[i].x, house->m_aAreaPolygon[i].z));
    return true;
}

void townKinds::setYardOutline(ent::base* owner, const chunk_array<vec3>& corners)
{
    if (auto* house = as<ent::building_hata>(owner))
        house->setYardCorners(corners);
    else
        silentKinds::setYardOutline(owner, corners);
}

bool townKinds::snapFenceEnd(ent::base* fence, bool secondEnd)
{
    auto* run = as<ent::building_fence>(fence);
    const placementState* placing = worldPlacement();
    // The snap works from the placement point, so without a placement state there is nothing to
    // snap to.
    if (!run || !placing) return false;
    return run->snapToFences(placing->m_vIP, secondEnd);
}

bool townKinds::chainEnd(ent::base* chain, vec3& end)
{
    // The end can be read here for fences, while setChainEnd writes it for bridges; other kinds go
    // to silentKinds in both.
    if (auto* run = as<ent::building_fence>(chain)) {
        end = run->m_vEnd;
        return true;
    }
    return silentKinds::chainEnd(chain, end);
}

void townKinds::addGuardPoint(ent::base* guardhouse, ent::base* point)
{
    if (auto* house = as<ent::building_guardhouse>(guardhouse))
        house->addGuardPoint(as<ent::building_guard_point>(point));
}

void townKinds::setChainEnd(ent::base* chain, const vec3& end)
{
    if (auto* bridge = as<ent::building_bridge>(chain))
        bridge->setEnd(end);
    else
        silentKinds::setChainEnd(chain, end);
}
