/*
 * Puts one random sleep on two of the world's hooks for as long as a slowedNavThreads object
 * lives.
 */
#include "tests/support/slowed_threads.h"

#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "world/world_state.h"

void sleepAFewMilliseconds()
{
    static std::mutex mutex;
    static std::mt19937 engine(std::random_device{}());
    int micros = 0;
    {
        // Calling threads share the engine, so each draw is locked; the lock ends before the
        // sleep, letting them sleep side by side.
        std::lock_guard<std::mutex> lock(mutex);
        micros = std::uniform_int_distribution<int>(0, 3000)(engine);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

slowedNavThreads::slowedNavThreads(worldState& world) : m_world(world)
{
    m_world.m_fnBeforePathAnswer = sleepAFewMilliseconds;
    m_world.m_fnBeforeGraphChange = sleepAFewMilliseconds;
}

slowedNavThreads::~slowedNavThreads()
{
    m_world.m_fnBeforePathAnswer = nullptr;
    m_world.m_fnBeforeGraphChange = nullptr;
}
