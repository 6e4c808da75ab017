/*
 * Writes the trade map's state into a save archive and reads it back: deals, messengers, caravans,
 * then town records. Writer and reader mirror each other field by field and both branch on the
 * archive's version, so a change on one side needs the same change on the other. Trips name their
 * deal by its index, which is why numberDealsForSave must run before a block with deals is
 * written. On reading, bad indices stop the load through refuseWorldMap, while bad floats are
 * replaced or clamped.
 */
#include "trade/world_map_block.h"

#include <algorithm>
#include <cmath>

#include "ent/agent.h"
#include "trade/world_map_table.h"

namespace {

// A short file throws 0 as well, so the filled error text is what tells a refused block apart.
[[noreturn]] void refuseWorldMap(str& error, const char* why)
{
    error = str("the world map's block is damaged: ") + str(why);
    throw 0;
}

// Hands the count and the least bytes per record to the archive's check before a caller resizes a
// list by it.
int32_t readBoundedCount(archive& ar, int64_t bytesEach)
{
    int32_t n;
    ar.readInt(n);
    ar.checkCount(n, bytesEach);
    return n;
}

// NaN compares false with both bounds, so std::clamp would pass it on; callers replace it here
// first.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void writeItem(archive& ar, const ent::resource& r)
{
    ar.writeInt(static_cast<int32_t>(r.m_eType));
    ar.writeInt(r.m_flAmount);
    ar.writeBool(r.m_bReserved);
    ar.writeBool(r.m_bIncoming);
    // Two filler bytes bring an item to 12 bytes; readDeal skips them.
    ar.writeBool(false);
    ar.writeBool(false);
}

void writeTrip(archive& ar, const worldMapTrip& t)
{
    ar.writeInt(t.m_iRoute);
    ar.writeInt(t.m_flProgress);
    ar.writeBool(t.m_bOutbound);
    // -1 stands for a trip without a deal; other indices hold only for the list that was numbered.
    ar.writeInt(t.m_pDeal ? t.m_pDeal->m_iSaveIndex : int32_t(-1));
    ar.writeEntRef(t.m_pAgent);
}

void writeGoods(archive& ar, const chunk_array<ent::resource>& list)
{
    ar.writeInt(list.size());
    for (const ent::resource& r : list) {
        ar.writeInt(static_cast<int32_t>(r.m_eType));
        ar.writeInt(r.m_flAmount);
    }
}

ent::resource::type checkedType(int32_t value, str& error)
{
    if (value <= ent::resource::NONE || !ent::resource::isValidType(value)) refuseWorldMap(error, "an unknown good");
    return static_cast<ent::resource::type>(value);
}

void readDeal(archive& ar, deal& d, str& error)
{
    const int32_t towns = static_cast<int32_t>(worldMapTownTable().size());
    ar.readInt(d.m_iTown);
    ar.readInt(d.m_iResource);
    ar.readBool(d.m_bImport);
    ar.readBool(d.m_bSpare);
    // A file from before 340 has no river flag; reading one anyway would shift each later field by
    // a byte.
    if (ar.m_iVersion >= V_WORLD_MAP_RIVER) ar.readBool(d.m_bRiver);
    ar.readBool(d.m_bOwnTransport);
    ar.readInt(d.m_flDispatchInterval);
    ar.readInt(d.m_flDispatchTimer);
    ar.readBool(d.m_bKeep);
    ar.readInt(d.m_flTraded);
    ar.readInt(d.m_iAmount);
    ar.readInt(d.m_iTrips);
    ar.readInt(d.m_iTripsToSend);
    ar.readInt(d.m_iTripsDone);
    ar.readInt(d.m_iFailures);
    ar.readInt(d.m_iTripsArrived);
    ar.readInt(d.m_flPrice);
    ar.readInt(d.m_iSpare);
    // Town 0 is the player's own and takes no deals, so with six rows 1 to 5 pass.
    if (d.m_iTown < 1 || d.m_iTown >= towns) refuseWorldMap(error, "a deal with an unknown town");
    checkedType(d.m_iResource, error);
    const float interval = finiteOr(d.m_flDispatchInterval, 0.0f);
    // Zero, negative and non-finite intervals become about 277.8, which keeps the interval above
    // zero.
    d.m_flDispatchInterval = interval > 0.0f ? interval : 20000.0f / 72.0f;
    d.m_flDispatchTimer = std::clamp(finiteOr(d.m_flDispatchTimer, 0.0f), 0.0f, 1.0f);
    d.m_flTraded = finiteOr(d.m_flTraded, 0.0f);
    d.m_flPrice = finiteOr(d.m_flPrice, 0.0f);
    d.m_aItems.resize(readBoundedCount(ar, 12));
    for (ent::resource& item : d.m_aItems) {
        int32_t type;
        ar.readInt(type);
        item.m_eType = checkedType(type, error);
        ar.readInt(item.m_flAmount);
        item.m_flAmount = std::max(0.0f, finiteOr(item.m_flAmount, 0.0f));
        ar.readBool(item.m_bReserved);
        ar.readBool(item.m_bIncoming);
        ar.skip(2);
    }
}

void readTrips(archive& ar, chunk_array<worldMapTrip>& trips, str& error)
{
    const int32_t routes = static_cast<int32_t>(worldMapRouteTable().size());
    // The list gets its full size first, because the archive is handed addresses of fields inside
    // it; the elements must stay in place until the references are resolved.
    trips.resize(readBoundedCount(ar, 17));
    for (worldMapTrip& t : trips) {
        t = worldMapTrip{};
        ar.readInt(t.m_iRoute);
        ar.readInt(t.m_flProgress);
        ar.readBool(t.m_bOutbound);
        ar.readDealRef(&t.m_pDeal);
        ar.readEntRef(&t.m_pAgent);
        // -1 is a trip on no route; with five routes, -1 to 4 pass.
        if (t.m_iRoute < -1 || t.m_iRoute >= routes) refuseWorldMap(error, "a journey on an unknown route");
        t.m_flProgress = std::clamp(finiteOr(t.m_flProgress, 0.0f), 0.0f, 1.0f);
    }
}

void readGoods(archive& ar, chunk_array<ent::resource>& list, str& error)
{
    list.resize(readBoundedCount(ar, 8));
    for (ent::resource& r : list) {
        r = ent::resource{};
        int32_t type;
        ar.readInt(type);
        r.m_eType = checkedType(type, error);
        ar.readInt(r.m_flAmount);
        r.m_flAmount = std::max(0.0f, finiteOr(r.m_flAmount, 0.0f));
    }
}

void skipIntList(archive& ar) { ar.skip(readBoundedCount(ar, 4) * 4); }

// From 440 on this consumes the stored count, so a reader may call it just once, at that place in
// the stream. The writer calls it for older versions alone, where nothing is read.
int32_t townRecordsIn(archive& ar)
{
    if (ar.m_iVersion < V_WORLD_MAP_RIVER) return 4;
    if (ar.m_iVersion < V_WORLD_MAP_TOWN_COUNT) return 5;
    int32_t n;
    ar.readInt(n);
    return n;
}

} // namespace

