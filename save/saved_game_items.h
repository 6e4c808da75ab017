#pragma once
// The saved game's items, each written and read by one pair of functions
// that sit side by side in saved_game_items.cpp. The writer takes them from
// the running world; the reader puts them into a stagedGame, which the loader
// installs in the world only once the whole file has been read, so that a
// damaged file never costs the running game.

#include <cstdint>

#include "buildings/resource_stat.h"
#include "core/archive.h"
#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "ent/citizen_records.h"
#include "ent/door_instance.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "save/saved_view.h"
#include "trade/world_map_block.h"
#include "world/economy_stats.h"
#include "world/occupied_space.h"
#include "world/restored_lists.h"
#include "world/road_link.h"
#include "world/soil_zone.h"
#include "world/spatial_records.h"

struct worldState;
struct PathCacheEntry;
namespace ent {
class base;
class family;
} // namespace ent

namespace saved {

// Versions from which an item is present.
constexpr int32_t OLDEST_VERSION = 300;
constexpr int32_t V_SEASONAL_HIRING = 320;
constexpr int32_t V_RIVER_ENTRY = 340;
constexpr int32_t V_MOVE_REQUESTS = 350;
constexpr int32_t V_WEALTH_TAX = 420;
constexpr int32_t V_TAVERNS_TAX = 450;
constexpr int32_t V_SECOND_IMMIGRATION = 451;
constexpr int32_t V_TERRAIN_NODES = 460;
constexpr int32_t V_WATER_ISLANDS = 464;
constexpr int32_t V_PATH_CACHE_LISTS = 470;
constexpr int32_t V_PARKING_MOVES = 472;
constexpr int32_t V_NEWCOMER_FLAG = 473;

constexpr int32_t THUMBNAIL_SIDE = 512;
constexpr int32_t THUMBNAIL_BYTES = THUMBNAIL_SIDE * THUMBNAIL_SIDE * 4;
// Byte offset of the thumbnail: the tag, the version, the level name and the
// population come first.
int32_t thumbnailOffset(const str& levelName);

// Limits of a file's counts beyond the bytes it has left.
constexpr int32_t MAX_ENTITIES = 1 << 20;
constexpr int32_t MAX_PATH_POINTS = 1 << 16;

// A tree as the file holds it: 56 raw bytes.
struct savedTree {
    int32_t m_iKind = 0;
    vec3 m_vPos;
    float m_flScale = 1.0f;
    float m_flBirthTime = 0.0f;
    int32_t m_iUnused = 0;
    // The species' model index when the game was saved (-1: not loaded).
    // Model lists change between builds, so the loader takes the species'.
    int32_t m_iModel = -1;
    int32_t m_iState = 0;
    uint8_t m_bFlag = 0;
    uint8_t m_aPad[3] = {};
    // The class the tree is handled and drawn as: its state, where the tree
    // record itself keeps it. Files written before it was filled in hold 0.
    int32_t m_iClass = 0;
    int32_t m_iChunk = -1;
    int32_t m_iSlot = -1;
    int32_t m_iIsland = -1;
};
static_assert(sizeof(savedTree) == 56, "trees are saved as 56 raw bytes");

struct savedBurial {
    deathRecord m_record;
    int32_t m_iFamily = -1;
};

// Everything the file holds, read but not yet part of the world. It owns the
// entities, families, nodes, walls and cached paths until they are installed.
struct stagedGame {
    stagedGame() = default;
    stagedGame(const stagedGame&) = delete;
    stagedGame& operator=(const stagedGame&) = delete;
    ~stagedGame();

    int32_t m_iVersion = 0;
    str m_sLevel;
    double m_dYearTime = 0.0;
    int32_t m_iYear = 0;
    int32_t m_iStartVersion = 0;
    vec3 m_vCameraTarget;
    vec3 m_vCameraAngles;
    float m_flTilt = 0.0f;
    float m_flDistance = 0.0f;
    int32_t m_iMilestone = 0;
    int32_t m_iTownIsland = -1;
    bool m_abOverlays[6] = {};
    float m_flReserved = -1.0f;
    bool m_bMigration = true;
    bool m_bCampFounded = false;

