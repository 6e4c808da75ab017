/*
 * Checks the binary readers and writers for point, skeleton and animation files, and the saving of
 * a point file to disk. Most tests encode known data, decode it and encode it again, expecting
 * equal data and equal bytes. Others cut the bytes at each length or overwrite a count in place to
 * see what the reader refuses. The byte offsets used for that are worked out by hand, so a layout
 * change must be carried into them.
 */
#include "assets/anim_file.h"
#include "assets/asset_file_io.h"
#include "assets/point_file.h"
#include "assets/skeleton_file.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

TEST(PointFile, RoundTripAndEveryTruncation)
{
    const std::vector<fileVec3> points = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {-1, -2, -3}};
    const auto bytes = encodePointFile(points);
    // A four-byte count is followed by three four-byte floats for each point, so four points take
    // 4 + 48 = 52 bytes.
    ASSERT_EQ(bytes.size(), 4u + 12u * points.size());
    std::vector<fileVec3> read;
    std::string error;
    ASSERT_TRUE(decodePointFile(bytes, read, error)) << error;
    EXPECT_EQ(read, points);
    EXPECT_EQ(encodePointFile(read), bytes);

    // The full length is left out because it is the one that must succeed.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decodePointFile({bytes.data(), n}, read, error)) << "cut at " << n;

    // An empty list is valid and stores just its count. The vector was filled by an earlier
    // decode, so no old points may remain in it.
    ASSERT_TRUE(decodePointFile(encodePointFile({}), read, error));
    EXPECT_TRUE(read.empty());
}

TEST(PointFile, HostileCountIsRefused)
{
    // The data holds one point, 16 bytes in all. A count of 5 would need 64, and the largest count
    // times 12 does not fit in 32 bits, so a size check done in that width could wrap.
    for (std::int32_t count : {-1, 5, 0x7fffffff}) {
        auto bytes = encodePointFile({{1, 2, 3}});
        std::memcpy(bytes.data(), &count, 4);
        std::vector<fileVec3> read;
        std::string error;
        EXPECT_FALSE(decodePointFile(bytes, read, error)) << count;
    }
}

// A chain: the root has parent -1 and the other two each hang from the bone before them.
std::vector<skeletonFileBone> threeBones() { return {{-1, {0, 10, 0}}, {0, {0, 20, 0}}, {1, {5, 20, 0}}}; }

TEST(SkeletonFile, RoundTripAndEveryTruncation)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodeSkeletonFile(threeBones(), bytes, error)) << error;
    std::vector<skeletonFileBone> read;
    ASSERT_TRUE(decodeSkeletonFile(bytes, read, error)) << error;
    EXPECT_EQ(read, threeBones());
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(encodeSkeletonFile(read, again, error));
    EXPECT_EQ(again, bytes);

    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decodeSkeletonFile({bytes.data(), n}, read, error)) << "cut at " << n;
}

TEST(SkeletonFile, ParentsMustComeFirstAndBonesFitTheJointTable)
{
    // For the bone at index 2 the valid parents are -1, 0 and 1. Index 2 would be its own parent,
    // 3 lies past the end, and -2 is no root marker.
    struct parentCase {
        std::int32_t parent;
        bool ok;
    };
    // Parent of the third bone.
    for (const parentCase c :
         {parentCase{-1, true}, {0, true}, {1, true}, {2, false}, {3, false}, {-2, false}, {0x7fffffff, false}}) {
        auto bones = threeBones();
        bones[2].iParent = c.parent;
        std::string error;
        EXPECT_EQ(checkSkeleton(bones, error), c.ok) << c.parent;
        // The reader applies the same rule to a file written without it.
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(encodeSkeletonFile(threeBones(), bytes, error));
        // A bone takes 16 bytes, the parent index before the position, so the third parent sits
        // after the count and two bones, at byte 36.
        std::memcpy(bytes.data() + 4 + 2 * 16, &c.parent, 4);
        std::vector<skeletonFileBone> read;
        EXPECT_EQ(decodeSkeletonFile(bytes, read, error), c.ok) << c.parent;
    }
    // These are default bones, and the same ones pass once one is removed, so the refusal comes
    // from the count alone.
    std::vector<skeletonFileBone> many(kMaxSkeletonBones + 1);
    std::string error;
    EXPECT_FALSE(checkSkeleton(many, error));
    many.pop_back();
    EXPECT_TRUE(checkSkeleton(many, error));
}

// Builds one section without frames and one with three frames of two keys. Values differ by frame
// and bone, for example 21 in the matrix of frame 2, bone 1, so swapped keys or frames show up in
// a comparison.
animFile sampleAnim(const std::string& format)
{
    animFile a;
    a.sFormat = format;
    animFileSection info;
    info.sName = "info";
    a.aSections.push_back(info);
    animFileSection frames;
    for (int f = 0; f < 3; ++f) {
        animFileFrame frame;
        for (int b = 0; b < 2; ++b) {
            animFileKey key;
            key.iBone = b;
            if (isCompactAnimFormat(format))
                key.aQuat = {0.1f * f, 0.2f * b, 0.3f, 0.9f};
            else
                key.aMatrix[12] = float(f * 10 + b);
            frame.aKeys.push_back(key);
        }
        // The other formats have no room for this offset, so it is set just where it can be read
        // back.
        if (format == "anim3") frame.vRootOffset = {float(f), 0, 0};
        frames.aFrames.push_back(frame);
    }
    a.aSections.push_back(frames);
    return a;
}

