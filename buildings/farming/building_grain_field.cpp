/*
 * Sets up a field, writes and reads its saved record, and keeps its plants' run in the crop
 * buffer. Loading reads the members in the order save wrote them, checks each array count before
 * resizing, then names the field and reserves a run for its plants. Later, init fills in whatever
 * a new or restored field lacks and drops owners of the wrong kind. Plants reach the buffer in a
 * separate upload, which does nothing while the field has no run.
 */
#include "buildings/farming/building_grain_field.h"

#include <algorithm>

#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/field_crops.h"
#include "buildings/town/building_tree_plant.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr int kFenceSections = 5;
constexpr const char* kFenceModel = "fence_wood15sections.tst";
// A saved point of a route: its position and nothing else.
constexpr int64_t kRoutePointBytes = 12;
// A saved point of a work unit: position and plant index.
constexpr int64_t kUnitPointBytes = 16;
// Plants are saved as raw memory, so the size and member order of cropInstance are part of the
// file format.
constexpr int64_t kPlantBytes = sizeof(cropInstance);

// Runs in the constructor and again after building::init, so these values hold whatever the base
// init leaves in them.
void setFieldDefaults(building& b)
{
    b.m_iMaxWorkers = 0;
    // The field's panel has no hiring: its owner's workers do the work.
    b.m_bShowHiring = false;
    b.m_bNoConstruction = true;
    b.m_bNoStorage = true;
}

void writeVec3Raw(archive& ar, const vec3& v)
{
    ar.writeInt(v.x);
    ar.writeInt(v.y);
    ar.writeInt(v.z);
}

// Reads an array count and refuses one that is negative or needs more bytes than the archive has
// left, before the caller resizes to it. For example, 1000 route points of 12 bytes need 12000
// bytes left. The product is taken in 64 bits because a large count would overflow 32.
int32_t readFieldCount(archive& ar, const building& b, const char* what, int64_t bytesEach)
{
    int32_t n = 0;
    ar.readInt(n);
    if (n < 0 || int64_t(n) * bytesEach > ar.bytesLeft()) townParts::refuseRecord(b, what, n);
    return n;
}

// An owner reference read from a file that points at another kind is
// dropped, as the field would otherwise hand its work to a stranger.
void keepOwnerOfKind(building*& owner, const char* kind, const building& field)
{
    if (!owner || owner->isType(kind)) return;
    logLine("WARNING: %s: saved owner is a %s, not a %s; dropped", field.m_sTypeName.c_str(),
            owner->m_sTypeName.c_str(), kind);
    owner = nullptr;
}

} // namespace

building_grain_field::building_grain_field() { setFieldDefaults(*this); }

// The name follows the crop, so it has to be set again whenever m_iCrop changes; wheat gives
// "building_grain_field-wheat".
void building_grain_field::setTypeName() { m_sTypeName = str(className()) + str(fieldCropOf(m_iCrop).m_szSuffix); }

void building_grain_field::init()
{
    building::init();
    setFieldDefaults(*this);
    if (m_aFenceSections.isEmpty()) {
        for (int i = 0; i < kFenceSections; ++i) {
            fence_section section;
            section.setModel(str(kFenceModel));
            m_aFenceSections.push(section);
        }
        // Index 4 is the last of the kFenceSections sections, so the two numbers must change
        // together.
        m_aFenceSections[4].m_bClosingPost = true;
    }
    if (m_aRotation.isEmpty()) m_aRotation.push(fieldCrops::WHEAT);
    // Brings the polygon to exactly CORNERS points. Missing corners repeat the first one, or the
    // building's position if there are none: A, B becomes A, B, A, A. Surplus corners are popped.
    if (m_aAreaPolygon.size() != CORNERS) {
        const vec3 at = m_aAreaPolygon.isEmpty() ? m_vPos : m_aAreaPolygon[0];
        while (m_aAreaPolygon.size() < CORNERS) m_aAreaPolygon.push(at);
        while (m_aAreaPolygon.size() > CORNERS) m_aAreaPolygon.pop();
    }
    if (m_bRestored) {
        dropWrongOwners();
        dropStrangeGrazers();
    }
}

// The farm has its own check because its pointer type cannot bind to the building*& that
// keepOwnerOfKind takes. Kinds are checked before the choice of a single owner, so a wrong farm
// reference does not cost the field a valid cowshed.
void building_grain_field::dropWrongOwners()
{
    if (m_pFarm && !static_cast<base*>(m_pFarm)->isType("building_grain_farm")) {
        logLine("WARNING: %s: saved farm is a %s; dropped", m_sTypeName.c_str(), m_pFarm->m_sTypeName.c_str());
        m_pFarm = nullptr;
    }
    keepOwnerOfKind(m_pCowshed, "building_cowshed", *this);
    keepOwnerOfKind(m_pSheepFarm, "building_sheep_farm", *this);
    // One owner at most: the farm first, as it does the crop work.
    if (m_pFarm) m_pCowshed = m_pSheepFarm = nullptr;
    if (m_pCowshed) m_pSheepFarm = nullptr;
}

