/*
 * Wraps the picture's pixels, uncopied, in a temporary SDL surface and makes a cursor from it, so
 * the picture must outlive only this call; a pixel array that doesn't match its size gives null.
 */
#include "platform/color_cursor.h"

#include <SDL_surface.h>

SDL_Cursor* createColorCursor(const cursorImage& image)
{
    size_t expected = static_cast<size_t>(image.iWidth) * static_cast<size_t>(image.iHeight) * 4;
    if (image.iWidth <= 0 || image.iHeight <= 0 || image.aPixels.size() != expected) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.aPixels.data()), image.iWidth, image.iHeight, 32,
                                           image.iWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.iHotX, image.iHotY);
    SDL_FreeSurface(surface);
    return cursor;
}
