#pragma once
// The face drawings citizens' portraits are made of: 254 layers named
// kind-sex-age-variant under "models/faces/", in a fixed order. The table
// of face parts holds one record per layer whose drawing is there, in layer
// order; the citizens pick their faces from it.

#include <functional>
#include <string>

#include "core/chunk_array.h"
#include "ent/citizen_records.h"

inline constexpr int FACE_LAYER_COUNT = 254;

// The layer's name (no folder, no extension); empty outside 0..253.
std::string faceLayerName(int layer);

// The drawing's name of a record (no folder, no extension); empty for a
// kind outside the list.
std::string facePartName(const facePart& part);

// Appends a record for every layer the check finds, in layer order.
void fillFacePartTable(chunk_array<facePart>& parts, const std::function<bool(const std::string& path)>& present);

// The game's check: the drawing opens (a plain file or an archive entry).
bool faceDrawingPresent(const std::string& path);
