/*
 * Writes small model files into a temporary game folder, runs the loader on them and compares the
 * resulting worldAssets with what was written. The direct tests go through loadList, or through
 * loadSingle where one model is enough; the tests of failure reporting run loadModelLists on a
 * modelLoaderThread instead. A loaded model lives in its world, while the vertices and indices of
 * a whole list share one pair of arrays in that world. Archive tests also have to reset the
 * remembered archive directory, because it outlives a single test.
 */
#include "assets/model_loader.h"

#include "model_fixtures.h"
#include "model_folder.h"

#include "core/file.h"
#include "core/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

struct loaded {
    bool ok = false;
    modelLoadFailure failure;
};

// Loads the names in the given order into the first pair of arrays, m_aModelVertices and
// m_aModelIndices. The float beside each name is the cluster radius; 0 asks for no clusters.
loaded loadList(worldAssets& world, const std::vector<std::pair<std::string, float>>& names, bool skinned = false)
{
    modelPathList list;
    for (const auto& [name, radius] : names) list.add(str(name.c_str()), radius);
    // Stays 4 however many names are passed, so each loaded model moves the progress by 0.5 / 4 =
    // 0.125.
    static const int total = 4;
    loaded result;
    // The loader writes its reason straight into result.failure through this pointer, so result
    // has to exist before the context does.
    modelLoadContext context{&world, &total, skinned, &result.failure};
    result.ok = loadModelFile(context, list, world.m_aModelVertices, world.m_aModelIndices);
    return result;
}

// Saves m under the given name and loads it as the only model. The returned reference points into
// world, so world must outlive it, and world must hold no models beforehand, because the result is
// taken from index 0.
const model& loadSingle(modelFolder& folder, worldAssets& world, const std::string& name, const modelFile& m,
                        float radius = 0, bool skinned = false)
{
    folder.writeModel(name, m);
    const loaded result = loadList(world, {{name, radius}}, skinned);
    EXPECT_TRUE(result.ok) << result.failure.m_sReason;
    EXPECT_EQ(world.m_aModels.size(), 1);
    return *world.m_aModels[0];
}

TEST(ModelLoader, VersionOneEndingAfterItsIndices)
{
    modelFolder folder;
    worldAssets world;
    const model& m = loadSingle(folder, world, "plain.tst", quadModel(1));
    EXPECT_EQ(m.m_iFirstIndex, 0);
    EXPECT_EQ(m.m_iBaseVertex, 0);
    EXPECT_EQ(m.m_iIndexCount, 6);
    EXPECT_EQ(m.m_iSnowMapLayer, -1);
    EXPECT_EQ(std::string(m.m_sTexture.c_str()), "quad.png");
    EXPECT_TRUE(m.m_aBuildStages.isEmpty() && m.m_aPoints.isEmpty() && m.m_aWalls.isEmpty() &&
                m.m_aFenceSegments.isEmpty() && m.m_aDoors.isEmpty());
    // A model without anchors still gets one, at the origin and linked to nothing (-1), so bone 0
    // has an anchor to refer to.
    ASSERT_EQ(m.m_aAnchors.size(), 1);
    EXPECT_EQ(m.m_aAnchors[0], vec3());
    EXPECT_EQ(m.m_aAnchorLinks[0], -1);
    for (const auto& v : m.m_aVertices) EXPECT_EQ(v.bone, 0);
    EXPECT_EQ(world.m_flLoadingProgress.load(), 0.5f / 4);
}

TEST(ModelLoader, BonesByVersionAndName)
{
    struct boneCase {
        int version;
        const char* name;
        std::int32_t fileBone;
        int expected;
    };
    const boneCase cases[] = {
        {1, "a.tst2", 5, 5},   // ".tst2" carries bones from version 1
        {1, "a.tst", 5, 0},    // ".tst" of version 1 has none
        {2, "a.tst", -1, 0},   // none in the file
        {2, "a.tst", 300, 44}, // low 8 bits
    };
    // The file value 300 keeps its low 8 bits: 300 - 256 = 44. The value -1 has to be treated
    // separately, since its low 8 bits would give 255 and not the expected 0.
    for (const auto& c : cases) {
        modelFolder folder;
        worldAssets world;
        modelFile m = quadModel(c.version);
        for (auto& v : m.aVertices) v.iBone = c.fileBone;
        const model& loadedModel = loadSingle(folder, world, c.name, m);
        EXPECT_EQ(loadedModel.m_aVertices[0].bone, c.expected) << c.version << " " << c.name;
        // The bone must arrive both in the model's own vertices and in the list's shared array,
        // which are separate copies.
        EXPECT_EQ(world.m_aModelVertices[3].bone, c.expected) << c.version << " " << c.name;
    }
}

