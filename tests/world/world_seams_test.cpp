#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/str.h"
#include "tests/support/headless_world.h"
#include "tests/support/recording_seams.h"
#include "world/world_seams.h"

namespace {

using Strings = std::vector<std::string>;

// Everything the game's seams still answer silently: what the panels, pages
// and world map; the drawing of portraits; and the kinds whose
// classes are still to come will answer. Each of them leaves this list as it
// is built.
// clang-format off
const Strings kStillSilent = {
    "kinds::familyArrived", "kinds::makeNewcomerWagon", "kinds::makeTraderTransport",
};
// clang-format on

TEST(WorldSeams, TheGameStartsWithOnlyWhatIsStillToBeBuiltAnsweredSilently)
{
    headlessWorld h;
    h.world().init();
    EXPECT_EQ(h.world().m_seams.silentMethods(), kStillSilent);
}

// A front end that answers two methods itself: those two leave the list, the
// rest of the seam stays on it.
class partialFrontEnd : public silentFrontEnd {
public:
    void postMessage(int, const wstr&, ent::base*, int) override { ++m_iPosted; }
    void setCursor(const char*) override {}
    int m_iPosted = 0;
};

TEST(WorldSeams, AnImplementationIsListedOnlyForWhatItInherits)
{
    worldSeams seams;
    seams.ownFrontEnd(std::make_unique<partialFrontEnd>());
    const Strings& silent = seams.silentMethods();
    const auto listed = [&](const char* name) { return std::find(silent.begin(), silent.end(), name) != silent.end(); };
    EXPECT_FALSE(listed("frontEnd::postMessage"));
    EXPECT_FALSE(listed("frontEnd::setCursor"));
    EXPECT_TRUE(listed("frontEnd::hidePanels"));
    EXPECT_TRUE(listed("audio::playSound"));
    EXPECT_EQ(silent.size(), worldSeams().silentMethods().size() - 2);

    seams.frontEnd().postMessage(MESSAGE_INFO, wstr(u"x"), nullptr, NO_TOWN);
    EXPECT_EQ(static_cast<partialFrontEnd&>(seams.frontEnd()).m_iPosted, 1);
}

TEST(WorldSeams, AReplacementLastsItsScopeAndNestedOnesUnwindInOrder)
{
    headlessWorld h;
    uiMapView& w = h.world();
    frontEndSeam* own = &w.m_seams.frontEnd();
    recordingFrontEnd outer, inner;
    {
        scopedSeam<frontEndSeam> useOuter(w.m_seams, outer);
        {
            scopedSeam<frontEndSeam> useInner(w.m_seams, inner);
            seams::frontEnd().setCursor("inner");
        }
        seams::frontEnd().setCursor("outer");
    }
    EXPECT_EQ(inner.m_aCursors, Strings{"inner"});
    EXPECT_EQ(outer.m_aCursors, Strings{"outer"});
    EXPECT_EQ(&w.m_seams.frontEnd(), own);
}

TEST(WorldSeams, SimulationCodeWithoutAWorldReachesSilentSeams)
{
    uiMapView* running = gpMap;
    gpMap = nullptr;
    seams::frontEnd().postMessage(MESSAGE_WARNING, wstr(u"nobody"), nullptr, NO_TOWN);
    seams::audio().playSound("sounds/none.wav");
    EXPECT_TRUE(seams::draw().isChunkVisible(3));
    EXPECT_EQ(seams::kinds().makeTraderTransport(true), nullptr);
    gpMap = running;
}

// The town's own messages reach whatever front end the world has.
TEST(WorldSeams, MessagesOfTheTownReachTheFrontEnd)
{
    headlessWorld h;
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> use(h.world().m_seams, frontEnd);
    h.world().postMessage(wstr(u"found second"), nullptr, NO_TOWN, false);
    h.world().postPlainMessage(wstr(u"plain"));
    ASSERT_EQ(frontEnd.m_aMessages.size(), 2u);
    EXPECT_EQ(frontEnd.texts(), (Strings{"found second", "plain"}));
    EXPECT_EQ(frontEnd.m_aMessages[0].m_iKind, MESSAGE_WARNING);
    EXPECT_EQ(frontEnd.m_aMessages[1].m_iKind, MESSAGE_INFO);
}

} // namespace
