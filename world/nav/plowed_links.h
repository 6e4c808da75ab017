#pragma once
// The plowed marks of garden beds and fields: the road-link records from
// RoadLink::REGULAR_SLOTS on. Owners take consecutive marks with
// addPlowedLink (world/nav/road_wear.h), change them here and upload the
// marks they changed as one range.

struct RoadLink;
struct worldState;

// The mark at this index of the plowed region; null for an index the region
// has not handed out.
RoadLink* plowedLinkAt(worldState& world, int plowed);
// Uploads the marks first .. first + count - 1 in one transfer; the part of
// the range the region has not handed out is left alone.
void uploadPlowedLinks(const worldState& world, int first, int count);
