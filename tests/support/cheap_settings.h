#pragma once

#include <filesystem>

// Writes the user's "settings.data" into the given user folder with the
// cheapest drawing settings: no multisampling, no shadow or mirror passes.
// The software driver draws a forest at 1280 x 720 with four samples a pixel
// and those passes in many seconds a frame, and the game sees a close
// request or a signal only between frames; these settings keep the frames
// short without skipping any step of start-up. Returns false when the file
// could not be written.
bool writeCheapSettings(const std::filesystem::path& userFolder);
