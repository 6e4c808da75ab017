/*
 * Writes the running world to an archive and reads the same items back into a stagedGame, in one
 * fixed order. Most values carry no label, so each writer and its reader must agree on order,
 * width and version tests; the tags between sections only show where the two have drifted apart.
 * Pointers go into the file as indexes, which is why writeEntities numbers the entities before any
 * reference to one is written. Readers give up by throwing the int 0, which readSavedGame turns
 * into a false result with a reason. What had been read by then stays owned by the stagedGame and
 * is freed with it.
 */
#include "save/saved_game_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "buildings/entity_creators.h"
#include "core/globals.h"
#include "core/log.h"
#include "ent/base.h"
#include "ent/citizen_records.h"
#include "ent/family.h"
#include "save/level_settings.h"
#include "world/door_instances.h"
#include "world/front_end_seam.h"
#include "world/nav/path_cache.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace saved {

namespace {

// Sets the reason before throwing, because readSavedGame fills in its general message only when
// `error` is still empty. Being noreturn, it can end a branch without a return after it.
[[noreturn]] void refuse(str& error, const str& why)
{
    error = why;
    throw 0;
}

// One NaN or infinite component fails the whole vector.
bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void writeTag(archive& ar, const char* tag) { ar.writeString(str(tag)); }

// A tag that does not match leaves the file where it is; files of this
// writer always carry every tag, so a mismatch is a damaged file.
void expectTag(archive& ar, const char* tag)
{
    str read;
    ar.readString(read);
    if (!(read == tag)) {
        logLine("ERROR: saved game: expected section \"%s\", found \"%s\"", tag, read.c_str());
        // The tags go to the log only. `error` stays empty here, so the caller reports the general
        // reason for a damaged file.
        throw 0;
    }
}

// `bytesEach` is the room one element needs in the file. Checking the count against the bytes left
// comes before any caller resizes a list, so a damaged count ends the load instead of asking for a
// huge allocation.
int32_t readCount(archive& ar, int64_t bytesEach)
{
    int32_t n;
    ar.readInt(n);
    ar.checkCount(n, bytesEach);
    return n;
}

void writeVec3List(archive& ar, const chunk_array<vec3>& points)
{
    ar.writeInt(points.size());
    for (const vec3& p : points) ar.writeVec3(p);
}

// Each point takes 12 bytes, three floats. A single point that is not finite gives up the whole
// load, without a reason of its own.
void readVec3List(archive& ar, chunk_array<vec3>& points)
{
    points.resize(readCount(ar, 12));
    for (vec3& p : points) {
        ar.readVec3(p);
        if (!finite(p)) throw 0;
    }
}

void writeIntList(archive& ar, const chunk_array<int>& list)
{
    ar.writeInt(list.size());
    for (int v : list) ar.writeInt(static_cast<int32_t>(v));
}

void readIntList(archive& ar, chunk_array<int>& list)
{
    list.resize(readCount(ar, 4));
    for (int& v : list) {
        int32_t i;
        ar.readInt(i);
        v = i;
    }
}

// Money fields 1 (the year) to 14 as the file orders them; which of them an
// older file has.
int moneyFieldsIn(int32_t v)
{
    // Fields 2 to 10 are in every file; 11 and 12 from 350, 13 from 420, 14 from 450.
    return v >= V_TAVERNS_TAX ? 13 : v >= V_WEALTH_TAX ? 12 : v >= V_MOVE_REQUESTS ? 11 : 9;
}

// The year is field 1, so field n sits at index n - 2 of the amounts: field 11 is index 9. A
// version 420 file gets the year and 12 amounts, a version 450 file the year and 13.
void writeMoney(archive& ar, const moneyStats& m)
{
    ar.writeInt(static_cast<int32_t>(m.m_iYear));
    for (int i = 0; i < moneyFieldsIn(ar.m_iVersion); ++i) ar.writeInt(m.m_aflAmounts[i]);
}

// Amounts the file's version does not have are left as they were in `m`, so the caller should pass
// a fresh one.
void readMoney(archive& ar, moneyStats& m)
{
    int32_t year;
    ar.readInt(year);
    m.m_iYear = year;
    for (int i = 0; i < moneyFieldsIn(ar.m_iVersion); ++i) ar.readInt(m.m_aflAmounts[i]);
}

// Only the part before the first dash picks the class: "a-b" is looked up as "a", and a name
// without a dash is used whole. The building creators are asked first, so they win if both know a
// kind. Null means neither does, and readEntities then refuses the file.
ent::base* createSavedEntity(const str& typeName)
{
    const int dash = typeName.find('-');
    const str kind = dash < 0 ? typeName : typeName.substr(0, dash);
    if (const entityCreator create = findEntityCreator(kind)) return create();
    if (ent::base* e = createEnt(kind)) return e;
    return nullptr;
}

// Maps type names found in older files to the present ones. It has to run before
// createSavedEntity, which would look up the old name.
str renamedType(const str& name)
{
    if (name == "test_wagon") return str("horse_wagon");
    if (name == "building_thatcher") return str("building_thatchery");
    return name;
}

// Both end nodes go out as save indexes, with -1 for none. Every point takes 20 bytes: 12 for the
// position and 4 each for the door and the entity, the size readPathEntry checks its count
// against.
void writePathEntry(archive& ar, const PathCacheEntry& e)
{
    ar.writeInt(e.pFrom ? e.pFrom->iSaveIndex : int32_t(-1));
    ar.writeInt(e.pTo ? e.pTo->iSaveIndex : int32_t(-1));
    ar.writeInt(e.flLength);
    ar.writeVec2(e.vBoxMin);
    ar.writeVec2(e.vBoxMax);
    ar.writeInt(e.aPoints.size());
    for (const pathPoint& p : e.aPoints) {
        ar.writeVec3(p.m_vPos);
        ar.writeInt(p.m_pDoor ? p.m_pDoor->m_iIndex : int32_t(-1));
        ar.writeEntRef(p.m_pEnt);
    }
}

// The caller owns the entry returned. Until then no list holds it, so a failed read has to free it
// here.
PathCacheEntry* readPathEntry(archive& ar)
{
    auto* e = new PathCacheEntry();
    try {
        ar.readNodeRef(&e->pFrom);
        ar.readNodeRef(&e->pTo);
        ar.readInt(e->flLength);
        ar.readVec2(e->vBoxMin);
        ar.readVec2(e->vBoxMax);
        int32_t n;
        ar.readInt(n);
        // A cap on top of the check against the bytes left: a large file could hold more points
        // than a path may have.
        if (n > MAX_PATH_POINTS) throw 0;
        ar.checkCount(n, 20);
        // The list gets its final size before the addresses of its doors and entities are handed
        // to the archive. Resizing it later, with references still queued, could leave them
        // pointing at freed memory.
        e->aPoints.resize(n);
        for (pathPoint& p : e->aPoints) {
            p = pathPoint{};
            ar.readVec3(p.m_vPos);
            if (!finite(p.m_vPos)) throw 0;
            ar.readDoorRef(&p.m_pDoor);
            ar.readEntRef(&p.m_pEnt);
        }
    } catch (int) {
        // The readers throw an int, so this catches their failures. The rethrow lets readSavedGame
        // end the load.
        delete e;
        throw;
    }
    return e;
}

} // namespace

