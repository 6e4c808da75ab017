#include "assets/frame_lookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameLookup, Table)
{
    struct lookupCase {
        std::vector<float> times;
        float t;
        bool noLoop;
        int prev, next;
        float weight;
    };
    const lookupCase cases[] = {
        // Two frames at 0 and 0.5: between them, on them, and past the last.
        {{0.0f, 0.5f}, 0.25f, false, 0, 1, 0.5f},
        {{0.0f, 0.5f}, 0.75f, false, 1, 0, 0.5f}, // blends back to the first
        {{0.0f, 0.5f}, 0.75f, true, 1, 1, 0.5f},  // holds the last frame
        {{0.0f, 0.5f}, 0.5f, false, 1, 0, 0.0f},  // on a frame: that frame, weight 0
        {{0.0f, 0.5f}, 0.0f, false, 0, 0, 0.0f},
        // Four frames.
        {{0.0f, 0.25f, 0.5f, 0.75f}, 0.3f, false, 1, 2, 0.2f},
        {{0.0f, 0.25f, 0.5f, 0.75f}, 1.0f, false, 3, 0, 1.0f},
        // Every time above t: the first frame on both sides.
        {{0.5f, 0.75f}, 0.25f, false, 0, 0, -0.5f},
        // Equal times (two "frames" sections): the later frame wins.
        {{0.0f, 0.5f, 0.0f, 0.5f}, 0.5f, true, 3, 3, 0.0f},
        {{0.0f, 0.5f, 0.0f, 0.5f}, 0.25f, false, 2, 3, 1.0f},
        // Times outside one run: a loop wraps round, a held animation stays
        // on its ends; neither blends further than one frame's length.
        {{0.0f, 0.5f}, 1.75f, false, 1, 0, 0.5f},
        {{0.0f, 0.5f}, 1.25f, false, 0, 1, 0.5f},
        {{0.0f, 0.25f, 0.5f, 0.75f}, 7.3f, false, 1, 2, 0.2f},
        {{0.0f, 0.5f}, -0.25f, false, 1, 0, 0.5f},
        {{0.0f, 0.5f}, 3.0f, true, 1, 1, 1.0f},
        {{0.0f, 0.5f}, -2.0f, true, 0, 0, 0.0f},
        // One frame.
        {{0.0f}, 0.6f, false, 0, 0, 0.6f},
        {{}, 0.5f, false, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        const frameBlend b = lookupFrames(c.times, c.t, c.noLoop);
        EXPECT_EQ(b.iPrev, c.prev) << "t " << c.t << " frames " << c.times.size();
        EXPECT_EQ(b.iNext, c.next) << "t " << c.t << " frames " << c.times.size();
        EXPECT_NEAR(b.flWeight, c.weight, 1e-5f) << "t " << c.t << " frames " << c.times.size();
    }
}

} // namespace
