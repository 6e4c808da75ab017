#include <gtest/gtest.h>

#include "audio/audio_track.h"
#include "tests/audio/audio_world.h"
#include "tests/support/captured_log.h"

namespace {

using SoundPlay = audioWorldTest;

TEST_F(SoundPlay, OneTrackServesPlainAndPositionalPlaysOfAFile)
{
    writeSound("sounds/money.wav", 0.5f, 2);
    playSound2D(world(), wstr("sounds/money.wav"));
    playSoundEffect3D(world(), wstr("sounds/money.wav"), vec3(10, 50, 0), 600.0f, 1.0f);
    playingSound loop;
    playSound3D(world(), &loop, wstr("sounds/money.wav"), vec3(10, 50, 0), true, 0.0f, 600.0f, 1.0f);
    ASSERT_EQ(world().m_aAudioTracks.size(), 1);
    EXPECT_EQ(loop.m_pTrack, world().m_aAudioTracks[0]);
    EXPECT_EQ(world().getAudioTrack(wstr("sounds/money.wav"), false, true), world().m_aAudioTracks[0]);
    // The loop that came after a plain one-shot still loops.
    EXPECT_TRUE(loop.m_bLoop);
    device().update(0.6f);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_EQ(device().channelsInUse(), 1);
}

// A one-shot at exactly its max distance plays; a little farther it keeps its
// record in the world's list but gets no channel.
TEST_F(SoundPlay, OneShotsBeyondTheirMaxDistanceGetNoChannel)
{
    writeSound("sounds/saw.wav", 1.0f);
    playSoundEffect3D(world(), wstr("sounds/saw.wav"), vec3(800, 50, 0), 800.0f, 1.0f);
    playSoundEffect3D(world(), wstr("sounds/saw.wav"), vec3(800.5f, 50, 0), 800.0f, 1.0f);
    ASSERT_EQ(world().m_aPlayingSounds.size(), 2);
    EXPECT_TRUE(world().m_aPlayingSounds[0]->isPlaying());
    EXPECT_FALSE(world().m_aPlayingSounds[1]->m_hChannel.isSet());

    // A far loop starts anyway, silent until the camera comes near.
    playingSound loop;
    playSound3D(world(), &loop, wstr("sounds/saw.wav"), vec3(5000, 0, 0), true, 0.0f, 400.0f, 1.0f);
    EXPECT_TRUE(loop.isPlaying());
}

TEST_F(SoundPlay, LoopsStartAtTheirOffsetInWholeMilliseconds)
{
    writeSound("sounds/cart_loop_1.wav", 5.0f);
    const struct {
        float offset;
        float expected;
    } table[] = {{0.0f, 0.0f}, {1.2349f, 1.234f}, {4.9999f, 4.999f}, {7.5f, 2.5f}};
    for (const auto& row : table) {
        playingSound loop;
        playSound3D(world(), &loop, wstr("sounds/cart_loop_1.wav"), vec3(), true, row.offset, 400.0f, 0.7f);
        EXPECT_NEAR(device().playTime(loop.m_hChannel), row.expected, 1e-4) << row.offset;
        EXPECT_FLOAT_EQ(loop.m_flBaseVolume, 0.7f);
    }
    // One-shots always start at their beginning.
    playingSound once;
    playSound3D(world(), &once, wstr("sounds/cart_loop_1.wav"), vec3(), false, 3.0f, 400.0f, 1.0f);
    EXPECT_EQ(device().playTime(once.m_hChannel), 0.0f);
}

// Hammering raises the site level by 0.35 a blow while no overlay plays; the
// third blow in a row starts one, and blows during it change nothing.
TEST_F(SoundPlay, SteadyHammeringStartsTheOverlayAndItsEndReleasesIt)
{
    writeSound("sounds/hammering_1.wav", 0.3f);
    writeSound("sounds/construction_overlay_1.wav", 1.0f);
    writeSound("sounds/construction_overlay_2.wav", 1.0f);
    const float expected[] = {0.35f, 0.70f, 1.05f, 1.05f, 1.05f};
    for (int blow = 0; blow < 5; ++blow) {
        playSoundEffect3D(world(), wstr("sounds/hammering_1.wav"), vec3(0, 50, 10), 600.0f, 1.0f);
        EXPECT_NEAR(world().m_flConstructionNoise, expected[blow], 1e-5) << blow;
        EXPECT_EQ(world().m_pConstructionOverlay != nullptr, blow >= 2) << blow;
    }
    EXPECT_EQ(world().m_aPlayingSounds.size(), 5);
    EXPECT_FALSE(world().m_aPlayingSounds.contains(world().m_pConstructionOverlay));

    // Other work never counts, and a name only like hammering neither.
    world().m_flConstructionNoise = 0.9f;
    writeSound("sounds/Hammering_1.wav", 0.3f);
    world().updateAmbienceAndMusic(1.0f, 1.5f); // the overlay ends, the level eases by 0.2 a second
    world().updateAmbienceAndMusic(1.1f, 0.0f);
    EXPECT_EQ(world().m_pConstructionOverlay, nullptr);
    EXPECT_NEAR(world().m_flConstructionNoise, 0.7f, 1e-5);
    playSoundEffect3D(world(), wstr("sounds/Hammering_1.wav"), vec3(0, 50, 10), 600.0f, 1.0f);
    playSoundEffect3D(world(), wstr("sounds/saw.wav"), vec3(0, 50, 10), 600.0f, 1.0f);
    EXPECT_NEAR(world().m_flConstructionNoise, 0.7f, 1e-5);

    // A single blow now starts the next overlay.
    playSoundEffect3D(world(), wstr("sounds/hammering_1.wav"), vec3(0, 50, 10), 600.0f, 1.0f);
    EXPECT_NE(world().m_pConstructionOverlay, nullptr);
}

TEST_F(SoundPlay, FinishedEffectsAreFreedButOwnedRecordsStay)
{
    writeSound("sounds/cow_1.wav", 0.5f);
    playSoundEffect3D(world(), wstr("sounds/cow_1.wav"), vec3(0, 50, 10), 800.0f, 1.0f);
    playingSound* loop = new playingSound();
    playSound3D(world(), loop, wstr("sounds/cow_1.wav"), vec3(0, 50, 10), true, 0.0f, 800.0f, 1.0f);
    world().m_aPlayingSounds.push(loop);
    // An owner's record whose start failed stays too.
    playingSound* failed = new playingSound();
    playSound3D(world(), failed, wstr("sounds/missing.wav"), vec3(0, 50, 10), true, 0.0f, 800.0f, 1.0f);
    world().m_aPlayingSounds.push(failed);

    world().updateAmbienceAndMusic(1.0f, 0.4f);
    EXPECT_EQ(world().m_aPlayingSounds.size(), 3);
    world().updateAmbienceAndMusic(1.2f, 0.2f);
    world().updateAmbienceAndMusic(1.3f, 0.0f);
    ASSERT_EQ(world().m_aPlayingSounds.size(), 2);
    EXPECT_EQ(world().m_aPlayingSounds[0], loop);
    EXPECT_EQ(world().m_aPlayingSounds[1], failed);
}

TEST_F(SoundPlay, TheSoundVolumeIsReadAsEachSoundStarts)
{
    writeSound("sounds/tree_fall.wav", 2.0f);
    const struct {
        int setting;
        float volume;
    } table[] = {{100, 0.5f}, {40, 0.2f}, {0, 0.0f}, {250, 0.5f}, {-30, 0.0f}};
    for (const auto& row : table) {
        gSettings.iSoundVolume = row.setting;
        playSoundEffect3D(world(), wstr("sounds/tree_fall.wav"), vec3(0, 50, 10), 800.0f, 1.0f);
        const playingSound* s = world().m_aPlayingSounds.last();
        EXPECT_TRUE(s->isPlaying()) << row.setting;
        EXPECT_FLOAT_EQ(device().volume(s->m_hChannel), row.volume) << row.setting;
    }
    // A sound already playing keeps the level it started with.
    EXPECT_FLOAT_EQ(device().volume(world().m_aPlayingSounds[0]->m_hChannel), 0.5f);

    // An owner sets its loop's loudness against the setting of the moment.
    gSettings.iSoundVolume = 50;
    playingSound loop;
    playSound3D(world(), &loop, wstr("sounds/tree_fall.wav"), vec3(), true, 0.0f, 400.0f, 1.0f);
    loop.setVolume(0.4f);
    EXPECT_FLOAT_EQ(device().volume(loop.m_hChannel), 0.2f);
    EXPECT_FLOAT_EQ(loop.m_flBaseVolume, 0.4f);
}

TEST_F(SoundPlay, AMissingFileLogsOnceAndPlaysSilently)
{
    const std::string log = capturedLogOf([&] {
        for (int i = 0; i < 3; ++i) {
            playSound2D(world(), wstr("sounds/none.wav"));
            playSoundEffect3D(world(), wstr("sounds/none.wav"), vec3(), 600.0f, 1.0f);
        }
    });
    EXPECT_EQ(log, "Audio error! (1) file not found or unreadable sounds/none.wav\n");
    EXPECT_EQ(device().channelsInUse(), 0);
    EXPECT_EQ(world().m_aPlayingSounds.size(), 3);
}

// A world that never opened its sound plays nothing and keeps no records.
TEST(SilentWorld, AWorldWithoutSoundIgnoresEveryPlay)
{
    headlessMapView h;
    playSound2D(h.world(), wstr("sounds/money.wav"));
    playSoundEffect3D(h.world(), wstr("sounds/hammering_1.wav"), vec3(), 600.0f, 1.0f);
    playingSound record;
    playSound3D(h.world(), &record, wstr("sounds/cart_loop_1.wav"), vec3(), true, 1.0f, 400.0f, 1.0f);
    setSound3DPosition(&record, vec3(1, 2, 3));
    record.setVolume(0.5f);
    h.world().updateAmbienceAndMusic(1.0f, 0.1f);
    EXPECT_FALSE(record.isPlaying());
    EXPECT_TRUE(h.world().m_aPlayingSounds.isEmpty());
    EXPECT_TRUE(h.world().m_aAudioTracks.isEmpty());
    EXPECT_EQ(h.world().m_flConstructionNoise, 0.0f);
}

} // namespace