// Frees whatever the lists still hold, after a failed read as well as an unused good one.
// Installing a staged game must therefore take the objects out of these lists, or they would be
// deleted under the running world. Null entities, left by a read that stopped halfway, are
// harmless to delete.
stagedGame::~stagedGame()
{
    for (ent::family* f : m_aFamilies) delete f;
    for (ent::base* e : m_aEnts) delete e;
    for (NavNode* n : m_aNodes) delete n;
    for (NavWall* wall : m_aWalls) delete wall;
    for (chunk_array<PathCacheEntry*>& list : m_aPathCache) PathCacheEntry::deleteList(list);
}

void writeMoveRequest(archive& ar, const moveRequest& r)
{
    ar.writeInt(static_cast<int32_t>(r.m_iVehicle));
    ar.writeInt(static_cast<int32_t>(r.m_iResource));
    ar.writeInt(r.m_flAmount);
    ar.writeEntRef(static_cast<const ent::base*>(r.m_pSource));
    ar.writeEntRef(static_cast<const ent::base*>(r.m_pDestination));
}

void readMoveRequest(archive& ar, moveRequest& r)
{
    // Puts back the defaults first, since the file does not carry every field of a request.
    r = moveRequest{};
    int32_t i;
    ar.readInt(i);
    r.m_iVehicle = i;
    ar.readInt(i);
    r.m_iResource = i;
    ar.readInt(r.m_flAmount);
    ar.readEntRef(&r.m_pSource);
    ar.readEntRef(&r.m_pDestination);
}

// A string is a 4-byte length and its characters. That gives 4 + 7 for the tag "version", 4 for
// the version, 4 plus the length for the level name and 4 for the population. A level name of 10
// characters puts the picture at byte 33.
int32_t thumbnailOffset(const str& levelName) { return 4 + 7 + 4 + 4 + levelName.length() + 4; }

// Each pair fills two neighbouring entries, element 0 at the even index and element 1 at the odd
// one. The order is part of the file format: entries 10 and 11, the last pair, are the ones left
// out of files before version 350. The pointers lead into `w` itself, not to copies.
void statisticsTables(worldState& w, chunk_array<resourceStat>* (&tables)[12])
{
    // The file's "sold" tables are what production records, its "bought"
    // tables what citizens sold to the market.
    chunk_array<resourceStat>* pairs[6] = {w.m_aProductionStats, w.m_aProducedStats, w.m_aSpentStats,
                                           w.m_aExportedStats,   w.m_aImportedStats, w.m_aSoldStats};
    for (int i = 0; i < 6; ++i) {
        tables[i * 2] = &pairs[i][0];
        tables[i * 2 + 1] = &pairs[i][1];
    }
}

