#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

// A copy of a saved record with `size` bytes at `at` written over: how a
// test damages one field to see its reader repair the value or refuse the
// record.
inline std::vector<char> patchedRecord(const std::vector<char>& bytes, size_t at, const void* value, size_t size = 4)
{
    std::vector<char> copy = bytes;
    std::memcpy(copy.data() + at, value, size);
    return copy;
}
