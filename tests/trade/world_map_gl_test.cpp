// The world map drawn on an offscreen GL frame at UI scales 1 and 2: the
// routes in the colours of their states under the towns, a messenger and a
// caravan on the road, the selected town's panel and the deal dialog. The
// frames are kept under build/<preset>/frames/ for a person to look over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "hud/hud_drawing.h"
#include "platform/gl_functions.h"
#include "render/gl_gpu_seam.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_context.h"
#include "tests/support/test_paths.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_world_map.h"

namespace {

using res = ent::resource;

// The screen around the map's frame at scale 1; twice that at scale 2.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;

// Writes through GL and counts the buffer uploads.
class countingGpuSeam : public glGpuSeam {
public:
    int m_iUploads = 0;
    uint32_t m_iLastBuffer = 0;
    void bufferSubData(uint32_t buffer, size_t offset, size_t size, const void* data) override
    {
        ++m_iUploads;
        m_iLastBuffer = buffer;
        glGpuSeam::bufferSubData(buffer, offset, size, data);
    }
};

class WorldMapGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One context for both scales, the size of the larger screen.
        const std::string glError = m_gl.open(2 * kScreenWidth, 2 * kScreenHeight);
        ASSERT_TRUE(glError.empty()) << glError;
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
    }
    void TearDown() override
    {
        hud::forgetTextures();
        gpMorvena = nullptr;
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        m_gl.close();
    }

    offscreenGLContext m_gl;
    std::filesystem::path m_previousFolder;
};

void clearMapFrame(int width, int height)
{
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The frame top down, as the UI lays it out.
content::Image readMapFrame(int width, int height)
{
    std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    content::Image image(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + x) * 4;
            image.set(x, y, content::Colour{bottomUp[i], bottomUp[i + 1], bottomUp[i + 2], 255});
        }
    return image;
}

void keepMapFrame(const content::Image& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path() / "frames";
    EXPECT_TRUE(content::writePng(folder, name + ".png", image)) << name;
}

bool mapColourNear(const content::Colour& got, const vec3& want, int tolerance = 3)
{
    return std::abs(got.r - static_cast<int>(std::lround(want.x * 255))) <= tolerance &&
           std::abs(got.g - static_cast<int>(std::lround(want.y * 255))) <= tolerance &&
           std::abs(got.b - static_cast<int>(std::lround(want.z * 255))) <= tolerance;
}

