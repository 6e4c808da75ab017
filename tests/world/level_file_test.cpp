/*
 * Pins down the binary level format from both sides: levels are encoded and decoded again, and
 * byte streams built by hand are given to the decoder alone. A stream is a 32-bit record count
 * followed by records, each a length-prefixed name and a body whose layout depends on that name.
 * Decoding that fails still hands back the records read before the failure, together with an error
 * that gives the byte. The append helpers write the same layout as the encoder, so a change of
 * format has to be made in both.
 */
#include "world/level_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include <string>
#include <vector>

namespace {

// One object without a variant on disk, one with variant 3 and one with variant 0, plus two
// entries in each section, so that a lost variant or a section cut to one entry breaks the
// comparison.
levelFile sampleLevel()
{
    levelFile level;
    level.aObjects = {{"building_stones", {1, 2, 3}, 45.0f, 0},
                      {"building_finite_deposit_stone", {10, 20, 30}, 90.0f, 3},
                      {"building_infinite_deposit_limestone", {-5, 0.5f, 7}, 270.0f, 0}};
    level.aFishingSpots = {{100, 0, 200}, {300, 0, 400}};
    level.aRiverFlowVectors = {{{0, 0, 0}, {350, 0, 0}}, {{350, 0, 0}, {700, 0, 10}}};
    return level;
}

// Copies the four bytes in the machine's own order. Floats go through here too, bit-cast to an
// integer first.
void appendInt(std::vector<std::uint8_t>& bytes, std::int32_t v)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
}

// The length counts bytes and no terminator is written: "fishing_spots" takes 4 + 13 = 17 bytes.
void appendString(std::vector<std::uint8_t>& bytes, const std::string& s)
{
    appendInt(bytes, static_cast<std::int32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
}

TEST(LevelFile, RoundTripKeepsObjectsSpotsAndFlowVectors)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodeLevelFile(sampleLevel(), bytes, error)) << error;
    // An outcrop has no variant on disk: name, position and heading only.
    std::int32_t records = 0;
    std::memcpy(&records, bytes.data(), 4);
    EXPECT_EQ(records, 5) << "three objects and the two section records";
    levelFile back;
    ASSERT_TRUE(decodeLevelFile(bytes, back, error)) << error;
    EXPECT_EQ(back, sampleLevel());
}

TEST(LevelFile, PropsAreDroppedAndAnUnknownRecordEndsTheReadingWithTheRecordsBeforeIt)
{
    // The prop's body is six 4-byte values, which must be stepped over exactly for the next name
    // to be found. The unknown record then starts at 4 + (17 + 24) + (17 + 4 + 12) = 78, and the
    // error must name that byte, where the record's name length begins.
    std::vector<std::uint8_t> bytes;
    appendInt(bytes, 4);
    appendString(bytes, "building_prop");
    for (int i = 0; i < 6; ++i) appendInt(bytes, i);
    appendString(bytes, "fishing_spots");
    appendInt(bytes, 1);
    for (float f : {1.0f, 0.0f, 2.0f}) appendInt(bytes, std::bit_cast<std::int32_t>(f));
    const std::size_t unknownAt = bytes.size();
    appendString(bytes, "something_new");
    appendString(bytes, "river_flow_vectors");
    appendInt(bytes, 0);
    levelFile level;
    std::string error;
    EXPECT_FALSE(decodeLevelFile(bytes, level, error));
    EXPECT_NE(error.find("something_new"), std::string::npos) << error;
    EXPECT_NE(error.find("byte " + std::to_string(unknownAt)), std::string::npos) << error;
    EXPECT_TRUE(level.aObjects.empty());
    ASSERT_EQ(level.aFishingSpots.size(), 1u);
    EXPECT_EQ(level.aFishingSpots[0], (fileVec3{1, 0, 2}));
}