// Items 1 to 4.
void writeHeader(archive& ar, worldState& w)
{
    writeTag(ar, "version");
    ar.writeInt(ar.m_iVersion);
    // A level that is missing or has no name falls back to the map's level name. readSavedGame
    // checks the name it finds here before reading on.
    ar.writeString(w.m_pLevel && !w.m_pLevel->m_sName.isEmpty() ? w.m_pLevel->m_sName : w.m_sMapLevel);
    ar.writeInt(static_cast<int32_t>(w.countCitizens()));
}

// Covers the thumbnail too, which the writing side puts out with a separate call, so
// writeThumbnail has to come between writeHeader and writeSettings. The population and the picture
// are passed over and not staged.
void readHeader(archive& ar, stagedGame& g)
{
    str tag;
    ar.readString(tag);
    if (!(tag == "version")) throw 0;
    ar.readInt(g.m_iVersion);
    ar.readString(g.m_sLevel);
    int32_t population;
    ar.readInt(population);
    ar.skip(THUMBNAIL_BYTES);
}

// `pixels` must hold THUMBNAIL_BYTES bytes, 512 * 512 * 4 = 1048576. Without a picture the same
// number of zeros is written, since the reader skips a fixed length.
void writeThumbnail(archive& ar, const unsigned char* pixels)
{
    if (pixels) {
        ar.writeBytes(pixels, THUMBNAIL_BYTES);
        return;
    }
    static const unsigned char blank[64 * 1024] = {};
    // The blank block is 65536 bytes, so this takes 16 rounds. The min keeps the total exact
    // should the picture's size stop being a multiple of the block.
    for (int32_t left = THUMBNAIL_BYTES; left > 0; left -= static_cast<int32_t>(sizeof(blank)))
        ar.writeBytes(blank, std::min<int32_t>(left, sizeof(blank)));
}

// Items 6 to 18.
void writeSettings(archive& ar, worldState& w)
{
    ar.writeDouble(w.m_dYearTime);
    ar.writeInt(static_cast<int32_t>(w.m_iYear));
    ar.writeInt(static_cast<int32_t>(w.m_iStartVersion));
    // There may be no view. The camera then takes its default values and the overlays are off, but
    // every field is still written, so the layout does not change.
    const savedViewState* view = w.savedView();
    const savedCamera camera = view ? view->savedCameraGoal() : savedCamera{};
    ar.writeVec3(camera.m_vTarget);
    ar.writeVec3(camera.m_vAngles);
    ar.writeInt(camera.m_flTilt);
    ar.writeInt(camera.m_flDistance);
    ar.writeInt(static_cast<int32_t>(w.m_iMilestone));
    ar.writeInt(static_cast<int32_t>(w.m_iMainIsland));
    const auto overlay = [view](int i) { return view && view->savedOverlay(i); };
    for (int i = 0; i < 5; ++i) ar.writeBool(overlay(i));
    if (ar.m_iVersion >= V_MOVE_REQUESTS) ar.writeBool(overlay(5));
    // Holds a place in the layout. The reader takes it into m_flReserved, so dropping it would
    // shift everything after it.
    ar.writeInt(-1.0f);
    ar.writeBool(w.m_bMigrationAllowed);
    ar.writeBool(w.m_bCampFounded);
}

void readSettings(archive& ar, stagedGame& g)
{
    ar.readDouble(g.m_dYearTime);
    ar.readInt(g.m_iYear);
    ar.readInt(g.m_iStartVersion);
    // The test for a finite time is needed beside the range: comparisons with NaN are false, so
    // NaN would pass both limits.
    if (!std::isfinite(g.m_dYearTime) || g.m_dYearTime < 0.0 || g.m_dYearTime > 1e7 || g.m_iYear < 0 ||
        g.m_iYear > 100000)
        throw 0;
    ar.readVec3(g.m_vCameraTarget);
    // A camera target that is not finite is replaced by a default one and the load goes on, while
    // bad angles, tilt or distance below refuse the file.
    if (std::isnan(g.m_vCameraTarget.x) || !finite(g.m_vCameraTarget)) g.m_vCameraTarget = vec3();
    ar.readVec3(g.m_vCameraAngles);
    ar.readInt(g.m_flTilt);
    ar.readInt(g.m_flDistance);
    if (!finite(g.m_vCameraAngles) || !std::isfinite(g.m_flTilt) || !std::isfinite(g.m_flDistance)) throw 0;
    ar.readInt(g.m_iMilestone);
    ar.readInt(g.m_iTownIsland);
    for (int i = 0; i < 5; ++i) ar.readBool(g.m_abOverlays[i]);
    if (ar.m_iVersion >= V_MOVE_REQUESTS) ar.readBool(g.m_abOverlays[5]);
    ar.readInt(g.m_flReserved);
    ar.readBool(g.m_bMigration);
    ar.readBool(g.m_bCampFounded);
}

