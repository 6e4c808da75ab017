#pragma once
// The slots of the world's road link table that drawn roads take: regular
// ones below the paved section, paved ones from its start up to the plowed
// marks. Each write goes up to the GPU at once.

struct RoadLink;
struct worldState;

namespace roadLinks {

// The first slot of the paved section.
constexpr int PAVED_FIRST = 30000;

// A new regular link for a road; null with a WARNING line when the regular
// section is full.
RoadLink* takeRegular(worldState& world);
// A new paved link; null with a WARNING line when the paved section is full.
RoadLink* takePaved(worldState& world);
// Sends one link's record to the GPU.
void upload(worldState& world, const RoadLink& link);

} // namespace roadLinks
