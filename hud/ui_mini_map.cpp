/*
 * Draws the minimap panel with its column of buttons and turns presses and drags on the map into a
 * new camera goal. The constructor builds the controls, but gives the overlays popup to another
 * parent, so update has to carry the popup along while the panel slides. toggleMap only sets a
 * target position and swaps the button's look; update then eases the panel there over the
 * following frames. Camera moves and the jump to the town hall act on gpMap and do nothing while
 * it is null.
 */
#include "hud/ui_mini_map.h"

#include "app/game_front_end.h"
#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_easing.h"
#include "buildings/building.h"
#include "hud/hud_drawing.h"
#include "hud/ui_overlays_popup.h"
#include "menus/ui_help_dialog.h"
#include "render/minimap.h"
#include "text/help_topics.h"
#include "world/map_view.h"
#include "world/searches.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the side of the world square, which is centred on the origin: x and z run from -5000 to
// 5000.
constexpr float kWorldHalf = 5000.0f;

struct columnButton {
    float y;
    const char* image;
    const char* tooltip;
};

// From the top, 41 units apart. The constructor assigns the click actions by index, so a change of
// order here needs the same change there.
const columnButton kColumn[6] = {
    {5, "ui_panel_left", "Hide map"},          {46, "ui_btn_menu", "Main menu"},        {87, "ui_btn_map", "World map"},
    {128, "ui_btn_overlays", "Info overlays"}, {169, "ui_btn_rada", "Go to town hall"}, {210, "ui_btn_help", "Help"},
};

void setImages(uiButton& button, const char* stem)
{
    const str base(stem);
    button.setTexture(hud::texture(base + str(".png")));
    button.setHoverTexture(hud::texture(base + str("_hover.png")));
}

void pressMenu()
{
    if (!gpMap) return;
    gpMap->cancelPlacement();
    gameUi::mainMenuEscape(*gpMap);
}

void pressWorldMap()
{
    if (!gpMap) return;
    gpMap->cancelPlacement();
    gpMap->toggleWorldMap();
}

void pressHelp() { uiHelpDialog::open(helpPage::CONTENTS); }

} // namespace

vec3 miniMapCameraTarget(float u, float v, const vec3& target, const vec3& eye)
{
    vec3 out = target;
    // The target gets the shift the eye needs, which keeps the viewing direction. For u = 0.75 the
    // point is x = 2500; with the eye at 1000 and the target at 1200, the shift is 1500 and the
    // target goes to 2700. Height stays as it was.
    out.x += (u - 0.5f) * 2.0f * kWorldHalf - eye.x;
    out.z += (v - 0.5f) * 2.0f * kWorldHalf - eye.z;
    // A drag can leave the map area and give u or v outside 0..1, so the result is clamped here.
    out.x = std::clamp(out.x, -kWorldHalf, kWorldHalf);
    out.z = std::clamp(out.z, -kWorldHalf, kWorldHalf);
    return out;
}

void goToTownHall()
{
    if (!gpMap) return;
    if (ent::building* hall = findTownHall()) {
        gpMap->selectBuilding(hall);
        return;
    }
    for (ent::base* e : gpMap->m_aBuildings) {
        // The cast gives null for an entity that is not a building, and the test below skips it.
        const auto* b = dynamic_cast<const ent::building*>(e);
        if (b && b->m_eState == ent::building::ACTIVE && b->getTypeName() == str("building_camp_center")) {
            gpMap->selectBuilding(e);
            return;
        }
    }
}

bool uiMiniMapControl::onLeftDown()
{
    if (gpMorvena) moveCamera(gpMorvena->m_vPointer);
    return true;
}

bool uiMiniMapControl::onLeftDragBegin(const vec2&) { return true; }

bool uiMiniMapControl::onLeftDragMove(const vec2&, const vec2& pointer, const vec2&)
{
    moveCamera(pointer);
    return true;
}

void uiMiniMapControl::moveCamera(const vec2& point)
{
    // An area without size would make the divisions below meaningless.
    if (!gpMap || m_vSize.x <= 0.0f || m_vSize.y <= 0.0f) return;
    const float u = (point.x - m_vPosition.x) / m_vSize.x;
    const float v = (point.y - m_vPosition.y) / m_vSize.y;
    vec3 eye;
    gpMap->getCameraEyePosition(eye);
    gpMap->m_vCameraTargetGoal = miniMapCameraTarget(u, v, gpMap->m_vCameraTargetGoal, eye);
}

