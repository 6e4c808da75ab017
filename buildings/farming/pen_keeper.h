#pragma once

#include <initializer_list>
#include <memory>

#include "buildings/farming/animal_pen.h"
#include "buildings/farming/herd_keeper.h"

namespace ent {

// What fixes a small pen's kind: the feeds its animals share, the walk of its
// yard, where its entrance and cart stop stand, and how much feed held or
// expected lets water be fetched first.
struct penLayout {
    std::initializer_list<resource::type> m_Feeds;
    animalPen::yardWalk m_Walk;
    vec3 m_vEntrance;
    vec3 m_vCartNode;
    float m_flFeedBeforeWater;
};

// A small-animal pen (the pigsty, the chicken coop): its workers fetch water
// first and then feed, and between fetches move the pen's animals on.
class pen_keeper : public herd_keeper {
public:
    // The player's slider: more adults than this go for meat.
    int32_t m_iLivestockLimit;
    // The trader whose animals are being taken in; another one waits.
    base* m_pDeliveringTrader = nullptr;
    // The next call from the pen, on the world's real time.
    double m_flNextSoundTime = 0.0;

    void createNodes() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    resource chooseResourceToFetch() override;
    vec3 getRandomYardPoint(const vec3& from) override { return yardPointFrom(from); }

    vec3 yardPointFrom(const vec3& from) const;
    void forgetFreed(base* freed) override;

protected:
    // The layout must outlive the pen: the kinds keep theirs as constants.
    pen_keeper(int32_t maxWorkers, int32_t livestockLimit, const penLayout& layout);

    const std::initializer_list<resource::type>& feeds() const { return m_Layout.m_Feeds; }
    // Whether any of the feeds lies free in stock.
    bool hasFeed() const;
    // The pen's own work once nothing is worth fetching; null when none.
    virtual std::shared_ptr<ai::task> planPenWork() = 0;

private:
    const penLayout& m_Layout;
};

} // namespace ent
