/*
 * Runs the loader on its own thread with a manifest of four lists and watches it the way the game
 * does, by polling modelsLoaded(). One test checks where each list's data ends up, the other that
 * a missing file stops the load and is named. The manifest is captured by reference and must
 * outlive the thread's work.
 */
#include "assets/model_loader.h"

#include "model_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

modelManifest fixtureManifest()
{
    modelManifest manifest;
    manifest.m_aLists[0].add(str("a.tst"), 0);
    // Stands between two models so that a point file taking up a model handle would show: b.tst
    // must get 1 and tree.tst 2.
    manifest.m_aLists[0].add(str("a.floor"), 0);
    manifest.m_aLists[0].add(str("b.tst"), 3);
    manifest.m_aLists[1].add(str("tree.tst"), 0);
    manifest.m_aLists[2].add(str("citizen.tst2"), 0);
    manifest.m_aLists[3].add(str("a.build"), 0);
    manifest.m_aSnowMapModels.push(str("a.tst"));
    return manifest;
}

void writeFixture(const modelFolder& folder)
{
    for (const char* name : {"a.tst", "b.tst", "tree.tst", "citizen.tst2", "a.build"})
        folder.writeModel(name, quadModel(11));
    folder.writePoints("a.floor", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
}

// Waits as the main loop does: polling the flag once a "frame".
void waitForModels(const modelLoaderThread& loader, const worldAssets& world)
{
    float lastProgress = 0.0f;
    // The flag has to be set after a failed load too, or this loop would not end. Until then only
    // the atomic progress is read from world.
    while (!loader.modelsLoaded()) {
        const float progress = world.m_flLoadingProgress.load();
        EXPECT_GE(progress, lastProgress);
        lastProgress = progress;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(ModelLoaderThreads, LoadsTheManifestBehindTheFlag)
{
    modelFolder folder;
    writeFixture(folder);
    worldAssets world;
    modelLoaderThread loader;
    const modelManifest manifest = fixtureManifest();
    loader.start(world, [&manifest](worldAssets& w, modelLoadFailure& f) { return loadModelLists(w, manifest, f); });
    waitForModels(loader, world);

    // The checks up to join() rely on modelsLoaded() alone to make the loader's writes visible to
    // this thread.
    ASSERT_FALSE(loader.failed()) << loader.failureMessage();
    ASSERT_EQ(world.m_aModels.size(), 5);
    // Model handles follow the lists' order; each list fills its own arrays.
    EXPECT_EQ(world.getModelIndex(str("tree.tst")), 2);
    EXPECT_EQ(world.getModelIndex(str("a.build")), 4);
    // Trees have their own vertex array, so the base starts again at 0 although two models were
    // loaded before.
    EXPECT_EQ(world.m_aModels[2]->m_iBaseVertex, 0);
    EXPECT_EQ(world.m_aModelVertices.size(), 8);
    EXPECT_EQ(world.m_aTreeVertices.size(), 4);
    EXPECT_EQ(world.m_aAnimatedIndices.size(), 6);
    EXPECT_EQ(world.m_aBuildVertices.size(), 4);
    EXPECT_EQ(world.m_aPointLists.size(), 1);
    EXPECT_EQ(world.m_aSnowMapModels.size(), 1);
    // Loading the models accounts for the first half of the progress. The steps are summed in
    // floating point, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(world.m_flLoadingProgress.load(), 0.5f);
    loader.join();
}

TEST(ModelLoaderThreads, AMissingFileStopsTheLoaderWithItsName)
{
    modelFolder folder;
    writeFixture(folder);
    // The missing file is in the second list, so the first list loads and the third is never
    // reached.
    std::filesystem::remove(folder.models() / "tree.tst");
    worldAssets world;
    modelLoaderThread loader;
    const modelManifest manifest = fixtureManifest();
    loader.start(world, [&manifest](worldAssets& w, modelLoadFailure& f) { return loadModelLists(w, manifest, f); });
    waitForModels(loader, world);
    loader.join();
    ASSERT_TRUE(loader.failed());
    EXPECT_EQ(loader.failure().m_sFile, "tree.tst");
    EXPECT_EQ(loader.failureMessage().rfind("ERROR: ", 0), 0u);
    EXPECT_NE(loader.failureMessage().find("tree.tst"), std::string::npos);
    // Nothing after the failure was loaded.
    EXPECT_EQ(world.getModelIndex(str("citizen.tst2")), -1);
}

} // namespace
