// The HUD's, panels', dialogs', menus' and world map's pictures: each one the
// game loads by name is there as RGBA of its size, button states differ from
// their normal picture but keep its outline, the icons of one set tell their
// things apart, the world map agrees with the trade routes and the minimap's
// textures tile.
#include "check_report.h"
#include "tools/content_kit/png_reader.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/ui_image_table.h"
#include "tools/content_kit/world_map_layout.h"

#include "core/png.h"
#include "core/utf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace content_check {
namespace {

using content::Colour;
using content::Image;

// Mean difference per channel (0..255) of two pictures of one size, colour
// weighted by coverage so that hidden texels do not count.
float meanDifference(const Image& a, const Image& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Colour p = a.get(x, y), q = b.get(x, y);
            const float pa = p.a / 255.0f, qa = q.a / 255.0f;
            sum += std::fabs(p.r * pa - q.r * qa) + std::fabs(p.g * pa - q.g * qa) + std::fabs(p.b * pa - q.b * qa) +
                   std::abs(p.a - q.a);
        }
    return static_cast<float>(sum / (4.0 * a.width() * a.height()));
}

// Share of texels that are covered in one picture and clear in the other.
float outlineChange(const Image& a, const Image& b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) changed += (a.get(x, y).a > 127) != (b.get(x, y).a > 127);
    return static_cast<float>(changed) / static_cast<float>(a.width() * a.height());
}

bool isWater(Colour c) { return c.b > c.r + 25 && c.b > c.g - 10; }

std::string baseOfState(const std::string& file)
{
    for (const char* suffix : {"_hover.png", "_pressed.png"}) {
        const std::string s = suffix;
        if (file.size() > s.size() && file.compare(file.size() - s.size(), s.size(), s) == 0)
            return file.substr(0, file.size() - s.size()) + ".png";
    }
    return {};
}

void checkStates(const std::map<std::string, Image>& images, CheckReport& report)
{
    for (const auto& [file, image] : images) {
        const std::string base = baseOfState(file);
        const auto normal = images.find(base);
        if (base.empty() || normal == images.end() || normal->second.width() != image.width() ||
            normal->second.height() != image.height())
            continue;
        if (meanDifference(normal->second, image) < 4.0f) report.fail(file + ": hardly differs from " + base);
        if (outlineChange(normal->second, image) > 0.1f) report.fail(file + ": does not keep the outline of " + base);
    }
}

// The picture averaged over 8 x 8 blocks. Blocks' differences never exceed
// the texels' mean difference, so coarse pictures that differ enough settle
// a pair without comparing every texel.
Image coarse(const Image& image)
{
    const int w = std::max(1, image.width() / 8), h = std::max(1, image.height() / 8);
    Image out(w, h, 4);
    for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx) {
            float sum[3] = {0, 0, 0};
            int n = 0;
            for (int y = by * 8; y < std::min(image.height(), by * 8 + 8); ++y)
                for (int x = bx * 8; x < std::min(image.width(), bx * 8 + 8); ++x) {
                    const Colour c = image.get(x, y);
                    const float a = c.a / 255.0f;
                    sum[0] += c.r * a;
                    sum[1] += c.g * a;
                    sum[2] += c.b * a;
                    ++n;
                }
            // Premultiplied and opaque, so meanDifference reads them back as they are.
            out.set(bx, by,
                    Colour{static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                           static_cast<std::uint8_t>(sum[2] / n), 255});
        }
    return out;
}

void checkSetsDistinct(const std::map<std::string, Image>& images, CheckReport& report)
{
    std::map<content::UiImageSet, std::vector<const content::UiImage*>> sets;
    for (const content::UiImage& entry : content::uiImageTable())
        if (entry.set != content::UiImageSet::kOther && images.count(entry.file)) sets[entry.set].push_back(&entry);
    constexpr float kLeast = 3.0f;
    for (const auto& [set, members] : sets) {
        std::vector<Image> small;
        for (const content::UiImage* member : members) small.push_back(coarse(images.at(member->file)));
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t j = i + 1; j < members.size(); ++j) {
                const Image& a = images.at(members[i]->file);
                const Image& b = images.at(members[j]->file);
                if (a.width() != b.width() || a.height() != b.height()) continue;
                // One step of rounding per channel in the coarse pictures.
                if (meanDifference(small[i], small[j]) >= kLeast + 1.0f) continue;
                if (meanDifference(a, b) < kLeast)
                    report.fail(members[i]->file + " and " + members[j]->file + " look alike");
            }
    }
}

