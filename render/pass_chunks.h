#pragma once
// The terrain chunks one pass draws its trees and ground cover in: those in
// the camera's view, and of them, in the near shadow map those its light
// sees and in the reflection those the mirror sees. The rest would only be
// clipped away by the GPU after costing it every vertex, which on a software
// driver is most of a frame.

#include "core/chunk_array.h"

class uiMapView;
struct terrainChunk;

bool chunkSeenInPass(const terrainChunk& chunk, int pass);
// The indices of the chunks seen in the pass, in chunk order.
void chunksSeenInPass(const uiMapView& world, int pass, chunk_array<int>& out);
