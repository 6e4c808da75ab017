#pragma once
// What the running game's frames cost, for a person reading log.txt: the
// frame rate over each stretch of time, and the passes of one frame in each
// stretch with the GPU time and pixels each took. Only one frame in a
// stretch is timed, since timing waits for every pass and slows the frame.

#include "render/frame_pass_timer.h"

class frameCostLog {
public:
    // A stretch lasts this many seconds of the frame clock.
    explicit frameCostLog(double stretchSeconds = 10.0) : m_flStretchSeconds(stretchSeconds) {}

    // Around the part of a world frame to time, with the frame clock's
    // seconds; the first frame is timed at once.
    void beginFrame(double now);
    void endFrame(double now);
    // Ends a frame left running (a close in the middle of it) without a log.
    void abandonFrame();

private:
    void logRate(double now);
    void logPasses(const std::vector<framePassCost>& passes) const;

    double m_flStretchSeconds;
    framePassTimer m_timer;
    bool m_bTiming = false;
    bool m_bStarted = false;
    double m_flStretchStart = 0.0;
    int m_iFrames = 0;
    // A frame is timed once the stretch it falls in has none timed yet.
    bool m_bTimedThisStretch = false;
};