TEST(ModelLoader, ClustersBecomeAnchorsUnlessTheFileHasItsOwn)
{
    modelFile m = quadModel(2);
    // x/z distances from the first vertex: 2.9 (same cluster), 3.0 (new).
    m.aVertices[0].vPosition = {0, 5, 0};
    // Vertex 1 lies 10 lower than vertex 0 yet joins its cluster, because y is left out of the
    // distance.
    m.aVertices[1].vPosition = {2.9f, -5, 0};
    // Only 0.1 from vertex 1 but exactly 3 from vertex 0. It starts cluster 1, which shows that
    // the distance is taken to the cluster's first vertex, not to its nearest member, and that a
    // distance equal to the radius is already outside.
    m.aVertices[2].vPosition = {3, 0, 0};
    m.aVertices[3].vPosition = {20, 0, 20};
    {
        modelFolder folder;
        worldAssets world;
        const model& c = loadSingle(folder, world, "fence4.tst", m, 3.0f);
        EXPECT_EQ(c.m_aVertices[0].bone, 0);
        EXPECT_EQ(c.m_aVertices[1].bone, 0);
        EXPECT_EQ(c.m_aVertices[2].bone, 1);
        EXPECT_EQ(c.m_aVertices[3].bone, 2);
        ASSERT_EQ(c.m_aAnchors.size(), 3);
        // A cluster's anchor sits at the position of the vertex that started it; vertex 3 started
        // cluster 2.
        EXPECT_EQ(c.m_aAnchors[2], vec3(20, 0, 20));
        EXPECT_EQ(c.m_aAnchorLinks[1], -1);
    }
    {
        // The file's anchors replace the clusters, the clusters still number the bones.
        m.aAnchors = {{{1, 2, 3}, -1}, {{4, 5, 6}, 0}};
        modelFolder folder;
        worldAssets world;
        const model& c = loadSingle(folder, world, "fence4.tst", m, 3.0f);
        EXPECT_EQ(c.m_aVertices[3].bone, 2);
        ASSERT_EQ(c.m_aAnchors.size(), 2);
        EXPECT_EQ(c.m_aAnchors[1], vec3(4, 5, 6));
        EXPECT_EQ(c.m_aAnchorLinks[1], 0);
    }
    {
        // Version 2 without anchors or radius: one anchor at the origin.
        modelFolder folder;
        worldAssets world;
        const model& c = loadSingle(folder, world, "plain.tst", quadModel(2));
        ASSERT_EQ(c.m_aAnchors.size(), 1);
        EXPECT_EQ(c.m_aAnchorLinks[0], -1);
    }
}

