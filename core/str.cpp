/*
 * Implements an owning, NUL-terminated string for bytes and 16-bit units on plain new[] buffers.
 * Appending, inserting, erasing and formatting build a complete new buffer first and then hand it
 * to adopt, which frees the old one, so their arguments may refer to the string being changed.
 * m_iLen doubles as the ownership flag: 0 means there is no buffer to free or read. Formatting
 * renders into a fixed stack buffer through formatText, converts the units if the widths differ
 * and then stores the result the same way.
 */
#include "core/str.h"

#include <algorithm>
#include <cstring>

#include "core/text_format.h"

namespace {

template <typename Unit>
int32_t measure(const Unit* text)
{
    int32_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Tests the limit before reading, so text without a NUL is not read past limit units; an earlier
// NUL still ends it.
template <typename Unit>
int32_t measure(const Unit* text, int32_t limit)
{
    int32_t n = 0;
    while (n < limit && text[n]) ++n;
    return n;
}

// Widening the byte 0xE9 gives 0xFFE9, while narrowing keeps the low byte, so 0x20AC becomes 0xAC.
template <typename To, typename From>
To convertUnit(From u)
{
    if constexpr (std::is_same_v<To, From>)
        return u;
    else if constexpr (std::is_same_v<To, char16_t>)
        // Sign extension: only 7-bit bytes convert faithfully.
        return static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(u)));
    else
        return static_cast<char>(static_cast<unsigned char>(u & 0xFF));
}

// The units come back uninitialised, so the caller must write the text and its NUL.
template <typename Unit>
Unit* allocate(int32_t units)
{
    return new Unit[static_cast<size_t>(units)];
}

} // namespace

template <typename Unit>
basic_str<Unit>::basic_str() : m_pData(allocate<Unit>(1)), m_iLen(1)
{
    m_pData[0] = 0;
}

// m_iLen starts at 0 so that adopt does not free a buffer that was never allocated. The loop runs
// up to i == n to carry the NUL across.
template <typename Unit>
basic_str<Unit>::basic_str(const char* text) : m_pData(nullptr), m_iLen(0)
{
    int32_t n = measure(text);
    Unit* buffer = allocate<Unit>(n + 1);
    for (int32_t i = 0; i <= n; ++i) buffer[i] = convertUnit<Unit>(text[i]);
    adopt(buffer, n + 1);
}

template <typename Unit>
basic_str<Unit>::basic_str(const char16_t* text) : m_pData(nullptr), m_iLen(0)
{
    int32_t n = measure(text);
    Unit* buffer = allocate<Unit>(n + 1);
    for (int32_t i = 0; i <= n; ++i) buffer[i] = convertUnit<Unit>(text[i]);
    adopt(buffer, n + 1);
}

// A moved-from source has nothing to copy, and the new string then holds no buffer either.
template <typename Unit>
basic_str<Unit>::basic_str(const basic_str& other) : m_pData(nullptr), m_iLen(other.m_iLen)
{
    if (m_iLen != 0) {
        m_pData = allocate<Unit>(m_iLen);
        std::copy(other.m_pData, other.m_pData + m_iLen, m_pData);
    }
}

template <typename Unit>
basic_str<Unit>::basic_str(basic_str&& other) noexcept : m_pData(other.m_pData), m_iLen(other.m_iLen)
{
    other.m_pData = nullptr;
    // Clearing the length stops the other destructor from freeing the buffer that now belongs
    // here.
    other.m_iLen = 0;
}

template <typename Unit>
basic_str<Unit>::~basic_str()
{
    if (m_iLen != 0) delete[] m_pData;
}

