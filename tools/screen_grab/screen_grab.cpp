// Writes what an X display shows (its root window) to a PNG: the picture a
// player would see, taken from outside the game so that nothing in the game
// changes for it.
//   vadrel_screen_grab OUTPUT.png   (the display from DISPLAY)

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <filesystem>

#include "tools/content_kit/png_writer.h"

namespace {

// The share of a channel mask a pixel value holds, scaled to 0..255.
std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255UL / max);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vadrel_screen_grab OUTPUT.png\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vadrel_screen_grab: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* shot = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!shot) {
        std::fprintf(stderr, "vadrel_screen_grab: the display gave no image\n");
        XCloseDisplay(display);
        return 1;
    }
    content::Image image(attributes.width, attributes.height, 3);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            image.set(x, y,
                      {channel(p, shot->red_mask), channel(p, shot->green_mask), channel(p, shot->blue_mask), 255});
        }
    XDestroyImage(shot);
    XCloseDisplay(display);
    const std::filesystem::path out(argv[1]);
    return content::writePng(out.parent_path(), out.filename().string(), image) ? 0 : 1;
}
