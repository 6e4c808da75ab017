/*
 * Checks the model file encoder and decoder against each other, in memory and without touching the
 * disk. Most tests start from a model built by fullModel, turn it into bytes with encode, and then
 * hand those bytes to the decoder whole, cut short or with one integer overwritten. The writer is
 * tested separately with models spoiled in one place. Version and file name travel with every call
 * because together they decide which fields a record has.
 */
#include "assets/model_file.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fixtures::fullModel;
using fixtures::p;

// A failed encode is reported with EXPECT, since ASSERT cannot be used in a function that returns
// a value; the caller then carries on with whatever bytes were produced.
std::vector<std::uint8_t> encode(const modelFile& m, const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(encodeModelFile(m, name, bytes, error)) << error;
    return bytes;
}

struct roundTripCase {
    int version;
    const char* name;
    // How many of the trailing groups the file carries, in file order: stages, then points with
    // walls, then fence segments. Versions after 1 need all 3.
    int trailingSections;
};

class ModelFileRoundTrip : public ::testing::TestWithParam<roundTripCase> {};

TEST_P(ModelFileRoundTrip, WriteReadWriteGivesTheSameBytesAndRecords)
{
    const auto& c = GetParam();
    modelFile m = fullModel(c.version, c.name);
    m.iTrailingSections = c.trailingSections;
    // Groups the file will not hold are emptied first, or the records read back could not equal m.
    // With 1, for example, fences, points and walls go and the stages stay.
    if (c.trailingSections < 3) m.aFenceSegments.clear();
    if (c.trailingSections < 2) m.aPoints.clear(), m.aWalls.clear();
    if (c.trailingSections < 1) m.aStages.clear();

    const auto bytes = encode(m, c.name);
    modelFile read;
    std::string error;
    ASSERT_TRUE(decodeModelFile(bytes, c.name, read, error)) << error;
    EXPECT_EQ(read, m);
    EXPECT_EQ(encode(read, c.name), bytes);
}

INSTANTIATE_TEST_SUITE_P(Versions, ModelFileRoundTrip,
                         ::testing::Values(roundTripCase{1, "plain.tst", 0}, roundTripCase{1, "plain.tst", 1},
                                           roundTripCase{1, "plain.tst", 3}, roundTripCase{1, "skinned.tst2", 3},
                                           roundTripCase{1, "house.build", 3}, roundTripCase{3, "house.build", 3},
                                           roundTripCase{6, "house.build", 3}, roundTripCase{7, "hut.tst", 3},
                                           roundTripCase{8, "hut.tst", 3}, roundTripCase{9, "house.build", 3},
                                           roundTripCase{10, "hut.tst", 3}, roundTripCase{11, "house.build", 3},
                                           roundTripCase{11, "citizen.tst2", 3}));

TEST(ModelFile, LayoutFollowsVersionAndName)
{
    // A version-1 ".tst2" has bones, the same bytes under ".tst" have none.
    modelFile m = fullModel(1, "a.tst2");
    m.iTrailingSections = 0;
    m.aStages.clear(), m.aPoints.clear(), m.aWalls.clear(), m.aFenceSegments.clear();
    const auto bytes = encode(m, "a.tst2");
    modelFile asTst;
    std::string error;
    // Without bones the vertex records are 4 bytes shorter, so the counts no
    // longer line up with the data.
    EXPECT_FALSE(decodeModelFile(bytes, "a.tst", asTst, error) && asTst == m);

    // Materials depend on the name even in version 1, while barriers need both a ".build" name and
    // a later version.
    const auto v1 = modelFileLayoutFor(1, "a.build");
    EXPECT_TRUE(v1.bMaterials);
    EXPECT_FALSE(v1.bBarriers);
    EXPECT_TRUE(modelFileLayoutFor(6, "a.build").bBarriers);
    EXPECT_FALSE(modelFileLayoutFor(6, "a.tst").bBarriers);
}

TEST(ModelFile, VersionOneTextureThatLooksLikeNoTagIsTheTexture)
{
    // Version 1 starts directly with the texture string, so the decoder has to tell a texture from
    // a version tag. "version12" names no supported version and must therefore stay a texture.
    modelFile m = fullModel(1, "a.tst");
    m.sTexture = "version12";
    modelFile read;
    std::string error;
    ASSERT_TRUE(decodeModelFile(encode(m, "a.tst"), "a.tst", read, error)) << error;
    EXPECT_EQ(read.iVersion, 1);
    EXPECT_EQ(read.sTexture, "version12");
}

