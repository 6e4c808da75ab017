// The images of the option dialogs and the choice lists: the move arrow, the
// wide list button the dialogs and lists are built of, and the vehicle
// actions' marks. Flat placeholder art. The step buttons' minus and plus are
// the control panel's (statistics_images.cpp).
#include "content_step.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <filesystem>
#include <string>

namespace content {
namespace {
// Its own namespace: the generator compiles several sources as one.
namespace optionDialogArt {

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kInk{60, 36, 20, 255};
constexpr Colour kRed{176, 48, 36, 255};
constexpr Colour kBrightRed{244, 104, 80, 255};
constexpr Colour kGold{214, 170, 60, 255};
constexpr Colour kGreen{70, 130, 60, 255};

// The move mark sits on the 40 button, drawn 20 x 20: written at twice that.
Image moveArrow()
{
    Image image(40, 40, 4, kClear);
    image.fillRect(7, 16, 22, 24, kGreen);
    image.fillPolygon({20, 7, 34, 20, 20, 33}, kGreen);
    return image;
}

// The 280 x 60 list and standard button: a parchment plate with a rim that
// warms under the pointer and darkens when held.
Image wideButton(Colour face, Colour rim)
{
    Image image(280, 60, 4, kClear);
    image.fillRect(2, 2, 278, 58, face);
    image.frameRect(2, 2, 278, 58, 4, rim);
    return image;
}

Image cross(Colour c)
{
    Image image(40, 40, 4, kClear);
    image.line(9, 9, 31, 31, 5, c);
    image.line(31, 9, 9, 31, 5, c);
    return image;
}

// A spanner: the vehicle waits for the carpentry.
Image repairMark()
{
    Image image(40, 40, 4, kClear);
    image.line(10, 30, 26, 14, 6, kInk);
    image.ring(28, 12, 7, 3, kInk);
    image.fillCircle(31, 9, 3, kClear);
    return image;
}

bool writeOptionDialogImages(const std::filesystem::path& dir)
{
    bool ok = writePng(dir, "models/ui_button_40_arrow.png", moveArrow());
    ok = ok && writePng(dir, "models/ui_button_280_60.png", wideButton({226, 206, 164, 255}, {120, 78, 44, 255}));
    ok = ok && writePng(dir, "models/ui_button_280_60_hover.png", wideButton({236, 218, 178, 255}, kGold));
    ok = ok && writePng(dir, "models/ui_button_280_60_pressed.png", wideButton({196, 172, 128, 255}, kInk));
    ok = ok && writePng(dir, "models/ui_button_delete.png", cross(kRed));
    ok = ok && writePng(dir, "models/ui_button_delete_hover.png", cross(kBrightRed));
    ok = ok && writePng(dir, "models/ui_need_repair.png", repairMark());
    return ok;
}

} // namespace optionDialogArt
} // namespace

CONTENT_STEP(option_dialog_images, optionDialogArt::writeOptionDialogImages);

} // namespace content
