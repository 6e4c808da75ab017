/*
 * Writes a citizen's record to a saved game, reads it back and repairs what was read. save and
 * load must handle the same items in the same order under the same version checks, or every later
 * item is read from the wrong place. load parks most entity references in m_pSavedRefs and ends
 * with repairLoadedValues. postLoad later checks what those references are, moves them into the
 * real fields and drops the holder.
 */
#include <algorithm>
#include <memory>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Saved-game versions from which a citizen record carries an item.
constexpr int32_t VERSION_SCHOOL = 350;
constexpr int32_t VERSION_WARM_CLOTHES = 440;
constexpr int32_t VERSION_PRIEST = 446;
constexpr int32_t VERSION_TAVERN_TIME = 450;
constexpr int32_t VERSION_LABORER_TIME = 470;
// Older saves held no clothing supply; a citizen starts with half a set.
constexpr float OLD_SAVE_CLOTHING = 0.5f;

// Stores the low byte first whatever the machine's own order: 300 is written as 2c 01 and -1 as ff
// ff.
void writeShort(archive& ar, short v)
{
    const uint16_t u = static_cast<uint16_t>(v);
    const unsigned char bytes[2] = {static_cast<unsigned char>(u & 0xff), static_cast<unsigned char>(u >> 8)};
    ar.writeBytes(bytes, 2);
}

short readShort(archive& ar)
{
    unsigned char bytes[2];
    ar.readBytes(bytes, 2);
    // Going through uint16_t brings negative values back: ff ff joins to 65535, which becomes -1
    // as a short.
    return static_cast<short>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

// A value outside lo..hi becomes the nearest one of them, with a warning.
void clampLoaded(int32_t& value, int32_t lo, int32_t hi, const char* what)
{
    if (value >= lo && value <= hi) return;
    const int32_t repaired = std::clamp(value, lo, hi);
    logLine("WARNING: citizen %s was %d, setting %d", what, value, repaired);
    value = repaired;
}

// A name index must name an entry of its list; -1 (none) stays.
void checkNameIndex(int32_t& index, int32_t count, const char* what)
{
    // With an empty list no index passes except -1, so a count of 0 clears every name.
    if (index == -1 || (index >= 0 && index < count)) return;
    logLine("WARNING: citizen %s index %d is outside its list of %d, setting -1", what, index, count);
    index = -1;
}

// A first name of -1 would have the set-up draw a whole new face, so a
// broken one becomes the nearest name of the list instead.
void checkFirstName(int32_t& index, int32_t count)
{
    if (index == -1 || (index >= 0 && index < count)) return;
    // In a list of 100, index 120 becomes 99 and -5 becomes 0. An empty list is handled apart
    // because std::clamp needs its lower bound to be no greater than its upper, and count - 1
    // would be -1.
    const int32_t repaired = count > 0 ? std::clamp(index, 0, count - 1) : -1;
    logLine("WARNING: citizen first name index %d is outside its list of %d, setting %d", index, count, repaired);
    index = repaired;
}

// Face positions point into the world's portrait table. A world without
// portraits (no GL program yet) has an empty table and keeps them as saved.
void checkFace(short* face, int n, int32_t tableSize)
{
    for (int i = 0; i < n; ++i) {
        // Values below -1 are broken whatever the table holds, while the upper limit counts only
        // once the table has records. With 200 records, 199 stays and 200 becomes -1.
        const bool outside = face[i] < -1 || (tableSize > 0 && face[i] >= tableSize);
        if (!outside) continue;
        logLine("WARNING: citizen face part %d was %d, setting -1", i, static_cast<int>(face[i]));
        face[i] = -1;
    }
}

// The type has to be asked before the cast, as static_cast checks nothing at run time. A null
// reference is a normal case and gives no warning.
building* buildingOrNone(base* e, const char* what)
{
    if (!e) return nullptr;
    if (e->isBuilding()) return static_cast<building*>(e);
    logLine("WARNING: citizen %s is not a building; dropped", what);
    return nullptr;
}

} // namespace

