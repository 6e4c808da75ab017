#pragma once

// The rules of the town as a whole that the world tick runs besides moving
// entities (worldState members, world/town_rules.cpp). One game day, the
// shortest interval between two wage and tax payments:
constexpr double WAGE_INTERVAL = 20000.0 / 360.0;
// Money rates are given per month; this turns them into a rate per time unit.
constexpr double PER_MONTH = 0.0006;