namespace {

// A level clear ends the level's sounds; the overlay, the tracks and the
// ambience run on into the next level.
TEST_F(SoundPlay, ClearingTheLevelStopsItsSoundsOnly)
{
    writeSound("sounds/hammering_2.wav", 0.4f);
    writeSound("sounds/construction_overlay_1.wav", 2.0f);
    writeSound("sounds/construction_overlay_2.wav", 2.0f);
    for (const char* loop : {"sounds/birds01_.wav", "sounds/birds02_.wav", "sounds/wind_loop_1.wav"})
        writeSound(loop, 2.0f);
    world().updateAmbienceAndMusic(1.0f, 0.0f);
    for (int i = 0; i < 3; ++i)
        playSoundEffect3D(world(), wstr("sounds/hammering_2.wav"), vec3(0, 50, 5), 600.0f, 1.0f);
    playingSound* loop = new playingSound();
    playSound3D(world(), loop, wstr("sounds/hammering_2.wav"), vec3(), true, 0.0f, 400.0f, 1.0f);
    world().m_aPlayingSounds.push(loop);
    ASSERT_NE(world().m_pConstructionOverlay, nullptr);
    const int tracks = world().m_aAudioTracks.size();

    world().clearLevel();
    EXPECT_TRUE(world().m_aPlayingSounds.isEmpty());
    EXPECT_TRUE(world().m_pConstructionOverlay->isPlaying());
    EXPECT_TRUE(device().isPlaying(world().m_pAmbience->hBirdsA));
    EXPECT_EQ(world().m_aAudioTracks.size(), tracks);
    // Three ambience loops and the overlay.
    EXPECT_EQ(device().channelsInUse(), 4);
}

} // namespace
