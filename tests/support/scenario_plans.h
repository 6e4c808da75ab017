#pragma once
// What a citizen's plan does, as the scenario suites read it while the town
// runs: whether a step takes goods at one place or puts them at another.
#include "core/vec.h"
#include "ent/base.h"
#include "ent/task.h"

// A step of the plan takes `type` out of `from`.
inline bool planTakesAt(const ai::task& plan, const ent::base* from, int type)
{
    for (const ai::action* step : plan.m_aActions)
        if (step && step->_pEnt == from && step->m_iKind == ai::action::TRANSFER_RESOURCE &&
            step->m_iResource == type && step->m_flAmount < 0.0f)
            return true;
    return false;
}

// A step of the plan puts `type` into `to`.
inline bool planPutsAt(const ai::task& plan, const ent::base* to, int type)
{
    for (const ai::action* step : plan.m_aActions)
        if (step && step->_pEnt == to && step->m_iKind == ai::action::TRANSFER_RESOURCE && step->m_iResource == type &&
            step->m_flAmount > 0.0f)
            return true;
    return false;
}

// The plan sets out by taking a cart from where it stands.
inline bool planTakesCart(const ai::task& plan)
{
    for (const ai::action* step : plan.m_aActions)
        if (step && step->m_iKind == ai::action::TAKE_CART && step->_pEnt && step->_pEnt->isCart()) return true;
    return false;
}

// Distance over the ground, heights left out.
inline float groundDistance(const vec3& a, const vec3& b) { return vec2(a.x - b.x, a.z - b.z).length(); }
