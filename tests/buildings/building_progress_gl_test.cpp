/*
 * Draws the progress chart of one construction site into an offscreen frame and checks the colours
 * of single pixels. A standing wood step and an unbuilt clay step let one frame show full and
 * faded bars, the nail row and an ordering marker. gpMorvena is pointed at the fixture's UI for
 * the draw and put back before the frame is read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/offscreen_ui.h"
#include "tests/buildings/construction_site.h"

namespace {

using ent::building;
using ent::resource;

class ConstructionProgressChart : public OffscreenUI {};

// Blends the colour with white by opacity and allows a difference of 2 per channel. Clay's red of
// 0.691 at half opacity becomes 0.846, or 216 of 255.
bool near(OffscreenUI::rgba p, const vec3& c, float opacity = 1.0f)
{
    // Drawn over the white clear colour.
    auto channel = [&](float v) { return int((v * opacity + (1.0f - opacity)) * 255.0f + 0.5f); };
    return std::abs(p.r - channel(c.x)) <= 2 && std::abs(p.g - channel(c.y)) <= 2 && std::abs(p.b - channel(c.z)) <= 2;
}

TEST_F(ConstructionProgressChart, EachStepIsAColumnInItsMaterialsRowWithOrderingMarkers)
{
    constructionWorld w;
    testSite* s = w.site({{{resource::WOOD, 100}, {resource::CLAY, 50, true}}});
    s->m_aParts[0]->m_aBuildSteps[0].m_iState = buildStep::BUILT;
    morvena* const previous = gpMorvena;
    gpMorvena = m_ui.get();
    s->drawConstructionProgress(vec2(0, 0));
    gpMorvena = previous;
    const std::vector<unsigned char> frame = readFrame();
    const vec3 wood(0.79296875f, 0.63671875f, 0.4765625f);
    const vec3 nails(0.37890625f, 0.37890625f, 0.37890625f);
    const vec3 clay(0.69140625f, 0.484375f, 0.3984375f);
    // Two columns of 135 pixels from x = 60; rows of 12 from y = 15.
    EXPECT_TRUE(near(pixel(frame, 100, 18), wood)) << "the standing wood step in full";
    // x = 100 is in the first column (60 to 195) and x = 220 in the second (195 to 330); y = 18,
    // 30 and 42 lie 3 pixels into the first three rows.
    EXPECT_TRUE(near(pixel(frame, 100, 30), nails)) << "its nails in the row below";
    EXPECT_TRUE(near(pixel(frame, 220, 42), clay, 0.5f)) << "the clay step still to build, faded";
    EXPECT_TRUE(near(pixel(frame, 220, 18), vec3(1, 1, 1))) << "nothing in the wood row for it";
    EXPECT_TRUE(near(pixel(frame, 196, 12), vec3(0.9f, 0.0f, 0.0f))) << "its ordering marker, red while unbuilt";
}

} // namespace
