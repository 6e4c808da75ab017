#pragma once

#include "core/str.h"
#include "core/vec.h"

class playingSound;

// The looping sound of a building's machine (a wheel, a mill's works). It
// starts silent at the building's first running update, with a random start
// offset so that neighbours do not sound in step, and is heard only while
// the machine runs and the game is not paused. The world keeps the sound
// until the level is cleared; it is never saved and starts again after a
// load.
class machineLoop {
public:
    static constexpr float START_OFFSET_SPAN = 3.0f;
    static constexpr float RANGE = 700.0f;

    machineLoop() = default;
    machineLoop(const machineLoop&) = delete;
    machineLoop& operator=(const machineLoop&) = delete;
    ~machineLoop() { stop(); }

    // One frame: starts the loop of `file` at `at` when none plays, then
    // sets its level, `level` while running and unpaused, else 0.
    void update(const char* file, const vec3& at, bool running, float level);
    // The sound goes (the building is gone).
    void stop();
    bool isStarted() const { return m_bStarted; }

private:
    // An output without a device gives no sound to hold: the loop counts as
    // started all the same, so it is asked for once.
    playingSound* m_pSound = nullptr;
    bool m_bStarted = false;
};
