/*
 * Checks hand carts and stone carts: the link to the citizen who pulls them, snow, wear, sound,
 * wheels, cargo, drawing, pose and the save record. A cart and its master point at each other, and
 * update drops a master who does not point back, so the tests link both sides unless the broken
 * link is the subject. The last three tests mark citizens or a building as trash and tick the
 * world, to see that carts, posts and plans let go of what is freed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/archive.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/stone_cart.h"
#include "ent/wagon_pose.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "tests/support/temp_path.h"
#include "world/world_seams.h"

namespace {

// A headless world with one citizen who may pull a cart, the clock stopped
// at a summer day and a frame step of a tenth of a time unit.
struct cartWorld {
    // The order of the members matters. The world comes first because the others need it, and the
    // recorder comes before the seam that refers to it; destruction runs backwards, so the seam is
    // undone while both still exist.
    citizenWorld cw;
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio{cw.h.world().m_seams, audio};
    ent::citizen* puller = cw.addCitizen(1, 30.0f);

    cartWorld() { cw.setTime(5000.0, 0.1); }

    template <class T>
    T* cart(int state = ent::base_cart::IDLE)
    {
        T* c = cw.h.spawn(new T());
        c->m_eState = state;
        return c;
    }
    // Links both sides, cart to puller and puller to cart, as update demands. The speed is set by
    // hand because the puller himself is not updated.
    void pull(ent::base_cart* c, float speed)
    {
        c->setCartMaster(puller, ent::base_cart::IN_USE);
        puller->m_pCart = c;
        puller->m_flCurSpeed = speed;
    }
};

// Claims 10 layers for whatever model is asked about, so the cargo test can work out layer counts
// without loading models.
int fakeLayers(const char*) { return 10; }

} // namespace

TEST(HandCart, AMasterWhoNoLongerPointsBackIsDroppedOnce)
{
    cartWorld w;
    auto* c = w.cart<ent::cart>(ent::base_cart::IN_USE);
    // Only the cart's side is linked; the citizen's m_pCart does not name this cart.
    c->setCartMaster(w.puller, ent::base_cart::IN_USE);
    const std::string log = capturedLogOf([&] { c->update(); });
    EXPECT_NE(log.find("ERROR: cart master not linked back! unlinking."), std::string::npos);
    EXPECT_EQ(c->m_pMaster, nullptr);
    EXPECT_EQ(c->m_eState, ent::base_cart::IDLE);
    // The first update has already cleared the master, so the second has nothing to report.
    EXPECT_EQ(capturedLogOf([&] { c->update(); }).find("unlinking"), std::string::npos);

    auto* barrow = w.cart<ent::stone_cart>(ent::base_cart::IN_USE);
    barrow->setCartMaster(w.puller, ent::base_cart::IN_USE);
    EXPECT_NE(capturedLogOf([&] { barrow->update(); }).find("ERROR: stone_cart master not linked back!"),
              std::string::npos);
}

TEST(HandCart, SnowSettlesInTheOpenAndLeavesUnderARoofOrWhenPulled)
{
    struct row {
        const char* name;
        bool stone, sheltered, pulled;
        float before, after;
    };
    // Frame step 0.1: parked carts move 0.05 * 0.1 of the way, pulled ones 0.1.
    const row rows[] = {
        {"sheltered", false, true, false, 1.0f, 1.0f - 0.005f},
        {"open air", false, false, false, 0.5f, 0.5f + 0.5f * 0.005f},
        {"pulled", false, false, true, 1.0f, 0.9f},
        {"mining cart in the open", true, false, false, 1.0f, 1.0f - 0.005f},
    };
    // Each row gets a world of its own, so no snow or link carries over. In the open a cart closes
    // 0.005 of its gap to full cover: from 0.5 that adds 0.0025. The stone cart loses snow even
    // there.
    for (const row& r : rows) {
        cartWorld w;
        ent::base_cart* c = r.stone ? static_cast<ent::base_cart*>(w.cart<ent::stone_cart>())
                                    : static_cast<ent::base_cart*>(w.cart<ent::cart>());
        c->m_bSheltered = r.sheltered;
        c->m_flSnowCover = r.before;
        if (r.pulled) {
            w.pull(c, 0.0f);
            // Called directly because the faster loss, 0.1 of the cover in this frame, belongs to
            // following a master.
            c->followMaster();
        } else {
            c->update();
        }
        EXPECT_NEAR(c->m_flSnowCover, r.after, 1e-5f) << r.name;
    }
}

TEST(HandCart, WearsOnlyWhilePulledAndBreaksOnlyOnceIdle)
{
    cartWorld w;
    auto* c = w.cart<ent::cart>();
    w.pull(c, 0.0f);
    // So little is left that one pulled frame uses it up; the result must stop at 0 and not go
    // below.
    c->m_flCondition = 0.00001f;
    c->update();
    EXPECT_EQ(c->m_flCondition, 0.0f);
    c->update();
    EXPECT_EQ(c->m_eState, ent::base_cart::IN_USE) << "a pulled cart at 0 goes on";
    // Both sides are released. The cart is idle from here on, and only then may a condition of 0
    // break it.
    c->setCartMaster(nullptr, ent::base_cart::IDLE);
    w.puller->m_pCart = nullptr;
    c->update();
    EXPECT_EQ(c->m_eState, ent::base_cart::BROKEN);

    auto* parked = w.cart<ent::cart>();
    for (int i = 0; i < 10; ++i) parked->update();
    EXPECT_EQ(parked->m_flCondition, 1.0f);
}

TEST(HandCart, TheHandleEasesToItsRestAndTheRollingLoopFollowsSpeedAndPause)
{
    cartWorld w;
    auto* c = w.cart<ent::cart>();
    ASSERT_EQ(w.audio.m_aLoops.size(), 1u);
    // rfind with a start of 0 tests for a prefix: the file name must begin with these characters,
    // while the rest is free to vary.
    EXPECT_EQ(w.audio.m_aLoops[0].m_sFile.rfind("sounds/cart_loop_", 0), 0u);
    EXPECT_EQ(w.audio.m_aLoops[0].m_flRange, 400.0f);
    w.pull(c, 2.0f);
    c->update();
    // Target -7 from 20: a step of 27 * 0.1 * 10, no further than the target.
    EXPECT_FLOAT_EQ(c->m_flHandleAngle, -7.0f);
    struct row {
        float speed;
        bool paused;
        float level;
    };
    // Speed 2 gives a level of 0.5 and speed 1 gives silence, and a pause silences the cart at any
    // speed. Each update reports a level, so the last entry belongs to this row.
    for (const row& r : {row{2.0f, false, 0.5f}, row{1.0f, false, 0.0f}, row{2.0f, true, 0.0f}}) {
        w.puller->m_flCurSpeed = r.speed;
        w.cw.h.world().m_bPaused = r.paused;
        c->update();
        EXPECT_EQ(w.audio.m_aLoopLevels.back(), r.level) << r.speed << (r.paused ? " paused" : "");
    }
    w.cw.h.world().m_bPaused = false;
    c->m_bTrash = true;
    const int stopped = w.audio.m_iLoopsStopped;
    // Deleted by hand so that the count can be read at once. The pointer is then taken out of the
    // world's lists, which would otherwise still name a freed cart when the world is torn down.
    delete c;
    w.cw.h.world().m_aEnts.removeAll(c);
    w.cw.h.world().m_aCarts.removeAll(c);
    EXPECT_EQ(w.audio.m_iLoopsStopped, stopped + 1) << "a freed cart stops its loop";
}

TEST(HandCart, TheWheelsTurnWithTheDistancePulledAndStayWithinOneTurn)
{
    cartWorld w;
    auto* c = w.cart<ent::cart>();
    w.pull(c, 5.0f);
    c->m_flWheelAngle = 359.0f;
    c->followMaster();
    // The way covered is 5 * 0.1 = 0.5, times WHEEL_RATE in degrees. Starting at 359 the sum
    // passes 360, so one full turn is taken off.
    EXPECT_NEAR(c->m_flWheelAngle, 359.0f + 5.0f * 0.1f * ent::cart::WHEEL_RATE - 360.0f, 1e-3f);
    EXPECT_EQ(c->m_vPos.x, w.puller->m_vPos.x);
}

TEST(HandCart, ShowsTheFirstCargoRowItCarries)
{
    struct row {
        const char* name;
        std::vector<ent::resource> stock;
        const char* model;
        int layers;
    };
    // Layers are the load's share of the capacity times the model's 10: half a load gives 5, and
    // two quarters added together give 5 as well. A tiny load is raised to 1.
    const float woodCap = ent::resource::getCartCapacity(ent::resource::WOOD);
    // clang-format off
    const row rows[] = {
        {"nothing", {}, nullptr, 0},
        {"wood over clay", {{ent::resource::CLAY, 5, false, false}, {ent::resource::WOOD, woodCap / 2, false, false}},
         "cart_wood.tst", 5},
        {"incoming only", {{ent::resource::WOOD, 10, false, true}}, nullptr, 0},
        {"a pig fills the cart", {{ent::resource::PIG, 1, false, false}}, "cart_pig.tst", 10},
        {"clay capped at two", {{ent::resource::CLAY, 1e6f, false, false}}, "cart_clay.tst", 2},
        {"unlimited", {{ent::resource::HAY, ent::resource::UNLIMITED, false, false}}, "cart_hay.tst", 5},
        {"a sliver still shows one", {{ent::resource::WOOD, 0.01f, false, false}}, "cart_wood.tst", 1},
        {"rows of one kind add up", {{ent::resource::WOOD, woodCap / 4, false, false},
                                     {ent::resource::WOOD, woodCap / 4, false, false}}, "cart_wood.tst", 5},
        {"reserved cargo is still aboard", {{ent::resource::WOOD, woodCap / 2, true, false}}, "cart_wood.tst", 5},
        {"incoming is not aboard", {{ent::resource::WOOD, woodCap, false, true},
                                    {ent::resource::WOOD, 0.01f, false, false}}, "cart_wood.tst", 1},
        {"anything else", {{ent::resource::SALT, 1e6f, false, false}}, "cart_crates.tst", 7},
    };
    // clang-format on
    cartWorld w;
    auto* c = w.cart<ent::cart>();
    for (const row& r : rows) {
        // All rows share one cart, so the stock of the row before has to go first.
        c->m_aResources.clear();
        for (const ent::resource& res : r.stock) c->m_aResources.push(res);
        // The choice goes by the cart's own order of kinds and not by the order of the stock: in
        // the second row clay comes first in the list, yet wood is shown.
        const ent::cartCargo cargo = c->chooseCargo(&fakeLayers);
        if (!r.model) {
            EXPECT_EQ(cargo.m_szModel, nullptr) << r.name;
            continue;
        }
        ASSERT_NE(cargo.m_szModel, nullptr) << r.name;
        EXPECT_STREQ(cargo.m_szModel, r.model) << r.name;
        EXPECT_EQ(cargo.m_iLayers, r.layers) << r.name;
    }

    auto* barrow = w.cart<ent::stone_cart>();
    barrow->m_aResources.push({ent::resource::LIMESTONE, 5, false, false});
    EXPECT_STREQ(barrow->loadModel(), "stone_cart_limestone.tst");
    barrow->m_aResources.push({ent::resource::STONE, 5, false, false});
    // Stone was added after limestone and still wins, so here too the kind decides and not the
    // order of arrival.
    EXPECT_STREQ(barrow->loadModel(), "stone_cart_stone.tst");
}

TEST(HandCart, DrawsBodyWheelsAndCargoButOnlyTheBodyInTheLowShadowPass)
{
    cartWorld w;
    recordingDraw draw;
    scopedSeam<drawSeam> useDraw{w.cw.h.world().m_seams, draw};
    auto* c = w.cart<ent::cart>();
    c->m_flSnowCover = 0.25f;
    c->m_aResources.push({ent::resource::WOOD, 10, false, false});
    c->draw(mat4(), mat4());
    // The two parts are the body and the wheels. The wood would be a third, but its model is not
    // in this world's store.
    ASSERT_EQ(draw.m_aVehicleParts.size(), 2u) << "an unknown cargo model is not drawn";
    EXPECT_EQ(draw.m_aVehicleParts[0].m_flSnow, 0.25f);
    draw.m_aVehicleParts.clear();
    // In this pass the wheels are left out as well, so a single part remains.
    draw.m_bLowShadowPass = true;
    c->draw(mat4(), mat4());
    EXPECT_EQ(draw.m_aVehicleParts.size(), 1u);
}

TEST(HandCart, TiltsOverSteepGroundWithoutLosingItsMatrix)
{
    cartWorld w;
    // A slope of 50 along x, with the cart far above it: at 40, 40 the ground is at 2120 and the
    // cart starts at 9000. An angle worked out from such heights could easily leave the range of
    // an inverse sine.
    w.cw.h.buildGround([](float x, float z) { return x * 50.0f + z * 3.0f; });
    auto* c = w.cart<ent::cart>();
    w.pull(c, 2.0f);
    c->m_vPos = vec3(40.0f, 9000.0f, 40.0f);
    c->m_flCameraDistance = 10.0f;
    c->update();
    // A single NaN or infinity in the matrix would spoil everything placed by it, so each element
    // is checked.
    for (float v : c->m_matWorld.m) EXPECT_TRUE(std::isfinite(v));
    for (float v : c->m_aParts[1]->m_matWorld.m) EXPECT_TRUE(std::isfinite(v));

    // On flat ground at the axle height the parked body only turns by its handle.
    cartWorld flat;
    flat.cw.h.buildGround([](float, float) { return 0.0f; });
    auto* level = flat.cart<ent::cart>();
    level->m_vPos = vec3(40.0f, 0.0f, 40.0f);
    level->m_bFirstUpdate = true;
    level->pose();
    const vec3 axle(0.0f, ent::cart::AXLE_Y, ent::cart::AXLE_Z);
    // Read from right to left: move the axle to the origin, turn by the handle angle, move back,
    // then go to the cart's place. The body thus swings about the axle and not about its own
    // origin.
    const mat4 expected = ent::translationMatrix(level->m_vPos) * ent::translationMatrix(axle) *
                          ent::rotationMatrix(level->m_flHandleAngle, 0.0f, 0.0f) * ent::translationMatrix(-axle);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(level->m_matWorld[i], expected[i], 1e-4f) << i;
}

TEST(HandCart, RecordRoundTripsAndOlderFilesHaveNoShedByte)
{
    cartWorld w;
    const std::string path = processTempFile("vadrel_cart", "cart.save");
    auto* c = w.cart<ent::cart>(ent::base_cart::IN_USE);
    c->setCartMaster(w.puller, ent::base_cart::IN_USE);
    c->m_pHomeNode = w.cw.h.addNode(vec3(5, 0, 5));
    c->m_flWheelAngle = 33.0f;
    c->m_flHandleAngle = -3.0f;
    c->m_flTargetHandleAngle = -7.0f;
    c->m_flSnowCover = 0.4f;
    c->m_bSheltered = false;
    c->m_flCondition = 0.6f;
    c->m_bInShed = true;
    c->m_flLastWeeklyTick = 12345.5f;
    worldState& world = w.cw.h.world();
    // References are written as positions in these lists, so the numbers must be set again before
    // every save that follows a change to the lists.
    const auto numbered = [&] {
        for (int i = 0; i < world.m_aEnts.size(); ++i) world.m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < world.m_aNodes.size(); ++i) world.m_aNodes[i]->iSaveIndex = i;
    };
    numbered();
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        c->save(out);
        ASSERT_TRUE(out.close());
    }
    const auto load = [&](const std::string& from, int32_t version) {
        auto* loaded = new ent::cart();
        archive in(wstr(from.c_str()), FILE_READ_LOOSE);
        // Set before the load, since it decides which fields are expected in the file.
        in.m_iVersion = version;
        in.setEntList(&world.m_aEnts);
        in.m_nodeRefs.setList(&world.m_aNodes);
        try {
            loaded->load(in);
        } catch (...) {
            // The cart is not yet in the world when a load fails, so it is freed here. The error
            // goes on to the caller, because the cut files below expect to see it.
            delete loaded;
            throw;
        }
        // Until this call the master and the home node are only numbers, so postLoad comes after
        // it and finds real pointers.
        in.resolveRefs();
        loaded->postLoad();
        return w.cw.h.spawn(loaded);
    };
    ent::cart* back = nullptr;
    ASSERT_NO_THROW(back = load(path, SAVE_VERSION));
    EXPECT_EQ(back->m_eState, ent::base_cart::IN_USE);
    EXPECT_EQ(back->m_pMaster, w.puller);
    EXPECT_EQ(back->m_pHomeNode, c->m_pHomeNode);
    EXPECT_EQ(back->m_flWheelAngle, 33.0f);
    EXPECT_EQ(back->m_flHandleAngle, -3.0f);
    EXPECT_EQ(back->m_flSnowCover, 0.4f);
    EXPECT_FALSE(back->m_bSheltered);
    EXPECT_EQ(back->m_flCondition, 0.6f);
    EXPECT_TRUE(back->m_bInShed);
    numbered();
    const std::string again = processTempFile("vadrel_cart", "again.save");
    {
        archive out(wstr(again.c_str()), FILE_WRITE);
        back->save(out);
        ASSERT_TRUE(out.close());
    }
    // Comparing the whole file also covers what is not checked one by one above, such as the
    // target handle angle.
    const std::vector<char> bytes = fileBytesOf(path);
    EXPECT_EQ(fileBytesOf(again), fileBytesOf(path)) << "byte for byte";

    // Version 349: neither the entity's weekly tick nor the cart's shed byte.
    constexpr size_t kCartRecord = 34;
    // The shed byte is the last of the record, so dropping the final byte removes it.
    std::vector<char> old(bytes.begin(), bytes.end() - 1);
    const float tick = 12345.5f;
    const size_t baseSize = bytes.size() - kCartRecord;
    {
        const std::string basePath = processTempFile("vadrel_cart", "base.save");
        archive out(wstr(basePath.c_str()), FILE_WRITE);
        // The qualified name saves only the entity's part, without the cart's own fields. Its
        // length proves that the last 34 bytes are the cart's.
        c->ent::base::save(out);
        ASSERT_TRUE(out.close());
        ASSERT_EQ(fileBytesOf(basePath).size(), baseSize);
    }
    // The weekly time is found by its bytes and not by a fixed offset, so the test does not depend
    // on how much comes before it. 0 can stand for not found because the record begins with other
    // fields.
    size_t tickAt = 0;
    for (size_t i = 0; i + 4 <= baseSize; ++i)
        if (std::memcmp(bytes.data() + i, &tick, 4) == 0) tickAt = i;
    ASSERT_GT(tickAt, 0u);
    old.erase(old.begin() + static_cast<long>(tickAt), old.begin() + static_cast<long>(tickAt) + 4);
    const std::string oldPath = processTempFile("vadrel_cart", "v349.save");
    writeFileBytes(oldPath, old);
    ent::cart* older = nullptr;
    ASSERT_NO_THROW(older = load(oldPath, 349));
    EXPECT_FALSE(older->m_bInShed);
    EXPECT_EQ(older->m_flCondition, 0.6f);

    // Every cut fails like a short read.
    const std::string cut = processTempFile("vadrel_cart", "cut.save");
    // Only cuts inside the cart's 34 bytes are tried, from none of them present to all but one.
    for (size_t n = baseSize; n < bytes.size(); ++n) {
        writeFileBytes(cut, std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        EXPECT_THROW(load(cut, SAVE_VERSION), int) << n << " bytes";
    }

    // A state out of range parks the cart idle; a master that is no citizen is dropped.
    std::vector<char> bad = bytes;
    // The state is the first field of the cart's part and the master the second, four bytes each.
    // The cart's own number serves as a master that exists but is no citizen.
    const int32_t state = 9, notCitizen = static_cast<int32_t>(c->m_iSaveIndex);
    std::memcpy(bad.data() + baseSize, &state, 4);
    std::memcpy(bad.data() + baseSize + 4, &notCitizen, 4);
    writeFileBytes(cut, bad);
    ent::cart* repaired = nullptr;
    std::string log;
    ASSERT_NO_THROW(log = capturedLogOf([&] { repaired = load(cut, SAVE_VERSION); }));
    EXPECT_EQ(repaired->m_eState, ent::base_cart::IDLE);
    EXPECT_EQ(repaired->m_pMaster, nullptr);
    EXPECT_NE(log.find("WARNING: cart state 9"), std::string::npos);

    // A cart in use whose master is no citizen, or names no entity at all,
    // is parked idle: nobody would ever bring it back.
    for (const int32_t master : {notCitizen, int32_t{9999}}) {
        SCOPED_TRACE(master);
        // Here the state itself is valid, so only the lack of a master can send the cart back to
        // idle. 9999 lies far beyond the few entities of this world.
        const int32_t inUse = ent::base_cart::IN_USE;
        std::memcpy(bad.data() + baseSize, &inUse, 4);
        std::memcpy(bad.data() + baseSize + 4, &master, 4);
        writeFileBytes(cut, bad);
        ent::cart* orphan = nullptr;
        ASSERT_NO_THROW(log = capturedLogOf([&] { orphan = load(cut, SAVE_VERSION); }));
        EXPECT_EQ(orphan->m_eState, ent::base_cart::IDLE);
        EXPECT_EQ(orphan->m_pMaster, nullptr);
        EXPECT_NE(log.find("WARNING: cart in use without a master; parked idle"), std::string::npos);
    }
}

// A master who dies or leaves the town is freed with the rest of the
// world's trash; his cart forgets him first and stands idle, emptied, for
// the next carter.
TEST(HandCart, ACartWhoseMasterIsFreedStandsIdle)
{
    cartWorld w;
    auto* c = w.cart<ent::cart>();
    auto* barrow = w.cart<ent::stone_cart>();
    w.pull(c, 30.0f);
    // The qualified call runs the base entity's version, whatever the cart class may do in its
    // own.
    c->ent::base::addResource(ent::resource::CLAY, 40.0f);
    ent::citizen* second = w.cw.addCitizen(1, 40.0f);
    // Linked by hand because pull always uses the first citizen.
    barrow->setCartMaster(second, ent::base_cart::IN_USE);
    second->m_pCart = barrow;
    w.puller->m_bTrash = true;
    second->m_bTrash = true;
    // The ticks free the trashed citizens. The carts must drop their pointers in that time and
    // must not be swept away with them.
    w.cw.h.tick(3);
    for (ent::base_cart* cart : {static_cast<ent::base_cart*>(c), static_cast<ent::base_cart*>(barrow)}) {
        EXPECT_EQ(cart->m_pMaster, nullptr);
        EXPECT_EQ(cart->m_eState, ent::base_cart::IDLE);
        EXPECT_FALSE(cart->m_bTrash);
    }
    EXPECT_FLOAT_EQ(c->getTotalResourceAmount(true, true, false), 0.0f);
}

// A citizen who leaves the town with his family never quits his posts: when
// he is freed, the staff lists, the manager's place and the department he
// headed let go of him too.
TEST(HandCart, AFreedCitizenLeavesNoPostBehind)
{
    cartWorld w;
    worldState& world = w.cw.h.world();
    testBuilding* mill = w.cw.addBuilding(vec3(200, 0, 0));
    testBuilding* yard = w.cw.addBuilding(vec3(400, 0, 0));
    // The posts are entered straight into the lists as plain pointers. Nothing tells the citizen
    // to quit them, so only the freeing itself can clear them.
    mill->m_aWorkers.push(w.puller);
    mill->m_pManager = w.puller;
    yard->m_aLaborers.push(w.puller);
    while (world.m_aDepartments.size() < 1) world.m_aDepartments.push(department());
    world.m_aDepartments[0].m_pHead = w.puller;
    world.m_aDepartments[0].m_aStaff.push(w.puller);
    w.puller->m_bTrash = true;
    w.cw.h.tick(2);
    EXPECT_TRUE(mill->m_aWorkers.isEmpty());
    EXPECT_EQ(mill->m_pManager, nullptr);
    EXPECT_TRUE(yard->m_aLaborers.isEmpty());
    EXPECT_EQ(world.m_aDepartments[0].m_pHead, nullptr);
    EXPECT_TRUE(world.m_aDepartments[0].m_aStaff.isEmpty());
}

// A workplace pulled down, or the camp dismantled, is freed while workers
// still have plans with steps at it: those plans go, the stock they held at
// other buildings is given back, and the plans that name nothing freed stay.
TEST(HandCart, PlansWithStepsAtAFreedBuildingAreDropped)
{
    cartWorld w;
    testBuilding* camp = w.cw.addBuilding(vec3(200, 0, 0));
    testBuilding* store = w.cw.addBuilding(vec3(400, 0, 0));
    store->ent::base::addResource(ent::resource::CLAY, 40.0f);
    NavNode* door = w.cw.h.addNode(vec3(200, 0, -20));
    auto shift = std::make_shared<ai::task>();
    // Takes 10 clay from the store. Setting the task reserves them at once, so 30 of the 40 are
    // free below.
    shift->addResourceTransfer(door, 0.0f, -1, store, ent::resource{ent::resource::CLAY, 0, false, false}, -10.0f, 0.0f,
                               ai::action::STAT_NONE);
    // This step ties the first plan to the camp, so the whole plan has to go, including the
    // transfer at the store that has nothing to do with the camp.
    shift->addAction(door, 0.0f, camp, ai::action::NEXT_WORK_TASK, false, -1, camp, 0.0f);
    auto later = std::make_shared<ai::task>();
    later->addAction(door, 0.0f, store, ai::action::NEXT_WORK_TASK, false, -1, nullptr, 0.0f);
    auto queued = std::make_shared<ai::task>();
    // Names the camp only in the later of the two entity arguments, with null in the other, so a
    // search through the first alone would miss it.
    queued->addAction(door, 0.0f, nullptr, ai::action::NEXT_WORK_TASK, false, -1, camp, 0.0f);
    w.puller->setTask(shift, true);
    w.puller->queueTask(queued);
    // Queued behind the plan that gets dropped, so it becomes the current one only if the plan in
    // between is removed as well. That also leaves the queue empty.
    w.puller->queueTask(later);
    ASSERT_FLOAT_EQ(store->getResourceAmount(ent::resource::CLAY, false, false), 30.0f);
    camp->m_bTrash = true;
    w.cw.h.tick(1);
    // The 10 held clay are free again, 30 + 10, since the plan that would have fetched them is
    // gone.
    EXPECT_FLOAT_EQ(store->getResourceAmount(ent::resource::CLAY, false, false), 40.0f) << "the hold stays";
    EXPECT_EQ(w.puller->m_pTask, later) << "the plan at the store follows";
    EXPECT_TRUE(w.puller->m_aTaskQueue.isEmpty());
}
