#pragma once

#include "core/chunk_array.h"
#include "platform/audio_device.h"

class audio_track;

// The record of one started sound. Its owner keeps it (the world's list, an
// entity's loop, the construction overlay); destroying it stops the sound.
class playingSound {
public:
    playingSound() = default;
    ~playingSound();
    playingSound(const playingSound&) = delete;
    playingSound& operator=(const playingSound&) = delete;

    // Stops and frees every record; the caller empties the list.
    static void stopAll(chunk_array<playingSound*>& sounds);

    bool isPlaying() const;
    // The loudness its owner asks for now, before the sound-volume setting.
    void setVolume(float volume);

    // No sound when the one-shot was out of hearing or the output refused it.
    audioDevice* m_pDevice = nullptr;
    soundHandle m_hChannel;
    audio_track* m_pTrack = nullptr;
    bool m_bLoop = false;
    float m_flBaseVolume = 1.0f;
    // Effects the world started and frees once they end; loops and the
    // records that entities keep are never freed under their owner.
    bool m_bWorldOwned = false;
};
