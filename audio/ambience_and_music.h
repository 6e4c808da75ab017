#pragma once

#include "core/chunk_array.h"
#include "core/str.h"
#include "platform/audio_device.h"

class audio_track;

// The music files in the order they play; filled on the first sound update.
extern chunk_array<str> gaMusicPlaylist;
// The playlist still has to be shuffled (once a run).
extern bool gbShuffleMusic;

// Fills the playlist when it is empty and shuffles it while gbShuffleMusic
// is set, so that no run opens with the first track or one of the two
// dance tunes.
void prepareMusicPlaylist();

// What the sound update keeps from frame to frame: the two bird songs and the
// wind, their levels, and whether the music has started.
struct ambienceState {
    audio_track* pBirdsA = nullptr;
    audio_track* pBirdsB = nullptr;
    audio_track* pWind = nullptr;
    soundHandle hBirdsA;
    soundHandle hBirdsB;
    soundHandle hWind;
    bool bStarted = false;
    float flLevelA = 1.0f;
    float flLevelB = 0.0f;
    float flTargetB = 0.0f;
    float flNextBirdChange = 0.0f;
    bool bMusicStarted = false;
};

// Moves x towards goal at rate per second, by at most rate in one step and
// never past the goal.
float easeLevel(float x, float goal, float rate, float dt);
// (3 - 2t) t^2 of t clamped to 0..1.
float smoothStep(float t);
// The bird songs' share: silent as the snow cover reaches 0.4 and as the
// camera rises from 100 to 800; the sound-volume setting included.
float ambienceVolume(float snow, float cameraHeight);
// The wind: silent below 200, half the sound volume from 1300 up.
float windVolume(float cameraHeight);
