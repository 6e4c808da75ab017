#include "tools/content_kit/road_segment_model.h"

#include "assets/byte_stream.h"

namespace content {

// Two strings, the vertices (position, normal, uv, bone) and 16-bit-range
// indices. Authored at a tenth of its size along +x: the near end on bone 0 at
// x = 0, the far end on bone 1 at x = 10; the road's cross profile runs in v.
std::vector<std::uint8_t> roadSegmentBytes()
{
    byteWriter out;
    out.writeString("version11");
    out.writeString("road_distance.png");
    constexpr int rows = 5;
    out.writeInt(2 * rows);
    for (int end = 0; end < 2; ++end)
        for (int r = 0; r < rows; ++r) {
            const float v = static_cast<float>(r) / (rows - 1);
            out.writeVec3({end * 10.0f, 0, -1.2f + 2.4f * v});
            out.writeVec3({0, 1, 0});
            out.writeFloat(static_cast<float>(end));
            out.writeFloat(v);
            out.writeInt(end);
        }
    out.writeInt(2 * (rows - 1));
    for (int r = 0; r + 1 < rows; ++r) {
        const int a = r, b = r + 1, c = rows + r, d = rows + r + 1;
        for (int i : {a, b, d, a, d, c}) out.writeInt(i);
    }
    return out.take();
}

} // namespace content