// Samples the map along every route: water under the river routes, land under
// the land routes wherever they run clear of the river and the towns.
void checkWorldMap(const Image& map, int scale, const std::string& file, CheckReport& report)
{
    const std::vector<content::WorldMapPoint> river = content::worldMapRiver();
    int wrong = 0, samples = 0;
    for (const content::WorldMapRoute& route : content::worldMapRoutes())
        for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
            const content::WorldMapPoint a = route.points[i], b = route.points[i + 1];
            const int steps = static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 4.0f) + 1;
            for (int k = 0; k <= steps; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(steps);
                const content::WorldMapPoint p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                bool nearTown = false;
                for (const content::WorldMapPoint& town : content::worldMapTowns())
                    nearTown = nearTown || std::hypot(p.x - town.x, p.y - town.y) < 30.0f;
                if (nearTown || (!route.river && content::distanceToPolyline(river, p) < 24.0f)) continue;
                const Colour c =
                    map.get(static_cast<int>(std::lround(p.x * scale)), static_cast<int>(std::lround(p.y * scale)));
                ++samples;
                wrong += isWater(c) != route.river;
            }
        }
    if (samples == 0 || wrong > 0)
        report.fail(file + ": " + std::to_string(wrong) + " of " + std::to_string(samples) +
                    " route samples lie on the wrong ground (water under river routes, land under land routes)");
    // The town panel's side stays plain for the panel's texts.
    const int left = (content::kWorldMapWidth - content::kWorldMapPanelWidth + 10) * scale;
    const Colour first = map.get(left, 60 * scale);
    int busy = 0, counted = 0;
    for (int y = 60 * scale; y < map.height() - 60 * scale; y += 3)
        for (int x = left; x < map.width() - 40 * scale; x += 3) {
            const Colour c = map.get(x, y);
            busy += std::abs(c.r - first.r) + std::abs(c.g - first.g) + std::abs(c.b - first.b) > 60;
            ++counted;
        }
    if (busy > counted / 50) report.fail(file + ": the town panel's side is not plain");
}

// The pin's tip is its lowest covered texel, at the bottom centre.
void checkPin(const Image& pin, const std::string& file, CheckReport& report)
{
    int lowest = -1, tipX = 0;
    for (int y = 0; y < pin.height(); ++y)
        for (int x = 0; x < pin.width(); ++x)
            if (pin.get(x, y).a > 127) {
                lowest = y;
                tipX = x;
            }
    if (lowest < pin.height() - 4 || std::abs(tipX - pin.width() / 2) > 3)
        report.fail(file + ": the pin's tip is not at its bottom centre");
}

// A tiled texture joins itself without a seam: across the edge the picture
// changes no more than between neighbouring texels inside it.
void checkTiles(const Image& image, bool alpha, const std::string& file, CheckReport& report)
{
    const auto step = [&](int x0, int y0, int x1, int y1) {
        const Colour a = image.get(x0, y0), b = image.get(x1, y1);
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
    };
    const int w = image.width(), h = image.height();
    double across = 0, inside = 0;
    for (int y = 0; y < h; ++y) {
        across += step(w - 1, y, 0, y);
        for (int x = 0; x + 1 < w; ++x) inside += step(x, y, x + 1, y);
    }
    for (int x = 0; x < w; ++x) {
        across += step(x, h - 1, x, 0);
        for (int y = 0; y + 1 < h; ++y) inside += step(x, y, x, y + 1);
    }
    // Mean change of a texel step across the edges against one inside.
    across /= static_cast<double>(w + h);
    inside /= static_cast<double>((w - 1) * h + (h - 1) * w);
    if (across > inside * 2.0 + 8.0) report.fail(file + ": shows a seam where it tiles");
    if (alpha) {
        int clear = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) clear += image.get(x, y).a < 200;
        if (clear < w * h / 20) report.fail(file + ": carries no alpha for the minimap to blend");
    }
}

