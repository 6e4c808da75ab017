#pragma once

#include "core/str.h"
#include "platform/wav_file.h"

class audioDevice;

// One sound file, decoded once and kept for the whole run under its name.
// Loops, plain and positional plays all share it: how a sound plays is taken
// from each request, never from whoever asked first. Positional plays get
// a one-channel buffer, made once from a stereo file on first need.
class audio_track {
public:
    // Reads the file; one that cannot be read logs its error once and stays
    // silent (no buffer) for the rest of the run.
    audio_track(const wstr& name, audioDevice* device);
    virtual ~audio_track();
    audio_track(const audio_track&) = delete;
    audio_track& operator=(const audio_track&) = delete;

    // The buffer id for a play (0: silent).
    int buffer(bool positional);
    bool isLoaded() const { return m_iBuffer != 0; }

    wstr m_sName;

private:
    audioDevice* m_pDevice;
    int m_iBuffer = 0;
    int m_iMonoBuffer = 0;
    // Kept only for a stereo file until its mono buffer is made.
    wavSound m_stereo;
};
