/*
 * Checks wagons and boats as vehicles: parking, passengers, the driver's seat, wear, the driving
 * sound, the pose on uneven ground, the visible load and the saved record. wagonWorld parks a
 * horse wagon at a node and its board method gives it a driver and a plan; the tests then call one
 * or a few vehicle methods and read the fields they leave behind. Most vehicles are changed by
 * update, while the pose tests also call the pose functions directly with a made-up ground. The
 * record test writes a wagon to a temporary file, reads it back and then damages the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/archive.h"
#include "ent/building_part.h"
#include "ent/chumak_wagon.h"
#include "ent/horse_wagon.h"
#include "ent/trading_boat.h"
#include "ent/wagon_pose.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "tests/support/temp_path.h"
#include "world/world_seams.h"

namespace {

// A headless world with a horse wagon parked at a node and a driver.
struct wagonWorld {
    citizenWorld cw;
    recordingAudio audio;
    // Refers to the world's seams and to the recorder, so it is declared after both and is
    // destroyed before either of them.
    scopedSeam<audioSeam> useAudio{cw.h.world().m_seams, audio};
    testBuilding* home = cw.addBuilding(vec3(200, 0, 0));
    NavNode* stand = cw.h.addNode(vec3(50, 0, 0));
    ent::horse_wagon* wagon = cw.h.spawn(new ent::horse_wagon());
    ent::citizen* driver = cw.addCitizen(1, 30.0f, home);

    wagonWorld()
    {
        cw.setTime(5000.0, 0.1);
        wagon->setPosition(stand->vPos);
        // An age of 0 or more counts as a harnessed horse, while the tilt test below sets -1 for
        // none; starting harnessed keeps the tilt out of the other tests.
        wagon->m_aflHarnessedAge[0] = 5.0f;
    }
    void board()
    {
        // The wagon holds the plan while it is driven, and the driver gets it back on parking. The
        // link between the two is set from both ends, which is why the parking test checks that
        // both are cleared.
        auto plan = std::make_shared<ai::task>();
        NavNode* away = cw.h.addNode(vec3(400, 0, 400));
        plan->addWalkAndWait(away, 0.0f, -1);
        plan->addWalkAndWait(away, 0.0f, -1);
        wagon->setTask(plan, false);
        wagon->setDriver(driver);
        driver->m_pVehicle = wagon;
        driver->m_eMode = ent::agent::MODE_SEATED;
    }
};

} // namespace

TEST(Transport, ParkingHandsThePlanBackToTheDriver)
{
    struct row {
        const char* name;
        bool home, driver;
        int32_t mode;
    };
    // Parking at home makes the stand the new home node and leaves the wagon idle; parking away
    // keeps the old home node and has a mode of its own. Without a driver there is no plan to hand
    // over.
    for (const row& r : {row{"home with driver", true, true, ent::agent::MODE_IDLE},
                         row{"away with driver", false, true, ent::transport::MODE_PARKED_AWAY},
                         row{"home without driver", true, false, ent::agent::MODE_IDLE}}) {
        wagonWorld w;
        NavNode* oldHome = w.cw.h.addNode(vec3(-50, 0, 0));
        w.wagon->m_pHomeNode = oldHome;
        if (r.driver) w.board();
        // Kept before parking because the wagon lets go of its plan there; the shared pointer lets
        // the test check that the driver gets the same object and not a copy.
        const std::shared_ptr<ai::task> plan = w.wagon->getTask();
        w.wagon->assignToBuilding(w.stand, r.home);
        EXPECT_EQ(w.wagon->m_eMode, r.mode) << r.name;
        EXPECT_EQ(w.wagon->m_pHomeNode, r.home ? w.stand : oldHome) << r.name;
        EXPECT_EQ(w.wagon->getTask(), nullptr) << r.name;
        EXPECT_EQ(w.wagon->m_pDriver, nullptr) << r.name;
        if (r.driver) {
            EXPECT_EQ(w.driver->getTask(), plan) << r.name;
            EXPECT_EQ(w.driver->m_pVehicle, nullptr) << r.name;
            EXPECT_EQ(w.driver->m_vPos.x, w.stand->vPos.x) << r.name << ": he gets off where the wagon stops";
        }
    }
}

TEST(Transport, PassengersGetOffAndSmallChildrenGoToTheirDoor)
{
    wagonWorld w;
    // Parks the wagon at the stand first, since that is the node the mother is expected to be at
    // after getting off.
    w.wagon->assignToBuilding(w.stand, true);
    ent::citizen* toddler = w.cw.addCitizen(0, 2.0f, w.home);
    ent::citizen* mother = w.cw.addCitizen(0, 25.0f, w.home);
    toddler->boardVehicle(w.wagon, vec3(1, 6, -10));
    mother->boardVehicle(w.wagon, vec3(-1, 6, -10));
    ASSERT_EQ(w.wagon->m_aPassengers.size(), 2);
    // Seats the passengers as well, even with no driver aboard: the mother's height becomes the 6
    // of her seat offset.
    w.wagon->placeDriver();
    EXPECT_NEAR(mother->m_vPos.y, 6.0f, 1e-3f) << "seated on the trailer";
    w.wagon->releasePassengers();
    EXPECT_TRUE(w.wagon->m_aPassengers.isEmpty());
    // At age 2 the child is put at the entrance of its home, while the mother of 25 gets off at
    // the wagon's node.
    EXPECT_EQ(toddler->m_vPos.x, w.home->getEntranceNode()->vPos.x);
    EXPECT_EQ(mother->m_pCurrentNode, w.stand);
    EXPECT_EQ(mother->m_pVehicle, nullptr);
    // A second call on an empty list has nothing to release and must simply return.
    w.wagon->releasePassengers();
}

TEST(Transport, TheDriverSitsOnTheTrailerFacingAlongIt)
{
    wagonWorld w;
    w.board();
    w.wagon->m_flTrailerAngle = 30.0f;
    w.wagon->placeDriver();
    // The driver's angle is 90 minus the trailer's, so 30 gives 60.
    EXPECT_FLOAT_EQ(w.driver->m_flAngle, 60.0f);
    EXPECT_NEAR(w.driver->m_vPos.y, w.wagon->m_vPos.y + 7.0f, 1e-3f);
}

TEST(Transport, WearsWhileWorkingAndBreaksOnlyWhenParkedAtHome)
{
    wagonWorld w;
    w.board();
    // Small enough for one update to use up, which shows that the condition stops at exactly 0 and
    // does not go below it.
    w.wagon->m_flCondition = 0.00001f;
    w.wagon->update();
    EXPECT_EQ(w.wagon->m_flCondition, 0.0f);
    EXPECT_LT(w.wagon->m_flTackCondition, 1.0f);
    // Horseshoes wear faster than the tack, so after the same update they are the lower of the
    // two.
    EXPECT_LT(w.wagon->m_flHorseshoesCondition, w.wagon->m_flTackCondition);
    // At condition 0 the wagon goes on working as long as it is under way; the breakdown waits for
    // the first update after it is parked at home.
    EXPECT_EQ(w.wagon->m_eMode, ent::agent::MODE_WORKING);
    w.wagon->assignToBuilding(w.stand, true);
    w.wagon->update();
    EXPECT_EQ(w.wagon->m_eMode, ent::transport::MODE_BROKEN);
}

TEST(Transport, TheDrivingLoopFollowsSpeedAndPause)
{
    wagonWorld w;
    // A wagon read from a saved game is made before the level is cleared
    // of its sounds: its loop waits for its first update.
    EXPECT_TRUE(w.audio.m_aLoops.empty());
    w.wagon->update();
    ASSERT_EQ(w.audio.m_aLoops.size(), 1u);
    EXPECT_EQ(w.audio.m_aLoops.back().m_sFile, "sounds/horsewagon.wav");
    EXPECT_EQ(w.audio.m_aLoops.back().m_flRange, 800.0f);
    struct row {
        float speed;
        bool paused;
        float level;
    };
    // The loop is heard only when the wagon moves fast enough and the world runs: speed 5 gives
    // the full level, 0.5 gives none, and 5 while paused gives none either.
    for (const row& r : {row{5.0f, false, 1.0f}, row{0.5f, false, 0.0f}, row{5.0f, true, 0.0f}}) {
        w.wagon->m_flCurSpeed = r.speed;
        w.cw.h.world().m_bPaused = r.paused;
        w.wagon->update();
        EXPECT_EQ(w.audio.m_aLoopLevels.back(), r.level) << r.speed;
    }
}

TEST(WagonPose, FrontTiltTrailerAndSteepSteps)
{
    const ent::wagonPoseKind horse = [] {
        ent::wagonPoseKind k;
        k.m_flUnharnessedTilt = 27.0f;
        k.m_bSteepStep = true;
        k.m_bTrailer = true;
        k.m_flTrailerDistance = 22.205f;
        k.m_vFrontAxle = vec3(0.0f, 4.55f, 0.0f);
        k.m_vTrailerAxle = vec3(0.0f, 5.865f, -22.205f);
        return k;
    }();
    struct row {
        const char* name;
        std::function<float(float, float)> ground;
        bool harnessed;
        float y, frontPitch, trailerPitch;
    };
    // The uphill ground rises 10 for every 34 along z. The pitch is the arc sine of that ratio,
    // about 17.1 degrees, and the factor 57.29578 turns radians into degrees.
    const float slopePitch = std::asin(10.0f / 34.0f) * 57.29578f;
    // Uphill gives a negative pitch because of the sign in the forward column. At the cliff the
    // heights differ by 100, and 100 / 34 is above 1, where an arc sine has no value; with the
    // steep step on, the wagon is expected level at the upper height of 100 instead.
    const row rows[] = {
        {"flat", [](float, float) { return 0.0f; }, true, 0.0f, 0.0f, 0.0f},
        {"no horse", [](float, float) { return 0.0f; }, false, 0.0f, 27.0f, 0.0f},
        {"uphill", [](float, float z) { return z * 10.0f / 34.0f; }, true, 0.0f, -slopePitch, 0.0f},
        {"a cliff ahead", [](float, float z) { return z > 1.0f ? 100.0f : 0.0f; }, true, 100.0f, 0.0f, 0.0f},
    };
    for (const row& r : rows) {
        ent::wagonPoseState s;
        s.m_flHeading = 0.0f;
        s.m_flTrailerAngle = 90.0f;
        s.m_bHarnessed = r.harnessed;
        s.m_bNear = true;
        ent::poseWagon(horse, s, [&](const vec3& at, bool) { return r.ground(at.x, at.z); });
        EXPECT_NEAR(s.m_vPos.y, r.y, 1e-3f) << r.name;
        // The front's forward column tells its pitch: fwd.y = -sin(pitch) about x.
        const float frontPitch = -std::asin(s.m_aParts[0].at(1, 2)) * 57.29578f;
        EXPECT_NEAR(frontPitch, r.frontPitch, 0.05f) << r.name;
        // One NaN or infinite number in a matrix would spoil the drawn part, so every element of
        // every part is checked, above all for the cliff row.
        for (const mat4& m : s.m_aParts)
            for (float v : m.m) EXPECT_TRUE(std::isfinite(v)) << r.name;
    }
    // A NaN angle has to be replaced even at speed 0; otherwise the rule that a stopped wagon
    // keeps its angle would keep the NaN for good.
    EXPECT_EQ(ent::followTrailer(std::numeric_limits<float>::quiet_NaN(), vec3(0, 0, 1), 0.0f, 0.1f), 0.0f);
    EXPECT_EQ(ent::followTrailer(40.0f, vec3(1, 0, 0), 0.0f, 0.1f), 40.0f) << "a stopped wagon keeps its trailer";
}

TEST(HorseWagon, HarnessingRemovesTheTiltWithoutMoving)
{
    wagonWorld w;
    // Flat ground adds no pitch of its own, so the matrix element read below shows the tilt alone.
    w.cw.h.buildGround([](float, float) { return 0.0f; });
    w.wagon->m_aflHarnessedAge[0] = -1.0f;
    w.wagon->updatePose();
    // Without a horse the front leans down by 27 degrees, so the forward column's height is
    // -sin(27 degrees), about -0.454; 0.0174533 turns degrees into radians.
    EXPECT_NEAR(w.wagon->m_aParts[0]->m_matWorld.at(1, 2), -std::sin(27.0f * 0.0174533f), 1e-3f);
    w.wagon->m_aflHarnessedAge[0] = 4.0f;
    // Only the pose is worked out again, without a call to update, so harnessing alone must bring
    // the front level.
    w.wagon->updatePose();
    EXPECT_NEAR(w.wagon->m_aParts[0]->m_matWorld.at(1, 2), 0.0f, 1e-4f);
    EXPECT_EQ(w.wagon->countHarnessedAnimals(), 1);
}

TEST(HorseWagon, ShowsTheFirstLoadItCarries)
{
    wagonWorld w;
    // Stands in for the lookup of a model's layer count and answers 10 for any name, so no model
    // file has to be read.
    const auto layersOf = [](const char*) { return 10; };
    int layers = 0;
    EXPECT_EQ(w.wagon->chooseLoad(layersOf, layers), nullptr);
    const float woodCap = ent::resource::getCartCapacity(ent::resource::WOOD);
    w.wagon->m_aResources.push({ent::resource::CLAY, 5, false, false});
    w.wagon->m_aResources.push({ent::resource::WOOD, 3 * woodCap, false, false});
    // The clay was added first, yet the wood is what gets shown; with three cart capacities of it,
    // all 10 layers are expected.
    EXPECT_STREQ(w.wagon->chooseLoad(layersOf, layers), "viz_wood.tst");
    EXPECT_EQ(layers, 10);
    w.wagon->m_aResources.clear();
    // The last flag marks goods that are only on their way in, which the horse wagon does not
    // show.
    w.wagon->m_aResources.push({ent::resource::SALT, 5, false, true});
    EXPECT_EQ(w.wagon->chooseLoad(layersOf, layers), nullptr) << "incoming only";
}

TEST(HorseWagon, RecordRoundTripsWithPassengersAndClampsItsSkin)
{
    wagonWorld w;
    worldState& world = w.cw.h.world();
    w.wagon->m_pHomeNode = w.stand;
    w.wagon->m_flCondition = 0.5f;
    w.wagon->m_flTrailerAngle = 70.0f;
    w.wagon->m_aiAnimalSkin[0] = 2;
    w.wagon->m_flTackCondition = 0.3f;
    w.wagon->m_flHorseshoesCondition = 0.2f;
    w.board();
    // The same person can fill all the entries, because the seat's x holds the entry's number and
    // tells them apart. 65 is one more than 64, so the array has to grow to the 128 that is
    // checked after loading.
    for (int i = 0; i < 65; ++i) w.wagon->addPassenger(w.driver, vec3(float(i), 0, 0));
    // References are stored as places in the world's lists, so the numbers have to be current at
    // each save; loading spawns another wagon in between.
    const auto numbered = [&] {
        for (int i = 0; i < world.m_aEnts.size(); ++i) world.m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < world.m_aNodes.size(); ++i) world.m_aNodes[i]->iSaveIndex = i;
    };
    const auto save = [&](ent::horse_wagon* wagon, const std::string& path) {
        numbered();
        archive out(wstr(path.c_str()), FILE_WRITE);
        wagon->save(out);
        // A fatal assertion only leaves this lambda, not the test that called it.
        ASSERT_TRUE(out.close());
    };
    const auto load = [&](const std::string& path, int32_t version) {
        auto* loaded = new ent::horse_wagon();
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        in.m_iVersion = version;
        // The references are looked up in these lists, which must be the same ones that were
        // numbered for the save.
        in.setEntList(&world.m_aEnts);
        in.m_nodeRefs.setList(&world.m_aNodes);
        try {
            loaded->load(in);
        } catch (...) {
            // The wagon has not been spawned yet, so the world does not know it and it has to be
            // deleted here. The bare throw passes on the same exception, which the cut test
            // expects to be an int.
            delete loaded;
            throw;
        }
        // The stored numbers become pointers here, before postLoad runs, and the wagon enters the
        // world only when both are done.
        in.resolveRefs();
        loaded->postLoad();
        return w.cw.h.spawn(loaded);
    };
    const std::string path = processTempFile("vadrel_wagon", "wagon.save");
    save(w.wagon, path);
    ent::horse_wagon* back = nullptr;
    ASSERT_NO_THROW(back = load(path, SAVE_VERSION));
    EXPECT_EQ(back->m_pDriver, w.driver);
    EXPECT_EQ(back->m_pHomeNode, w.stand);
    ASSERT_EQ(back->m_aPassengers.size(), 65);
    EXPECT_EQ(back->m_aPassengers.capacity(), 128);
    EXPECT_EQ(back->m_aPassengers[64].m_vSeat.x, 64.0f);
    EXPECT_EQ(back->m_aPassengers[3].m_pPassenger, w.driver);
    EXPECT_EQ(back->m_flTackCondition, 0.3f);
    EXPECT_EQ(back->m_aiAnimalSkin[0], 2);
    const std::string again = processTempFile("vadrel_wagon", "again.save");
    save(back, again);
    // Saving the loaded wagon must give the same file, which also covers fields that are not
    // compared one by one above.
    EXPECT_EQ(fileBytesOf(again), fileBytesOf(path)) << "byte for byte";

    // Every cut of the wagon's own fields fails like a short read.
    const std::vector<char> bytes = fileBytesOf(path);
    const std::string cut = processTempFile("vadrel_wagon", "cut.save");
    // Tries each length from 24 bytes short to 1 byte short. The stream is a temporary that closes
    // at the end of its statement, so the shortened file is complete on disk before load opens it.
    for (size_t n = bytes.size() - 24; n < bytes.size(); ++n) {
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(n));
        EXPECT_THROW(load(cut, SAVE_VERSION), int) << n;
    }
    // A skin out of range is clamped to the textures there are.
    std::vector<char> bad = bytes;
    const int32_t skin = 9;
    // The first skin sits 16 bytes before the end of the record, so this offset has to follow any
    // change to the fields written at or after it. The 9 is expected to load as 3, with a warning
    // in the log.
    std::memcpy(bad.data() + bad.size() - 16, &skin, 4);
    std::ofstream(cut, std::ios::binary).write(bad.data(), static_cast<std::streamsize>(bad.size()));
    ent::horse_wagon* clamped = nullptr;
    std::string log;
    ASSERT_NO_THROW(log = capturedLogOf([&] { clamped = load(cut, SAVE_VERSION); }));
    EXPECT_EQ(clamped->m_aiAnimalSkin[0], 3);
    EXPECT_NE(log.find("WARNING: horse_wagon skin 9"), std::string::npos);
}

TEST(OxWagon, TwoOxenOfDifferentCoatsAndNoWear)
{
    citizenWorld cw;
    cw.setTime(5000.0, 0.5);
    // Goes through 39 seeds, since a single one could give two different coats by chance; the
    // generator must be seeded before the constructor draws them.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        seedGameRandom(seed);
        ent::chumak_wagon wagon;
        EXPECT_NE(wagon.m_aiAnimalSkin[0], wagon.m_aiAnimalSkin[1]) << seed;
    }
    auto* wagon = cw.h.spawn(new ent::chumak_wagon());
    wagon->m_eMode = ent::agent::MODE_WORKING;
    // NaN spreads through arithmetic and equals nothing, so without a reset the trailer would
    // never recover; the check for 0 would then fail.
    wagon->m_flTrailerAngle = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 5; ++i) wagon->update();
    // Five updates in working mode leave the condition untouched, where a single one wears the
    // horse wagon.
    EXPECT_EQ(wagon->m_flCondition, 1.0f);
    EXPECT_EQ(wagon->m_flTrailerAngle, 0.0f) << "a damaged trailer angle starts again from 0";
    EXPECT_FLOAT_EQ(wagon->getDriverAngle(), 90.0f);
}

TEST(TradingBoat, CargoFillsByTheFirstRecordAndBargesRockInStep)
{
    citizenWorld cw;
    cw.setTime(5000.0, 0.5);
    auto* a = cw.h.spawn(new ent::trading_boat());
    auto* b = cw.h.spawn(new ent::trading_boat());
    struct row {
        const char* name;
        std::vector<ent::resource> stock;
        int layers;
    };
    // The last row shows that the result is not capped at the 10 layers passed in. Goods that are
    // only incoming count here, unlike on the horse wagon.
    const row rows[] = {
        {"empty", {}, 0},
        {"sixty chickens fill it", {{ent::resource::LIVE_CHICKEN, 60, false, false}}, 10},
        {"three thousand wood fill it", {{ent::resource::WOOD, 3000, false, false}}, 10},
        {"incoming only still shows one", {{ent::resource::WOOD, 500, false, true}}, 1},
        {"unlimited", {{ent::resource::SALT, ent::resource::UNLIMITED, false, false}}, 3333333},
    };
    for (const row& r : rows) {
        a->m_aResources.clear();
        for (const ent::resource& res : r.stock) a->m_aResources.push(res);
        EXPECT_EQ(a->cargoLayers(10), r.layers) << r.name;
    }
    a->update();
    b->update();
    // Two boats updated once at the same world time must rock alike, so the movement cannot depend
    // on a random start of each boat's own.
    EXPECT_EQ(a->m_flBobPitch, b->m_flBobPitch);
    EXPECT_EQ(a->m_flBobRoll, b->m_flBobRoll);
    a->m_flAngle = 30.0f;
    // The boat's driver faces the opposite way to the hull: 30 - 180 = -150.
    EXPECT_FLOAT_EQ(a->getDriverAngle(), -150.0f);
    EXPECT_TRUE(a->hasWaterMask());
    EXPECT_EQ(a->m_flCondition, 1.0f);
}
