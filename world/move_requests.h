#pragma once

class archive;
struct worldState;
struct moveRequest;
namespace ent {
class base;
}

// A move request read back from a saved game is used only with a known
// vehicle, a resource of the table, a finite amount and both buildings.
bool isRestorableMoveRequest(const moveRequest& request);
// After a saved game's references are resolved: drops every move request
// with an unknown vehicle, a resource outside the table, an amount that is
// not a number or a missing building, with a warning each.
void dropUnusableMoveRequests(worldState& world);
// Sets aside up to `amount` of the source's free stock of the resource as
// one reserved record and returns how much that is (0 when none is free; the
// whole amount at an unlimited source, which keeps no reservations). A move
// asks for exactly this, so giving it back finds the record.
float reserveForMove(ent::base& source, int resource, float amount);
// Gives back what a move holds: the announced delivery at its destination
// and, when it reserved them, the goods at its source; nothing at `leaving`,
// the end about to be freed.
void releaseMoveRequest(const moveRequest& r, const ent::base* leaving = nullptr);
// Drops the moves from or to an entity about to be freed; the other end's
// reserved stock or announced delivery is released.
void dropMoveRequestsOf(worldState& world, ent::base* e);

// The player's resource moves in a saved game: a count, then each as its
// vehicle, resource, amount and the save indexes of its two buildings (the
// reservation flag is not saved).
void writeMoveRequests(archive& ar, const worldState& world);
// Appends them to the world's list, each building filled in when the archive
// resolves its entity references (the list must not grow until then); an index that names no building leaves
// null, for dropUnusableMoveRequests to drop. A count beyond its limit or the
// bytes left is logged and the read throws like every failed transfer. Both
// use the saved game's own record of a move.
void readMoveRequests(archive& ar, worldState& world);