std::string mapColourText(const content::Colour& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A point of the route that no marker, pin or name covers: the town markers
// and the pins of the trips on the road are kept clear of.
bool clearOfMapPictures(const uiWorldMap& map, const vec2& p, float scale)
{
    for (const worldMapTown& town : map.m_aTowns) {
        const vec2 t = map.m_vFramePosition + town.m_vPosition;
        // The 79 x 61 marker and the name on it, with a few pixels to spare.
        if (p.x > t.x - 44 * scale && p.x < t.x + 43 * scale && p.y > t.y - 34 * scale && p.y < t.y + 35 * scale)
            return false;
    }
    // The 80 x 80 pin stands on its trip's point.
    for (const chunk_array<worldMapTrip>* trips : {&map.m_aMessengers, &map.m_aCaravans})
        for (const worldMapTrip& trip : *trips) {
            if (!map.hasRoute(trip)) continue;
            const vec2 pin = map.m_aRoutes[trip.m_iRoute].getPointAt(trip.m_flProgress);
            if (std::abs(p.x - pin.x) < 44 * scale && p.y > pin.y - 82 * scale && p.y < pin.y + 6 * scale) return false;
        }
    return true;
}

// The map in every state a route can show, drawn twice at the scale: the
// first frame with the routes, the second with the deal dialog opened over
// them. The routes' buffer is filled once for both.
void drawMapAndCheck(float scale, countingGpuSeam& seam, content::Image& routes, content::Image& dialog)
{
    const int width = static_cast<int>(kScreenWidth * scale), height = static_cast<int>(kScreenHeight * scale);
    morvena ui;
    gpMorvena = &ui;
    ui.m_iScreenWidth = ui.m_iRenderWidth = width;
    ui.m_iScreenHeight = ui.m_iRenderHeight = height;
    ui.m_flUIScale = scale;
    ui.createInterface();
    headlessMapView h;
    scopedSeam<gpuSeam> useSeam(h.world().m_seams, seam);
    h.input().m_vScreen = vec2(static_cast<float>(width), static_cast<float>(height));
    h.input().m_flScale = scale;
    h.setGameTime(3 * 20000.0 + 4.5 * 20000.0 / 12.0); // May
    const vec2 frame(std::round(1531 * scale), std::round(886 * scale));
    auto* map =
        new uiWorldMap(vec2(std::round((width - frame.x) / 2), std::round((height - frame.y) / 2)), frame, h.world());
    h.world().addChild(map);
    map->setVisible(true);

    // Merefa in contact and selected, with a deal (brown); Paniutyne by river
    // (blue); Barvinkove under the pointer (amber); Balakliya and Derkachi grey.
    map->m_aTowns[1].m_iContactState = CONTACT_OPEN;
    map->m_aTowns[1].m_flContactTimer = 0.5f;
    map->selectTown(1);
    deal* honey = map->addDeal(1, res::HONEY, 500, 1.0f, false, true, chunk_array<res>());
    ASSERT_NE(honey, nullptr);
    map->m_iHoveredTown = 5;
    worldMapTrip messenger;
    messenger.m_iRoute = map->routeOf(2);
    messenger.m_flProgress = 0.2f;
    map->m_aMessengers.push(messenger);
    worldMapTrip caravan = messenger;
    caravan.m_iRoute = map->routeOf(1);
    caravan.m_bOutbound = false;
    caravan.m_pDeal = honey;
    map->m_aCaravans.push(caravan);
    // Trips without a route are passed over, never drawn at a made-up point.
    worldMapTrip lost;
    lost.m_flProgress = 0.5f;
    map->m_aMessengers.push(lost);
    lost.m_pDeal = honey;
    map->m_aCaravans.push(lost);

    clearMapFrame(width, height);
    seam.m_iUploads = 0;
    map->draw();
    ASSERT_GE(map->m_iRouteProgram, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    routes = readMapFrame(width, height);

    const vec3 grey(0.2f, 0.2f, 0.2f), brown(0.45703125f, 0.25f, 0.16796875f),
        blue(0.2578125f, 0.54296875f, 0.60546875f), amber(0.75f, 0.55078125f, 0.2421875f);
    const struct {
        int town;
        vec3 colour;
    } cases[] = {{1, brown}, {2, grey}, {3, grey}, {4, blue}, {5, amber}};
    for (const auto& c : cases) {
        const worldMapRoute& route = map->m_aRoutes[map->routeOf(c.town)];
        int checked = 0;
        for (float t = 0.3f; t <= 0.9f && checked < 3; t += 0.05f) {
            const vec2 p = route.getPointAt(t);
            if (!clearOfMapPictures(*map, p, scale)) continue;
            const content::Colour got = routes.get(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_TRUE(mapColourNear(got, c.colour))
                << "scale " << scale << ", route to " << c.town << " at " << t << ": " << mapColourText(got);
            ++checked;
        }
        EXPECT_GT(checked, 0) << "scale " << scale << ", route to " << c.town;
    }
    EXPECT_EQ(seam.m_iUploads, 1) << "the strips go up with the first frame";
    EXPECT_EQ(seam.m_iLastBuffer, map->m_iRouteVBO);

    // A state changes and the dialog opens: the strips stay as they were sent.
    map->m_iHoveredTown = -1;
    ASSERT_GT(map->m_aOfferButtons.size(), 0);
    map->openDealDialog(map->m_aTowns[1].m_aOffers[1], true);
    ASSERT_TRUE(map->m_pDealDialog->m_bVisible);
    clearMapFrame(width, height);
    map->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(seam.m_iUploads, 1) << "no upload for a frame or a changed state";
    dialog = readMapFrame(width, height);

    // The dialog's picture at its own frame: the rim at the edge, then the
    // parchment.
    const uiDealDialog& d = *map->m_pDealDialog;
    const int midY = static_cast<int>(d.m_vFramePosition.y + d.m_vFrameSize.y / 2);
    const int left = static_cast<int>(d.m_vFramePosition.x);
    const vec3 rim(110 / 255.0f, 72 / 255.0f, 40 / 255.0f), parchment(228 / 255.0f, 212 / 255.0f, 174 / 255.0f);
    const content::Colour edge = dialog.get(left + static_cast<int>(3 * scale), midY);
    const content::Colour inside = dialog.get(left + static_cast<int>(9 * scale), midY);
    EXPECT_TRUE(mapColourNear(edge, rim, 4)) << "scale " << scale << ": " << mapColourText(edge);
    EXPECT_TRUE(mapColourNear(inside, parchment, 4)) << "scale " << scale << ": " << mapColourText(inside);

    ui.m_pHovered = nullptr;
    ui.m_pFocused = nullptr;
}

TEST_F(WorldMapGL, RoutesInTheirStateColoursTheTownsPanelAndTheDealDialog)
{
    ASSERT_TRUE(initExtensions());
    countingGpuSeam seam;
    for (const float scale : {1.0f, 2.0f}) {
        content::Image routes(1, 1, 3), dialog(1, 1, 3);
        {
            SCOPED_TRACE(scale);
            drawMapAndCheck(scale, seam, routes, dialog);
        }
        const std::string suffix = scale == 1.0f ? "_scale1" : "_scale2";
        keepMapFrame(routes, "world_map_routes" + suffix);
        keepMapFrame(dialog, "world_map_deal_dialog" + suffix);
        hud::forgetTextures();
    }
}

} // namespace
