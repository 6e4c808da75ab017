#include "render/frame_pass_timer.h"

#include <algorithm>

#include "platform/gl_functions.h"

namespace {

framePassTimer* gpRunningTimer = nullptr;

uint32_t takeQuery(std::vector<uint32_t>& spare)
{
    uint32_t query = 0;
    if (spare.empty()) {
        glGenQueries(1, &query);
    } else {
        query = spare.back();
        spare.pop_back();
    }
    return query;
}

} // namespace

framePassTimer::~framePassTimer()
{
    if (gpRunningTimer == this) gpRunningTimer = nullptr;
    keepQueriesOfLastFrame();
    for (std::vector<uint32_t>* spare : {&m_aSpareTimeQueries, &m_aSpareSamplesQueries}) {
        if (!spare->empty()) glDeleteQueries(static_cast<GLsizei>(spare->size()), spare->data());
    }
}

void framePassTimer::keepQueriesOfLastFrame()
{
    for (const pass& p : m_aPasses) {
        m_aSpareTimeQueries.push_back(p.m_iTimeQuery);
        m_aSpareSamplesQueries.push_back(p.m_iSamplesQuery);
    }
    m_aPasses.clear();
}

void framePassTimer::begin()
{
    keepQueriesOfLastFrame();
    m_sSection.clear();
    m_bRunning = false;
    gpRunningTimer = this;
}

void framePassTimer::closeRunning()
{
    // A software driver rasterises what it was given when it flushes, later
    // than the draw: waiting for the pass here keeps its work inside it.
    glFinish();
    if (!m_bRunning) return;
    pass& running = m_aPasses.back();
    running.m_flWallMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - running.m_start).count();
    // A pass sets its viewport as it begins: the one it ends with is its target.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    running.m_iTargetPixels = static_cast<int64_t>(viewport[2]) * viewport[3];
    glEndQuery(GL_TIME_ELAPSED);
    glEndQuery(GL_SAMPLES_PASSED);
    // The ends go to the driver on their own, ahead of the next pass's draws.
    glFinish();
    m_bRunning = false;
}

void framePassTimer::section(const char* name)
{
    m_sSection.clear();
    mark(name);
    m_sSection = name;
}

void framePassTimer::mark(const char* name)
{
    // A section's own check before it begins names no pass of its own.
    if (m_sSection == name) return;
    closeRunning();
    pass p;
    p.m_sName = m_sSection.empty() ? std::string(name) : m_sSection + " / " + name;
    p.m_iTimeQuery = takeQuery(m_aSpareTimeQueries);
    p.m_iSamplesQuery = takeQuery(m_aSpareSamplesQueries);
    p.m_start = std::chrono::steady_clock::now();
    glBeginQuery(GL_TIME_ELAPSED, p.m_iTimeQuery);
    glBeginQuery(GL_SAMPLES_PASSED, p.m_iSamplesQuery);
    m_aPasses.push_back(std::move(p));
    m_bRunning = true;
}

std::vector<framePassCost> framePassTimer::end()
{
    closeRunning();
    if (gpRunningTimer == this) gpRunningTimer = nullptr;
    std::vector<framePassCost> costs;
    for (const pass& p : m_aPasses) {
        GLuint64 nanoseconds = 0, samples = 0;
        glGetQueryObjectui64v(p.m_iTimeQuery, GL_QUERY_RESULT, &nanoseconds);
        glGetQueryObjectui64v(p.m_iSamplesQuery, GL_QUERY_RESULT, &samples);
        auto same =
            std::find_if(costs.begin(), costs.end(), [&](const framePassCost& c) { return c.m_sPass == p.m_sName; });
        if (same == costs.end()) {
            costs.push_back(framePassCost{p.m_sName, p.m_iTargetPixels, 0, 0.0, 0.0});
            same = costs.end() - 1;
        }
        same->m_iTargetPixels = std::max(same->m_iTargetPixels, p.m_iTargetPixels);
        same->m_iPixelsTouched += static_cast<int64_t>(samples);
        same->m_flMilliseconds += static_cast<double>(nanoseconds) / 1.0e6;
        same->m_flWallMilliseconds += p.m_flWallMilliseconds;
    }
    return costs;
}

void markFramePass(const char* pass)
{
    if (gpRunningTimer) gpRunningTimer->mark(pass);
}

void markFrameSection(const char* name)
{
    if (gpRunningTimer) gpRunningTimer->section(name);
}