TEST(ModelLoader, BuildStagesOwnTheirTriangles)
{
    modelFile m = quadModel(11);
    // The folder part and the trailing space must both go, leaving the bare file name.
    m.sTexture = "D:\\Modeling\\_strategy\\mill.png ";
    // The first number of a stage is its count of faces. Stages take triangles in file order: the
    // first takes triangle 0, and the second gets the rest.
    m.aStages = {{1, 0, {1, 2, 3}, "wood", 1}, {5, 1, {4, 5, 6}, "stone", 0}};
    modelFolder folder;
    worldAssets world;
    const model& mill = loadSingle(folder, world, "building_windmill.build", m);
    EXPECT_EQ(std::string(mill.m_sTexture.c_str()), "mill.png");
    ASSERT_EQ(mill.m_aBuildStages.size(), 2);
    // The material text selects both resource and amount: "wood" gives 16 and 1000, "stone" gives
    // 65 and 200.
    EXPECT_EQ(mill.m_aBuildStages[0].m_iResource, 16);
    EXPECT_EQ(mill.m_aBuildStages[0].m_flAmount, 1000.0f);
    EXPECT_TRUE(mill.m_aBuildStages[0].m_bBarrier);
    EXPECT_EQ(mill.m_aBuildStages[1].m_iResource, 65);
    EXPECT_EQ(mill.m_aBuildStages[1].m_flAmount, 200.0f);
    EXPECT_EQ(mill.m_aBuildStages[1].m_vWorkPos, vec3(4, 5, 6));
    ASSERT_EQ(mill.m_aTriangles.size(), 2);
    // The second stage asks for 5 faces; only one is left.
    EXPECT_EQ(mill.m_aTriangles[0].m_iStage, 0);
    EXPECT_EQ(mill.m_aTriangles[1].m_iStage, 1);

    // The same stages in a ".tst": Wood, no barrier.
    modelFolder folder2;
    worldAssets world2;
    m.aStages[0].sMaterial = m.aStages[1].sMaterial = "";
    const model& plain = loadSingle(folder2, world2, "building_windmill.tst", m);
    EXPECT_EQ(plain.m_aBuildStages[1].m_iResource, 16);
    EXPECT_EQ(plain.m_aBuildStages[1].m_flAmount, 1000.0f);
    // The first stage still has its barrier byte set to 1 in m, so false here shows that the flag
    // does not come through a ".tst" file.
    EXPECT_FALSE(plain.m_aBuildStages[0].m_bBarrier);
}

TEST(ModelLoader, GeometryFootprintNormalsAndTangents)
{
    modelFile m = quadModel(11);
    m.aVertices[2].vPosition = {10, 0, 14};
    m.aVertices.push_back(m.aVertices[0]); // a degenerate third triangle
    // The corners 0, 4 and 0 span no area, so this triangle has no direction of its own to
    // normalize.
    m.aIndices.insert(m.aIndices.end(), {0, 4, 0});
    modelFolder folder;
    worldAssets world;
    const model& q = loadSingle(folder, world, "quad.tst", m);
    // The footprint is the bounding rectangle in x/z, not the outline: x runs from 0 to 10 and z
    // from 0 to 14, and the corner (0, 14) belongs to no vertex. The order is min/min, min/max,
    // max/max, max/min.
    EXPECT_EQ(q.m_avFootprint[0], vec2(0, 0));
    EXPECT_EQ(q.m_avFootprint[1], vec2(0, 14));
    EXPECT_EQ(q.m_avFootprint[2], vec2(10, 14));
    EXPECT_EQ(q.m_avFootprint[3], vec2(10, 0));
    // Winding 0-1-2 in the x/z plane faces down.
    EXPECT_EQ(q.m_aTriangles[0].normal, vec3(0, -1, 0));
    // A triangle without area gets a zero normal instead of the NaN that dividing by a zero length
    // would give.
    EXPECT_EQ(q.m_aTriangles[2].normal, vec3());
    EXPECT_EQ(q.m_aTriangles[1].c, q.m_aVertices.at(3));
    // Tangents go to the list's array; the model's own copy keeps zeros.
    EXPECT_EQ(world.m_aModelVertices[1].tangent, vec3(1, 0, 0));
    EXPECT_EQ(q.m_aVertices[1].tangent, vec3());
    EXPECT_EQ(world.m_aModelVertices[0].normal, vec3(0, 1, 0));
}

