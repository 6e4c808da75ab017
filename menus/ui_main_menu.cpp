/*
 * Builds the main menu once, in its constructor, and then moves between pages by showing and
 * hiding groups of child boxes. Some boxes belong to several pages, so a switch hides the old page
 * before it shows the new one. onEscape is the common way back: it opens the menu, leaves a
 * sub-page, returns to the title page or resumes the running level, and Continue and saving use it
 * too. Starting, loading and saving a game go through gpMap, and the methods for them do nothing
 * without it.
 */
#include "menus/ui_main_menu.h"

#include "app/game_front_end.h"
#include "app/localisation.h"
#include "app/morvena.h"
#include "app/text_layout.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_radio.h"
#include "app/ui/ui_skin.h"
#include "app/ui/ui_static.h"
#include "app/ui/ui_text_link.h"
#include "app/ui/ui_tree_item.h"
#include "app/window_procedure.h"
#include "core/globals.h"
#include "core/log.h"
#include "menus/menu_lists.h"
#include "menus/menu_textures.h"
#include "menus/save_folder.h"
#include "menus/ui_help_dialog.h"
#include "menus/ui_hotkeys.h"
#include "menus/ui_select.h"
#include "platform/gl_functions.h"
#include "settings/saved_option.h"
#include "settings/settings.h"
#include "settings/settings_writer.h"
#include "text/bug_report.h"
#include "text/help_topics.h"
#include "world/map_view.h"

#include <algorithm>

// Set by the constructor and cleared by the destructor, so it is null while there is no menu and
// has to be tested before use.
uiMainMenu* gpMainMenu = nullptr;

namespace {

const vec3 kTitleColour(0.2f, 0.2f, 0.2f);
const vec3 kContinueHintColour(0.5f, 0.1f, 0.0f);
const vec3 kThanksColour(0.8f, 0.2f, 0.0f);
const vec3 kCreditColour(0.390625f, 0.390625f, 0.390625f);
const vec3 kLinkColour(0.99609375f, 0.9375f, 0.9375f);
const vec3 kLinkHoverColour(0.71875f, 0.328125f, 0.25f);

const vec2 kMenuButtonSize(145, 42);
const vec2 kPageButtonSize(150, 25);
const char* const kBugReportLinkText = "Click here to learn more on reporting bugs";

float px(float v) { return gpMorvena->scaled(v); }

bool levelRunning() { return gpMap && gpMap->m_bLevelStarted; }

// The first box pushed stands for its whole page, and an empty page counts as closed. The first
// box must therefore not be one that stays hidden while its page is open.
bool firstVisible(const chunk_array<uiBox*>& page) { return page.size() > 0 && page[0]->m_bVisible; }

} // namespace

void setPageVisible(const chunk_array<uiBox*>& page, bool shown)
{
    for (uiBox* box : page) box->setVisible(shown);
}

uiMainMenu::uiMainMenu(const vec2& framePosition, const vec2& frameSize) : uiModalDialog(framePosition, frameSize)
{
    // The options work on gSavedSettings, which starts here as a copy of the settings in force.
    gSavedSettings = gSettings;
    // Set before the pages are built, because fillHotkeysList takes the frame position from it.
    gpMainMenu = this;
    m_bNotDismissable = true;
    loadBackgrounds();
    // Must come before createBugReportLink, which takes its place and font from m_credits.
    layoutCredits();
    createBugReportLink();
    buildTitlePage();
    buildNewGamePage();
    buildSavePages();
    buildOptionsPage();
    buildKeyBindingsPage();
    buildAudioPage();
    // Comes after the other page builders, so the shared Back button is not the first box of a
    // page. If it were, firstVisible would report all the pages that share it as open at once.
    buildBackButtons();
    showTitlePage();
}

uiMainMenu::~uiMainMenu()
{
    // Another menu may have taken over the pointer by now; it must not be cleared then.
    if (gpMainMenu == this) gpMainMenu = nullptr;
}