void citizen::save(archive& ar)
{
    agent::save(ar);
    const int32_t version = ar.m_iVersion;
    ar.writeInt(m_iSex);
    ar.writeInt(m_flFatigue);
    ar.writeInt(m_flTiredness);
    ar.writeBool(m_bAtWork);
    ar.writeBool(m_bWithCart);
    ar.writeInt(m_iReserved);
    ar.writeInt(m_iFirstName);
    ar.writeInt(m_iSurname);
    ar.writeInt(m_iHatVariant);
    // The version belongs to the archive, so writing at version 440 leaves this flag out and
    // reading at 440 does not expect it.
    if (version >= VERSION_PRIEST) ar.writeBool(m_bPriest);
    ar.writeBool(m_bGuard);
    ar.writeBool(m_bEducated);
    for (short v : m_aiBabyFace) writeShort(ar, v);
    for (short v : m_aiChildFace) writeShort(ar, v);
    for (short v : m_aiTeenFace) writeShort(ar, v);
    for (short v : m_aiAdultFace) writeShort(ar, v);
    for (int32_t v : m_aiTextureVariants) ar.writeInt(v);
    ar.writeInt(m_flHospitalVisitChance);
    ar.writeInt(m_flNextHospitalVisit);
    ar.writeInt(m_flNextChopSound);
    ar.writeInt(m_flNextDecisionTime);
    ar.writeInt(m_flNextJobCheck);
    if (version >= VERSION_LABORER_TIME) ar.writeInt(m_flNextLaborerJobTime);
    ar.writeInt(m_flLastHomeTime);
    ar.writeInt(m_flLastWorshipTime);
    if (version >= VERSION_TAVERN_TIME) ar.writeInt(m_flLastTavernTime);
    ar.writeInt(m_flPregnancy);
    // The two checks for VERSION_SCHOOL stay apart because the warm clothes lie between clothes
    // and shoes in the record; joining them would change the order for versions from 440 on.
    if (version >= VERSION_SCHOOL) ar.writeInt(m_flClothes);
    if (version >= VERSION_WARM_CLOTHES) ar.writeInt(m_flWarmClothes);
    if (version >= VERSION_SCHOOL) ar.writeInt(m_flShoes);
    ar.writeEntRef(static_cast<base*>(m_pHome));
    ar.writeEntRef(m_pVehicle);
    ar.writeEntRef(static_cast<base*>(m_pCart));
    ar.writeEntRef(static_cast<base*>(m_pWorkplace));
    ar.writeEntRef(static_cast<base*>(m_pFollower));
    ar.writeEntRef(static_cast<base*>(m_pBench));
    ar.writeBool(m_bAtHome);
    if (version >= VERSION_SCHOOL) {
        ar.writeEntRef(static_cast<base*>(m_pSchool));
        ar.writeInt(m_flEducation);
    }
}

void citizen::load(archive& ar)
{
    agent::load(ar);
    const int32_t version = ar.m_iVersion;
    ar.readInt(m_iSex);
    // The sex is repaired at once because repairLoadedValues picks the first name list and the hat
    // range by it.
    clampLoaded(m_iSex, FEMALE, MALE, "sex");
    ar.readInt(m_flFatigue);
    ar.readInt(m_flTiredness);
    ar.readBool(m_bAtWork);
    ar.readBool(m_bWithCart);
    ar.readInt(m_iReserved);
    ar.readInt(m_iFirstName);
    ar.readInt(m_iSurname);
    ar.readInt(m_iHatVariant);
    if (version >= VERSION_PRIEST) ar.readBool(m_bPriest);
    ar.readBool(m_bGuard);
    ar.readBool(m_bEducated);
    for (short& v : m_aiBabyFace) v = readShort(ar);
    for (short& v : m_aiChildFace) v = readShort(ar);
    for (short& v : m_aiTeenFace) v = readShort(ar);
    for (short& v : m_aiAdultFace) v = readShort(ar);
    for (int32_t& v : m_aiTextureVariants) ar.readInt(v);
    ar.readInt(m_flHospitalVisitChance);
    ar.readInt(m_flNextHospitalVisit);
    ar.readInt(m_flNextChopSound);
    ar.readInt(m_flNextDecisionTime);
    ar.readInt(m_flNextJobCheck);
    if (version >= VERSION_LABORER_TIME) ar.readInt(m_flNextLaborerJobTime);
    ar.readInt(m_flLastHomeTime);
    ar.readInt(m_flLastWorshipTime);
    if (version >= VERSION_TAVERN_TIME) ar.readInt(m_flLastTavernTime);
    ar.readInt(m_flPregnancy);
    if (version >= VERSION_SCHOOL) ar.readInt(m_flClothes);
    if (version >= VERSION_WARM_CLOTHES) ar.readInt(m_flWarmClothes);
    if (version >= VERSION_SCHOOL) ar.readInt(m_flShoes);
    // Below 350 none of the three supplies was read, and from 350 to 439 only the warm clothes
    // were missing. The test is for exactly zero, so a supply of 0.2 read from version 400 stays,
    // while a 0 read there also becomes half a set.
    if (version < VERSION_WARM_CLOTHES) {
        for (float* supply : {&m_flClothes, &m_flWarmClothes, &m_flShoes})
            if (*supply == 0.0f) *supply = OLD_SAVE_CLOTHING;
    }
    // The references are held as plain entities because their kind is checked only in postLoad, so
    // the holder has to last until then.
    m_pSavedRefs = std::make_unique<savedRefs>();
    savedRefs& refs = *m_pSavedRefs;
    ar.readEntRef(&refs.m_pHome);
    // The vehicle alone is read straight into its own field; postLoad here does not check it.
    ar.readEntRef(&m_pVehicle);
    ar.readEntRef(&refs.m_pCart);
    ar.readEntRef(&refs.m_pWorkplace);
    ar.readEntRef(&refs.m_pFollower);
    ar.readEntRef(&refs.m_pBench);
    ar.readBool(m_bAtHome);
    if (version >= VERSION_SCHOOL) {
        ar.readEntRef(&refs.m_pSchool);
        ar.readInt(m_flEducation);
    }
    repairLoadedValues();
}

