// The game can pack its models folder into "data.data" and read everything
// from there; the generated content must survive that trip.
#include "assets/model_loader.h"
#include "core/file.h"
#include "core/png.h"
#include "tests/support/temp_path.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Copies the models to a scratch folder, packs them there, deletes the loose files and loads
// everything again. With the folder gone, a successful load has to come from the archive.
TEST(PackedContent, EveryModelAndTextureLoadsFromTheArchiveAlone)
{
    const fs::path root = processTempPath("vadrel_packed_content");
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(testGameDir()) / "models", root / "models", fs::copy_options::recursive);
    // The game's file calls use paths relative to the current folder, which belongs to the whole
    // process, so the old one is kept and restored before the scratch folder is deleted.
    const fs::path previous = fs::current_path();
    fs::current_path(root);

    forgetArchiveDirectory();
    ASSERT_NO_THROW(rebuildDataFile());
    fs::remove_all(root / "models");
    // Forgotten again because the loose files are now gone and the lookups that follow must start
    // afresh.
    forgetArchiveDirectory();

    worldAssets world;
    modelLoadFailure failure;
    EXPECT_TRUE(loadAllModels(world, failure)) << failure.m_sFile << ": " << failure.m_sReason;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    EXPECT_TRUE(loadPng(u"models/gen_palette_a.png", width, height, channels, pixels));
    // The decoder hands over an array that the caller must release with delete[].
    std::unique_ptr<unsigned char[]> owned(pixels);
    EXPECT_EQ(width, 256);

    fs::current_path(previous);
    forgetArchiveDirectory();
    fs::remove_all(root);
}

} // namespace