// Takes unscaled offsets from the frame's corner and gives a screen position.
vec2 uiMainMenu::at(float x, float y) const { return m_vFramePosition + vec2(px(x), px(y)); }

// The left edge that centres a 145 wide menu button, counted from the frame's left side: 73 units
// left of the middle, half the button being 72.5.
float uiMainMenu::columnX() const { return m_vFrameSize.x * 0.5f - px(72) - px(1); }

// The offset is already scaled, unlike the one of addPageButton, which goes through at(). Mixing
// them up would scale a position twice or not at all.
uiMenuButton* uiMainMenu::addMenuButton(const vec2& offset, const char* caption)
{
    auto* button =
        new uiMenuButton(m_vFramePosition + offset, gpMorvena->scaledSize(kMenuButtonSize), translated(caption));
    addChild(button);
    return button;
}

uiButton* uiMainMenu::addPageButton(const vec2& offset, const vec2& size, const char* caption)
{
    auto* button = new uiButton(at(offset.x, offset.y), gpMorvena->scaledSize(size), translated(caption));
    giveMenuPageSkin(*button);
    addChild(button);
    return button;
}

void uiMainMenu::loadBackgrounds()
{
    // A scale of exactly 1 still takes the 1080 pictures, the same limit as in
    // uiHelpDialog::backgroundName.
    const bool big = gSettings.flUIScale > 1.0f;
    const bool ukrainian = gSettings.iLanguage == 1;
    const char* title = ukrainian ? (big ? "ui_menu_bg_4k_ukr.png" : "ui_menu_bg_1080_ukr.png")
                                  : (big ? "ui_menu_bg_4k_eng.png" : "ui_menu_bg_1080_eng.png");
    m_iMenuBgTexture = loadMenuTexture(title);
    m_iOptionsBgTexture = loadMenuTexture(big ? "ui_options_bg_4k.png" : "ui_options_bg_1080.png");
}

// Works out the credits box once, in screen pixels; createBugReportLink and drawCredits read the
// result. The box goes to the right of the menu frame.
void uiMainMenu::layoutCredits()
{
    morvena& ui = *gpMorvena;
    creditsLayout& c = m_credits;
    const vec2 corner = m_vFramePosition + m_vFrameSize;
    const vec2 screen(static_cast<float>(ui.m_iScreenWidth), static_cast<float>(ui.m_iScreenHeight));
    const float right = screen.x - px(10);
    c.position.x = corner.x + px(20);
    float width = std::min(px(500), right - c.position.x);
    // Too little room beside the frame: the box keeps 260 and moves left over the frame instead.
    // At scale 1, a frame ending at 1200 on a 1400 wide screen leaves 1390 - 1220 = 170, so the
    // box starts at 1390 - 260 = 1130.
    if (width < px(260)) {
        width = px(260);
        c.position.x = right - width;
    }
    c.textWidth = std::min(px(450), width - px(20));
    // The big font is used only if the translated link fits on one line.
    c.bigLink = ui.getTextWidth(translated(kBugReportLinkText), ui.m_fontBig) <= c.textWidth;
    // Measures a text without drawing it. Width and font have to match the calls in drawCredits,
    // or the paragraphs would overlap or drift apart.
    const auto wrappedHeight = [&](const char* text) {
        return ui.drawTextBox(translated(text), vec2(0, 0), c.textWidth, false, vec3(1, 1, 1), ui.m_fontSmall, false,
                              true);
    };
    c.paragraphY = px(10) + px(25);
    // A long translation pushes down all that follows, while a short one keeps the least distance
    // of 40. At scale 1, a paragraph 55 high gives linkY = 35 + 55 = 90 and soundY = 115.
    c.linkY = c.paragraphY + std::max(px(40), wrappedHeight(kBugReportMenuLine));
    c.soundY = c.linkY + px(25);
    c.size = vec2(width, c.soundY + std::max(px(15), wrappedHeight(kSoundCredit)) + px(10));
    // The version label takes the screen's last 50 pixels at the right.
    c.position.y = std::min(corner.y - px(30), screen.y - px(50) - c.size.y);
}

