/*
 * Converts text between UTF-8 and UTF-16 in both directions. Each direction goes one code point at
 * a time, gathers its output in a standard string and builds the result from that buffer at the
 * end. Nothing is shared between calls, and bad input yields U+FFFD in place rather than an error.
 */
#include "core/utf.h"

#include <string>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at bytes[i], advancing i past what was used.
char32_t decodeOne(const unsigned char* bytes, int32_t length, int32_t& i)
{
    // The lead byte is consumed whatever it is, so every call advances and the caller's loop ends.
    unsigned char lead = bytes[i++];
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte stays unread and starts the next code point: E2 41 gives U+FFFD, then
        // "A".
        if (i >= length || (bytes[i] & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (bytes[i++] & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 for 0, along with surrogates and values past the
    // Unicode range.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

wstr utf8ToWide(const char* bytes, int32_t length)
{
    std::u16string out;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes);
    for (int32_t i = 0; i < length;) {
        char32_t cp = decodeOne(data, length, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return wstr::fromUnits(out.data(), static_cast<int32_t>(out.size()));
}

wstr utf8ToWide(const str& text) { return utf8ToWide(text.c_str(), text.length()); }

str wideToUtf8(const wstr& text)
{
    std::string out;
    const char16_t* units = text.c_str();
    int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            u = kReplacement;
        }
        appendUtf8(out, u);
    }
    return str::fromUnits(out.data(), static_cast<int32_t>(out.size()));
}
