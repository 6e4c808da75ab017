// What saved games keep of the view: the camera's goals, the overlay
// switches, the messenger buttons and the map's picture. The saved game
// reaches them only through savedViewState.

#include "render/minimap.h"
#include "save/saved_game_items.h"
#include "trade/ui_world_map.h"
#include "trade/world_map_block.h"
#include "world/map_messages.h"
#include "world/map_view.h"

// Carries the map view's state to and from a saved game. On saving, the camera goals, overlay
// switches and messenger buttons are copied into plain records; on loading, they are put back and
// each messenger button is made anew from its record. The world map and the map shot are passed on
// to the code that owns them.
static_assert(kMapShotPixelBytes == saved::THUMBNAIL_BYTES, "the map shot fills the saved game's picture");

saved::savedCamera uiMapView::savedCameraGoal() const
{
    // The goals are saved rather than the camera's momentary position, so a save made in
    // mid-movement records where the camera was heading.
    return {m_vCameraTargetGoal, m_vCameraAnglesGoal, m_flPitchGoal, m_flZoomGoal};
}

bool uiMapView::savedOverlay(int index) const
{
    // The range is tested first, so an index outside it answers false and the array is not read.
    return index >= 0 && index < saved::SAVED_OVERLAYS && aOverlays[index];
}

chunk_array<saved::savedMessenger> uiMapView::savedMessengers() const
{
    chunk_array<saved::savedMessenger> messengers;
    for (const uiMessengerButton* b : m_aMessengerButtons) messengers.push({b->m_sTooltip, b->m_iTown});
    return messengers;
}

void uiMapView::endPlacementForSave() { cancelPlacement(); }

bool uiMapView::drawSavedPicture(std::vector<uint8_t>& pixels) { return drawMapShot(*this, pixels); }

void uiMapView::restoreSavedView(const saved::savedCamera& camera, const bool (&overlays)[saved::SAVED_OVERLAYS],
                                 bool campFounded)
{
    restoreCamera(camera.m_vTarget, camera.m_vAngles, camera.m_flTilt, camera.m_flDistance);
    for (int i = 0; i < saved::SAVED_OVERLAYS; ++i) aOverlays[i] = overlays[i];
    // Either button may be absent; it is then left out.
    if (m_pBuildBar) m_pBuildBar->setVisible(campFounded);
    if (m_pCopyButton) m_pCopyButton->setVisible(campFounded);
}

void uiMapView::restoreMessenger(const saved::savedMessenger& messenger)
{
    createMessengerButton(messenger.m_sText, messenger.m_iTown);
}

bool uiMapView::savedWorldMap(worldMapBlock& block)
{
    auto* map = dynamic_cast<uiWorldMap*>(m_pWorldMap);
    // The cast gives null both for a missing map and for one of another type; the block is then
    // left untouched.
    if (!map) return false;
    map->fillBlock(block);
    return true;
}

void uiMapView::restoreWorldMap(worldMapBlock& block)
{
    if (auto* map = dynamic_cast<uiWorldMap*>(m_pWorldMap)) map->install(block);
}

void uiMapView::endLoading() { m_iHoverStage = 0; }

bool uiMapView::holdsAutosaveBack() const { return m_pMainMenu && m_pMainMenu->m_bVisible; }