void uiMainMenu::createBugReportLink()
{
    // The link is a child box but the text around it is painted by drawCredits, so both take their
    // places from m_credits.
    auto* link =
        new uiTextLink(m_credits.position + vec2(px(10), m_credits.linkY), gpMorvena->scaledSize(vec2(200, 20)));
    link->m_sText = translated(kBugReportLinkText);
    link->m_bBigFont = m_credits.bigLink;
    link->m_vLinkColor = kLinkColour;
    link->m_vHoverColor = kLinkHoverColour;
    link->setOnClick([](uiBox*) { uiHelpDialog::open(helpPage::REPORTING_BUGS); });
    link->update();
    addChild(link);
    m_pBugReportLink = link;
}

void uiMainMenu::buildTitlePage()
{
    const float x0 = columnX();
    // Rows count from 1: Continue stands at 182 + 51 = 233 and Exit, in row 6, at 182 + 306 = 488,
    // before scaling.
    const auto row = [&](int k) { return vec2(x0, px(182) + px(51.0f * static_cast<float>(k))); };

    m_pContinueButton = addMenuButton(row(1), "Continue");
    m_pContinueButton->setOnClick([this](uiBox*) {
        // The button belongs to the title page, so with a level running onEscape closes the menu
        // and gives the game back its earlier pause state.
        if (levelRunning())
            onEscape();
        else
            loadLastSave(*this);
    });

    uiMenuButton* newGame = addMenuButton(row(2), "New game");
    newGame->setOnClick([this](uiBox*) {
        setPageVisible(m_aTitlePage, false);
        setPageVisible(m_aNewGamePage, true);
    });

    uiMenuButton* load = addMenuButton(row(3), "Load");
    load->setOnClick([this](uiBox*) {
        setPageVisible(m_aTitlePage, false);
        // The load and save pages share one list, so it is filled anew on each entry; the flag
        // tells which page it is for.
        fillSaveList(*this, false);
        setPageVisible(m_aLoadPage, true);
    });

    m_pSaveButton = addMenuButton(row(4), "Save");
    m_pSaveButton->setOnClick([this](uiBox*) {
        setPageVisible(m_aTitlePage, false);
        setPageVisible(m_aSavePage, true);
        fillSaveList(*this, true);
    });

    uiMenuButton* options = addMenuButton(row(5), "Options");
    options->setOnClick([this](uiBox*) {
        setPageVisible(m_aTitlePage, false);
        showOptionsPage();
    });

    uiMenuButton* exitButton = addMenuButton(row(6), "Exit");
    exitButton->setOnClick([](uiBox*) { postQuitMessage(); });

    for (uiBox* button :
         {static_cast<uiBox*>(m_pContinueButton), static_cast<uiBox*>(newGame), static_cast<uiBox*>(load),
          static_cast<uiBox*>(m_pSaveButton), static_cast<uiBox*>(options), static_cast<uiBox*>(exitButton)})
        m_aTitlePage.push(button);
    // Needs the Continue and Save buttons, so it cannot run before both exist.
    refreshTitleButtons();
}

void uiMainMenu::refreshTitleButtons()
{
    const bool running = levelRunning();
    m_pSaveButton->m_bEnabled = running;
    // A disabled button says why; an enabled one needs no tooltip.
    m_pSaveButton->setTooltip(running ? wstr() : translated("Not in game"), wstr());
    // Continue goes back to the running level, else loads the newest save:
    // the folder is looked at each time the menu shows, so the autosaves and
    // saves of this session count.
    const bool saved = !running && !listSaveFiles().empty();
    // The folder is not read while a level runs: saved is then false, and running alone enables
    // the button.
    m_pContinueButton->m_bEnabled = running || saved;
    if (running)
        m_pContinueButton->setTooltip(translated("Get back to game"), wstr());
    else if (saved)
        m_pContinueButton->setTooltip(translated("Load last saved game"), wstr());
    else
        m_pContinueButton->setTooltip(translated("No saved games found"), wstr());
}

