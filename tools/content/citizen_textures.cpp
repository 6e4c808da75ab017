// Clothing textures of the citizens in their shared layout, and the texture
// map that tells the renderer which cells the three clothing variants colour.
#include "content_step.h"
#include "tools/content_kit/citizen_layout.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <algorithm>
#include <string>

namespace content {
namespace {

// Paints one square picture per outfit in the clothing table, then one map picture in the same
// layout, and writes them all as PNG files under models/. Each outfit is a file name with ten
// colours; the painter goes through the layout's regions, asks the layout for each region's pixel
// rectangle and fills it plain, cross-stitched or striped. The map fills the same rectangles with
// a weight colour in place of a cloth colour, so the two kinds of picture agree as long as both
// take their rectangles from the layout. The work runs as a registered content step and stops at
// the first picture that can't be written.
struct Clothing {
    const char* file;
    // The table below fills these by position, and all ten share one type, so reordering them here
    // without reordering each row still compiles but puts colours on the wrong garments.
    Colour shirt, trim, trousers, skirt, sash, apron, scarf, coat, coatTrim, shoes;
};

// Skin and hair are not part of an outfit, so they come out the same in each clothing picture.
constexpr Colour kSkin{226, 180, 146, 255};
constexpr Colour kHair{92, 62, 38, 255};
constexpr Colour kLinen{236, 230, 212, 255};
constexpr Colour kEmbroidery{176, 32, 36, 255};
constexpr Colour kBlackStitch{36, 30, 30, 255};
constexpr Colour kBoots{70, 44, 30, 255};
constexpr Colour kSheepskin{196, 160, 112, 255};
constexpr Colour kFurTrim{236, 226, 204, 255};

// Everyday clothes: white linen shirts with embroidery, and trousers, skirts
// and sashes in the colours of the five variants.
// clang-format off
constexpr Clothing kClothing[] = {
    {"citizen_var0.png", kLinen, kEmbroidery, {54, 66, 110, 255}, {150, 40, 40, 255}, {190, 40, 40, 255},
     {232, 224, 200, 255}, {200, 52, 40, 255}, kSheepskin, kFurTrim, kBoots},
    {"citizen_var1.png", kLinen, kBlackStitch, {94, 76, 58, 255}, {40, 70, 120, 255}, {40, 110, 60, 255},
     {210, 196, 150, 255}, {220, 170, 50, 255}, kSheepskin, kFurTrim, kBoots},
    {"citizen_var2.png", {224, 216, 190, 255}, {40, 70, 150, 255}, {120, 120, 116, 255}, {60, 100, 50, 255},
     {40, 60, 140, 255}, {236, 236, 236, 255}, {50, 80, 160, 255}, kSheepskin, kFurTrim, kBoots},
    {"citizen_var3.png", {176, 184, 200, 255}, kEmbroidery, {40, 40, 46, 255}, {110, 40, 90, 255},
     {210, 120, 30, 255}, {180, 40, 50, 255}, {120, 30, 60, 255}, kSheepskin, kFurTrim, {40, 30, 26, 255}},
    {"citizen_var4.png", kLinen, {200, 120, 20, 255}, {150, 130, 96, 255}, {180, 110, 40, 255},
     {100, 30, 30, 255}, {226, 214, 170, 255}, {30, 110, 90, 255}, kSheepskin, kFurTrim, kBoots},
    // Winter: sheepskin coats and fur hats over darker clothes.
    {"citizen_winter1.png", kLinen, kEmbroidery, {50, 50, 60, 255}, {90, 30, 30, 255}, {170, 40, 40, 255},
     {200, 190, 170, 255}, {180, 40, 40, 255}, {184, 146, 98, 255}, kFurTrim, kBoots},
    {"citizen_winter2.png", kLinen, kBlackStitch, {70, 56, 44, 255}, {40, 50, 90, 255}, {40, 90, 50, 255},
     {200, 190, 170, 255}, {60, 60, 120, 255}, {120, 84, 52, 255}, {60, 44, 34, 255}, kBoots},
    {"citizen_winter3.png", kLinen, kEmbroidery, {44, 44, 44, 255}, {70, 30, 60, 255}, {40, 60, 130, 255},
     {200, 190, 170, 255}, {150, 30, 60, 255}, {150, 150, 150, 255}, {60, 60, 60, 255}, kBoots},
    {"citizen_winter4.png", kLinen, {40, 70, 150, 255}, {80, 70, 50, 255}, {50, 80, 50, 255},
     {180, 120, 30, 255}, {200, 190, 170, 255}, {200, 150, 40, 255}, {96, 60, 40, 255}, kFurTrim, kBoots},
    // Uniforms: the guard's blue coat, the advisor's red one, the priest's black cassock.
    {"citizen_guard.png", kLinen, kEmbroidery, {150, 30, 30, 255}, {150, 30, 30, 255}, {200, 160, 40, 255},
     {200, 160, 40, 255}, {40, 60, 120, 255}, {40, 64, 130, 255}, {200, 160, 40, 255}, {30, 24, 20, 255}},
    {"citizen_guard_advisor.png", kLinen, {200, 160, 40, 255}, {40, 40, 90, 255}, {40, 40, 90, 255},
     {200, 160, 40, 255}, {200, 160, 40, 255}, {150, 24, 30, 255}, {150, 24, 30, 255}, {220, 190, 80, 255},
     {30, 24, 20, 255}},
    {"citizen_priest.png", {40, 36, 36, 255}, {200, 170, 60, 255}, {30, 28, 28, 255}, {30, 28, 28, 255},
     {60, 50, 50, 255}, {30, 28, 28, 255}, {30, 28, 28, 255}, {28, 26, 26, 255}, {200, 170, 60, 255},
     {20, 18, 18, 255}},
};
// clang-format on

Colour shade(Colour c, int delta)
{
    // The sum is made as an int and clamped before narrowing, so a bright channel stops at 255
    // instead of wrapping round to dark: 200 + 60 gives 255, not 4. Alpha is passed through
    // unchanged.
    auto f = [delta](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + delta, 0, 255)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

void fillRegion(Image& image, CitizenRegion region, Colour c)
{
    // Filled as left, top, right, bottom, in pixels of the picture.
    int p[4];
    citizenRegionPixels(region, p);
    image.fillRect(p[0], p[1], p[2], p[3], c);
}

// Cross-stitch rows, the embroidery of collars and cuffs.
void stitchRegion(Image& image, CitizenRegion region, Colour ground, Colour thread)
{
    int p[4];
    citizenRegionPixels(region, p);
    image.fillRect(p[0], p[1], p[2], p[3], ground);
    // Each cross is 6 pixels square, and the + 8 bounds leave room for it and its line width
    // inside the cell. In a cell 32 pixels high, rows start at 6 and 20; the next, at 34, no
    // longer fits. A cell under 15 pixels high or 13 wide gets the ground colour alone.
    for (int y = p[1] + 6; y + 8 < p[3]; y += 14)
        for (int x = p[0] + 4; x + 8 < p[2]; x += 10) {
            image.line(x, y, x + 6, y + 6, 1.6f, thread);
            image.line(x + 6, y, x, y + 6, 1.6f, thread);
        }
}

// Stripes along the cell, for woven sashes and skirts.
void stripeRegion(Image& image, CitizenRegion region, Colour c)
{
    int p[4];
    citizenRegionPixels(region, p);
    image.fillRect(p[0], p[1], p[2], p[3], c);
    // A lighter band across the full width every 16 pixels, the first one 8 below the top edge.
    for (int y = p[1] + 8; y < p[3]; y += 16) image.fillRect(p[0], y, p[2], y + 3, shade(c, 45));
}

// The head's front: eyes, brows and mouth on the skin.
void faceRegion(Image& image)
{
    int p[4];
    citizenRegionPixels(kRegionFace, p);
    image.fillRect(p[0], p[1], p[2], p[3], kSkin);
    // The features sit at fixed pixel distances from the top centre and don't scale with the cell.
    // The mouth, 46 below the top, is the lowest, so a change to the cell's size in the layout
    // means adjusting these numbers too.
    const float cx = (p[0] + p[2]) / 2.0f, top = static_cast<float>(p[1]);
    const Colour dark{50, 36, 30, 255};
    // The sign mirrors the eye and brow about the centre line.
    for (float side : {-1.0f, 1.0f}) {
        image.fillCircle(cx + side * 12, top + 26, 3.2f, dark);
        image.line(cx + side * 6, top + 19, cx + side * 18, top + 18, 2.0f, kHair);
    }
    image.line(cx, top + 28, cx + 2, top + 38, 2.0f, shade(kSkin, -40));
    image.line(cx - 7, top + 46, cx + 7, top + 46, 2.2f, Colour{150, 70, 60, 255});
}

Image clothingTexture(const Clothing& c)
{
    // Linen is also the background, so pixels outside the regions painted below keep it.
    Image image(kCitizenTextureSize, kCitizenTextureSize, 3, kLinen);
    fillRegion(image, kRegionSkin, kSkin);
    faceRegion(image);
    fillRegion(image, kRegionHair, kHair);
    fillRegion(image, kRegionShoes, c.shoes);
    fillRegion(image, kRegionShirt, c.shirt);
    stitchRegion(image, kRegionShirtTrim, c.shirt, c.trim);
    fillRegion(image, kRegionTrousers, c.trousers);
    stripeRegion(image, kRegionSkirt, c.skirt);
    stripeRegion(image, kRegionSash, c.sash);
    fillRegion(image, kRegionApron, c.apron);
    // The scarf has no thread colour of its own; its stitches are a lighter tone of the cloth.
    stitchRegion(image, kRegionScarf, c.scarf, shade(c.scarf, 60));
    fillRegion(image, kRegionCoat, c.coat);
    fillRegion(image, kRegionCoatTrim, c.coatTrim);
    return image;
}

Image textureMap()
{
    Image image(kCitizenTextureSize, kCitizenTextureSize, 3, Colour{0, 0, 0, 255});
    // Indexed by the region's slot, which must be 0 to 3. Slot 0 is black, so no variant colours
    // that cell; slots 1, 2 and 3 each own one of the red, green and blue channels.
    static constexpr Colour weights[] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // The cast relies on the region values running from 0 without gaps up to kRegionCount.
    for (int r = 0; r < kRegionCount; ++r) {
        const auto region = static_cast<CitizenRegion>(r);
        fillRegion(image, region, weights[citizenRegionSlot(region)]);
    }
    return image;
}

bool writeCitizenTextures(const std::filesystem::path& gameDir)
{
    // Pictures written before a failure stay on disk, and the map comes last, so it is written
    // only once all outfits are.
    for (const Clothing& clothing : kClothing)
        if (!writePng(gameDir, std::string("models/") + clothing.file, clothingTexture(clothing))) return false;
    return writePng(gameDir, "models/citizen_texmap.png", textureMap());
}

} // namespace
} // namespace content

CONTENT_STEP(citizen_textures, content::writeCitizenTextures);