// Looks in the same order as dropWrongOwners: farm, cowshed, sheep farm. The result is null for a
// field without an owner.
building* building_grain_field::owner() const
{
    if (m_pFarm) return m_pFarm;
    return m_pCowshed ? m_pCowshed : m_pSheepFarm;
}

// The order and width of these writes are the file format, and load must mirror every change. A
// new item needs a version test on both sides, as the sheep farm and chopping flag have.
void building_grain_field::save(archive& ar)
{
    building::save(ar);
    writeVec3Raw(ar, m_vNutrients);
    writeVec3Raw(ar, m_vNutrientDeficits);
    ar.writeInt(m_aPloughPath.size());
    for (const pathPoint& p : m_aPloughPath) writeVec3Raw(ar, p.m_vPos);
    ar.writeInt(m_iRotationIndex);
    ar.writeInt(m_aRotation.size());
    for (int32_t crop : m_aRotation) ar.writeInt(crop);
    ar.writeInt(m_flPloughProgress);
    ar.writeInt(m_iFirstPlowedLink);
    ar.writeInt(m_aPlowedRowLengths.size());
    for (float l : m_aPlowedRowLengths) ar.writeInt(l);
    ar.writeInt(m_iCrop);
    ar.writeInt(m_iEntranceEdge);
    ar.writeInt(m_aOutline2D.size());
    for (const vec2& p : m_aOutline2D) {
        ar.writeInt(p.x);
        ar.writeInt(p.y);
    }
    ar.writeInt(m_aCropInstances.size());
    if (!m_aCropInstances.isEmpty())
        ar.writeBytes(m_aCropInstances.data(), static_cast<int32_t>(m_aCropInstances.size() * kPlantBytes));
    ar.writeEntRefArray(m_aPastureAnimals);
    ar.writeInt(m_aWorkUnits.size());
    for (const chunk_array<pathPoint>& unit : m_aWorkUnits) {
        ar.writeInt(unit.size());
        for (const pathPoint& p : unit) {
            writeVec3Raw(ar, p.m_vPos);
            ar.writeInt(p.m_iPlant);
        }
    }
    ar.writeEntRef(static_cast<base*>(m_pFarm));
    ar.writeEntRef(static_cast<base*>(m_pCowshed));
    if (ar.m_iVersion >= VERSION_SHEEP_FARM_OWNER) ar.writeEntRef(static_cast<base*>(m_pSheepFarm));
    ar.writeInt(m_flGrowth);
    ar.writeInt(m_flRipeness);
    ar.writeBool(m_bActive);
    ar.writeBool(m_bPloughReserved);
    ar.writeBool(m_bPlough);
    ar.writeBool(m_bPlantsDisturbed);
    ar.writeInt(m_iPlantsLeft);
    ar.writeInt(m_iWorkUnitsStarted);
    ar.writeInt(m_iWorkUnitsDone);
    ar.writeInt(m_ePhase);
    ar.writeInt(m_iFieldNumber);
    ar.writeEntRefArray(m_aSeedlings);
    if (ar.m_iVersion >= VERSION_ALLOW_CHOPPING) ar.writeBool(m_bAllowChopping);
}