TEST(ModelLoader, EverySectionOfTheNewestVersion)
{
    modelFile m = quadModel(11);
    m.aPoints = {{{1, 0, 1}, 0}, {{2, 0, 2}, 7}};
    m.aWalls = {{{0, 0, 0}, {5, 0, 0}, 3}};
    m.aFenceSegments = {{{0, 0, 0}, {0, 0, 5}}};
    m.aDoors = {{{0, 0, 9}, 1, 90, 4, 1}};
    m.aMaskTriangles = {{{{0, 1, 0}, {1, 1, 0}, {0, 1, 1}}}};
    m.aGroundOutlines = {{{0, 0, 0}, {1, 0, 0}}};
    m.aPathOutlines = {{{2, 0, 2}}, {{3, 0, 3}}};
    m.aSnowTriangles = {{{{0, 0, 0}, {9, 0, 0}, {0, 0, 9}}}};
    modelFolder folder;
    worldAssets world;
    const model& h = loadSingle(folder, world, "house.tst", m);
    ASSERT_EQ(h.m_aPoints.size(), 2);
    EXPECT_EQ(h.m_aPoints[1].m_iKind, 7);
    // Walls and fence segments are flattened into points, two for each entry, and mask triangles
    // into three. One wall therefore gives a size of 2.
    EXPECT_EQ(h.m_aWalls.size(), 2);
    EXPECT_EQ(h.m_aWallGroups[0], 3);
    EXPECT_EQ(h.m_aFenceSegments.size(), 2);
    ASSERT_EQ(h.m_aDoors.size(), 1);
    EXPECT_TRUE(h.m_aDoors[0].m_bFlip && h.m_aDoors[0].m_bDouble);
    EXPECT_EQ(h.m_aDoors[0].m_flHeading, 90.0f);
    EXPECT_EQ(h.m_aDoors[0].m_iReserved, 4);
    EXPECT_EQ(h.m_aMaskTriangles.size(), 3);
    EXPECT_EQ(h.m_aGroundOutlines.size(), 1);
    EXPECT_EQ(h.m_aPathOutlines.size(), 2);
    // The snow-block triangles become a point list named after the model.
    const int snow = world.findPointListIndex(str("house.tst"));
    ASSERT_GE(snow, 0);
    EXPECT_TRUE(world.m_aPointLists[snow]->m_bSnowBlock);
    // One snow triangle in the file gives three points.
    EXPECT_EQ(world.m_aPointLists[snow]->m_aPoints.size(), 3);
}

TEST(ModelLoader, OlderVersionsLeaveNewerFieldsAtTheirDefaults)
{
    modelFile m = quadModel(7);
    m.aPoints = {{{1, 0, 1}, -1}};
    m.aWalls = {{{0, 0, 0}, {5, 0, 0}, 2}};
    m.aDoors = {{{0, 0, 9}, 1, 90, 4, 0}};
    m.aSingleOutline = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
    modelFolder folder;
    worldAssets world;
    const model& h = loadSingle(folder, world, "hut.tst", m);
    EXPECT_EQ(h.m_aPoints[0].m_iKind, -1);
    EXPECT_EQ(h.m_aWallGroups[0], 2);
    EXPECT_FALSE(h.m_aDoors[0].m_bDouble);
    // The single outline of version 7 arrives as the first and only ground outline, so users of
    // the model need not tell the versions apart.
    ASSERT_EQ(h.m_aGroundOutlines.size(), 1);
    EXPECT_EQ(h.m_aGroundOutlines[0].size(), 3);
    EXPECT_TRUE(h.m_aPathOutlines.isEmpty());
}

