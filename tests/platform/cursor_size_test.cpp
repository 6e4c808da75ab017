/*
 * Checks that cursor size text is accepted only as a whole number within range, with 0 standing
 * for no usable size.
 */
#include "platform/cursor_size.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopCursorSize, OnlyWholeSizesInRangeCount)
{
    struct {
        const char* text;
        int size;
    } cases[] = {{"24", 24},
                 {"48", 48},
                 {"256", 256},
                 {nullptr, 0},
                 {"", 0},
                 {"0", 0},
                 {"-32", 0},
                 {"257", 0},
                 {"32px", 0},
                 {"3.5", 0},
                 {"99999999999999999999", 0}};
    // The text may be null, and streaming a null C string is undefined, hence the substitute word
    // in the failure message.
    for (const auto& c : cases) EXPECT_EQ(parseCursorSize(c.text), c.size) << (c.text ? c.text : "unset");
}

} // namespace
