#pragma once
// Pictures of what a GL test drew, read back from the window and kept as
// PNG under build/<preset>/frames/ for a person to look over.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gl_functions.h"
#include "tests/support/test_paths.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

// The window's pixels, top row first as the picture shows them.
inline content::Image readWindowPicture(int width, int height)
{
    glFinish();
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    content::Image image(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[static_cast<size_t>(((height - 1 - y) * width + x) * 4)];
            image.set(x, y, {p[0], p[1], p[2], 255});
        }
    return image;
}

inline void keepPicture(const content::Image& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path() / "frames";
    EXPECT_TRUE(content::writePng(folder, name + ".png", image)) << name;
}
