/*
 * Checks the plough wagon and the fishing boat: their state from update to update, what they draw,
 * which sound loops they play and how their records load. Recorders stand in for the audio and
 * drawing seams, so a test sets the vehicle's fields, calls update or draw and reads what was
 * recorded. The record tests save a vehicle, load it through its creator, save it again and
 * compare the bytes. They then shorten or patch the end of the file to see which damage throws and
 * which is repaired.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "buildings/entity_creators.h"
#include "core/archive.h"
#include "ent/building_part.h"
#include "ent/fishing_boat.h"
#include "ent/plough_wagon.h"
#include "ent/wagon_pose.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "tests/support/temp_path.h"
#include "world/world_seams.h"

namespace {

// A headless world that hears the vehicles' loops and sees their draws.
struct vehicleWorld {
    citizenWorld cw;
    recordingAudio audio;
    recordingDraw drawn;
    // Members are built in the order of declaration and destroyed in reverse. The seams refer to
    // the world and the recorders, so they have to come after both and go before them.
    scopedSeam<audioSeam> useAudio{cw.h.world().m_seams, audio};
    scopedSeam<drawSeam> useDraw{cw.h.world().m_seams, drawn};
    testBuilding* home = cw.addBuilding(vec3(200, 0, 0));
    NavNode* stand = cw.h.addNode(vec3(50, 0, 0));

    // The wear, blade window and rocking figures in the tests rest on this time of 5000 and step
    // of 0.1.
    vehicleWorld() { cw.setTime(5000.0, 0.1); }

    // References are saved as positions in the world's lists. Entities and nodes are numbered
    // afresh before each save, since a spawn in between changes the lists.
    void numbered()
    {
        worldState& world = cw.h.world();
        for (int i = 0; i < world.m_aEnts.size(); ++i) world.m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < world.m_aNodes.size(); ++i) world.m_aNodes[i]->iSaveIndex = i;
    }
    void save(ent::base* e, const std::string& path)
    {
        numbered();
        archive out(wstr(path.c_str()), FILE_WRITE);
        e->save(out);
        ASSERT_TRUE(out.close());
    }
    // Loads through the catalogue's creator, as a saved game does.
    template <typename T>
    T* load(const char* kind, const std::string& path)
    {
        worldState& world = cw.h.world();
        const entityCreator create = findEntityCreator(str(kind));
        ent::base* made = create ? create() : nullptr;
        // The cast yields null both for an unknown kind and for an entity of another type; the
        // delete below then frees the latter and does nothing for the former.
        auto* loaded = dynamic_cast<T*>(made);
        if (!loaded) {
            delete made;
            return nullptr;
        }
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        // Both lists must be known before the references are resolved, as they turn saved
        // positions back into pointers.
        in.setEntList(&world.m_aEnts);
        in.m_nodeRefs.setList(&world.m_aNodes);
        try {
            loaded->load(in);
        } catch (...) {
            // The entity is not in the world yet, so a failed load has to free it here. The error
            // is passed on because the tests with shortened files expect it.
            delete loaded;
            throw;
        }
        // The order matters: references are filled in first, then postLoad can follow them, and
        // only a complete entity joins the world.
        in.resolveRefs();
        loaded->postLoad();
        return cw.h.spawn(loaded);
    }
};

// For a turn about the x axis this element is the sine of the angle, and the factor turns radians
// into degrees. The arcsine makes it good from -90 to 90 degrees.
float ploughPitchOf(const mat4& m) { return std::asin(m.at(2, 1)) * 57.29578f; }

} // namespace

TEST(PloughWagon, HarnessDecidesDrawbarAndOxenDrawn)
{
    vehicleWorld w;
    auto* plough = w.cw.h.spawn(new ent::plough_wagon());
    struct row {
        float age0, age1;
        int count;
        float drawbarTilt;
    };
    // A negative age marks an empty place. One ox is enough to hold the drawbar level; with none
    // it tips by 15 degrees.
    for (const row& r : {row{4.0f, 6.0f, 2, 0.0f}, row{-1.0f, 6.0f, 1, 0.0f}, row{-1.0f, -1.0f, 0, 15.0f}}) {
        plough->m_aflHarnessedAge[0] = r.age0;
        plough->m_aflHarnessedAge[1] = r.age1;
        EXPECT_EQ(plough->countHarnessedAnimals(), r.count);
        mat4 drawbar, blade;
        plough->bodyBones(drawbar, blade);
        EXPECT_NEAR(ploughPitchOf(drawbar), r.drawbarTilt, 1e-3f) << r.count;
        // The recorder keeps adding, so it is emptied to count this row's draws alone.
        w.drawn.m_aAnimals.clear();
        plough->drawAnimated(mat4(), mat4());
        EXPECT_EQ(static_cast<int>(w.drawn.m_aAnimals.size()), 1 + r.count) << "the body and each harnessed ox";
    }
    // The blade turns about its pivot, which stays where it is.
    plough->m_flBladeAngle = 45.0f;
    mat4 drawbar, blade;
    plough->bodyBones(drawbar, blade);
    // A turn about the origin would carry this point away, so its staying put shows that the blade
    // turns about the pivot.
    const vec3 pivot = blade.transformPoint(vec3(0.0f, 5.9f, -0.87f));
    EXPECT_NEAR(pivot.y, 5.9f, 1e-4f);
    EXPECT_NEAR(pivot.z, -0.87f, 1e-4f);
    EXPECT_NEAR(ploughPitchOf(blade), 45.0f, 1e-3f);
}

TEST(PloughWagon, PloughingWindowSwapsLoopsAndLowersTheBlade)
{
    vehicleWorld w;
    auto* plough = w.cw.h.spawn(new ent::plough_wagon());
    EXPECT_TRUE(w.audio.m_aLoops.empty()) << "the loops wait for the first update";
    plough->update();
    ASSERT_EQ(w.audio.m_aLoops.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the name open.
    EXPECT_EQ(w.audio.m_aLoops[0].m_sFile.rfind("sounds/cart_loop_", 0), 0u);
    EXPECT_EQ(w.audio.m_aLoops[1].m_sFile, "sounds/plow_loop.wav");
    EXPECT_EQ(w.audio.m_aLoops[1].m_flRange, 400.0f);
    struct row {
        const char* name;
        double sinceFurrow;
        float speed;
        bool paused;
        float rolling, ploughing;
    };
    // A furrow 0.2 old still counts as ploughing and one 0.4 old does not. The window silences the
    // rolling loop even at a speed of 1, which is too slow for the ploughing loop to sound.
    const row rows[] = {
        {"ploughing", 0.2, 3.0f, false, 0.0f, 0.8f},        {"past the window", 0.4, 3.0f, false, 1.0f, 0.0f},
        {"ploughing slowly", 0.2, 1.0f, false, 0.0f, 0.0f}, {"paused", 0.2, 3.0f, true, 0.0f, 0.0f},
        {"standing", 0.4, 0.0f, false, 0.0f, 0.0f},
    };
    for (const row& r : rows) {
        plough->m_flLastPloughTime = static_cast<float>(5000.0 - r.sinceFurrow);
        plough->m_flCurSpeed = r.speed;
        w.cw.h.world().m_bPaused = r.paused;
        // Each update sets both levels, the rolling loop first, so old entries would shift the
        // indices checked below.
        w.audio.m_aLoopLevels.clear();
        plough->update();
        ASSERT_EQ(w.audio.m_aLoopLevels.size(), 2u) << r.name;
        EXPECT_EQ(w.audio.m_aLoopLevels[0], r.rolling) << r.name;
        EXPECT_EQ(w.audio.m_aLoopLevels[1], r.ploughing) << r.name;
    }
    w.cw.h.world().m_bPaused = false;
    // Lowered while ploughing, lifted after, and a long step never overshoots.
    plough->m_bPloughing = true;
    plough->m_flBladeAngle = 45.0f;
    // The blade moves 360 degrees per time unit: 0.1 takes it 36 degrees down, from 45 to 9.
    plough->easeBlade(0.1f);
    EXPECT_NEAR(plough->m_flBladeAngle, 9.0f, 1e-4f);
    // A full step would be 360 degrees, but the blade stops at 0.
    plough->easeBlade(1.0f);
    EXPECT_EQ(plough->m_flBladeAngle, 0.0f);
    plough->m_bPloughing = false;
    // Half the earlier step lifts it 18 degrees from the ground.
    plough->easeBlade(0.05f);
    EXPECT_NEAR(plough->m_flBladeAngle, 18.0f, 1e-4f);
    plough->easeBlade(5.0f);
    EXPECT_EQ(plough->m_flBladeAngle, 45.0f);
}

TEST(PloughWagon, WearsOnlyAtWorkAndStopsBothLoopsWhenFreed)
{
    vehicleWorld w;
    // Not handed to the world, because the test deletes it itself to watch the loops stop.
    auto* plough = new ent::plough_wagon();
    plough->m_eMode = ent::agent::MODE_IDLE;
    plough->update();
    EXPECT_EQ(plough->m_flCondition, 1.0f);
    plough->m_eMode = ent::agent::MODE_WORKING;
    plough->update();
    // One working step of 0.1 costs 0.000012; the idle update before it cost nothing.
    EXPECT_NEAR(plough->m_flCondition, 1.0f - 0.00012f * 0.1f, 1e-7f);
    // The updates above have started both loops. Without an update there would be none to stop.
    delete plough;
    EXPECT_EQ(w.audio.m_iLoopsStopped, 2);
}

TEST(PloughWagon, RecordRoundTripsAndTheSaveChoosesTheCoats)
{
    vehicleWorld w;
    auto* plough = w.cw.h.spawn(new ent::plough_wagon());
    plough->m_pHomeNode = w.stand;
    plough->m_aflHarnessedAge[0] = 3.5f;
    plough->m_aiAnimalSkin[0] = 7;
    plough->m_aiAnimalSkin[1] = 9;
    const std::string path = processTempFile("vadrel_plough_boat", "plough.save");
    w.save(plough, path);
    ent::plough_wagon* back = nullptr;
    ASSERT_NO_THROW(back = w.load<ent::plough_wagon>("plough_wagon", path));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_aiAnimalSkin[0], 7);
    EXPECT_EQ(back->m_aiAnimalSkin[1], 9);
    // Place 0 was given an age and place 1 was left empty, which the record has to keep apart.
    EXPECT_EQ(back->countHarnessedAnimals(), 1);
    const std::string again = processTempFile("vadrel_plough_boat", "plough_again.save");
    w.save(back, again);
    // Comparing whole files also covers fields that the checks above do not name.
    EXPECT_EQ(fileBytesOf(again), fileBytesOf(path));

    const std::vector<char> bytes = fileBytesOf(path);
    const std::string cut = processTempFile("vadrel_plough_boat", "plough_cut.save");
    // The last 16 bytes hold the harness ages and the skins. Each length that ends inside them
    // must throw and not leave the rest at defaults.
    for (size_t n = bytes.size() - 16; n < bytes.size(); ++n) {
        writeFileBytes(cut, bytes, n);
        EXPECT_THROW(w.load<ent::plough_wagon>("plough_wagon", cut), int) << n;
    }
    struct row {
        const char* name;
        size_t fromEnd;
        int32_t value;
        const char* warning;
    };
    const float nan = std::nanf("");
    int32_t nanBits;
    // The bits are carried in an integer, so that one row type can patch both the skin and the
    // age.
    std::memcpy(&nanBits, &nan, 4);
    for (const row& r : {row{"skin", 8, 12, "WARNING: plough_wagon skin 12"},
                         row{"age", 16, nanBits, "WARNING: plough_wagon harness age"}}) {
        std::vector<char> bad = bytes;
        // Counted from the end: the first skin starts 8 bytes before it and the first age 16.
        std::memcpy(bad.data() + bad.size() - r.fromEnd, &r.value, 4);
        writeFileBytes(cut, bad, bad.size());
        ent::plough_wagon* loaded = nullptr;
        std::string log;
        // Bad values, unlike missing ones, do not stop the load: they are logged and replaced.
        ASSERT_NO_THROW(log = capturedLogOf([&] { loaded = w.load<ent::plough_wagon>("plough_wagon", cut); }));
        EXPECT_NE(log.find(r.warning), std::string::npos) << r.name;
        EXPECT_GE(loaded->m_aiAnimalSkin[0], 0) << r.name;
        EXPECT_LT(loaded->m_aiAnimalSkin[0], ent::plough_wagon::SKINS) << r.name;
        // A value that is not a number fails both comparisons, so this also shows that it was
        // replaced.
        EXPECT_TRUE(loaded->m_aflHarnessedAge[0] == -1.0f || loaded->m_aflHarnessedAge[0] >= 0.0f) << r.name;
    }
}

TEST(FishingBoat, RocksOnOpenWaterAndKeepsStillUnderSnow)
{
    vehicleWorld w;
    auto* boat = w.cw.h.spawn(new ent::fishing_boat());
    boat->update();
    ASSERT_FALSE(w.audio.m_aLoops.empty());
    EXPECT_EQ(w.audio.m_aLoops.back().m_sFile, "sounds/boat_row_loop.wav");
    // The boat's own phase shifts the clock. Pitch is the sine of twice that time, roll half the
    // sine of three times it.
    const double t = 5000.0 + boat->m_flBobPhase;
    EXPECT_NEAR(boat->m_flBobPitch, std::sin(t * 2.0), 1e-3);
    EXPECT_NEAR(boat->m_flBobRoll, std::sin(t * 3.0) * 0.5, 1e-3);
    const float pitch = boat->m_flBobPitch;
    w.cw.h.world().m_flSnowAmount = 0.1f;
    // Time moves on, so a boat that still rocked would show another pitch.
    w.cw.setTime(5001.3, 0.1);
    boat->update();
    EXPECT_EQ(boat->m_flBobPitch, pitch) << "frozen in";
    // The limit lies between the two amounts: 0.1 holds the boat, 0.05 lets it rock.
    w.cw.h.world().m_flSnowAmount = 0.05f;
    boat->update();
    EXPECT_NE(boat->m_flBobPitch, pitch) << "the thaw frees it";
    // The comma sets the heading before the angle is asked for. The driver looks the opposite way:
    // 30 - 180 = -150.
    EXPECT_FLOAT_EQ((boat->m_flAngle = 30.0f, boat->getDriverAngle()), -150.0f);
    boat->m_eMode = ent::agent::MODE_WORKING;
    boat->update();
    // A single working step of wear, 0.00001; the updates before it took nothing off.
    EXPECT_NEAR(boat->m_flCondition, 1.0f - 0.0001f * 0.1f, 1e-7f);
}

TEST(FishingBoat, DrawsByDistanceCatchAndMooring)
{
    vehicleWorld w;
    auto* boat = w.cw.h.spawn(new ent::fishing_boat());
    boat->setPosition(vec3(10, 0, 10));
    // A clear tilt, so that the stillness checked on the slip cannot come from calm water.
    boat->m_flBobPitch = 2.0f;
    struct row {
        const char* name;
        std::vector<ent::resource> stock;
        float distance;
        size_t parts;
    };
    // Fish adds a fifth part near the camera, but only fish that is on board and not reserved. An
    // unlimited stock counts as well. At 2500 two parts remain, catch or not.
    const row rows[] = {
        {"near, no catch", {}, 100.0f, 4},
        {"near with fish", {{ent::resource::FISH, 5, false, false}}, 100.0f, 5},
        {"incoming fish only", {{ent::resource::FISH, 5, false, true}}, 100.0f, 4},
        {"reserved fish only", {{ent::resource::FISH, 5, true, false}}, 100.0f, 4},
        {"unlimited fish", {{ent::resource::FISH, ent::resource::UNLIMITED, false, false}}, 100.0f, 5},
        {"other goods", {{ent::resource::SALT, 5, false, false}}, 100.0f, 4},
        {"far away", {{ent::resource::FISH, 5, false, false}}, 2500.0f, 2},
    };
    for (const row& r : rows) {
        boat->m_aResources.clear();
        for (const ent::resource& res : r.stock) boat->m_aResources.push(res);
        boat->m_flCameraDistance = r.distance;
        w.drawn.m_aVehicleParts.clear();
        boat->draw(mat4(), mat4());
        EXPECT_EQ(w.drawn.m_aVehicleParts.size(), r.parts) << r.name;
    }
    // Counts at the moment of the call, so it sees whatever was drawn last.
    const auto decks = [&] {
        return std::count_if(w.drawn.m_aVehicleParts.begin(), w.drawn.m_aVehicleParts.end(),
                             [](const auto& part) { return part.m_bDeck; });
    };
    // The list still holds the row drawn from far away, so the deck is one of the two parts kept
    // at that distance.
    EXPECT_EQ(decks(), 1) << "the deck is drawn, without the water fog";
    // Without a rower the paddles rest at the boat's origin.
    EXPECT_EQ(boat->m_aParts[2]->m_matWorld.transformPoint(vec3()).x, 10.0f);
    mat4 left, right;
    boat->paddles(left, right);
    // With nobody rowing, the paddle matrix leaves the point where it was.
    EXPECT_EQ(left.transformPoint(vec3(1, 2, 3)).z, 3.0f);

    w.drawn.m_aVehicleParts.clear();
    boat->drawWaterMask(mat4(), mat4());
    EXPECT_EQ(w.drawn.m_aVehicleParts.size(), 1u);

    // On the slip it rides the slip's part 1, still, and masks no water.
    testBuilding* slip = w.cw.addBuilding(vec3(300, 0, 300));
    // Two parts are needed, since the boat looks for the one at index 1.
    slip->m_aParts.push(new buildingPart(-1, -1, 1, vec3(), 0.0f, -1));
    slip->m_aParts.push(new buildingPart(-1, -1, 1, vec3(), 0.0f, -1));
    // Set 10 units away from the building itself, so the 310 below can come only from the part.
    slip->m_aParts[1]->m_matWorld = ent::translationMatrix(vec3(300, 4, 310));
    boat->m_pMooredAt = slip;
    boat->draw(mat4(), mat4());
    EXPECT_EQ(boat->m_matWorld.transformPoint(vec3()).z, 310.0f);
    // The pitch of 2 is still stored, but on the slip it does not reach the matrix.
    EXPECT_EQ(boat->rocking().at(1, 2), 0.0f);
    w.drawn.m_aVehicleParts.clear();
    boat->drawWaterMask(mat4(), mat4());
    EXPECT_TRUE(w.drawn.m_aVehicleParts.empty());
}

TEST(FishingBoat, RecordRoundTripsAndResolvesOnlyABuildingAsFishery)
{
    vehicleWorld w;
    auto* boat = w.cw.h.spawn(new ent::fishing_boat());
    // Serves below as an entity that exists but is no building.
    ent::citizen* rower = w.cw.addCitizen(1, 30.0f, w.home);
    boat->m_pFishery = w.home;
    boat->m_pMooredAt = w.home;
    boat->m_flBobPitch = 0.25f;
    boat->m_pHomeNode = w.stand;
    const std::string path = processTempFile("vadrel_plough_boat", "boat.save");
    w.save(boat, path);
    ent::fishing_boat* back = nullptr;
    ASSERT_NO_THROW(back = w.load<ent::fishing_boat>("fishing_boat", path));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_pFishery, w.home);
    EXPECT_EQ(back->m_pMooredAt, w.home);
    EXPECT_EQ(back->m_flBobPitch, 0.25f);
    const std::string again = processTempFile("vadrel_plough_boat", "boat_again.save");
    w.save(back, again);
    EXPECT_EQ(fileBytesOf(again), fileBytesOf(path));

    const std::vector<char> bytes = fileBytesOf(path);
    const std::string cut = processTempFile("vadrel_plough_boat", "boat_cut.save");
    // Covers the tail of the record, including the fishery reference, and expects each shortened
    // length to throw.
    for (size_t n = bytes.size() - 28; n < bytes.size(); ++n) {
        writeFileBytes(cut, bytes, n);
        EXPECT_THROW(w.load<ent::fishing_boat>("fishing_boat", cut), int) << n;
    }
    struct row {
        const char* name;
        int32_t fishery;
        bool logged;
    };
    // Neither reference may survive: the first number lies beyond the list, the second finds an
    // entity of the wrong type. Only the first row demands that nothing is logged.
    for (const row& r :
         {row{"beyond the world's entities", 100000, false}, row{"a citizen", rower->m_iSaveIndex, true}}) {
        std::vector<char> bad = bytes;
        // The fishery's position in the entity list starts 8 bytes before the end of the record.
        std::memcpy(bad.data() + bad.size() - 8, &r.fishery, 4);
        writeFileBytes(cut, bad, bad.size());
        ent::fishing_boat* loaded = nullptr;
        std::string log;
        ASSERT_NO_THROW(log = capturedLogOf([&] { loaded = w.load<ent::fishing_boat>("fishing_boat", cut); }));
        EXPECT_EQ(loaded->m_pFishery, nullptr) << r.name;
        if (!r.logged) {
            EXPECT_TRUE(log.empty()) << r.name << ": " << log;
        }
    }
}
