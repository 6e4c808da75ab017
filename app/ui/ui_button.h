#pragma once

#include "app/ui/ui_box.h"

class uiButtonGroup;

// A caption on a skin frame, or a picture button with its own textures.
class uiButton : public uiBox {
public:
    bool m_bBigFont = true;
    bool m_bEnabled = true;
    bool m_bPressed = false;
    bool m_bGrouped = false;
    uiButtonGroup* m_pGroup = nullptr;
    int m_iNormalTexture = -1;
    int m_iHoverTexture = -1;
    int m_iPressedTexture = -1;

    uiButton(const vec2& position, const vec2& size, const wstr& caption);

    bool onLeftDown() override;
    bool onLeftUp() override;
    void draw() override;
    void setText(const wstr& text) override;
    bool isButton() override { return true; }

    virtual void setChecked(const bool& checked);
    virtual void setTexture(const int& texture);
    virtual void setHoverTexture(const int& texture);
    virtual void setPressedTexture(const int& texture);

protected:
    // A grouped member lets its group select it; a free button just lets go.
    void releaseIntoGroup();
    bool inGroup() const { return m_bGrouped && m_pGroup; }
};

// Square picture buttons of the panels; their drawing belongs to the HUD.
class uiButton80 : public uiButton {
public:
    int m_iIcon = -1;
    bool m_bSmallIcon = false;
    explicit uiButton80(const vec2& position);
    void draw() override;
};

class uiButton40 : public uiButton {
public:
    int m_iIcon = -1;
    explicit uiButton40(const vec2& position);
    void draw() override;
};

// Moves a help or menu button's pattern opacity towards 1 while the button
// is hovered and enabled, else towards 0.5, at rate 10 a second; both kinds
// ease through this one function.
void easeHoverAnimation(float& animation, const uiButton& button);

// The building panel's help button: an image over a pattern that brightens
// under the pointer. Its drawing belongs to the HUD.
class uiHelpButton : public uiButton {
public:
    float m_flAnimation = 0.5f;
    uiHelpButton(const vec2& position, const vec2& size, const wstr& caption);
    void update() override;
    void draw() override;
};

// The textured button of the menus and the help dialog; it eases like the
// help button, and its drawing belongs to the menus.
class uiMenuButton : public uiButton {
public:
    float m_flAnimation = 0.5f;
    uiMenuButton(const vec2& position, const vec2& size, const wstr& caption);
    void update() override;
    void draw() override;
};
