/*
 * Plays generated tones through an audio device that mixes into memory, and measures the loudness
 * of the result. Tests start sounds, render frames to move the mix on, and call update to move the
 * device's own bookkeeping. A channel can go on playing without holding one of the limited
 * sources, and much of the code checks when a source is given, withheld or taken over. Streams
 * read from an encoded file get the same treatment, and a last test runs a device that has no
 * output at all.
 */
#include "platform/audio_device.h"

#include <gtest/gtest.h>

#include "platform/ogg_encoder.h"
#include "tests/support/audio_fixture.h"

namespace {

// A loopback output at the test rate with a listener at the origin facing -z.
class loopbackAudio : public ::testing::Test {
protected:
    // The number of sources is a parameter so that a derived fixture can make them scarce.
    explicit loopbackAudio(int sources = audioDevice::kDefaultSources) : m_device(sources) {}

    void SetUp() override
    {
        std::string error;
        // Stops the set-up with the device's own message, since nothing after this line makes
        // sense without an output.
        ASSERT_TRUE(m_device.openLoopback(kTestAudioRate, error)) << error;
        m_device.setListener(vec3(0, 0, 0), vec3(0, 0, -1), vec3(0, 1, 0));
        // Two seconds of tone, which the play-time and loop checks below count on.
        m_iTone = m_device.createBuffer(testTone(2.0f));
    }

    // The level of a mix a little after the start, past any fade-in.
    stereoLevel heard()
    {
        // These frames are rendered and thrown away; only the following 8820 are measured. Each
        // call therefore moves the mix on by 10868 frames.
        renderFrames(m_device, 2048);
        return levelOf(renderFrames(m_device, 8820));
    }

    // Describes a start without playing it, so a test can still change volume, loop or pause. With
    // the default maximum distance, a positional sound loses one hundredth of its level per unit.
    soundStart tone(bool positional, const vec3& at = vec3(), float maxDistance = 100.0f)
    {
        soundStart s;
        s.iBuffer = m_iTone;
        s.bPositional = positional;
        s.vPosition = at;
        s.flMaxDistance = maxDistance;
        return s;
    }

