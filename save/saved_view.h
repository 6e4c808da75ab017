#pragma once
// What a saved game keeps of the view that shows the world: where the camera
// was going, which overlays were on, the messenger buttons waiting and a
// picture of the map. The saved game writes and reads them only through
// savedViewState, which the view implements; a world nobody watches has
// none, and its files hold a still camera at the origin, no overlay, no
// button and a blank picture.

#include <cstdint>
#include <vector>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

namespace saved {

// The camera's goals: each is restored as the value the camera stands at.
struct savedCamera {
    vec3 m_vTarget;
    vec3 m_vAngles;
    float m_flTilt = 0.0f;
    float m_flDistance = 0.0f;
};

// The overlay switches a saved game holds (the sixth from the move requests' version on).
constexpr int SAVED_OVERLAYS = 6;

// A messenger button: its text and the town whose visit it announces.
struct savedMessenger {
    wstr m_sText;
    int32_t m_iTown = -1;
};

} // namespace saved

struct worldMapBlock;

class savedViewState {
public:
    virtual ~savedViewState() = default;

    virtual saved::savedCamera savedCameraGoal() const = 0;
    virtual bool savedOverlay(int overlay) const = 0;
    virtual chunk_array<saved::savedMessenger> savedMessengers() const = 0;
    // The world map's deals, journeys and towns, pointing at the map's own
    // deals; false without a map.
    virtual bool savedWorldMap(worldMapBlock& block) = 0;
    // Before writing: a ghost in the file would come back as a building in
    // placement that nobody holds, so the placement ends; then the map's
    // picture, false when none can be drawn.
    virtual void endPlacementForSave() = 0;
    virtual bool drawSavedPicture(std::vector<uint8_t>& pixels) = 0;

    // A loaded game's camera, overlays and, once its camp stands, the build bar.
    virtual void restoreSavedView(const saved::savedCamera& camera, const bool (&overlays)[saved::SAVED_OVERLAYS],
                                  bool campFounded) = 0;
    virtual void restoreMessenger(const saved::savedMessenger& messenger) = 0;
    // The map takes the deals, journeys and towns of a loaded game, once its
    // references are resolved.
    virtual void restoreWorldMap(worldMapBlock& block) = 0;
    // A load, done or failed, leaves no placement step half taken.
    virtual void endLoading() = 0;
    // No autosave is written while the player is in the main menu.
    virtual bool holdsAutosaveBack() const = 0;
};