worldMapBlock::~worldMapBlock()
{
    if (m_bOwnsDeals)
        for (deal* d : m_aDeals) delete d;
}

void numberDealsForSave(const chunk_array<deal*>& deals)
{
    for (int i = 0; i < deals.size(); ++i) deals[i]->m_iSaveIndex = i;
}

void writeEmptyWorldMapBlock(archive& ar)
{
    // From 440 on this gives four zero counts; a version from 340 to 439 gets three, then five
    // blank towns.
    worldMapBlock empty;
    empty.m_bOwnsDeals = false;
    writeWorldMapBlock(ar, empty);
}

void writeWorldMapBlock(archive& ar, const worldMapBlock& block)
{
    ar.writeInt(block.m_aDeals.size());
    for (const deal* d : block.m_aDeals) {
        ar.writeInt(d->m_iTown);
        ar.writeInt(d->m_iResource);
        ar.writeBool(d->m_bImport);
        ar.writeBool(d->m_bSpare);
        if (ar.m_iVersion >= V_WORLD_MAP_RIVER) ar.writeBool(d->m_bRiver);
        ar.writeBool(d->m_bOwnTransport);
        ar.writeInt(d->m_flDispatchInterval);
        ar.writeInt(d->m_flDispatchTimer);
        ar.writeBool(d->m_bKeep);
        ar.writeInt(d->m_flTraded);
        ar.writeInt(d->m_iAmount);
        ar.writeInt(d->m_iTrips);
        ar.writeInt(d->m_iTripsToSend);
        ar.writeInt(d->m_iTripsDone);
        ar.writeInt(d->m_iFailures);
        ar.writeInt(d->m_iTripsArrived);
        ar.writeInt(d->m_flPrice);
        ar.writeInt(d->m_iSpare);
        ar.writeInt(d->m_aItems.size());
        for (const ent::resource& item : d->m_aItems) writeItem(ar, item);
    }
    for (const chunk_array<worldMapTrip>* trips : {&block.m_aMessengers, &block.m_aCaravans}) {
        ar.writeInt(trips->size());
        for (const worldMapTrip& t : *trips) writeTrip(ar, t);
    }
    // Files without a town count hold a fixed number of town records, which
    // a map with fewer towns (or none) fills with blank ones.
    const bool counted = ar.m_iVersion >= V_WORLD_MAP_TOWN_COUNT;
    // At version 400 a block with three towns is padded to five records.
    const int32_t towns = counted ? block.m_aTowns.size() : townRecordsIn(ar);
    if (counted) ar.writeInt(towns);
    const worldMapTownRecord blank;
    for (int32_t i = 0; i < towns; ++i) {
        const worldMapTownRecord& t = i < block.m_aTowns.size() ? block.m_aTowns[i] : blank;
        ar.writeInt(t.m_flContactTimer);
        ar.writeInt(t.m_iContactState);
        if (ar.m_iVersion < V_WORLD_MAP_LISTS) {
            // These zeros are the counts of the two integer lists that the reader skips in such
            // versions.
            ar.writeInt(int32_t(0));
            ar.writeInt(int32_t(0));
            continue;
        }
        for (const chunk_array<ent::resource>* list :
             {&t.m_aDemands, &t.m_aOffers, &t.m_aYearlyDemands, &t.m_aYearlyOffers})
            writeGoods(ar, *list);
    }
}

