/*
 * Checks the on-screen message queue: how posted messages become coloured rows, how rows are
 * capped, stacked and expired, and what a click on one opens. Messages come in through the world's
 * post calls or its front-end seam, and the tests read the rows back as plain strings. Time moves
 * by adding to m_flNow, and old rows leave only when a frame runs.
 */
#include "tests/hud/hud_world.h"

#include "core/globals.h"
#include "settings/settings_writer.h"
#include "tests/support/recording_seams.h"
#include "world/front_end_seam.h"

#include <string>
#include <vector>

namespace {

class MessageQueue : public hudWorld {
protected:
    // Returns the row texts in queue order, oldest first. Each character is cut to a char, so this
    // suits ASCII texts only.
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (int i = 0; i < messages().rowCount(); ++i) {
            const wstr& t = messages().row(i)->m_sText;
            out.emplace_back(t.c_str(), t.c_str() + t.length());
        }
        return out;
    }
    void post(const char16_t* text, int kind = MESSAGE_INFO, ent::base* target = nullptr, int town = NO_TOWN)
    {
        world().m_seams.frontEnd().postMessage(kind, wstr(text), target, town);
    }
};

using strings = std::vector<std::string>;

TEST_F(MessageQueue, TheTownsMessagesArriveAsRowsWithTheirKindsColour)
{
    world().postMessage(wstr(u"bad"), nullptr, NO_TOWN, false);
    world().postMessage(wstr(u"good"), nullptr, NO_TOWN, true);
    world().postPlainMessage(wstr(u"plain"));
    post(u"odd", 7);
    EXPECT_EQ(texts(), (strings{"bad", "good", "plain", "odd"}));
    // Kinds in posting order: bad is 0, good is 2, plain is 1. The unknown kind 7 falls back to
    // the colour of kind 0.
    const vec3 expected[] = {messageColour(0), messageColour(2), messageColour(1), messageColour(0)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(messages().row(i)->m_vColour, expected[i]) << i;
    // 0.69140625 is 177/256 and 0.30859375 is 79/256; both are exact in binary, so comparing with
    // equality is sound.
    EXPECT_EQ(messageColour(2), vec3(0.0f, 0.69140625f, 0.30859375f));
}

TEST_F(MessageQueue, PostingCapsExpiresOnRealTimeAndStacksRows)
{
    frame();
    EXPECT_EQ(messages().m_vSize.y, 0.0f) << "no rows, no height";
    for (const char16_t* t : {u"1", u"2", u"3", u"4", u"5", u"6"}) post(t);
    EXPECT_EQ(texts(), (strings{"2", "3", "4", "5", "6"})) << "the oldest is pushed out";
    frame();
    // The numbers fit a pitch of 26 a row: five rows make 130, and the fifth row starts at 4 * 26
    // + 1 = 105.
    EXPECT_EQ(messages().m_vSize.y, 130.0f);
    EXPECT_EQ(messages().row(4)->m_vPosition.y, messages().m_vPosition.y + 105.0f);

    // Paused game, no game time: rows still leave 15 s of real time later,
    // one a frame, oldest first.
    world().m_bPaused = true;
    m_flNow += 15.0f;
    frame();
    EXPECT_EQ(texts().size(), 5u) << "exactly 15 s is not yet older than 15 s";
    m_flNow += 0.5f;
    frame();
    // All five rows are now 15.5 s old, yet one frame drops only the first; the two frames below
    // take one more each.
    EXPECT_EQ(texts(), (strings{"3", "4", "5", "6"}));
    frame();
    frame();
    EXPECT_EQ(texts(), (strings{"5", "6"}));
}

TEST_F(MessageQueue, ClicksOpenTheTargetOrTheTownOrNothing)
{
    auto* house = site("building_hata");
    recordingFrontEnd recorder;
    post(u"target", MESSAGE_GOOD, house);
    post(u"town", MESSAGE_INFO, nullptr, 3);
    post(u"neither");
    frame();
    uiMessageQueueItem* rows[3] = {messages().row(0), messages().row(1), messages().row(2)};
    click(centre(rows[0]));
    EXPECT_EQ(world().m_pSelected, house);
    {
        // The recorder replaces the front end inside this block only. The first click had to reach
        // the real one to select the house, and the row with neither target nor town makes no
        // call, which leaves a single entry.
        scopedSeam<frontEndSeam> use(world().m_seams, recorder);
        click(centre(rows[1]));
        click(centre(rows[2]));
    }
    EXPECT_EQ(recorder.m_aCalls, (strings{"selectTown 3"}));
    EXPECT_EQ(messages().rowCount(), 3) << "a click leaves the row";
}

TEST_F(MessageQueue, TargetsAreClearedWhenTheirEntityGoesOrTheLevelIsCleared)
{
    auto* house = site("building_hata");
    auto* well = site("building_well");
    post(u"house", MESSAGE_GOOD, house);
    post(u"well", MESSAGE_GOOD, well);
    house->m_bTrash = true;
    world().removeTrash();
    EXPECT_EQ(messages().row(0)->m_pTarget, nullptr);
    EXPECT_EQ(messages().row(1)->m_pTarget, well);
    // The well's target is cleared by a direct forgetEntity call, the house's by removing its
    // trashed entity; each way clears its own row.
    world().m_seams.frontEnd().forgetEntity(well);
    EXPECT_EQ(messages().row(1)->m_pTarget, nullptr);
    click(centre(messages().row(0)));
    EXPECT_EQ(world().m_pSelected, nullptr);
}

} // namespace

// A settings file that cannot be written is told to the player as a warning
// row; once the queue is gone nobody is left to tell.
TEST_F(MessageQueue, AFailedSettingsWriteShowsAWarning)
{
    // The folder is a global that outlives this test, so its value is kept and put back at the
    // end.
    const wstr userFolder = gUserDirectory;
    gUserDirectory = wstr(); // no user folder: nowhere to write
    saveSettings();
    ASSERT_EQ(texts(), (strings{"unable to save settings"}));
    EXPECT_EQ(messages().row(0)->m_vColour, messageColour(MESSAGE_WARNING));
    gUserDirectory = userFolder;
}
