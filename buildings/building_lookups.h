#pragma once

#include <functional>

#include "core/chunk_array.h"
#include "core/str.h"

namespace ent {

class base;
class building;

// What the building code asks of the town that no town-wide search answers
// yet: the project list, the trees on a footprint and the message queue.
namespace lookups {

void removeProject(building* site);
// Trees on the footprint become the site's to fell; the trees themselves
// join with their own code, until then there are none.
void clearTreesInFootprint(building* site);

// A warning row in the message queue, also written to the log.
void postMessage(const wstr& text);

} // namespace lookups
} // namespace ent
