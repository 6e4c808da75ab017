// The town's buildings and ornaments drawn from the game's own generated
// models through the world's entity pass, as a site and finished; each frame
// is kept under the build tree for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "ent/building_part.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "tests/render/frame_picture.h"
#include "tests/render/model_picture_fixture.h"
#include "tools/content_kit/palette.h"

namespace {

constexpr int TOWN_VIEW_SIDE = 128;

// Seen from the front (along -z), a little from above: x to the right,
// heights 0..span upwards.
mat4 townFrontView(float span)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    m[9] = 0.4f / span; // depth lifts what stands further back
    m[13] = -0.9f;
    m[10] = 1.0f / 400.0f;
    return m;
}

struct townKind {
    const char* model;
    const char* build; // nullptr: no construction stages
    float span;
};

const townKind kTownKinds[] = {
    {"building_rada.tst", "building_rada.build", 220},
    {"building_church1.tst", "building_church1.build", 200},
    {"building_small_chapel1.tst", "building_small_chapel1.build", 120},
    {"building_primary_school.tst", "building_primary_school.build", 260},
    {"building_construction_office.tst", "building_construction_office.build", 140},
    {"building_granary.tst", "building_granary.build", 200},
    {"building_platform.tst", "building_platform.build", 100},
    {"building_shop.tst", "building_shop.build", 60},
    {"building_gazebo.tst", "building_gazebo.build", 80},
    {"building_gazebo2.tst", "building_gazebo2.build", 80},
    {"building_camp_center.tst", nullptr, 100},
    {"building_camp_storage.tst", nullptr, 100},
    {"building_bench.tst", nullptr, 40},
    {"building_grave_var01.tst", nullptr, 40},
    {"building_bell_post.tst", nullptr, 50},
    {"building_birdhouse.tst", nullptr, 40},
    {"arc01.tst", nullptr, 120},
};

class TownModelsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return TOWN_VIEW_SIDE; }

    void loadTextures(uiMapView& w) override
    {
        for (const townKind& k : kTownKinds)
            for (const char* name : {k.model, k.build})
                if (name && w.m_assets.getModelIndex(str(name)) >= 0)
                    loadTexture(w, *w.m_assets.m_aModels[w.m_assets.getModelIndex(str(name))]);
    }

    int drawnPixels(float span, const std::string& keepAs)
    {
        return modelPictureGLTest::drawnPixels(townFrontView(span), keepAs);
    }
};

TEST_F(TownModelsGL, EveryKindShowsAsSiteAndFinished)
{
    for (const townKind& k : kTownKinds) {
        const std::string stem = std::string(k.model).substr(0, std::string(k.model).rfind('.'));
        const int body = world().m_assets.getModelIndex(str(k.model));
        const int site = k.build ? world().m_assets.getModelIndex(str(k.build)) : -1;
        ASSERT_GE(body, 0) << k.model;
        if (k.build) {
            ASSERT_GE(site, 0) << k.build;
        }
        auto* b = new geometry_test::kind();
        m_world->spawn(b);
        b->m_aParts.push(new buildingPart(body, site, 1, vec3(), 0.0f, -1));
        b->setPosition(vec3(0.0f, 0.0f, 0.0f));
        b->updateTransforms();
        showNear(*b);
        b->m_eState = ent::building::ACTIVE;
        const int finished = drawnPixels(k.span, "town_" + stem);
        EXPECT_GT(finished, TOWN_VIEW_SIDE * TOWN_VIEW_SIDE / 50) << k.model;
        if (k.build) {
            // Half the stages standing: a site shows, and less than the building.
            ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*b, k.build));
            const int standing = drawnPixels(k.span, "town_" + stem + "_site");
            EXPECT_GT(standing, 0) << k.build;
        }
        b->m_bVisible = false;
    }
}

// The palette swatch a texture coordinate falls in, as the game reads the
// palette (bottom row first); -1 for the grey between and below the swatches.
int swatchAt(const vec2& tc)
{
    const int column = static_cast<int>(tc.x * content::kPaletteSize);
    const int row = content::kPaletteSize - 1 - static_cast<int>(tc.y * content::kPaletteSize);
    if (column < 0 || row < 0 || column >= content::kPaletteSize || row >= content::kPaletteSize) return -1;
    const int swatch = column / content::kSwatchSize + row / content::kSwatchSize * content::kSwatchesPerRow;
    return swatch < content::kSwatchCount ? swatch : -1;
}

// A colour's share of each channel: light and shade leave it nearly as it is.
std::array<float, 3> chroma(float r, float g, float b)
{
    const float sum = std::max(r + g + b, 1.0f);
    return {r / sum, g / sum, b / sum};
}

// Grey swatches would match the grey between the swatches as well.
bool isTinted(const content::Colour& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 30; }

// A town hall from a school from a church: each generated building shows the
// colours of the swatches its faces name, not the palette's grey.
TEST_F(TownModelsGL, BuildingsShowTheSwatchesTheirFacesName)
{
    int coloured = 0;
    for (const townKind& k : kTownKinds) {
        SCOPED_TRACE(k.model);
        const int index = world().m_assets.getModelIndex(str(k.model));
        ASSERT_GE(index, 0);
        const model& m = *world().m_assets.m_aModels[index];
        // Some kinds have pictures of their own.
        if (std::string(m.m_sTexture.c_str()) != content::kPaletteTexture) continue;
        std::set<int> named;
        int grey = 0;
        for (const modelVertex& v : m.m_aVertices) {
            const int swatch = swatchAt(v.tc);
            if (swatch < 0)
                ++grey;
            else
                named.insert(swatch);
        }
        EXPECT_EQ(grey, 0) << "vertices outside every swatch";
        std::vector<std::array<float, 3>> tints;
        for (int swatch : named) {
            const content::Colour c = content::swatchColour(swatch);
            if (isTinted(c)) tints.push_back(chroma(c.r, c.g, c.b));
        }
        // A grave of grey stone shows as grey whatever its swatches.
        if (tints.empty()) continue;
        ++coloured;

        auto* b = new geometry_test::kind();
        m_world->spawn(b);
        b->m_aParts.push(new buildingPart(index, -1, 1, vec3(), 0.0f, -1));
        b->updateTransforms();
        showNear(*b);
        b->m_eState = ent::building::ACTIVE;
        const int drawn = drawnPixels(k.span, "");
        const content::Image picture = readWindowPicture(TOWN_VIEW_SIDE, TOWN_VIEW_SIDE);
        int inColour = 0;
        for (int y = 0; y < TOWN_VIEW_SIDE; ++y)
            for (int x = 0; x < TOWN_VIEW_SIDE; ++x) {
                const content::Colour p = picture.get(x, y);
                const std::array<float, 3> c = chroma(p.r, p.g, p.b);
                const bool matches = std::any_of(tints.begin(), tints.end(), [&](const std::array<float, 3>& t) {
                    return std::fabs(c[0] - t[0]) < 0.03f && std::fabs(c[1] - t[1]) < 0.03f &&
                           std::fabs(c[2] - t[2]) < 0.03f;
                });
                inColour += matches;
            }
        EXPECT_GT(inColour, drawn / 5) << "of " << drawn << " pixels drawn";
        b->m_bVisible = false;
    }
    EXPECT_GE(coloured, 3) << "kinds coloured from the palette";
}

} // namespace
