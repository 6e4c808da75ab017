/*
 * Gives small pens their shared working order, fetching supplies first and then doing the pen's
 * own work, with feeds, yard walk and node places all read from the layout the derived kind passes
 * in.
 */
#include "buildings/farming/pen_keeper.h"

#include "ent/task.h"

namespace ent {

pen_keeper::pen_keeper(int32_t maxWorkers, int32_t livestockLimit, const penLayout& layout)
    : herd_keeper(maxWorkers), m_iLivestockLimit(livestockLimit), m_Layout(layout)
{
}

// Clears the pointer so that it does not dangle and the pen is free for another trader.
void pen_keeper::forgetFreed(base* freed)
{
    if (m_pDeliveringTrader == freed) m_pDeliveringTrader = nullptr;
}

void pen_keeper::createNodes() { createHerdNodes(m_Layout.m_vEntrance, m_Layout.m_vCartNode); }

std::shared_ptr<ai::task> pen_keeper::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    // A null plan means nothing is worth fetching now, and only then does planPenWork get its
    // turn.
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
    // One slot per resource type, so any list of distinct feeds fits; only the count is used.
    resource::type available[resource::COUNT];
    return animalPen::availableFeeds(*this, m_Layout.m_Feeds, available) > 0;
}

} // namespace ent
