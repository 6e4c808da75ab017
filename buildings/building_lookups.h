#pragma once

#include <functional>

#include "core/chunk_array.h"
#include "core/str.h"
#include "ent/resource.h"

struct NavNode;

namespace ent {

class base;
class building;
class citizen;

// What the building code asks of the town around it: suppliers, takers,
// carts, distances, totals, the construction crews and the builder
// assignment. These answer from the world's lists directly, by straight-line
// distance where the road distance is not known here.
namespace lookups {

// The nearest supplier of a type: an ACTIVE building that is a source of it,
// or a paused or demolished site holding it, with more than `minimum` free;
// with `firstFound` the first in list order.
building* nearestSupplier(resource::type type, NavNode* start, building* requester, float minimum,
                          bool firstFound);
// The nearest ACTIVE building that takes `amount` of the record's type,
// leaving out buildings of the excluded type name (empty excludes none).
building* nearestAcceptor(const resource& record, NavNode* start, float amount, const str& excludedType);
// The nearest idle hand cart within the distance (0 for any). Hand carts
// join with their own class; until then there is none and all count as busy.
base* nearestIdleCart(building* near, float maxDistance);
bool& allCartsBusy();
float pathDistance(const NavNode* a, const NavNode* b);
// The town's free stock of a type over its suppliers (at most 1e9).
float resourceTotal(resource::type type);
// The workers of every construction department and office.
chunk_array<citizen*> constructionWorkers();

// The builder assignment and the chop list belong to the world's builder
// update; the building code tells it when its projects change.
void updateBuilders(bool force);
void updateChopList();
void removeProject(building* site);
void clearTreesInFootprint(building* site);

// On-screen messages; the message queue panel installs its hook.
void postMessage(const wstr& text);
std::function<void(const wstr&)>& messageHook();

} // namespace lookups
} // namespace ent
