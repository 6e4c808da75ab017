/*
 * Converts a level between its in-memory lists and the named records of a level file.
 * encodeLevelFile checks the objects and then writes them, followed by the two section records;
 * decodeLevelFile reads a name at a time and hands the body to the reader for that name. The
 * readers return nothing: a damaged body leaves its failure in the shared byteReader, which the
 * decoding loop checks before the next record.
 */
#include "world/level_file.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kStones = "building_stones";
constexpr const char* kProp = "building_prop";
constexpr const char* kFishingSpots = "fishing_spots";
constexpr const char* kFlowVectors = "river_flow_vectors";

const std::array<std::string, 4> kDeposits = {"building_finite_deposit_stone", "building_finite_deposit_limestone",
                                              "building_infinite_deposit_stone", "building_infinite_deposit_limestone"};

bool isDeposit(const std::string& typeName)
{
    // Decides whether a variant follows the heading. Encoder and decoder both ask here, so a new
    // deposit kind has to be added to kDeposits alone to keep the two in step.
    return std::find(kDeposits.begin(), kDeposits.end(), typeName) != kDeposits.end();
}

void readObject(byteReader& r, const std::string& name, levelFile& out)
{
    levelObject object;
    object.sTypeName = name;
    r.readVec3(object.vPosition);
    r.readFloat(object.flHeading);
    if (isDeposit(name)) r.readInt(object.iVariant);
    // Tested once after the whole body, so an object cut off in the middle is not added to the
    // list.
    if (!r.failed()) out.aObjects.push_back(object);
}

void readFishingSpots(byteReader& r, levelFile& out)
{
    std::int32_t n = 0;
    if (!r.readCount(12, n, "fishing spot")) return;
    // A count may fit in the bytes left and still be above the maximum, so this second limit is
    // needed.
    if (n > MAX_LEVEL_FISHING_SPOTS) {
        r.fail(std::to_string(n) + " fishing spots, more than " + std::to_string(MAX_LEVEL_FISHING_SPOTS));
        return;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        fileVec3 spot;
        if (r.readVec3(spot)) out.aFishingSpots.push_back(spot);
    }
}

void readFlowVectors(byteReader& r, levelFile& out)
{
    std::int32_t n = 0;
    if (!r.readCount(24, n, "river flow vector")) return;
    if (n > MAX_LEVEL_FLOW_VECTORS) {
        r.fail(std::to_string(n) + " river flow vectors, more than " + std::to_string(MAX_LEVEL_FLOW_VECTORS));
        return;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        levelFlowVector v;
        r.readVec3(v.vFrom);
        if (r.readVec3(v.vTo)) out.aRiverFlowVectors.push_back(v);
    }
}

} // namespace

bool isLevelObjectType(const std::string& typeName) { return typeName == kStones || isDeposit(typeName); }

bool encodeLevelFile(const levelFile& level, std::vector<std::uint8_t>& out, std::string& error)
{
    // Every object is checked before anything is written, so a refused level leaves `out` as it
    // was.
    for (const levelObject& object : level.aObjects)
        if (!isLevelObjectType(object.sTypeName)) {
            error = "a level file cannot hold an object of kind \"" + object.sTypeName + "\"";
            return false;
        }
    byteWriter w;
    // The two extra records are the fishing spots and the flow vectors, written even when their
    // lists are empty: a level with 3 objects has a count of 5.
    w.writeCount(level.aObjects.size() + 2);
    for (const levelObject& object : level.aObjects) {
        w.writeString(object.sTypeName);
        w.writeVec3(object.vPosition);
        w.writeFloat(object.flHeading);
        if (isDeposit(object.sTypeName)) w.writeInt(object.iVariant);
    }
    w.writeString(kFishingSpots);
    w.writeCount(level.aFishingSpots.size());
    for (const fileVec3& spot : level.aFishingSpots) w.writeVec3(spot);
    w.writeString(kFlowVectors);
    w.writeCount(level.aRiverFlowVectors.size());
    for (const levelFlowVector& v : level.aRiverFlowVectors) {
        w.writeVec3(v.vFrom);
        w.writeVec3(v.vTo);
    }
    out = w.take();
    return true;
}

bool decodeLevelFile(std::span<const std::uint8_t> bytes, levelFile& out, std::string& error)
{
    byteReader r(bytes);
    // Clears what the caller's level held before, since the section readers append to the lists.
    out = levelFile();
    std::int32_t records = 0;
    // The smallest record is a one-byte name with no body.
    r.readCount(5, records, "level record");
    for (std::int32_t i = 0; i < records && !r.failed(); ++i) {
        // Taken before the name is read, so that the error for an unknown record points at its
        // start and not at its body.
        const std::size_t recordStart = r.position();
        std::string name;
        if (!r.readString(name)) break;
        if (isLevelObjectType(name)) {
            readObject(r, name, out);
        } else if (name == kProp) {
            // The values are dropped, but they must be read to bring the reader to the next
            // record's name.
            fileVec3 unused;
            std::int32_t rest[3];
            r.readVec3(unused);
            for (std::int32_t& v : rest) r.readInt(v);
        } else if (name == kFishingSpots) {
            readFishingSpots(r, out);
        } else if (name == kFlowVectors) {
            readFlowVectors(r, out);
        } else {
            // Where an unknown record's body ends cannot be told, so nothing
            // after it can be trusted.
            error = "unknown record \"" + name.substr(0, 64) + "\" at byte " + std::to_string(recordStart);
            return false;
        }
    }
    if (r.failed()) {
        error = r.error() + " at byte " + std::to_string(r.position());
        return false;
    }
    return true;
}
