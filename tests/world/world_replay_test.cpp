#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_pigsty.h"
#include "core/archive.h"
#include "core/random.h"
#include "core/utf.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "ent/particle_emitter.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/recording_seams.h"
#include "tests/support/town_record_fixture.h"

namespace {

constexpr double kFrameSeconds = 0.25;
constexpr int kFrames = 400;

// Every entity's record in list order and the game's next draw: what the
// world is made of, less the clocks.
std::vector<char> townRecord(townRecordRoom& room)
{
    uiMapView& w = room.hw.world();
    room.number();
    const std::filesystem::path path = room.nextPath();
    {
        archive out(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        out.writeDouble(w.getGameTime());
        out.writeInt(w.m_aEnts.size());
        for (ent::base* e : w.m_aEnts) {
            out.writeString(e->m_sTypeName);
            e->save(out);
        }
        out.writeInt(gameRandom());
        out.close();
    }
    return townRecordRoom::bytesOf(path);
}

// A pigsty of a boar and sows and a coop of hens, fed and watered, run for
// a hundred seconds of frames from one seed. Between frames the world's
// real time runs on by `lag` seconds more than the frame said, as on a
// machine too loaded to keep up. The pigs call every 3 to 20 seconds of
// real time and the rooster every 40 to 150, so the two runs hear them at
// different frames. Beside them a chimney smokes: its smoke is kept with
// the town, so it must not hear how often the pens were heard.
struct penRun {
    std::vector<char> m_aRecord;
    int m_iPigCalls = 0;
    int m_iRoosterCalls = 0;
};

penRun runPens(double lag)
{
    seedGameRandom(2024);
    seedPresentationRandom(2024);
    townRecordRoom room;
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(room.hw.world().m_seams, audio);
    auto* sty = placeKind<ent::building_pigsty>(room.hw, "building_pigsty", vec3());
    auto* coop = placeKind<ent::building_chick_farm>(room.hw, "building_chick_farm", vec3(600.0f, 0.0f, 0.0f));
    for (bool male : {true, false, false}) {
        auto* pig = room.hw.spawn(new ent::pig());
        pig->m_flAge = 2.0f;
        pig->m_flLifeSpan = 20.0f;
        pig->m_bMale = male;
        sty->arriveAnimal(pig);
    }
    for (int i = 0; i < 6; ++i) {
        auto* hen = room.hw.spawn(new ent::chick());
        hen->m_flAge = 1.0f;
        hen->m_flLifeSpan = 20.0f;
        coop->arriveEnt(hen, nullptr);
    }
    auto* chimney = new ent::particle_emitter();
    chimney->setPosition(vec3(300.0f, 0.0f, 300.0f));
    room.hw.spawn(chimney)->m_bActive = true;
    for (ent::building* b : {static_cast<ent::building*>(sty), static_cast<ent::building*>(coop)}) {
        b->addResource(ent::resource::WATER, 1000.0f);
        b->addResource(ent::resource::WHEAT, 1000.0f);
    }
    for (int i = 0; i < kFrames; ++i) {
        room.hw.tick(1, kFrameSeconds);
        room.hw.clock().m_dSeconds += lag;
    }
    penRun run{townRecord(room)};
    for (const recordingAudio::sound& heard : audio.m_aSounds) {
        if (heard.m_sFile.rfind("sounds/pigs_", 0) == 0) ++run.m_iPigCalls;
        if (heard.m_sFile.rfind("sounds/rooster_", 0) == 0) ++run.m_iRoosterCalls;
    }
    return run;
}

} // namespace

// Same seed, same town: the real time the world is given moves its sound
// timers, never its entities, their smoke or the game's sequence.
TEST(WorldReplay, TheSameSeedGivesTheSameTownWhateverTheRealTime)
{
    const std::vector<char> steady = runPens(0.0).m_aRecord;
    ASSERT_GT(steady.size(), 1000u);
    EXPECT_TRUE(runPens(0.0).m_aRecord == steady) << "one run does not replay another";
    EXPECT_TRUE(runPens(1.7).m_aRecord == steady) << "the real time changed the town";
}

// A loaded machine hears the pens more often: each of those calls draws,
// but from the player's own sequence, so the game's next draw is the one a
// steady run reaches.
TEST(WorldReplay, CallsHeardMoreOftenLeaveTheGamesSequenceWhereItWas)
{
    const penRun steady = runPens(0.0);
    const penRun loaded = runPens(1.7);
    EXPECT_GT(loaded.m_iPigCalls, steady.m_iPigCalls + 10);
    EXPECT_GT(loaded.m_iRoosterCalls, steady.m_iRoosterCalls);
    ASSERT_GE(steady.m_aRecord.size(), sizeof(int32_t));
    ASSERT_EQ(loaded.m_aRecord.size(), steady.m_aRecord.size());
    const auto nextDraw = [](const std::vector<char>& record) {
        return std::vector<char>(record.end() - sizeof(int32_t), record.end());
    };
    EXPECT_EQ(nextDraw(loaded.m_aRecord), nextDraw(steady.m_aRecord));
}
