#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ent/nav_node.h"

// The main thread changes holder counts while the navigation thread reads
// them to decide whether a deleted node may go.
TEST(NavNodesThreads, HolderCountsAreReadWhileChanged) {
    NavNode node;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        int seen = 0;
        while (!done.load()) seen += node.isReferenced();
        (void)seen;
    });
    for (int i = 0; i < 100000; ++i) {
        node.addRef();
        node.release();
    }
    done = true;
    reader.join();
    EXPECT_FALSE(node.isReferenced());
}