// Item 19.
void writeEntities(archive& ar, worldState& w)
{
    writeTag(ar, "ents");
    // All indexes are set before the first entity is saved, because an entity may refer to one
    // further down the list: entity 2 can only name entity 9 once 9 has its number. The lists
    // written later use the same numbers, so m_aEnts must not change until the save is done.
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    ar.writeInt(w.m_aEnts.size());
    for (ent::base* e : w.m_aEnts) {
        ar.writeString(e->getTypeName());
        e->save(ar);
    }
}

void readEntities(archive& ar, stagedGame& g, str& error)
{
    expectTag(ar, "ents");
    int32_t n;
    ar.readInt(n);
    // Applies even when the file is long enough for the count; the limit is 1048576 entities.
    if (n > MAX_ENTITIES) refuse(error, str("too many entities"));
    ar.checkCount(n, 8);
    g.m_aEnts.resize(n);
    // Every slot is cleared before the first load, so that the destructor meets only null or a
    // real entity if the read stops partway.
    for (ent::base*& e : g.m_aEnts) e = nullptr;
    ar.setEntList(&g.m_aEnts);
    for (int32_t i = 0; i < n; ++i) {
        str name;
        ar.readString(name);
        name = renamedType(name);
        // Set after renaming and before creation, so code that runs while the entity is built or
        // loaded sees the present name of its type.
        gLoadingTypeName = name;
        ent::base* e = createSavedEntity(name);
        if (!e) refuse(error, str("unknown entity class ") + name);
        // Stored before load, which may throw; from here on the staged game frees it.
        g.m_aEnts[i] = e;
        e->load(ar);
        e->setTypeName();
    }
}

