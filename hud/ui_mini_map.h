#pragma once

#include "app/ui/ui_box.h"

class uiButton;
class uiOverlaysPopup;
class uiMapView;

// The clickable map area: a press or a drag brings the camera's eye over the
// point.
class uiMiniMapControl : public uiBox {
public:
    using uiBox::uiBox;
    bool onLeftDown() override;
    bool onLeftDragBegin(const vec2& pressPos) override;
    bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement) override;
    void moveCamera(const vec2& point);
};

// The bottom-left panel: the level's minimap with the view wedge, and a
// column of buttons (hide, menu, world map, overlays, town hall, help). Hidden
// it slides left until only the buttons show.
class uiMiniMap : public uiBox {
public:
    enum mapState { SHOWN = 0, HIDDEN = 1 };
    uiOverlaysPopup* m_pOverlaysPopup = nullptr;
    int m_iBackgroundTexture = -1;
    uiButton* m_pToggleButton = nullptr;
    int m_iMapState = SHOWN;
    uiMiniMapControl* m_pMapArea = nullptr;
    // The column's buttons from the top: hide, menu, map, overlays, town
    // hall, help.
    uiButton* m_apButtons[6] = {};

    // The overlays popup goes to the world, which must hold the panel too.
    uiMiniMap(const vec2& position, const vec2& size, uiBox* popupParent);
    void toggleMap();
    void update() override;
    void draw() override;
    // Shown by every level start, which also brings the overlays' boxes up
    // to the world's flags.
    void setVisible(bool visible) override;
};

// Selects the town hall, or else the first active camp centre; nothing
// without either.
void goToTownHall();

// Where a click at (u, v) across the map (0..1 each) puts the camera target:
// the eye comes over the point, the target stays within the world square.
vec3 miniMapCameraTarget(float u, float v, const vec3& target, const vec3& eye);
