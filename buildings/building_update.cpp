#include "buildings/building.h"

#include <algorithm>

#include "assets/model.h"
#include "buildings/building_resource.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/agent.h"
#include "ent/building_part.h"
#include "ent/particle_emitter.h"
#include "ent/particle_once.h"
#include "ent/task.h"
#include "world/map_view.h"

namespace ent {

void building::update()
{
}

void building::startFadeOut(const float&)
{
}

void building::removeNodesAndWalls()
{
}

void building::removeBuildStep(const int&, const int&)
{
}

void building::startEmitter()
{
    if (auto* emitter = dynamic_cast<particle_emitter*>(m_pEmitter))
        emitter->m_bActive = true;
}

void building::stopEmitter()
{
    if (auto* emitter = dynamic_cast<particle_emitter*>(m_pEmitter))
        emitter->m_bActive = false;
}

} // namespace ent
