#pragma once

#include "app/ui/ui_box.h"

namespace ent {
class building;
}
class uiButton;
class uiModalDialog;
class uiResourceIcon;
class uiVacancyList;
class uiWorkerIcon;

// The side panel of the selected building: its title with arrows to the
// other buildings of its type, the stock, the construction progress or the
// building's own controls, its status, the job places and the actions.
// It is rebuilt from scratch whenever the building it shows changes or
// turns ACTIVE; between rebuilds its widgets follow the building.
class uiBuildingProperties : public uiBox {
public:
    uiWorkerIcon* m_pManagerIcon = nullptr;
    ent::building* m_pBuilding = nullptr; // not owned
    int m_eLastState = 0;
    int m_iBackgroundTexture = -1;
    bool m_bSliding = false;
    bool m_bOldPanelSliding = false;
    float m_flOldPanelX = 0.0f;
    uiVacancyList* m_pWorkerList = nullptr;
    uiVacancyList* m_pLaborerList = nullptr;
    uiVacancyList* m_pCounselorList = nullptr;
    // The stock icons, kept between frames and refilled; the first
    // m_iIconCount are in use.
    chunk_array<uiResourceIcon*> m_aIcons;
    int m_iIconCount = 0;
    uiButton* m_pPrevButton = nullptr;
    uiButton* m_pNextButton = nullptr;
    uiModalDialog* m_pOptionDialog = nullptr; // not owned

    uiBuildingProperties(const vec2& position, const vec2& size);
    ~uiBuildingProperties() override;

    void setBuilding(ent::building* building, const bool& force);
    void setVisible(bool visible) override;
    void update() override;
    void draw() override;
    bool onLeftDown() override { return true; }

    // The slide target: just inside the right edge, or beyond it.
    static float shownX();
    // Once a frame while drawn: a building that has turned ACTIVE is shown
    // anew, and its own widgets follow it.
    void followBuilding();
    // The panel's own drawing under its widgets: old background, header,
    // title, stock, construction part and status.
    void drawOwn();
    // Fills the stock icons from the building's inventory, six to a row.
    void refillIcons();
    // The stock icon under the point, null for none.
    uiResourceIcon* iconAt(const vec2& point) const;
    // Keeps a dialog opened from the panel until it is destroyed.
    void keepDialog(uiModalDialog* dialog);
    // Opens an option dialog over the button that asked for it: its left
    // edge leftShift left of the button's centre line, its bottom at the
    // button's; it is kept until it closes.
    void openOptionDialog(uiModalDialog* dialog, const uiBox& button, float leftShift);
    // The child with this tooltip title, null for none (for the tests and the
    // tutorial's pointers).
    uiBox* childWithTooltip(const wstr& title) const;

private:
    void closeDialog();
    void build();
    void addTitleArrows();
    void addLimits();
    void addCopyButton();
    void addActionButtons();
    void addWorkerLists();
    void addManagerPlace();
    void addHelpButton();
    void drawConstruction();
    void drawIconTooltip();
    vec2 at(float x, float y) const;
};

// The free stock of a resource in the building (neither reserved nor
// incoming); an unlimited record makes it unlimited.
float freeStockOf(const ent::building& building, int type);