void uiMainMenu::buildNewGamePage()
{
    m_pMapList = new uiMapList(at(50, 100 + 20), gpMorvena->scaledSize(vec2(400, 450)));
    // A map row draws a 196 high picture 2 below its top, which leaves 3 units free before the
    // next row.
    m_pMapList->m_flRowHeight = 201;
    addChild(m_pMapList);
    fillMapList(*this);

    auto* label = new uiStatic(at(50, 475 + 100), gpMorvena->scaledSize(vec2(250, 20)),
                               translated("Choose the type of forest trees:"), false);
    addChild(label);

    m_pForestTypeRadio = new uiRadio(at(50, 495 + 100));
    // The order of the options has a meaning: startLevel hands the selected index to the map as it
    // is.
    m_pForestTypeRadio->addOption(translated("Pines"));
    m_pForestTypeRadio->addOption(translated("Spruces"));
    m_pForestTypeRadio->setSelected(0);
    addChild(m_pForestTypeRadio);

    m_aNewGamePage.push(m_pMapList);
    m_aNewGamePage.push(label);
    m_aNewGamePage.push(m_pForestTypeRadio);
}

void uiMainMenu::buildSavePages()
{
    // The full path is often far wider than the label: its middle gives way,
    // and the tooltip tells it whole.
    const wstr path = gUserDirectory + wstr(u"/save/");
    const vec2 labelSize = gpMorvena->scaledSize(vec2(250, 20));
    const std::u16string shown = elideMiddle(std::u16string_view(path.c_str(), static_cast<size_t>(path.length())),
                                             labelSize.x, gpMorvena->m_fontSmall);
    auto* folder =
        new uiStatic(at(50, 100), labelSize, wstr::fromUnits(shown.data(), static_cast<int32_t>(shown.size())), false);
    folder->setTooltip(path, wstr());
    addChild(folder);

    m_pSaveList = new uiSaveList(at(50, 100 + 20), gpMorvena->scaledSize(vec2(400, 450)));
    // The picture of a save row ends at 2 + 96 = 98, again with 3 units to spare.
    m_pSaveList->m_flRowHeight = 101;
    // Clicking a save copies its name into the edit box, so saving over it needs no typing. The
    // name box is created further down, hence the test for it; the row can be null as well.
    m_pSaveList->setOnChange([this](uiBox* row, const int&) {
        if (row && m_pSaveNameBox) m_pSaveNameBox->setEditText(row->m_sText);
    });
    addChild(m_pSaveList);

    m_pLoadButton = addPageButton(vec2(50, 460 + 100 + 20), kPageButtonSize, "Load");
    m_pLoadButton->setOnClick([this](uiBox*) { loadSelected(); });
    m_pDeleteButton = addPageButton(vec2(50, 490 + 100 + 20), kPageButtonSize, "Delete");
    m_pDeleteButton->setOnClick([this](uiBox*) { openDeleteConfirmation(); });

    // Stands at the same place as the Load button, which is possible because the two are on
    // different pages.
    m_pSaveNameBox = new uiEditBox(at(50, 460 + 100 + 20), gpMorvena->scaledSize(vec2(250, 25)), false);
    // Saving is an explicit step: Enter, not leaving the box.
    m_pSaveNameBox->m_bNotifyOnFocusLost = false;
    m_pSaveNameBox->setOnEdit([this](uiEditBox*) { saveTyped(); });
    addChild(m_pSaveNameBox);
    m_pSaveGameButton = addPageButton(vec2(310, 460 + 100 + 20), kPageButtonSize, "Save");
    m_pSaveGameButton->setOnClick([this](uiBox*) { saveTyped(); });

    // The folder label and the list go into both pages. Hiding either page hides them, so the page
    // to be seen has to be shown last.
    for (uiBox* box : {static_cast<uiBox*>(folder), static_cast<uiBox*>(m_pSaveList),
                       static_cast<uiBox*>(m_pLoadButton), static_cast<uiBox*>(m_pDeleteButton)})
        m_aLoadPage.push(box);
    for (uiBox* box : {static_cast<uiBox*>(folder), static_cast<uiBox*>(m_pSaveList),
                       static_cast<uiBox*>(m_pSaveNameBox), static_cast<uiBox*>(m_pSaveGameButton)})
        m_aSavePage.push(box);
}

