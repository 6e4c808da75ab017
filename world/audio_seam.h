#pragma once

#include "core/str.h"
#include "core/vec.h"

class playingSound;

// What the simulation asks of the sound: a plain sound and a sound at a
// place in the world. The world owns the one in use.
class audioSeam {
public:
    virtual ~audioSeam() = default;

    virtual void playSound(const char* file) = 0;
    // A sound at a world point: its volume and the distance it carries.
    virtual void playSound3D(const str& file, const vec3& at, float volume, float range) = 0;
    // A vehicle's looping sound: started silent at a start offset in
    // seconds, kept in the world's list of playing sounds until the level
    // is cleared or its vehicle stops it; its owner sets place and level
    // every update.
    virtual playingSound* startLoop(const str& file, const vec3& at, float offset, float range) = 0;
    virtual void setLoop(playingSound* loop, const vec3& at, float level) = 0;
    virtual void stopLoop(playingSound* loop) = 0;
};

// Plays nothing.
class silentAudio : public audioSeam {
public:
    void playSound(const char*) override {}
    void playSound3D(const str&, const vec3&, float, float) override {}
    playingSound* startLoop(const str&, const vec3&, float, float) override { return nullptr; }
    void setLoop(playingSound*, const vec3&, float) override {}
    void stopLoop(playingSound*) override {}
};

#define VADREL_AUDIO_METHODS(X) X(playSound) X(playSound3D) X(startLoop) X(setLoop) X(stopLoop)
