/*
 * Asks SDL for the bounds of display 0 and gives back their right and bottom edges, with the whole
 * display standing in when the work area is unknown or empty.
 */
#include "platform/display.h"

#include <SDL_video.h>

displaySize primaryDisplaySize()
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return {};
    return {bounds.x + bounds.w, bounds.y + bounds.h};
}

displaySize workAreaSize()
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return primaryDisplaySize();
    // With a 30-pixel panel on top of a 1920 × 1080 display the usable area has y 30 and h 1050,
    // and the height given is 1080.
    return {bounds.x + bounds.w, bounds.y + bounds.h};
}
