/*
 * Answers the running game's real seconds straight from the platform's timer.
 */
#include "world/world_clock.h"

#include "platform/frame_clock.h"

double programClock::realSeconds() const { return getTime(); }
