#pragma once

#include "app/ui/ui_modal_dialog.h"
#include "core/chunk_array.h"
#include "core/str.h"

#include <vector>

class uiButton;
class uiCheckBox;
class uiEditBox;
class uiHotkeysList;
class uiMapList;
class uiMenuButton;
class uiRadio;
class uiSaveList;
class uiSliderBar;
class uiStatic;
class uiTextLink;
struct optionEntry;

// The game's front end and pause screen: a framed panel in the middle of the
// screen that shows one page at a time. Every widget of every page is a
// child made once by the constructor; a page is a list of them that does
// not own them, and a widget may stand in several pages.
class uiMainMenu : public uiModalDialog {
public:
    int m_aMapPreviews[6] = {-1, -1, -1, -1, -1, -1};
    uiHotkeysList* m_pHotkeysList = nullptr;
    int m_iMenuBgTexture = -1;
    int m_iOptionsBgTexture = -1;
    chunk_array<uiBox*> m_aTitlePage;
    chunk_array<uiBox*> m_aNewGamePage;
    chunk_array<uiBox*> m_aOptionsPage;
    chunk_array<uiBox*> m_aKeyBindingsPage;
    chunk_array<uiBox*> m_aAudioPage;
    chunk_array<uiBox*> m_aLoadPage;
    chunk_array<uiBox*> m_aSavePage;
    uiCheckBox* m_pBorderlessCheckBox = nullptr;
    uiMenuButton* m_pContinueButton = nullptr;
    uiButton* m_pResolutionButton = nullptr;
    uiMenuButton* m_pSaveButton = nullptr;
    uiMapList* m_pMapList = nullptr;
    uiRadio* m_pForestTypeRadio = nullptr;
    uiSaveList* m_pSaveList = nullptr;
    uiEditBox* m_pSaveNameBox = nullptr;
    // The world's pause flag as Escape found it when it opened the menu.
    bool m_bPausedBefore = false;

    // The widgets the tests and the lists reach besides the named members.
    uiTextLink* m_pBugReportLink = nullptr;
    uiButton* m_pLoadButton = nullptr;
    uiButton* m_pDeleteButton = nullptr;
    uiButton* m_pSaveGameButton = nullptr;
    // The options page's check boxes and value buttons in page order (the
    // resolution button apart), and the audio page's three sliders.
    chunk_array<uiCheckBox*> m_aOptionCheckBoxes;
    chunk_array<uiButton*> m_aValueButtons;
    chunk_array<uiSliderBar*> m_aVolumeSliders;

    // The credits beside the frame's lower right corner: the box, the width
    // its texts wrap in and their offsets from its top. On a narrow or short
    // screen the box narrows and rises to stay on screen and clear of the
    // version label in the screen's lower right corner.
    struct creditsLayout {
        vec2 position;
        vec2 size;
        float textWidth = 0.0f;
        float paragraphY = 0.0f;
        float linkY = 0.0f;
        float soundY = 0.0f;
        bool bigLink = true;
    };
    creditsLayout m_credits;

    uiMainMenu(const vec2& framePosition, const vec2& frameSize);
    ~uiMainMenu() override;

    // The menu takes every press, move and wheel turn, so it never closes
    // under the pointer; Escape passes to the world, which calls onEscape.
    bool onLeftDown() override;
    bool onMouseMove(const vec2& pointer) override;
    bool onWheel(const float& notches) override;
    void draw() override;
    void setVisible(bool visible) override;

    // Walks back one page; on the title page during a level it closes the
    // menu and gives the game its pause state back. A hidden menu opens
    // on its title page and pauses the game.
    void onEscape();
    void showTitlePage();
    void showOptionsPage();
    // Stores one option of the saved settings by key and writes the file;
    // the full-screen choice also shows or hides "Borderless window".
    void setOption(const str& key, const float& value, const float& value2);

    // The actions of the pages, as their widgets call them.
    void startLevel(const str& level);
    void loadSelected();
    void saveTyped();
    // Saves the running game under a name the player gave, without
    // ".save"; a name that is no plain file name is refused with a message.
    bool saveUnder(const wstr& name);
    // Loads a save by file name and closes the menu when that worked.
    bool loadAndClose(const wstr& fileName);
    void openDeleteConfirmation();

    bool isTitlePageOpen() const;
    bool isKeyBindingsPageOpen() const;
    bool isAudioPageOpen() const;

private:
    void buildTitlePage();
    void buildNewGamePage();
    void buildSavePages();
    void buildOptionsPage();
    void buildKeyBindingsPage();
    void buildAudioPage();
    void buildBackButtons();
    void layoutCredits();
    void createBugReportLink();
    void loadBackgrounds();
    void leaveSubPageForOptions(chunk_array<uiBox*>& page);
    // Save and Continue as the level and the save folder stand now.
    void refreshTitleButtons();
    bool focusWithin() const;
    void drawTitles();
    void drawCredits();

    uiMenuButton* addMenuButton(const vec2& offset, const char* caption);
    uiButton* addPageButton(const vec2& offset, const vec2& size, const char* caption);
    struct pageCursor;
    uiStatic* addPageLabel(float x, float y, float width, const char* text);
    uiButton* addValueButton(float x, float y, const vec2& size, const wstr& caption);
    // Opens a choice dialog over the button; upward, it ends level with the
    // button's bottom edge instead of starting at its top.
    void openValueList(uiButton* button, const char* key, const std::vector<optionEntry>& entries, bool upward);
    // The frame's corner plus the offset, each term scaled.
    vec2 at(float x, float y) const;
    float columnX() const;
};

// The one main menu, set by its constructor.
extern uiMainMenu* gpMainMenu;

// The page a box set belongs to is shown or hidden all at once.
void setPageVisible(const chunk_array<uiBox*>& page, bool shown);
