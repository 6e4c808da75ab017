#include "buildings/farming/pen_keeper.h"

#include "buildings/production/burn_works.h"
#include "ent/task.h"

namespace ent {

pen_keeper::pen_keeper(int32_t maxWorkers, const penLayout& layout) : herd_keeper(maxWorkers), m_Layout(layout) {}

void pen_keeper::createNodes()
{
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(m_Layout.m_vEntrance), true, false, false, true);
    if (!m_pCartNode) m_pCartNode = addNode(m_matWorld.transformPoint(m_Layout.m_vCartNode), true, false, false, true);
    building::createNodes();
}

std::shared_ptr<ai::task> pen_keeper::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    if (std::shared_ptr<ai::task> plan = animalPen::fetchTask(*this, c, chooseResourceToFetch())) return plan;
    if (std::shared_ptr<ai::task> plan = planPenWork()) return plan;
    return building::getNextTask(c);
}

resource pen_keeper::chooseResourceToFetch()
{
    return animalPen::chooseFetch(*this, m_Layout.m_Feeds, m_Layout.m_flFeedBeforeWater);
}

vec3 pen_keeper::yardPointFrom(const vec3& from) const { return animalPen::yardPoint(*this, m_Layout.m_Walk, from); }

bool pen_keeper::hasFeed() const
{
    resource::type available[resource::COUNT];
    return animalPen::availableFeeds(*this, m_Layout.m_Feeds, available) > 0;
}

void pen_keeper::refreshPanel() { burnWorks::rebuildPanelOf(*this); }

} // namespace ent
