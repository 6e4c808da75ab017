#include <gtest/gtest.h>

#include <filesystem>

#include "core/globals.h"
#include "core/utf.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "save/saved_game_writer.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "world/map_view.h"
#include "world/nav_request.h"

namespace {

// The graph is written as the queued changes leave it, while the requests
// that wait for the graph to be free (paths, island recomputations) stay
// queued for the navigation thread, in their order. The world has no
// threads of its own, so nothing else takes from the queue.
TEST(SavedGameDrain, GraphChangesAreAppliedAndPathRequestsStayQueued)
{
    tempFolder folder;
    const wstr previousUser = gUserDirectory;
    gUserDirectory = utf8ToWide(str(folder.path().string().c_str()));
    std::filesystem::create_directories(folder.path() / "save");
    headlessMapView h;
    uiMapView& w = h.world();
    h.addNode(vec3(0.0f, 5.0f, 0.0f));

    PathRequest path;
    auto* added = new NavNode(vec3(50.0f, 5.0f, 0.0f));
    {
        NavRequest r;
        r.m_pPath = &path;
        w.m_qNavRequests.push_back(std::move(r));
    }
    {
        NavRequest r;
        r.m_pNodeAdd = std::make_unique<nodeAddRequest>();
        r.m_pNodeAdd->m_pNode = added;
        r.m_pNodeAdd->m_bRegister = true;
        w.m_qNavRequests.push_back(std::move(r));
    }
    {
        NavRequest r;
        r.m_bRecomputeIslands = true;
        w.m_qNavRequests.push_back(std::move(r));
    }
    w.m_iNavRequests.store(3);

    EXPECT_TRUE(writeSavedGame(w, wstr(u"drained.save")));
    EXPECT_TRUE(w.m_aNodes.contains(added)) << "the queued node is in the graph that was written";
    ASSERT_EQ(w.m_qNavRequests.size(), 2u);
    EXPECT_EQ(w.m_qNavRequests[0].m_pPath, &path);
    EXPECT_TRUE(w.m_qNavRequests[1].m_bRecomputeIslands);
    EXPECT_EQ(w.m_iNavRequests.load(), 2);
    w.m_qNavRequests.clear();
    gUserDirectory = previousUser;
}

} // namespace
