/*
 * Implements the simulation's sound interface on top of one map view, so callers need only know
 * audioSeam.
 */
#pragma once

#include "world/audio_seam.h"

class uiMapView;

// The sound the simulation hears: interface sounds and the world's effects.
class gameAudio : public audioSeam {
public:
    explicit gameAudio(uiMapView& world) : m_world(world) {}

    void playSound(const char* file) override;
    void playSound3D(const str& file, const vec3& at, float volume, float range) override;
    playingSound* startLoop(const str& file, const vec3& at, float offset, float range) override;
    void setLoop(playingSound* loop, const vec3& at, float level) override;
    void stopLoop(playingSound* loop) override;

private:
    // Held by reference and not owned: the map view must outlive this object.
    uiMapView& m_world;
};
