/*
 * Writes a building to an archive and rebuilds it from one. Fields carry no tags, so save and load
 * must go through them in the same order and test the same version constants. Loading has stages:
 * load reads the values and hands the archive the addresses of pointers to fill, postLoad sorts
 * the citizens out of the plain entities, and restoreBuildSteps copies the saved construction
 * progress into the parts once these exist. Counts, types and the state are checked as they are
 * read, and a bad one ends the load through failLoad.
 */
#include "buildings/building.h"

#include <utility>

#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/door_instance.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// No building keeps more of anything; a larger count is a damaged file.
constexpr int32_t kMaxListCount = 1 << 20;

// A null wall is stored as -1, so every list entry still takes one integer and the count stays
// true.
void writeWall(archive& ar, const NavWall* wall)
{
    ar.writeInt(wall ? static_cast<int32_t>(wall->iSaveIndex) : int32_t(-1));
}

void writeDoor(archive& ar, const DoorInstance* door) { ar.writeInt(door ? door->m_iIndex : int32_t(-1)); }

template <class List>
void writeNodeList(archive& ar, const List& nodes)
{
    ar.writeInt(nodes.size());
    for (const NavNode* node : nodes) ai::writeNodeRef(ar, node);
}

} // namespace

// Logs the bad value and throws, so code after a call to it can rely on the check having passed.
[[noreturn]] void building::failLoad(const char* what, int32_t value) const
{
    logLine("ERROR: %s: %s (%d) in the saved building", m_sTypeName.c_str(), what, value);
    throw 0;
}

// Checks a list's count before the caller resizes anything with it, so a damaged number cannot
// trigger a huge allocation. bytesEach is the size of one entry in the file, and must change along
// with the entry's format. Zero is valid and gives an empty list.
int32_t building::readCount(archive& ar, int64_t bytesEach) const
{
    int32_t count;
    ar.readInt(count);
    if (count < 0 || count > kMaxListCount) failLoad("list count out of range", count);
    ar.checkCount(count, bytesEach);
    return count;
}

resource::type building::readResourceType(archive& ar) const
{
    int32_t type;
    ar.readInt(type);
    // The check comes before the cast, so no value outside the known types reaches code that works
    // with the enum.
    if (!resource::isValidType(type)) failLoad("resource type out of range", type);
    return static_cast<resource::type>(type);
}

