#pragma once

#include <cstdint>

#include "core/str.h"

// Proper conversions between UTF-8 bytes and 16-bit text (code points above
// U+FFFF become surrogate pairs). Malformed input never stops a conversion:
// each bad sequence becomes U+FFFD.
wstr utf8ToWide(const char* bytes, int32_t length);
wstr utf8ToWide(const str& text);
str wideToUtf8(const wstr& text);