void readWorldMapBlock(archive& ar, worldMapBlock& block, str& error)
{
    block.m_bRead = true;
    block.m_aDeals.resize(readBoundedCount(ar, 50));
    // Null first: if readDeal throws midway, the block's destructor deletes the deals made so far
    // and passes over the rest.
    for (deal*& d : block.m_aDeals) d = nullptr;
    for (deal*& d : block.m_aDeals) {
        d = new deal();
        readDeal(ar, *d, error);
    }
    // Saved deal indices are resolved against this list, so the block must outlive that step.
    ar.m_dealRefs.setList(&block.m_aDeals);
    readTrips(ar, block.m_aMessengers, error);
    readTrips(ar, block.m_aCaravans, error);

    const int32_t towns = townRecordsIn(ar);
    if (towns < 0 || towns > static_cast<int32_t>(worldMapTownTable().size()))
        refuseWorldMap(error, "more towns than the map has");
    block.m_aTowns.resize(towns);
    for (worldMapTownRecord& t : block.m_aTowns) {
        t = worldMapTownRecord{};
        ar.readInt(t.m_flContactTimer);
        ar.readInt(t.m_iContactState);
        t.m_flContactTimer = std::clamp(finiteOr(t.m_flContactTimer, 0.0f), 0.0f, 1.0f);
        if (t.m_iContactState < 0 || t.m_iContactState > 2) refuseWorldMap(error, "an unknown contact state");
        if (ar.m_iVersion < V_WORLD_MAP_LISTS) {
            skipIntList(ar);
            skipIntList(ar);
            t.m_bListsStand = false;
            continue;
        }
        for (chunk_array<ent::resource>* list : {&t.m_aDemands, &t.m_aOffers, &t.m_aYearlyDemands, &t.m_aYearlyOffers})
            readGoods(ar, *list, error);
        // Current and yearly amounts are paired by position, so unequal lengths would leave a good
        // without its partner.
        if (t.m_aDemands.size() != t.m_aYearlyDemands.size() || t.m_aOffers.size() != t.m_aYearlyOffers.size())
            refuseWorldMap(error, "a town's lists differ in length");
        // Versions 330 to 469 carry lists that are read but marked as not standing.
        t.m_bListsStand = ar.m_iVersion >= V_WORLD_MAP_AMOUNTS;
    }
}
