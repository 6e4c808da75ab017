// Every cursor the game names must decode at both sizes it asks for.
#include "check_report.h"
#include "game_files.h"

#include "platform/cursor_file.h"

#include <string>

namespace content_check {
namespace {

// Decodes each named cursor file at 32 and then 48 pixels, and demands a picture of exactly that
// size with at least one pixel that is not fully transparent. A missing file or a failed decode is
// reported once and ends the work on that cursor, while a wrong size or an empty picture is
// reported for each size. The loop then goes on, so one run lists the faults of all cursors.
void checkCursors(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const char* name :
         {"arrow", "wait", "text", "move", "rotate", "hand", "eyedropper", "drag_boat", "drag_cart", "drag_chicken",
          "drag_cow", "drag_horse", "drag_mining_cart", "drag_pig", "drag_wagon", "drag_plough", "drag_sheep"}) {
        const std::string file = std::string("cursors/cursor_") + name + ".cur";
        const auto bytes = readBytes(gameDir / file);
        if (!bytes) {
            report.fail(file + " is missing");
            continue;
        }
        for (int size : {32, 48}) {
            cursorImage image;
            std::string error;
            if (!decodeCursorFile(*bytes, size, image, error)) {
                report.fail(file + ": " + error);
                break;
            }
            bool visible = false;
            // Index 3 and every fourth byte after it hold the alpha of one pixel each, so a
            // two-pixel picture is read at 3 and 7. With no pixels the flag stays false and the
            // size fails.
            for (std::size_t i = 3; i < image.aPixels.size(); i += 4) visible = visible || image.aPixels[i] > 0;
            if (image.iWidth != size || image.iHeight != size || !visible)
                report.fail(file + ": no visible " + std::to_string(size) + "-pixel picture");
        }
    }
}

} // namespace
} // namespace content_check

CONTENT_CHECK(cursors, content_check::checkCursors);
