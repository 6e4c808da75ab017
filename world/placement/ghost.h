#pragma once

#include <functional>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

class uiMapView;
namespace ent {
class base;
class building;
} // namespace ent

// The far end of a paved road ghost; both ends or the far one of a road's
// (nothing for other kinds).
void setPavedEnd(ent::building& b, const vec3& end);
void setRoadEnds(ent::building& b, const vec3& point, bool endOnly);

// A tree ghost: the class part of the name is exactly "building_tree".
bool isTreeType(const str& typeName);

// Takes the ghost out of every entity list and frees it.
void deleteGhost(uiMapView& world);

// The pointer-move test of an ordinary ghost: position, overlap, water,
// height spread and the kind's own check.
void followOrdinaryGhost(uiMapView& world, ent::building& b);

// A left release over an ordinary ghost on a valid place: the camp is
// founded, anything else committed; false when the release was not its.
bool releaseGhost(uiMapView& world);

// The ghost moved to the ground point under (x, z) as the pointer moves it;
// answers whether the ghost calls that place valid.
bool moveGhostTo(uiMapView& world, float x, float z);
// The ghost walked over rings around `centre`, from `nearest` out to
// `farthest` (the centre itself first when `nearest` is 0), until it stands
// where it calls the place valid; false when no place within reach is.
bool moveGhostToValidPlaceNear(uiMapView& world, const vec3& centre, float nearest, float farthest);
// The candidate places of that walk, in its order: `tryPlace(x, z)` is asked
// for each until it answers true; false when none did.
bool walkPlacesNear(const vec3& centre, float nearest, float farthest,
                    const std::function<bool(float, float)>& tryPlace);

// The camp button's visibility.
void showCampButton(uiMapView& world, bool shown);
// The camp button hides itself and starts the camp ghost.
void pressCampButton(uiMapView& world);
// The copy button arms or disarms the copy tool, with its cursor.
void toggleCopyTool(uiMapView& world);

// After a commit: a new ghost of the same type while "Place multiple
// buildings" is held, else placement ends.
void placeAnotherIfHeld(uiMapView& world);

// The placement point of a field corner or a yard point: the pointer's
// ground point snapped to the fences (the ghost ignored) unless "Disable
// snapping" is held.
vec3 snappedPlacementPoint(uiMapView& world, bool& snapped);
