/*
 * Loads one sound file into a device buffer and hands out the buffer id that suits each play.
 * Stereo samples are kept after loading only because a positional play may later need a mono
 * version.
 */
#include "audio/audio_track.h"

#include <vector>

#include "audio/sound_play.h"
#include "core/log.h"
#include "platform/audio_device.h"

audio_track::audio_track(const wstr& name, audioDevice* device) : m_sName(name), m_pDevice(device)
{
    std::vector<char> narrow(static_cast<size_t>(name.m_iLen > 0 ? name.m_iLen : 1), '\0');
    name.toNarrow(narrow.data());
    wavSound sound;
    std::string reason;
    const wavError error = loadWavFile(narrow.data(), sound, reason);
    if (error != wavError::NONE) {
        logAudioError(static_cast<int>(error), reason.c_str(), narrow.data());
        return;
    }
    // Without a device the file is still read, so a bad one is logged, but both ids stay 0.
    if (!m_pDevice) return;
    m_iBuffer = m_pDevice->createBuffer(sound);
    if (sound.iChannels == 1)
        m_iMonoBuffer = m_iBuffer;
    else
        m_stereo = std::move(sound);
}

audio_track::~audio_track() = default;

int audio_track::buffer(bool positional)
{
    // Only a positional play of a stereo file without a mono buffer gets past this line. A zero
    // m_iBuffer returns early, which also keeps a null device from being used below.
    if (!positional || m_iMonoBuffer != 0 || m_iBuffer == 0) return positional ? m_iMonoBuffer : m_iBuffer;
    m_iMonoBuffer = m_pDevice->createBuffer(downmixToMono(m_stereo));
    m_stereo = wavSound{};
    return m_iMonoBuffer;
}
