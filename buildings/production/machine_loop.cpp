/*
 * Starts a machine's loop on the first update, then only moves it and sets its level until it is
 * stopped; an update after that starts it anew.
 */
#include "buildings/production/machine_loop.h"

#include "core/random.h"
#include "world/world_seams.h"
#include "world/world_state.h"

void machineLoop::update(const char* file, const vec3& at, bool running, float level)
{
    audioSeam& audio = seams::audio();
    if (!m_bStarted) {
        // A fraction of 0.5 gives a start offset of 1.5.
        const float offset = presentationFraction() * START_OFFSET_SPAN;
        m_pSound = audio.startLoop(str(file), at, offset, RANGE);
        m_bStarted = true;
    }
    const bool heard = running && gpWorld && !gpWorld->m_bPaused;
    audio.setLoop(m_pSound, at, heard ? level : 0.0f);
}

void machineLoop::stop()
{
    if (!m_bStarted) return;
    seams::audio().stopLoop(m_pSound);
    m_pSound = nullptr;
    m_bStarted = false;
}