void uiMainMenu::buildKeyBindingsPage()
{
    m_pHotkeysList = new uiHotkeysList(at(40, 100), gpMorvena->scaledSize(vec2(420, 540)));
    m_pHotkeysList->m_flRowHeight = 26;
    addChild(m_pHotkeysList);
    fillHotkeysList(*m_pHotkeysList);
    // This page has a Back button of its own, because it leads to the options and saves the
    // settings, while the shared one leads to the title page.
    uiMenuButton* back = addMenuButton(vec2(columnX(), m_vFrameSize.y - px(60)), "Back");
    back->setOnClick([this](uiBox*) { leaveSubPageForOptions(m_aKeyBindingsPage); });
    m_aKeyBindingsPage.push(m_pHotkeysList);
    m_aKeyBindingsPage.push(back);
}

void uiMainMenu::buildBackButtons()
{
    uiMenuButton* back = addMenuButton(vec2(columnX(), m_vFrameSize.y - px(60)), "Back");
    back->setOnClick([this](uiBox*) { showTitlePage(); });
    m_aNewGamePage.push(back);
    m_aOptionsPage.push(back);
    m_aLoadPage.push(back);
    m_aSavePage.push(back);
}

// Saves the settings each time, whether or not something was changed on the page.
void uiMainMenu::leaveSubPageForOptions(chunk_array<uiBox*>& page)
{
    setPageVisible(page, false);
    showOptionsPage();
    saveSettings();
}

// Walks up from the focused box through its parents. The menu itself counts as within, and no
// focus at all gives false.
bool uiMainMenu::focusWithin() const
{
    for (const uiBox* box = gpMorvena->m_pFocused; box; box = box->m_pParent)
        if (box == this) return true;
    return false;
}

bool uiMainMenu::isTitlePageOpen() const { return firstVisible(m_aTitlePage); }
bool uiMainMenu::isKeyBindingsPageOpen() const { return firstVisible(m_aKeyBindingsPage); }
bool uiMainMenu::isAudioPageOpen() const { return firstVisible(m_aAudioPage); }

// Hides the other pages first, whichever was open, so it can be called from any state.
void uiMainMenu::showTitlePage()
{
    setPageVisible(m_aNewGamePage, false);
    setPageVisible(m_aLoadPage, false);
    setPageVisible(m_aSavePage, false);
    setPageVisible(m_aOptionsPage, false);
    setPageVisible(m_aKeyBindingsPage, false);
    setPageVisible(m_aAudioPage, false);
    setPageVisible(m_aTitlePage, true);
}

void uiMainMenu::showOptionsPage()
{
    setPageVisible(m_aOptionsPage, true);
    // Comes after the page is shown, so that the fullscreen setting has the last word on this
    // check box.
    m_pBorderlessCheckBox->setVisible(gSavedSettings.bFullscreen);
}

void uiMainMenu::setOption(const str& key, const float& value, const float& value2)
{
    setSavedOption(key, value, value2);
    // Runs after setSavedOption, so the check box follows the settings as they are after the
    // change.
    if (key == "iFullscreen" && m_pBorderlessCheckBox) m_pBorderlessCheckBox->setVisible(gSavedSettings.bFullscreen);
}

bool uiMainMenu::onLeftDown() { return true; }
bool uiMainMenu::onMouseMove(const vec2&) { return true; }
bool uiMainMenu::onWheel(const float&) { return true; }

