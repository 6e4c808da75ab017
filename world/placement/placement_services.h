#pragma once

#include <functional>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

namespace ent {
class base;
class building;
} // namespace ent
struct TreeInstance;

// A tree planted by hand: its kind, age in time units, scale (-1: the
// planting chooses) and three flags whose meaning is the tree renderer's.
struct treePlanting {
    int m_iKind = 4;
    float m_flAge = 100000.0f;
    float m_flScale = -1.0f;
    bool m_abFlags[3] = {};
};

// What placement, selection and the world's input handlers ask of the
// interface, the renderer and the audio: the build bar and queue, panels,
// messages, tree instances, terrain normals, sounds and saved
// games. Each system installs its own answer; an empty slot does nothing and
// answers false, so the world runs the tools without any of them.
struct placementServices {
    std::function<void(const char* file)> playSound;
    // uiBuildBar::selectCategory(-1).
    std::function<void()> closeBuildBarCategory;
    // uiBuildQueue::addItem.
    std::function<void(ent::building*)> addToBuildQueue;
    // uiMessageQueue::addMessage with no target: kind 0 orange, 1 confirmation.
    std::function<void(const wstr& text, int kind)> postMessage;
    std::function<void(const char* name)> setCursor;
    // Whether the renderer drew the terrain chunk this frame.
    std::function<bool(int chunk)> isChunkVisible;
    // The properties panels, the tree popup and the HUD's pages. Showing the
    // building panel hides the agent panel and drops the panels' drag and
    // drop; showing the agent panel hides the building panel; both bind the
    // panel to the entity first.
    std::function<void(ent::base*)> showBuildingPanel;
    std::function<void(ent::base*)> showAgentPanel;
    std::function<void()> hidePanels;
    std::function<void(int tree)> showTreePopup;
    std::function<void()> hideTreePopup;
    // The camp button's visibility.
    std::function<void(bool)> showCampButton;
    // Founds the settlers' camp at the point.
    std::function<void(const vec3&)> spawnCamp;
    // Kind-specific variant setters (fenceless house, bench, gazebo, fence
    // and arch models, deposit models, tree species); false when the kind
    // has none, and then the ghost is initialised plainly.
    std::function<bool(ent::base* ghost, int kind, int variant, const str& text)> applyVariant;
    // Saved games by name; load answers whether it succeeded.
    std::function<bool(const wstr&)> saveGame;
    std::function<bool(const wstr&)> loadGame;
    // Hides or shows the HUD's pages: 0..2 control panel pages, 3 world map,
    // 4 help dialog; isPageShown answers for them and for 5, the main menu.
    std::function<bool(int page)> isPageShown;
    std::function<void(int page, bool shown)> showPage;
    std::function<bool()> isBuildBarCategoryOpen;
    std::function<void()> mainMenuEscape;
    // Terrain renderer: normals after a height change, chunk height bounds.
    std::function<void()> resetTerrainGrid;
    std::function<void()> updateChunkHeightBounds;
    // Tree instances: a changed one written to the instance buffer, a new one planted.
    std::function<void(TreeInstance*)> writeTreeInstance;
    std::function<void(const vec3&, const treePlanting&)> addTreeInstance;
    // Fields, chickens and families given a new home by a destination pick.
    enum fieldOwner : int { FARM, COWSHED, SHEEP_FARM };
    std::function<void(ent::base* field, ent::building* owner, int kind)> assignField;
    std::function<void(ent::base* from, ent::building* to)> relocateChickens;
    std::function<void(ent::building* house)> familyArrived;
    // Fence and road ghosts: snapping an end (true when it snapped), the
    // second end, setting it, and a road's ends from the pointer.
    std::function<bool(ent::base* fence, bool secondEnd)> snapFenceEnd;
    std::function<vec3(ent::base*)> chainEnd;
    std::function<void(ent::base*, const vec3&)> setChainEnd;
    std::function<void(ent::base* road, bool secondEnd)> setRoadEnds;
    // The copy tool: a field's owner, and whether the build bar offers a type.
    std::function<ent::base*(ent::base* field)> fieldOwner;
    std::function<bool(const str&)> isBuildBarType;
    // Yard editing of houses and orchards: their corners, and new ones.
    std::function<chunk_array<vec2>(ent::base*)> yardCorners;
    std::function<void(ent::base*, const chunk_array<vec3>&)> setYardOutline;
};

// The services in use; tests replace slots with recording doubles.
placementServices& placementHooks();
