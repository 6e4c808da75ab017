#pragma once

#include "core/str.h"

class uiMapView;
namespace ent {
class base;
class building;
} // namespace ent

// A new entity of the catalogue's class, not initialised and in no list;
// null (with a log line) for a class the catalogue cannot make.
ent::base* createEnt(const str& className);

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

// After a commit: a new ghost of the same type while "Place multiple
// buildings" is held, else placement ends.
void placeAnotherIfHeld(uiMapView& world);