TEST(ModelLoader, ListsKeepOrderAndPointFilesAddNoModel)
{
    modelFolder folder;
    folder.writeModel("a.tst", quadModel(11));
    folder.writeModel("b.tst", quadModel(1));
    folder.writePoints("a.floor", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // A point file without points still makes a list, and its ending alone sets m_bSnowBlock.
    folder.writePoints("a.snowblock", {});
    worldAssets world;
    const loaded result = loadList(world, {{"a.tst", 0}, {"a.floor", 0}, {"a.snowblock", 0}, {"b.tst", 0}});
    ASSERT_TRUE(result.ok) << result.failure.m_sReason;
    ASSERT_EQ(world.m_aModels.size(), 2);
    EXPECT_EQ(world.getModelIndex(str("b.tst")), 1);
    // The first model brought 6 indices and 4 vertices, and the second starts right behind them in
    // the shared arrays. The two point files between them shift nothing.
    EXPECT_EQ(world.m_aModels[1]->m_iFirstIndex, 6);
    EXPECT_EQ(world.m_aModels[1]->m_iBaseVertex, 4);
    EXPECT_EQ(world.m_aModelVertices.size(), 8);
    EXPECT_EQ(world.m_aModelIndices.size(), 12);
    // Four names were loaded but only the two models count towards the progress: 2 * 0.125 = 0.25.
    EXPECT_EQ(world.m_flLoadingProgress.load(), 2 * (0.5f / 4));
    EXPECT_EQ(world.findPointListIndex(str("a.floor")), 0);
    EXPECT_FALSE(world.m_aPointLists[0]->m_bSnowBlock);
    EXPECT_TRUE(world.m_aPointLists[1]->m_bSnowBlock);
    // Names are compared with their case.
    EXPECT_EQ(world.findPointListIndex(str("A.floor")), -1);
}

TEST(ModelLoader, TrailingSectionsAreFoundInsideTheArchive)
{
    modelFolder folder;
    modelFile m = quadModel(1);
    m.iTrailingSections = 2; // stages, points and walls; no fence segments
    m.aStages = {{2, 0, {1, 1, 1}, "", 0}};
    m.aWalls = {{{0, 0, 0}, {1, 0, 0}, -1}};
    folder.writeModel("a.tst", m);
    // A second entry after it in the archive: its bytes must not be taken for
    // fence segments of the first.
    folder.writeModel("b.tst", quadModel(11));
    // The order matters: the archive is built while the loose models still exist, the remembered
    // directory is dropped so that the new archive gets looked up, and only then is the folder
    // renamed. After that the models can come from nowhere but the archive.
    rebuildDataFile();
    forgetArchiveDirectory();
    std::filesystem::rename(folder.models(), folder.models().parent_path() / "loose");
    worldAssets world;
    const loaded result = loadList(world, {{"a.tst", 0}, {"b.tst", 0}});
    ASSERT_TRUE(result.ok) << result.failure.m_sReason;
    const model& a = *world.m_aModels[0];
    EXPECT_EQ(a.m_aBuildStages.size(), 1);
    EXPECT_EQ(a.m_aWalls.size(), 2);
    EXPECT_TRUE(a.m_aFenceSegments.isEmpty());
    EXPECT_EQ(world.m_aModels[1]->m_iBaseVertex, 4);
    // Keeps later tests from using a directory that describes an archive deleted along with this
    // folder.
    forgetArchiveDirectory();
}

// Overwrites four bytes in the machine's byte order. It uses memcpy because the offset need not be
// aligned for an int; at + 4 must not exceed the size of bytes.
void putInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(ModelLoader, BadFilesStopWithTheFileNamed)
{
    struct badCase {
        const char* what;
        void (*spoil)(modelFile&);
        bool skinned;
    };
    // With 4 vertices the highest valid index is 3, and with a single anchor the only valid link
    // target is 0, so 4 and 1 are the first values out of range. The same bone field is checked
    // against the joint table for skinned lists and against the anchor table otherwise, hence the
    // flag in each case.
    const badCase cases[] = {
        {"index past the vertices", [](modelFile& m) { m.aIndices[4] = 4; }, false},
        {"negative index", [](modelFile& m) { m.aIndices[0] = -1; }, false},
        {"too many anchors", [](modelFile& m) { m.aAnchors.resize(65); }, false},
        {"anchor link to no anchor",
         [](modelFile& m) {
             m.aAnchors = {{{}, 1}};
         },
         false},
        {"joint past the table", [](modelFile& m) { m.aVertices[2].iBone = 32; }, true},
        {"anchor past the table", [](modelFile& m) { m.aVertices[2].iBone = 64; }, false},
    };
    for (const auto& c : cases) {
        modelFolder folder;
        modelFile m = quadModel(11);
        c.spoil(m);
        folder.writeModel("bad.tst", m);
        worldAssets world;
        const loaded result = loadList(world, {{"bad.tst", 0}}, c.skinned);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.failure.m_sFile, "bad.tst") << c.what;
        EXPECT_FALSE(result.failure.m_sReason.empty()) << c.what;
    }
    {
        // Clusters replace the file's bones: an out-of-range one does no harm.
        modelFolder clusteredFolder;
        modelFile clustered = quadModel(2);
        clustered.aVertices[1].iBone = 200;
        clusteredFolder.writeModel("fence4.tst", clustered);
        worldAssets clusteredWorld;
        EXPECT_TRUE(loadList(clusteredWorld, {{"fence4.tst", 3.0f}}).ok);
    }
    // Too many clusters for the anchor table.
    modelFolder folder;
    modelFile m = quadModel(2);
    m.aVertices.resize(65);
    // Neighbours are 10 apart and the radius is 1, so no two vertices share a cluster and 65
    // vertices ask for 65 anchors.
    for (int i = 0; i < 65; ++i) m.aVertices[i].vPosition = {float(i) * 10, 0, 0};
    folder.writeModel("wide.tst", m);
    worldAssets world;
    EXPECT_FALSE(loadList(world, {{"wide.tst", 1.0f}}).ok);

    // A damaged file of absurd size is refused before it is read.
    folder.writeBytes("huge.tst", {});
    // Grows the empty file to 257 MiB without the test having to write the contents itself.
    std::filesystem::resize_file(folder.models() / "huge.tst", std::uintmax_t(257) << 20);
    worldAssets huge;
    const loaded tooLarge = loadList(huge, {{"huge.tst", 0}});
    EXPECT_FALSE(tooLarge.ok);
    // Checks the reason as well, because a file of zeros could also fail later for its contents.
    EXPECT_NE(tooLarge.failure.m_sReason.find("too large"), std::string::npos) << tooLarge.failure.m_sReason;

    worldAssets missing;
    const loaded gone = loadList(missing, {{"nowhere.tst", 0}});
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.failure.m_sFile, "nowhere.tst");
    EXPECT_NE(gone.failure.m_sReason.find("can't find"), std::string::npos);
}