    audioDevice m_device;
    int m_iTone = 0;
};

TEST_F(loopbackAudio, APositionalSoundFadesLinearlyToSilenceAtItsMaxDistance)
{
    soundHandle reference = m_device.play(tone(true, vec3(0, 0, -1)));
    // At distance 1 of 100 the gain is already down to 0.99, so dividing by it gives the level at
    // distance 0. The check below keeps a silent reference from making the ratios meaningless.
    const double full = heard().both() / 0.99;
    m_device.stop(reference);
    ASSERT_GT(full, 0.1);

    const struct {
        float distance;
        double gain;
    } table[] = {{10.0f, 0.9}, {25.0f, 0.75}, {50.0f, 0.5}, {90.0f, 0.1}, {100.0f, 0.0}, {150.0f, 0.0}};
    // The gain is 1 - distance / 100 and stays at 0 past the maximum: 25 gives 0.75 and 150 gives
    // 0. Each sound is stopped before the next, or their levels would add up.
    for (const auto& row : table) {
        soundHandle h = m_device.play(tone(true, vec3(0, 0, -row.distance)));
        EXPECT_NEAR(heard().both() / full, row.gain, 0.02) << "at " << row.distance;
        m_device.stop(h);
    }
}

TEST_F(loopbackAudio, APlainSoundPlaysAtFullLevelWhereverTheListenerIs)
{
    soundHandle h = m_device.play(tone(false));
    const double atOrigin = heard().both();
    EXPECT_GT(atOrigin, 0.2);
    m_device.setListener(vec3(5000, 300, -7000), vec3(1, 0, 0), vec3(0, 1, 0));
    EXPECT_NEAR(heard().both(), atOrigin, 0.01);
    EXPECT_TRUE(m_device.holdsSource(h));
}

TEST_F(loopbackAudio, TurningTheListenerMovesASideSourceToTheOtherEar)
{
    // The source lies on +x. Facing -z with +y up, that is the right-hand side; after turning to
    // +z it is the left.
    m_device.play(tone(true, vec3(20, 0, 0)));
    const stereoLevel facingAway = heard();
    EXPECT_GT(facingAway.right, facingAway.left * 2.0);
    m_device.setListener(vec3(0, 0, 0), vec3(0, 0, 1), vec3(0, 1, 0));
    const stereoLevel turned = heard();
    EXPECT_GT(turned.left, turned.right * 2.0);
}

TEST_F(loopbackAudio, AStaleHandleIsIgnoredOnceItsChannelIsReused)
{
    const int blip = m_device.createBuffer(testTone(0.05f));
    soundStart s = tone(false);
    s.iBuffer = blip;
    const soundHandle first = m_device.play(s);
    // Renders beyond the end of the short tone; the update then lets the device notice that it is
    // over.
    renderFrames(m_device, 4410);
    m_device.update(0.1f);
    EXPECT_FALSE(m_device.isPlaying(first));

    const soundHandle second = m_device.play(tone(false));
    // The test means something only if both sounds share a slot. Otherwise the calls on the old
    // handle could not touch the new sound anyway.
    ASSERT_EQ(second.iSlot, first.iSlot);
    m_device.setVolume(first, 0.0f);
    m_device.setPaused(first, true);
    m_device.stop(first);
    EXPECT_TRUE(m_device.isPlaying(second));
    EXPECT_GT(heard().both(), 0.2);
    // A default handle belongs to no sound.
    EXPECT_FALSE(m_device.isPlaying(soundHandle{}));
}

// Channels nobody can hear hold no source, but their time runs on.
TEST_F(loopbackAudio, SilentFarAndPausedChannelsHoldNoSource)
{
    // Five reasons to be inaudible: no volume, a volume that is not a number, a position far past
    // the maximum distance, a paused start and a negative maximum distance. Each start succeeds
    // all the same and gives a playing channel.
    soundStart quiet = tone(false);
    quiet.flVolume = 0.0f;
    soundStart nan = tone(true, vec3(0, 0, -10));
    nan.flVolume = std::nanf("");
    soundStart paused = tone(false);
    paused.bPaused = true;
    const soundHandle handles[] = {m_device.play(quiet), m_device.play(nan),
                                   m_device.play(tone(true, vec3(0, 0, -500))), m_device.play(paused),
                                   m_device.play(tone(true, vec3(), -5.0f))};
    for (const soundHandle& h : handles) {
        EXPECT_TRUE(m_device.isPlaying(h));
        EXPECT_FALSE(m_device.holdsSource(h));
    }
    EXPECT_EQ(m_device.sourcesInUse(), 0);
    EXPECT_LT(heard().both(), 1e-4);
    m_device.update(0.5f);
    // Rendering in heard() did not move this time; only the half second passed to update counts.
    // The paused channel stays at 0.
    EXPECT_NEAR(m_device.playTime(handles[0]), 0.5f, 1e-4);
    EXPECT_NEAR(m_device.playTime(handles[3]), 0.0f, 1e-4);
    // The silent sound is now 2.5 seconds in, past the end of its two-second tone, so it ends
    // although nobody heard it.
    m_device.update(2.0f);
    EXPECT_FALSE(m_device.isPlaying(handles[0]));
}

// Four sources are few enough for a handful of sounds to compete for them.
class fewSourcesAudio : public loopbackAudio {
protected:
    fewSourcesAudio() : loopbackAudio(4) {}
};

TEST_F(fewSourcesAudio, MoreStartsThanSourcesAllSucceedAndTheQuietestOneShotGivesWay)
{
    std::vector<soundHandle> quiet;
    for (int i = 0; i < 6; ++i) {
        soundStart s = tone(false);
        // Volumes rise from 0.10 to 0.15, so the first sound is the quietest and there is a clear
        // order for giving way.
        s.flVolume = 0.1f + 0.01f * static_cast<float>(i);
        quiet.push_back(m_device.play(s));
    }
    for (const soundHandle& h : quiet) EXPECT_TRUE(m_device.isPlaying(h));
    EXPECT_EQ(m_device.channelsInUse(), 6);
    EXPECT_EQ(m_device.sourcesInUse(), 4);

    const soundHandle loud = m_device.play(tone(false));
    // The louder newcomer gets a source at once. The quietest sound has none, yet it still counts
    // as playing.
    EXPECT_TRUE(m_device.holdsSource(loud));
    EXPECT_FALSE(m_device.holdsSource(quiet[0]));
    EXPECT_TRUE(m_device.isPlaying(quiet[0]));
}

TEST_F(fewSourcesAudio, LoopsNeverGiveWayAndAFarLoopComesInAtItsPlayTime)
{
    // The loops take all four sources at a very low volume, so loudness alone would favour the
    // one-shot that follows.
    for (int i = 0; i < 4; ++i) {
        soundStart s = tone(false);
        s.bLoop = true;
        s.flVolume = 0.05f;
        m_device.play(s);
    }
    const soundHandle oneShot = m_device.play(tone(false));
    EXPECT_TRUE(m_device.isPlaying(oneShot));
    EXPECT_FALSE(m_device.holdsSource(oneShot));
    m_device.stopAll();

    // Out of range at 500 of 100, so the loop runs without a source and its time moves by update
    // alone.
    soundStart far = tone(true, vec3(0, 0, -500));
    far.bLoop = true;
    far.flOffset = 0.25f;
    const soundHandle loop = m_device.play(far);
    EXPECT_FALSE(m_device.holdsSource(loop));
    for (int i = 0; i < 6; ++i) m_device.update(0.5f); // 3.25 s into a 2 s loop
    EXPECT_NEAR(m_device.playTime(loop), 1.25f, 1e-3);
    // Brings the listener within 20 of the source, well inside the maximum of 100. The update by
    // zero seconds hands out a source without moving the play time, so the loop must come in at
    // 1.25 and not at its start.
    m_device.setListener(vec3(0, 0, -480), vec3(0, 0, -1), vec3(0, 1, 0));
    m_device.update(0.0f);
    EXPECT_TRUE(m_device.holdsSource(loop));
    EXPECT_NEAR(m_device.playTime(loop), 1.25f, 0.01);
    EXPECT_GT(heard().both(), 0.05);
}

class musicStreamAudio : public loopbackAudio {
protected:
    std::string writeMusic(float seconds)
    {
        const wavSound music = testTone(seconds, 2, 0.4f);
        // The file name is fixed, so a second call replaces the music of the first.
        const auto path = audioTempPath("music.ogg");
        writeTestFile(path, encodeOggVorbis(music.aSamples, 2, kTestAudioRate, 0.2f, 7));
        return path.string();
    }

