/*
 * Builds the options and audio pages of the main menu, placing widgets from the top of the frame
 * down by a running offset. Check boxes and sliders come from two fixed tables, most value buttons
 * from valueOptionLists(), and each widget ends up both a child of the menu and an entry of its
 * page list. Check boxes write gSavedSettings and save it themselves, sliders call setOption, and
 * value buttons open a uiSelect that stores the choice. The frame's position and size must be set
 * before either page is built.
 */
#include "menus/ui_main_menu.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "menus/menu_textures.h"
#include "menus/option_lists.h"
#include "menus/ui_select.h"
#include "settings/settings.h"
#include "settings/settings_writer.h"

#include <cmath>

namespace {

float optionsPx(float v) { return gpMorvena->scaled(v); }

// pField is a pointer to member, so one loop can read and write whichever setting a row names.
// bRestart only adds the tooltip.
struct checkOption {
    const char* pCaption;
    bool settings::*pField;
    bool bRestart;
};

// Row order is both the order down the page and the index order of m_aOptionCheckBoxes, so a row
// put in the middle shifts the indexes after it.
const checkOption kaCheckOptions[] = {
    {"Anisotropic filtering", &settings::bAnisotropic, true},
    {"Multisampling", &settings::bMultisampling, true},
    {"VSync", &settings::bVSync, false},
    {"Enable edge scrolling", &settings::bEdgeScrolling, false},
    {"Enable post-processing", &settings::bBloom, true},
    {"Use bigger cursor", &settings::bBigCursor, false},
    {"Confine cursor to window", &settings::bConfineCursorToWindow, false},
};

// A slider reads its starting value through pField but stores through pKey, so both must name the
// same setting.
struct sliderOption {
    const char* pLabel;
    const char* pKey;
    int32_t settings::*pField;
};

const sliderOption kaSliderOptions[] = {
    {"Sound volume:", "iSoundVolume", &settings::iSoundVolume},
    {"Music volume:", "iMusicVolume", &settings::iMusicVolume},
    {"Music track interval, seconds:", "iMusicInterval", &settings::iMusicInterval},
};

// Some check boxes act on the running game as well as on the file.
void applyCheckOption(bool settings::*field, bool checked)
{
    // A field with no branch here is only saved. The caller has already stored and saved the new
    // value by this point.
    if (field == &settings::bBigCursor)
        gpMorvena->reloadCursors();
    else if (field == &settings::bConfineCursorToWindow)
        gpMorvena->confineCursor(checked);
}

} // namespace

// A running offset down the page: each term of a step is scaled and rounded
// on its own, like every other length of the menu.
struct uiMainMenu::pageCursor {
    // Distance from the frame's top in pixels that are already scaled, so it must not go through
    // optionsPx again.
    float y;
    void step(std::initializer_list<float> terms)
    {
        for (const float term : terms) y += optionsPx(term);
    }
};

// x and width are unscaled units, while y is a cursor position and already scaled. The label
// becomes a child here, but the caller still has to push it into a page.
uiStatic* uiMainMenu::addPageLabel(float x, float y, float width, const char* text)
{
    auto* label = new uiStatic(m_vFramePosition + vec2(optionsPx(x), y), gpMorvena->scaledSize(vec2(width, 20)),
                               translated(text), false);
    addChild(label);
    return label;
}

void uiMainMenu::openValueList(uiButton* button, const char* key, const std::vector<optionEntry>& entries, bool upward)
{
    auto* dialog = new uiSelect(button->m_vPosition, button->m_vSize, button, str(key));
    for (const optionEntry& entry : entries) dialog->addOption(entry.sCaption, entry.flValue, entry.flValue2);
    // The dialog grows with each option, so its height is final only after the loop. At scale 1
    // three entries make it 90 high; over a button 22 high it moves up by 68, and the two bottom
    // edges meet.
    if (upward) dialog->setPosition(dialog->m_vFramePosition - vec2(0, dialog->m_vFrameSize.y - button->m_vSize.y));
    dialog->open();
}

uiButton* uiMainMenu::addValueButton(float x, float y, const vec2& size, const wstr& caption)
{
    auto* button = new uiButton(m_vFramePosition + vec2(optionsPx(x), y), gpMorvena->scaledSize(size), caption);
    giveMenuPageSkin(*button);
    addChild(button);
    return button;
}