// Writes the layout of the archive's own version, leaving out fields that version lacks. A new
// field needs a version constant of its own, the same test in load, and a default there for older
// files.
void building::save(archive& ar)
{
    base::save(ar);
    const int32_t version = ar.m_iVersion;
    ar.writeInt(m_eState);
    if (version >= VERSION_MIRROR_FLAG) ar.writeBool(m_bMirrored);
    ar.writeInt(m_iWantedWorkers);
    ar.writeInt(m_iBuildStepCount);
    ar.writeBool(m_bDemolishing);
    ar.writeBool(m_bManagerVacant);
    ar.writeBool(m_bPaused);
    ar.writeBool(m_bEmptying);
    ar.writeInt(m_flActivity);
    ar.writeInt(m_flNextAmbientTime);
    ar.writeArray(m_aTreesToRemove);
    ar.writeEntRef(m_pManager);
    ar.writeEntRefArray(m_aWorkers);
    ar.writeEntRefArray(m_aLaborers);
    writeNodeList(ar, m_aNodes);
    writeNodeList(ar, m_aBuildNodes);
    ar.writeInt(m_aWalls.size());
    for (const NavWall* wall : m_aWalls) writeWall(ar, wall);
    ar.writeInt(m_aFenceSections.size());
    for (const fence_section& fence : m_aFenceSections) {
        ar.writeString(fence.m_strModel);
        ar.writeVec3(fence.m_vStart);
        ar.writeVec3(fence.m_vEnd);
        ar.writeBool(fence.m_bClosingPost);
    }
    ar.writeArray(m_aSnapPoints);
    writeNodeList(ar, m_aVehicleNodes);
    ar.writeArray(m_aAreaPolygon);
    saveBuildSteps(ar);
    ar.writeEntRef(m_pEmitter);
    // The slot is recognised by its address, not its position, so the version test still finds it
    // if the table is reordered.
    for (NavNode* const* node : savedNodeSlots())
        if (node != &m_pBrickNode || version >= VERSION_BRICK_NODE) ai::writeNodeRef(ar, *node);
    writeDoor(ar, m_pDoor);
    writeDoor(ar, m_pSecondDoor);
    ar.writeInt(m_aStockLimits.size());
    for (const resource& limit : m_aStockLimits) {
        ar.writeInt(static_cast<int32_t>(limit.m_eType));
        ar.writeInt(limit.m_flAmount);
    }
    ar.writeInt(m_aSupplyRequests.size());
    for (const supply_request& request : m_aSupplyRequests) {
        ar.writeInt(static_cast<int32_t>(request.m_eType));
        ar.writeInt(request.m_flAmount);
        ar.writeInt(request.m_flLimit);
        ar.writeInt(request.m_flReceived);
    }
    // The order within these braces is part of the file format and must match the pointer list in
    // load.
    for (bool mode : {m_bWorkerByHands, m_bWorkerByCart, m_bLaborerByHands, m_bLaborerByCart, m_bByWagon})
        ar.writeBool(mode);
    if (version >= VERSION_CARTER) ar.writeBool(m_bByCarter);
    for (bool hire : {m_bHireMen, m_bHireWomen, m_bHireMenLaborers, m_bHireWomenLaborers}) ar.writeBool(hire);
    ar.writeInt(m_flWorkerWageFactor);
    ar.writeInt(m_flLaborerWageFactor);
    ar.writeInt(m_iMaxLaborers);
    if (version >= VERSION_SEASONAL_HIRING_COUNTS) {
        for (bool month : m_abSeasonMonths) ar.writeBool(month);
        ar.writeInt(m_iOffSeasonWorkers);
        ar.writeInt(m_iInSeasonWorkers);
    }
    if (version >= VERSION_SEASONAL_HIRING_SWITCH) ar.writeBool(m_bSeasonalHiring);
    ar.writeArray(m_aProduction);
    ar.writeArray(m_aLastProduction);
}

// Outside construction a single 0 stands for the part count, and loadBuildSteps then reads nothing
// more. During construction each part writes its step count, or -1 when it has no model, followed
// by 12 bytes per step.
void building::saveBuildSteps(archive& ar) const
{
    if (m_eState != CONSTRUCTION) {
        ar.writeInt(0);
        return;
    }
    ar.writeInt(m_aParts.size());
    for (const buildingPart* part : m_aParts) {
        if (part->m_iModel < 0) {
            ar.writeInt(-1);
            continue;
        }
        ar.writeInt(part->m_aBuildSteps.size());
        for (const buildStep& step : part->m_aBuildSteps) {
            ar.writeInt(step.m_iState);
            ai::writeNodeRef(ar, step.m_pBuilderNode);
            ar.writeInt(step.m_flProgress);
        }
    }
}

// Both save and load walk this table, so its order is the order in the file. Moving or inserting
// an entry would make existing saves put nodes into the wrong slots; a new one needs a version
// test like that of the brick node.
std::array<NavNode**, 16> building::savedNodeSlots()
{
    return {&m_pEntrance,   &m_pSecondEntrance,    &m_pWoodNode,         &m_pClayNode,
            &m_pThatchNode, &m_pStoneNode,         &m_pBrickNode,        &m_pNailNode,
            &m_pWorkNode,   &m_pCartNode,          &m_pWagonNode,        &m_pDoorOutside,
            &m_pDoorInside, &m_pSecondDoorOutside, &m_pSecondDoorInside, &m_pVisitorNode};
}