    // Plays on in frames of the given length until the stream ends.
    int playToTheEnd(int frameLength, double& level)
    {
        int rendered = 0;
        double sum = 0.0;
        int blocks = 0;
        // The limit of twenty seconds turns a stream that never ends into a failed check instead
        // of a hanging test.
        while (m_device.isStreamPlaying() && rendered < kTestAudioRate * 20) {
            const auto mix = renderFrames(m_device, frameLength);
            rendered += frameLength;
            sum += levelOf(mix).both();
            ++blocks;
            // Passes on exactly the time just rendered, so the device's clock and the mix stay
            // together while the stream plays.
            m_device.update(static_cast<float>(frameLength) / kTestAudioRate);
        }
        // The mean over all blocks, or 0 if the stream was not playing to begin with.
        level = blocks ? sum / blocks : 0.0;
        return rendered;
    }
};

TEST_F(musicStreamAudio, AStreamPlaysToItsEndWithItsLength)
{
    std::string reason;
    const double seconds = m_device.startStream(writeMusic(2.0f).c_str(), 1.0f, reason);
    EXPECT_NEAR(seconds, 2.0, 0.01) << reason;
    double level = 0.0;
    const int rendered = playToTheEnd(1024, level);
    // Every frame of the file is queued exactly once. Rendering may run past the end by up to two
    // blocks of 1024, because the end is noticed only between blocks.
    EXPECT_EQ(m_device.streamFramesQueued(), 2 * kTestAudioRate);
    EXPECT_GE(rendered, 2 * kTestAudioRate);
    EXPECT_LE(rendered, 2 * kTestAudioRate + 2048);
    EXPECT_GT(level, 0.1);
}

TEST_F(musicStreamAudio, AStreamStarvedByALongFrameResumes)
{
    std::string reason;
    m_device.startStream(writeMusic(3.0f).c_str(), 1.0f, reason);
    renderFrames(m_device, 2 * kTestAudioRate); // far more than the queue holds
    m_device.update(2.0f);
    // Running dry must not be taken for the end of the stream; after one update it has to be heard
    // again.
    EXPECT_TRUE(m_device.isStreamPlaying());
    EXPECT_GT(levelOf(renderFrames(m_device, 4096)).both(), 0.1);
    double level = 0.0;
    playToTheEnd(1024, level);
    // The full count shows that the gap delayed the music but dropped none of it.
    EXPECT_EQ(m_device.streamFramesQueued(), 3 * kTestAudioRate);
}

TEST_F(musicStreamAudio, AFileThatIsNotMusicHasNoLength)
{
    std::string reason;
    const auto path = audioTempPath("not_music.ogg");
    // WAV data under an .ogg name: the content decides, not the ending. A refused file gives
    // length 0 and a reason, and no stream is left playing.
    writeTestFile(path, encodeWav(testTone(0.1f)));
    EXPECT_EQ(m_device.startStream(path.c_str(), 1.0f, reason), 0.0);
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(m_device.isStreamPlaying());
    EXPECT_EQ(m_device.startStream("/nonexistent/music.ogg", 1.0f, reason), 0.0);
}

// Without an output every sound is virtual: it starts, runs its length and ends.
TEST(SilentAudio, WithoutAnOutputSoundsRunTheirLengthUnheard)
{
    // openLoopback is not called, so the device has nowhere to play.
    audioDevice device;
    EXPECT_FALSE(device.hasOutput());
    const int buffer = device.createBuffer(testTone(0.5f));
    soundStart s;
    s.iBuffer = buffer;
    const soundHandle h = device.play(s);
    EXPECT_TRUE(device.isPlaying(h));
    EXPECT_FALSE(device.holdsSource(h));
    device.setListener(vec3(1, 2, 3), vec3(0, 0, -1), vec3(0, 1, 0));
    // After 0.4 seconds the half-second tone is still running; at 0.6 it is over.
    device.update(0.4f);
    EXPECT_TRUE(device.isPlaying(h));
    device.update(0.2f);
    EXPECT_FALSE(device.isPlaying(h));
    std::string reason;
    EXPECT_EQ(device.startStream("/nonexistent/music.ogg", 1.0f, reason), 0.0);
    // A start without a buffer has nothing to play and gives an unset handle.
    EXPECT_EQ(device.play(soundStart{}).isSet(), false);
}

} // namespace
