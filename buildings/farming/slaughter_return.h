#pragma once

namespace ent {

class base;

// A slaughter plan dropped before its animal was killed (the worker let go,
// the slaughterhouse pulled down, no way found) gives the animal back: a
// herd's animal, already out of its herd, walks home and joins it again; a
// pen's, a stable's or a saltworks' animal is offered again. Without this it
// would stand led away for ever, fed by nobody and counted nowhere.
void giveBackUnslaughtered(base* animal);

} // namespace ent
