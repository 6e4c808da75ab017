/*
 * Works the camp and copy buttons through their handlers and checks the ghost, the buttons'
 * visibility and the recorded front end calls. Pressing the camp button hides it and starts the
 * camp ghost; cancelling brings it back only while no camp is founded.
 */
#include "tests/world/placement/placement_fixture.h"

#include "app/ui/ui_box.h"
#include "world/placement/ghost.h"

namespace {

using Strings = std::vector<std::string>;

// The camp button is a plain box here; cursors and the build bar answer
// through the recording front end.
class GhostButtons : public placement_test::world {
protected:
    void SetUp() override
    {
        placement_test::world::SetUp();
        map().m_pCampButton = &m_camp;
    }
    void TearDown() override
    {
        placement_test::world::TearDown();
        // The map holds a plain pointer to a member of this fixture, so it is cleared before that
        // member is destroyed.
        map().m_pCampButton = nullptr;
    }
    uiBox m_camp{vec2(), vec2(10, 10)};
};

TEST_F(GhostButtons, TheCampButtonStartsTheCampAndReturnsOnlyWithoutOne)
{
    m_camp.setVisible(true);
    pressCampButton(map());
    EXPECT_FALSE(m_camp.m_bVisible);
    ASSERT_NE(ghost(), nullptr);
    EXPECT_EQ(map().m_sHoverType, str("building_camp_hover"));
    rightClick();
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_TRUE(m_camp.m_bVisible) << "no camp yet: the button is back";

    pressCampButton(map());
    clickAt(vec3(200, 0, 300));
    EXPECT_TRUE(map().m_bCampFounded);
    EXPECT_FALSE(m_camp.m_bVisible);
    EXPECT_EQ(map().m_pHover, nullptr) << "the camp ghost never becomes a building";

    // Starts the ghost directly, since the button is hidden by now, to reach the cancel path with
    // a camp already founded.
    map().startHoverBuilding(str("building_camp_hover"));
    map().cancelPlacement();
    EXPECT_FALSE(m_camp.m_bVisible) << "a founded camp keeps the button away";
}

TEST_F(GhostButtons, TheCampGhostFoundsTheSettlersCamp)
{
    uiBox copyButton(vec2(), vec2(10, 10));
    copyButton.setVisible(false);
    map().m_pCopyButton = &copyButton;
    pressCampButton(map());
    clickAt(vec3(1000, 0, -600));
    // The tents are counted among the world's buildings, so new entities have to be merged first.
    map().mergeNewEntities();
    int tents = 0;
    for (ent::base* e : map().m_aBuildings) tents += e->isTent();
    EXPECT_EQ(tents, 9);
    EXPECT_TRUE(map().m_bCampFounded);
    EXPECT_TRUE(copyButton.m_bVisible);
    EXPECT_FALSE(m_camp.m_bVisible);
    EXPECT_EQ(map().m_pHover, nullptr);
    // The box is local to this test; the map must not keep its address.
    map().m_pCopyButton = nullptr;
}

TEST_F(GhostButtons, TheCopyButtonArmsAndDisarmsTheTool)
{
    toggleCopyTool(map());
    EXPECT_TRUE(map().m_bCopyTool);
    toggleCopyTool(map());
    EXPECT_FALSE(map().m_bCopyTool);
    EXPECT_EQ(m_frontEnd.m_aCalls,
              (Strings{"closeBuildBarCategory", "setCursor eyedropper", "closeBuildBarCategory", "setCursor arrow"}));
}

} // namespace
