/*
 * Checks the background sound: how loud bird song and wind are, how levels fade, and how the music
 * playlist is shuffled and advanced. The first tests call the level and playlist functions
 * directly. The later ones use a fixture with short sound files and call the world's update with a
 * chosen time and frame length, then read the audio device and the ambience state. Settings,
 * playlist and shuffle flag are globals shared by the tests, so each test has to set the ones it
 * depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "audio/ambience_and_music.h"
#include "tests/audio/audio_world.h"

namespace {

TEST(AmbienceLevels, EasingNeverPassesItsGoalNorMovesMoreThanItsRateInAFrame)
{
    // A step is the rate times the frame length, with that length capped at one second, and it is
    // cut off at the goal. From 1.05 towards 0 at rate 0.2, ten seconds move the level by 0.2 to
    // 0.85.
    const struct {
        float x, goal, rate, dt, expected;
    } table[] = {
        {0.0f, 1.0f, 0.1f, 1.0f / 60.0f, 0.1f / 60.0f},
        {0.0f, 1.0f, 0.1f, 5.0f, 0.1f}, // a long frame moves at most the rate
        {1.05f, 0.0f, 0.2f, 10.0f, 0.85f},
        {0.95f, 1.0f, 0.1f, 1.0f, 1.0f}, // stops at the goal
        {0.05f, 0.0f, 0.2f, 1.0f, 0.0f},
        {0.5f, 0.5f, 0.2f, 1.0f, 0.5f},
    };
    for (const auto& row : table)
        EXPECT_NEAR(easeLevel(row.x, row.goal, row.rate, row.dt), row.expected, 1e-6) << row.x << " " << row.dt;
}

TEST(AmbienceLevels, BirdsFadeWithSnowAndHeightAndTheWindRisesWithHeight)
{
    // The settings are global, so they are put back at the end for the tests that follow.
    const settings saved = gSettings;
    gSettings.iSoundVolume = 100;
    // Birds are at half at snow 0.2 and silent from 0.4. Over height the values fit the curve 3t^2
    // - 2t^3: birds fall from 100 to 800, and wind rises from 200 to 1300, up to 0.5. At height
    // 450 the wind has t = 250 / 1100, the curve gives 0.131, and half of that is 0.0657.
    const struct {
        float snow, height, birds, wind;
    } table[] = {
        {0.0f, 50.0f, 1.0f, 0.0f},    {0.0f, 100.0f, 1.0f, 0.0f},    {0.2f, 50.0f, 0.5f, 0.0f},
        {0.4f, 50.0f, 0.0f, 0.0f},    {0.9f, 50.0f, 0.0f, 0.0f},     {0.0f, 450.0f, 0.5f, 0.0657f},
        {0.0f, 800.0f, 0.0f, 0.284f}, {0.0f, 200.0f, 0.9446f, 0.0f}, {0.0f, 750.0f, 0.0146f, 0.25f},
        {0.0f, 1300.0f, 0.0f, 0.5f},  {0.0f, 4000.0f, 0.0f, 0.5f},
    };
    for (const auto& row : table) {
        EXPECT_NEAR(ambienceVolume(row.snow, row.height), row.birds, 1e-3) << row.snow << " " << row.height;
        EXPECT_NEAR(windVolume(row.height), row.wind, 1e-3) << row.height;
    }
    gSettings.iSoundVolume = 0;
    // Both places would be audible at full volume, with birds at 1 and wind at 0.5, so the zeros
    // come from the setting.
    EXPECT_EQ(ambienceVolume(0.0f, 50.0f), 0.0f);
    EXPECT_EQ(windVolume(2000.0f), 0.0f);
    gSettings = saved;
}

// Over many seeds the shuffled order is a permutation that never opens with
// the first track or a dance tune; it is shuffled once a run.
TEST(MusicPlaylist, ShuffleNeverOpensWithTheFirstTrackOrADanceTune)
{
    std::set<std::string> openings;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        seedSoundRandom(seed);
        // Preparing the playlist clears this flag, so it has to be raised again for each seed.
        gbShuffleMusic = true;
        prepareMusicPlaylist();
        ASSERT_EQ(gaMusicPlaylist.size(), 24);
        const std::string first = gaMusicPlaylist[0].c_str();
        EXPECT_NE(first, "music/track_01.ogg");
        EXPECT_NE(first, "music/track_21_d.ogg");
        EXPECT_NE(first, "music/track_22_d.ogg");
        openings.insert(first);
        std::set<std::string> names;
        for (const str& name : gaMusicPlaylist) names.insert(name.c_str());
        // With 24 entries, 24 different names mean that no track is repeated.
        EXPECT_EQ(names.size(), 24u);
        EXPECT_FALSE(names.count("music/track_02.ogg") || names.count("music/track_20.ogg"));
    }
    // The 24 tracks less the three barred ones leave 21, so each allowed track opened at least
    // once.
    EXPECT_EQ(openings.size(), 21u);
    // A copy of the last order. With the flag now cleared, a second call must leave the playlist
    // as it is.
    const chunk_array<str> order = gaMusicPlaylist;
    prepareMusicPlaylist();
    EXPECT_FALSE(gbShuffleMusic);
    for (int i = 0; i < order.size(); ++i) EXPECT_EQ(gaMusicPlaylist[i], order[i]);
}

class AmbienceAndMusic : public audioWorldTest {
protected:
    void SetUp() override
    {
        audioWorldTest::SetUp();
        writeSound("sounds/birds01_.wav", 2.0f);
        writeSound("sounds/birds02_.wav", 2.0f, 2);
        writeSound("sounds/wind_loop_1.wav", 1.0f);
        gSettings.iSoundVolume = 100;
        gSettings.iMusicVolume = 30;
        gSettings.iMusicInterval = 10;
        // An earlier playlist test may have left the flag cleared, and the order would then be
        // carried over from it.
        gbShuffleMusic = true;
    }
    ambienceState& ambience() { return *world().m_pAmbience; }
};

TEST_F(AmbienceAndMusic, TheFirstUpdateStartsOneBirdSongTheSilentSecondAndTheWind)
{
    world().updateAmbienceAndMusic(5.0f, 1.0f / 60.0f);
    const ambienceState& a = ambience();
    for (soundHandle h : {a.hBirdsA, a.hBirdsB, a.hWind}) EXPECT_TRUE(device().isPlaying(h));
    // The first song starts at full volume without a fade. The second already plays at volume 0,
    // so a later change just has to raise its level.
    EXPECT_FLOAT_EQ(device().volume(a.hBirdsA), 1.0f);
    EXPECT_EQ(device().volume(a.hBirdsB), 0.0f);
    EXPECT_EQ(device().volume(a.hWind), 0.0f);
    // The update ran at time 5, so the first change is due 10 to 60 seconds later.
    EXPECT_GE(a.flNextBirdChange, 15.0f);
    EXPECT_LT(a.flNextBirdChange, 65.0f);
    EXPECT_NE(a.pBirdsA, a.pBirdsB);

    // The loops run on across many frames, never restarted.
    for (int i = 0; i < 200; ++i) world().updateAmbienceAndMusic(5.0f + 0.1f * static_cast<float>(i), 0.1f);
    EXPECT_TRUE(device().isPlaying(a.hBirdsA));
    // One channel each for the two songs and the wind; a loop started a second time would show up
    // as an extra channel.
    EXPECT_EQ(device().channelsInUse(), 3);
}

TEST_F(AmbienceAndMusic, TheSecondBirdSongFadesInAfterItsFirstChange)
{
    world().updateAmbienceAndMusic(1.0f, 0.0f);
    const float change = ambience().flNextBirdChange;
    // Half a second before the change the target must still be 0, even though this update covers a
    // whole second.
    world().updateAmbienceAndMusic(change - 0.5f, 1.0f);
    EXPECT_EQ(ambience().flTargetB, 0.0f);
    float now = change + 0.01f;
    // Twelve updates of one second leave room for a fade at 0.1 a second, the rising rate in the
    // easing table, which needs ten.
    for (int second = 0; second < 12; ++second, now += 1.0f) world().updateAmbienceAndMusic(now, 1.0f);
    EXPECT_EQ(ambience().flTargetB, 1.0f);
    EXPECT_FLOAT_EQ(ambience().flLevelB, 1.0f);
    EXPECT_FLOAT_EQ(device().volume(ambience().hBirdsB), 1.0f);
}

TEST_F(AmbienceAndMusic, SnowAndHeightSetTheAmbienceEveryFrame)
{
    world().updateAmbienceAndMusic(1.0f, 0.0f);
    // Snow of 0.5 is past the point where birds fall silent, and height 1500 is past the one where
    // the wind peaks at 0.5.
    world().m_flSnowAmount = 0.5f;
    world().m_vEyePos.y = 1500.0f;
    world().updateAmbienceAndMusic(1.1f, 0.1f);
    // After a frame of just 0.1 seconds the volume is already 0, so snow and height act directly
    // and are not eased.
    EXPECT_EQ(device().volume(ambience().hBirdsA), 0.0f);
    EXPECT_FLOAT_EQ(device().volume(ambience().hWind), 0.5f);
    gSettings.iSoundVolume = 0;
    world().updateAmbienceAndMusic(1.2f, 0.1f);
    EXPECT_EQ(device().volume(ambience().hWind), 0.0f);
}

TEST_F(AmbienceAndMusic, TheNextTrackFollowsTheLengthAndTheInterval)
{
    // Only the first track of the shuffled order exists; the rest are missing.
    seedSoundRandom(99);
    // Shuffling here makes the first name known before the update. It also clears the flag, so the
    // update keeps this order.
    prepareMusicPlaylist();
    writeMusic(gaMusicPlaylist[0].c_str(), 1.5f);

    world().updateAmbienceAndMusic(2.0f, 0.0f);
    // The number is that of the next entry to play, so it reads 1 once entry 0 has started.
    EXPECT_EQ(world().m_iMusicTrack, 1);
    EXPECT_NEAR(world().m_flNextMusicTime, 2.0f + 1.5f + 10.0f, 0.01f);
    // The setting is scaled by 0.3, so a music volume of 30 gives 0.3 * 0.3 = 0.09.
    EXPECT_FLOAT_EQ(device().streamVolume(), 0.09f);

    // The next track is due at 2 + 1.5 + 10 = 13.5, so nothing may change at 13.4.
    world().updateAmbienceAndMusic(13.4f, 0.0f);
    EXPECT_EQ(world().m_iMusicTrack, 1);
    // A missing file counts as length 0: the interval alone follows.
    world().updateAmbienceAndMusic(13.6f, 0.0f);
    EXPECT_EQ(world().m_iMusicTrack, 2);
    EXPECT_NEAR(world().m_flNextMusicTime, 23.6f, 1e-4);

    // After the last entry the shuffled order starts again.
    world().m_iMusicTrack = 24;
    // The index is now one past the last of the 24 entries. Entry 0, the one with a real file,
    // must play again, so its 1.5 seconds count once more.
    world().m_flNextMusicTime = 30.0f;
    world().updateAmbienceAndMusic(30.5f, 0.0f);
    EXPECT_EQ(world().m_iMusicTrack, 1);
    EXPECT_NEAR(world().m_flNextMusicTime, 30.5f + 1.5f + 10.0f, 0.01f);
}

TEST_F(AmbienceAndMusic, AMusicVolumeChangeIsHeardAtOnce)
{
    world().updateAmbienceAndMusic(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(device().streamVolume(), 0.09f);
    gSettings.iMusicVolume = 80;
    // The next track is not due yet at 1.1, so the volume is applied by the update itself and not
    // just when a track starts.
    world().updateAmbienceAndMusic(1.1f, 0.1f);
    EXPECT_FLOAT_EQ(device().streamVolume(), 0.24f);
    gSettings.iMusicVolume = 500;
    world().updateAmbienceAndMusic(1.2f, 0.1f);
    // A setting of 500 is limited to 100 before scaling, which gives 0.3 instead of 1.5.
    EXPECT_FLOAT_EQ(device().streamVolume(), 0.3f);
}

} // namespace
