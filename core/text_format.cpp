/*
 * Formats printf-style text into a fixed buffer, with one template serving both unit widths.
 * formatImpl walks the format, parses each conversion into a conversionSpec and passes it to a
 * helper that reads the argument. Numbers are rendered by snprintf as narrow text and then
 * widened, while strings and characters are padded here directly. Everything goes through output,
 * which drops units that do not fit and adds the NUL in finish.
 */
#include "core/text_format.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// Widths and precisions beyond this cannot change a result that is cut at the
// work buffer anyway; clamping them keeps the number buffer bounded.
constexpr int kMaxFieldWidth = FORMAT_BUFFER_UNITS;
// Comes to 4608. The largest double in %f has 309 integer digits, so with 2048 decimals, a sign
// and a point it still fits.
constexpr int kNumberBufferSize = 2 * kMaxFieldWidth + 512;

template <typename Unit>
class output {
public:
    output(Unit* out, int capacity) : m_pOut(out), m_iCapacity(capacity) {}

    void put(Unit u)
    {
        // The last place is kept for the NUL: with a capacity of 4, three units are stored and
        // later ones dropped.
        if (m_iWritten + 1 < m_iCapacity) m_pOut[m_iWritten++] = u;
    }
    void putNarrow(const char* text, int length)
    {
        // Going through unsigned char keeps bytes above 0x7F from sign-extending in 16-bit output.
        for (int i = 0; i < length; ++i) put(static_cast<Unit>(static_cast<unsigned char>(text[i])));
    }
    void pad(int count)
    {
        for (int i = 0; i < count; ++i) put(Unit(' '));
    }
    int finish()
    {
        // With a capacity of 0 there is no room even for the NUL, so nothing is written.
        if (m_iCapacity > 0) m_pOut[m_iWritten] = Unit(0);
        return m_iWritten;
    }

private:
    Unit* m_pOut;
    int m_iCapacity;
    int m_iWritten = 0;
};

struct conversionSpec {
    // Parsing stores at most five flags; the sixth place is for the '-' that a negative * width
    // adds. There may be no NUL, so flagCount marks the end.
    char flags[6] = {};
    int flagCount = 0;
    // For width and precision -1 means not given, which differs from 0: %.0f prints no decimals.
    int width = -1;
    int precision = -1;
    // Two modifier characters and a NUL, so it can be compared as a string.
    char length[3] = {};
    bool leftAlign() const { return std::find(flags, flags + flagCount, '-') != flags + flagCount; }
};

// Leaves p on the first unit that is not a digit. No digits give 0, so "%.f" has precision 0 as in
// C.
template <typename Unit>
int readNumber(const Unit*& p)
{
    int value = 0;
    while (*p >= Unit('0') && *p <= Unit('9')) {
        // Clamping at each digit keeps the product small: at most 2048 * 10 + 9, however long the
        // number is.
        value = std::min(value * 10 + static_cast<int>(*p - Unit('0')), kMaxFieldWidth);
        ++p;
    }
    return value;
}

// Builds the narrow conversion for snprintf from the parsed spec.
void buildNarrowSpec(char* out, const conversionSpec& spec, const char* length, char conversion)
{
    // The longest result is 20 characters with its NUL: the percent sign, six flags, "2048",
    // ".2048", "ll" and the conversion. The callers' 48 are enough.
    int n = 0;
    out[n++] = '%';
    for (int i = 0; i < spec.flagCount; ++i) out[n++] = spec.flags[i];
    if (spec.width >= 0) n += std::snprintf(out + n, 16, "%d", spec.width);
    if (spec.precision >= 0) n += std::snprintf(out + n, 16, ".%d", spec.precision);
    for (const char* l = length; *l; ++l) out[n++] = *l;
    out[n++] = conversion;
    out[n] = 0;
}

// Pads with spaces whatever the flags say; only '-' matters here. Text longer than the width is
// written whole, and a missing width of -1 gives no padding.
template <typename Unit>
void putPadded(output<Unit>& out, const conversionSpec& spec, const Unit* text, int length)
{
    int padding = std::max(0, spec.width - length);
    if (!spec.leftAlign()) out.pad(padding);
    for (int i = 0; i < length; ++i) out.put(text[i]);
    if (spec.leftAlign()) out.pad(padding);
}

