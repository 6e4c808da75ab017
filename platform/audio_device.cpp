/*
 * Plays many sounds over a few OpenAL sources by keeping each one as a virtual channel and lending
 * sources to the most audible. play() fills a channel and tries for a source at once; from then on
 * update() ends finished sounds, takes sources from inaudible channels, hands them to waiting ones
 * and tops up the music queue, in that order. A channel without a source counts its own time, and
 * attach() and detach() carry that time to and from the source. A null m_pContext means there is
 * no output, and the channel logic then runs without OpenAL calls.
 */
#include "platform/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/music_stream.h"
#include "platform/wav_file.h"

namespace {

// Four short buffers of music: about three quarters of a second at 44.1 kHz.
constexpr int kStreamBuffers = 4;
// At 44.1 kHz one buffer lasts about 0.19 s; the queue runs dry if update() stays away longer than
// all of them together.
constexpr int kStreamBufferFrames = 8192;

ALCdevice* alDevice(void* p) { return static_cast<ALCdevice*>(p); }

// NaN, negative and zero all count as silent.
float audibleVolume(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

} // namespace

// One slot of the channel table. A slot is live from play() to release(), and its generation
// outlives each use so that old handles can be told from new ones.
struct audioDevice::channel {
    uint32_t iGeneration = 1;
    bool bLive = false;
    int iBuffer = 0;
    bool bLoop = false;
    bool bPositional = false;
    bool bPaused = false;
    float flVolume = 0.0f;
    vec3 vPosition;
    float flMaxDistance = 0.0f;
    // Seconds into the sound. It is the true position only while no source is held; with a source
    // it is a copy refreshed by moveTimeOn() and detach().
    float flTime = 0.0f;
    // Index into m_aSources, or -1 while virtual. m_aSourceOwner holds the reverse link, and
    // attach() and detach() change both together.
    int iSource = -1;
};

// At least one real source is asked for, even when the caller passes zero or less.
audioDevice::audioDevice(int realSources) : m_iRealSources(std::max(1, realSources))
{
    // The table is never resized again, so channel pointers and references stay valid for the life
    // of the device.
    m_aChannels.resize(kVirtualChannels);
    m_aFreeSlots.reserve(kVirtualChannels);
    // Pushed from high to low because slots are taken from the back: slot 0 goes out first, then
    // slot 1.
    for (int i = kVirtualChannels - 1; i >= 0; --i) m_aFreeSlots.push_back(i);
    m_aWanting.reserve(kVirtualChannels);
}

audioDevice::~audioDevice()
{
    if (!m_pContext) return;
    // Another output may have been made current since.
    alcMakeContextCurrent(static_cast<ALCcontext*>(m_pContext));
    // Sources are emptied and deleted before the buffers, since OpenAL refuses to delete a buffer
    // that is still attached to a source.
    closeStream();
    stopAll();
    alDeleteSources(static_cast<ALsizei>(m_aSources.size()), m_aSources.data());
    alDeleteSources(1, &m_iStreamSource);
    alDeleteBuffers(static_cast<ALsizei>(m_aStreamBuffers.size()), m_aStreamBuffers.data());
    for (const buffer& b : m_aBuffers)
        if (b.iName) alDeleteBuffers(1, &b.iName);
    // A context has to stop being current before it can be destroyed, and the device can close
    // only once its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_pContext));
    alcCloseDevice(alDevice(m_pDevice));
}

bool audioDevice::openOutput(int& code, std::string& error)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        // With no device to ask, the error of a failed open is read from the null device.
        code = static_cast<int>(alcGetError(nullptr));
        error = "no audio output device could be opened";
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The code and its text belong to the device, so both are fetched before it is closed.
        code = static_cast<int>(alcGetError(device));
        const ALCchar* text = alcGetString(device, static_cast<ALCenum>(code));
        error = text ? text : "no audio context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    // Both members are set only after everything above succeeded, so a failed open leaves the
    // object without output.
    m_pDevice = device;
    m_pContext = context;
    createSources();
    return true;
}

bool audioDevice::openLoopback(int rate, std::string& error)
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the loopback output is missing";
        return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device || !render) {
        error = "the loopback output cannot be opened";
        return false;
    }
    // Pairs of name and value ended by 0. HRTF and the limiter are turned off so that neither
    // alters the mixed samples.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "the loopback output refused its format";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    m_pDevice = device;
    m_pContext = context;
    m_pRender = reinterpret_cast<void (*)(void*, void*, int)>(render);
    createSources();
    return true;
}