void building::load(archive& ar)
{
    base::load(ar);
    const int32_t version = ar.m_iVersion;
    ar.readInt(m_eState);
    // The state is checked at once, before later code can branch on it.
    if (m_eState < 0 || m_eState >= STATE_COUNT) failLoad("state out of range", m_eState);
    if (version >= VERSION_MIRROR_FLAG) ar.readBool(m_bMirrored);
    ar.readInt(m_iWantedWorkers);
    ar.readInt(m_iBuildStepCount);
    ar.readBool(m_bDemolishing);
    ar.readBool(m_bManagerVacant);
    ar.readBool(m_bPaused);
    ar.readBool(m_bEmptying);
    ar.readInt(m_flActivity);
    ar.readInt(m_flNextAmbientTime);
    // Has to follow the read of the timer, which it may replace.
    rebaseAmbientTimer();

    m_aTreesToRemove.resize(readCount(ar, 4));
    for (int32_t& tree : m_aTreesToRemove) ar.readInt(tree);
    // Any entity may stand where a citizen belongs in a damaged file, so the
    // references land as plain entities and postLoad keeps the citizens.
    m_pManager = nullptr;
    // postLoad appends to these lists, so anything left in them would end up beside the loaded
    // people.
    m_aWorkers.clear();
    m_aLaborers.clear();
    ar.readEntRef(&m_pLoadedManager);
    readEntRefs(ar, m_aLoadedWorkers);
    readEntRefs(ar, m_aLoadedLaborers);
    readNodeRefs(ar, m_aNodes);
    readNodeRefs(ar, m_aBuildNodes);
    m_aWalls.resize(readCount(ar, 4));
    for (NavWall*& wall : m_aWalls) ar.readWallRef(&wall);

    // The sum is the size counted for one section: 4 for the name, 12 for each end point and 1 for
    // the flag, 29 bytes in all.
    m_aFenceSections.resize(readCount(ar, 4 + 12 + 12 + 1));
    for (fence_section& fence : m_aFenceSections) {
        str name;
        ar.readString(name);
        ar.readVec3(fence.m_vStart);
        ar.readVec3(fence.m_vEnd);
        ar.readBool(fence.m_bClosingPost);
        fence.setModel(name);
    }
    m_aSnapPoints.resize(readCount(ar, 12));
    for (vec3& point : m_aSnapPoints) ar.readVec3(point);
    readNodeRefs(ar, m_aVehicleNodes);
    m_aAreaPolygon.resize(readCount(ar, 12));
    for (vec3& point : m_aAreaPolygon) ar.readVec3(point);
    // Only fills the table of saved steps; restoreBuildSteps hands them to the parts later.
    loadBuildSteps(ar);
    ar.readEntRef(&m_pEmitter);

    for (NavNode** slot : savedNodeSlots()) {
        // An older file holds nothing for this slot. Reading anyway would take the next node's
        // reference and shift everything after it.
        if (slot == &m_pBrickNode && version < VERSION_BRICK_NODE) {
            m_pBrickNode = nullptr;
            continue;
        }
        ar.readNodeRef(slot);
    }
    ar.readDoorRef(&m_pDoor);
    ar.readDoorRef(&m_pSecondDoor);

    m_aStockLimits.resize(readCount(ar, 8));
    for (resource& limit : m_aStockLimits) {
        // Resets the whole entry first, so members that are not in the file start from their
        // defaults.
        limit = resource{};
        limit.m_eType = readResourceType(ar);
        ar.readInt(limit.m_flAmount);
    }
    m_aSupplyRequests.resize(readCount(ar, 16));
    for (supply_request& request : m_aSupplyRequests) {
        request = supply_request{};
        request.m_eType = readResourceType(ar);
        ar.readInt(request.m_flAmount);
        ar.readInt(request.m_flLimit);
        ar.readInt(request.m_flReceived);
    }

    for (bool* mode : {&m_bWorkerByHands, &m_bWorkerByCart, &m_bLaborerByHands, &m_bLaborerByCart, &m_bByWagon})
        ar.readBool(*mode);
    // Set before the version test, so a file without the flag gives a definite value.
    m_bByCarter = false;
    if (version >= VERSION_CARTER) ar.readBool(m_bByCarter);
    for (bool* hire : {&m_bHireMen, &m_bHireWomen, &m_bHireMenLaborers, &m_bHireWomenLaborers}) ar.readBool(*hire);
    ar.readInt(m_flWorkerWageFactor);
    ar.readInt(m_flLaborerWageFactor);
    ar.readInt(m_iMaxLaborers);
    // Older files know only one worker count, so both seasons take it: a building that wanted 5
    // gets 5 in and 5 off season. This relies on m_iWantedWorkers having been read above.
    if (version < VERSION_SEASONAL_HIRING_COUNTS) {
        m_iInSeasonWorkers = m_iWantedWorkers;
        m_iOffSeasonWorkers = m_iWantedWorkers;
    } else {
        for (bool& month : m_abSeasonMonths) ar.readBool(month);
        ar.readInt(m_iOffSeasonWorkers);
        ar.readInt(m_iInSeasonWorkers);
    }
    // A file from before the switch loads with seasonal hiring on; a newer one overwrites this.
    m_bSeasonalHiring = true;
    if (version >= VERSION_SEASONAL_HIRING_SWITCH) ar.readBool(m_bSeasonalHiring);
    readStats(ar, m_aProduction);
    readStats(ar, m_aLastProduction);
    // Kept in a global because restoreBuildSteps has no archive to ask. It holds the answer for
    // the building loaded last, which is the same for all buildings of one archive.
    gbLegacyBuildNodes = version < VERSION_CARTER;
}

