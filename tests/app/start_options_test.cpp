/*
 * Feeds command lines to the option reader and checks both the options it returns and what it
 * logs. A good line must log nothing, while a bad value, a missing value or an unknown option
 * gives a warning and leaves the other options working. The log is captured around the call
 * itself, so each row sees its own messages.
 */
#include "app/start_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/captured_log.h"

namespace {

TEST(StartOptions, TheCommandLineNamesTheLevelTheCampAndTheCategory)
{
    // clang-format off
    const struct {
        std::vector<const char*> arguments;
        // An empty level and a category of -1 mean that the command line chose none. A category
        // can be given by name, as "production" for 2, or by number, where 8 is accepted and 9 is
        // refused.
        std::string level;
        bool camp;
        int category;
        const char* warning; // a part of the one WARNING line, or null for none
    } cases[] = {
        {{"--start-level", "level06", "--found-camp", "--open-build-category", "production"}, "level06", true, 2, nullptr},
        {{"--open-build-category", "Trade & Transport"}, "", false, 3, nullptr},
        {{"--open-build-category", "8"}, "", false, 8, nullptr},
        {{"--open-build-category", "9"}, "", false, -1, "no build category is called \"9\""},
        {{"--open-build-category", "Farms"}, "", false, -1, "no build category is called \"Farms\""},
        {{"--found-camp", "--start-level"}, "", true, -1, "--start-level lacks its value"},
        {{"rebuild_data_file"}, "", false, -1, nullptr},
        {{"--fullscreen", "--found-camp"}, "", true, -1, "unknown start option \"--fullscreen\""},
        {{"--log-frame-passes"}, "", false, -1, nullptr},
        {{"--log-first-menu-frame"}, "", false, -1, nullptr},
        {{"--log-frame-costs"}, "", false, -1, nullptr},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The first argument is the program's own name, which the reader must pass over.
        std::vector<const char*> argv{"vadrel"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // Rows are told apart in a failure by their first argument.
        SCOPED_TRACE(c.arguments.front());
        startOptions options;
        const std::string log =
            capturedLogOf([&] { options = readStartOptions(static_cast<int>(argv.size()), argv.data()); });
        EXPECT_EQ(options.m_sLevel, c.level);
        EXPECT_EQ(options.m_bFoundCamp, c.camp);
        EXPECT_EQ(options.m_iBuildCategory, c.category);
        // The three logging switches have no column of their own: each is expected on just when it
        // is the row's first argument. A new row has to put such a switch first.
        EXPECT_EQ(options.m_bLogFramePasses, std::string(c.arguments.front()) == "--log-frame-passes");
        EXPECT_EQ(options.m_bLogFirstMenuFrame, std::string(c.arguments.front()) == "--log-first-menu-frame");
        EXPECT_EQ(options.m_bLogFrameCosts, std::string(c.arguments.front()) == "--log-frame-costs");
        if (c.warning) {
            EXPECT_NE(log.find("WARNING: "), std::string::npos) << log;
            EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        } else {
            // Compared with the empty text, so a stray message on a good command line fails too.
            // "rebuild_data_file" is one of these: it sets no option here and draws no warning.
            EXPECT_EQ(log, "");
        }
    }
    // The temporary vector lives until the end of the whole expression, so the pointer stays valid
    // during the call.
    EXPECT_FALSE(readStartOptions(1, std::vector<const char*>{"vadrel"}.data()).any());
}

} // namespace