void audioDevice::createSources()
{
    // The library's own distance model is the one the game wants: full at the
    // source, silent from the max distance on, a straight line between.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    // The output may allow fewer sources than asked for; the pool then simply ends at the last one
    // that could be made.
    for (int i = 0; i < m_iRealSources; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        m_aSources.push_back(source);
        m_aSourceOwner.push_back(-1);
    }
    alGenSources(1, &m_iStreamSource);
    // Placed at the listener itself and without rolloff, music keeps its volume wherever the
    // listener goes.
    alSourcei(m_iStreamSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_iStreamSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(m_iStreamSource, AL_ROLLOFF_FACTOR, 0.0f);
    m_aStreamBuffers.resize(kStreamBuffers);
    alGenBuffers(kStreamBuffers, m_aStreamBuffers.data());
    // OpenAL holds an error until it is read. Clearing it here, as at the end of other methods,
    // keeps an old one from being blamed on the next checked call.
    alGetError();
}

void audioDevice::renderLoopback(float* stereo, int frames)
{
    if (m_pRender && frames > 0) m_pRender(m_pDevice, stereo, frames);
}

// Adds a sound to the table and answers its position plus one, so the first sound, at index 0,
// gets id 1. An empty sound adds nothing.
int audioDevice::createBuffer(const wavSound& sound)
{
    if (sound.frames() <= 0) return 0;
    buffer b;
    b.flSeconds = sound.seconds();
    if (m_pContext) {
        alGenBuffers(1, &b.iName);
        alBufferData(b.iName, sound.iChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sound.aSamples.data(),
                     static_cast<ALsizei>(sound.aSamples.size() * sizeof(int16_t)), sound.iRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b.iName);
            // The entry stays with name 0 and its length, as it does without an output: the sound
            // can be started and timed, but acquireSource() never gives it a source.
            b.iName = 0;
        }
    }
    m_aBuffers.push_back(b);
    return static_cast<int>(m_aBuffers.size());
}

// Unknown ids, 0 included, count as zero seconds long, which is how play() turns them away.
float audioDevice::bufferSeconds(int id) const
{
    return id > 0 && id <= static_cast<int>(m_aBuffers.size()) ? m_aBuffers[static_cast<size_t>(id - 1)].flSeconds
                                                               : 0.0f;
}

// Resolves a handle to its channel, or null once the sound has ended, even if the slot already
// plays something else. The public calls on a handle go through here.
audioDevice::channel* audioDevice::find(soundHandle handle)
{
    if (!handle.isSet() || handle.iSlot >= m_aChannels.size()) return nullptr;
    channel& c = m_aChannels[handle.iSlot];
    return c.bLive && c.iGeneration == handle.iGeneration ? &c : nullptr;
}

const audioDevice::channel* audioDevice::find(soundHandle handle) const
{
    return const_cast<audioDevice*>(this)->find(handle);
}

// The level used to rank channels for sources, from 0 to 1. It repeats the falloff set up in
// applyPlacement(), so the two must change together: at volume 0.5, 25 units away with a max
// distance of 100, it is 0.5 * 0.75 = 0.375.
float audioDevice::audibility(const channel& c) const
{
    if (c.bPaused) return 0.0f;
    const float volume = audibleVolume(c.flVolume);
    if (!c.bPositional) return volume;
    // Written as a negated comparison so that NaN is caught along with zero and negative
    // distances, before the division.
    if (!(c.flMaxDistance > 0.0f)) return 0.0f;
    const float gain = 1.0f - (c.vPosition - m_vListener).length() / c.flMaxDistance;
    return gain > 0.0f ? volume * gain : 0.0f;
}

// Starts a sound even when it cannot be heard yet; it then stays virtual until placeSources()
// finds it audible.
soundHandle audioDevice::play(const soundStart& start)
{
    if (bufferSeconds(start.iBuffer) <= 0.0f) return {};
    if (m_aFreeSlots.empty()) {
        // A full table: the least audible one-shot ends for the new sound.
        int weakest = -1;
        for (int i = 0; i < kVirtualChannels; ++i) {
            const channel& c = m_aChannels[static_cast<size_t>(i)];
            // Paused and out-of-range one-shots have level 0 and so go first; on a tie the lowest
            // slot goes. If all channels loop, nothing gives way and the handle comes back unset.
            if (!c.bLoop && (weakest < 0 || audibility(c) < audibility(m_aChannels[static_cast<size_t>(weakest)])))
                weakest = i;
        }
        if (weakest < 0) return {};
        // The released slot lands at the back of the free list, where the next lines pick it up.
        release(weakest);
    }
    const int slot = m_aFreeSlots.back();
    m_aFreeSlots.pop_back();
    channel& c = m_aChannels[static_cast<size_t>(slot)];
    c.bLive = true;
    c.iBuffer = start.iBuffer;
    c.bLoop = start.bLoop;
    c.bPositional = start.bPositional;
    c.bPaused = start.bPaused;
    c.flVolume = start.flVolume;
    c.vPosition = start.vPosition;
    c.flMaxDistance = start.flMaxDistance;
    const float length = bufferSeconds(start.iBuffer);
    // An offset past the end wraps, for one-shots too: 5 s into a 2 s sound starts at 1 s.
    c.flTime = start.flOffset > 0.0f ? std::fmod(start.flOffset, length) : 0.0f;
    c.iSource = -1;
    if (audibility(c) > 0.0f) acquireSource(slot);
    return {static_cast<uint32_t>(slot), c.iGeneration};
}

