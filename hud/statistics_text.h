#pragma once

#include "hud/hud_drawing.h"

namespace hud {

// The translated pattern filled with the numbers; the dictionary's pattern
// carries the same conversions as the English one.
template <class... Args>
wstr trFormat(const char* text, Args... args)
{
    const wstr pattern = tr(text);
    wstr out;
    out.format(pattern.c_str(), args...);
    return out;
}

} // namespace hud
