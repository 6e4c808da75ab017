/*
 * Checks the dialog that offers a choice of options, or a text with buttons: where its entries lie
 * at several UI scales, and what picking one or leaving the frame does. The layout test builds
 * dialogs on the stack and reads their boxes without opening them. The others call openList, which
 * opens a dialog over a menu button, and then act by simulated clicks and mouse moves. A pick goes
 * to gSavedSettings, the settings file and the owner's caption, after which the dialog destroys
 * itself.
 */
#include "menu_fixture.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "menus/ui_select.h"

#include <cmath>

namespace {

std::string narrowText(const wstr& text) { return std::string(wideToUtf8(text).c_str()); }

class ChoiceDialog : public menuTest {
protected:
    uiButton* m_pOwner = nullptr;
    // Set by the dialog's destroy callback. A closed dialog's pointer must not be used any more,
    // so tests ask this flag instead, and reset it before they open a second dialog.
    bool m_bDestroyed = false;

    void SetUp() override
    {
        menuTest::SetUp();
        m_pOwner = new uiButton(vec2(400, 300), vec2(150, 22), wstr(u"30"));
        menu().addChild(m_pOwner);
    }

    // The given options share one value2. For "iFullscreen" a pick stores it as the resolution
    // coefficient beside the option's own value.
    uiSelect* openList(const char* key, std::initializer_list<std::pair<const char16_t*, float>> options,
                       float value2 = 0)
    {
        auto* dialog = new uiSelect(m_pOwner->m_vPosition, m_pOwner->m_vSize, m_pOwner, str(key));
        for (const auto& [text, value] : options) dialog->addOption(wstr(text), value, value2);
        dialog->setOnDestroy([this](uiBox*) { m_bDestroyed = true; });
        dialog->open();
        return dialog;
    }
};

// Parts are rounded one by one before they are added, as the layout does. At scale 1.5 a button
// step of 37.5 becomes 38, so three steps make 114, while rounding their sum of 112.5 would give
// 113.
float r(float v) { return std::round(v); }

// Entry rectangles and the frame's height over UI scales and entry kinds:
// entries start 10 down, buttons step 25, texts step 10 plus their height,
// and the frame ends 5 below the last step.
TEST_F(ChoiceDialog, EntriesStackByTheLayoutRuleAtEveryScale)
{
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        m_ui.m_flUIScale = scale;
        const vec2 at(100, 200);
        const float width = 180 * scale;
        uiSelect options(at, vec2(width, 7), nullptr, str("iFpsLimit"));
        // The height of 7 passed in is not used, and the empty frame is 50 high at any of these
        // scales. Once entries exist the height follows from them: three buttons at scale 1 give
        // 10 + 75 + 5 = 90.
        EXPECT_EQ(options.getSize().y, 50.0f) << "before any entry";
        for (int i = 0; i < 3; ++i) options.addOption(wstr(u"x"), 1, 0);
        for (int i = 0; i < 3; ++i) {
            const uiBox& entry = *options.m_aChildren[i];
            EXPECT_EQ(entry.m_vPosition.x, at.x + r(10 * scale));
            EXPECT_EQ(entry.m_vPosition.y, at.y + r(10 * scale) + i * r(25 * scale));
            EXPECT_EQ(entry.m_vSize.x, width - r(20 * scale));
            EXPECT_EQ(entry.m_vSize.y, r(20 * scale));
        }
        EXPECT_EQ(options.getSize().y, r(10 * scale) + 3 * r(25 * scale) + r(5 * scale));
        EXPECT_EQ(options.getSize().x, width);

        uiSelect confirmation(at, vec2(width, 25), nullptr, str(""));
        confirmation.addText(wstr(u"Move all resources to closest possible storage (before demolishing)"));
        const float textHeight = confirmation.m_aChildren[0]->m_vSize.y;
        EXPECT_GT(textHeight, r(20 * scale)) << "the text wraps onto several lines";
        confirmation.addButton(wstr(u"Really make empty"));
        confirmation.addButton(wstr(u"Cancel"));
        // The first button lies below the text by its measured height plus one gap: at scale 1
        // that is 10 + 10 + textHeight from the frame's top.
        EXPECT_EQ(confirmation.m_aChildren[1]->m_vPosition.y, at.y + r(10 * scale) + r(10 * scale) + textHeight);
        EXPECT_EQ(confirmation.getSize().y,
                  r(10 * scale) + r(10 * scale) + textHeight + 2 * r(25 * scale) + r(5 * scale));
    }
    m_ui.m_flUIScale = 1.0f;
}

TEST_F(ChoiceDialog, AnOptionStoresItsValueCaptionsTheOwnerAndClosesTheDialog)
{
    uiSelect* dialog = openList("iFpsLimit", {{u"Off", 0}, {u"59", 59.9f}, {u"120", 120}});
    EXPECT_EQ(m_ui.m_pModalDialog, dialog);
    EXPECT_EQ(dialog->m_pParent, m_pRoot);
    click(*dialog->m_aChildren[1]);
    // The option's value of 59.9 loses its fraction on its way into the integer setting and is not
    // rounded to 60. The owner's caption is the option's text, not the number.
    EXPECT_EQ(gSavedSettings.iFpsLimit, 59);
    EXPECT_EQ(narrowText(m_pOwner->m_sText), "59");
    EXPECT_TRUE(m_bDestroyed);
    EXPECT_EQ(m_ui.m_pModalDialog, &menu());
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));

    // The value already in force is written again.
    std::filesystem::remove(settingsFile());
    m_bDestroyed = false;
    dialog = openList("iFpsLimit", {{u"Off", 0}, {u"59", 59}});
    click(*dialog->m_aChildren[1]);
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    EXPECT_TRUE(m_bDestroyed);
}

TEST_F(ChoiceDialog, LeavingTheFrameClosesItUnchanged)
{
    uiSelect* dialog = openList("iFpsLimit", {{u"Off", 0}, {u"59", 59}});
    moveTo(dialog->m_aChildren[0]->m_vPosition + vec2(5, 5));
    EXPECT_FALSE(m_bDestroyed);
    // The owner stands at (400, 300) and the dialog opens there, so (10, 10) is well outside its
    // frame. The move before it, 5 into the first entry, has to leave the dialog open.
    moveTo(vec2(10, 10));
    EXPECT_TRUE(m_bDestroyed);
    EXPECT_EQ(narrowText(m_pOwner->m_sText), "30");
    EXPECT_EQ(gSavedSettings.iFpsLimit, 0);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(ChoiceDialog, TheFullScreenChoiceShowsOrHidesBorderlessWindow)
{
    // On, off and on again, so that the check box is seen to change in both directions.
    const struct {
        float value;
        bool fullscreen;
    } cases[] = {{1.0f, true}, {0.0f, false}, {1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        uiSelect* dialog = openList("iFullscreen", {{u"1280 x 720 (Fullscreen)", c.value}}, 0.5f);
        click(*dialog->m_aChildren[0]);
        EXPECT_EQ(gSavedSettings.bFullscreen, c.fullscreen);
        EXPECT_EQ(gSavedSettings.flResolutionCoef, 0.5f);
        EXPECT_EQ(menu().m_pBorderlessCheckBox->m_bVisible, c.fullscreen);
    }
}

} // namespace