void building::rebaseAmbientTimer()
{
    // The timer runs on the world's real time, which starts again with every
    // run: one set late in an earlier run lies far ahead and would keep the
    // building quiet, so it fires 10 to 60 seconds after the load. One that
    // is due or unset stays as saved, or a game saved again in the run that
    // loaded it would not come back byte for byte. Only the player hears
    // when, so the draw leaves the game's sequence alone.
    const float now = gpWorld ? static_cast<float>(gpWorld->realSeconds()) : 0.0f;
    // A timer set here lies at most 60 seconds ahead, well under the limit of 100, so it is not
    // drawn anew if checked again against the same clock. With now at 5, a saved 4000 becomes 15
    // to 65, while a saved 90 stays.
    if (m_flNextAmbientTime - now > 100.0f) m_flNextAmbientTime = now + presentationFraction() * 50.0f + 10.0f;
}

void building::readEntRefs(archive& ar, chunk_array<base*>& list)
{
    // The list gets its full size first, because the archive receives the address of each element
    // and a later resize could move them.
    list.resize(readCount(ar, 4));
    for (base*& e : list) ar.readEntRef(&e);
}

void building::readNodeRefs(archive& ar, chunk_array<NavNode*>& list)
{
    list.resize(readCount(ar, 4));
    for (NavNode*& node : list) ar.readNodeRef(&node);
}

void building::readStats(archive& ar, chunk_array<resourceStat>& stats)
{
    stats.resize(readCount(ar, sizeof(resourceStat)));
    for (resourceStat& stat : stats) {
        // Entries are read as raw memory, so the layout of resourceStat is itself part of the file
        // format: adding or reordering a member breaks existing saves.
        ar.readBytes(&stat, sizeof(resourceStat));
        if (!resource::isValidType(stat.m_eType)) failLoad("resource type out of range", stat.m_eType);
    }
}

// Flattens the steps of all parts into one table, in part order. Parts with 3, -1 and 2 steps fill
// records 0 to 2 and then 3 to 4; the part marked -1 leaves no trace.
void building::loadBuildSteps(archive& ar)
{
    int32_t parts;
    ar.readInt(parts);
    if (parts < 0 || parts > kMaxListCount) failLoad("part count out of range", parts);
    ar.checkCount(parts, 4);
    m_aSavedBuildSteps.clear();
    // Sized once to its full capacity, since readNodeRef is given addresses inside it. Its size
    // therefore does not tell how many records were filled.
    if (parts > 0) m_aSavedBuildSteps.resize(SAVED_BUILD_STEPS);
    int32_t used = 0;
    for (int32_t p = 0; p < parts; ++p) {
        int32_t steps;
        ar.readInt(steps);
        if (steps < 1) continue;
        // Compares with the room left instead of adding to used, so a huge count cannot overflow
        // the sum.
        if (steps > SAVED_BUILD_STEPS - used) failLoad("more saved build steps than the table holds", steps);
        ar.checkCount(steps, 12);
        for (int32_t s = 0; s < steps; ++s) {
            savedBuildStep& record = m_aSavedBuildSteps[used++];
            ar.readInt(record.m_iState);
            ar.readNodeRef(&record.m_pBuilderNode);
            ar.readInt(record.m_flProgress);
        }
    }
}

