#pragma once
// What the game's loader and draw calls take for granted of a model file,
// checked by the generator before it writes a model and by the content check
// after reading it back.

#include "assets/model_file.h"

#include <string>
#include <string_view>

namespace content {

// The object program holds this many height offsets.
constexpr int kMaxHeightAnchors = 64;

// Empty when the model keeps every limit, else the first broken one: indices
// outside the vertices or not whole triangles, a triangle without texture
// area (the tangent step divides by it), build stages that are not
// consecutive ranges from the first triangle covering every triangle, more
// than kMaxHeightAnchors anchors, or a vertex bone at or above boneLimit
// (boneLimit 0: bones are not checked, as in models whose heights follow
// clusters of vertices).
std::string modelLimitProblem(const modelFile& model, int boneLimit);

// The bone limit of a model file by its name: its skeleton's joints for a
// skinned model, none for a model whose heights follow vertex clusters, else
// its height anchors (at least one, the implied anchor 0).
int boneLimitFor(std::string_view fileName, const modelFile& model);

} // namespace content