void uiMainMenu::setVisible(bool visible)
{
    // Shown twice, the menu would wait below itself on the dialog stack.
    const bool alreadyShown = visible && m_bVisible && gpMorvena->m_pModalDialog == this;
    if (!alreadyShown) uiModalDialog::setVisible(visible);
    if (!visible) {
        // A hidden menu is left on its title page, so the next opening starts there even if it was
        // closed from another page.
        showTitlePage();
        // The keys go back to the world, as they did before the menu opened.
        if (focusWithin() && m_pParent) gpMorvena->setFocus(m_pParent);
    }
    // Also runs when the menu was already shown, so a second call still brings the buttons up to
    // date.
    refreshTitleButtons();
}

// Goes back one step per call. From the key bindings with a level running, the first call leads to
// the options, the second to the title page and the third into the game. On the title page without
// a level nothing happens, since there is no game to return to.
void uiMainMenu::onEscape()
{
    // Has to be tested first: a hidden menu also reports its title page as open.
    if (!m_bVisible) {
        setVisible(true);
        if (gpMap) {
            // Remembered so that a game the player had paused before opening the menu is still
            // paused after it closes.
            m_bPausedBefore = gpMap->m_bPaused;
            gpMap->m_bPaused = true;
        }
        return;
    }
    if (isKeyBindingsPageOpen()) {
        leaveSubPageForOptions(m_aKeyBindingsPage);
    } else if (isAudioPageOpen()) {
        leaveSubPageForOptions(m_aAudioPage);
    } else if (!isTitlePageOpen()) {
        showTitlePage();
    } else if (levelRunning()) {
        setVisible(false);
        gpMap->m_bPaused = m_bPausedBefore;
    }
}

void uiMainMenu::startLevel(const str& level)
{
    if (!gpMap) return;
    setVisible(false);
    gpMorvena->setCursor(str("wait"));
    // Emptied before the attempt, so that a message after a failure names only the maps of this
    // one.
    gpMap->m_sUnusableMaps.clear();
    const bool started = gpMap->startLevel(level, true, m_pForestTypeRadio->getSelected());
    // Stands before both ways out, so the wait cursor does not stay after a refused level.
    gpMorvena->setArrowCursor();
    if (started) return;
    // A level refused for its maps leaves everything as it was: the menu
    // comes back and the player learns why.
    setVisible(true);
    gameUi::showUnusableMaps(*gpMap);
}

// Unlike startLevel, it hides the menu only after success, so a failed load leaves the player on
// the same page.
bool uiMainMenu::loadAndClose(const wstr& fileName)
{
    if (!gpMap) return false;
    gpMap->m_sUnusableMaps.clear();
    if (!gpMap->loadGame(fileName)) {
        gameUi::showUnusableMaps(*gpMap);
        return false;
    }
    setVisible(false);
    return true;
}

void uiMainMenu::loadSelected()
{
    // The row shows the name without its ending, which is added again here. With nothing selected
    // the click has no effect.
    if (m_pSaveList->m_pSelected) loadAndClose(m_pSaveList->m_pSelected->m_sText + wstr(u".save"));
}

// True means that the name was accepted and saveGame was called; it says nothing about how the
// writing went.
bool uiMainMenu::saveUnder(const wstr& name)
{
    if (!gpMap) return false;
    if (!isPlainSaveName(name)) {
        // The name cannot be a file of the save folder: nothing is written.
        logLine("ERROR: refused save name");
        gameUi::postMessage(*gpMap, MESSAGE_WARNING, name + translated(": failed to open file for writing"));
        return false;
    }
    gpMap->saveGame(name + wstr(u".save"));
    return true;
}

// Called from the save page, onEscape leads to the title page, so the menu stays open after a save
// and a further step resumes the game.
void uiMainMenu::saveTyped()
{
    // A refused name keeps the page open so the player can change it.
    if (saveUnder(m_pSaveNameBox->m_sEditText)) onEscape();
}