TEST(ModelFile, EveryTruncationOfANewerFileIsAnError)
{
    // The two names give different record layouts, so the cuts fall inside different fields.
    for (const char* name : {"house.build", "citizen.tst2"}) {
        const auto bytes = encode(fullModel(11, name), name);
        // Stops one byte short of the full size: each proper prefix is tried, the empty one
        // included, but not the complete file.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            modelFile read;
            std::string error;
            EXPECT_FALSE(decodeModelFile({bytes.data(), n}, name, read, error)) << name << " cut at " << n;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ModelFile, VersionOneTruncatedBetweenTrailingSectionsStillReads)
{
    modelFile m = fullModel(1, "plain.tst");
    const auto bytes = encode(m, "plain.tst");
    int readable = 0;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        modelFile read;
        std::string error;
        if (decodeModelFile({bytes.data(), n}, "plain.tst", read, error)) {
            ++readable;
            // The complete file is not among the prefixes, so a readable one must lack at least
            // the fence group.
            EXPECT_LT(read.iTrailingSections, 3);
        }
    }
    // After the indices, after the stages, and after points and walls.
    EXPECT_EQ(readable, 3);
}

// Overwrites four bytes in place, so the size and the offsets after them stay valid. The caller
// must keep at + 4 within the buffer.
void putInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(ModelFile, HostileCountsAreRefusedBeforeAllocating)
{
    const std::string name = "house.build";
    const modelFile m = fullModel(11, name);
    const auto bytes = encode(m, name);
    // Offsets of the counts: after "version11" and the texture string.
    const std::size_t vertexCountAt = 4 + 9 + 4 + m.sTexture.size();
    // A vertex takes 36 bytes here: eight floats for position, normal and texture coordinates,
    // plus the bone integer.
    const std::size_t triangleCountAt = vertexCountAt + 4 + m.aVertices.size() * 36;
    const std::size_t stageCountAt = triangleCountAt + 4 + m.aIndices.size() * 4;
    // Offset 0 is the length of the version string, which is a count read from the file like the
    // others.
    for (std::size_t at : {std::size_t(0), vertexCountAt, triangleCountAt, stageCountAt})
        for (std::int32_t value : {-1, 0x7fffffff, -0x7fffffff - 1, 0x10000000}) {
            auto bad = bytes;
            putInt(bad, at, value);
            modelFile read;
            std::string error;
            EXPECT_FALSE(decodeModelFile(bad, name, read, error)) << "count at " << at << " = " << value;
        }
}

TEST(ModelFile, BuildStagesOutsideTheModelsFacesAreRefused)
{
    const std::string name = "house.build";
    const modelFile m = fullModel(11, name); // two faces, stages {1 face from 0} and {1 face from 1}
    const auto bytes = encode(m, name);
    const std::size_t vertexCountAt = 4 + 9 + 4 + m.sTexture.size();
    // The last 4 skips the stage count. A stage record begins with its face count, followed by its
    // first face.
    const std::size_t firstStageAt = vertexCountAt + 4 + m.aVertices.size() * 36 + 4 + m.aIndices.size() * 4 + 4;
    const std::size_t faceCountAt = firstStageAt, firstFaceAt = firstStageAt + 4;
    const struct {
        std::size_t at;
        std::int32_t value;
        bool accepted;
    } cases[] = {
        {firstFaceAt, 0x7fffffff, false},
        {firstFaceAt, -100, false},
        {firstFaceAt, 3, false},
        {faceCountAt, -1, false},
        // A stage may start right after the last face, and its count may run
        // past the end: the draw stops at the model's last face.
        {firstFaceAt, 2, true},
        {faceCountAt, 3, true},
        {faceCountAt, 0, true},
    };
    for (const auto& c : cases) {
        auto changed = bytes;
        putInt(changed, c.at, c.value);
        modelFile read;
        std::string error;
        EXPECT_EQ(decodeModelFile(changed, name, read, error), c.accepted) << c.at << " = " << c.value;
        if (!c.accepted) {
            // The message must name the stage, which shows that the range check refused the file
            // and not some other parse error.
            EXPECT_NE(error.find("build stage 0"), std::string::npos) << error;
        }
    }
}

TEST(ModelFile, WriterRefusesWhatCouldNotBeReadBack)
{
    struct badCase {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*spoil)(modelFile&);
    };
    const badCase cases[] = {
        {"version 0", [](modelFile& m) { m.iVersion = 0; }},
        {"version 12", [](modelFile& m) { m.iVersion = 12; }},
        {"empty texture", [](modelFile& m) { m.sTexture.clear(); }},
        {"partial triangle", [](modelFile& m) { m.aIndices.push_back(0); }},
        {"trailing sections left out after version 1", [](modelFile& m) { m.iTrailingSections = 2; }},
        {"stage without material", [](modelFile& m) { m.aStages[0].sMaterial.clear(); }},
        {"stage after the faces", [](modelFile& m) { m.aStages[1].iFirstFace = 3; }},
        {"stage before the faces", [](modelFile& m) { m.aStages[0].iFirstFace = -100; }},
    };
    for (const auto& c : cases) {
        // A fresh model for each case, so that one spoiled field is the only possible reason for
        // the refusal.
        modelFile m = fullModel(11, "house.build");
        c.spoil(m);
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(encodeModelFile(m, "house.build", bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
