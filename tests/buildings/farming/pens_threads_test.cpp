// The pigsty, the chicken coop and the slaughterhouse in a town started as a
// player starts it: each chosen on the build bar and put down where its
// ghost fits, raised by the camp's builders from the town's own materials,
// and its posts opened through its panel; the pens' posts are taken, while
// the slaughterhouse's, men's only, waits in a town whose men all work. The
// coop's loop is heard once it stands.

#include <gtest/gtest.h>

#include <string>

#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/recording_seams.h"
#include "tests/support/town_run.h"
#include "world/map_view.h"

namespace {

using ent::building;

constexpr int kPenLookEvery = 10;

TEST(PensThreads, ThePensAndTheSlaughterhouseAreBuiltStaffedAndHeard)
{
    townRun run;
    ASSERT_TRUE(run.start()) << run.failure();
    uiMapView& w = run.world();
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(w.m_seams, audio);

    auto* pigsty = dynamic_cast<ent::building_pigsty*>(run.placeThroughTheBuildGhost("building_pigsty"));
    auto* coop = dynamic_cast<ent::building_chick_farm*>(run.placeThroughTheBuildGhost("building_chick_farm"));
    auto* slaughterhouse =
        dynamic_cast<ent::building_slaughterhouse*>(run.placeThroughTheBuildGhost("building_slaughterhouse"));
    ASSERT_TRUE(pigsty && coop && slaughterhouse) << "a ghost found no place";

    building* const pens[] = {pigsty, coop, slaughterhouse};
    const int posts[] = {1, 1, 1};
    bool staffed[3] = {false, false, false};
    int frames = 0;
    const double end = w.getGameTime() + townRun::GAME_YEAR;
    while (w.getGameTime() < end) {
        run.frame();
        if (++frames % kPenLookEvery != 0) continue;
        bool all = true;
        for (int i = 0; i < 3; ++i) {
            if (!staffed[i] && pens[i]->m_eState == building::ACTIVE) {
                staffed[i] = true;
                openPostsAsThePanelDoes(*pens[i], posts[i]);
            }
            // The slaughterhouse's posts are men's, and the young town's
            // men all work: its post stays open.
            all = all && staffed[i] && (i == 2 || !pens[i]->m_aWorkers.isEmpty());
        }
        if (all) break;
    }
    for (building* b : pens) {
        SCOPED_TRACE(b->m_sTypeName.c_str());
        EXPECT_EQ(b->m_eState, building::ACTIVE);
        EXPECT_EQ(b->m_iWantedWorkers, 1) << "the panel opened a post";
        if (b != slaughterhouse) {
            EXPECT_FALSE(b->m_aWorkers.isEmpty()) << "the post was taken";
        }
    }
    EXPECT_TRUE(coop->loopStarted());
    bool loopHeard = false;
    for (const recordingAudio::loop& l : audio.m_aLoops)
        loopHeard = loopHeard || l.m_sFile == "sounds/chicken_loop.wav";
    EXPECT_TRUE(loopHeard) << "the coop's loop started through the audio seam";
}

} // namespace
