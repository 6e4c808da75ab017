// The face part table: the layer names in their fixed order, and a record
// for every drawing the game folder holds, so the citizens of a new game
// get faces.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "render/face_parts.h"
#include "tests/support/test_paths.h"

namespace {

TEST(FaceParts, LayersAreNamedInTheirFixedOrder)
{
    const struct {
        int layer;
        const char* name;
    } cases[] = {{0, "eyebrows-female-25-0"},
                 {19, "eyebrows-male-25-9"},
                 {36, "eyes-male-0-0"},
                 {177, "moustache-male-0-0"},
                 {194, "moustache-male-0-17"},
                 {195, "neck-female-25-0"},
                 {252, "wrinkles-male-35-0"},
                 {253, "wrinkles-male-35-1"},
                 {254, ""},
                 {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(faceLayerName(c.layer), c.name) << c.layer;
}

TEST(FaceParts, EveryDrawingPresentGetsItsRecordInLayerOrder)
{
    std::set<std::string> asked;
    chunk_array<facePart> parts;
    fillFacePartTable(parts, [&](const std::string& path) {
        asked.insert(path);
        return path != "models/faces/hair-female-2-1.png"; // one drawing missing
    });
    EXPECT_EQ(asked.size(), static_cast<size_t>(FACE_LAYER_COUNT));
    ASSERT_EQ(parts.size(), FACE_LAYER_COUNT - 1);
    EXPECT_EQ(parts[0].m_iKind, facePart::EYEBROWS);
    EXPECT_FALSE(parts[0].m_bMale);
    const facePart& moustache = parts[177 - 1];
    EXPECT_EQ(moustache.m_iKind, facePart::MOUSTACHE);
    EXPECT_TRUE(moustache.m_bMale);
    EXPECT_EQ(moustache.m_iAge, facePart::AGE_BABY);
    EXPECT_EQ(moustache.m_iVariant, 0);
    const facePart& last = parts[parts.size() - 1];
    EXPECT_EQ(last.m_iKind, facePart::WRINKLES);
    EXPECT_EQ(last.m_iAge, facePart::AGE_WRINKLES);
    EXPECT_EQ(last.m_iVariant, 1);
}

// The generated game folder holds a drawing for every layer.
TEST(FaceParts, TheGameFolderHasEveryDrawing)
{
    chunk_array<facePart> parts;
    fillFacePartTable(parts, [](const std::string& path) {
        return std::filesystem::exists(std::filesystem::path(testGameDir()) / path);
    });
    EXPECT_EQ(parts.size(), FACE_LAYER_COUNT);
}

} // namespace
