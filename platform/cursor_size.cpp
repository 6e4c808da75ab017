/*
 * Turns the text of an environment variable into a pointer size from 1 to 256, with 0 standing for
 * missing or unusable text.
 */
#include "platform/cursor_size.h"

#include <cstdlib>

namespace {
constexpr long kLargestCursor = 256;
}

int parseCursorSize(const char* text)
{
    if (!text || !*text) return 0;
    char* end = nullptr;
    long size = std::strtol(text, &end, 10);
    // The whole text must be a number: "24" gives 24, but "24px" stops at the p and gives 0. A
    // number too large for a long is capped by strtol at the largest long, so the upper limit
    // turns it away as well.
    if (*end != '\0' || size < 1 || size > kLargestCursor) return 0;
    return static_cast<int>(size);
}

int desktopCursorSize() { return parseCursorSize(std::getenv("XCURSOR_SIZE")); }