void uiMainMenu::openDeleteConfirmation()
{
    auto* dialog = new uiSelect(m_pDeleteButton->m_vPosition, m_pDeleteButton->m_vSize, m_pDeleteButton, str(""));
    uiButton* really = dialog->addButton(translated("Really delete"));
    really->setOnClick([this](uiBox*) {
        // The selection is read when the player confirms, not when the dialog opens, so it is
        // tested at that moment.
        if (m_pSaveList->m_pSelected) deleteSaveFile(*this, m_pSaveList->m_pSelected->m_sText);
    });
    uiButton* cancel = dialog->addButton(translated("Cancel"));
    cancel->setOnClick([dialog](uiBox*) { dialog->setVisible(false); });
    dialog->open();
}

void uiMainMenu::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    // The screen is darkened only when there is a running level behind the menu.
    if (levelRunning()) {
        ui.bindSkinTexture(kSkinWhite);
        ui.drawRect(m_vPosition, m_vSize, vec3(0, 0, 0), 0.5f);
    }
    const int background = isTitlePageOpen() ? m_iMenuBgTexture : m_iOptionsBgTexture;
    if (background != -1) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(background));
        ui.drawImage(m_vFramePosition, m_vFrameSize, 0, 1.0f);
    }
    drawTitles();
    drawCredits();
    // The children are drawn last, over the background and over the credits box, where the bug
    // report link has its place.
    uiBox::draw();
}

void uiMainMenu::drawTitles()
{
    morvena& ui = *gpMorvena;
    const float centre = m_vFramePosition.x + m_vFrameSize.x * 0.5f;
    if (isTitlePageOpen()) {
        // The title page has no heading drawn here, only the hint, and only while Escape really
        // leads back to a level.
        if (!levelRunning()) return;
        const wstr hint = translated("Esc to continue");
        ui.drawText(hint, centre - ui.getTextWidth(hint, ui.m_fontSmall) * 0.5f,
                    m_vFramePosition.y + m_vFrameSize.y - px(140), kContinueHintColour, ui.m_fontSmall, false);
        return;
    }
    // The load and save pages share their first box, so firstVisible cannot tell them apart; the
    // button that only one of them has decides.
    const char* title = firstVisible(m_aOptionsPage)    ? "OPTIONS"
                        : firstVisible(m_aNewGamePage)  ? "NEW GAME"
                        : isKeyBindingsPageOpen()       ? "KEY BINDINGS"
                        : isAudioPageOpen()             ? "AUDIO"
                        : m_pLoadButton->m_bVisible     ? "LOAD GAME"
                        : m_pSaveGameButton->m_bVisible ? "SAVE GAME"
                                                        : nullptr;
    if (!title) return;
    const wstr text = translated(title);
    ui.drawText(text, centre - ui.getTextWidth(text, ui.m_fontTitle) * 0.5f, m_vFramePosition.y + px(27), kTitleColour,
                ui.m_fontTitle, false);
}

// Paints at the offsets from layoutCredits and measures nothing itself. The gap between the two
// paragraphs is kept for the link, which is drawn with the children.
void uiMainMenu::drawCredits()
{
    morvena& ui = *gpMorvena;
    const creditsLayout& c = m_credits;
    drawDarkFrame(c.position, c.size);
    const float x = c.position.x + px(10);
    const float y = c.position.y;
    ui.drawText(translated("Thank you for supporting Vadrel!"), x, y + px(10), kThanksColour, ui.m_fontBig, false);
    ui.drawTextBox(translated(kBugReportMenuLine), vec2(x, y + c.paragraphY), c.textWidth, false, vec3(1, 1, 1),
                   ui.m_fontSmall, false, false);
    ui.drawTextBox(translated(kSoundCredit), vec2(x, y + c.soundY), c.textWidth, false, kCreditColour, ui.m_fontSmall,
                   false, false);
}
