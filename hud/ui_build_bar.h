#pragma once

#include "app/ui/ui_button.h"
#include "core/chunk_array.h"

#include <functional>
#include <vector>

class uiBuildBarPopup;

// A category button (and the camp button): an icon that lifts while hovered.
class uiBuildBarButton : public uiButton {
public:
    float m_flAnimation = 0.0f;
    int m_iIcon = -1;
    uiBuildBarButton(const vec2& position, const vec2& size, const wstr& caption);
    void draw() override;
};

// One building type of the popup (or its Next or Previous page button), with
// its title on up to three lines and the type's information panel on hover.
class uiBuildingButton : public uiButton {
public:
    str m_sType;
    int m_iIcon = -1;
    bool m_bPageButton = false;
    wstr m_wsSecondLine;
    float m_flSecondLineX = 0.0f;
    wstr m_wsThirdLine;
    float m_flThirdLineX = 0.0f;
    uiButton* m_pHelpButton = nullptr;
    uiButton* m_pFindButton = nullptr;

    uiBuildingButton(const vec2& position, const vec2& size, const wstr& title);
    void update() override;
    void draw() override;
    // Whether hovering shows the information panel: not for page buttons,
    // fences, trees, arches and the bell post.
    bool hasInfoPanel() const;

private:
    void drawInfoPanel();
};

// The catalogue popup over the bar; it slides up from below the screen.
class uiBuildBarPopup : public uiBox {
public:
    int m_iRows = 1;
    bool m_bSliding = false;
    float m_flTargetY = 0.0f;
    // The open category's name, drawn in the header.
    wstr m_sTitle;
    bool m_bOpen = false;

    uiBuildBarPopup(const vec2& position, const vec2& size);
    void update() override;
    void draw() override;
    void setVisible(bool show) override;
};

// The strip of the nine category buttons at the bottom centre.
class uiBuildBar : public uiBox {
public:
    using page = chunk_array<uiBuildingButton*>;

    chunk_array<uiBuildBarButton*> m_aCategoryButtons;
    int m_iOpenCategory = -1;
    int m_iTexture = -1;
    chunk_array<chunk_array<page>> m_aPages;
    uiBuildBarPopup* m_pPopup = nullptr;

    uiBuildBar(const vec2& position, const vec2& size);
    ~uiBuildBar() override;

    void addCategories();
    void selectCategory(const int& index);
    void showNextPage(int pageIndex);
    void showPreviousPage(int pageIndex);
    void onBuildingButtonClick(uiBuildingButton* button);

    bool onMouseMove(const vec2&) override { return true; }
    void draw() override;

private:
    void showPage(int category, int pageIndex, bool shown);
    void hideOpenCategory();
    uiBuildingButton* makeButton(const vec2& position, const wstr& title);
};

// The first and second line of a title: split at a space so that the
// second line fits `width` when it can; a title that fits, or has no
// space, stays whole. Widths come from `measure`.
void splitTitle(const wstr& title, float width, const std::function<float(const wstr&)>& measure, wstr& first,
                wstr& second);
// The lines a building button shows its title on: as splitTitle, and a first
// line still too wide split once more, so three lines at most.
std::vector<wstr> titleLines(const wstr& title, float width, const std::function<float(const wstr&)>& measure);
// The width a building button's title lines wrap in.
constexpr float kBuildingTitleWidth = 90.0f;

// The number "Built: %i" shows for a type: both bench kinds count together.
int builtCountFor(const str& type);
