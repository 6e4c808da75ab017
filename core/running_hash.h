#pragma once
// A 64-bit FNV-1a hash fed one value at a time. It tells whether what a
// frame would draw or upload differs from what it last did; nothing keeps
// it, so its values may change from one build to the next.

#include <cstdint>
#include <cstring>

class runningHash {
public:
    template <typename... T>
    void add(T... values)
    {
        for (uint64_t v : {static_cast<uint64_t>(values)...}) {
            m_iValue ^= v;
            m_iValue *= 1099511628211ull;
        }
    }
    static uint32_t bitsOf(float f)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    uint64_t value() const { return m_iValue; }

private:
    uint64_t m_iValue = 14695981039346656037ull;
};
