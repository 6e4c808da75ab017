/*
 * Gives the works that burn in charges their laborer settings, their smoke emitter and checked
 * values from a save. Each reader takes one value from the archive, so it must be called at the
 * point where that value was written. A bad value is logged and replaced, so loading goes on.
 */
#include "buildings/production/burn_works.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "ent/particle_emitter.h"
#include "world/world_state.h"

namespace burnWorks {

ent::particle_emitter* makeSmoke(ent::building& b, const vec3& local, int particles)
{
    if (!gpWorld) return nullptr;
    auto* smoke = new ent::particle_emitter();
    // Without a part or an instance value the lift is 0 and the smoke starts at the transformed
    // point itself.
    const float lift =
        b.m_aParts.isEmpty() || b.m_aParts[0]->m_aInstances.isEmpty() ? 0.0f : b.m_aParts[0]->m_aInstances[0];
    smoke->setup(b.m_matWorld.transformPoint(local) + vec3(0.0f, lift, 0.0f), particles);
    for (int i = 0; i < 3; ++i) smoke->m_aflColor[i] = 0.5f;
    smoke->m_flWinterFactor = 2.0f;
    gpWorld->m_aNewEnts.push(smoke);
    smoke->setTypeName();
    return smoke;
}

void setBurnDefaults(ent::building& b)
{
    b.m_bLaborerByHands = true;
    b.m_bLaborerByCart = true;
    b.m_bNoStorage = true;
    b.m_bShowHiring = false;
    b.m_iMaxWorkers = 0;
}

int32_t readPhase(archive& ar, const ent::building& b, int32_t last)
{
    int32_t phase;
    ar.readInt(phase);
    if (phase >= 0 && phase <= last) return phase;
    logLine("WARNING: %s: phase %d is not one it knows; it starts from the first", b.className(), phase);
    return 0;
}

float readBurnProgress(archive& ar, const ent::building& b)
{
    float progress;
    ar.readInt(progress);
    if (progress >= 0.0f && progress <= 1.0f) return progress;
    // NaN fails both comparisons above and a clamp would not remove it, so it becomes 0 here; 1.3
    // becomes 1 and -0.2 becomes 0.
    const float clamped = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    logLine("WARNING: %s: burn progress %g is out of its range; %g is kept", b.className(),
            static_cast<double>(progress), static_cast<double>(clamped));
    return clamped;
}

} // namespace burnWorks