template <typename Unit>
void formatString(output<Unit>& out, const conversionSpec& spec, const Unit* text)
{
    static const Unit nullText[] = {Unit('('), Unit('n'), Unit('u'), Unit('l'), Unit('l'), Unit(')'), Unit(0)};
    // The precision applies to the replacement too, so "%.3s" with null prints "(nu".
    if (!text) text = nullText;
    int length = 0;
    while (text[length] && (spec.precision < 0 || length < spec.precision)) ++length;
    putPadded(out, spec, text, length);
}

// args is a reference so that each va_arg advances the caller's list. The type read must match the
// type passed, or later arguments are read from the wrong place.
template <typename Unit>
void formatSigned(output<Unit>& out, const conversionSpec& spec, char conversion, va_list& args)
{
    char specText[48];
    char number[kNumberBufferSize];
    long long value;
    std::string_view length(spec.length);
    if (length == "l")
        value = va_arg(args, long);
    else if (length == "ll")
        value = va_arg(args, long long);
    else if (length == "z" || length == "t")
        value = va_arg(args, std::ptrdiff_t);
    else if (length == "j")
        value = va_arg(args, intmax_t);
    else if (length == "h")
        value = static_cast<short>(va_arg(args, int));
    else if (length == "hh")
        value = static_cast<signed char>(va_arg(args, int));
    else
        value = va_arg(args, int);
    // The value is a long long by now, so "ll" replaces the modifier from the format. hh and h
    // were applied by the casts above: 300 under %hhd prints 44.
    buildNarrowSpec(specText, spec, "ll", conversion);
    int n = std::snprintf(number, sizeof number, specText, value);
    out.putNarrow(number, std::clamp(n, 0, static_cast<int>(sizeof number) - 1));
}

// Reading a plain argument as unsigned before widening keeps -1 under %x at ffffffff instead of
// sixteen digits.
template <typename Unit>
void formatUnsigned(output<Unit>& out, const conversionSpec& spec, char conversion, va_list& args)
{
    char specText[48];
    char number[kNumberBufferSize];
    unsigned long long value;
    std::string_view length(spec.length);
    if (length == "l")
        value = va_arg(args, unsigned long);
    else if (length == "ll")
        value = va_arg(args, unsigned long long);
    else if (length == "z" || length == "t")
        value = va_arg(args, size_t);
    else if (length == "j")
        value = va_arg(args, uintmax_t);
    else if (length == "h")
        value = static_cast<unsigned short>(va_arg(args, unsigned));
    else if (length == "hh")
        value = static_cast<unsigned char>(va_arg(args, unsigned));
    else
        value = va_arg(args, unsigned);
    buildNarrowSpec(specText, spec, "ll", conversion);
    int n = std::snprintf(number, sizeof number, specText, value);
    out.putNarrow(number, std::clamp(n, 0, static_cast<int>(sizeof number) - 1));
}

template <typename Unit>
void formatFloating(output<Unit>& out, const conversionSpec& spec, char conversion, va_list& args)
{
    char specText[48];
    char number[kNumberBufferSize];
    int n;
    // A float arrives as a double through argument promotion, so only L needs a type of its own.
    if (std::string_view(spec.length) == "L") {
        long double value = va_arg(args, long double);
        buildNarrowSpec(specText, spec, "L", conversion);
        n = std::snprintf(number, sizeof number, specText, value);
    } else {
        double value = va_arg(args, double);
        buildNarrowSpec(specText, spec, "", conversion);
        n = std::snprintf(number, sizeof number, specText, value);
    }
    // snprintf returns the length it wanted, which a huge long double can push past the buffer; an
    // error gives a negative value. The clamp limits the copy to what was stored.
    out.putNarrow(number, std::clamp(n, 0, static_cast<int>(sizeof number) - 1));
}

template <typename Unit>
void formatPointer(output<Unit>& out, const conversionSpec& spec, va_list& args)
{
    char number[64];
    // Width and '-' are left to putPadded, so the plain conversion is enough here.
    int n = std::snprintf(number, sizeof number, "%p", va_arg(args, void*));
    Unit text[64];
    n = std::clamp(n, 0, 63);
    for (int i = 0; i < n; ++i) text[i] = static_cast<Unit>(number[i]);
    putPadded(out, spec, text, n);
}

