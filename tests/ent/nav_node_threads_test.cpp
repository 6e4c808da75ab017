#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ent/nav_node.h"

// The main thread changes holder counts while the navigation thread reads
// them to decide whether a deleted node may go.
TEST(NavNodesThreads, HolderCountsAreReadWhileChanged)
{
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

// The last holder lets go on the main thread and the navigation thread frees
// the node: everything the holder did with the node comes before the free.
// ThreadSanitizer reports the free as a race when the release orders nothing.
TEST(NavNodesThreads, TheLastReleaseComesBeforeTheFree)
{
    for (int round = 0; round < 50; ++round) {
        auto* node = new NavNode(vec3(1, 2, 3));
        node->addRef();
        node->addRef();
        std::thread navigation([node] {
            while (node->isReferenced()) std::this_thread::yield();
            delete node;
        });
        node->release();
        node->vPos.x = float(round); // the last holder still uses the node
        node->iIsland = round;
        node->release();
        navigation.join();
    }
}