// The one way a channel ends. Raising the generation makes outstanding handles stale at once; an
// idle slot is left alone, so it cannot enter the free list twice.
void audioDevice::release(int slot)
{
    channel& c = m_aChannels[static_cast<size_t>(slot)];
    if (!c.bLive) return;
    // Has to come before the slot is freed, or the source would stay marked as owned by a channel
    // that no longer plays.
    if (c.iSource >= 0) detach(slot);
    c.bLive = false;
    // Never 0, which marks an unset handle.
    c.iGeneration = c.iGeneration == UINT32_MAX ? 1 : c.iGeneration + 1;
    m_aFreeSlots.push_back(slot);
}

void audioDevice::stop(soundHandle handle)
{
    if (find(handle)) release(static_cast<int>(handle.iSlot));
}

void audioDevice::stopAll()
{
    for (int i = 0; i < kVirtualChannels; ++i) release(i);
}

void audioDevice::setVolume(soundHandle handle, float volume)
{
    channel* c = find(handle);
    if (!c) return;
    c->flVolume = volume;
    // A volume of 0 only silences the source here; the next placeSources() takes it away.
    if (c->iSource >= 0) alSourcef(m_aSources[static_cast<size_t>(c->iSource)], AL_GAIN, audibleVolume(volume));
}

void audioDevice::setPosition(soundHandle handle, const vec3& at)
{
    channel* c = find(handle);
    if (!c) return;
    c->vPosition = at;
    if (c->iSource >= 0) applyPlacement(m_aSources[static_cast<size_t>(c->iSource)], *c);
}

// Pausing gives the source back at once and keeps the position. Resuming asks for one straight
// away, and if none can be had the sound goes on virtually.
void audioDevice::setPaused(soundHandle handle, bool paused)
{
    channel* c = find(handle);
    if (!c || c->bPaused == paused) return;
    c->bPaused = paused;
    const int slot = static_cast<int>(handle.iSlot);
    if (paused && c->iSource >= 0)
        detach(slot);
    else if (!paused && audibility(*c) > 0.0f)
        acquireSource(slot);
}

bool audioDevice::isPlaying(soundHandle handle) const { return find(handle) != nullptr; }

float audioDevice::playTime(soundHandle handle) const
{
    const channel* c = find(handle);
    if (!c) return 0.0f;
    if (c->iSource >= 0) {
        ALfloat offset = 0.0f;
        // Asked of the source directly, as flTime is only as fresh as the last update.
        alGetSourcef(m_aSources[static_cast<size_t>(c->iSource)], AL_SEC_OFFSET, &offset);
        return offset;
    }
    return c->flTime;
}

bool audioDevice::holdsSource(soundHandle handle) const
{
    const channel* c = find(handle);
    return c && c->iSource >= 0;
}

float audioDevice::volume(soundHandle handle) const
{
    const channel* c = find(handle);
    return c ? c->flVolume : 0.0f;
}

int audioDevice::channelsInUse() const { return kVirtualChannels - static_cast<int>(m_aFreeSlots.size()); }

int audioDevice::sourcesInUse() const
{
    return static_cast<int>(std::count_if(m_aSourceOwner.begin(), m_aSourceOwner.end(), [](int o) { return o >= 0; }));
}

void audioDevice::applyPlacement(uint32_t source, const channel& c) const
{
    if (c.bPositional) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, c.vPosition.x, c.vPosition.y, c.vPosition.z);
        // With a reference distance of 0 the linear model gives 1 - distance / max distance, the
        // same line audibility() computes.
        alSourcef(source, AL_REFERENCE_DISTANCE, 0.0f);
        alSourcef(source, AL_MAX_DISTANCE, c.flMaxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
}

