#pragma once
// What a kind starts with before the player changes anything: the stock
// levels its supply requests ask for and its production limits. A loaded
// building keeps what the player set, so only an empty list is filled.

#include <initializer_list>
#include <span>

#include "ent/resource.h"

namespace ent {

class building;

// A default stock level of one resource.
struct stockDefault {
    resource::type type;
    float amount;
};

// An empty request list gets these stock levels in this order, with no
// yearly limit and nothing received yet; a list with any request is kept.
void requestByDefault(building& b, std::span<const stockDefault> defaults);
void requestByDefault(building& b, std::initializer_list<stockDefault> defaults);

// The kind's production limits become the defaults (never saved, so rebuilt
// on every set-up); a slider without its range reaches as far as its default,
// and an empty limit list starts at the defaults. True when the limits were
// filled here, for a kind that starts some of them lower on a new building.
bool limitByDefault(building& b, std::span<const stockDefault> defaults);
bool limitByDefault(building& b, std::initializer_list<stockDefault> defaults);

} // namespace ent
