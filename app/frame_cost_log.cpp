/*
 * Counts frames between beginFrame and endFrame and logs the rate once a stretch has run its
 * length. The first frame of a stretch also runs the pass timer, whose table endFrame logs; later
 * frames are only counted until logRate clears the flag.
 */
#include "app/frame_cost_log.h"

#include "core/log.h"

void frameCostLog::beginFrame(double now)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_flStretchStart = now;
    }
    if (m_bTimedThisStretch) return;
    m_timer.begin();
    m_bTiming = true;
}

void frameCostLog::endFrame(double now)
{
    ++m_iFrames;
    if (m_bTiming) {
        m_bTiming = false;
        m_bTimedThisStretch = true;
        logPasses(m_timer.end());
    }
    if (now - m_flStretchStart >= m_flStretchSeconds) logRate(now);
}

void frameCostLog::abandonFrame()
{
    // The stretch is not marked as timed here, so the next beginFrame starts the timer again.
    if (!m_bTiming) return;
    m_bTiming = false;
    m_timer.end();
}

void frameCostLog::logRate(double now)
{
    const double seconds = now - m_flStretchStart;
    logLine("frame costs: %.2f frames a second over %.1f s", m_iFrames / seconds, seconds);
    // The new stretch starts at this frame's time, so an overrun is not carried over.
    m_flStretchStart = now;
    m_iFrames = 0;
    m_bTimedThisStretch = false;
}

void frameCostLog::logPasses(const std::vector<framePassCost>& passes) const
{
    double total = 0.0;
    for (const framePassCost& p : passes) {
        logLine("frame pass: %s: %.1f ms on the GPU, %.1f ms waited, %lld pixels touched of a %lld pixel target",
                p.m_sPass.c_str(), p.m_flMilliseconds, p.m_flWallMilliseconds,
                static_cast<long long>(p.m_iPixelsTouched), static_cast<long long>(p.m_iTargetPixels));
        total += p.m_flWallMilliseconds;
    }
    logLine("frame pass: %zu passes, %.1f ms waited in all; table done", passes.size(), total);
}
