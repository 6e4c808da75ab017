#pragma once
// Level files ("maps/<level>.level_save"): the objects of a map that are not
// made from its images. An int32 record count, then named records:
//   "building_stones"                      vec3 position, float heading
//   "building_finite_deposit_stone"        vec3 position, float heading, int32 variant
//   "building_finite_deposit_limestone"    the same
//   "building_infinite_deposit_stone"      the same
//   "building_infinite_deposit_limestone"  the same
//   "building_prop"                        vec3 and three 4-byte values, dropped
//   "fishing_spots"                        int32 n, n x vec3
//   "river_flow_vectors"                   int32 n, n x {vec3 from, vec3 to}
// A record with any other name has no body. Headings are in degrees.

#include "assets/byte_stream.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct levelObject {
    std::string sTypeName; // one of the five placed kinds above
    fileVec3 vPosition;
    float flHeading = 0.0f;
    std::int32_t iVariant = 0; // deposits only; outcrops carry none
    bool operator==(const levelObject&) const = default;
};

struct levelFlowVector {
    fileVec3 vFrom; // upstream end
    fileVec3 vTo;
    bool operator==(const levelFlowVector&) const = default;
};

struct levelFile {
    std::vector<levelObject> aObjects;
    std::vector<fileVec3> aFishingSpots;
    std::vector<levelFlowVector> aRiverFlowVectors;
    bool operator==(const levelFile&) const = default;
};

// True for the five kinds a level file places as objects.
bool isLevelObjectType(const std::string& typeName);

// Objects first, then one fishing-spot record and one flow-vector record.
// Fails for an object of a kind the file cannot hold.
bool encodeLevelFile(const levelFile& level, std::vector<std::uint8_t>& out, std::string& error);
// The most spots and flow vectors a level may have: far more than a river
// across the playable square needs.
constexpr std::int32_t MAX_LEVEL_FISHING_SPOTS = 4096;
constexpr std::int32_t MAX_LEVEL_FLOW_VECTORS = 4096;

// Records may come in any order; repeated section records add to the lists.
// A count that cannot fit in the bytes left (or above the maxima) is an
// error, not an allocation. A damaged file, or a record of an unknown name
// (whose body cannot be told), gives false with the reason and the byte
// position in `error`; `out` then holds the records read before it.
bool decodeLevelFile(std::span<const std::uint8_t> bytes, levelFile& out, std::string& error);
