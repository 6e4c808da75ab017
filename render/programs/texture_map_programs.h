#pragma once

// The two programs that draw into the terrain texture map: one instanced
// road segment per road link (layer 0 for worn and ploughed links, layer 1
// for paved ones) and one soft leaf-litter spot under every tree (layer 1).
// uiMapView::createRoadMapProgram and createTreeMapProgram build them; the
// texture map pass draws with them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/model.h"
#include "world/road_link.h"

// The road segment mesh: vertices with the far end's bone 1, 16-bit indexes.
struct roadSegmentMesh {
    std::vector<modelVertex> m_aVertices;
    std::vector<uint16_t> m_aIndices;
};

// Reads "models/road_segment.tst": two unused strings, the vertex count and
// 36-byte vertices, the triangle count and three int32 indexes each. Counts
// are checked against the bytes left and indexes against the vertex count;
// false with the reason on any fault.
bool parseRoadSegment(const uint8_t* data, size_t size, roadSegmentMesh& mesh, std::string& error);
// The same from the game folder (or "data.data").
bool readRoadSegmentFile(const char* path, roadSegmentMesh& mesh, std::string& error);

// The modes of the road map program's fragment stage.
namespace roadMapOut {
constexpr int REGULAR = 0;
constexpr int PAVED = 1;
constexpr int PLOUGHED = 2;
} // namespace roadMapOut
// First slot of each range in the road link buffer.
constexpr int kPavedLinkSlot = RoadLink::REGULAR_LIMIT;
constexpr int kPloughedLinkSlot = RoadLink::REGULAR_SLOTS;

struct mat4;
// The fixed top-down view of the whole map the texture map is drawn with.
mat4 textureMapProjection();

std::string roadMapVertexSource();
std::string roadMapFragmentSource();
std::string treeMapVertexSource();
std::string treeMapFragmentSource();
