/*
 * Starts sounds on the world's audio device and manages the lifetime of that device, its tracks
 * and its sound records. A play finds or creates the track for a file name, takes its buffer,
 * fills a soundStart and hands it to the device; positional plays also keep the resulting channel
 * in a record. The state they share sits in uiMapView, so initAudio has to run before anything can
 * be heard, and releaseAudio undoes it all.
 */
#include "audio/sound_play.h"

#include <algorithm>
#include <cmath>

#include "audio/ambience_and_music.h"
#include "audio/audio_track.h"
#include "audio/playing_sound.h"
#include "core/log.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "platform/audio_device.h"
#include "settings/settings.h"
#include "world/map_view.h"

namespace {

// A percentage outside 0 to 100 is clamped first: 40 gives 0.4, 150 gives 1.0 and -5 gives 0.
float settingFactor(int percent) { return static_cast<float>(std::clamp(percent, 0, 100)) * 0.01f; }

bool isHammering(const wstr& name)
{
    static const wstr prefix("sounds/hammering_");
    return name.startsWith(prefix);
}

} // namespace

float soundVolumeSetting() { return settingFactor(gSettings.iSoundVolume); }
float musicVolumeSetting() { return settingFactor(gSettings.iMusicVolume); }

void logAudioError(int code, const char* text, const char* file)
{
    // A null file becomes two empty strings, so %s never receives null and the line has no
    // trailing space.
    logLine("Audio error! (%d) %s%s%s", code, text, file ? " " : "", file ? file : "");
}

void initAudio(uiMapView& world)
{
    // A second call keeps the device already there, because tracks and records hold pointers to
    // it.
    if (world.m_pAudioSystem) return;
    world.m_pAudioSystem = new audioDevice();
    int code = 0;
    std::string error;
    if (!world.m_pAudioSystem->openOutput(code, error)) logAudioError(code, error.c_str());
}

// The order matters: sounds are stopped while their records, tracks and device still exist, and
// the device goes last because the tracks were built on it. Nulling the pointers lets initAudio
// start afresh afterwards.
void releaseAudio(uiMapView& world)
{
    playingSound::stopAll(world.m_aPlayingSounds);
    world.m_aPlayingSounds.clear();
    delete world.m_pConstructionOverlay;
    world.m_pConstructionOverlay = nullptr;
    delete world.m_pAmbience;
    world.m_pAmbience = nullptr;
    for (audio_track* track : world.m_aAudioTracks) delete track;
    world.m_aAudioTracks.clear();
    delete world.m_pAudioSystem;
    world.m_pAudioSystem = nullptr;
}

// The flags of the first request do not bind the track: every play says how
// it wants the file played.
audio_track* uiMapView::getAudioTrack(const wstr& name, bool, bool)
{
    for (audio_track* track : m_aAudioTracks)
        if (track->m_sName == name) return track;
    // The track is built on the current device, which is why both play functions check for one
    // before asking. The world owns the track until releaseAudio.
    audio_track* track = new audio_track(name, m_pAudioSystem);
    m_aAudioTracks.push(track);
    return track;
}

void uiMapView::startAudio() { initAudio(*this); }
void uiMapView::stopAudio() { releaseAudio(*this); }

playingSound* playSound3D(uiMapView& world, playingSound* record, const wstr& name, const vec3& position, bool bLoop,
                          float flStartOffset, float flMaxDistance, float flVolume)
{
    // Resetting the record first leaves it with an unset channel on every early return. An old
    // handle is overwritten here, not stopped.
    record->m_hChannel = soundHandle{};
    record->m_bLoop = false;
    record->m_flBaseVolume = 1.0f;
    record->m_pDevice = world.m_pAudioSystem;
    record->m_pTrack = nullptr;
    // A world that never started its sound (a test world) plays nothing.
    if (!world.m_pAudioSystem) return record;
    // The lookup comes before the distance check, so even a one-shot that is too far away gets its
    // track cached.
    record->m_pTrack = world.getAudioTrack(name, bLoop, true);
    // Equal distance still plays.
    if (!bLoop && (position - world.m_vEyePos).length() > flMaxDistance) return record;
    soundStart start;
    start.iBuffer = record->m_pTrack->buffer(true);
    start.bLoop = bLoop;
    start.bPositional = true;
    start.flVolume = soundVolumeSetting() * flVolume;
    start.vPosition = position;
    start.flMaxDistance = flMaxDistance;
    // Whole milliseconds, as the offset has always been given.
    start.flOffset = bLoop && flStartOffset > 0.0f ? std::trunc(flStartOffset * 1000.0f) / 1000.0f : 0.0f;
    record->m_hChannel = world.m_pAudioSystem->play(start);
    // The base volume leaves out the player's setting, which is multiplied in only for the start.
    // Without a channel the record keeps the defaults from above.
    if (record->m_hChannel.isSet()) {
        record->m_flBaseVolume = flVolume;
        record->m_bLoop = bLoop;
    }
    return record;
}

void setSound3DPosition(playingSound* record, const vec3& position)
{
    if (record && record->m_pDevice) record->m_pDevice->setPosition(record->m_hChannel, position);
}

void playSoundEffect3D(uiMapView& world, const wstr& name, const vec3& position, float flMaxDistance, float flVolume)
{
    if (!world.m_pAudioSystem) return;
    playingSound* record = new playingSound();
    playSound3D(world, record, name, position, false, 0.0f, flMaxDistance, flVolume * 0.5f);
    record->m_bWorldOwned = true;
    world.m_aPlayingSounds.push(record);
    if (!isHammering(name)) return;
    // Steady hammering near the camera keeps one overlay after another going;
    // a single blow never starts one.
    if (world.m_pConstructionOverlay) return;
    // Counting from 0 with nothing lowering the level, blows give 0.35, 0.70 and 1.05, so the
    // third passes the threshold.
    world.m_flConstructionNoise += 0.35f;
    if (world.m_flConstructionNoise <= 1.0f) return;
    const wstr overlay(soundRandom() % 2 == 0 ? "sounds/construction_overlay_1.wav"
                                              : "sounds/construction_overlay_2.wav");
    // This record stays out of m_aPlayingSounds; m_pConstructionOverlay alone holds it, and while
    // that is set no further overlay starts.
    world.m_pConstructionOverlay = playSound3D(world, new playingSound(), overlay, position, false, 0.0f, 800.0f, 1.0f);
}

// No record is kept and the channel is dropped, so the caller cannot move or stop the sound later.
void playSound2D(uiMapView& world, const wstr& name)
{
    if (!world.m_pAudioSystem) return;
    audio_track* track = world.getAudioTrack(name, false, false);
    soundStart start;
    start.iBuffer = track->buffer(false);
    start.flVolume = soundVolumeSetting();
    world.m_pAudioSystem->play(start);
}
