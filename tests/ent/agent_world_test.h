#pragma once

#include <memory>

#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_world.h"

// An agent of the kind a test needs; the kind decides how it turns, whether
// it opens doors and how high it stands. Citizens lead followers.
class testAgent : public ent::agent {
public:
    enum kind { WALKER, TRANSPORT, FISHING_BOAT, TRADING_BOAT };

    explicit testAgent(kind k = WALKER) : m_eKind(k) {}

    const char* className() const override { return "test_agent"; }
    bool isCitizen() const override { return m_eKind == WALKER; }
    bool isTransport() const override { return m_eKind != WALKER; }
    bool isFishingBoat() const override { return m_eKind == FISHING_BOAT; }
    bool isTradingBoat() const override { return m_eKind == TRADING_BOAT; }
    ent::agent* getFollower() const override { return m_pFollowerAgent; }
    void setFollower(ent::agent* follower) override { m_pFollowerAgent = follower; }

    kind m_eKind;
    ent::agent* m_pFollowerAgent = nullptr;
};

// A headless world in summer with a frame step of its own: agents are
// updated one at a time, the clock moved by the test. The bare world state
// unless a test looks at the view (agentWorldOf<headlessMapView>).
template <class Headless = headlessWorld>
struct agentWorldOf {
    Headless h;
    double time = 5000.0;

    agentWorldOf()
    {
        h.setGameTime(time);
        h.world().m_dFrameTime = 0.5;
    }

    testAgent* spawnAgent(const vec3& pos, testAgent::kind k = testAgent::WALKER)
    {
        auto* a = h.spawn(new testAgent(k));
        a->setPosition(pos);
        return a;
    }

    // One frame of `dt` time units for this agent.
    void step(ent::agent* a, double dt = 0.5)
    {
        time += dt;
        h.setGameTime(time);
        h.world().m_dFrameTime = dt;
        a->update();
    }

    // Frames until the test holds, at most `limit` of them.
    template <class Done>
    int stepUntil(ent::agent* a, Done done, int limit = 1000, double dt = 0.5)
    {
        int frames = 0;
        while (!done() && frames < limit) {
            step(a, dt);
            ++frames;
        }
        return frames;
    }
};
using agentWorld = agentWorldOf<>;

inline std::shared_ptr<ai::task> walkTo(NavNode* node, float wait = 0.0f, bool straight = true)
{
    auto t = std::make_shared<ai::task>();
    t->addWalkAndWait(node, wait, -1);
    if (straight) t->setWalkStraight();
    return t;
}
