#pragma once
// Wear that walking agents leave on the links they use, its slow fading, and
// the plowed marks of garden beds, all kept in the world's road-link table.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/chunk_array.h"
#include "core/vec.h"
#include "ent/agent.h"
#include "world/road_link.h"

struct worldState;

static_assert(offsetof(RoadLink, a) == 0 && offsetof(RoadLink, b) == 12);
static_assert(offsetof(RoadLink, x) == 24 && offsetof(RoadLink, z) == 28);
static_assert(offsetof(RoadLink, angle) == 32 && offsetof(RoadLink, length) == 36);
static_assert(offsetof(RoadLink, alpha) == 40 && offsetof(RoadLink, wear) == 48);
static_assert(offsetof(RoadLink, lastUse) == 56 && sizeof(RoadLink) == 64);

// Adds one use's wear to the link a-b (either way round), taking a free or
// new regular slot for a link not yet worn. Callers on several threads are
// served one at a time, so two never take the same slot.
void addRoadWear(worldState& world, const vec3& a, const vec3& b, const float& amount);
// Wear on every link of a path but those with both ends on a building.
void addRoadWearAlongPath(worldState& world, const chunk_array<pathPoint>& points, const float& amount);
// One fading pass over the worn links for the time of year passed since
// the last; raises the world's road-wear flag.
void decayRoadWear(worldState& world);
// Forgets the last pass's time of year: the next pass fades nothing. Level
// start and loading call it, so a jump in the clock never wipes all wear.
void resetRoadWearClock();
// Index of the new mark within the plowed region, -1 when the region is full.
int addPlowedLink(worldState& world, const vec3& pos, const float& angle);
// Runs `use` with the count of regular links while no path worker or fading
// pass writes the table, so it sees whole records and a count that matches
// them. `use` must not add wear itself.
void readRoadLinks(worldState& world, const std::function<void(int linksCount)>& use);
// What the texture map can show of the first `count` links: how many there
// are, where they lie, their shape and their alpha in the map's 1/255 steps.
// Links of one look draw one map, however their wear has faded since.
uint64_t roadLinksLook(const RoadLink* links, int count);
