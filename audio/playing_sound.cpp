/*
 * Ties a started sound's channel to the lifetime of its record; without a device each call does
 * nothing or reports silence.
 */
#include "audio/playing_sound.h"

#include "audio/sound_play.h"

playingSound::~playingSound()
{
    if (m_pDevice) m_pDevice->stop(m_hChannel);
}

void playingSound::stopAll(chunk_array<playingSound*>& sounds)
{
    for (playingSound* sound : sounds) delete sound;
}

bool playingSound::isPlaying() const { return m_pDevice && m_pDevice->isPlaying(m_hChannel); }

void playingSound::setVolume(float volume)
{
    // Stored unscaled: 0.6 at a setting of 0.5 plays at 0.3.
    m_flBaseVolume = volume;
    if (m_pDevice) m_pDevice->setVolume(m_hChannel, soundVolumeSetting() * volume);
}