// Without a world the name lists count as empty, so both name indexes become -1, whereas face
// positions of 0 and up are kept. The sex must already be valid here.
void citizen::repairLoadedValues()
{
    checkFirstName(m_iFirstName,
                   gpWorld ? (m_iSex == MALE ? gpWorld->m_aMaleNames : gpWorld->m_aFemaleNames).size() : 0);
    checkNameIndex(m_iSurname, gpWorld ? gpWorld->m_aSurnames.size() : 0, "surname");
    const int32_t tableSize = gpWorld ? gpWorld->m_aPortraitParts.size() : 0;
    checkFace(m_aiBabyFace, YOUNG_FACE_PARTS, tableSize);
    checkFace(m_aiChildFace, YOUNG_FACE_PARTS, tableSize);
    checkFace(m_aiTeenFace, YOUNG_FACE_PARTS, tableSize);
    checkFace(m_aiAdultFace, ADULT_FACE_PARTS, tableSize);
    for (int32_t& v : m_aiTextureVariants) clampLoaded(v, 0, TEXTURE_VARIANTS - 1, "texture variant");
    clampLoaded(m_iHatVariant, 0, (m_iSex == MALE ? MALE_HATS : FEMALE_HATS) - 1, "hat");
    clampLoaded(m_iVariant, 0, WINTER_VARIANTS - 1, "winter clothing");
}

// Between load and postLoad the saved workplace is still in the holder, not in m_pWorkplace. It
// has not been checked to be a building yet, which is why the return type is the plain base.
base* citizen::getWorkplaceOrSaved() const
{
    if (m_pSavedRefs) return m_pSavedRefs->m_pWorkplace;
    return m_pWorkplace;
}

void citizen::postLoad()
{
    agent::postLoad();
    // A citizen that was not loaded, or whose references were already moved, has no holder and
    // keeps its fields as they are.
    if (!m_pSavedRefs) return;
    // The copy must be taken before the reset, which destroys the holder. From then on
    // getWorkplaceOrSaved answers from m_pWorkplace.
    const savedRefs refs = *m_pSavedRefs;
    m_pSavedRefs.reset();
    m_pHome = buildingOrNone(refs.m_pHome, "home");
    m_pWorkplace = buildingOrNone(refs.m_pWorkplace, "workplace");
    m_pSchool = buildingOrNone(refs.m_pSchool, "school");
    m_pBench = buildingOrNone(refs.m_pBench, "bench");
    m_pCart = nullptr;
    m_pCart = asCart(refs.m_pCart);
    // Both tests are needed: a citizen saved without a cart also ends up with null here, and that
    // deserves no warning.
    if (refs.m_pCart && !m_pCart) logLine("WARNING: citizen cart is not a cart; dropped");
    m_pFollower = nullptr;
    if (refs.m_pFollower && !refs.m_pFollower->isAgent())
        logLine("WARNING: citizen follower is not an agent; dropped");
    else if (refs.m_pFollower)
        m_pFollower = static_cast<agent*>(refs.m_pFollower);
}

} // namespace ent
