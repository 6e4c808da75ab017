/*
 * Tells whether a building's list of needed loads still fits its state or has to be worked out
 * again. A call to remember takes a flat copy of the open build steps, the unreserved stock, the
 * demolishing flag and the list itself; answers then walks the present state and compares it with
 * that copy. Both go through the same visitors, so they agree on what counts.
 */
#include "buildings/needed_loads_cache.h"

#include <cstring>

#include "assets/model.h"
#include "ent/building_part.h"

namespace ent {

namespace {

using record = neededLoadsCache::record;

uint32_t bitsOf(float amount)
{
    // Amounts are kept as raw bits, so even the smallest change of a float shows, with no
    // tolerance.
    uint32_t bits = 0;
    std::memcpy(&bits, &amount, sizeof bits);
    return bits;
}

// The steps the loads are made of: not built yet and built of a material.
template <class Visit>
void forEachOpenStep(const chunk_array<buildingPart*>& parts, Visit visit)
{
    for (const buildingPart* part : parts)
        for (const buildStep& step : part->m_aBuildSteps)
            if (step.m_iState == buildStep::NOT_BUILT && step.m_pStage && step.m_pStage->m_iResource != resource::NONE)
                visit(record{step.m_pStage->m_iResource, bitsOf(step.m_pStage->m_flAmount), 0});
}

// The stock the loads are counted against: what is not set aside.
template <class Visit>
void forEachCountedStock(const chunk_array<resource>& stock, Visit visit)
{
    for (const resource& r : stock)
        if (!r.m_bReserved) visit(record{r.m_eType, bitsOf(r.m_flAmount), 0});
}

record loadRecord(const resource& r)
{
    // Bit 0 is reserved and bit 1 incoming: a load that is both gets 3.
    return record{r.m_eType, bitsOf(r.m_flAmount), (r.m_bReserved ? 1 : 0) | (r.m_bIncoming ? 2 : 0)};
}

// Walks `visitAll` and tells whether it hands out exactly `kept`, in order.
template <class VisitAll>
bool sameRecords(const std::vector<record>& kept, VisitAll visitAll)
{
    size_t seen = 0;
    bool same = true;
    visitAll([&](const record& r) {
        // The size test guards the index when more records come than were kept; the closing count
        // catches fewer, such as 2 against 3.
        same = same && seen < kept.size() && kept[seen] == r;
        ++seen;
    });
    return same && seen == kept.size();
}

} // namespace

bool neededLoadsCache::answers(const chunk_array<buildingPart*>& parts, const chunk_array<resource>& stock,
                               bool demolishing, const chunk_array<resource>& loads) const
{
    if (!m_bKnown || demolishing != m_bDemolishing) return false;
    if (!sameRecords(m_aLoads, [&](auto visit) {
            for (const resource& r : loads) visit(loadRecord(r));
        }))
        return false;
    // The order counts: the same stock in another sequence is taken as changed.
    if (!sameRecords(m_aStock, [&](auto visit) { forEachCountedStock(stock, visit); })) return false;
    return sameRecords(m_aOpenSteps, [&](auto visit) { forEachOpenStep(parts, visit); });
}

void neededLoadsCache::remember(const chunk_array<buildingPart*>& parts, const chunk_array<resource>& stock,
                                bool demolishing, const chunk_array<resource>& loads)
{
    m_bKnown = true;
    m_bDemolishing = demolishing;
    m_aOpenSteps.clear();
    forEachOpenStep(parts, [&](const record& r) { m_aOpenSteps.push_back(r); });
    m_aStock.clear();
    forEachCountedStock(stock, [&](const record& r) { m_aStock.push_back(r); });
    m_aLoads.clear();
    for (const resource& r : loads) m_aLoads.push_back(loadRecord(r));
}

} // namespace ent