TEST(LevelFile, DamagedFilesGiveAReasonAndKeepWhatCameBefore)
{
    std::vector<std::uint8_t> good;
    std::string error;
    ASSERT_TRUE(encodeLevelFile(sampleLevel(), good, error));
    // No spot follows the count. At 12 bytes a spot the size asked for does not fit in 32 bits, so
    // a check done in 32-bit arithmetic could wrap around.
    std::vector<std::uint8_t> hugeSpotCount;
    appendInt(hugeSpotCount, 1);
    appendString(hugeSpotCount, "fishing_spots");
    appendInt(hugeSpotCount, 0x7fffffff);
    // Here the bytes for every spot are present, so only the limit on the number of spots can
    // reject the record.
    std::vector<std::uint8_t> tooManySpots;
    appendInt(tooManySpots, 1);
    appendString(tooManySpots, "fishing_spots");
    appendInt(tooManySpots, MAX_LEVEL_FISHING_SPOTS + 1);
    tooManySpots.resize(tooManySpots.size() + 12 * (MAX_LEVEL_FISHING_SPOTS + 1));
    std::vector<std::uint8_t> negativeRecords;
    appendInt(negativeRecords, -1);
    // Cutting three bytes leaves 45 of the 48 that two flow vectors need. The whole record is then
    // given up, including the first vector, which is still complete.
    levelFile cut = sampleLevel();
    cut.aRiverFlowVectors.clear(); // their count no longer fits in the bytes left
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        levelFile kept;
    };
    const Case cases[] = {
        {"cut inside the last record", std::vector<std::uint8_t>(good.begin(), good.end() - 3), cut},
        {"more spots than bytes", hugeSpotCount, {}},
        {"more spots than a level has", tooManySpots, {}},
        {"negative record count", negativeRecords, {}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        // The level starts out filled, so the cases that keep nothing also prove that decoding
        // clears what the caller passed in.
        levelFile level = sampleLevel();
        error.clear();
        EXPECT_FALSE(decodeLevelFile(c.bytes, level, error)) << c.what;
        EXPECT_NE(error.find("at byte"), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(level, c.kept) << c.what << ": the records before the damage stand";
    }
}

TEST(LevelFile, RecordsAreReadInAnyOrder)
{
    const auto appendFloats = [](std::vector<std::uint8_t>& bytes, std::initializer_list<float> values) {
        for (float f : values) appendInt(bytes, std::bit_cast<std::int32_t>(f));
    };
    std::vector<std::uint8_t> bytes;
    appendInt(bytes, 5);
    appendString(bytes, "river_flow_vectors");
    appendInt(bytes, 1);
    appendFloats(bytes, {0, 0, 0, 350, 0, 0});
    appendString(bytes, "building_infinite_deposit_limestone");
    appendFloats(bytes, {-5, 0.5f, 7, 270});
    appendInt(bytes, 0);
    appendString(bytes, "fishing_spots");
    appendInt(bytes, 1);
    appendFloats(bytes, {100, 0, 200});
    // This kind has no variant after its four floats. A decoder that read one would take the 13
    // that starts the next name and lose its place in the stream.
    appendString(bytes, "building_stones");
    appendFloats(bytes, {1, 2, 3, 45});
    appendString(bytes, "fishing_spots");
    appendInt(bytes, 1);
    appendFloats(bytes, {300, 0, 400});
    levelFile level;
    std::string error;
    ASSERT_TRUE(decodeLevelFile(bytes, level, error)) << error;
    ASSERT_EQ(level.aObjects.size(), 2u);
    EXPECT_EQ(level.aObjects[0].sTypeName, "building_infinite_deposit_limestone");
    EXPECT_EQ(level.aObjects[1], (levelObject{"building_stones", {1, 2, 3}, 45.0f, 0}));
    // The two fishing_spots records add up in file order; the second does not replace the first.
    EXPECT_EQ(level.aFishingSpots, (std::vector<fileVec3>{{100, 0, 200}, {300, 0, 400}}));
    ASSERT_EQ(level.aRiverFlowVectors.size(), 1u);
}

TEST(LevelFile, OnlyTheFivePlacedKindsCanBeWritten)
{
    // Everything but the type name is left at zero, so the name is the only thing the encoder can
    // object to, and the error must contain it.
    levelFile level;
    level.aObjects = {{"building_well", {}, 0.0f, 0}};
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(encodeLevelFile(level, bytes, error));
    EXPECT_NE(error.find("building_well"), std::string::npos);
}

} // namespace
