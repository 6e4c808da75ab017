/*
 * Checks the saved form of fields and farms: a record is written to bytes, read into a new object
 * and compared, by its bytes or by its members. farmRecords supplies a town whose field and farm
 * have been given distinct values, so that a member lost in the record shows up. The later tests
 * write records in older versions, patch single values or cut the bytes short to see what a load
 * refuses. Values changed in the original for one record are put back before they can disturb the
 * next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "buildings/building_resource.h"
#include "ent/livestock_animal.h"
#include "tests/buildings/farming/grain_field_world.h"
#include "tests/support/captured_log.h"

namespace {

using ent::building;
using ent::building_grain_farm;
using ent::building_grain_field;

// A farm with a worked field, a second field, a harvest pile, a plough in
// its first place, an ox on its way and a pending shortage.
struct farmRecords : grainFieldTown {
    building_grain_field* field = nullptr;
    building_grain_field* second = nullptr;
    ent::building_resource* pile = nullptr;

    farmRecords()
    {
        field = drawField(squareCorners(0.0f, 300.0f, 200.0f, 200.0f), 6, farm);
        // A field this small has a short record, which matters in the cut test below: it loads the
        // record anew for each length it tries.
        second = drawField(squareCorners(300.0f, 300.0f, 105.0f, 105.0f), 87, farm);
        field->m_aRotation.push(7);
        field->m_aRotation.push(13);
        field->m_flPloughProgress = 0.4f;
        field->m_ePhase = ent::PHASE_HARVESTING;
        field->m_flGrowth = 0.6f;
        field->m_flRipeness = 1.0f;
        field->m_bActive = true;
        field->m_iWorkUnitsStarted = 2;
        field->m_iWorkUnitsDone = 1;
        // The mark sets plant 3 apart from its neighbours, so a test can see that the data of
        // single plants goes through the record.
        field->m_aCropInstances[3].m_aOwnerData1[1] = -2.0f;
        pile = room.hw.spawn(new ent::building_resource());
        pile->m_pSource = field;
        farm->m_aHarvestStacks.push(pile);
        putPlough(0, 1);
        farm->m_aIncomingAnimals.push(room.hw.spawn(new ent::cow()));
        farm->m_bSupplyForOxen = true;
        farm->m_flShortageDeadline = 1234.5f;
        // The manager's post was opened and then filled: it is closed.
        farm->m_bManagerVacant = false;
    }
};

TEST(GrainFieldRecords, FieldAndFarmComeBackByteForByte)
{
    farmRecords r;
    const struct {
        building* original;
        std::function<building*(const std::vector<char>&)> load;
    } kinds[] = {
        {r.field, [&](const std::vector<char>& b) { return r.room.load<building_grain_field>(b); }},
        {r.second, [&](const std::vector<char>& b) { return r.room.load<building_grain_field>(b); }},
        {r.farm, [&](const std::vector<char>& b) { return r.room.load<building_grain_farm>(b); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.original->m_sTypeName.c_str());
        const std::vector<char> bytes = r.room.save(*k.original);
        building* loaded = k.load(bytes);
        loaded->postLoad();
        // Saving again after postLoad compares the whole record at once: a saved member that is
        // read wrongly, or altered by postLoad, changes the bytes.
        EXPECT_EQ(r.room.save(*loaded), bytes);
    }
}

TEST(GrainFieldRecords, ALoadedFieldKeepsItsWorkAndTakesAFreshRunOfTheCropBuffer)
{
    farmRecords r;
    // The original still holds its run, so the loaded copy takes the next one, starting at the old
    // count. The start of the run therefore differs between the two and cannot be part of the
    // record, or the byte comparison above would fail.
    const int before = r.world().m_iFieldInstanceCount;
    auto* loaded = r.room.load<building_grain_field>(r.room.save(*r.field));
    EXPECT_EQ(loaded->m_iFirstInstance, before);
    EXPECT_EQ(r.world().m_iFieldInstanceCount, before + r.field->m_iPlantCount);
    EXPECT_EQ(loaded->m_iPlantCount, r.field->m_iPlantCount);
    EXPECT_EQ(loaded->m_sTypeName, str("building_grain_field-wheat"));
    EXPECT_EQ(loaded->m_pFarm, r.farm);
    ASSERT_EQ(loaded->m_aPloughPath.size(), r.field->m_aPloughPath.size());
    EXPECT_EQ(loaded->m_aPloughPath[1].m_vPos, r.field->m_aPloughPath[1].m_vPos);
    ASSERT_EQ(loaded->m_aWorkUnits.size(), r.field->m_aWorkUnits.size());
    EXPECT_EQ(loaded->m_aWorkUnits.last().last().m_iPlant, r.field->m_iPlantCount - 1);
    EXPECT_EQ(loaded->m_aCropInstances[3].m_aOwnerData1[1], -2.0f);

    auto* area = r.drawField(squareCorners(-600.0f, 300.0f, 200.0f, 200.0f), 62);
    const int used = r.world().m_iFieldInstanceCount;
    auto* loadedArea = r.room.load<building_grain_field>(r.room.save(*area));
    EXPECT_EQ(r.world().m_iFieldInstanceCount, used) << "a reforestation area has no plants of its own";
    EXPECT_EQ(loadedArea->m_iPlantCount, 0);
}

// Files of older versions: the rotation kept in place with an index, no
// sheep farm owner, no chopping switch.
TEST(GrainFieldRecords, OlderFilesAreReadInTheirOwnForm)
{
    farmRecords r;
    r.field->m_aRotation.clear();
    for (int crop : {7, 10, 6}) r.field->m_aRotation.push(crop);
    r.field->m_bAllowChopping = false;
    // In versions 459 and 439 the index tells where the stored rotation {7, 10, 6} starts: index 2
    // gives {6, 7, 10} and index 1 gives {10, 6, 7}. An index of 5 wraps round three crops to 5 %
    // 3 = 2. The record of version 319 has no chopping switch, so the field's false is lost and
    // the load yields true.
    const struct {
        int32_t version;
        int32_t index;
        std::vector<int32_t> rotation;
        bool chopping;
    } cases[] = {
        {459, 2, {6, 7, 10}, false}, {459, 5, {6, 7, 10}, false}, {460, 0, {7, 10, 6}, false},
        {439, 1, {10, 6, 7}, false}, {319, 0, {7, 10, 6}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The index is set only while the record is written and then cleared, so the rotation of
        // the shared field keeps its normal form between cases.
        r.field->m_iRotationIndex = c.index;
        const std::vector<char> bytes = r.room.save(*r.field, c.version);
        r.field->m_iRotationIndex = 0;
        auto* loaded = r.room.load<building_grain_field>(bytes, c.version);
        std::vector<int32_t> rotation(loaded->m_aRotation.begin(), loaded->m_aRotation.end());
        EXPECT_EQ(rotation, c.rotation);
        EXPECT_EQ(loaded->m_iRotationIndex, 0);
        EXPECT_EQ(loaded->m_bAllowChopping, c.chopping);
    }
}

// Counts and indexes the record cannot hold end the load with an error
// naming the field; a reference to another kind is dropped with a warning.
// The bytes the field writes after the building record.
size_t fieldPartSize(const building_grain_field& f)
{
    // A 4-byte count of units, then for each unit its own count and 16 bytes a point: 100 points
    // take 4 + 1600 = 1604 bytes.
    size_t units = 4;
    for (const auto& unit : f.m_aWorkUnits) units += 4 + 16 * static_cast<size_t>(unit.size());
    // The sum has to follow the record's layout exactly: a member added to the record but not here
    // would shift the place found for the route count below. The first 24 bytes lie in front of
    // that count; a route point takes 12 bytes and a plant 32.
    return 24 + 4 + 12 * f.m_aPloughPath.size() + 4 + 4 + 4 * f.m_aRotation.size() + 4 + 4 + 4 +
           4 * f.m_aPlowedRowLengths.size() + 4 + 4 + 4 + 8 * f.m_aOutline2D.size() + 4 +
           32 * f.m_aCropInstances.size() + 4 + 4 * f.m_aPastureAnimals.size() + units + 12 + 8 + 4 + 16 + 4 + 4 +
           4 * f.m_aSeedlings.size() + 1;
}

TEST(GrainFieldRecords, BadValuesAreRefusedOrDropped)
{
    farmRecords r;
    // Saves the field with an entrance edge and a plant index swapped in, then restores both, so
    // the field is unchanged for the next record. Point 5 of the first unit holds plant 5 anyway,
    // which makes patched(0, 5) the good record.
    const auto patched = [&](int32_t entrance, int32_t plant) {
        const int32_t keepEntrance = r.field->m_iEntranceEdge;
        const int32_t keepPlant = r.field->m_aWorkUnits[0][5].m_iPlant;
        r.field->m_iEntranceEdge = entrance;
        r.field->m_aWorkUnits[0][5].m_iPlant = plant;
        std::vector<char> b = r.room.save(*r.field);
        r.field->m_iEntranceEdge = keepEntrance;
        r.field->m_aWorkUnits[0][5].m_iPlant = keepPlant;
        return b;
    };
    const std::vector<char> good = patched(0, 5);
    ASSERT_GT(good.size(), fieldPartSize(*r.field));
    // Counted from the end, so the length of the building record in front need not be known: the
    // field's part begins at the whole size minus the part's size, and its route count lies 24
    // bytes in.
    const size_t routeCount = good.size() - fieldPartSize(*r.field) + 24;
    const auto withRouteCount = [&](int32_t count) {
        std::vector<char> b = good;
        std::memcpy(b.data() + routeCount, &count, 4);
        return b;
    };
    // Edges run from 0 to 3 and plants from 0 to the count less one, so 4, -1 and the count itself
    // are the nearest values outside. A route count of 100000000 would need 1.2 billion bytes at
    // 12 each, far more than follow.
    const struct {
        const char* what;
        std::vector<char> bytes;
    } cases[] = {
        {"route count past the end", withRouteCount(100000000)},
        {"negative route count", withRouteCount(-1)},
        {"entrance edge 4", patched(4, 5)},
        {"entrance edge -1", patched(-1, 5)},
        {"plant index past the plants", patched(0, r.field->m_iPlantCount)},
        {"negative plant index", patched(0, -3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ANY_THROW(capturedLogOf([&] { r.room.load<building_grain_field>(c.bytes); }));
    }
    // The unpatched record must load, or the refusals above might come from something other than
    // the patched value.
    EXPECT_NO_THROW(r.room.load<building_grain_field>(good));

    // The farm reference points at a field instead: dropped.
    r.field->m_pFarm = reinterpret_cast<building_grain_farm*>(static_cast<building*>(r.second));
    // Only the record is made with the wrong reference; the original gets its farm back before the
    // load. The load has to notice the kind of the object found and leave the reference null.
    const std::vector<char> wrong = r.room.save(*r.field);
    r.field->m_pFarm = r.farm;
    building_grain_field* loaded = nullptr;
    const std::string log = capturedLogOf([&] { loaded = r.room.load<building_grain_field>(wrong); });
    EXPECT_EQ(loaded->m_pFarm, nullptr);
    EXPECT_NE(log.find("WARNING"), std::string::npos);
}

TEST(GrainFieldRecords, CutRecordsAreRefusedCleanly)
{
    farmRecords r;
    building plain;
    // The size of a plain building's record marks where the field's or farm's own part begins.
    const size_t frameworkSize = r.room.save(plain).size();
    const struct {
        building* original;
        std::function<building*()> fresh;
    } kinds[] = {
        {r.second, [] { return new building_grain_field(); }},
        {r.farm, [] { return new building_grain_farm(); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.original->className());
        const std::vector<char> whole = r.room.save(*k.original);
        ASSERT_GT(whole.size(), frameworkSize);
        // Each length is tried from 8 bytes before the field's or farm's own part to 200 bytes
        // into it, and again over the last 400 bytes. Elsewhere the cuts are thinned out:
        // multiples of 61 in the building part, and in the middle one length in 32, the size of a
        // plant record.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            if (cut + 8 < frameworkSize && cut % 61 != 0) continue;
            // Inside the plant records every 32nd cut stands for the rest.
            if (cut > frameworkSize + 200 && cut + 400 < whole.size() && cut % 32 != 7) continue;
            // Each cut gets a new object, since a load that fails part way may leave its target
            // half filled.
            std::unique_ptr<building> into(k.fresh());
            EXPECT_TRUE(r.room.cutRecordIsRefused(whole, cut, *into)) << "cut at " << cut;
        }
    }
}

} // namespace
