/*
 * Parses the start of a saved game in its fixed order: a tagged version, level name, population,
 * thumbnail and game time. readBody throws on a value out of range, and readSaveHeader turns any
 * throw into a default header, so callers just see version -1.
 */
#include "menus/save_header.h"

#include "core/file.h"

namespace {

// Longer than any tag or level name a save holds.
constexpr int32_t kMaxHeaderString = 256;

str readBoundedString(file& f)
{
    int32_t length = 0;
    f.readInt(length);
    if (length < 0 || length > kMaxHeaderString || length > f.bytesLeft()) throw 0;
    // One byte more than the string: it stays zero as a terminator and keeps data() valid when
    // length is 0.
    std::vector<char> bytes(static_cast<size_t>(length) + 1, 0);
    if (length > 0) f.readBytes(bytes.data(), length);
    return str::fromUnits(bytes.data(), length);
}

void readBody(file& f, saveHeader& header, bool withThumbnail)
{
    if (!(readBoundedString(f) == "version")) return;
    int32_t version = -1;
    f.readInt(version);
    if (version < kFirstListedVersion) {
        header.iVersion = version;
        return;
    }
    header.sLevel = readBoundedString(f);
    f.readInt(header.iPopulation);
    if (f.bytesLeft() < kThumbnailBytes) throw 0;
    if (withThumbnail) {
        header.aThumbnail.resize(kThumbnailBytes);
        f.readBytes(header.aThumbnail.data(), kThumbnailBytes);
    } else {
        f.skip(kThumbnailBytes);
    }
    double timeOfYear = 0;
    int32_t year = 0;
    f.readDouble(timeOfYear);
    f.readInt(year);
    // The time test is written as a negated range so that a NaN fails it too.
    if (!(timeOfYear >= 0 && timeOfYear <= kSaveYearLength) || year < 0 || year > kMaxSaveYear) throw 0;
    header.flGameTime = static_cast<float>(static_cast<double>(year) * 20000.0 + timeOfYear);
    header.iVersion = version;
}

} // namespace

saveHeader readSaveHeader(const wstr& path, bool withThumbnail)
{
    saveHeader header;
    try {
        file f(path, FILE_READ_LOOSE, true);
        if (!f.isOpen()) return header;
        readBody(f, header, withThumbnail);
    } catch (...) {
        header = saveHeader{};
    }
    return header;
}
