#pragma once

#include <cstdarg>

// The game's own printf-style formatter, one implementation for narrow and
// 16-bit text (the C library's wide functions work on 32-bit wchar_t here).
// Conversions: d i u x X o c s f F e E g G p %% with the flags - + space 0 #,
// widths and precisions (also given as *), and the length modifiers
// hh h l ll z j t L. In a wide format %s takes a const char16_t*.
//
// The result is written into out (capacity units, including the NUL) and cut
// at capacity - 1 units rather than running past the buffer. Returns the
// number of units written, without the NUL.
int formatText(char* out, int capacity, const char* format, va_list args);
int formatText(char16_t* out, int capacity, const char16_t* format, va_list args);

// The size of the work buffer every string formatting call uses: a result is
// at most FORMAT_BUFFER_UNITS - 1 units long.
constexpr int FORMAT_BUFFER_UNITS = 2048;