// Lends a free source to a channel that has none and goes on from flTime. The buffer must have an
// OpenAL name, which acquireSource() checks.
void audioDevice::attach(int slot, int source)
{
    channel& c = m_aChannels[static_cast<size_t>(slot)];
    const ALuint name = m_aSources[static_cast<size_t>(source)];
    m_aSourceOwner[static_cast<size_t>(source)] = slot;
    c.iSource = source;
    alSourcei(name, AL_BUFFER, static_cast<ALint>(m_aBuffers[static_cast<size_t>(c.iBuffer - 1)].iName));
    alSourcei(name, AL_LOOPING, c.bLoop ? AL_TRUE : AL_FALSE);
    applyPlacement(name, c);
    alSourcef(name, AL_GAIN, audibleVolume(c.flVolume));
    // The offset needs the buffer to be set already, and being set before the start it makes
    // playback begin there instead of at zero.
    alSourcef(name, AL_SEC_OFFSET, c.flTime);
    alSourcePlay(name);
    alGetError();
}

void audioDevice::detach(int slot)
{
    channel& c = m_aChannels[static_cast<size_t>(slot)];
    const ALuint name = m_aSources[static_cast<size_t>(c.iSource)];
    ALfloat offset = 0.0f;
    // Read before the stop, because a stopped source reports offset 0 and the sound would later
    // come back from its beginning.
    alGetSourcef(name, AL_SEC_OFFSET, &offset);
    c.flTime = offset;
    alSourceStop(name);
    // Letting go of the buffer is allowed only once the source has stopped.
    alSourcei(name, AL_BUFFER, 0);
    alGetError();
    m_aSourceOwner[static_cast<size_t>(c.iSource)] = -1;
    c.iSource = -1;
}

// A free source, or that of the least audible one-shot quieter than this
// channel; loops never give theirs away.
bool audioDevice::acquireSource(int slot)
{
    const channel& c = m_aChannels[static_cast<size_t>(slot)];
    if (!m_pContext || m_aBuffers[static_cast<size_t>(c.iBuffer - 1)].iName == 0) return false;
    int weakest = -1;
    // Starting from the channel's own level means that only a strictly quieter holder gives way,
    // so two equally loud sounds don't take the source from each other every frame. At 0.6 against
    // one-shots at 0.4 and 0.2, the one at 0.2 loses its source.
    float weakestLevel = audibility(c);
    for (size_t i = 0; i < m_aSourceOwner.size(); ++i) {
        const int owner = m_aSourceOwner[i];
        if (owner < 0) {
            attach(slot, static_cast<int>(i));
            return true;
        }
        const channel& holder = m_aChannels[static_cast<size_t>(owner)];
        const float level = audibility(holder);
        if (!holder.bLoop && level < weakestLevel) {
            weakest = static_cast<int>(i);
            weakestLevel = level;
        }
    }
    if (weakest < 0) return false;
    // The loser is not ended: it goes on as a virtual channel from the position saved here.
    detach(m_aSourceOwner[static_cast<size_t>(weakest)]);
    attach(slot, weakest);
    return true;
}

void audioDevice::moveTimeOn(float dt)
{
    // Negative and NaN steps count as zero, so virtual time never runs backwards.
    const float step = dt > 0.0f ? dt : 0.0f;
    for (int slot = 0; slot < kVirtualChannels; ++slot) {
        channel& c = m_aChannels[static_cast<size_t>(slot)];
        if (!c.bLive) continue;
        if (c.iSource >= 0) {
            const ALuint name = m_aSources[static_cast<size_t>(c.iSource)];
            ALint state = AL_STOPPED;
            alGetSourcei(name, AL_SOURCE_STATE, &state);
            // A looping source doesn't stop by itself and pausing detaches, so a stopped source
            // means a one-shot has reached its end.
            if (state == AL_STOPPED) {
                release(slot);
                continue;
            }
            alGetSourcef(name, AL_SEC_OFFSET, &c.flTime);
            continue;
        }
        if (c.bPaused) continue;
        const float length = bufferSeconds(c.iBuffer);
        c.flTime += step;
        // The rest of this pass does for virtual channels what the source does for real ones: a 2
        // s loop at 1.9 s moved on by 0.3 s continues at 0.2 s, while a one-shot ends.
        if (c.flTime < length) continue;
        if (c.bLoop)
            c.flTime = std::fmod(c.flTime, length);
        else
            release(slot);
    }
}

