#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/log.h"
#include "save/level_settings.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/test_paths.h"

namespace {

constexpr double kGameMonth = uiMapView::YEAR_LENGTH / 12.0;
constexpr double kFrameSeconds = 0.25;

// Every line of the log that reports an error.
std::string errorLines(const std::string& log)
{
    std::istringstream in(log);
    std::string line, errors;
    while (std::getline(in, line))
        if (line.find("ERROR: ") != std::string::npos) errors += line + "\n";
    return errors;
}

// What a player does first on every level the menu offers: start a new game,
// found the camp where the level starts, and let a month go by. One test a
// level, so the levels run side by side.
class LevelMonth : public ::testing::TestWithParam<int> {};

TEST_P(LevelMonth, TheOfferedLevelRunsItsFirstMonthWithoutAnError)
{
    const char* level = gaOfferedLevels[GetParam()];
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_sMapFolder = testMapFolder();
    w.m_fnProcessorCount = [] { return 3; };
    w.m_fnLevelSeed = [] { return 65u; };
    gbVerbose = true;
    testing::internal::CaptureStdout();
    const bool started = w.startLevel(level, true, 1);
    if (started) {
        w.spawnCamp(w.m_pLevel->m_vStart);
        const double end = w.getGameTime() + kGameMonth;
        for (int frame = 0; frame < 100000 && w.getGameTime() < end; ++frame) h.tick(1, kFrameSeconds);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    ASSERT_TRUE(started) << level;
    EXPECT_TRUE(w.m_bCampFounded) << level;
    EXPECT_GE(w.countCitizens(), 1) << level;
    EXPECT_EQ(errorLines(log), "") << level;
}

INSTANTIATE_TEST_SUITE_P(Offered, LevelMonth, ::testing::Range(0, OFFERED_LEVEL_COUNT),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(gaOfferedLevels[param.param]);
                         });

} // namespace
