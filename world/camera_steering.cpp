#include "world/camera_steering.h"

#include <cmath>
#include <cstring>

#include "app/morvena.h"
#include "buildings/building.h"
#include "render/camera.h"
#include "settings/hotkey.h"
#include "world/map_view.h"
#include "world/world_seams.h"

namespace {

constexpr float ROTATE_YAW_PER_PIXEL = 0.3f;
constexpr float ROTATE_TILT_PER_PIXEL = 0.005f;
// A left-button pan starts only past this many pixels, so a click stays a click.
constexpr float PAN_CLICK_SLACK = 6.0f;
constexpr int LEFT_BUTTON = 1;

void setCursor(const char* name) { seams::frontEnd().setCursor(name); }

// Without the UI system the world is the only box there is.
bool hasFocus(const uiMapView& w) { return !gpMorvena || gpMorvena->m_pFocused == &w; }

} // namespace

bool isHotkeyHeld(const tickInput& in, const char* action)
{
    const hotkey* binding = findHotkey(gHotkeys, action, static_cast<int>(std::strlen(action)));
    return binding && binding->m_iKey >= 0 && in.isKeyHeld(binding->m_iKey);
}

void uiMapView::steerCameraGoals(const vec2& moved)
{
    const tickInput& in = *m_pInput;
    const bool rotating = isHotkeyHeld(in, "Rotate view modifier");
    const bool tiltUp = isHotkeyHeld(in, "Tilt view up");
    const bool tiltDown = isHotkeyHeld(in, "Tilt view down");
    const bool pointerMoved = moved.x != 0.0f || moved.y != 0.0f;
    if (rotating && m_iEditorTool == 0) {
        if (m_bRightDown && pointerMoved) m_bRightDragged = true;
        if (pointerMoved && !m_bRotateCursor) {
            setCursor("rotate");
            m_bRotateCursor = true;
        }
        m_vCameraAnglesGoal.y -= moved.x * ROTATE_YAW_PER_PIXEL;
        m_flPitchGoal = m_flManualPitch = m_flPitchGoal - moved.y * ROTATE_TILT_PER_PIXEL;
    }
    const float seconds = static_cast<float>(in.frameSeconds());
    if (tiltUp) m_flPitchGoal = m_flManualPitch = m_flPitchGoal + seconds;
    if (tiltDown) m_flPitchGoal = m_flManualPitch = m_flPitchGoal - seconds;
    // The preferred tilt keeps what the player asked for; only the goal obeys
    // the distance's limit.
    if (rotating || tiltUp || tiltDown) m_flPitchGoal = camera::clampTilt(m_flPitchGoal, m_flZoomGoal);
    panCameraGoal(moved);
    releaseRotateCursor(*this);
}

void releaseRotateCursor(uiMapView& world)
{
    if (!world.m_bRotateCursor || isHotkeyHeld(*world.m_pInput, "Rotate view modifier")) return;
    setCursor("arrow");
    world.m_bRotateCursor = false;
}

// Dragging keeps the ground point that was grabbed under the pointer.
void uiMapView::panCameraGoal(const vec2& moved)
{
    const hotkey* pan = findHotkey(gHotkeys, "Pan view modifier", 17);
    if (m_bMouseRayUp || !hasFocus(*this) || m_iEditorTool != 0 || !isHotkeyHeld(*m_pInput, "Pan view modifier"))
        return;
    if (pan->m_iKey == LEFT_BUTTON) {
        const bool pastSlack = std::fabs(moved.x) > PAN_CLICK_SLACK || std::fabs(moved.y) > PAN_CLICK_SLACK;
        if (!m_bLeftDown || !(m_bLeftDragged || pastSlack)) return;
    }
    m_bLeftDragged = true;
    m_vCameraTargetGoal.x += m_vPressPoint.x - m_vMouseTerrainPos.x;
    m_vCameraTargetGoal.z += m_vPressPoint.z - m_vMouseTerrainPos.z;
    m_vPressPoint = m_vMouseTerrainPos;
    updateMouseRay(m_pInput->pointer());
}

void uiMapView::turnGhostByKeys()
{
    // A still ghost keeps whatever angle snapping gave it.
    if (!m_pHover || m_flHoverTurnSpeed == 0.0f) return;
    if (m_pHover->isBuilding() && !static_cast<ent::building*>(m_pHover)->canRotate()) return;
    m_flHoverAngle += static_cast<float>(m_pInput->frameSeconds()) * m_flHoverTurnSpeed;
    m_pHover->setRotation(m_flHoverAngle);
}