class AnimFileFormats : public ::testing::TestWithParam<const char*> {};

TEST_P(AnimFileFormats, RoundTrip)
{
    const animFile a = sampleAnim(GetParam());
    std::vector<std::uint8_t> bytes, again;
    std::string error;
    ASSERT_TRUE(encodeAnimFile(a, bytes, error)) << error;
    animFile read;
    ASSERT_TRUE(decodeAnimFile(bytes, read, error)) << error;
    EXPECT_EQ(read, a);
    ASSERT_TRUE(encodeAnimFile(read, again, error));
    EXPECT_EQ(again, bytes);
}

TEST_P(AnimFileFormats, TruncationKeepsTheFramesCompleteBeforeIt)
{
    const animFile a = sampleAnim(GetParam());
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodeAnimFile(a, bytes, error));
    // A key is a four-byte bone number with 4 or 16 floats, so 20 or 68 bytes. Two keys and their
    // count make 44 or 140 bytes a frame, plus 12 for the root offset.
    const std::size_t frameSize = 4 + 2 * (isCompactAnimFormat(a.sFormat) ? 20 : 68) + (a.sFormat == "anim3" ? 12 : 0);
    // The frames end the file, so their start is found by counting back from its end.
    const std::size_t firstFrameAt = bytes.size() - 3 * frameSize;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // A fresh object for each cut, so frames from a longer or shorter read cannot be counted.
        animFile read;
        EXPECT_FALSE(decodeAnimFile({bytes.data(), n}, read, error)) << "cut at " << n;
        // The test for an earlier cut comes first because the unsigned subtraction would wrap.
        // With 140-byte frames, a cut 150 bytes past the first frame's start leaves one complete
        // frame.
        const std::size_t complete = n < firstFrameAt ? 0 : (n - firstFrameAt) / frameSize;
        const std::size_t got = read.aSections.size() == 2 ? read.aSections[1].aFrames.size() : 0;
        EXPECT_EQ(got, complete) << "cut at " << n;
        for (std::size_t f = 0; f < got; ++f) EXPECT_EQ(read.aSections[1].aFrames[f], a.aSections[1].aFrames[f]);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, AnimFileFormats, ::testing::Values("anim", "anim2", "anim3"));

TEST(AnimFile, BadHeadersAndHostileCounts)
{
    std::vector<std::uint8_t> good;
    std::string error;
    ASSERT_TRUE(encodeAnimFile(sampleAnim("anim3"), good, error));
    struct patchCase {
        std::size_t at;
        std::int32_t value;
    };
    // magic; format length; section count; frame count; first key count
    const std::size_t framesAt = 4 + 4 + 5 + 4 + (4 + 4) + (4 + 6);
    for (const patchCase c : {patchCase{0, 1030},
                              {4, 0},
                              {4, -5},
                              {4, 0x7fffffff},
                              {13, -1},
                              {13, 0x7fffffff},
                              {framesAt, -1},
                              {framesAt + 4, -1},
                              {framesAt + 4, 0x7fffffff}}) {
        auto bad = good;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        animFile read;
        EXPECT_FALSE(decodeAnimFile(bad, read, error)) << c.at << " = " << c.value;
        // Only a section count past the data keeps the frames before its end.
        const std::size_t kept = read.aSections.size() == 2 ? read.aSections[1].aFrames.size() : 0;
        // With a huge section count the two real sections are read in full before the data runs
        // out, so their three frames stay although the call fails.
        EXPECT_EQ(kept, c.at == 13 && c.value > 0 ? 3u : 0u) << c.at << " = " << c.value;
    }
    animFile unknown = sampleAnim("anim3");
    unknown.sFormat = "anim4";
    EXPECT_FALSE(encodeAnimFile(unknown, good, error));
}

TEST(AssetFileIo, ReplacesTheFileAndLeavesNoTemporary)
{
    const auto dir = processTempPath("vadrel_assets_io");
    std::filesystem::create_directories(dir);
    const auto path = dir / "a.floor";
    std::string error;
    ASSERT_TRUE(savePointFile(path, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, error)) << error;
    // Saves a shorter file over a longer one, 4 bytes over 40. Comparing the whole content
    // afterwards would reveal leftover bytes.
    ASSERT_TRUE(savePointFile(path, {}, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, encodePointFile({}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    // A folder that does not exist: an error, no exception.
    EXPECT_FALSE(savePointFile(dir / "missing" / "b.floor", {}, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

} // namespace
