#pragma once
// What each pass of a frame costs the GPU: while a timer is running, every
// pass the frame marks gets a time-elapsed query and a samples-passed query,
// so a benchmark or a test can tell which pass a frame's time goes to. Each
// pass is waited for before the next begins, so the driver's work lands in
// the pass that asked for it. No timer runs in the game, where a mark costs
// one pointer test.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct framePassCost {
    std::string m_sPass;
    // The viewport's size when the pass ended, and the samples that passed
    // the depth test while it ran.
    int64_t m_iTargetPixels = 0;
    int64_t m_iPixelsTouched = 0;
    // The GPU's time by its timer query, and the time from the pass's start
    // until the driver finished it.
    double m_flMilliseconds = 0.0;
    double m_flWallMilliseconds = 0.0;
};

class framePassTimer {
public:
    framePassTimer() = default;
    framePassTimer(const framePassTimer&) = delete;
    framePassTimer& operator=(const framePassTimer&) = delete;
    ~framePassTimer();

    // From here until end, the frame's marks are timed by this timer.
    void begin();
    // Closes the pass running and opens the named one, named within the
    // section begun last ("main scene / terrain").
    void mark(const char* pass);
    // A part of the frame whose passes follow (the main scene, a shadow
    // map); it is timed as a pass of its own until the first of them.
    void section(const char* name);
    // Closes the last pass, waits for the queries and returns the passes in
    // the order they ran; the same name twice adds up under its first place.
    std::vector<framePassCost> end();

private:
    struct pass {
        std::string m_sName;
        int64_t m_iTargetPixels = 0;
        uint32_t m_iTimeQuery = 0;
        uint32_t m_iSamplesQuery = 0;
        std::chrono::steady_clock::time_point m_start;
        double m_flWallMilliseconds = 0.0;
    };
    void closeRunning();
    void keepQueriesOfLastFrame();

    std::string m_sSection;
    std::vector<pass> m_aPasses;
    // Queries made by earlier frames, reused before new ones are made. A
    // query keeps the target it was first begun with, so the two kinds are
    // kept apart: a timer query begun as a samples query fails to begin.
    std::vector<uint32_t> m_aSpareTimeQueries;
    std::vector<uint32_t> m_aSpareSamplesQueries;
    bool m_bRunning = false;
};

// Marks the start of a pass, or of a section, for the timer running, if any.
void markFramePass(const char* pass);
void markFrameSection(const char* name);