// All the pictures side by side, each shrunk into a cell on a checked
// ground that shows their transparency, for a person to look over.
Image contactSheet(const std::vector<const Image*>& pictures)
{
    constexpr int kCell = 96, kColumns = 16;
    const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
    Image sheet(kCell * kColumns, kCell * std::max(1, rows), 4, Colour{255, 255, 255, 255});
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (((x / 8) + (y / 8)) % 2) sheet.set(x, y, Colour{214, 214, 214, 255});
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Image& p = *pictures[i];
        const int left = static_cast<int>(i % kColumns) * kCell, top = static_cast<int>(i / kColumns) * kCell;
        const float scale =
            std::min(1.0f, static_cast<float>(kCell - 4) / static_cast<float>(std::max(p.width(), p.height())));
        const int w = std::max(1, static_cast<int>(p.width() * scale)),
                  h = std::max(1, static_cast<int>(p.height() * scale));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet.blend(left + 2 + x, top + 2 + y, p.get(static_cast<int>(x / scale), static_cast<int>(y / scale)),
                            1.0f);
    }
    return sheet;
}

void checkUiImages(const std::filesystem::path& gameDir, CheckReport& report)
{
    std::map<std::string, Image> images;
    for (const content::UiImage& entry : content::uiImageTable()) {
        std::string error;
        const auto png = content::readPng(gameDir / entry.file, error);
        if (!png) {
            report.fail(error);
            continue;
        }
        if (!png->image || png->image->channels() != 4) {
            report.fail(entry.file + ": not 8-bit RGBA");
            continue;
        }
        if (png->width != entry.width || png->height != entry.height) {
            report.fail(entry.file + ": " + std::to_string(png->width) + " x " + std::to_string(png->height) +
                        ", expected " + std::to_string(entry.width) + " x " + std::to_string(entry.height));
            continue;
        }
        const std::string full = (gameDir / entry.file).string();
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = nullptr;
        if (!loadPng(utf8ToWide(full.c_str(), static_cast<int32_t>(full.size())), width, height, channels, pixels) ||
            width != entry.width || height != entry.height || channels != 4) {
            delete[] pixels;
            report.fail(entry.file + ": the game does not decode it as RGBA of its size");
            continue;
        }
        delete[] pixels;
        images.emplace(entry.file, *png->image);
    }
    std::vector<const Image*> pictures;
    for (const content::UiImage& entry : content::uiImageTable())
        if (images.count(entry.file)) pictures.push_back(&images.at(entry.file));
    std::filesystem::path folder = std::filesystem::absolute(gameDir).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::filesystem::path outside = folder.parent_path();
    if (content::writePng(outside, "ui_contact_sheet.png", contactSheet(pictures)))
        report.note("ui images: contact sheet in " + (outside / "ui_contact_sheet.png").string());
    checkStates(images, report);
    checkSetsDistinct(images, report);
    const auto has = [&](const char* file) { return images.count(file) != 0; };
    if (has("models/ui_worldmap1080.png"))
        checkWorldMap(images.at("models/ui_worldmap1080.png"), 1, "models/ui_worldmap1080.png", report);
    if (has("models/ui_worldmap4k.png"))
        checkWorldMap(images.at("models/ui_worldmap4k.png"), 2, "models/ui_worldmap4k.png", report);
    if (has("models/ui_worldmap_location.png"))
        checkPin(images.at("models/ui_worldmap_location.png"), "models/ui_worldmap_location.png", report);
    if (has("models/ui_minimap_paper_bg.png"))
        checkTiles(images.at("models/ui_minimap_paper_bg.png"), false, "models/ui_minimap_paper_bg.png", report);
    for (const char* tile : {"models/ui_minimap_water.png", "models/ui_minimap_forest.png"})
        if (has(tile)) checkTiles(images.at(tile), true, tile, report);
}

} // namespace
} // namespace content_check

CONTENT_CHECK(ui_images, content_check::checkUiImages);
