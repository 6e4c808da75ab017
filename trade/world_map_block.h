#pragma once
// The world map's block of a saved game: its deals, messengers, caravans and
// the towns' contacts and amounts. The routes, the town table and the base
// lists are not saved; the map rebuilds them. A block is read whole into a
// worldMapBlock before the game is installed, so a damaged one leaves the
// running game untouched.

#include "core/archive.h"
#include "core/str.h"
#include "trade/deal.h"
#include "trade/world_map_trip.h"

// What a saved town keeps.
struct worldMapTownRecord {
    float m_flContactTimer = 0.0f;
    int32_t m_iContactState = 0;
    chunk_array<ent::resource> m_aDemands;
    chunk_array<ent::resource> m_aOffers;
    chunk_array<ent::resource> m_aYearlyDemands;
    chunk_array<ent::resource> m_aYearlyOffers;
    // Files before the lists stood hold amounts the towns refill from the
    // start; their lists are reset from the town table.
    bool m_bListsStand = true;
};

struct worldMapBlock {
    worldMapBlock() = default;
    ~worldMapBlock();
    worldMapBlock(const worldMapBlock&) = delete;
    worldMapBlock& operator=(const worldMapBlock&) = delete;

    // Read blocks own their deals until the map takes them; a block made
    // for writing only points at the map's own.
    chunk_array<deal*> m_aDeals;
    bool m_bOwnsDeals = true;
    chunk_array<worldMapTrip> m_aMessengers;
    chunk_array<worldMapTrip> m_aCaravans;
    chunk_array<worldMapTownRecord> m_aTowns;
    // Whether the file held a block with towns at all (files of a world
    // without a map hold four zero counts).
    bool m_bRead = false;
};

// Saved file versions where the block changed.
constexpr int32_t V_WORLD_MAP_LISTS = 330;
constexpr int32_t V_WORLD_MAP_RIVER = 340;
constexpr int32_t V_WORLD_MAP_TOWN_COUNT = 440;
constexpr int32_t V_WORLD_MAP_AMOUNTS = 470;

// Numbers the deals by their place in the list, as references are written.
void numberDealsForSave(const chunk_array<deal*>& deals);
void writeWorldMapBlock(archive& ar, const worldMapBlock& block);
// The four zero counts of a world without a map.
void writeEmptyWorldMapBlock(archive& ar);
// Reads a block of the archive's version. Deal and agent references are
// queued on the archive; the deal list to resolve them against is the
// block's own. Throws 0 on a short file; refuses a block that breaks the
// format (more towns than the map has, unknown towns, routes or goods,
// lists of one side that differ in length) with `error` set.
void readWorldMapBlock(archive& ar, worldMapBlock& block, str& error);
