/*
 * Runs the background sound once per frame: bird songs, wind, listener and music, and frees
 * effects that have ended. The bird and wind loops are started once and afterwards only change
 * volume, following the snow cover and the camera height. Music plays as one stream at a time from
 * a playlist shuffled before the first track starts. State between frames lives in the map view
 * and its ambienceState.
 */
#include "audio/ambience_and_music.h"

#include <algorithm>
#include <utility>

#include "app/morvena.h"
#include "audio/audio_track.h"
#include "audio/playing_sound.h"
#include "audio/sound_play.h"
#include "core/mat4.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "settings/settings.h"
#include "world/map_view.h"

chunk_array<str> gaMusicPlaylist;
bool gbShuffleMusic = true;

namespace {

// Scales the music setting, so a setting of 1 plays the stream at 0.3.
constexpr float kMusicLevel = 0.3f;

// The ambience and the music draw from the sounds' own sequence: they run on
// real time and only while there is sound, which nothing kept may hang on.
float nextBirdChange(float now) { return now + 10.0f + 50.0f * soundFraction(); }

bool isPoorOpening(const str& name)
{
    return name == "music/track_21_d.ogg" || name == "music/track_22_d.ogg" || name == "music/track_01.ogg";
}

void shuffleOnce()
{
    // Each pass fixes the last open place by swapping in one of the first n entries, so an entry
    // already placed is not moved again.
    for (int n = gaMusicPlaylist.size(); n >= 1; --n)
        std::swap(gaMusicPlaylist[n - 1], gaMusicPlaylist[soundRandom() % n]);
}

// Frees the effects the world started once they have ended.
void freeFinishedEffects(chunk_array<playingSound*>& sounds)
{
    // Keeps the remaining sounds in order by moving them down over the freed ones; kept never
    // passes i, so no unread entry is overwritten.
    int kept = 0;
    for (int i = 0; i < sounds.size(); ++i) {
        playingSound* s = sounds[i];
        if (s->m_bWorldOwned && !s->isPlaying())
            delete s;
        else
            sounds[kept++] = s;
    }
    if (kept < sounds.size()) sounds.erase(kept, sounds.size() - kept);
}

} // namespace

void prepareMusicPlaylist()
{
    if (gaMusicPlaylist.isEmpty()) {
        static const char* const kTracks[] = {
            "music/track_01.ogg",    "music/track_03.ogg",    "music/track_04.ogg",    "music/track_05.ogg",
            "music/track_06.ogg",    "music/track_07.ogg",    "music/track_08.ogg",    "music/track_09.ogg",
            "music/track_10.ogg",    "music/track_11.ogg",    "music/track_12.ogg",    "music/track_13_n.ogg",
            "music/track_14_n.ogg",  "music/track_15_n.ogg",  "music/track_16_n.ogg",  "music/track_17_n.ogg",
            "music/track_18_n.ogg",  "music/track_19_n.ogg",  "music/track_21_d.ogg",  "music/track_22_d.ogg",
            "music/track_23_n2.ogg", "music/track_24_n2.ogg", "music/track_25_n2.ogg", "music/track_26_n2.ogg"};
        for (const char* name : kTracks) gaMusicPlaylist.push(str(name));
    }
    if (!gbShuffleMusic) return;
    // Three of the 24 tracks are poor openings, so about one shuffle in eight is repeated. A list
    // filled elsewhere needs at least one other track, or this loop never ends.
    do {
        shuffleOnce();
    } while (isPoorOpening(gaMusicPlaylist[0]));
    gbShuffleMusic = false;
}

// At rate 0.1, a dt of 3 moves 0.1 and not 0.3, so a long frame causes no jump. From 0.95 towards
// 1 a full step would reach 1.05 and is cut to 1. The rate must not be negative, because
// std::clamp needs its bounds in order.
float easeLevel(float x, float goal, float rate, float dt)
{
    float step = goal > x ? rate * dt : -rate * dt;
    step = std::clamp(step, -rate, rate);
    const float moved = x + step;
    return goal > x ? std::min(moved, goal) : std::max(moved, goal);
}

float smoothStep(float t)
{
    const float c = std::clamp(t, 0.0f, 1.0f);
    return (3.0f - 2.0f * c) * c * c;
}

// The two fades multiply: snow 0.2 and height 450 each give one half, so the birds play at a
// quarter of the sound setting.
float ambienceVolume(float snow, float cameraHeight)
{
    return (1.0f - smoothStep(snow / 0.4f)) * soundVolumeSetting() *
           (1.0f - smoothStep((cameraHeight - 100.0f) / 700.0f));
}

