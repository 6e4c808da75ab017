#include "world/world_clock.h"

#include "app/morvena.h"

double programClock::realSeconds() const { return getTime(); }
