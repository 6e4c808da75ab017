#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/headless_map_view.h"
#include "world/map_view.h"

// The navigation thread reads the clock while the tick moves it on. At the
// turn of the year the time of year and the year change together: a reader
// that saw the new time of year with the old year would be a year early.
TEST(ClockThreads, AThreadNeverSeesTheClockGoBack)
{
    headlessMapView h;
    uiMapView& w = h.world();

    // Caught half-way through the turn of a year, a reader waits for the
    // other half.
    h.setGameTime(uiMapView::YEAR_LENGTH - 10.0);
    w.m_iClockWrap.fetch_add(1);
    w.m_dYearTime = 5.0;
    std::atomic<double> seen{-1.0};
    std::thread early([&] { seen = w.getGameTimeFromThread(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(seen.load(), -1.0) << "still waiting";
    std::atomic_ref<int>(w.m_iYear).store(1);
    w.m_iClockWrap.fetch_add(1);
    early.join();
    EXPECT_EQ(seen.load(), uiMapView::YEAR_LENGTH + 5.0);

    // Many turns of the year while a reader watches: never a step back.
    h.setGameTime(0.0);
    w.m_flGameSpeedCoef = 7000.0f;
    std::atomic<bool> running{true};
    std::atomic<int> backwards{0};
    std::thread reader([&] {
        double last = 0.0;
        while (running.load()) {
            const double now = w.getGameTimeFromThread();
            backwards += now < last;
            last = now;
        }
    });
    h.tick(400, 1.0);
    running = false;
    reader.join();
    EXPECT_EQ(backwards.load(), 0);
    EXPECT_GE(w.getYear(), 100);
}
