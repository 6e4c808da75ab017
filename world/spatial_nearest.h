#pragma once
// The nearest candidate by road, the pattern every town-wide search follows.

#include "ent/nav_node.h"
#include "world/world_state.h"

// The best candidate so far by road from one node; candidates come in list
// order and only a strictly shorter road replaces the best.
template <class T>
class nearestByRoad {
public:
    // A road this long is no road.
    static constexpr float FAR = 1e9f;

    nearestByRoad(worldState& world, NavNode* from, float maxDistance)
        : m_world(world), m_pFrom(from), m_flMax(maxDistance)
    {
    }

    // `straight` is the candidate's straight distance to the asker.
    void offer(T* candidate, NavNode* roadStart, float straight)
    {
        if (m_flMax > 0.0f && straight > m_flMax) return;
        if (straight > m_flBest) return;
        const float road = m_world.getPathDistance(roadStart, m_pFrom, false);
        if (road < m_flBest) {
            m_flBest = road;
            m_pBest = candidate;
        }
    }
    T* best() const { return m_pBest; }

private:
    worldState& m_world;
    NavNode* m_pFrom;
    float m_flMax;
    float m_flBest = FAR;
    T* m_pBest = nullptr;
};