// Items 20 to 57.
void writeWorldLists(archive& ar, worldState& w)
{
    writeTag(ar, "projects");
    ar.writeEntRefArray(w.m_aProjects);

    writeTag(ar, "families");
    ar.writeInt(w.m_aFamilies.size());
    for (ent::family* f : w.m_aFamilies) f->save(ar);

    writeTag(ar, "walls");
    ar.writeInt(w.m_aWalls.size());
    for (NavWall* wall : w.m_aWalls) wall->save(ar);

    writeTag(ar, "nodes");
    ar.writeInt(w.m_aNodes.size());
    for (NavNode* node : w.m_aNodes) node->save(ar);

    writeTag(ar, "doors");
    saveDoorTable(w, ar);

    writeTag(ar, "road_links");
    // Faded links would not come back: leaving them out lets a loaded game
    // save to the same bytes.
    std::vector<int> shown;
    // Regular links fill the slots below REGULAR_SLOTS and plowed links start at that slot. No
    // more than REGULAR_LIMIT regular ones are written, because readWorldLists refuses a file with
    // more.
    const int regular = std::min(w.m_iLinksCount, RoadLink::REGULAR_SLOTS);
    for (int i = 0; i < regular && static_cast<int>(shown.size()) < RoadLink::REGULAR_LIMIT; ++i)
        if (!w.m_aLinks[i].hasFaded()) shown.push_back(i);
    ar.writeInt(static_cast<int32_t>(shown.size()));
    // Links are copied as raw memory, so the size and layout of RoadLink are part of the file
    // format. Changing the struct would make existing saves unreadable.
    for (int i : shown) ar.writeBytes(&w.m_aLinks[i], sizeof(RoadLink));
    ar.writeInt(static_cast<int32_t>(w.m_iPlowedLinksCount));
    for (int i = 0; i < w.m_iPlowedLinksCount; ++i)
        ar.writeBytes(&w.m_aLinks[RoadLink::REGULAR_SLOTS + i], sizeof(RoadLink));

    writeTag(ar, "chop_list");
    writeIntList(ar, w.m_aChopList);
    writeTag(ar, "manual_chop_list");
    writeIntList(ar, w.m_aManualChopList);

    writeTag(ar, "placed_trees");
    ar.writeInt(w.m_aTrees.size());
    for (const TreeInstance* t : w.m_aTrees) {
        // A fresh record for each tree keeps the unused field and the padding at zero, so equal
        // trees give equal bytes.
        savedTree r;
        r.m_iKind = t->m_iKind;
        r.m_vPos = t->m_vPos;
        r.m_flScale = t->m_flScale;
        r.m_flBirthTime = t->m_flBirthTime;
        // The kind is tested before it is used as an index; one outside the species table is saved
        // with model -1.
        r.m_iModel = t->m_iKind >= 0 && t->m_iKind < trees::KIND_COUNT ? w.m_aTreeSpecies[t->m_iKind].m_iModel : -1;
        r.m_iState = t->m_iState;
        r.m_iClass = t->m_iState;
        r.m_bFlag = t->m_bFruitsHarvested;
        r.m_iChunk = t->m_iChunk;
        r.m_iSlot = t->m_iSlot;
        r.m_iIsland = t->m_iIsland;
        ar.writeBytes(&r, sizeof(r));
    }

    writeTag(ar, "orders");
    ar.writeInt(w.m_aOrders.size());
    for (const order* o : w.m_aOrders) {
        ar.writeInt(o->m_iKind);
        ar.writeEntRef(static_cast<const ent::base*>(o->m_pClient));
        ar.writeBool(o->m_bTaken);
        ar.writeInt(o->m_flProgress);
        ar.writeInt(o->m_iAnimalsNeeded);
        ar.writeEntRefArray(o->m_aAnimals);
    }

    const int32_t version = ar.m_iVersion;
    // An older version gets neither the count nor the requests, so saving in one drops them. The
    // break in the loop below goes by the same test.
    if (version >= V_MOVE_REQUESTS) ar.writeInt(w.m_aMoveRequests.size());
    for (const moveRequest& m : w.m_aMoveRequests) {
        if (version < V_MOVE_REQUESTS) break;
        writeMoveRequest(ar, m);
    }

    ar.writeInt(w.m_aFishingSpots.size());
    for (const fishingSpot& s : w.m_aFishingSpots) {
        ar.writeInt(s.m_flStock);
        ar.writeInt(s.m_pNode ? s.m_pNode->iSaveIndex : int32_t(-1));
        ar.writeVec3(s.m_vPos);
    }

    ar.writeInt(w.m_aSoilZones.size());
    for (const soilZone& z : w.m_aSoilZones) {
        writeVec3List(ar, z.m_aOutline);
        ar.writeVec3(z.m_vDeficits);
    }

    const chunk_array<savedMessenger> messengers =
        w.savedView() ? w.savedView()->savedMessengers() : chunk_array<savedMessenger>();
    ar.writeInt(messengers.size());
    for (const savedMessenger& m : messengers) {
        ar.writeWString(m.m_sText);
        ar.writeInt(m.m_iTown);
    }

    worldMapBlock worldMap;
    // The reader expects a world map block in every file, so an empty one is written when there is
    // no view or the view has no map.
    if (w.savedView() && w.savedView()->savedWorldMap(worldMap))
        writeWorldMapBlock(ar, worldMap);
    else
        writeEmptyWorldMapBlock(ar);

    // From here to the deaths the values follow each other without a tag or a count. A version
    // test that differs from the one in readWorldLists would go unnoticed and shift every value
    // after it.
    ar.writeInt(w.m_flNextNewcomersTime);
    if (version >= V_SECOND_IMMIGRATION) ar.writeInt(w.m_flNextTavernFamilyTime);
    ar.writeVec3(w.m_vTargetWindDirection);
    ar.writeInt(w.m_flWindStrength);
    ar.writeInt(w.m_flTargetWindStrength);
    ar.writeVec3(w.m_vWindDirection);
    ar.writeInt(w.m_flTargetWindAngle);
    ar.writeInt(w.m_flWindAngle);
    ar.writeInt(w.m_flNextWindChange);
    ar.writeInt(w.m_flNextTradeVisit);
    ar.writeInt(w.m_flBasicWage);
    ar.writeInt(w.m_flLaborerWage);
    ar.writeInt(w.m_flMarketPriceFactor);
    if (version >= V_MOVE_REQUESTS) {
        ar.writeInt(w.m_flPurchasePriceFactor);
        ar.writeInt(w.m_flLandTax);
    }
    if (version >= V_WEALTH_TAX) ar.writeInt(w.m_flWealthTax);
    if (version >= V_TAVERNS_TAX) ar.writeInt(w.m_flTavernTax);
    ar.writeInt(w.m_flHouseRent);
    ar.writeInt(w.m_flTreasury);
    ar.writeEntRef(w.m_pCampLeader);
    writeMoney(ar, w.m_moneyThisYear);
    writeMoney(ar, w.m_moneyLastYear);
    if (version >= V_SEASONAL_HIRING) {
        ar.writeInt(static_cast<int32_t>(w.m_iLastMonth));
        ar.writeBool(w.m_bSeasonalHiring);
    }
    if (version >= V_MOVE_REQUESTS) {
        ar.writeBool(w.m_bSeasonalHiringChoice);
        ar.writeInt(static_cast<int32_t>(w.m_iLastFamilyMonth));
    }

    ar.writeInt(w.m_aDeaths.size());
    for (const deathRecord& d : w.m_aDeaths) {
        for (int32_t v : {d.m_iFirstName, d.m_iSurname, d.m_iSex, d.m_iCause, d.m_iBirthYear, d.m_iDeathYear})
            ar.writeInt(v);
        // The position in m_aFamilies serves as the family's number because the families were
        // written in that order above; -1 means no family.
        ar.writeInt(d.m_pFamily ? w.m_aFamilies.indexOf(d.m_pFamily) : int32_t(-1));
    }

    chunk_array<resourceStat>* tables[12];
    statisticsTables(w, tables);
    for (int i = 0; i < 12; ++i) {
        if (i >= 10 && version < V_MOVE_REQUESTS) break;
        const chunk_array<resourceStat>* t = tables[i];
        ar.writeInt(t->size());
        for (const resourceStat& s : *t) ar.writeBytes(&s, sizeof(s));
    }

    // The three lists describe the same edits index by index. Taking the shortest length means
    // each edit written has its area, its blend area and its tolerance.
    const int edits =
        std::min({w.m_aFlattenAreas.size(), w.m_aFlattenBlendAreas.size(), w.m_aFlattenTolerances.size()});
    ar.writeInt(static_cast<int32_t>(edits));
    for (int i = 0; i < edits; ++i) {
        writeVec3List(ar, w.m_aFlattenAreas[i]);
        writeVec3List(ar, w.m_aFlattenBlendAreas[i]);
        ar.writeInt(w.m_aFlattenTolerances[i]);
    }
}

