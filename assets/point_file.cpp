/*
 * Writes and reads a list of points as a count followed by the points themselves. Saving encodes
 * the whole list in memory before anything goes to disk, and decoding builds a local list that
 * reaches the caller only on success.
 */
#include "assets/point_file.h"

#include "assets/asset_file_io.h"

std::vector<std::uint8_t> encodePointFile(const std::vector<fileVec3>& points)
{
    byteWriter w;
    w.writeCount(points.size());
    for (const auto& p : points) w.writeVec3(p);
    return w.take();
}

bool decodePointFile(std::span<const std::uint8_t> bytes, std::vector<fileVec3>& out, std::string& error)
{
    byteReader r(bytes);
    std::int32_t n = 0;
    std::vector<fileVec3> points;
    // The 12 is the size of one point record: three four-byte coordinates.
    if (r.readCount(12, n, "point")) {
        points.resize(static_cast<std::size_t>(n));
        for (auto& p : points) r.readVec3(p);
    }
    // Reads inside the loop go unchecked; this one test covers them all, so it must stay before
    // out is replaced.
    if (r.failed()) {
        error = r.error();
        return false;
    }
    out = std::move(points);
    return true;
}

bool savePointFile(const std::filesystem::path& path, const std::vector<fileVec3>& points, std::string& error)
{
    return writeFileReplacing(path, encodePointFile(points), error);
}
