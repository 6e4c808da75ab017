#pragma once
// The fences drawn section by section: a section of n segments shows the
// first 3 (n S + P) indices of its fence model, so every model has exactly
// this layout. Block i of S triangles opens with the P triangles of the post
// at x = i L; a closing post follows block M - 1; every vertex lies within
// half the cluster radius of a post, so the height clusters are the posts.

#include <span>
#include <string_view>

namespace content {

struct FenceLayout {
    std::string_view name;
    float segmentLength;  // L
    int segmentTriangles; // S
    int postTriangles;    // P
    int maxSegments;      // M
    float clusterRadius;  // r, the model's height-cluster radius
    float postHeight;
};

// The seven section fences; the church fence is not among the models the
// game loads today, so it carries a radius of its own choosing.
std::span<const FenceLayout> fenceLayouts();
const FenceLayout* fenceLayoutFor(std::string_view name);

} // namespace content
