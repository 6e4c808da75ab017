#pragma once

#include <functional>

namespace ent {
class agent;
} // namespace ent

// The horse wagon that brings a newcomer family: the class of "horse_wagon"
// when the game has one. Tests put their own wagon here; without one the
// family walks from the land entry to its door.
struct newcomerServices {
    std::function<ent::agent*()> makeWagon;
};

newcomerServices& newcomerHooks();
