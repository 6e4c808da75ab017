/*
 * Races two threads into the first lookups after a reset and checks that each gets complete names,
 * icons and model indices.
 */
#include "buildings/resource_tables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using ent::resource;

// Two threads making the first call together must both see whole tables.
TEST(ResourceTablesThreads, FirstCallsFromTwoThreadsSeeWholeTables)
{
    // Must precede the threads, or there would be no first build left to race for.
    resource::forgetBuiltTables();
    std::atomic<int> ready{0};
    std::u16string names[2];
    std::string icons[2];
    int models[2][2] = {};
    // Each thread waits until both have arrived, so their lookups start close together. Each
    // writes only to its own slot i, which leaves the counter and the tables as the shared state.
    auto body = [&](int i) {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        const wstr name = resource::getNameByValue(resource::HORSE_TACK);
        names[i].assign(name.c_str(), static_cast<size_t>(name.length()));
        icons[i] = resource::getIcon(resource{resource::SMETANA, 0.0f, false, false}).c_str();
        models[i][0] = resource::getShopModel(resource::FLOUR);
        models[i][1] = resource::getCarryModel(resource::WOOD);
    };
    std::thread a(body, 0), b(body, 1);
    a.join();
    b.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(names[i], u"Horse tack");
        EXPECT_EQ(icons[i], "resource_icons/resource_smetana.png");
        // No model list is set up here, so -1 is the right answer.
        EXPECT_EQ(models[i][0], -1);
        EXPECT_EQ(models[i][1], -1);
    }
}