uiMiniMap::uiMiniMap(const vec2& position, const vec2& size, uiBox* popupParent) : uiBox(position, size)
{
    m_iBackgroundTexture = hud::texture("ui_minimap_bg.png");
    // Starting at the target keeps update from sliding a newly made panel.
    m_vTargetPosition = m_vPosition;
    m_pMapArea = new uiMiniMapControl(m_vPosition + hud::scaledSize(13, 13), hud::scaledSize(228, 228));
    addChild(m_pMapArea);
    // The buttons are 36 wide and start 41 from the right edge, which leaves a margin of 5.
    const float columnX = m_vPosition.x + m_vSize.x - hud::scaled(41);
    for (int i = 0; i < 6; ++i) {
        auto* button =
            new uiButton(vec2(columnX, m_vPosition.y + hud::scaled(kColumn[i].y)), hud::scaledSize(36, 36), wstr());
        setImages(*button, kColumn[i].image);
        button->setTooltip(hud::tr(kColumn[i].tooltip), wstr());
        addChild(button);
        m_apButtons[i] = button;
    }
    m_pToggleButton = m_apButtons[0];
    m_apButtons[0]->setOnClick([this](uiBox*) { toggleMap(); });
    m_apButtons[1]->setOnClick([](uiBox*) { pressMenu(); });
    m_apButtons[2]->setOnClick([](uiBox*) { pressWorldMap(); });
    m_apButtons[3]->setOnClick([this](uiBox*) {
        if (m_pOverlaysPopup) m_pOverlaysPopup->setVisible(!m_pOverlaysPopup->m_bVisible);
    });
    m_apButtons[4]->setOnClick([](uiBox*) { goToTownHall(); });
    m_apButtons[5]->setOnClick([](uiBox*) { pressHelp(); });

    m_pOverlaysPopup = new uiOverlaysPopup(vec2(m_vPosition.x + m_vSize.x + hud::scaled(5), m_vPosition.y),
                                           vec2(220 * hud::scale(), 200 * hud::scale()));
    m_pOverlaysPopup->setVisible(false);
    if (popupParent) popupParent->addChild(m_pOverlaysPopup);
}

void uiMiniMap::toggleMap()
{
    const bool hide = m_iMapState == SHOWN;
    // Hidden, the panel's right 44 units stay on screen, enough for the button column. A panel 300
    // wide at scale 1 goes to x = -256, and its buttons then start at x = 3. Shown, it rests at x
    // = 0.
    m_vTargetPosition.x = hide ? hud::scaled(44) - m_vSize.x : 0.0f;
    m_iMapState = hide ? HIDDEN : SHOWN;
    setImages(*m_pToggleButton, hide ? "ui_panel_right" : "ui_panel_left");
    m_pToggleButton->setTooltip(hud::tr(hide ? "Show map" : "Hide map"), wstr());
}

void uiMiniMap::setVisible(bool visible)
{
    uiBox::setVisible(visible);
    if (visible && m_pOverlaysPopup) m_pOverlaysPopup->syncChecks();
}

void uiMiniMap::update()
{
    if (m_vPosition.x != m_vTargetPosition.x) {
        float x = m_vPosition.x;
        easeTowardsOnFrame(x, m_vTargetPosition.x, 10.0f);
        // The last half pixel is skipped, so that x becomes exactly the target and the test above
        // ends the slide.
        if (std::fabs(m_vTargetPosition.x - x) < 0.5f) x = m_vTargetPosition.x;
        setPosition(vec2(x, m_vPosition.y));
        if (m_pOverlaysPopup) m_pOverlaysPopup->setPosition(vec2(x + m_vSize.x + hud::scaled(5), m_vPosition.y));
    }
    uiBox::update();
}

void uiMiniMap::draw()
{
    if (!m_bVisible) return;
    hud::image(m_iBackgroundTexture, m_vPosition, m_vSize);
    // Texture 0 means there is no minimap image; the overlay below is drawn either way, over the
    // image when there is one.
    if (gpMap && gpMap->m_iMinimapTexture != 0)
        hud::image(static_cast<int>(gpMap->m_iMinimapTexture), m_pMapArea->m_vPosition, m_pMapArea->m_vSize);
    if (gpMap) drawMinimapOverlay(*gpMap, m_pMapArea->m_vPosition, m_pMapArea->m_vSize, hud::screenHeight());
    uiBox::draw();
}
