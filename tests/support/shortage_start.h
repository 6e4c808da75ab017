#pragma once

#include <gtest/gtest.h>

#include "world/world_state.h"

// From a mid-year hour, one short frame of a building in want of feed or
// water sets its shortage deadline, which must fall between `earliest` and
// `latest` ahead. Answers how long from that hour until it is due.
template <class Keeper, class Frame>
float startShortage(worldState& world, Keeper& keeper, const Frame& frame, float earliest, float latest)
{
    world.m_dYearTime = 1000.0;
    const float now = static_cast<float>(world.getGameTime());
    frame(keeper, 0.001);
    const float due = keeper.m_flShortageDeadline;
    EXPECT_GE(due, now + earliest);
    EXPECT_LE(due, now + latest);
    return due - now;
}
