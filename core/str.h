#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "core/chunk_array.h"

// Counted strings. `str` holds bytes (keys, type names, model names, UTF-8
// paths); `wstr` holds 16-bit code units (every displayed text, written as
// u"..." literals). Both are plain values: every copy owns its buffer.
//
// m_iLen counts the units INCLUDING the terminating NUL, so the empty string
// has m_iLen 1. A moved-from string holds no buffer and m_iLen 0, and behaves
// as empty.
//
// Constructing a wstr from a narrow C string widens byte by byte (bytes above
// 0x7F sign-extend to 0xFF80..0xFFFF); it is meant for ASCII literals only.
// Real UTF-8 goes through utf8ToWide / wideToUtf8 (core/utf.h).
template <typename Unit>
class basic_str {
    static_assert(std::is_same_v<Unit, char> || std::is_same_v<Unit, char16_t>);
    static constexpr bool kWide = std::is_same_v<Unit, char16_t>;

public:
    using unit_type = Unit;

    Unit* m_pData;
    int32_t m_iLen;

    basic_str();
    basic_str(const char* text);
    explicit(!kWide) basic_str(const char16_t* text);
    basic_str(const basic_str& other);
    basic_str(basic_str&& other) noexcept;
    ~basic_str();

    // Builds a string from the first `length` units of text (which need not be
    // terminated); the result is measured to its first NUL like every text
    // built from a buffer.
    static basic_str fromUnits(const Unit* text, int32_t length);

    basic_str& operator=(const basic_str& other);
    basic_str& operator=(basic_str&& other) noexcept;
    basic_str& operator=(const Unit* text);

    // Characters, without the NUL.
    int32_t length() const { return m_iLen > 0 ? m_iLen - 1 : 0; }
    bool isEmpty() const { return length() == 0; }
    const Unit* c_str() const;
    Unit operator[](int32_t i) const { return m_pData[i]; }

    // Equal when both hold the same units up to the first NUL.
    bool operator==(const basic_str& other) const;
    bool operator==(const Unit* text) const;
    // Unit-by-unit order, for sorted lists and maps.
    bool operator<(const basic_str& other) const;

    basic_str operator+(const basic_str& other) const;
    basic_str& operator+=(const basic_str& other);

    // printf-style formatting (core/text_format.h) into a work buffer of
    // FORMAT_BUFFER_UNITS units; the result replaces the text. A longer result
    // is cut. The string's own text may be an argument. A narrow format into a
    // wstr widens byte by byte, a wide format into a str keeps the low bytes.
    basic_str& format(const char* fmt, ...);
    basic_str& format(const char16_t* fmt, ...);
    // Appends the formatted text instead of replacing.
    basic_str& appendFormat(const char16_t* fmt, ...);
    basic_str& appendFormat(const char* fmt, ...);

    // count units from pos, cut at the end; a position at or past the end or a
    // count of 0 gives the empty string.
    basic_str substr(int32_t pos, int32_t count) const;
    basic_str left(int32_t n) const { return substr(0, n); }
    bool startsWith(const basic_str& prefix) const;
    // Plain suffix test: "png" matches both "tree.png" and "xpng".
    bool endsWith(const basic_str& suffix) const;
    // Index of the first unit c at or after from, -1 when none.
    int32_t find(Unit c, int32_t from = 0) const;

    // Inserts other before pos (0 .. length()).
    basic_str& insert(const basic_str& other, int32_t pos);
    // Removes count units from pos; the caller keeps pos + count within the text.
    basic_str& erase(int32_t pos, int32_t count);

    // Writes the low byte of every unit and the NUL into a buffer of m_iLen bytes.
    void toNarrow(char* out) const;

    // Pushes the parts between separators (empty ones included, a trailing
    // empty part left out) onto out, which is not cleared first.
    void split(Unit separator, chunk_array<basic_str>& out) const;

private:
    void adopt(Unit* buffer, int32_t len);
    void setFromUnits(const Unit* text, int32_t length);
    void setFromFormatted(const Unit* text, int32_t length, bool append);
    template <typename FormatUnit>
    basic_str& formatV(const FormatUnit* fmt, va_list args, bool append);
};

using str = basic_str<char>;
using wstr = basic_str<char16_t>;

extern template class basic_str<char>;
extern template class basic_str<char16_t>;

// So strings can key hashed containers.
template <typename Unit>
struct std::hash<basic_str<Unit>> {
    size_t operator()(const basic_str<Unit>& s) const noexcept
    {
        return std::hash<std::basic_string_view<Unit>>()({s.c_str(), static_cast<size_t>(s.length())});
    }
};
