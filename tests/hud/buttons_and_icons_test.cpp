/*
 * Checks the drawing decisions behind the textured buttons and the resource icons without looking
 * at pixels. Button tests set state flags or run frames with the pointer on or off a button, then
 * read the chosen image, opacity or animation value. Icon tests fill in amounts and compare the
 * text, colour test and tooltip size derived from them.
 */
#include "tests/hud/hud_world.h"

#include "hud/ui_resource_icon.h"
#include "hud/ui_textured_buttons.h"

#include <string>

namespace {

using TexturedButtons = hudWorld;

// One table serves all three classes, which shows that they share a single rule for choosing the
// image.
TEST_F(TexturedButtons, OneImageStateTableForTheThreeClasses)
{
    auto* help = new uiHelpButton(vec2(10, 300), vec2(40, 40), wstr(u"never drawn"));
    auto* big = new uiButton80(vec2(60, 300));
    auto* small = new uiButton40(vec2(110, 300));
    // The casts give the list one element type, since three different pointer types could not be
    // deduced together.
    for (uiButton* b : {static_cast<uiButton*>(help), static_cast<uiButton*>(big), static_cast<uiButton*>(small)})
        m_pRoot->addChild(b);
    EXPECT_EQ(big->m_vSize, vec2(40, 40));
    EXPECT_EQ(small->m_vSize, vec2(20, 20));
    struct row {
        bool enabled, hovered, pressed;
        hud::buttonImage image;
        float frameOpacity;
    };
    // Pressed wins over hovered. A disabled button ignores hovering but still shows the pressed
    // image, and its frame fades to 0.4.
    const row rows[] = {{true, false, false, hud::BUTTON_NORMAL, 1.0f},
                        {true, true, false, hud::BUTTON_HOVER, 1.0f},
                        {true, true, true, hud::BUTTON_PRESSED, 1.0f},
                        {false, true, false, hud::BUTTON_NORMAL, 0.4f},
                        {false, false, true, hud::BUTTON_PRESSED, 0.4f}};
    uiButton* buttons[] = {help, big, small};
    for (int k = 0; k < 3; ++k) {
        for (const row& r : rows) {
            buttons[k]->m_bEnabled = r.enabled;
            buttons[k]->m_bPressed = r.pressed;
            // Hovering is set directly, so the result does not depend on pointer position or
            // layout.
            m_ui.m_pHovered = r.hovered ? buttons[k] : nullptr;
            EXPECT_EQ(hud::imageOf(*buttons[k]), r.image) << k;
            EXPECT_EQ(texturedFrameOpacity(r.enabled), r.frameOpacity);
        }
    }
    EXPECT_EQ(std::string(gButton80Images.imageFor(hud::BUTTON_HOVER)), "ui_button_80_hover.png");
    EXPECT_EQ(std::string(gHelpButtonImages.imageFor(hud::BUTTON_PRESSED)), "ui_help_button_pressed.png");
    m_ui.m_pHovered = nullptr;
}

TEST_F(TexturedButtons, TheHelpButtonsPatternEasesAtRateTen)
{
    auto* help = new uiHelpButton(vec2(10, 300), vec2(40, 40), wstr());
    m_pRoot->addChild(help);
    EXPECT_EQ(help->m_flAnimation, 0.5f);
    moveTo(centre(help));
    frame(0.05);
    // A step covers rate * time of the remaining distance: 10 * 0.05 = 0.5 of the 0.5 between rest
    // and target, giving 0.75.
    EXPECT_NEAR(help->m_flAnimation, 0.5f + 0.5f * 0.5f, 1e-5);
    // The gap halves each frame, so after forty more it is below float precision and the exact
    // comparison with 1 holds.
    for (int i = 0; i < 40; ++i) frame(0.05);
    EXPECT_EQ(help->m_flAnimation, 1.0f);
    // Here rate * time is 10, which would overshoot far past 1 if the step were not capped.
    frame(1.0);
    EXPECT_EQ(help->m_flAnimation, 1.0f) << "a long frame stops at the target";
    moveTo(vec2(700, 600));
    frame(0.5);
    EXPECT_EQ(help->m_flAnimation, 0.5f) << "never below 0.5";
    help->m_bEnabled = false;
    moveTo(centre(help));
    // A disabled button does not animate under the pointer, and its pattern has a fixed opacity of
    // 0.3 instead of the animation value.
    frame(0.05);
    EXPECT_EQ(help->m_flAnimation, 0.5f);
    EXPECT_EQ(helpPatternOpacity(false, help->m_flAnimation), 0.3f);
    EXPECT_EQ(helpPatternOpacity(true, 0.8f), 0.8f);
}

using ResourceIcons = hudWorld;

TEST_F(ResourceIcons, AmountsReservedAndAwaitedValues)
{
    struct cell {
        int type;
        float amount, reserved, awaiting;
        const char16_t* text;
        bool reddish;
        int lines;
        float height;
        bool wide;
    };
    // Amounts between 0 and 1 read "<1" so they are not taken for nothing, and 1e9 stands for
    // unlimited and has no text. The colour changes when the whole amount is reserved, as with 12
    // of 12 but not 4 of 12. Tooltips are 23 high, 50 with one extra line and 73 with two.
    const cell cells[] = {
        {ent::resource::WOOD, 0.4f, 0, 0, u"<1", false, 0, 23, false},
        {ent::resource::WOOD, 0.0f, 0, 0, u"0", false, 0, 23, false},
        {ent::resource::WOOD, 1e9f, 0, 0, u"", false, 0, 23, false},
        {ent::resource::WOOD, 12.0f, 12.0f, 0, u"12", true, 1, 50, true},
        {ent::resource::WOOD, 12.0f, 4.0f, 0, u"12", false, 1, 50, true},
        {ent::resource::WOOD, 5.0f, 2.0f, 3.0f, u"5", false, 2, 73, true},
        {250, 5.0f, 0, 0, u"5", false, 0, 23, false},
    };
    for (const cell& c : cells) {
        uiResourceIcon icon(vec2(0, 0), vec2(52, 52));
        icon.m_resource.m_eType = static_cast<ent::resource::type>(c.type);
        icon.m_resource.m_flAmount = c.amount;
        icon.m_flReserved = c.reserved;
        icon.m_flAwaiting = c.awaiting;
        EXPECT_EQ(icon.amountText(), wstr(c.text)) << c.amount;
        // Exact comparison works because 1e9f is a marker value that is assigned, not computed.
        EXPECT_EQ(icon.isUnlimited(), c.amount == 1e9f);
        EXPECT_EQ(icon.amountColour() != hud::kBlack, c.reddish) << c.amount << " " << c.reserved;
        EXPECT_EQ(icon.tooltipLines(), c.lines);
        const vec2 size = icon.getTooltipSize();
        EXPECT_EQ(size.y, c.height) << c.amount;
        if (c.wide) {
            EXPECT_GE(size.x, 140.0f);
        } else {
            // Without extra lines the tooltip fits the name plus 10. With them it is at least 140
            // wide.
            EXPECT_EQ(size.x, hud::textWidth(icon.name(), hud::BIG_FONT) + 10.0f);
        }
        if (c.type >= ent::resource::COUNT) {
            EXPECT_TRUE(icon.name().isEmpty()) << "an id outside the table has no name";
        }
    }
}

} // namespace