void readWorldLists(archive& ar, stagedGame& g, str& error)
{
    const int32_t v = ar.m_iVersion;
    expectTag(ar, "projects");
    // The list is sized before the addresses of its elements go to the archive, which fills them
    // in later. It must not be resized until the references are resolved; the same holds for the
    // orders, move requests and fishing spots below.
    g.m_aProjects.resize(readCount(ar, 4));
    for (ent::base*& p : g.m_aProjects) ar.readEntRef(&p);

    expectTag(ar, "families");
    const int32_t families = readCount(ar, 16);
    for (int32_t i = 0; i < families; ++i) {
        auto* f = new ent::family();
        // The family joins the staged game before it loads, so a throw in load does not leak it.
        // Walls and nodes follow the same order.
        g.m_aFamilies.push(f);
        f->load(ar);
    }

    expectTag(ar, "walls");
    const int32_t walls = readCount(ar, 26);
    for (int32_t i = 0; i < walls; ++i) {
        auto* wall = new NavWall();
        wall->iChunk = -1;
        g.m_aWalls.push(wall);
        wall->load(ar);
        if (!finite(wall->p1) || !finite(wall->p2)) refuse(error, str("a wall is not finite"));
    }

    expectTag(ar, "nodes");
    const int32_t nodes = readCount(ar, 30);
    // Entry i holds the references read with node i, so this list and m_aNodes must stay in step.
    g.m_aNodeRefs.resize(nodes);
    for (int32_t i = 0; i < nodes; ++i) {
        auto* node = new NavNode();
        g.m_aNodes.push(node);
        node->load(ar, g.m_aNodeRefs[i]);
    }

    expectTag(ar, "doors");
    int32_t doors;
    ar.readInt(doors);
    // The door table has a fixed number of slots, and each door is loaded with its position in the
    // file as its index. More doors than slots could not be placed.
    if (doors < 0 || doors > DOOR_SLOTS) refuse(error, str("too many doors"));
    ar.checkCount(doors, 48);
    g.m_aDoors.resize(doors);
    g.m_aDoorPartners.resize(doors);
    for (int32_t i = 0; i < doors; ++i) g.m_aDoors[i].load(ar, i, g.m_aDoorPartners[i]);

    expectTag(ar, "road_links");
    int32_t links;
    ar.readInt(links);
    if (links < 0 || links > RoadLink::REGULAR_LIMIT) refuse(error, str("too many road links"));
    ar.checkCount(links, sizeof(RoadLink));
    g.m_aLinks.resize(links);
    for (RoadLink& l : g.m_aLinks) ar.readBytes(&l, sizeof(RoadLink));
    ar.readInt(links);
    if (links < 0 || links > RoadLink::PLOWED_SLOTS) refuse(error, str("too many plowed links"));
    ar.checkCount(links, sizeof(RoadLink));
    g.m_aPlowedLinks.resize(links);
    for (RoadLink& l : g.m_aPlowedLinks) ar.readBytes(&l, sizeof(RoadLink));

    expectTag(ar, "chop_list");
    readIntList(ar, g.m_aChopList);
    expectTag(ar, "manual_chop_list");
    readIntList(ar, g.m_aManualChopList);

    expectTag(ar, "placed_trees");
    // Trees are raw records of 56 bytes. With 1000 bytes left in the file, a count of 17 (952
    // bytes) can pass and 18 (1008 bytes) cannot.
    g.m_aTrees.resize(readCount(ar, sizeof(savedTree)));
    for (savedTree& t : g.m_aTrees) {
        ar.readBytes(&t, sizeof(t));
        if (!finite(t.m_vPos) || !std::isfinite(t.m_flScale) || !std::isfinite(t.m_flBirthTime) || t.m_iKind < 0 ||
            t.m_iKind >= 64)
            refuse(error, str("a tree record is damaged"));
    }

    expectTag(ar, "orders");
    // The smallest order is 21 bytes: five 4-byte values, one of them the count of an empty animal
    // list, and one byte for the taken flag.
    g.m_aOrders.resize(readCount(ar, 21));
    for (savedOrder& o : g.m_aOrders) {
        o = savedOrder{};
        ar.readInt(o.m_iKind);
        ar.readEntRef(&o.m_pClient);
        ar.readBool(o.m_bTaken);
        ar.readInt(o.m_flProgress);
        ar.readInt(o.m_iAnimalsNeeded);
        ar.readEntRefArray(o.m_aAnimals);
    }

    if (v >= V_MOVE_REQUESTS) {
        g.m_aMoveRequests.resize(readCount(ar, 20));
        for (moveRequest& m : g.m_aMoveRequests) {
            readMoveRequest(ar, m);
            if (m.m_iResource < 0 || m.m_iResource >= ent::resource::COUNT || !std::isfinite(m.m_flAmount))
                refuse(error, str("a move request is damaged"));
        }
    }

    g.m_aFishingSpots.resize(readCount(ar, 20));
    for (fishingSpot& s : g.m_aFishingSpots) {
        s = fishingSpot{};
        ar.readInt(s.m_flStock);
        ar.readNodeRef(&s.m_pNode);
        ar.readVec3(s.m_vPos);
        if (!finite(s.m_vPos) || !std::isfinite(s.m_flStock)) refuse(error, str("a fishing spot is damaged"));
    }

    g.m_aSoilZones.resize(readCount(ar, 16));
    for (soilZone& z : g.m_aSoilZones) {
        readVec3List(ar, z.m_aOutline);
        ar.readVec3(z.m_vDeficits);
    }

    g.m_aMessengers.resize(readCount(ar, 8));
    for (savedMessenger& m : g.m_aMessengers) {
        ar.readWString(m.m_sText);
        ar.readInt(m.m_iTown);
    }

    readWorldMapBlock(ar, g.m_worldMap, error);

    // Values a file is too old to hold keep the defaults of stagedGame. A version 440 file brings
    // a wealth tax (from 420), but leaves the tavern tax at 0 and the next tavern family at -1
    // (from 450 and 451).
    ar.readInt(g.m_flNextNewcomers);
    if (v >= V_SECOND_IMMIGRATION) ar.readInt(g.m_flNextTavernFamily);
    ar.readVec3(g.m_vTargetWindDirection);
    ar.readInt(g.m_flWindStrength);
    ar.readInt(g.m_flTargetWindStrength);
    ar.readVec3(g.m_vWindDirection);
    ar.readInt(g.m_flTargetWindAngle);
    ar.readInt(g.m_flWindAngle);
    ar.readInt(g.m_flNextWindChange);
    ar.readInt(g.m_flNextTradeVisit);
    ar.readInt(g.m_flBasicWage);
    ar.readInt(g.m_flLaborerWage);
    ar.readInt(g.m_flMarketPrice);
    if (v >= V_MOVE_REQUESTS) {
        ar.readInt(g.m_flPurchasePrice);
        ar.readInt(g.m_flLandTax);
    }
    if (v >= V_WEALTH_TAX) ar.readInt(g.m_flWealthTax);
    if (v >= V_TAVERNS_TAX) ar.readInt(g.m_flTavernTax);
    ar.readInt(g.m_flHouseRent);
    ar.readInt(g.m_flTreasury);
    ar.readEntRef(&g.m_pCampLeader);
    readMoney(ar, g.m_moneyThisYear);
    readMoney(ar, g.m_moneyLastYear);
    if (v >= V_SEASONAL_HIRING) {
        ar.readInt(g.m_iSeasonalHiringMonth);
        ar.readBool(g.m_bSeasonalHiring);
    }
    if (v >= V_MOVE_REQUESTS) {
        ar.readBool(g.m_bSeasonalHiringChoice);
        ar.readInt(g.m_iSpendingMonth);
    }

    g.m_aBurials.resize(readCount(ar, 28));
    for (savedBurial& b : g.m_aBurials) {
        deathRecord& d = b.m_record;
        for (int32_t* field :
             {&d.m_iFirstName, &d.m_iSurname, &d.m_iSex, &d.m_iCause, &d.m_iBirthYear, &d.m_iDeathYear})
            ar.readInt(*field);
        ar.readInt(b.m_iFamily);
        // The families must already be read, as their number is the upper limit here. With 3
        // families, -1 to 2 are accepted.
        if (b.m_iFamily < -1 || b.m_iFamily >= g.m_aFamilies.size()) refuse(error, str("a burial names no family"));
    }

    for (int t = 0; t < 12; ++t) {
        if (t >= 10 && v < V_MOVE_REQUESTS) break;
        g.m_aStats[t].resize(readCount(ar, sizeof(resourceStat)));
        for (resourceStat& s : g.m_aStats[t]) {
            ar.readBytes(&s, sizeof(s));
            // The type must be below ent::resource::COUNT, so a damaged row cannot bring in a
            // resource that does not exist.
            if (s.m_eType < 0 || s.m_eType >= ent::resource::COUNT) refuse(error, str("a statistics row is damaged"));
        }
    }

    const int32_t edits = readCount(ar, 12);
    g.m_aFlattenAreas.resize(edits);
    g.m_aFlattenBorders.resize(edits);
    g.m_aFlattenTolerances.resize(edits);
    for (int32_t i = 0; i < edits; ++i) {
        readVec3List(ar, g.m_aFlattenAreas[i]);
        readVec3List(ar, g.m_aFlattenBorders[i]);
        ar.readInt(g.m_aFlattenTolerances[i]);
    }
}