void building_grain_field::load(archive& ar)
{
    building::load(ar);
    ar.readVec3(m_vNutrients);
    ar.readVec3(m_vNutrientDeficits);
    m_aPloughPath.resize(readFieldCount(ar, *this, "plough route length", kRoutePointBytes));
    for (pathPoint& p : m_aPloughPath) {
        // The record holds only the position, so the point's other members are put back to their
        // defaults first.
        p = pathPoint();
        ar.readVec3(p.m_vPos);
    }
    ar.readInt(m_iRotationIndex);
    m_aRotation.resize(readFieldCount(ar, *this, "crop plan length", 4));
    for (int32_t& crop : m_aRotation) ar.readInt(crop);
    if (ar.m_iVersion < VERSION_ROTATION_FIRST && !m_aRotation.isEmpty()) {
        // Older files kept the plan in place and pointed at the current crop;
        // now the current crop leads. An index past the plan counts round it.
        const int n = m_aRotation.size();
        // The double modulo keeps the result within 0..n-1 for negative indexes too: with four
        // crops, 5 gives 1 and -1 gives 3. Two turns make A, B, C into C, A, B.
        const int turns = ((m_iRotationIndex % n) + n) % n;
        for (int i = 0; i < turns; ++i) {
            const int32_t first = m_aRotation[0];
            m_aRotation.erase(0);
            m_aRotation.push(first);
        }
    }
    // The saved index is read only to keep the archive in step; the current crop is always slot 0
    // after loading.
    m_iRotationIndex = 0;
    ar.readInt(m_flPloughProgress);
    ar.readInt(m_iFirstPlowedLink);
    m_aPlowedRowLengths.resize(readFieldCount(ar, *this, "furrow count", 4));
    for (float& l : m_aPlowedRowLengths) ar.readInt(l);
    ar.readInt(m_iCrop);
    ar.readInt(m_iEntranceEdge);
    if (m_iEntranceEdge < 0 || m_iEntranceEdge >= CORNERS)
        townParts::refuseRecord(*this, "entrance edge", m_iEntranceEdge);
    m_aOutline2D.resize(readFieldCount(ar, *this, "outline length", 8));
    for (vec2& p : m_aOutline2D) ar.readVec2(p);
    m_aCropInstances.resize(readFieldCount(ar, *this, "plant count", kPlantBytes));
    if (!m_aCropInstances.isEmpty())
        ar.readBytes(m_aCropInstances.data(), static_cast<int32_t>(m_aCropInstances.size() * kPlantBytes));
    // The plant count is not saved but taken from the array, and it must be set before
    // readWorkUnits, which checks plant indexes against it.
    m_iPlantCount = m_aCropInstances.size();
    m_aPastureAnimals.resize(readFieldCount(ar, *this, "grazing animal count", 4));
    for (agent*& animal : m_aPastureAnimals) {
        animal = nullptr;
        ar.readEntRef(&animal);
    }
    readWorkUnits(ar);
    ar.readEntRef(&m_pFarm);
    ar.readEntRef(&m_pCowshed);
    if (ar.m_iVersion >= VERSION_SHEEP_FARM_OWNER) ar.readEntRef(&m_pSheepFarm);
    ar.readInt(m_flGrowth);
    ar.readInt(m_flRipeness);
    ar.readBool(m_bActive);
    ar.readBool(m_bPloughReserved);
    ar.readBool(m_bPlough);
    ar.readBool(m_bPlantsDisturbed);
    ar.readInt(m_iPlantsLeft);
    ar.readInt(m_iWorkUnitsStarted);
    ar.readInt(m_iWorkUnitsDone);
    ar.readInt(m_ePhase);
    ar.readInt(m_iFieldNumber);
    ar.readEntRefArray(m_aSeedlings);
    if (ar.m_iVersion >= VERSION_ALLOW_CHOPPING) ar.readBool(m_bAllowChopping);
    // The name needs the crop just read, and takePlantRun uses it in its warning.
    setTypeName();
    // A loaded field's plants take a fresh run of the crop buffer; a
    // reforestation area's seedlings are trees and take none.
    if (m_iCrop != fieldCrops::REFORESTATION) takePlantRun();
}

// Each unit takes at least the 4 bytes of its own length, which is the bound for the outer count.
// Every point must name an existing plant, from 0 to m_iPlantCount - 1.
void building_grain_field::readWorkUnits(archive& ar)
{
    m_aWorkUnits.resize(readFieldCount(ar, *this, "work unit count", 4));
    for (chunk_array<pathPoint>& unit : m_aWorkUnits) {
        unit.resize(readFieldCount(ar, *this, "work unit length", kUnitPointBytes));
        for (pathPoint& p : unit) {
            p = pathPoint();
            ar.readVec3(p.m_vPos);
            ar.readInt(p.m_iPlant);
            if (p.m_iPlant < 0 || p.m_iPlant >= m_iPlantCount)
                townParts::refuseRecord(*this, "plant index", p.m_iPlant);
        }
    }
}

// The index stays -1 for a field without plants, without a world or without room in the buffer. A
// full buffer is only logged, and loading goes on.
void building_grain_field::takePlantRun()
{
    m_iFirstInstance = -1;
    if (m_aCropInstances.isEmpty() || !gpWorld) return;
    m_iFirstInstance = reserveFieldRun(*gpWorld, m_aCropInstances.data(), m_aCropInstances.size());
    if (m_iFirstInstance < 0)
        logLine("WARNING: %s: no room in the crop buffer, the field's plants are not drawn", m_sTypeName.c_str());
}

// Plant i goes to record m_iFirstInstance + i, so plant 3 of a run starting at 200 lands in 203.
// The plant array must not have grown since the run was reserved, or the writes would pass its
// end.
void building_grain_field::uploadPlants() const
{
    if (m_iFirstInstance < 0 || !gpWorld) return;
    for (int i = 0; i < m_aCropInstances.size(); ++i)
        uploadFieldInstance(*gpWorld, m_iFirstInstance + i, m_aCropInstances[i]);
}

} // namespace ent