template <typename Unit>
int formatImpl(Unit* buffer, int capacity, const Unit* format, va_list args)
{
    output<Unit> out(buffer, capacity);
    va_list ap;
    // Works on a copy, so the caller still ends its own list. The local is also needed where
    // va_list is an array type: such a parameter decays to a pointer and could not bind to the
    // helpers' va_list&.
    va_copy(ap, args);
    for (const Unit* p = format; *p; ++p) {
        if (*p != Unit('%')) {
            out.put(*p);
            continue;
        }
        const Unit* start = p++;
        conversionSpec spec;
        // A leading 0 is taken as a flag, so "%05d" gives the flag 0 and width 5. Flags beyond
        // five are skipped.
        while ((*p == Unit('-') || *p == Unit('+') || *p == Unit(' ') || *p == Unit('0') || *p == Unit('#')) &&
               spec.flagCount < 5)
            spec.flags[spec.flagCount++] = static_cast<char>(*p++);
        while (*p == Unit('-') || *p == Unit('+') || *p == Unit(' ') || *p == Unit('0') || *p == Unit('#')) ++p;
        // A * takes its int before the value is read, width first and then precision.
        if (*p == Unit('*')) {
            int width = va_arg(ap, int);
            if (width < 0) {
                spec.flags[spec.flagCount++] = '-';
                // INT32_MIN has no positive counterpart, so it is replaced by the limit instead of
                // negated.
                width = width == INT32_MIN ? kMaxFieldWidth : -width;
            }
            spec.width = std::min(width, kMaxFieldWidth);
            ++p;
        } else if (*p >= Unit('0') && *p <= Unit('9')) {
            spec.width = readNumber(p);
        }
        if (*p == Unit('.')) {
            ++p;
            if (*p == Unit('*')) {
                int precision = va_arg(ap, int);
                // A negative precision counts as not given, as in C.
                spec.precision = precision < 0 ? -1 : std::min(precision, kMaxFieldWidth);
                ++p;
            } else {
                spec.precision = readNumber(p);
            }
        }
        int lengthChars = 0;
        while ((*p == Unit('h') || *p == Unit('l') || *p == Unit('z') || *p == Unit('j') || *p == Unit('t') ||
                *p == Unit('L')) &&
               lengthChars < 2)
            spec.length[lengthChars++] = static_cast<char>(*p++);
        Unit conversion = *p;
        switch (conversion) {
        case Unit('d'):
        case Unit('i'): formatSigned(out, spec, static_cast<char>(conversion), ap); break;
        case Unit('u'):
        case Unit('x'):
        case Unit('X'):
        case Unit('o'): formatUnsigned(out, spec, static_cast<char>(conversion), ap); break;
        case Unit('f'):
        case Unit('F'):
        case Unit('e'):
        case Unit('E'):
        case Unit('g'):
        case Unit('G'): formatFloating(out, spec, static_cast<char>(conversion), ap); break;
        case Unit('c'): {
            // Characters are promoted to int when passed through the ellipsis, so int is the type
            // to read.
            Unit c = static_cast<Unit>(va_arg(ap, int));
            putPadded(out, spec, &c, 1);
            break;
        }
        case Unit('s'): formatString(out, spec, va_arg(ap, const Unit*)); break;
        case Unit('p'): formatPointer(out, spec, ap); break;
        case Unit('%'): out.put(Unit('%')); break;
        // Covers %n as well, which is copied as text and stores nothing.
        default:
            // An unknown or unfinished conversion is copied as it stands.
            for (const Unit* q = start; q < p; ++q) out.put(*q);
            // The format ended inside a conversion, as in "100%". Returning here keeps the loop's
            // ++p from stepping past the NUL.
            if (!conversion) {
                va_end(ap);
                return out.finish();
            }
            out.put(conversion);
            break;
        }
    }
    va_end(ap);
    return out.finish();
}

} // namespace

int formatText(char* out, int capacity, const char* format, va_list args)
{
    return formatImpl(out, capacity, format, args);
}

int formatText(char16_t* out, int capacity, const char16_t* format, va_list args)
{
    return formatImpl(out, capacity, format, args);
}
