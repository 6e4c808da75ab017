/*
 * Expands a short table of groups into the full list of face layers and builds each layer's name
 * from its fields. A layer's number is its position in that list, so inserting a row or changing a
 * count renumbers the layers after it.
 */
#include "face_layers.h"

namespace content {
namespace {

// A run of layers alike in kind, sex and age, with variants numbered from 0 to count - 1. The
// counts in kGroups add up to 254, which kFaceLayerCount must match.
struct FaceGroup {
    FaceKind kind;
    bool male;
    int age;
    int count;
};

// Grouped by kind name, then sex, then age as text, as the portrait numbers them.
constexpr FaceGroup kGroups[] = {
    {kFaceEyebrows, false, 25, 10}, {kFaceEyebrows, true, 25, 10}, {kFaceEyes, false, 14, 3},
    {kFaceEyes, false, 2, 3},       {kFaceEyes, false, 25, 10},    {kFaceEyes, true, 0, 2},
    {kFaceEyes, true, 14, 3},       {kFaceEyes, true, 2, 3},       {kFaceEyes, true, 25, 10},
    {kFaceHair, false, 14, 3},      {kFaceHair, false, 2, 3},      {kFaceHair, false, 25, 19},
    {kFaceHair, true, 0, 2},        {kFaceHair, true, 14, 3},      {kFaceHair, true, 2, 3},
    {kFaceHair, true, 25, 16},      {kFaceHead, false, 14, 3},     {kFaceHead, false, 2, 3},
    {kFaceHead, false, 25, 13},     {kFaceHead, true, 0, 2},       {kFaceHead, true, 14, 3},
    {kFaceHead, true, 2, 3},        {kFaceHead, true, 25, 13},     {kFaceLips, false, 14, 3},
    {kFaceLips, false, 2, 3},       {kFaceLips, false, 25, 10},    {kFaceLips, true, 0, 2},
    {kFaceLips, true, 14, 3},       {kFaceLips, true, 2, 3},       {kFaceLips, true, 25, 10},
    {kFaceMoustache, true, 0, 18},  {kFaceNeck, false, 25, 10},    {kFaceNeck, true, 25, 10},
    {kFaceNose, false, 14, 3},      {kFaceNose, false, 2, 3},      {kFaceNose, false, 25, 10},
    {kFaceNose, true, 0, 2},        {kFaceNose, true, 14, 3},      {kFaceNose, true, 2, 3},
    {kFaceNose, true, 25, 10},      {kFaceWrinkles, false, 35, 3}, {kFaceWrinkles, true, 35, 2},
};

} // namespace

const char* faceKindName(FaceKind kind)
{
    // Indexed by the enum's value, so the names follow the order of FaceKind and not that of
    // kGroups.
    static constexpr const char* names[kFaceKindCount] = {"neck", "head",      "hair",     "eyes",    "nose",
                                                          "lips", "moustache", "wrinkles", "eyebrows"};
    return kind >= 0 && kind < kFaceKindCount ? names[kind] : "";
}

std::string FaceLayer::name() const
{
    // The first layer of the third group becomes "eyes-female-14-0".
    return std::string(faceKindName(kind)) + (male ? "-male-" : "-female-") + std::to_string(age) + "-" +
           std::to_string(variant);
}

const std::vector<FaceLayer>& faceLayers()
{
    static const std::vector<FaceLayer> layers = [] {
        // The first two groups hold 10 layers each, so they take indexes 0 to 9 and 10 to 19, and
        // the third starts at 20.
        std::vector<FaceLayer> all;
        for (const FaceGroup& group : kGroups)
            for (int v = 0; v < group.count; ++v) all.push_back({group.kind, group.male, group.age, v});
        return all;
    }();
    return layers;
}

} // namespace content
