#pragma once

#include <functional>

namespace ent {
class building;
}

// What the town rules ask of the world map and of the newcomers' arrival.
// The systems that own them install their operations here; an empty slot
// does nothing, so the rules run in a world without them (and tests put
// recording doubles in).
struct townServices {
    // A town that can reach the settlement starts a trade visit.
    std::function<void()> startTownVisit;
    // The towns' offers and demands grow for the elapsed game time.
    std::function<void(double elapsed)> replenishTowns;
    // A newcomer family sets out for the free dwelling (or, as its keepers,
    // for the tavern).
    std::function<void(ent::building* dwelling, bool tavern)> createNewcomerFamily;
};

townServices& townHooks();
