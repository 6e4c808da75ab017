#pragma once

namespace ent {
class building;
}

// A pier's ghost follows the shore: while the player places it, the building
// jumps to the nearest long shore wall near the pointer and turns along it.
// Answers whether a shore was found; without one the ghost stays where it is.
bool snapPierToShore(ent::building& b);
