#pragma once
// The dots program draws camera-facing diamonds, one instance per world
// position in the dots buffer; dotted link arcs are drawn with it.

// World positions the dots buffer holds; a longer list is drawn in batches.
constexpr int kDotsBufferPositions = 1000;
