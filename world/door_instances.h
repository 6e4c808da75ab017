#pragma once
// The world's door table. Every door leaf of every building is one record of
// worldState::m_aDoors, and the table is at the same time the door instance
// buffer: a record goes up as its 56 bytes at slot x 56, and all leaves of
// the level are drawn in one instanced call of m_iDoorSlotsUsed instances.

#include "core/vec.h"

class archive;
struct worldState;
struct DoorInstance;

// The table holds this many leaves for the whole run.
constexpr int DOOR_SLOTS = 8000;
// A freed leaf is drawn this far below the world until its slot is taken.
constexpr float FREED_DOOR_HEIGHT = -1.0e9f;

// Sizes the table to its slots, keeping the records it holds and zeroing the
// new ones. Leaves are handed out as pointers into it, so it is sized before
// the first one and never again.
void ensureDoorTable(worldState& world);

// Hands out a leaf closed at the angle (degrees), opening a quarter turn
// the other way when `otherWay`; freed slots are handed out again first.
// Null when the level has used up every slot, freed ones or not: the count
// is a high-water mark that only a new level takes back.
DoorInstance* addDoorInstance(const vec3& position, float angle, bool otherWay, int kind);

// Frees the leaf and its partners: their slots can be handed out again and
// until then they lie far below the world. A record that is not in the
// table is left alone.
void removeDoorInstance(DoorInstance* leaf);

// A new level hands out slots from the first again; the records stay until
// they are overwritten.
void resetDoorSlots(worldState& world);

// A saved game's door table: the count of slots in use, then those records.
void saveDoorTable(const worldState& world, archive& ar);
// Restores the first slots and the count, and sends them up in one
// transfer. A count beyond the table is an error that leaves the table as
// it was.
void loadDoorTable(worldState& world, archive& ar);