// Sources of channels gone silent are all taken back in the first pass, so the waiting channels
// find them free in the second.
void audioDevice::placeSources()
{
    m_aWanting.clear();
    for (int slot = 0; slot < kVirtualChannels; ++slot) {
        const channel& c = m_aChannels[static_cast<size_t>(slot)];
        if (!c.bLive) continue;
        const float level = audibility(c);
        if (c.iSource >= 0 && level <= 0.0f)
            detach(slot);
        else if (c.iSource < 0 && level > 0.0f)
            m_aWanting.push_back({level, slot});
    }
    if (m_aWanting.empty() || !m_pContext) return;
    // Loudest first. Once no source is free and no quieter one-shot holds one, channels further
    // down the list would fare no better.
    std::sort(m_aWanting.begin(), m_aWanting.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& wanting : m_aWanting)
        if (!acquireSource(wanting.second)) break;
}

void audioDevice::setListener(const vec3& at, const vec3& forward, const vec3& up)
{
    // Kept even without an output, since audibility() measures from it.
    m_vListener = at;
    if (!m_pContext) return;
    const ALfloat orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, at.x, at.y, at.z);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
}

void audioDevice::update(float dt)
{
    // Ended sounds are released first so that their sources can be handed out in the same frame.
    moveTimeOn(dt);
    placeSources();
    updateStream();
}

void audioDevice::closeStream()
{
    if (m_pContext && m_iStreamSource) {
        alSourceStop(m_iStreamSource);
        // Setting no buffer on a stopped source drops its whole queue, which frees every stream
        // buffer for the next startStream().
        alSourcei(m_iStreamSource, AL_BUFFER, 0);
        alGetError();
    }
    m_pStream.reset();
    m_bStreamPlaying = false;
    m_lStreamFrames = 0;
}

// The old stream is closed before the new file is tried, so a failure leaves no music playing.
// Without an output the file is still opened for its length, but nothing is queued.
double audioDevice::startStream(const char* path, float volume, std::string& reason)
{
    closeStream();
    m_pStream = std::make_unique<musicStream>();
    if (!m_pStream->open(path, reason)) {
        m_pStream.reset();
        return 0.0;
    }
    m_flStreamVolume = volume;
    if (m_pContext) {
        alSourcef(m_iStreamSource, AL_GAIN, audibleVolume(volume));
        // The whole queue is filled before the start; a short file may leave some buffers
        // unqueued.
        for (ALuint name : m_aStreamBuffers) fillStreamBuffer(name);
        alSourcePlay(m_iStreamSource);
        alGetError();
        m_bStreamPlaying = true;
    }
    return m_pStream->seconds();
}

void audioDevice::fillStreamBuffer(uint32_t name)
{
    const int channels = m_pStream->channels();
    m_aStreamScratch.resize(static_cast<size_t>(kStreamBufferFrames * channels));
    const int frames = m_pStream->read(m_aStreamScratch.data(), kStreamBufferFrames);
    // At the end of the file the buffer is left out of the queue. The queue shrinks that way until
    // updateStream() sees it empty.
    if (frames <= 0) return;
    alBufferData(name, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_aStreamScratch.data(),
                 static_cast<ALsizei>(frames * channels * static_cast<int>(sizeof(int16_t))), m_pStream->rate());
    alSourceQueueBuffers(m_iStreamSource, 1, &name);
    m_lStreamFrames += frames;
}

void audioDevice::setStreamVolume(float volume)
{
    m_flStreamVolume = volume;
    if (m_pContext && m_pStream) alSourcef(m_iStreamSource, AL_GAIN, audibleVolume(volume));
}

bool audioDevice::isStreamPlaying() const { return m_bStreamPlaying; }

void audioDevice::updateStream()
{
    // Returning early here keeps m_pStream from being used by fillStreamBuffer() when no stream is
    // open.
    if (!m_pContext || !m_bStreamPlaying) return;
    ALint processed = 0;
    alGetSourcei(m_iStreamSource, AL_BUFFERS_PROCESSED, &processed);
    // Only played buffers can be taken off the queue; each is refilled and goes back on at the
    // end, which keeps the music in order.
    for (ALint i = 0; i < processed; ++i) {
        ALuint name = 0;
        alSourceUnqueueBuffers(m_iStreamSource, 1, &name);
        fillStreamBuffer(name);
    }
    ALint queued = 0;
    ALint state = AL_STOPPED;
    alGetSourcei(m_iStreamSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(m_iStreamSource, AL_SOURCE_STATE, &state);
    // Checked after refilling, so an empty queue means the file has no more frames and the last
    // buffer has been played.
    if (queued == 0) {
        m_bStreamPlaying = false;
    } else if (state != AL_PLAYING) {
        // A long frame let the queue run dry; it goes on where it stopped.
        alSourcePlay(m_iStreamSource);
    }
    alGetError();
}