// At height 750 the smooth step is one half, which gives a quarter of the sound setting.
float windVolume(float cameraHeight)
{
    return smoothStep((cameraHeight - 200.0f) / 1100.0f) * 0.5f * soundVolumeSetting();
}

void uiMapView::updateAmbienceAndMusic()
{
    // Without the application object the step is 0, so levels hold still.
    updateAmbienceAndMusic(getTime(), gpMorvena ? static_cast<float>(gpMorvena->getFrameTime()) : 0.0f);
}

// All timing here is real time: the game speed and the pause do not touch
// the ambience or the music.
void uiMapView::updateAmbienceAndMusic(float now, float dt)
{
    if (!m_pAudioSystem) return;
    audioDevice& device = *m_pAudioSystem;
    // Fades by 0.2 per second, so a full level of 1 is gone after five seconds.
    m_flConstructionNoise = easeLevel(m_flConstructionNoise, 0.0f, 0.2f, dt);
    if (m_pConstructionOverlay && !m_pConstructionOverlay->isPlaying()) {
        // Clearing the pointer after the delete keeps the next frame from testing a freed record.
        delete m_pConstructionOverlay;
        m_pConstructionOverlay = nullptr;
    }
    freeFinishedEffects(m_aPlayingSounds);

    const float height = m_vEyePos.y;
    const float birds = ambienceVolume(m_flSnowAmount, height);
    if (!m_pAmbience) {
        m_pAmbience = new ambienceState();
        m_pAmbience->pBirdsA = getAudioTrack(wstr("sounds/birds01_.wav"), true, false);
        m_pAmbience->pBirdsB = getAudioTrack(wstr("sounds/birds02_.wav"), true, false);
        m_pAmbience->pWind = getAudioTrack(wstr("sounds/wind_loop_1.wav"), true, false);
    }
    ambienceState& a = *m_pAmbience;
    if (!a.bStarted) {
        // Which song sings first is a coin toss.
        if (soundRandom() % 2 == 0) std::swap(a.pBirdsA, a.pBirdsB);
        const auto loop = [&](audio_track* track, float volume) {
            soundStart start;
            start.iBuffer = track->buffer(false);
            start.bLoop = true;
            start.flVolume = volume;
            return device.play(start);
        };
        a.hBirdsA = loop(a.pBirdsA, a.flLevelA * birds);
        // The second song and the wind start silent but already running, so later they only need a
        // volume.
        a.hBirdsB = loop(a.pBirdsB, 0.0f);
        a.hWind = loop(a.pWind, 0.0f);
        a.bStarted = true;
        a.flNextBirdChange = nextBirdChange(now);
    } else if (now > a.flNextBirdChange) {
        // From here the second song rises at 0.1 per second, reaching full level in ten seconds,
        // while the first keeps its own level.
        a.flTargetB = 1.0f;
        a.flNextBirdChange = nextBirdChange(now);
    }
    a.flLevelA = easeLevel(a.flLevelA, 1.0f, 0.1f, dt);
    a.flLevelB = easeLevel(a.flLevelB, a.flTargetB, 0.1f, dt);
    device.setVolume(a.hBirdsA, a.flLevelA * birds);
    device.setVolume(a.hBirdsB, a.flLevelB * birds);
    device.setVolume(a.hWind, windVolume(height));

    mat4 yaw;
    // Only the yaw turns the listener. Leaving out the pitch keeps the forward direction level and
    // at right angles to the fixed up vector.
    yaw.setRotation(0.0f, m_vCameraAngles.y, 0.0f);
    device.setListener(m_vEyePos, yaw.transformPoint(vec3(0.0f, 0.0f, -1.0f)), vec3(0.0f, 1.0f, 0.0f));
    device.update(dt);

    prepareMusicPlaylist();
    // -1 means no track was started yet, so music begins at once. Otherwise a track of 180 seconds
    // started at 100 with an interval of 60 sets the next start to 340; a negative interval counts
    // as 0.
    if (m_flNextMusicTime == -1.0f || now > m_flNextMusicTime) {
        // The index is wrapped here and not where it is advanced, so after the last track it
        // equals the list size until the next start.
        if (m_iMusicTrack >= gaMusicPlaylist.size() || m_iMusicTrack < 0) m_iMusicTrack = 0;
        std::string reason;
        const double length =
            device.startStream(gaMusicPlaylist[m_iMusicTrack].c_str(), musicVolumeSetting() * kMusicLevel, reason);
        m_flNextMusicTime =
            now + static_cast<float>(length) + static_cast<float>(std::max(0, gSettings.iMusicInterval));
        ++m_iMusicTrack;
        a.bMusicStarted = true;
    }
    // Set each frame so that a changed music setting is heard during the running track.
    if (a.bMusicStarted) device.setStreamVolume(musicVolumeSetting() * kMusicLevel);
}
