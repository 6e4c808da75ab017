#pragma once
// The portrait's face layers: one 256 x 256 RGBA drawing per name
// "kind-sex-age-variant" in the order the portrait array numbers them, with a
// cover mask for the kinds that hide what lies beneath them.

#include <string>
#include <vector>

namespace content {

enum FaceKind : int {
    kFaceNeck,
    kFaceHead,
    kFaceHair,
    kFaceEyes,
    kFaceNose,
    kFaceLips,
    kFaceMoustache,
    kFaceWrinkles,
    kFaceEyebrows,
    kFaceKindCount
};

struct FaceLayer {
    FaceKind kind;
    bool male;
    int age; // 0 baby (and every moustache), 2 child, 14 youth, 25 adult, 35 old
    int variant;
    std::string name() const;
    // Hair and moustaches cover the layers drawn before them.
    bool hasMask() const { return kind == kFaceHair || kind == kFaceMoustache; }
};

constexpr int kFaceLayerCount = 254;
constexpr int kFaceLayerSize = 256;

const char* faceKindName(FaceKind kind);
// All layers in array order: the record index of each is its layer.
const std::vector<FaceLayer>& faceLayers();

} // namespace content
