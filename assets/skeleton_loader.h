#pragma once
// The world's skeleton tables, read once at start-up from the skeleton files.

#include "assets/world_assets.h"
#include "core/str.h"

#include <string>

// The skeleton files under the models folder, in skeleton-id order.
const char* skeletonFileName(int skeletonId);

// Reads one skeleton: bind positions, offsets from the parent (zero for a
// root) and parents. Fails with a reason naming the file when it is missing,
// short, has more bones than can be posed or a parent that is neither -1 nor
// an earlier bone; the tables are then left as they were.
bool loadSkeleton(const str& name, chunk_array<vec3>& positions, chunk_array<vec3>& offsets, chunk_array<int>& parents,
                  std::string& error);

// Sizes the three tables to every skeleton id and fills them; stops at the
// first bad file.
bool loadSkeletons(worldAssets& world, std::string& error);
