#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/vec.h"

struct wavSound;
class musicStream;

// A started sound: a slot of the virtual channel table and the generation the
// slot had then. Once the sound ends and the slot is reused, the handle no
// longer matches and every call on it does nothing.
struct soundHandle {
    uint32_t iSlot = 0;
    uint32_t iGeneration = 0; // 0: no sound was started

    bool isSet() const { return iGeneration != 0; }
};

struct soundStart {
    int iBuffer = 0;
    bool bLoop = false;
    // Positional sounds fade linearly from full at their point to silence at
    // the max distance; the others play at their volume wherever the listener is.
    bool bPositional = false;
    float flVolume = 1.0f;
    vec3 vPosition;
    float flMaxDistance = 0.0f;
    float flOffset = 0.0f; // seconds into the sound
    bool bPaused = false;
};

// The sound output: virtual channels with generation-counted handles over a
// small pool of real sources, decoded buffers, the listener and one music
// stream. A channel that cannot be heard (paused, silent, beyond its max
// distance) holds no source but keeps counting its play time, so it comes in
// at the right point when it becomes audible. Without an output device every
// channel stays virtual: sounds start, run their length and end unheard.
class audioDevice {
public:
    static constexpr int kVirtualChannels = 512;
    static constexpr int kDefaultSources = 32;

    explicit audioDevice(int realSources = kDefaultSources);
    ~audioDevice();
    audioDevice(const audioDevice&) = delete;
    audioDevice& operator=(const audioDevice&) = delete;

    // The system's default output. False with the backend's code and text
    // when none can be opened; the device then stays silent.
    bool openOutput(int& code, std::string& error);
    // An output that mixes only when asked (stereo floats at the rate, no
    // HRTF); for tests and measurements.
    bool openLoopback(int rate, std::string& error);
    bool hasOutput() const { return m_pContext != nullptr; }
    // Mixes frames of interleaved stereo floats from a loopback output.
    void renderLoopback(float* stereo, int frames);

    // Uploads a sound; positional plays need one channel. Answers the buffer
    // id (above 0), or 0 for an empty sound.
    int createBuffer(const wavSound& sound);
    float bufferSeconds(int buffer) const;

    // Never fails while a channel is free or a one-shot can give way; an
    // unset handle otherwise.
    soundHandle play(const soundStart& start);
    void stop(soundHandle handle);
    void stopAll();
    void setVolume(soundHandle handle, float volume);
    void setPosition(soundHandle handle, const vec3& at);
    void setPaused(soundHandle handle, bool paused);
    bool isPlaying(soundHandle handle) const;
    // Seconds into the sound; 0 for a handle that no longer plays.
    float playTime(soundHandle handle) const;
    bool holdsSource(soundHandle handle) const;
    // The volume last set; 0 for a handle that no longer plays.
    float volume(soundHandle handle) const;
    int channelsInUse() const;
    int sourcesInUse() const;

    void setListener(const vec3& at, const vec3& forward, const vec3& up);
    // Once a frame: ends finished one-shots, moves play time on, gives the
    // real sources to the most audible channels and refills the music stream.
    void update(float dt);

    // Starts a music file as a plain stereo or mono sound; the stream before
    // it is closed. Answers its length in seconds (0 when it cannot be read).
    double startStream(const char* path, float volume, std::string& reason);
    void setStreamVolume(float volume);
    bool isStreamPlaying() const;
    float streamVolume() const { return m_flStreamVolume; }
    // Frames handed to the output since the stream started.
    long streamFramesQueued() const { return m_lStreamFrames; }

private:
    struct channel;
    struct buffer {
        uint32_t iName = 0;
        float flSeconds = 0.0f;
    };

    channel* find(soundHandle handle);
    const channel* find(soundHandle handle) const;
    float audibility(const channel& c) const;
    void release(int slot);
    bool acquireSource(int slot);
    void attach(int slot, int source);
    void detach(int slot);
    void applyPlacement(uint32_t source, const channel& c) const;
    void moveTimeOn(float dt);
    void placeSources();
    void createSources();
    void closeStream();
    void fillStreamBuffer(uint32_t name);
    void updateStream();

    int m_iRealSources;
    void* m_pDevice = nullptr;  // ALCdevice
    void* m_pContext = nullptr; // ALCcontext
    void (*m_pRender)(void*, void*, int) = nullptr;
    std::vector<channel> m_aChannels;
    std::vector<int> m_aFreeSlots;
    std::vector<buffer> m_aBuffers; // id - 1
    std::vector<uint32_t> m_aSources;
    std::vector<int> m_aSourceOwner;               // channel slot, -1 when free
    std::vector<std::pair<float, int>> m_aWanting; // audibility, slot
    vec3 m_vListener;

    std::unique_ptr<musicStream> m_pStream;
    uint32_t m_iStreamSource = 0;
    std::vector<uint32_t> m_aStreamBuffers;
    std::vector<int16_t> m_aStreamScratch;
    float m_flStreamVolume = 1.0f;
    long m_lStreamFrames = 0;
    bool m_bStreamPlaying = false;
};
