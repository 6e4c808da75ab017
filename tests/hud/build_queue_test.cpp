/*
 * Drives the build queue with a simulated world and pointer, and checks that its items, the
 * world's project list and the sites stay in step. Sites enter the project list and the queue
 * together, frames then lay out and move the items, and the tests read back positions, order,
 * messages and pause flags. Pointer tests let the layout settle before taking a coordinate from an
 * item, since one still moving could be missed.
 */
#include "tests/hud/hud_world.h"

#include "audio/audio_track.h"
#include "platform/virtual_keys.h"
#include "tests/support/recording_seams.h"

#include <vector>

namespace {

class BuildQueue : public hudWorld {
protected:
    // Sites placed as the world places them: a project each, an item each.
    std::vector<hudSite*> place(int count)
    {
        // Both lists are filled in the same order, so projects() and order() start out equal. The
        // types alternate within one call, and a count of 1 gives building_hata.
        std::vector<hudSite*> out;
        for (int i = 0; i < count; ++i) {
            hudSite* s = site(i % 2 ? "building_well" : "building_hata");
            world().m_aProjects.push(s);
            world().m_seams.frontEnd().addToBuildQueue(s);
            out.push_back(s);
        }
        return out;
    }
    std::vector<ent::building*> order()
    {
        std::vector<ent::building*> out;
        for (int i = 0; i < queue().itemCount(); ++i) out.push_back(queue().item(i)->m_pBuilding);
        return out;
    }
    std::vector<ent::building*> projects()
    {
        // The downcast is unchecked. It holds because place() is what fills the project list here,
        // and it pushes sites.
        std::vector<ent::building*> out;
        for (ent::base* p : world().m_aProjects) out.push_back(static_cast<ent::building*>(p));
        return out;
    }
    void settle()
    {
        // 200 frames of 0.05 add up to 10 units of frame time, enough for the items to come to
        // rest.
        for (int i = 0; i < 200; ++i) frame(0.05);
    }
};

TEST_F(BuildQueue, ItemsFitTheRoomRightOfTheStateBar)
{
    const float room = gflBuildQueueWidth;
    EXPECT_EQ(room, 1280.0f - (stateBar().m_vPosition.x + stateBar().m_vSize.x) - 20.0f);
    EXPECT_EQ(buildQueueScaled(84), 84.0f) << "no items: k = 1";
    struct fit {
        int items;
        float k;
    };
    // At full size n items take n * 84 - 4: 248 for three, 332 for four, 1004 for twelve. Twelve
    // are expected to overrun the room, so k shrinks to room / 1004. The counts must not fall from
    // row to row, because the loop only adds sites.
    for (const fit& f : {fit{3, 1.0f}, fit{4, 1.0f}, fit{12, room / (12 * 84 - 4)}}) {
        while (queue().itemCount() < f.items) place(1);
        settle();
        EXPECT_NEAR(buildQueueScaled(1), f.k, 1e-4) << f.items;
        const uiBuildQueueItem* first = queue().item(0);
        const uiBuildQueueItem* last = queue().item(f.items - 1);
        // The row is anchored at its right end, 10 short of the screen edge, whatever the count.
        EXPECT_NEAR(last->m_vPosition.x + last->m_vSize.x, 1270.0f, 0.5f) << f.items;
        EXPECT_NEAR(last->m_vPosition.x + last->m_vSize.x - first->m_vPosition.x,
                    std::min(room, (f.items * 84.0f - 4.0f)), 0.5f)
            << f.items;
    }
}

TEST_F(BuildQueue, FinishedSitesLeaveWithSoundAndMessage)
{
    // A sound is read into the world's tracks when it is first played.
    const auto finishedSoundPlayed = [this] {
        for (const audio_track* t : world().m_aAudioTracks)
            if (t->m_sName == wstr(u"sounds/construction_finished.wav")) return true;
        return false;
    };
    auto sites = place(3);
    // The flag is set before finished(), so the next frame does not take the site for a completed
    // construction: it stays queued, and no sound is played.
    sites[1]->m_bDemolishing = true;
    sites[1]->finished(); // demolition starts from a standing building
    frame();
    EXPECT_EQ(queue().itemCount(), 3);
    EXPECT_FALSE(finishedSoundPlayed());
    sites[0]->finished();
    sites[1]->building(); // cleared away: progress 0
    // Progress 0 alone does not release a demolition. The awaited wood holds the item until
    // m_aResources is empty.
    sites[1]->expect(ent::resource::WOOD);
    frame();
    EXPECT_EQ(order(), (std::vector<ent::building*>{sites[1], sites[2]})) << "something is still on its way";
    sites[1]->m_aResources.clear();
    frame();
    EXPECT_EQ(order(), (std::vector<ent::building*>{sites[2]}));
    ASSERT_EQ(messages().rowCount(), 2);
    EXPECT_TRUE(messages().row(0)->m_sText.startsWith(wstr(u"Construction completed: ")));
    EXPECT_EQ(messages().row(0)->m_pTarget, sites[0]);
    EXPECT_EQ(messages().row(0)->m_vColour, messageColour(MESSAGE_GOOD));
    EXPECT_TRUE(messages().row(1)->m_sText.startsWith(wstr(u"Demolition completed: ")));
    EXPECT_EQ(messages().row(1)->m_pTarget, nullptr);
    EXPECT_TRUE(finishedSoundPlayed());
}

TEST_F(BuildQueue, DraggingReordersTheProjectsAndDropsBeyondEitherEnd)
{
    auto sites = place(4);
    settle();
    const vec2 from = centre(queue().item(3));
    moveTo(from);
    leftDown();
    // A small move with a frame after it gets the drag under way before the pointer jumps past the
    // end.
    moveTo(from + vec2(-40, 0));
    frame();
    moveTo(vec2(0, from.y)); // far beyond the left end
    frame();
    leftUp();
    EXPECT_EQ(order(), (std::vector<ent::building*>{sites[3], sites[0], sites[1], sites[2]}));
    EXPECT_EQ(projects(), order());
    EXPECT_EQ(queue().m_pDragged, nullptr);
    EXPECT_EQ(world().m_pSelected, nullptr) << "a drag selects nothing";

    settle();
    // Item 0 is sites[3] after the first drag, so dropping it beyond the right end restores the
    // order 0, 1, 2, 3.
    const vec2 start = centre(queue().item(0));
    moveTo(start);
    leftDown();
    moveTo(start + vec2(10, 0));
    frame();
    EXPECT_GE(queue().item(0)->m_vPosition.x, queue().m_vPosition.x - 30.0f);
    moveTo(vec2(1279, start.y));
    frame();
    leftUp();
    EXPECT_EQ(order(), (std::vector<ent::building*>{sites[0], sites[1], sites[2], sites[3]}));
    EXPECT_EQ(projects(), order());
}

TEST_F(BuildQueue, ASiteFinishingOrRemovedWhileDraggedEndsTheDrag)
{
    for (bool removed : {false, true}) {
        auto sites = place(3);
        settle();
        const vec2 from = centre(queue().item(1));
        moveTo(from);
        leftDown();
        moveTo(from + vec2(-5, 0));
        frame();
        ASSERT_NE(queue().m_pDragged, nullptr);
        // Either way the item disappears while the pointer still holds it, and the next frame has
        // to clear the drag state of both the queue and the interface.
        if (removed)
            world().m_seams.frontEnd().removeFromBuildQueue(sites[1]);
        else
            sites[1]->finished();
        frame();
        EXPECT_EQ(queue().m_pDragged, nullptr) << removed;
        EXPECT_FALSE(m_ui.m_bDragging) << removed;
        moveTo(from + vec2(-60, 0));
        leftUp();
        frame();
        EXPECT_EQ(queue().findItem(sites[1]), nullptr) << removed;
        // Both passes share one world, so the queue and the projects are emptied here. sites[1]
        // has no item left by now, so removal must accept a site that is not queued.
        for (hudSite* s : sites) world().m_seams.frontEnd().removeFromBuildQueue(s);
        world().m_aProjects.clear();
    }
}

TEST_F(BuildQueue, PauseButtonPausesOneOrWithShiftAll)
{
    auto sites = place(3);
    settle();
    const auto pauseOf = [&](int i) {
        const uiBuildQueueItem* it = queue().item(i);
        // The offset is in unscaled units, which fits because three items are still drawn at k =
        // 1.
        return it->m_vPosition + vec2(16, 64);
    };
    ASSERT_TRUE(queue().item(1)->isOverPauseButton(pauseOf(1)));
    click(pauseOf(1));
    EXPECT_TRUE(sites[1]->m_bPaused);
    EXPECT_FALSE(sites[0]->m_bPaused);
    EXPECT_EQ(world().m_pSelected, nullptr) << "the pause button selects nothing";

    m_h->input().m_abHeld[VK_SHIFT] = true; // held with the window focused
    // The clicked item decides the state for all. sites[0] was running, so all three pause, and
    // sites[1] stays paused instead of being toggled back.
    click(pauseOf(0));
    EXPECT_TRUE(sites[0]->m_bPaused && sites[1]->m_bPaused && sites[2]->m_bPaused);
    click(pauseOf(2));
    EXPECT_FALSE(sites[0]->m_bPaused || sites[1]->m_bPaused || sites[2]->m_bPaused);
    m_h->input().m_abHeld[VK_SHIFT] = false; // not focused: as without Shift
    click(pauseOf(2));
    EXPECT_TRUE(sites[2]->m_bPaused);
    EXPECT_FALSE(sites[0]->m_bPaused);

    // 20 above the centre is clear of the pause button, so this click selects the site.
    click(centre(queue().item(0)) + vec2(0, -20));
    EXPECT_EQ(world().m_pSelected, sites[0]);
    frame();
    EXPECT_EQ(queue().item(2)->m_sTooltip, wstr(u"Continue"));
    EXPECT_EQ(queue().item(0)->m_sTooltip, wstr(u"Pause"));
}

TEST_F(BuildQueue, TooltipsStayOnScreenAndBuckwheatBorrowsTheHempIcon)
{
    auto sites = place(2);
    settle();
    const uiBuildQueueItem* right = queue().item(1);
    const vec2 at = right->tooltipFramePosition();
    // The 180 wide tooltip is aligned to the item's right edge, so it grows leftwards, away from
    // the screen edge.
    EXPECT_EQ(at.x, right->m_vPosition.x + right->m_vSize.x - 180.0f);
    EXPECT_LE(at.x + 180.0f, 1280.0f);
    EXPECT_EQ(buildingIconName(str("building_grain_field-buckwheat")),
              str("buildbar_buildings/building_grain_field-hemp.png"));
    EXPECT_EQ(buildingIconName(str("building_well")), str("buildbar_buildings/building_well.png"));
}

} // namespace
