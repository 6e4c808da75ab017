#include "assets/nav_posting.h"

#include "ent/nav_node.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The navigation thread drains the queue under the same mutex while the main
// thread posts; every request arrives once, in order.
TEST(NavPostingThreads, PostsAreSafeAgainstADrainingThread)
{
    std::deque<NavRequest> queue;
    std::mutex mutex;
    constexpr int kPosts = 2000;
    std::vector<NavNode> nodes(kPosts);
    std::atomic<bool> done{false};
    std::vector<NavNode*> seen;
    std::thread drain([&] {
        for (;;) {
            const bool finished = done.load(std::memory_order_acquire);
            std::unique_lock<std::mutex> lock(mutex);
            while (!queue.empty()) {
                NavRequest r = std::move(queue.front());
                queue.pop_front();
                seen.push_back(r.m_pNodeAdd->m_pNode);
            }
            if (finished) return;
        }
    });
    for (auto& node : nodes) postNodeAddRequest({queue, mutex}, &node, false, true);
    done.store(true, std::memory_order_release);
    drain.join();
    ASSERT_EQ(seen.size(), nodes.size());
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[i], &nodes[i]);
}

} // namespace
