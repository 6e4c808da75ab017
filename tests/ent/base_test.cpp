/*
 * Checks the base entity from the outside: its kind tests and type names, the weekly tick, the
 * mirrored world matrix, the save record and stock reservations. Each test sets up a headlessWorld
 * first and its entities after it, so the world outlives them. The record tests write through one
 * archive, close it, then read through a second one. The damage tests patch or cut the raw bytes
 * by offset, so they hold only as long as the field order of the record does, and they expect load
 * to fail by throwing an int.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/archive.h"
#include "ent/base.h"
#include "ent/particle_emitter.h"
#include "ent/particle_once.h"
#include "tests/ent/test_helpers.h"
#include "tests/support/headless_world.h"
#include "tests/support/temp_path.h"

namespace {

using kindTest = bool (ent::base::*)() const;

// Pairs each kind test's name with a pointer to the member. Calling a virtual member through such
// a pointer still reaches the override of the object's real class, so one loop can ask any entity
// all of these questions.
const std::vector<std::pair<std::string, kindTest>>& allKindTests()
{
    // Built once, on the first call, and handed out by reference; the names are the keys that
    // trueTests is matched against.
    static const std::vector<std::pair<std::string, kindTest>> tests = {
        {"isCitizen", &ent::base::isCitizen},
        {"isAgent", &ent::base::isAgent},
        {"isBuilding", &ent::base::isBuilding},
        {"isProp", &ent::base::isProp},
        {"isHata", &ent::base::isHata},
        {"isRowhouseApartment", &ent::base::isRowhouseApartment},
        {"isOrchard", &ent::base::isOrchard},
        {"isTent", &ent::base::isTent},
        {"isBaseLiving", &ent::base::isBaseLiving},
        {"isShop", &ent::base::isShop},
        {"isTavern", &ent::base::isTavern},
        {"isGrainField", &ent::base::isGrainField},
        {"isFence", &ent::base::isFence},
        {"isBench", &ent::base::isBench},
        {"isTransport", &ent::base::isTransport},
        {"isHorseWagon", &ent::base::isHorseWagon},
        {"isCart", &ent::base::isCart},
        {"isStoneCart", &ent::base::isStoneCart},
        {"isWindmill", &ent::base::isWindmill},
        {"isWell", &ent::base::isWell},
        {"isFishingBoat", &ent::base::isFishingBoat},
        {"isTradingBoat", &ent::base::isTradingBoat},
        {"isPloughWagon", &ent::base::isPloughWagon},
        {"isBird", &ent::base::isBird},
        {"isStones", &ent::base::isStones},
        {"isRada", &ent::base::isRada},
        {"isParticle", &ent::base::isParticle},
        {"isBridge", &ent::base::isBridge},
        {"isChapel", &ent::base::isChapel},
        {"isChurch", &ent::base::isChurch},
        {"isPit", &ent::base::isPit},
        {"isHospital", &ent::base::isHospital},
        {"isPrimarySchool", &ent::base::isPrimarySchool},
        {"isGranary", &ent::base::isGranary},
        {"isWarehouse", &ent::base::isWarehouse},
        {"isHayBarrack", &ent::base::isHayBarrack},
        {"isHayDryer", &ent::base::isHayDryer},
        {"isDeposit", &ent::base::isDeposit},
        {"isResourceStack", &ent::base::isResourceStack},
        {"isChick", &ent::base::isChick},
        {"isForestry", &ent::base::isForestry},
        {"isTreePlant", &ent::base::isTreePlant},
        {"isTradingDock", &ent::base::isTradingDock},
        {"isConstructionDepartment", &ent::base::isConstructionDepartment},
        {"isConstructionOffice", &ent::base::isConstructionOffice},
        {"isHopyard", &ent::base::isHopyard},
    };
    return tests;
}

} // namespace

// Each class answers true for exactly its own kind tests; the table grows as
// classes arrive.
TEST(EntityBase, KindTestsAndTypeNames)
{
    headlessWorld h;
    struct kindCase {
        // Makes a fresh entity for its case. The loop puts it in a unique_ptr and never spawns it,
        // so the test and not the world frees it.
        std::function<ent::base*()> make;
        const char* typeName;
        std::set<std::string> trueTests;
    };
    const std::vector<kindCase> cases = {
        {[] { return new ent::base(); }, "base", {}},
        {[] { return new ent::particle_emitter(); }, "particle_emitter", {"isParticle"}},
        {[] { return new ent::particle_once(); }, "particle_once", {"isParticle"}},
    };
    for (const kindCase& c : cases) {
        std::unique_ptr<ent::base> e(c.make());
        e->setTypeName();
        EXPECT_EQ(e->getTypeName(), str(c.typeName));
        EXPECT_TRUE(e->isType(str(c.typeName)));
        // A longer name must be refused too: "basex" is not "base", so a comparison of the first
        // characters alone would fail here.
        EXPECT_FALSE(e->isType(str(c.typeName) + str("x"))) << c.typeName;
        EXPECT_FALSE(e->isType(str(""))) << c.typeName;
        for (const auto& [name, test] : allKindTests()) {
            // Both directions are checked: a listed test must answer true, and a test missing from
            // trueTests must answer false. A new class that answers an extra kind test, or a
            // misspelt name in trueTests, therefore fails here.
            EXPECT_EQ(((*e).*test)(), c.trueTests.count(name) == 1) << c.typeName << "::" << name;
        }
    }
}

// testEntity keeps the elapsed time of each weekly update in m_aWeekly, so the test moves the
// clock by hand and reads the list.
TEST(EntityBase, WeeklyCadence)
{
    headlessWorld h;
    auto* e = h.spawn(new testEntity());
    h.setGameTime(1000.0);
    e->update();
    EXPECT_FALSE(e->m_bFirstUpdate);
    EXPECT_EQ(e->m_flLastWeeklyTick, 1000.0f); // the first update only records the time
    EXPECT_TRUE(e->m_aWeekly.empty());

    // 388 time units after the first update are still too few for a weekly one. This update must
    // also leave the recorded time at 1000: the gap below is 6000 - 1000 = 5000, where a moved
    // record would give 4612.
    h.setGameTime(1000.0 + 388.0);
    e->update();
    EXPECT_TRUE(e->m_aWeekly.empty());

    // After a long pause the whole gap arrives in one weekly update.
    h.setGameTime(1000.0 + 5000.0);
    e->update();
    ASSERT_EQ(e->m_aWeekly.size(), 1u);
    EXPECT_FLOAT_EQ(e->m_aWeekly[0], 5000.0f);
    // The record jumps to the present time instead of moving on by one week, so the same gap is
    // not delivered a second time.
    EXPECT_EQ(e->m_flLastWeeklyTick, 6000.0f);
}

TEST(EntityBase, MirrorSurvivesRotation)
{
    headlessWorld h;
    ent::base e;
    e.setPosition(vec3(10, 2, 30));
    // Set before the turns, because the rotation is what builds the mirror into the matrix.
    e.m_bMirrored = true;
    e.setRotation(90.0f);
    e.setRotation(90.0f); // a second turn must not flip the mirror back
    // Taking the position away leaves only what rotation and mirror do to a point one unit along
    // the local z axis.
    const vec3 local = e.m_matWorld.transformPoint(vec3(0, 0, 1)) - vec3(10, 2, 30);
    ent::base plain;
    plain.setPosition(vec3(10, 2, 30));
    plain.setRotation(90.0f);
    const vec3 unmirrored = plain.m_matWorld.transformPoint(vec3(0, 0, 1)) - vec3(10, 2, 30);
    EXPECT_NEAR(local.x, -unmirrored.x, 1e-5);
    EXPECT_NEAR(local.z, -unmirrored.z, 1e-5);
    // Elements 12 and 14 hold the x and z of the translation; the mirror must leave the place of
    // the entity alone.
    EXPECT_EQ(e.m_matWorld[12], 10.0f);
    EXPECT_EQ(e.m_matWorld[14], 30.0f);
}

TEST(EntityBase, SaveRecordRoundTrip)
{
    headlessWorld h;
    const std::string path = processTempFile("vadrel_ent_base", "base.save");
    ent::base original;
    original.setPosition(vec3(1, 2, 3));
    original.m_bMirrored = true;
    original.setRotation(45.0f);
    original.m_flFade = 0.5f;
    original.m_flFadeEndTime = 77.0f;
    original.m_flLastWeeklyTick = 1234.0f;
    // 40 wood with 10 of it reserved makes two records, 30 free and 10 held, and the announced
    // clay makes the third. Between them they cover both flags of a record.
    original.addResource(ent::resource::WOOD, 40);
    original.reserveResource(ent::resource::WOOD, 10);
    original.reserveIncoming(ent::resource::CLAY, 5);
    {
        // The inner block ends the writer's life before the reader opens the same path, and the
        // result of close is checked so that a failed write is not mistaken for a failed load.
        archive out(widePath(path), FILE_WRITE);
        original.save(out);
        ASSERT_TRUE(out.close());
    }
    ent::base loaded;
    // The mirror is set by hand before the load, which builds the matrix from the loaded angle;
    // set afterwards, it would miss that step.
    loaded.m_bMirrored = true;
    {
        archive in(widePath(path), FILE_READ_LOOSE);
        loaded.load(in);
        // Nothing may be left over: a field written but not read would shift whatever follows the
        // entity in a real save.
        EXPECT_TRUE(in.atEnd());
    }
    EXPECT_EQ(loaded.m_vPos, vec3(1, 2, 3));
    EXPECT_EQ(loaded.m_flAngle, 45.0f);
    EXPECT_EQ(loaded.m_matWorld, original.m_matWorld); // the mirror is applied again
    EXPECT_EQ(loaded.m_flFade, 0.5f);
    EXPECT_EQ(loaded.m_flFadeEndTime, 77.0f);
    EXPECT_EQ(loaded.m_flLastWeeklyTick, 1234.0f);
    ASSERT_EQ(loaded.m_aResources.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.m_aResources[i].m_eType, original.m_aResources[i].m_eType);
        EXPECT_EQ(loaded.m_aResources[i].m_flAmount, original.m_aResources[i].m_flAmount);
        EXPECT_EQ(loaded.m_aResources[i].m_bReserved, original.m_aResources[i].m_bReserved);
        EXPECT_EQ(loaded.m_aResources[i].m_bIncoming, original.m_aResources[i].m_bIncoming);
    }
}

// A save written before the weekly update existed has no time for it; every
// shorter cut of a record fails like a short read.
TEST(EntityBase, OldAndDamagedRecords)
{
    headlessWorld h;
    const std::string path = processTempFile("vadrel_ent_base", "old.save");
    {
        archive out(widePath(path), FILE_WRITE);
        // The offsets used below follow from this order: position at 0, angle at 12, fade end at
        // 16, fade at 20, stock count at 24, resource id at 28, two flags at 32 and 33, amount at
        // 34 and task count at 38, 42 bytes in all.
        out.writeVec3(vec3(5, 0, 5));
        out.writeInt(10.0f);      // angle
        out.writeInt(-1.0f);      // fade end
        out.writeInt(0.0f);       // fade
        out.writeInt(int32_t(1)); // one stock record, no weekly time before it
        out.writeInt(int32_t(ent::resource::STONE));
        out.writeBool(false);
        out.writeBool(false);
        out.writeInt(12.0f);
        out.writeInt(int32_t(0));
        ASSERT_TRUE(out.close());
    }
    {
        archive in(widePath(path), FILE_READ_LOOSE);
        // The version has to be set before load, which goes by it to decide whether a weekly time
        // is present. Read as a current record, the stock count would be taken for that time.
        in.m_iVersion = 349;
        ent::base loaded;
        loaded.load(in);
        EXPECT_EQ(loaded.m_flLastWeeklyTick, -1.0f);
        ASSERT_EQ(loaded.m_aResources.size(), 1);
        EXPECT_EQ(loaded.m_aResources[0].m_flAmount, 12.0f);
    }

    std::vector<uint8_t> bytes;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // An int, not a char, so that a byte of 255 stays distinct from EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    // Each entry overwrites one four-byte field of the good record. A count of 1000000 asks for
    // far more than the 42 bytes hold, so the load has to stop with an error.
    const struct damage {
        const char* what;
        size_t offset;
        int32_t value;
    } damages[] = {
        {"resource id past the last", 28, 105},       {"negative resource id", 28, -1},
        {"stock count beyond the file", 24, 1000000}, {"negative stock count", 24, -2},
        {"task count beyond the file", 38, 5000},
    };
    for (const damage& d : damages) {
        std::vector<uint8_t> broken = bytes;
        // Copied bytewise because an offset such as 38 is not aligned for a 32-bit integer.
        std::memcpy(broken.data() + d.offset, &d.value, 4);
        const std::string brokenPath = processTempFile("vadrel_ent_base", "broken.save");
        FILE* f = std::fopen(brokenPath.c_str(), "wb");
        std::fwrite(broken.data(), 1, broken.size(), f);
        std::fclose(f);
        archive in(widePath(brokenPath), FILE_READ_LOOSE);
        in.m_iVersion = 349;
        ent::base loaded;
        EXPECT_THROW(loaded.load(in), int) << d.what;
    }
    // Runs from an empty file to 41 of the 42 bytes; the full length is left out because it loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::string cutPath = processTempFile("vadrel_ent_base", "cut.save");
        FILE* f = std::fopen(cutPath.c_str(), "wb");
        std::fwrite(bytes.data(), 1, cut, f);
        std::fclose(f);
        archive in(widePath(cutPath), FILE_READ_LOOSE);
        in.m_iVersion = 349;
        ent::base loaded;
        EXPECT_THROW(loaded.load(in), int) << "cut at " << cut;
    }
}

TEST(EntityBase, CancelledReservationGoesBackThroughTheEntity)
{
    headlessWorld h;
    ent::base e;
    e.addResource(ent::resource::WOOD, 50);
    e.reserveIncoming(ent::resource::WOOD, 20);
    // Of the 50 wood, 30 stay free and 20 are held, while another 20 are announced as a delivery.
    e.reserveResource(ent::resource::WOOD, 20);
    // Giving the 20 back consumes the matching announced delivery as well.
    e.cancelReservation(ent::resource::WOOD, 20);
    EXPECT_FALSE(e.hasIncomingReservation());
    EXPECT_FLOAT_EQ(e.getResourceAmount(ent::resource::WOOD, true, true), 50.0f);
    e.cancelReservation(ent::resource::WOOD, 20); // nothing left to cancel
    // A second cancel finds no reservation and must not invent stock: the free amount stays 50 and
    // does not grow to 70.
    EXPECT_FLOAT_EQ(e.getResourceAmount(ent::resource::WOOD, false, false), 50.0f);

    ent::base home;
    // home starts empty, so its single record is what came over from e.
    e.appendInventory(&home);
    EXPECT_EQ(home.m_aResources.size(), 1);
}
