#pragma once

namespace ent {

class base;

// A slaughter plan dropped before its animal was killed (the worker let go,
// the slaughterhouse pulled down, no way found) gives the animal back: a
// herd's or a stable's animal, already out of the building it was led from,
// walks back and joins its list again; otherwise the animal is offered
// again where it stands. Without this it would stand led away for ever, fed
// by nobody and counted nowhere. `source` is the building the plan leads it
// from, when the plan names one (older saves do not); else its home.
void giveBackUnslaughtered(base* animal, base* source);

} // namespace ent
