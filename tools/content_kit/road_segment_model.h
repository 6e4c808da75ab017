#pragma once
// The road segment mesh of the texture map, "models/road_segment.tst": its
// own layout, not the model file's, read by render/programs'
// parseRoadSegment.

#include <cstdint>
#include <vector>

namespace content {

std::vector<std::uint8_t> roadSegmentBytes();

} // namespace content
