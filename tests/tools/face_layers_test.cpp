#include "tools/content_kit/face_layers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace content;

// The portrait finds a face part by its record index, which is its layer in
// the array: the order of the names must be exactly the array's.
TEST(FaceLayers, NamesFollowTheArrayOrder)
{
    const auto& layers = faceLayers();
    ASSERT_EQ(layers.size(), static_cast<std::size_t>(kFaceLayerCount));
    const struct {
        int layer;
        const char* name;
    } landmarks[] = {
        {0, "eyebrows-female-25-0"},   {19, "eyebrows-male-25-9"},   {20, "eyes-female-14-0"},  {36, "eyes-male-0-0"},
        {54, "hair-female-14-0"},      {78, "hair-female-25-18"},    {102, "hair-male-25-15"},  {122, "head-male-0-0"},
        {177, "moustache-male-0-0"},   {194, "moustache-male-0-17"}, {195, "neck-female-25-0"}, {248, "nose-male-25-9"},
        {249, "wrinkles-female-35-0"}, {253, "wrinkles-male-35-1"},
    };
    for (const auto& landmark : landmarks)
        EXPECT_EQ(layers[landmark.layer].name(), landmark.name) << "layer " << landmark.layer;
    std::set<std::string> names;
    for (const FaceLayer& layer : layers) names.insert(layer.name());
    EXPECT_EQ(names.size(), layers.size());
}

// A citizen's face is picked per part, sex and age group; every group picked
// must have drawings, and men need more than the two young moustaches.
TEST(FaceLayers, EveryPickedGroupHasDrawings)
{
    auto count = [](FaceKind kind, bool male, int age) {
        int n = 0;
        for (const FaceLayer& layer : faceLayers()) n += layer.kind == kind && layer.male == male && layer.age == age;
        return n;
    };
    for (FaceKind kind : {kFaceHead, kFaceHair, kFaceEyes, kFaceNose, kFaceLips})
        for (bool male : {false, true})
            for (int age : {2, 14, 25}) {
                SCOPED_TRACE(std::string(faceKindName(kind)) + (male ? " male " : " female ") + std::to_string(age));
                EXPECT_GT(count(kind, male, age), 0);
            }
    for (FaceKind kind : {kFaceHead, kFaceHair, kFaceEyes, kFaceNose, kFaceLips})
        EXPECT_GT(count(kind, true, 0), 0) << faceKindName(kind) << ": babies use male drawings";
    for (bool male : {false, true}) {
        EXPECT_GT(count(kFaceNeck, male, 25), 0);
        EXPECT_GT(count(kFaceEyebrows, male, 25), 0);
        EXPECT_GT(count(kFaceWrinkles, male, 35), 0);
    }
    EXPECT_GT(count(kFaceMoustache, true, 0), 2);
}

} // namespace