// Items 58 to 60.
void writeGraphTail(archive& ar, worldState& w)
{
    ar.writeInt(w.m_pLandEntryNode ? w.m_pLandEntryNode->iSaveIndex : int32_t(-1));
    if (ar.m_iVersion >= V_RIVER_ENTRY)
        ar.writeInt(w.m_pRiverEntryNode ? w.m_pRiverEntryNode->iSaveIndex : int32_t(-1));
    const bool lists = ar.m_iVersion >= V_PATH_CACHE_LISTS;
    // Counts just the paths that the loop below will keep, because the flat form states its length
    // before any path. With lists of 3 and 2 paths, one of them lacking an end node, the flat form
    // says 4 and four entries follow.
    int32_t total = 0;
    for (chunk_array<PathCacheEntry*>& list : w.m_aPathCache)
        for (const PathCacheEntry* e : list) total += e->pFrom && e->pTo ? 1 : 0;
    // Older files hold the cache as one flat list of every path.
    ar.writeInt(lists ? w.m_aPathCache.size() : total);
    for (chunk_array<PathCacheEntry*>& list : w.m_aPathCache) {
        // A path whose end node is gone cannot be used again.
        int kept = 0;
        // Closes the gaps in place: `kept` never runs ahead of `i`, so no path is overwritten
        // before it is looked at. From A, B, C with B unusable, B is deleted, C moves to index 1
        // and the list shrinks to 2. This changes the running world's cache, not a copy.
        for (int i = 0; i < list.size(); ++i) {
            if (list[i]->pFrom && list[i]->pTo)
                list[kept++] = list[i];
            else
                delete list[i];
        }
        list.resize(kept);
        if (lists) ar.writeInt(list.size());
        for (const PathCacheEntry* e : list) writePathEntry(ar, *e);
    }
}