TEST(ModelLoader, TruncatedAndHostileFilesFailCleanly)
{
    modelFolder folder;
    modelFile m = quadModel(11);
    m.aStages = {{2, 0, {}, "clay", 1}};
    m.aSnowTriangles = {{{{0, 0, 0}, {9, 0, 0}, {0, 0, 9}}}};
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encodeModelFile(m, "house.build", bytes, error));
    // Tries each proper prefix, from the empty file to one byte short. Every one must fail,
    // because a version 11 file has no optional ending: a cut at a section boundary is as wrong as
    // one inside a value.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        folder.writeBytes("house.build", {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)});
        worldAssets world;
        EXPECT_FALSE(loadList(world, {{"house.build", 0}}).ok) << "cut at " << n;
    }
    // The vertex count comes after the texture name, so its offset depends on the length of that
    // name: 4 + 9 + 4 + 8 = 25 for "quad.png".
    const std::size_t vertexCountAt = 4 + 9 + 4 + m.sTexture.size();
    // A negative count, and the largest positive one, whose size in bytes would no longer fit into
    // 32 bits.
    for (std::int32_t count : {-1, 0x7fffffff}) {
        auto bad = bytes;
        putInt(bad, vertexCountAt, count);
        folder.writeBytes("house.build", bad);
        worldAssets world;
        EXPECT_FALSE(loadList(world, {{"house.build", 0}}).ok) << count;
    }
    folder.writeBytes("short.floor", {3, 0, 0, 0, 1, 2});
    worldAssets world;
    const loaded shortFloor = loadList(world, {{"short.floor", 0}});
    EXPECT_FALSE(shortFloor.ok);
    // Point files must report through the same failure record as models, with the file named.
    EXPECT_EQ(shortFloor.failure.m_sFile, "short.floor");
}

} // namespace

namespace {

TEST(ModelLoader, AStoppedLoadIsReportedAndEndsTheProgramWithAnError)
{
    modelFolder folder;
    worldAssets world;
    modelLoaderThread loader;
    modelManifest manifest;
    manifest.m_aLists[1].add(str("gone.tst"), 0);
    // The lambda keeps a reference to manifest, so the loader has to be joined before manifest
    // goes out of scope.
    loader.start(world, [&manifest](worldAssets& w, modelLoadFailure& f) { return loadModelLists(w, manifest, f); });
    loader.join();
    ASSERT_TRUE(loader.modelsLoaded());
    ASSERT_TRUE(loader.failed());
    gbVerbose = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Selects SDL's offscreen video driver, so that reporting the failure needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const int code = reportModelLoadFailure(loader);
    const std::string log = testing::internal::GetCapturedStdout();
    // Ends the capture and drops its text. Both captures end before the checks, so that failed
    // expectations print normally.
    testing::internal::GetCapturedStderr();
    gbVerbose = false;
    EXPECT_NE(code, 0);
    EXPECT_EQ(log.rfind("ERROR: ", 0), 0u) << log;
    EXPECT_NE(log.find("gone.tst"), std::string::npos) << log;
}

} // namespace

