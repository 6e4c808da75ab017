/*
 * Loads the semicolon-separated name tables and draws names from them by weight. A file is read as
 * raw lines, each line is decoded to UTF-16 and cut into fields, and the readers take the columns
 * of the wanted language. First names and their weights go into two arrays side by side, so the
 * index pickWeighted draws from the weights also finds the name. A file that cannot be opened or
 * is too large adds nothing to the caller's arrays.
 */
#include "world/name_lists.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "core/log.h"

namespace {

// Continuation bytes have 10 as their top two bits, 0x80 to 0xBF.
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

void appendCodePoint(std::u16string& out, uint32_t cp, int length)
{
    // Two bytes carry at most 0x7FF, so only longer sequences can encode a surrogate, which would
    // be half a pair in the output.
    if (length >= 3 && cp >= 0xD800 && cp <= 0xDFFF) {
        out.push_back(u'?');
    } else if (cp > 0xFFFF) {
        // U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D; the low ten bits
        // 0x200 give 0xDE00. The low half needs no subtraction, as 0x10000 has none of those bits
        // set.
        out.push_back(static_cast<char16_t>(0xD800 | ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Lines of a small text file, without their line ends. The name tables are a
// few thousand lines; a file far beyond that is refused rather than read.
constexpr std::streamoff kMaxTableBytes = 16 * 1024 * 1024;

bool readLines(const char* path, std::vector<std::string>& lines)
{
    // Binary mode keeps the size a count of bytes; the carriage returns it lets through are taken
    // off below.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed seek or tell gives -1, which is refused here too.
    if (size < 0 || size > kMaxTableBytes) {
        logLine("WARNING: %s is not a name table of a readable size; ignored", path);
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

void splitFields(const std::string& line, chunk_array<wstr>& fields)
{
    const std::u16string wide = nameLists::decodeUtf8(line.data(), line.size());
    const wstr text = wstr::fromUnits(wide.data(), static_cast<int32_t>(wide.size()));
    // Callers reuse one array for all their lines, so the previous line's fields must go first.
    fields.clear();
    text.split(u';', fields);
}

} // namespace

namespace nameLists {

std::u16string decodeUtf8(const char* utf8) { return decodeUtf8(utf8, std::strlen(utf8)); }

std::u16string decodeUtf8(const char* utf8, size_t length)
{
    std::u16string out;
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        // The lead byte tells how many bytes follow and holds the top bits. For C3 A9, 0x03
        // shifted by six and joined with 0x29 gives 0xE9.
        if (lead >= 0xC0 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            // A stray continuation or an impossible lead: skip it and the
            // continuation bytes that follow it.
            ++i;
            while (i < length && isContinuation(bytes[i])) ++i;
            continue;
        }
        int k = 1;
        for (; k <= extra; ++k) {
            if (i + k >= length || !isContinuation(bytes[i + k])) break;
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        // k stops at the first byte that does not fit. In E2 82 41 it stops at 2, so the broken
        // start is dropped and 41 is still read as "A".
        if (k <= extra) {
            i += k; // resume at the offending byte
            continue;
        }
        appendCodePoint(out, cp, extra + 1);
        i += extra + 1;
    }
    return out;
}

bool parseWeight(const wstr& field, int& weight)
{
    constexpr int kMaxChars = 15;
    char narrow[kMaxChars + 1] = {};
    // Only the first 15 characters count, leading blanks and sign included.
    const int n = std::min<int>(field.length(), kMaxChars);
    for (int i = 0; i < n; ++i) narrow[i] = static_cast<char>(field[i] & 0xFF);

    int i = 0;
    while (i < n && (narrow[i] == ' ' || (narrow[i] >= '\t' && narrow[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < n && (narrow[i] == '+' || narrow[i] == '-')) negative = narrow[i++] == '-';
    if (i >= n || narrow[i] < '0' || narrow[i] > '9') return false;
    long long value = 0;
    for (; i < n && narrow[i] >= '0' && narrow[i] <= '9'; ++i) {
        value = value * 10 + (narrow[i] - '0');
        // One more than INT_MAX is let through for now because its negative is INT_MIN; without a
        // minus sign, 2147483648 is refused after the loop.
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    weight = static_cast<int>(value);
    return true;
}

void readSurnames(const char* path, bool english, chunk_array<surnameRecord>& surnames)
{
    std::vector<std::string> lines;
    if (!readLines(path, lines)) return;
    // Columns 3 to 5 hold the English forms and 0 to 2 the others; a line needs all six whichever
    // is wanted.
    const int first = english ? 3 : 0;
    chunk_array<wstr> fields;
    for (const std::string& line : lines) {
        splitFields(line, fields);
        if (fields.size() < 6) continue;
        surnames.push(surnameRecord{fields[first], fields[first + 1], fields[first + 2]});
    }
}

void readFirstNames(const char* path, bool english, chunk_array<wstr>& names, chunk_array<int>& weights)
{
    std::vector<std::string> lines;
    if (!readLines(path, lines)) return;
    chunk_array<wstr> fields;
    for (size_t row = 1; row < lines.size(); ++row) { // the first line is a header
        splitFields(lines[row], fields);
        if (fields.size() < 3) continue;
        int weight = 0;
        if (!parseWeight(fields[2], weight)) {
            logLine("WARNING: %s line %zu: weight does not parse, counted as 0", path, row + 1);
            weight = 0;
        }
        // Name and weight are added together, even at weight 0, so that the two arrays keep the
        // same indexes.
        names.push(fields[english ? 0 : 1]);
        weights.push(weight);
    }
}

int pickWeighted(const chunk_array<int>& weights, const chunk_array<int>& inUse, uint32_t seed)
{
    std::vector<double> chances;
    chances.reserve(static_cast<size_t>(weights.size()));
    bool anyOriginal = false;
    for (int w : weights) {
        // Negative weights count as 0, since the distribution takes no negative chances.
        chances.push_back(w > 0 ? w : 0);
        anyOriginal |= w > 0;
    }
    // An empty list ends here too, so the distribution below has at least one chance above 0.
    if (!anyOriginal) return -1;
    for (int used : inUse) {
        // Indexes outside the table are ignored. With weights 5, 0, 3 and index 0 in use, only
        // index 2 can be drawn; with 0 and 2 in use, the first weights are put back.
        if (used >= 0 && used < weights.size()) chances[static_cast<size_t>(used)] = 0.0;
    }
    bool anyLeft = false;
    for (double c : chances) anyLeft |= c > 0.0;
    if (!anyLeft) {
        // Every weighted name is taken: a repeated name beats none.
        for (int i = 0; i < weights.size(); ++i) chances[static_cast<size_t>(i)] = weights[i] > 0 ? weights[i] : 0;
    }
    // The generator starts afresh from the seed, so in one build the same lists and seed draw the
    // same index.
    std::mt19937 generator(seed);
    std::discrete_distribution<int> pick(chances.begin(), chances.end());
    return pick(generator);
}

} // namespace nameLists
