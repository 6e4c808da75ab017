/*
 * Builds a house from a body, roof, door, windows and flowerbeds drawn at random, saves those
 * choices and runs its smoke, garden and yard plants. A negative model index means not chosen yet:
 * setupModels draws what is missing and keeps the rest, and load sets a bad index back to -1 for
 * that reason. load also notes the file's version, which postLoad uses once, through
 * restoreGarden, to fill in what older files lack. While the house is active, update works out the
 * month and passes it to the chimney and the garden calendar.
 */
#include "buildings/town/building_hata.h"

#include <cmath>

#include "buildings/town/building_hata_models.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/particle_emitter.h"
#include "world/road_link.h"
#include "world/world_state.h"

// True after loading a house saved before VERSION_HATA_MODELS. postLoad then puts the door at the
// body model's own door, and runChimney sets the smoke back to the chimney point in each update.
bool gbLegacyHataSave = false;

namespace ent {

namespace {

constexpr float kBodyLodDistance = 1500.0f;
constexpr float kDoorwayLodDistance = 1000.0f;
constexpr int kSmokeParticles = 30;
constexpr int kHataDoorKind = 1;
constexpr int kRosehipKind = 4;
constexpr int kRaspberryKind = 12;

// The body and roof drawn last by any house, so that neighbours differ.
int giLastHataBody = -1;
int giLastHataRoof = -1;

// Draws again until the pick differs from the last one: after a 2, another 2 is thrown away. With
// one choice the count test ends the loop, which could otherwise never end. The last picks start
// at -1, so the first draw stands.
int drawDifferent(int count, int& last)
{
    int pick = gameRandom() % count;
    while (pick == last && count > 1) pick = gameRandom() % count;
    last = pick;
    return pick;
}

int anchorCount(int modelIndex)
{
    const model* m = hataModels::modelAt(modelIndex);
    return m && !m->m_aAnchors.isEmpty() ? m->m_aAnchors.size() : 1;
}

buildingPart* addHataPart(building& b, int modelIndex, int buildModel, int offsets, const vec3& at, float angle,
                          int heightSource)
{
    auto* part = new buildingPart(modelIndex, buildModel, offsets, at, angle, heightSource);
    b.m_aParts.push(part);
    return part;
}

// A model index read from a file: one outside its table is chosen anew.
void checkIndex(const building& b, const char* what, int32_t& index, int count)
{
    if (index >= -1 && index < count) return;
    logLine("WARNING: %s: %s %d outside its table, chosen anew", b.m_sTypeName.c_str(), what, index);
    index = -1;
}

// Infinite values are caught as well as NaN. For the next smoke, -1 means toggle at the next
// chance; for the season offset, draw a new one.
void checkTime(const building& b, const char* what, float& time)
{
    if (std::isfinite(time)) return;
    logLine("WARNING: %s: %s is not a number, cleared", b.m_sTypeName.c_str(), what);
    time = -1.0f;
}

int32_t readHataCount(archive& ar, const building& b, const char* what, int32_t limit, int32_t recordSize)
{
    int32_t n = 0;
    ar.readInt(n);
    // The product is taken in 64 bits, so a large count can't wrap round and pass the test. At 32
    // bytes a plant, 10 plants need 320 bytes still left in the file.
    if (n < 0 || n > limit || static_cast<int64_t>(n) * recordSize > ar.bytesLeft())
        townParts::refuseRecord(b, what, n);
    return n;
}

} // namespace

building_hata::building_hata() : building_hata(false) {}

building_hata::building_hata(bool fenceless)
{
    m_bFenceless = fenceless;
    m_iDoorKind = kHataDoorKind;
    m_iMaxWorkers = 0;
    m_iMaxLaborers = 0;
}

building_hata::~building_hata()
{
    m_aGardenBeds.clear();
    m_aYardPolygon.clear();
}

void building_hata::setTypeName() { m_sTypeName = str(m_bFenceless ? "building_hata-fenceless" : "building_hata"); }

void building_hata::init()
{
    // The type name can make a house fenceless but never fenced: a flag already set stays.
    if (m_sTypeName == "building_hata-fenceless") m_bFenceless = true;
    setupModels(m_bFenceless);
}

// The order of parts matters: body, two flowerbeds, roof, doorway, then windows. chimneyPoint
// looks up the roof by its index, so a part added before it would put the smoke in the wrong
// place. A second run deletes the old parts first and keeps the models already chosen.
void building_hata::setupModels(const bool& fenceless)
{
    m_bFenceless = fenceless;
    const hataModels& models = hataModels::get();
    if (m_iBaseModel < 0 && m_iRoofModel < 0) {
        m_iBaseModel = drawDifferent(BODY_COUNT, giLastHataBody);
        m_iRoofModel = drawDifferent(ROOF_COUNT, giLastHataRoof);
    } else {
        if (m_iBaseModel < 0) m_iBaseModel = drawDifferent(BODY_COUNT, giLastHataBody);
        if (m_iRoofModel < 0) m_iRoofModel = drawDifferent(ROOF_COUNT, giLastHataRoof);
    }
    const hataBody& body = hataBodies()[m_iBaseModel];
    townParts::deleteParts(*this);

    const int bodyModel = models.m_aiBase[m_iBaseModel];
    buildingPart* part =
        addHataPart(*this, bodyModel, models.m_aiBaseBuild[m_iBaseModel], anchorCount(bodyModel), vec3(), 0.0f, -1);
    part->m_iLowModel = models.m_aiBaseLod[m_iBaseModel];
    part->m_flLodDistance = kBodyLodDistance;

    // Without a valid first bed both are chosen, the second being the next model, wrapping to 0
    // after the last. Beds chosen this way differ when there is more than one model.
    if (m_iFlowerbed1 < 0 || m_iFlowerbed1 >= FLOWERBED_COUNT) {
        m_iFlowerbed1 = gameRandom() % FLOWERBED_COUNT;
        m_iFlowerbed2 = (m_iFlowerbed1 + 1) % FLOWERBED_COUNT;
    }
    if (m_iFlowerbed2 < 0 || m_iFlowerbed2 >= FLOWERBED_COUNT) m_iFlowerbed2 = (m_iFlowerbed1 + 1) % FLOWERBED_COUNT;
    for (int i = 0; i < 2; ++i) {
        const int bed = models.m_aiFlowerbed[i == 0 ? m_iFlowerbed1 : m_iFlowerbed2];
        buildingPart* flowers =
            addHataPart(*this, bed, -1, anchorCount(bed), i == 0 ? body.m_vFlowerbed1 : body.m_vFlowerbed2, 0.0f, -1);
        // Only the blossom shows them.
        flowers->m_bVisible = false;
    }

    buildingPart* roof =
        addHataPart(*this, models.m_aiRoof[m_iRoofModel], models.m_aiRoofBuild[m_iRoofModel], 1, vec3(), 0.0f, 0);
    roof->m_vScale = vec3(body.m_flRoofScale, 1.0f, 1.0f);

    if (m_iDoorModel < 0) m_iDoorModel = gameRandom() % DOOR_COUNT;
    const model* bodyRecord = hataModels::modelAt(bodyModel);
    vec3 doorPlace = body.m_vDoorPoint;
    // The body model's first door wins over the table's point. Only x and z are used, the height
    // being 0.
    if (bodyRecord && !bodyRecord->m_aDoors.isEmpty()) doorPlace = bodyRecord->m_aDoors[0].m_vPosition;
    buildingPart* doorway =
        addHataPart(*this, models.m_aiDoor[m_iDoorModel], -1, 1, vec3(doorPlace.x, 0.0f, doorPlace.z), 0.0f, 0);
    doorway->m_flLodDistance = kDoorwayLodDistance;

    // One draw per window size serves the whole house, so its small windows all match, and its
    // medium ones too.
    if (m_iSmallWindowModel < 0) m_iSmallWindowModel = gameRandom() % SMALL_WINDOW_COUNT;
    if (m_iMediumWindowModel < 0) m_iMediumWindowModel = gameRandom() % MEDIUM_WINDOW_COUNT;
    for (int w = 0; w < body.m_iWindowCount; ++w) {
        const hataWindow& window = body.m_aWindows[w];
        const int windowModel = window.m_bSmall ? models.m_aiSmallWindow[m_iSmallWindowModel]
                                                : models.m_aiMediumWindow[m_iMediumWindowModel];
        buildingPart* pane = addHataPart(*this, windowModel, -1, 1, window.m_vPos, window.m_flHeading, 0);
        pane->m_flLodDistance = kBodyLodDistance;
    }

    if (m_iDecoration < 0) {
        m_iDecoration = 0;
        // The second draw can overwrite the first: with a fence, decoration 3 falls to about 1
        // house in 7 and decoration 1 to 6 in 49. A fenceless house gets 1 about once in 7 and
        // never draws 3. With 0, plantDecoration plants nothing.
        if (gameRandom() % 7 == 0) m_iDecoration = 1;
        if (!m_bFenceless && gameRandom() % 7 == 0) m_iDecoration = 3;
    }
    // Goes in steps of a thousandth: a draw of 500 gives about 194.4, and the largest, 999, gives
    // 388.5, just inside the 388.9 that load accepts.
    if (m_flSeasonOffset < 0.0f) m_flSeasonOffset = static_cast<float>(gameRandom() % 1000) / 1000.0f * 388.8889f;
    m_bFenceShards = gameRandom() % 5 == 0;

    m_iMaxWorkers = 0;
    m_iMaxLaborers = 0;
    m_vWoodStack = vec3(-50.0f, 0.0f, -30.0f);
    m_vClayStack = vec3(-50.0f, 0.0f, 30.0f);
    m_vNailStack = vec3(-65.0f, 0.0f, -25.0f);
    m_vThatchStack = vec3(-65.0f, 0.0f, 30.0f);
    if (m_aAreaPolygon.isEmpty())
        for (int i = 0; i < 4; ++i) m_aAreaPolygon.push(vec3());
    if (!m_bFenceless && m_aFenceSections.isEmpty())
        for (int i = 0; i < FENCE_SECTIONS; ++i) m_aFenceSections.push(fence_section());
    updateTransforms();
}

vec3 building_hata::getCenter()
{
    vec3 c = m_vPos;
    if (!m_aParts.isEmpty() && !m_aParts[0]->m_aInstances.isEmpty()) c.y += m_aParts[0]->m_aInstances[0];
    return c;
}

void building_hata::postLoad()
{
    building_base_living::postLoad();
    keepSavedTree(m_iFruitTree, "the yard keeps no fruit tree");
    // Only a house that was read from a file has a version here. Setting it to -1 afterwards keeps
    // a second postLoad from restoring the garden again.
    if (m_iLoadedVersion >= 0) restoreGarden(m_iLoadedVersion);
    m_iLoadedVersion = -1;
    if (!gbLegacyHataSave || !m_pDoor || m_aParts.isEmpty()) return;
    const model* body = hataModels::modelAt(m_aParts[0]->m_iModel);
    if (!body || body->m_aDoors.isEmpty()) return;
    vec3 at = m_aParts[0]->m_matWorld.transformPoint(body->m_aDoors[0].m_vPosition);
    if (!m_aParts[0]->m_aInstances.isEmpty()) at.y += m_aParts[0]->m_aInstances[0];
    m_pDoor->m_vPos = at;
}

void building_hata::save(archive& ar)
{
    building_base_living::save(ar);
    // A file asked for at an older version gets that version's record.
    const int32_t v = ar.m_iVersion;
    // Fields and their order must match load for each version. The oldest record holds the body,
    // the next smoke time and the yard corners, and ends before the beds.
    ar.writeInt(m_iBaseModel);
    if (v >= VERSION_HATA_MODELS) {
        for (int32_t value : {m_iRoofModel, m_iDoorModel, m_iSmallWindowModel, m_iMediumWindowModel, m_iFlowerbed1,
                              m_iFlowerbed2, m_iDecoration})
            ar.writeInt(value);
        ar.writeBool(m_bFlowering);
        ar.writeInt(m_flSeasonOffset);
        ar.writeBool(m_bFenceless);
    }
    ar.writeInt(m_flNextSmokeToggle);
    if (v >= VERSION_FRUIT_TREE) ar.writeInt(m_iFruitTree);
    ar.writeInt(m_aYardPolygon.size());
    for (const vec2& p : m_aYardPolygon) {
        ar.writeInt(p.x);
        ar.writeInt(p.y);
    }
    if (v < VERSION_HATA_MODELS) return;
    ar.writeInt(m_aGardenBeds.size());
    for (const yardPiece& bed : m_aGardenBeds) {
        ar.writeInt(bed.m_iFirstFurrow);
        ar.writeInt(bed.m_iFurrowCount);
        ar.writeInt(bed.m_iProduce);
        ar.writeInt(bed.m_flPlanted);
        ar.writeInt(bed.m_aPlants.size());
        for (const fieldInstance& plant : bed.m_aPlants) {
            // Only place and angle are copied into a fresh record, so the other fields go to the
            // file with their initial values.
            fieldInstance clean;
            clean.m_vPos = plant.m_vPos;
            clean.m_flAngle = plant.m_flAngle;
            ar.writeBytes(&clean, static_cast<int32_t>(sizeof(clean)));
        }
        if (v < VERSION_FRUIT_TREE) continue;
        ar.writeInt(bed.m_aCorners.size());
        for (const vec3& c : bed.m_aCorners) ar.writeVec3(c);
    }
}

void building_hata::load(archive& ar)
{
    building_base_living::load(ar);
    const int32_t v = ar.m_iVersion;
    ar.readInt(m_iBaseModel);
    if (v >= VERSION_HATA_MODELS) {
        for (int32_t* slot : {&m_iRoofModel, &m_iDoorModel, &m_iSmallWindowModel, &m_iMediumWindowModel, &m_iFlowerbed1,
                              &m_iFlowerbed2, &m_iDecoration})
            ar.readInt(*slot);
        ar.readBool(m_bFlowering);
        ar.readInt(m_flSeasonOffset);
        ar.readBool(m_bFenceless);
    }
    ar.readInt(m_flNextSmokeToggle);
    if (v >= VERSION_FRUIT_TREE) ar.readInt(m_iFruitTree);

    checkIndex(*this, "body", m_iBaseModel, BODY_COUNT);
    checkIndex(*this, "roof", m_iRoofModel, ROOF_COUNT);
    checkIndex(*this, "doorway", m_iDoorModel, DOOR_COUNT);
    checkIndex(*this, "small window", m_iSmallWindowModel, SMALL_WINDOW_COUNT);
    checkIndex(*this, "medium window", m_iMediumWindowModel, MEDIUM_WINDOW_COUNT);
    checkIndex(*this, "flowerbed", m_iFlowerbed1, FLOWERBED_COUNT);
    checkIndex(*this, "flowerbed", m_iFlowerbed2, FLOWERBED_COUNT);
    // A count of -1 leaves checkIndex no range to accept, so a stray decoration such as 7 is reset
    // to -1. The outer test has already let -1 to 3 pass.
    if (m_iDecoration < -1 || m_iDecoration > 3) checkIndex(*this, "decoration", m_iDecoration, -1);
    checkTime(*this, "season offset", m_flSeasonOffset);
    checkTime(*this, "next smoke", m_flNextSmokeToggle);
    if (m_flSeasonOffset > 388.9f) m_flSeasonOffset = -1.0f;

    m_aYardPolygon.clear();
    const int32_t corners = readHataCount(ar, *this, "yard corners", MAX_CORNERS, 8);
    for (int32_t i = 0; i < corners; ++i) {
        vec2 p;
        ar.readInt(p.x);
        ar.readInt(p.y);
        m_aYardPolygon.push(p);
    }

    m_aGardenBeds.clear();
    if (v >= VERSION_HATA_MODELS) {
        const int32_t beds = readHataCount(ar, *this, "garden beds", MAX_BEDS, 20);
        for (int32_t b = 0; b < beds; ++b) {
            yardPiece bed;
            ar.readInt(bed.m_iFirstFurrow);
            ar.readInt(bed.m_iFurrowCount);
            ar.readInt(bed.m_iProduce);
            ar.readInt(bed.m_flPlanted);
            checkTime(*this, "planting time", bed.m_flPlanted);
            // A first furrow of -1 is allowed. A run that would go past the last plowed slot is
            // dropped whole, not shortened.
            if (bed.m_iFurrowCount < 0 || bed.m_iFurrowCount > RoadLink::PLOWED_SLOTS || bed.m_iFirstFurrow < -1 ||
                bed.m_iFirstFurrow + bed.m_iFurrowCount > RoadLink::PLOWED_SLOTS) {
                logLine("WARNING: %s: furrows %d+%d outside the plowed links, none kept", m_sTypeName.c_str(),
                        bed.m_iFirstFurrow, bed.m_iFurrowCount);
                bed.m_iFirstFurrow = -1;
                bed.m_iFurrowCount = 0;
            }
            const int32_t plants = readHataCount(ar, *this, "garden plants", MAX_PLANTS, 32);
            for (int32_t p = 0; p < plants; ++p) {
                fieldInstance plant;
                ar.readBytes(&plant, static_cast<int32_t>(sizeof(plant)));
                bed.m_aPlants.push(plant);
            }
            if (v >= VERSION_FRUIT_TREE) {
                const int32_t n = readHataCount(ar, *this, "bed corners", MAX_CORNERS, 12);
                for (int32_t c = 0; c < n; ++c) {
                    vec3 corner;
                    ar.readVec3(corner);
                    bed.m_aCorners.push(corner);
                }
            }
            // This comes after the bed's plants and corners are read, so the file position is
            // right for the next bed. The 0 makes restoreGarden plan the bed again if it has
            // corners.
            if (bed.m_iProduce != 0 && gardenProduceIndex(bed.m_iProduce) < 0) {
                logLine("WARNING: %s: produce %d no garden grows, the bed is planned anew", m_sTypeName.c_str(),
                        bed.m_iProduce);
                bed.m_iProduce = 0;
                bed.m_aPlants.clear();
            }
            m_aGardenBeds.push(bed);
        }
    }
    m_iLoadedVersion = v;
    gbLegacyHataSave = v < VERSION_HATA_MODELS;
}

// Runs after the world is there: the beds' crop runs, the polygons older
// saves did not keep and the plans of beds whose produce was unknown.
void building_hata::restoreGarden(int32_t version)
{
    // Files without beds get theirs when the family relinks, runs included.
    if (version < VERSION_HATA_MODELS) return;
    // Polygons are matched to beds by index, and beds beyond the shorter list get none. This must
    // come before the loop below, which plans a bed only when it has corners.
    if (version < VERSION_FRUIT_TREE && !m_aGardenBeds.isEmpty()) {
        chunk_array<chunk_array<vec3>> polygons;
        layoutGardenBeds(polygons);
        for (int i = 0; i < m_aGardenBeds.size() && i < polygons.size(); ++i) m_aGardenBeds[i].m_aCorners = polygons[i];
    }
    for (yardPiece& bed : m_aGardenBeds) {
        if (bed.m_iProduce == 0 && !bed.m_aCorners.isEmpty()) {
            planGardenBed(bed);
            continue;
        }
        giveBedARun(bed);
    }
}

void building_hata::update()
{
    if (m_eState == PLACING && !m_bFenceless) updateYard();
    if (m_eState == ACTIVE && gpWorld) {
        const double now = gpWorld->getGameTime();
        // A month lasts about 1667 units of year time: 18500 gives 11.1, so month 11, and 20500
        // gives 12.3, which wraps to 0.
        const int month = static_cast<int>(std::floor(gpWorld->m_dYearTime * 0.0006)) % 12;
        runChimney(month, now);
        runGardenCalendar(month, now);
    }
    building_base_living::update();
}

vec3 building_hata::chimneyPoint() const
{
    if (m_iRoofModel < 0 || m_aParts.size() <= PART_ROOF) return m_vPos;
    const vec3 local = hataChimneys()[m_iRoofModel];
    const buildingPart* roof = m_aParts[PART_ROOF];
    // The roof is stretched along x to fit its body, so the chimney must shift by the same scale:
    // at scale 1.2, x 30 becomes 36.
    vec3 at = m_matWorld.transformPoint(vec3(local.x * roof->m_vScale.x, local.y, local.z));
    if (!m_aParts[0]->m_aInstances.isEmpty()) at.y += m_aParts[0]->m_aInstances[0];
    return at;
}

void building_hata::runChimney(int month, double now)
{
    if (!m_pEmitter) {
        auto* smoke = new particle_emitter();
        smoke->setup(chimneyPoint(), kSmokeParticles);
        // The emitter joins the world through its list of new entities; m_pEmitter remembers it,
        // so later updates don't make another.
        gpWorld->m_aNewEnts.push(smoke);
        smoke->setTypeName();
        m_pEmitter = smoke;
    } else if (gbLegacyHataSave) {
        const vec3 at = chimneyPoint();
        m_pEmitter->m_vPos = at;
        m_pEmitter->m_matWorld.setTranslation(at);
    }
    auto* smoke = dynamic_cast<particle_emitter*>(m_pEmitter);
    if (!smoke) return;
    if (!m_pFamily) {
        smoke->m_bActive = false;
        return;
    }
    // Months 11, 0 and 1 smoke without a break while a family lives here. In other months the
    // smoke flips on or off, at once if the time is -1, and a fraction of 0.5 sets the next flip
    // 60 units later.
    if (month == 11 || month <= 1) {
        smoke->m_bActive = true;
    } else if (m_flNextSmokeToggle == -1.0f || now > m_flNextSmokeToggle) {
        smoke->m_bActive = !smoke->m_bActive;
        // The smoke is the player's alone: its draw leaves the game's sequence.
        m_flNextSmokeToggle = static_cast<float>(now + 20.0 + 80.0 * static_cast<double>(presentationFraction()));
    }
}

void building_hata::onConstructionFinished()
{
    plantDecoration();
    building_base_living::onConstructionFinished();
}

void building_hata::plantDecoration()
{
    if ((m_iDecoration != 1 && m_iDecoration != 3) || !gpWorld || m_iBaseModel < 0) return;
    const hataBody& body = hataBodies()[m_iBaseModel];
    const int kind = m_iDecoration == 1 ? kRosehipKind : kRaspberryKind;
    // Plants six shrubs, three along each bed. A draw of 750 shifts one by 0.5, so the jitter
    // stays between -1 and just under 1 on both axes.
    for (const vec3& bed : {body.m_vFlowerbed1, body.m_vFlowerbed2})
        for (float dz : {0.0f, 10.0f, -10.0f}) {
            const float rz = static_cast<float>(gameRandom() % 1000) / 1000.0f * 2.0f - 1.0f;
            const float rx = static_cast<float>(gameRandom() % 1000) / 1000.0f * 2.0f - 1.0f;
            const vec3 at = m_matWorld.transformPoint(bed + vec3(-2.0f + rx, 0.0f, dz + rz));
            gpWorld->addTreeInstance(at, kind, 100000.0f, -1.0f, true, false, false, nullptr, gpWorld->m_iMainIsland);
        }
}

void building_hata::startDemolish()
{
    wstr reason;
    // Flowers and garden go only if the house may really be torn down; a refusal, whose text isn't
    // used here, leaves them. The base class then runs either way.
    if (canDemolish(reason)) {
        m_bFlowering = false;
        dropGarden();
    }
    building_base_living::startDemolish();
}

} // namespace ent
