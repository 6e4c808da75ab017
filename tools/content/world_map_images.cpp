// The world map's pictures: the region map with the river under the river
// routes and roads under the land routes, the town markers, the location pin
// and the route icons in its head, the deal dialog's background, the
// messenger button and the trade list's delete-later toggles. No words: the
// game letters every name itself.
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/world_map_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace content {
namespace {
// Its own namespace: the generator compiles several sources as one.
namespace worldMapArt {

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kParchment{228, 212, 174, 255};
constexpr Colour kLand{196, 198, 140, 255};
constexpr Colour kRim{110, 72, 40, 255};
constexpr Colour kInk{60, 38, 22, 255};
constexpr Colour kRiver{64, 112, 186, 255};
constexpr Colour kRiverLight{104, 150, 212, 255};
constexpr Colour kRoad{150, 104, 60, 255};
constexpr Colour kForest{70, 110, 58, 255};
constexpr Colour kHill{150, 130, 92, 255};
constexpr Colour kGold{220, 176, 64, 255};
constexpr Colour kRed{178, 50, 38, 255};

float scaled(float v, int scale) { return v * static_cast<float>(scale); }

bool clearOfRoutes(WorldMapPoint p, float margin)
{
    if (distanceToPolyline(worldMapRiver(), p) < margin) return false;
    for (const WorldMapRoute& route : worldMapRoutes())
        if (distanceToPolyline(route.points, p) < margin) return false;
    for (const WorldMapPoint& town : worldMapTowns())
        if (std::hypot(p.x - town.x, p.y - town.y) < margin + 30) return false;
    return true;
}

Image worldMap(int scale)
{
    const int w = kWorldMapWidth * scale, h = kWorldMapHeight * scale;
    const int mapRight = (kWorldMapWidth - kWorldMapPanelWidth) * scale;
    Image image(w, h, 4, kParchment);
    // Land with a soft, low tint: meadows and drier ground. The tint is
    // reckoned once per map pixel of scale 1 and covers its block.
    const int border = 24 * scale;
    for (int y = border; y < h - border; y += scale)
        for (int x = border; x < mapRight; x += scale) {
            const float n = valueNoise(71, static_cast<float>(x / scale), static_cast<float>(y / scale), 128, 1 << 12);
            const float f = 0.92f + 0.14f * n;
            image.fillRect(x, y, x + scale, y + scale,
                           Colour{static_cast<std::uint8_t>(std::min(255.0f, kLand.r * f)),
                                  static_cast<std::uint8_t>(std::min(255.0f, kLand.g * f)),
                                  static_cast<std::uint8_t>(std::min(255.0f, kLand.b * (2.0f - f))), 255});
        }
    // Woods and hills away from the routes.
    for (int i = 0; i < 260; ++i) {
        const std::uint32_t hsh = hashCell(505, i, 0);
        const WorldMapPoint p{static_cast<float>(40 + hsh % 960), static_cast<float>(40 + (hsh >> 12) % 800)};
        if (!clearOfRoutes(p, 26)) continue;
        if (i % 5 == 0) {
            image.fillPolygon({scaled(p.x - 14, scale), scaled(p.y + 8, scale), scaled(p.x, scale),
                               scaled(p.y - 10, scale), scaled(p.x + 14, scale), scaled(p.y + 8, scale)},
                              kHill);
        } else {
            image.fillCircle(scaled(p.x, scale), scaled(p.y, scale), scaled(7, scale), kForest);
            image.fillCircle(scaled(p.x + 6, scale), scaled(p.y + 4, scale), scaled(5, scale), kForest);
        }
    }
    // The river, then the roads of the land routes.
    const auto river = worldMapRiver();
    for (std::size_t i = 0; i + 1 < river.size(); ++i) {
        const WorldMapPoint a = river[i], b = river[i + 1];
        image.line(scaled(a.x, scale), scaled(a.y, scale), scaled(b.x, scale), scaled(b.y, scale), scaled(16, scale),
                   kRiver);
    }
    for (std::size_t i = 0; i + 1 < river.size(); ++i) {
        const WorldMapPoint a = river[i], b = river[i + 1];
        image.line(scaled(a.x, scale), scaled(a.y, scale), scaled(b.x, scale), scaled(b.y, scale), scaled(5, scale),
                   kRiverLight);
    }
    for (const WorldMapRoute& route : worldMapRoutes()) {
        if (route.river) continue;
        for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
            const WorldMapPoint a = route.points[i], b = route.points[i + 1];
            image.line(scaled(a.x, scale), scaled(a.y, scale), scaled(b.x, scale), scaled(b.y, scale), scaled(5, scale),
                       kRoad);
        }
    }
    // The map's frame; right of it the town panel's plain parchment.
    image.fillRect(0, 0, w, border, kParchment);
    image.fillRect(0, h - border, w, h, kParchment);
    image.fillRect(0, 0, border, h, kParchment);
    image.fillRect(mapRight, 0, w, h, kParchment);
    image.frameRect(border - 3 * scale, border - 3 * scale, mapRight + 3 * scale, h - border + 3 * scale, 3 * scale,
                    kRim);
    image.frameRect(0, 0, w, h, 8 * scale, kRim);
    return image;
}

Image townMarker(bool selected)
{
    Image image(79, 61, 4, kClear);
    image.fillCircle(39.5f, 30.5f, 27, selected ? kGold : kParchment);
    image.ring(39.5f, 30.5f, 27, selected ? 5.0f : 3.0f, selected ? kRed : kRim);
    for (float x : {26.0f, 40.0f, 54.0f}) {
        const float top = x == 40.0f ? 14.0f : 20.0f;
        image.fillRect(static_cast<int>(x - 6), static_cast<int>(top + 9), static_cast<int>(x + 6), 42, kRim);
        image.fillPolygon({x - 9, top + 10, x, top, x + 9, top + 10}, kRed);
    }
    return image;
}

// The head of the pin holds the route icon (30 x 30 from (25, 11)); its tip
// is at the bottom centre.
Image locationPin()
{
    Image image(80, 80, 4, kClear);
    image.fillPolygon({22, 34, 40, 80, 58, 34}, kRed);
    image.fillCircle(40, 26, 21, kRed);
    image.fillCircle(40, 26, 17, kParchment);
    return image;
}

Image routeIcon(int kind)
{
    Image im(30, 30, 4, kClear);
    const Colour brown{120, 80, 44, 255}, white{246, 242, 232, 255}, wool{236, 232, 220, 255};
    switch (kind) {
    case 0: // messenger: a rider's letter
        im.fillRect(4, 8, 26, 23, white);
        im.frameRect(4, 8, 26, 23, 2, kInk);
        im.line(5, 9, 15, 17, 2, kInk);
        im.line(25, 9, 15, 17, 2, kInk);
        im.fillCircle(15, 19, 3, kRed);
        break;
    case 1: // wagon
        im.fillRect(3, 9, 27, 19, brown);
        im.fillPolygon({3, 10, 15, 2, 27, 10}, white);
        im.ring(8, 23, 5, 2.5f, kInk);
        im.ring(22, 23, 5, 2.5f, kInk);
        break;
    case 2: // shepherd: crook
        im.line(12, 28, 12, 8, 3, brown);
        im.ring(17, 8, 5, 3, brown);
        im.fillCircle(22, 24, 5, wool);
        break;
    case 3: // horse trader: a horse's head
        im.fillPolygon({8, 28, 10, 10, 16, 3, 19, 7, 26, 14, 24, 19, 17, 16, 18, 28}, brown);
        im.fillCircle(18, 9, 1.5f, kInk);
        break;
    case 4: // boat
        im.fillPolygon({2, 19, 28, 19, 23, 26, 7, 26}, brown);
        im.fillPolygon({15, 3, 15, 17, 25, 17}, white);
        im.line(14, 3, 14, 19, 2, kInk);
        im.line(0, 28, 30, 28, 2, kRiver);
        break;
    default: // sheep trader: a sheep
        im.fillCircle(13, 15, 8, wool);
        im.fillCircle(19, 13, 7, wool);
        im.fillCircle(24, 11, 4, kInk);
        im.line(10, 21, 10, 27, 2, kInk);
        im.line(19, 21, 19, 27, 2, kInk);
        break;
    }
    return im;
}

Image dealBackground(int scale)
{
    const int w = 530 * scale, h = 355 * scale;
    Image image(w, h, 4, kRim);
    image.fillRect(6 * scale, 6 * scale, w - 6 * scale, h - 6 * scale, kParchment);
    image.frameRect(12 * scale, 12 * scale, w - 12 * scale, h - 12 * scale, scale, kRim);
    return image;
}

// A round button with a letter on it; lighter under the pointer.
Image messengerButton(bool hover)
{
    Image image(70, 70, 4, kClear);
    image.fillCircle(35, 35, 33, hover ? Colour{236, 198, 110, 255} : Colour{186, 150, 100, 255});
    image.ring(35, 35, 33, 4, kInk);
    image.fillRect(17, 24, 53, 48, Colour{246, 242, 232, 255});
    image.frameRect(17, 24, 53, 48, 2, kInk);
    image.line(18, 25, 35, 38, 2, kInk);
    image.line(52, 25, 35, 38, 2, kInk);
    return image;
}

// A clock on a round face: green while the good is struck off once its deal
// ends, grey while it is kept; lighter under the pointer.
Image deleteLater(bool on, bool hover)
{
    Image image(40, 40, 4, kClear);
    Colour face = on ? Colour{92, 150, 78, 255} : Colour{150, 146, 138, 255};
    if (hover)
        face = Colour{static_cast<std::uint8_t>(std::min(255, face.r + 50)),
                      static_cast<std::uint8_t>(std::min(255, face.g + 50)),
                      static_cast<std::uint8_t>(std::min(255, face.b + 50)), 255};
    image.fillCircle(20, 20, 19, face);
    image.ring(20, 20, 19, 2.5f, kInk);
    image.ring(20, 20, 11, 2, kInk);
    image.line(20, 20, 20, 12, 2, kInk);
    image.line(20, 20, 26, 22, 2, kInk);
    if (!on) image.line(8, 32, 32, 8, 3, kRed);
    return image;
}

bool writeWorldMapImages(const std::filesystem::path& dir)
{
    bool ok = writePng(dir, "models/ui_worldmap1080.png", worldMap(1)) &&
              writePng(dir, "models/ui_worldmap4k.png", worldMap(2)) &&
              writePng(dir, "models/ui_worldmap_town.png", townMarker(false)) &&
              writePng(dir, "models/ui_worldmap_town_selected.png", townMarker(true)) &&
              writePng(dir, "models/ui_worldmap_location.png", locationPin());
    const char* const icons[] = {"messenger", "wagon", "shepherd", "horse_trader", "boat", "sheep_trader"};
    for (int i = 0; i < 6; ++i)
        ok = ok && writePng(dir, std::string("models/ui_worldmap_") + icons[i] + ".png", routeIcon(i));
    ok = ok && writePng(dir, "models/ui_deal_bg1080.png", dealBackground(1)) &&
         writePng(dir, "models/ui_deal_bg4k.png", dealBackground(2)) &&
         writePng(dir, "models/ui_btn_messenger.png", messengerButton(false)) &&
         writePng(dir, "models/ui_btn_messenger_hover.png", messengerButton(true));
    for (bool on : {true, false})
        for (bool hover : {false, true})
            ok = ok && writePng(dir,
                                std::string("models/ui_button_delete_later_") + (on ? "on" : "off") +
                                    (hover ? "_hover" : "") + ".png",
                                deleteLater(on, hover));
    return ok;
}

} // namespace worldMapArt
} // namespace

CONTENT_STEP(world_map_images, worldMapArt::writeWorldMapImages);

} // namespace content