namespace {

// An empty "data.data" is refused, not thrown out of the loader; the model
// that only it could have held is reported with the archive's fault.
TEST(ModelLoader, ADamagedArchiveIsTheReasonTheLoaderGives)
{
    modelFolder folder;
    folder.writeModel("here.tst", quadModel(11));
    // Opening the stream creates the file, and nothing is written to it, so its length is 0.
    std::ofstream(folder.models().parent_path() / "data.data", std::ios::binary).flush();
    forgetArchiveDirectory();
    worldAssets world;
    modelLoaderThread loader;
    modelManifest manifest;
    manifest.m_aLists[1].add(str("here.tst"), 0);
    manifest.m_aLists[1].add(str("packed.tst"), 0);
    loader.start(world, [&manifest](worldAssets& w, modelLoadFailure& f) { return loadModelLists(w, manifest, f); });
    loader.join();
    ASSERT_TRUE(loader.failed());
    // The failure names packed.tst and not here.tst, although here.tst comes first in the list: a
    // loose file loads in spite of the damaged archive.
    EXPECT_EQ(loader.failure().m_sFile, "packed.tst");
    EXPECT_EQ(loader.failure().m_sReason, "can't find packed.tst (data.data is damaged: it is empty)");
    forgetArchiveDirectory();
}

// The fixtures of the format round trips, through the game's reader.
TEST(ModelLoader, EveryVersionOfTheFormatFixturesLoads)
{
    const std::pair<int, const char*> cases[] = {{1, "plain.tst"},    {1, "skinned.tst2"}, {3, "house.build"},
                                                 {5, "hut.tst"},      {7, "hut.tst"},      {9, "house.build"},
                                                 {11, "house.build"}, {11, "citizen.tst2"}};
    for (const auto& [version, name] : cases) {
        modelFolder folder;
        worldAssets world;
        const modelFile m = fixtures::fullModel(version, name);
        const bool skinned = std::string(name).ends_with(".tst2");
        const model& loadedModel = loadSingle(folder, world, name, m, 0, skinned);
        const std::string what = std::to_string(version) + " " + name;
        EXPECT_EQ(loadedModel.m_aBuildStages.size(), int(m.aStages.size())) << what;
        EXPECT_EQ(loadedModel.m_aPoints.size(), int(m.aPoints.size())) << what;
        EXPECT_EQ(loadedModel.m_aWalls.size(), 2 * int(m.aWalls.size())) << what;
        EXPECT_EQ(loadedModel.m_aFenceSegments.size(), 2 * int(m.aFenceSegments.size())) << what;
        EXPECT_EQ(loadedModel.m_aDoors.size(), int(m.aDoors.size())) << what;
        EXPECT_EQ(loadedModel.m_aAnchors.size(), m.aAnchors.empty() ? 1 : int(m.aAnchors.size())) << what;
        // Version 7 fills aSingleOutline instead of aGroundOutlines, and the loader turns it into
        // one ground outline.
        EXPECT_EQ(loadedModel.m_aGroundOutlines.size(),
                  version == 7 || version == 8 ? 1 : int(m.aGroundOutlines.size()))
            << what;
        // The fixture numbers bones i + 1, so vertex 3 carries 4 wherever the format has bones:
        // from version 2 on, or in a ".tst2".
        EXPECT_EQ(loadedModel.m_aVertices[3].bone, version >= 2 || skinned ? 4 : 0) << what;
        // Snow triangles, and with them a point list named after the model, exist from version 11
        // on.
        EXPECT_EQ(world.findPointListIndex(str(name)) >= 0, version >= 11) << what;
    }
}

} // namespace
