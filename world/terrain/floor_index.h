#pragma once

#include <cstdint>
#include <vector>

#include "core/chunk_array.h"
#include "core/vec.h"

namespace ent {
class base;
class building;
} // namespace ent

// Which buildings may have a floor over a point: a grid over the map with,
// per cell, the buildings whose floor bounds touch it, in building-list order.
// Buildings that state no bounds are asked everywhere. Rebuilt on the first
// query after the building list changed. Main thread only.
class floorIndex {
public:
    static constexpr int CELLS_PER_SIDE = 128;

    // The next query rebuilds the index.
    void invalidate() { m_bValid = false; }

    // The ground height at the point raised by the floors of `buildings`
    // (all but `skip`), exactly as asking every building in list order:
    // the highest floor wins, and the first pit with a floor answers at once
    // with its floor added to the height found so far.
    float raise(const chunk_array<ent::base*>& buildings, const ent::base* skip, const vec3& point, float ground);

private:
    struct entry {
        int32_t iList; // place in the building list
        ent::building* pBuilding;
        vec2 vMin, vMax;
        bool bPit;
    };

    bool m_bValid = false;
    const void* m_pListData = nullptr;
    int32_t m_iListSize = -1;
    const ent::base* m_pFirst = nullptr;
    const ent::base* m_pLast = nullptr;

    std::vector<entry> m_aEntries;     // every building with a floor, list order
    std::vector<int32_t> m_aUnbounded; // entries asked at every point
    std::vector<int32_t> m_aCellStart; // CELLS_PER_SIDE^2 + 1 offsets into m_aCellEntries
    std::vector<int32_t> m_aCellEntries;

    bool isCurrent(const chunk_array<ent::base*>& buildings) const;
    void rebuild(const chunk_array<ent::base*>& buildings);
    static int cellOf(float coordinate);
    // Calls `visit` with each grid cell the entry's floor box touches.
    template <typename Visit>
    static void forEachCell(const entry& item, Visit visit);
    float raiseAll(const ent::base* skip, const vec3& point, float ground) const;
};
