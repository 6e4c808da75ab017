/*
 * Turns key presses, mouse buttons, pointer moves and wheel turns into actions on the world view.
 * Keys and the wheel both end in onHotkey, which compares one integer code with the named
 * bindings, so an action can sit on either. A left or right press stores the ground point under
 * the pointer and clears its drag flag; the release reads that flag to tell a click from a drag. A
 * left click goes to the placement tools first and reaches selection only when none of them took
 * it.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "buildings/building.h"
#include "platform/virtual_keys.h"
#include "render/camera.h"
#include "settings/hotkey.h"
#include "world/map_view.h"
#include "world/placement/ghost.h"
#include "world/placement/selection.h"
#include "world/placement/world_input.h"
#include "world/world_seams.h"

namespace {

constexpr int kPanButton = 1;

bool shown(const uiBox* box) { return box && box->m_bVisible; }
void hide(uiBox* box)
{
    if (shown(box)) box->setVisible(false);
}

void closeBuildBarCategory() { seams::frontEnd().closeBuildBarCategory(); }

void setArrowCursor() { seams::frontEnd().setCursor("arrow"); }

} // namespace

bool hotkeyMatches(int code, const char* action)
{
    // Code 0 counts as no key, so a binding that holds 0 cannot be triggered.
    if (code == 0) return false;
    const hotkey* binding = findHotkey(gHotkeys, action, static_cast<int>(std::strlen(action)));
    // A code the settings file gave that names no key never matches.
    return binding && binding->m_iKey == code && getKeyName(binding->m_iKey) != "unknown";
}

int nextShopVariant(int current, int count)
{
    // With a count of 3 the round goes 0, 1, 2, 0. A stored 7 gives 0, and so does any current
    // number when the count is 0.
    if (current < 0 || current >= count - 1) return 0;
    return current + 1;
}

// Repeats the steps of onMouseMove with the last known pointer, for callers that need the ghost
// tested again while the mouse stands still.
void refreshAtPointer(uiMapView& world)
{
    world.updateMouseRay(world.m_pInput->pointer());
    world.followPointer();
}

bool uiMapView::onKeyDown(const int& key)
{
    if (hotkeyMatches(key, "Pan view modifier")) m_vPressPoint = m_vMouseTerrainPos;
    // Bindings run before the fixed Escape and Enter handling, so one placed on either key acts in
    // addition to it.
    onHotkey(key, 0.0f);
    // One press of Escape undoes one thing, the first that applies: yard editing, a visible
    // control panel, the help dialog, the build bar category, the world map, the ghost. With none
    // of these the main menu gets the press.
    if (key == VK_ESCAPE) {
        if (m_bEditingYard) {
            m_bEditingYard = false;
            return true;
        }
        for (uiBox* page : aControlPanels) {
            if (shown(page)) {
                page->setVisible(false);
                return true;
            }
        }
        frontEndSeam& frontEnd = m_seams.frontEnd();
        if (shown(m_pHelpDialog)) {
            m_pHelpDialog->setVisible(false);
        } else if (frontEnd.isBuildBarCategoryOpen()) {
            closeBuildBarCategory();
        } else if (shown(m_pWorldMap)) {
            m_pWorldMap->setVisible(false);
        } else if (m_pHover) {
            cancelPlacement();
        } else {
            frontEnd.mainMenuEscape();
        }
    } else if (key == VK_RETURN && m_bEditingYard && m_bPlacementValid) {
        // Enter confirms an edited yard only while the placement is valid; otherwise editing goes
        // on.
        placeHoveredBuilding();
        m_iGhostTreeCount = 0;
    }
    return true;
}

bool uiMapView::onLeftDown()
{
    m_vPressPoint = m_vMouseTerrainPos;
    m_bLeftDown = true;
    m_bLeftDragged = false;
    // A request to ignore a release lasts until the next press at most, so a stale flag cannot
    // swallow a later click.
    m_bIgnoreNextLeftUp = false;
    return true;
}

bool uiMapView::onLeftUp()
{
    m_bLeftDown = false;
    if (m_bIgnoreNextLeftUp) {
        m_bIgnoreNextLeftUp = false;
        return true;
    }
    // 17 is the length of the action name, which hotkeyMatches takes from strlen.
    const hotkey* pan = findHotkey(gHotkeys, "Pan view modifier", 17);
    // A drag with the pan action bound to this button was a pan, so its release must not place or
    // select anything.
    if (m_bLeftDragged && pan && pan->m_iKey == kPanButton) return true;
    closeBuildBarCategory();
    // The tools below act on the placement state, so it is brought up to date with the pointer
    // first.
    if (m_pHover) refreshAtPointer(*this);
    m_iGhostTreeCount = 0;
    if (releaseWithTool(*this)) return true;
    if (m_iHoverStage == 1) return true;
    selectionClick(*this);
    pickDestination(*this);
    return true;
}

bool uiMapView::onRightDown()
{
    m_vPressPoint = m_vMouseTerrainPos;
    m_bRightDown = true;
    m_bRightDragged = false;
    return true;
}

bool uiMapView::onRightUp()
{
    // The release of a right drag is no click: the ghost, the selection and an awaited destination
    // stay as they are.
    if (m_bRightDragged) {
        m_bRightDown = false;
        return true;
    }
    if (m_bCopyTool) {
        m_bCopyTool = false;
        setArrowCursor();
    }
    closeBuildBarCategory();
    stepBackPlacement(*this);
    m_seams.frontEnd().hidePanels();
    // Cleared before onSelectionChanged, which would otherwise still find the old selection.
    m_pSelected = nullptr;
    abandonDestination(*this);
    onSelectionChanged();
    m_bRightDown = false;
    return true;
}

bool uiMapView::onMiddleDown()
{
    m_vPressPoint = m_vMouseTerrainPos;
    return true;
}

bool uiMapView::onMouseMove(const vec2& pointer)
{
    updateMouseRay(pointer);
    followPointer();
    return true;
}

bool uiMapView::onWheel(const float& notches)
{
    // The wheel has two codes of its own, -1000 for a positive step and -2000 otherwise, so it is
    // matched like a key. The signed step goes along for its size.
    onHotkey(notches > 0.0f ? -1000 : -2000, notches);
    return true;
}

bool uiMapView::onHotkey(const int& code, const float& wheelStep)
{
    // Stands before the check below so that it also works from the main menu or with no level
    // started. Only a successful load hides the menu and ends the pause.
    if (hotkeyMatches(code, "Quick load")) {
        if (loadGame(wstr(u"quick.save"))) {
            hide(m_pMainMenu);
            m_bPaused = false;
        }
        return true;
    }
    if (!m_bLevelStarted || shown(m_pMainMenu)) return true;
    // A key press passes 0 and counts as one step. A wheel step of -3 counts as three, since the
    // code already tells the direction.
    const float steps = wheelStep == 0.0f ? 1.0f : std::fabs(wheelStep);
    if (hotkeyMatches(code, "Rotate building CW")) {
        cycleFieldAnchor(1);
    } else if (hotkeyMatches(code, "Rotate building CCW")) {
        cycleFieldAnchor(-1);
    } else if (hotkeyMatches(code, "Rotate building 180 degrees")) {
    } else if (hotkeyMatches(code, "Rotate building 90 degrees")) {
        // A ghost that is no building can always turn; the isBuilding test also guards the cast.
        if (m_pHover && (!m_pHover->isBuilding() || static_cast<ent::building*>(m_pHover)->canRotate())) {
            m_flHoverAngle -= 90.0f;
            m_pHover->setRotation(m_flHoverAngle);
            // The turned ghost covers other ground, so the placement result from before the turn
            // no longer holds.
            refreshAtPointer(*this);
        }
    } else if (hotkeyMatches(code, "Quick save")) {
        saveGame(wstr(u"quick.save"));
    } else if (hotkeyMatches(code, "Pause game")) {
        m_bPaused = !m_bPaused;
    } else if (hotkeyMatches(code, "Game speed x1") || hotkeyMatches(code, "Game speed x5") ||
               hotkeyMatches(code, "Game speed x12")) {
        m_dTargetGameSpeed = hotkeyMatches(code, "Game speed x1")   ? 1.0
                             : hotkeyMatches(code, "Game speed x5") ? 5.0
                                                                    : 12.0;
        // Choosing a speed also ends a pause.
        m_bPaused = false;
    } else if (hotkeyMatches(code, "Step zoom in")) {
        m_flZoomGoal = camera::clampDistance(m_flZoomGoal - steps * camera::STEP_ZOOM);
        // Worked out from the zoom goal just clamped, so it has to follow that line.
        m_flPitchGoal = camera::clampTilt(m_flManualPitch, m_flZoomGoal);
    } else if (hotkeyMatches(code, "Step zoom out")) {
        m_flZoomGoal = camera::clampDistance(m_flZoomGoal + steps * camera::STEP_ZOOM);
    } else if (hotkeyMatches(code, "Open economy panel")) {
        toggleEconomyPanel();
    } else if (hotkeyMatches(code, "Open population panel")) {
        togglePopulationPanel();
    } else if (hotkeyMatches(code, "Open world map")) {
        toggleWorldMap();
    } else if (hotkeyMatches(code, "Customize group 1")) {
        customizeGhost(*this, 1);
    } else if (hotkeyMatches(code, "Customize group 2")) {
        customizeGhost(*this, 2);
    }
    return true;
}