    chunk_array<ent::base*> m_aEnts;
    chunk_array<ent::base*> m_aProjects;
    chunk_array<ent::family*> m_aFamilies;
    large_chunk_array<NavWall*> m_aWalls;
    large_chunk_array<NavNode*> m_aNodes;
    chunk_array<navNodeRefs> m_aNodeRefs;
    chunk_array<DoorInstance> m_aDoors;
    chunk_array<int32_t> m_aDoorPartners;
    chunk_array<RoadLink> m_aLinks;
    chunk_array<RoadLink> m_aPlowedLinks;
    chunk_array<int> m_aChopList;
    chunk_array<int> m_aManualChopList;
    chunk_array<savedTree> m_aTrees;
    chunk_array<savedOrder> m_aOrders;
    chunk_array<moveRequest> m_aMoveRequests;
    chunk_array<fishingSpot> m_aFishingSpots;
    chunk_array<soilZone> m_aSoilZones;
    chunk_array<savedMessenger> m_aMessengers;
    worldMapBlock m_worldMap;

    float m_flNextNewcomers = -1.0f;
    float m_flNextTavernFamily = -1.0f;
    vec3 m_vTargetWindDirection;
    float m_flWindStrength = 1.0f;
    float m_flTargetWindStrength = 1.0f;
    vec3 m_vWindDirection;
    float m_flTargetWindAngle = 0.0f;
    float m_flWindAngle = 0.0f;
    float m_flNextWindChange = 0.0f;
    float m_flNextTradeVisit = -1.0f;
    float m_flBasicWage = 2.5f;
    float m_flLaborerWage = 2.5f;
    float m_flMarketPrice = 1.0f;
    float m_flPurchasePrice = 0.9f;
    float m_flLandTax = 0.1f;
    float m_flWealthTax = 0.0f;
    float m_flTavernTax = 0.0f;
    float m_flHouseRent = 0.3f;
    float m_flTreasury = 0.0f;
    ent::base* m_pCampLeader = nullptr;
    moneyStats m_moneyThisYear;
    moneyStats m_moneyLastYear;
    int32_t m_iSeasonalHiringMonth = -1;
    bool m_bSeasonalHiring = false;
    bool m_bSeasonalHiringChoice = false;
    int32_t m_iSpendingMonth = -1;
    chunk_array<savedBurial> m_aBurials;
    chunk_array<resourceStat> m_aStats[12];
    chunk_array<chunk_array<vec3>> m_aFlattenAreas;
    chunk_array<chunk_array<vec3>> m_aFlattenBorders;
    chunk_array<float> m_aFlattenTolerances;
    NavNode* m_pLandEntry = nullptr;
    NavNode* m_pRiverEntry = nullptr;
    chunk_array<chunk_array<PathCacheEntry*>> m_aPathCache;
};

// The world's twelve statistics tables in the file's order.
void statisticsTables(worldState& w, chunk_array<resourceStat>* (&tables)[12]);

// One move request as the file holds it: vehicle, resource, amount and the
// save indexes of its source and destination (the reservation flag is not
// saved). The reader queues the two buildings on the archive's entity
// references, so `r` must stay where it is until they are resolved; one that
// is no building comes back null.
void writeMoveRequest(archive& ar, const moveRequest& r);
void readMoveRequest(archive& ar, moveRequest& r);

// Items 1 to 4, and the thumbnail's bytes (blank without a picture).
void writeHeader(archive& ar, worldState& w);
void writeThumbnail(archive& ar, const unsigned char* pixels);
// Items 6 to 18.
void writeSettings(archive& ar, worldState& w);
// Item 19, entities with their saved indexes assigned.
void writeEntities(archive& ar, worldState& w);
// Items 20 to 57.
void writeWorldLists(archive& ar, worldState& w);
// Items 58 to 60.
void writeGraphTail(archive& ar, worldState& w);

// Readers in file order into the staged game. A short read, a bad count or
// a refused value throws the int 0; `error` then may say more.
void readHeader(archive& ar, stagedGame& g);
void readSettings(archive& ar, stagedGame& g);
void readEntities(archive& ar, stagedGame& g, str& error);
void readWorldLists(archive& ar, stagedGame& g, str& error);
void readGraphTail(archive& ar, stagedGame& g);
// All of them over an open archive: false, with the reason in `error`, for a
// file damaged anywhere.
bool readSavedGame(archive& ar, stagedGame& g, str& error);

} // namespace saved