void uiMainMenu::buildOptionsPage()
{
    pageCursor cursor{0};
    // At scale 1 the cursor starts at 120, level with the two buttons below, and the seven check
    // boxes then stand at 150, 170 and so on down to 270.
    cursor.step({100, 20});

    uiButton* keys = addPageButton(vec2(67, 100 + 20), vec2(180, 25), "Key bindings");
    keys->setOnClick([this](uiBox*) {
        setPageVisible(m_aOptionsPage, false);
        setPageVisible(m_aKeyBindingsPage, true);
    });
    uiButton* audio = addPageButton(vec2(257, 100 + 20), vec2(180, 25), "Audio");
    audio->setOnClick([this](uiBox*) {
        setPageVisible(m_aOptionsPage, false);
        setPageVisible(m_aAudioPage, true);
    });
    // Being a child of the menu is not enough: a widget is shown and hidden with the page only if
    // it is in the page's list.
    m_aOptionsPage.push(keys);
    m_aOptionsPage.push(audio);
    cursor.step({10});

    for (const checkOption& option : kaCheckOptions) {
        cursor.step({20});
        auto* box = new uiCheckBox(m_vFramePosition + vec2(optionsPx(50), cursor.y), translated(option.pCaption));
        if (option.bRestart) box->setTooltip(translated("Restart required"), wstr());
        box->setChecked(gSavedSettings.*option.pField);
        bool settings::*field = option.pField;
        box->setOnClick([field](uiBox* clicked) {
            const bool checked = static_cast<uiCheckBox*>(clicked)->isChecked();
            gSavedSettings.*field = checked;
            saveSettings();
            applyCheckOption(field, checked);
        });
        addChild(box);
        m_aOptionsPage.push(box);
        m_aOptionCheckBoxes.push(box);
    }

    for (const optionList& list : valueOptionLists()) {
        // Each list takes 43 units, 25 down to its label and 18 more to its button, so at scale 1
        // the first pair stands at 295 and 313.
        cursor.step({5, 20});
        m_aOptionsPage.push(addPageLabel(50, cursor.y, 250, list.pLabel));
        cursor.step({18});
        uiButton* button = addValueButton(50, cursor.y, vec2(150, 22), optionCaption(list.pKey, gSavedSettings));
        if (list.bRestartTooltip) button->setTooltip(translated("Restart required"), wstr());
        // The handler keeps this pointer and not a copy of the text, so the key string must
        // outlive the button.
        const char* key = list.pKey;
        button->setOnClick([this, key](uiBox* clicked) {
            openValueList(static_cast<uiButton*>(clicked), key, optionEntries(key), false);
        });
        m_aOptionsPage.push(button);
        m_aValueButtons.push(button);
    }

    cursor.step({5, 20});
    m_aOptionsPage.push(addPageLabel(50, cursor.y, 350, "Screen resolution (restart required):"));
    cursor.step({18});
    // The caption combines the size the game renders at now with the saved full-screen flag.
    m_pResolutionButton = addValueButton(
        50, cursor.y, vec2(290, 25),
        resolutionCaption(gpMorvena->m_iRenderWidth, gpMorvena->m_iRenderHeight, gSavedSettings.bFullscreen));
    m_pResolutionButton->setOnClick([this](uiBox* clicked) {
        openValueList(static_cast<uiButton*>(clicked), "iFullscreen",
                      resolutionEntries(gpWorkAreaSize(), gpScreenSize()), false);
    });
    m_aOptionsPage.push(m_pResolutionButton);

    // Shares the resolution button's row: that button ends at 50 + 290 = 340, this box starts at
    // 350, and the cursor does not move between them.
    m_pBorderlessCheckBox = new uiCheckBox(m_vFramePosition + vec2(optionsPx(350), cursor.y + optionsPx(2)),
                                           translated("Borderless window"));
    m_pBorderlessCheckBox->setTooltip(translated("Restart required"), wstr());
    m_pBorderlessCheckBox->setChecked(gSavedSettings.bFullscreenBorderlessWindow);
    m_pBorderlessCheckBox->setOnClick([](uiBox* box) {
        gSavedSettings.bFullscreenBorderlessWindow = static_cast<uiCheckBox*>(box)->isChecked();
        saveSettings();
    });
    addChild(m_pBorderlessCheckBox);
    m_aOptionsPage.push(m_pBorderlessCheckBox);

    cursor.step({5, 20});
    m_aOptionsPage.push(addPageLabel(50, cursor.y, 350, "UI scale (restart required):"));
    cursor.step({20});
    uiButton* scale = addValueButton(50, cursor.y, vec2(150, 22), optionCaption("flUIScale", gSavedSettings));
    scale->setTooltip(translated("Restart required"), wstr());
    // This is the last row of the page, so its list opens upward instead of running further down.
    scale->setOnClick([this](uiBox* clicked) {
        openValueList(static_cast<uiButton*>(clicked), "flUIScale", optionEntries("flUIScale"), true);
    });
    m_aOptionsPage.push(scale);
    m_aValueButtons.push(scale);
    m_pBorderlessCheckBox->setVisible(gSavedSettings.bFullscreen);
}

void uiMainMenu::buildAudioPage()
{
    pageCursor cursor{0};
    cursor.step({100, 20});
    bool first = true;
    for (const sliderOption& option : kaSliderOptions) {
        // The first label needs no gap above it. At scale 1 the labels stand at 140, 185 and 230,
        // each with its slider 20 below.
        if (first)
            cursor.step({20});
        else
            cursor.step({5, 20});
        first = false;
        m_aAudioPage.push(addPageLabel(50, cursor.y, 250, option.pLabel));
        cursor.step({20});
        auto* slider =
            new uiSliderBar(m_vFramePosition + vec2(optionsPx(50), cursor.y), gpMorvena->scaledSize(vec2(240, 20)));
        slider->m_bShowLabel = true;
        slider->m_flLabelScale = 100;
        // The setting is a whole number and the slider works in hundredths of it, so a stored 75
        // becomes 0.75.
        slider->setValue(static_cast<float>(gSettings.*option.pField) / 100.0f);
        const char* key = option.pKey;
        // Attached after setValue, so filling in the starting value cannot write the settings
        // file. Rounding gives the nearest whole number: 0.756 is stored as 76.
        slider->setOnValueChange([this, key](uiBox*, const float& value) {
            setOption(str(key), static_cast<float>(std::lround(100.0f * value)), 0);
        });
        addChild(slider);
        m_aAudioPage.push(slider);
        m_aVolumeSliders.push(slider);
    }
    // This offset is in scaled pixels, which puts the button 60 scaled units above the frame's
    // bottom edge.
    uiMenuButton* back = addMenuButton(vec2(columnX(), m_vFrameSize.y - optionsPx(60)), "Back");
    back->setOnClick([this](uiBox*) { leaveSubPageForOptions(m_aAudioPage); });
    m_aAudioPage.push(back);
}