// Deals the saved records out to the parts' steps by position, so the parts must come in the order
// they were saved in, and those without a model are skipped as in saveBuildSteps. With 5 saved
// steps and parts of 3 and 4, the first takes 3, the second takes 2 and its last two stay as they
// were; the count then becomes 7.
void building::restoreBuildSteps()
{
    int32_t total = 0;
    int32_t copied = 0;
    // The saved count is the limit that matters, as the table is normally longer than its filled
    // records. It must be used before the line below the loop replaces it.
    const int32_t wanted = std::min(m_iBuildStepCount, m_aSavedBuildSteps.size());
    for (buildingPart* part : m_aParts) {
        if (part->m_iModel < 0) continue;
        total += part->m_aBuildSteps.size();
        for (buildStep& step : part->m_aBuildSteps) {
            // Leaves only the inner loop, so the remaining parts still add to the total.
            if (copied >= wanted) break;
            const savedBuildStep& record = m_aSavedBuildSteps[copied++];
            step.m_iState = record.m_iState;
            step.m_pBuilderNode = record.m_pBuilderNode;
            step.m_flProgress = record.m_flProgress;
        }
    }
    m_iBuildStepCount = total;
    // For files older than VERSION_CARTER, steps without a builder node share the building's first
    // one. An empty node list has to return here, before element 0 is taken.
    if (!gbLegacyBuildNodes || m_aBuildNodes.isEmpty()) return;
    for (buildingPart* part : m_aParts)
        if (part->m_iModel >= 0)
            for (buildStep& step : part->m_aBuildSteps)
                if (!step.m_pBuilderNode) step.m_pBuilderNode = m_aBuildNodes[0];
}

void building::postLoad()
{
    auto asCitizen = [](base* e) { return e && e->isCitizen() ? static_cast<citizen*>(e) : nullptr; };
    // An absent manager is normal and passes silently; the warning is for an entity of the wrong
    // kind.
    if (m_pLoadedManager) {
        m_pManager = asCitizen(m_pLoadedManager);
        if (!m_pManager)
            logLine("WARNING: %s: its manager is not a citizen; the place stays empty", m_sTypeName.c_str());
    }
    m_pLoadedManager = nullptr;
    const std::pair<chunk_array<base*>*, chunk_array<citizen*>*> lists[] = {{&m_aLoadedWorkers, &m_aWorkers},
                                                                            {&m_aLoadedLaborers, &m_aLaborers}};
    for (const auto& [loaded, people] : lists) {
        for (base* e : *loaded) {
            // A null entry fails this test too, so it is logged and dropped, and the final lists
            // hold no null pointers.
            if (citizen* c = asCitizen(e))
                people->push(c);
            else
                logLine("WARNING: %s: a listed worker is not a citizen and is dropped", m_sTypeName.c_str());
        }
        loaded->clear();
    }
}

void building::keepSavedTree(int32_t& tree, const char* outcome) const
{
    // -1 means no tree and passes unchanged. The range tests must precede the indexing; without a
    // world no other index can be confirmed, so it becomes -1.
    if (tree == -1 || (gpWorld && tree >= 0 && tree < gpWorld->m_aTrees.size() && gpWorld->m_aTrees[tree])) return;
    logLine("WARNING: %s: tree %d is not in the world's list; %s", m_sTypeName.c_str(), tree, outcome);
    tree = -1;
}

} // namespace ent