template <typename Unit>
basic_str<Unit> basic_str<Unit>::fromUnits(const Unit* text, int32_t length)
{
    basic_str result;
    result.setFromUnits(text, std::max(length, 0));
    return result;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::operator=(const basic_str& other)
{
    // Two moved-from strings both have a null m_pData and need no work.
    if (this != &other && m_pData != other.m_pData) {
        Unit* buffer = nullptr;
        if (other.m_iLen != 0) {
            buffer = allocate<Unit>(other.m_iLen);
            std::copy(other.m_pData, other.m_pData + other.m_iLen, buffer);
        }
        adopt(buffer, other.m_iLen);
    }
    return *this;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::operator=(basic_str&& other) noexcept
{
    // Without this test a self-move would free the buffer and lose the text.
    if (this != &other) {
        if (m_iLen != 0) delete[] m_pData;
        m_pData = other.m_pData;
        m_iLen = other.m_iLen;
        other.m_pData = nullptr;
        other.m_iLen = 0;
    }
    return *this;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::operator=(const Unit* text)
{
    // Copy first, so a text that points into this string stays valid.
    setFromUnits(text, measure(text));
    return *this;
}

// A moved-from string yields a shared static NUL, so the caller gets a terminated text either way.
template <typename Unit>
const Unit* basic_str<Unit>::c_str() const
{
    static const Unit empty[1] = {0};
    return m_iLen != 0 ? m_pData : empty;
}

template <typename Unit>
bool basic_str<Unit>::operator==(const basic_str& other) const
{
    return *this == other.c_str();
}

// The loop stops at the own NUL or the first difference, and one last comparison decides: "ab"
// against "abc" compares NUL with c and gives false.
template <typename Unit>
bool basic_str<Unit>::operator==(const Unit* text) const
{
    const Unit* own = c_str();
    int32_t i = 0;
    for (; own[i] && own[i] == text[i]; ++i) {
    }
    return own[i] == text[i];
}

template <typename Unit>
bool basic_str<Unit>::operator<(const basic_str& other) const
{
    const Unit* a = c_str();
    const Unit* b = other.c_str();
    int32_t i = 0;
    for (; a[i] && a[i] == b[i]; ++i) {
    }
    using unsignedUnit = std::make_unsigned_t<Unit>;
    // Comparing unsigned puts bytes from 0x80 up after ASCII even where char is signed. A prefix
    // sorts first because its NUL is the smallest unit.
    return static_cast<unsignedUnit>(a[i]) < static_cast<unsignedUnit>(b[i]);
}

template <typename Unit>
basic_str<Unit> basic_str<Unit>::operator+(const basic_str& other) const
{
    basic_str result(*this);
    result += other;
    return result;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::operator+=(const basic_str& other)
{
    // Covers the empty and the moved-from string, whose m_pData may be null.
    if (m_iLen <= 1) {
        *this = basic_str(other);
        return *this;
    }
    int32_t ownChars = length();
    int32_t otherChars = other.length();
    Unit* buffer = allocate<Unit>(ownChars + otherChars + 1);
    std::copy(m_pData, m_pData + ownChars, buffer);
    std::copy(other.c_str(), other.c_str() + otherChars, buffer + ownChars);
    buffer[ownChars + otherChars] = 0;
    // The old buffer is freed only here, so s += s still reads intact text above.
    adopt(buffer, ownChars + otherChars + 1);
    return *this;
}

template <typename Unit>
template <typename FormatUnit>
basic_str<Unit>& basic_str<Unit>::formatV(const FormatUnit* fmt, va_list args, bool append)
{
    FormatUnit work[FORMAT_BUFFER_UNITS];
    int n = formatText(work, FORMAT_BUFFER_UNITS, fmt, args);
    if constexpr (std::is_same_v<FormatUnit, Unit>) {
        setFromFormatted(work, n, append);
    } else {
        // formatText returns at most FORMAT_BUFFER_UNITS - 1, so n units fit. No NUL is added,
        // because setFromFormatted stops at n.
        Unit converted[FORMAT_BUFFER_UNITS];
        for (int i = 0; i < n; ++i) converted[i] = convertUnit<Unit>(work[i]);
        setFromFormatted(converted, n, append);
    }
    return *this;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    formatV(fmt, args, false);
    va_end(args);
    return *this;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::format(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    formatV(fmt, args, false);
    va_end(args);
    return *this;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::appendFormat(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    formatV(fmt, args, true);
    va_end(args);
    return *this;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::appendFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    formatV(fmt, args, true);
    va_end(args);
    return *this;
}

template <typename Unit>
basic_str<Unit> basic_str<Unit>::substr(int32_t pos, int32_t count) const
{
    pos = std::max(pos, 0);
    // Taking the smaller of the remaining and the requested count avoids the sum pos + count,
    // which could overflow. "hello" with pos 3 and count 10 gives min(2, 10), so "lo"; with pos 9
    // nothing remains.
    int32_t n = std::min(std::max(0, length() - pos), std::max(count, 0));
    if (n == 0) return basic_str();
    return fromUnits(m_pData + pos, n);
}

template <typename Unit>
bool basic_str<Unit>::startsWith(const basic_str& prefix) const
{
    int32_t n = prefix.length();
    // std::equal does not look for the end of this string, so a shorter one must be turned away
    // first.
    if (length() < n) return false;
    return std::equal(prefix.c_str(), prefix.c_str() + n, c_str());
}

template <typename Unit>
bool basic_str<Unit>::endsWith(const basic_str& suffix) const
{
    int32_t n = suffix.length();
    if (length() < n) return false;
    return std::equal(suffix.c_str(), suffix.c_str() + n, c_str() + length() - n);
}

template <typename Unit>
int32_t basic_str<Unit>::find(Unit c, int32_t from) const
{
    // length() is 0 for a moved-from string, so its null m_pData is not read.
    for (int32_t i = std::max(from, 0); i < length(); ++i)
        if (m_pData[i] == c) return i;
    return -1;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::insert(const basic_str& other, int32_t pos)
{
    if (length() == 0) {
        *this = basic_str(other);
        return *this;
    }
    int32_t ownChars = length();
    int32_t otherChars = other.length();
    pos = std::clamp(pos, 0, ownChars);
    // Inserting "bc" into "ad" at 1 copies a, puts bc at index 1 and d at index 3.
    Unit* buffer = allocate<Unit>(ownChars + otherChars + 1);
    std::copy(m_pData, m_pData + pos, buffer);
    std::copy(other.c_str(), other.c_str() + otherChars, buffer + pos);
    std::copy(m_pData + pos, m_pData + ownChars, buffer + pos + otherChars);
    buffer[ownChars + otherChars] = 0;
    // Measuring again ends the string at the first NUL if the joined text holds an earlier one.
    adopt(buffer, measure(buffer) + 1);
    return *this;
}

template <typename Unit>
basic_str<Unit>& basic_str<Unit>::erase(int32_t pos, int32_t count)
{
    int32_t ownChars = length();
    pos = std::clamp(pos, 0, ownChars);
    // Needs the clamped pos. "hello" with pos 1 and count 3 keeps h and the o from index 4, in a
    // buffer of 3 units.
    count = std::clamp(count, 0, ownChars - pos);
    Unit* buffer = allocate<Unit>(ownChars - count + 1);
    std::copy(c_str(), c_str() + pos, buffer);
    std::copy(c_str() + pos + count, c_str() + ownChars, buffer + pos);
    buffer[ownChars - count] = 0;
    adopt(buffer, ownChars - count + 1);
    return *this;
}

template <typename Unit>
void basic_str<Unit>::toNarrow(char* out) const
{
    const Unit* text = c_str();
    for (int32_t i = 0; i <= length(); ++i) out[i] = convertUnit<char>(text[i]);
}

// "a,,b," pushes "a", "" and "b"; start then equals n, so nothing follows the last separator. An
// empty string pushes nothing.
template <typename Unit>
void basic_str<Unit>::split(Unit separator, chunk_array<basic_str>& out) const
{
    int32_t start = 0;
    int32_t n = length();
    for (int32_t i = 0; i < n; ++i) {
        if (m_pData[i] == separator) {
            out.push(fromUnits(m_pData + start, i - start));
            start = i + 1;
        }
    }
    if (start < n) out.push(fromUnits(m_pData + start, n - start));
}

// Takes ownership of buffer, which must come from allocate and hold len units including the NUL,
// or be null with len 0.
template <typename Unit>
void basic_str<Unit>::adopt(Unit* buffer, int32_t len)
{
    if (m_iLen != 0) delete[] m_pData;
    m_pData = buffer;
    m_iLen = len;
}

template <typename Unit>
void basic_str<Unit>::setFromUnits(const Unit* text, int32_t length)
{
    // The length is only an upper bound: a NUL inside the text ends it sooner.
    int32_t n = measure(text, length);
    Unit* buffer = allocate<Unit>(n + 1);
    std::copy(text, text + n, buffer);
    buffer[n] = 0;
    adopt(buffer, n + 1);
}

template <typename Unit>
void basic_str<Unit>::setFromFormatted(const Unit* text, int32_t length, bool append)
{
    if (!append) {
        setFromUnits(text, length);
        return;
    }
    int32_t ownChars = this->length();
    int32_t n = measure(text, length);
    Unit* buffer = allocate<Unit>(ownChars + n + 1);
    std::copy(c_str(), c_str() + ownChars, buffer);
    std::copy(text, text + n, buffer + ownChars);
    buffer[ownChars + n] = 0;
    adopt(buffer, ownChars + n + 1);
}

// The member bodies are visible only here, so these two instantiations supply the code that the
// extern templates in the header refer to.
template class basic_str<char>;
template class basic_str<char16_t>;