void readGraphTail(archive& ar, stagedGame& g)
{
    ar.readNodeRef(&g.m_pLandEntry);
    if (ar.m_iVersion >= V_RIVER_ENTRY) ar.readNodeRef(&g.m_pRiverEntry);
    int32_t lists;
    // In files with separate lists this is the number of lists; in older ones it is the number of
    // paths in the single flat list.
    ar.readInt(lists);
    g.m_aPathCache.resize(worldState::PATH_CACHE_LISTS);
    if (ar.m_iVersion >= V_PATH_CACHE_LISTS) {
        // A path's list is known only by its position, so a file with another number of lists
        // cannot be matched to the world's.
        if (lists != worldState::PATH_CACHE_LISTS) throw 0;
        for (chunk_array<PathCacheEntry*>& list : g.m_aPathCache) {
            const int32_t n = readCount(ar, 36);
            for (int32_t i = 0; i < n; ++i) list.push(readPathEntry(ar));
        }
    } else {
        // Older files hold one flat list; the loader sorts it into the lists
        // by the chunk of each path's first point once the ground exists.
        ar.checkCount(lists, 36);
        for (int32_t i = 0; i < lists; ++i) g.m_aPathCache[0].push(readPathEntry(ar));
    }
}

// Works through the items in file order and stops at the first failure. Pass an empty `error`:
// text already in it would be taken for the reason. After a failure `g` is partly filled and fit
// only to be destroyed.
bool readSavedGame(archive& ar, stagedGame& g, str& error)
{
    try {
        readHeader(ar, g);
        // The later readers take the version from the archive to decide which items to expect, so
        // it has to be set before they run.
        ar.m_iVersion = g.m_iVersion;
        if (!isSafeLevelName(g.m_sLevel)) {
            error = "the level name is not a level's";
            return false;
        }
        readSettings(ar, g);
        logLine("FILE VERSION: %d (STARTED %d)", g.m_iVersion, g.m_iStartVersion);
        logLine("readSavedGame loading ents");
        readEntities(ar, g, error);
        readWorldLists(ar, g, error);
        readGraphTail(ar, g);
    } catch (int) {
        if (error.isEmpty()) error = "the file is damaged or ends early";
        return false;
    }
    return true;
}

} // namespace saved
