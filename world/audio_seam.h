#pragma once

#include "core/str.h"
#include "core/vec.h"

// What the simulation asks of the sound: a plain sound and a sound at a
// place in the world. The world owns the one in use.
class audioSeam {
public:
    virtual ~audioSeam() = default;

    virtual void playSound(const char* file) = 0;
    // A sound at a world point: its volume and the distance it carries.
    virtual void playSound3D(const str& file, const vec3& at, float volume, float range) = 0;
};

// Plays nothing.
class silentAudio : public audioSeam {
public:
    void playSound(const char*) override {}
    void playSound3D(const str&, const vec3&, float, float) override {}
};

#define VADREL_AUDIO_METHODS(X) X(playSound) X(playSound3D)
