/*
 * Runs a whole game town for scenario tests without a window, and compares its saves. The
 * constructor swaps in the town's own UI object and working folder and fixes the seeds; start() or
 * loadSavedGame() must follow before the town is played, and the destructor puts the previous
 * globals back. Placements aim the camera, project a ground point to the screen and send mouse
 * messages through wndProc, then read the world's own state to learn whether they worked. Time
 * passes only through frame(), which also runs while panels open and items are dragged.
 */
#include "tests/support/scenario_town.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <utility>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_main_frame.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "app/window_procedure.h"
#include "assets/model_loader.h"
#include "buildings/building.h"
#include "core/geometry.h"
#include "core/globals.h"
#include "core/random.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_build_bar.h"
#include "hud/ui_build_queue.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_supply_options.h"
#include "hud/ui_tree_popup.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "save/level_settings.h"
#include "tests/app/ui/ui_world.h"
#include "tests/core/temp_folder.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/temp_path.h"
#include "tests/support/test_paths.h"
#include "tests/support/user_folder.h"
#include "world/map_view.h"
#include "world/nav/nav_thread.h"
#include "world/placement/ghost.h"
#include "world/tree_instance.h"

namespace {

// The camp ghost looks for its place no farther than this from the level's start.
constexpr float kCampReach = 600.0f;
// Frames a sliding popup gets to come to rest.
constexpr int kSettleFrames = 400;

// What the clay pit and the stone camp would keep in store a month.
struct pitProduce {
    ent::resource::type m_eType;
    float m_flMonthly;
};
// Both the monthly top-up and broughtByTheMissingPits() read this table, so a good added here is
// supplied and recognised together.
const pitProduce kMissingPits[] = {{ent::resource::CLAY, 1500.0f}, {ent::resource::STONE, 600.0f}};

vec2 centreOf(const uiBox& box) { return box.m_vPosition + box.m_vSize * 0.5f; }

} // namespace

// The working folder and the UI pointer are saved in the initialiser list, before the body
// replaces them, because the destructor restores both. Towns may nest, but the inner one must end
// first or the outer one loses its globals.
scenarioTown::scenarioTown(uint32_t seed, std::string level)
    : m_previousFolder(std::filesystem::current_path()), m_sLevel(std::move(level)), m_pPreviousUi(gpMorvena)
{
    // The game reads its files relative to its own folder.
    std::filesystem::current_path(testGameDir());
    seedGameRandom(seed);
    gpMorvena = &m_ui;
    m_ui.m_iScreenWidth = SCREEN_WIDTH;
    m_ui.m_iScreenHeight = SCREEN_HEIGHT;
    m_ui.m_flUIScale = 1.0f;
    // Only the UI's own frame time is set here; the world's ticks are FRAME_SECONDS long, which is
    // fifteen times as much.
    m_ui.m_dFrameTime = 1.0 / 60.0;
    loadTestFont(m_ui.m_fontSmall, 12, 12);
    loadTestFont(m_ui.m_fontBig, 17, 15);
    loadTestFont(m_ui.m_fontTitle, 20, 18);
    m_pRoot = new uiMainFrame(vec2(0, 0), vec2(SCREEN_WIDTH, SCREEN_HEIGHT));
    m_ui.m_pRoot = m_pRoot;
    m_headless = std::make_unique<headlessMapView>();
    m_headless->input().m_vScreen = vec2(SCREEN_WIDTH, SCREEN_HEIGHT);
    m_headless->input().m_flScale = 1.0f;
    // Read before any tick can change it, so that startAgain() can put back the length the first
    // start saw.
    m_dFirstFrameSeconds = m_headless->input().m_dFrameSeconds;
    uiMapView& w = world();
    w.m_sMapFolder = testMapFolder();
    // A fixed count keeps the number the world sees the same on every machine.
    w.m_fnProcessorCount = [] { return 3; };
    // A level start reseeds the game's sequence; without this it would take
    // the clock and no two runs of a scenario would be the same town.
    w.m_fnLevelSeed = [seed] { return seed; };
    // The game draws first names from the machine's own entropy; a town
    // that must come out the same names them from a sequence of its own,
    // which each level start begins afresh.
    w.m_fnNameSeed = [this] { return m_uNameSeed = m_uNameSeed * 1103515245u + 12345u; };
    installNavThreads(w);
    // The root only shows the world; m_headless owns it. That is why the destructor takes it out
    // of the root before deleting either.
    m_pRoot->addChild(&w);
}

// The order matters: drop the UI's pointers to boxes, detach the world, destroy it, and only then
// delete the root and restore the globals it ran under.
scenarioTown::~scenarioTown()
{
    // Either pointer may name a box that is about to be destroyed.
    m_ui.m_pHovered = nullptr;
    m_ui.m_pFocused = nullptr;
    m_pRoot->removeChild(&world());
    // The world joins its navigation threads as it goes.
    m_headless.reset();
    // Done after the world is gone, so no citizen of this town is left that could still use the
    // models.
    ent::citizen::forgetModels();
    delete m_pRoot;
    m_ui.m_pRoot = nullptr;
    gpMorvena = m_pPreviousUi;
    std::filesystem::current_path(m_previousFolder);
}

bool scenarioTown::start()
{
    // As the game comes up: the models first, then the world with its
    // catalogue, skeletons and threads, then the level the menu starts.
    return comeUp() && startLevelAndFoundCamp();
}

// Needs a start() that succeeded, as models and world are not set up again. The first name seed,
// the level seed and the first frame length are all put back, so the second start begins from the
// same values as the first.
bool scenarioTown::startAgain()
{
    m_bSeedlingPlaced = false;
    // The player goes back to the main menu with Escape; the frame it shows
    // in lets the camera keys and the screen's edges go, as a player's
    // hands leave them for the menu.
    uiMapView& w = world();
    wndProc(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    wndProc(nullptr, WM_KEYUP, VK_ESCAPE, 0);
    // The menu's visibility is the only sign that Escape was taken; starting the level without it
    // would not be the player's path.
    if (!w.m_pMainMenu || !w.m_pMainMenu->m_bVisible) {
        m_sFailure = "Escape did not bring the main menu up";
        return false;
    }
    frame();
    // The camera eases by the input's frame length and the pointer lands
    // where the camera looks: the player's part before the first frame sees
    // the length the first start saw, not the last frame's.
    m_headless->input().m_dFrameSeconds = m_dFirstFrameSeconds;
    return startLevelAndFoundCamp();
}

bool scenarioTown::startLevelAndFoundCamp()
{
    uiMapView& w = world();
    // The name sequence moves on with each draw, so it is rewound here for a restarted level to
    // draw the same seeds as the first.
    m_uNameSeed = m_uFirstNameSeed;
    if (!w.startLevel(str(m_sLevel.c_str()), true, 1)) {
        m_sFailure = m_sLevel + " did not start";
        return false;
    }
    // Starting a level from the menu leaves the menu.
    if (w.m_pMainMenu) w.m_pMainMenu->setVisible(false);
    if (!foundCampThroughTheGhost()) return false;
    // Takes the newly founded camp into the world's lists at once, so that callers can find it
    // before the first frame.
    w.mergeNewEntities();
    return true;
}

// The cast is unchecked, so the world must have been initialised and its build bar created before
// this is called.
uiBuildBar& scenarioTown::bar() { return *static_cast<uiBuildBar*>(world().m_pBuildBar); }

uiTreePopup& scenarioTown::treePopup() { return *static_cast<uiTreePopup*>(world().m_pTreePopup); }

// Reads the flags of the last place the ghost was tested at, so the pointer has to rest on the
// spot in question first. Texts are joined with commas, and the result is empty when no flag with
// a text is set.
std::string scenarioTown::ghostProblems()
{
    std::string text;
    // Flags the player is never shown (a waived access) have no text.
    for (int flag = 0; flag < placementFlags::COUNT; ++flag)
        if (const char* shown = placementFlagText(flag); shown && world().m_problems[flag])
            text += std::string(text.empty() ? "" : ", ") + shown;
    return text;
}

void scenarioTown::lookAt(const vec3& point)
{
    uiMapView& w = world();
    // Target and goal are set together so that the camera is there at once instead of easing over;
    // the target's height is kept.
    w.m_vCameraTarget = w.m_vCameraTargetGoal = vec3(point.x, w.m_vCameraTarget.y, point.z);
    w.updateCamera();
}

// The answer holds only for the current view: call lookAt() first, and ask again after the camera
// has moved.
vec2 scenarioTown::screenPointOf(const vec3& point)
{
    const vec3 at = worldToScreen(point, world().m_matViewProj, SCREEN_WIDTH, SCREEN_HEIGHT);
    return vec2(at.x, at.y);
}

void scenarioTown::moveTo(const vec2& pointer)
{
    // Fractions of a pixel are cut off, so 959.7 is sent as 959.
    wndProc(nullptr, WM_MOUSEMOVE, 0, packWords(static_cast<int>(pointer.x), static_cast<int>(pointer.y)));
}

void scenarioTown::click(const vec2& pointer)
{
    // The button messages below carry no position of their own, so the pointer has to be in place
    // before them.
    moveTo(pointer);
    wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    wndProc(nullptr, WM_LBUTTONUP, 0, 0);
}

// Finds the site's queue item, presses on its centre, pulls it 40 to the left to begin the drag,
// then on to the screen's left edge at the same height. The two frames in between let the queue
// follow the pointer, and the town runs on during them.
bool scenarioTown::dragToTheFrontOfTheBuildQueue(ent::building& site)
{
    uiMapView& w = world();
    auto* queue = static_cast<uiBuildQueue*>(w.m_pBuildQueue);
    const uiBuildQueueItem* item = queue ? queue->findItem(&site) : nullptr;
    if (!item) return false;
    const vec2 from = item->m_vPosition + item->m_vSize * 0.5f;
    moveTo(from);
    wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    // The drag starts once the pointer has moved a little.
    moveTo(from + vec2(-40.0f, 0.0f));
    frame();
    moveTo(vec2(0.0f, from.y));
    frame();
    wndProc(nullptr, WM_LBUTTONUP, 0, 0);
    // Success is judged by the world's project list and not by where the item is drawn.
    return !w.m_aProjects.isEmpty() && w.m_aProjects[0] == &site;
}

namespace {

// Relies on the order of the panel's children: the first slider that comes after the matching text
// is taken, even if other boxes lie between. Null when the text or a later slider is missing.
uiSliderBar* sliderAfter(uiBox& panel, const wstr& label)
{
    bool found = false;
    for (uiBox* child : panel.m_aChildren) {
        if (auto* text = dynamic_cast<uiStatic*>(child); text && text->m_sText == label) found = true;
        if (auto* slider = dynamic_cast<uiSliderBar*>(child); slider && found) return slider;
    }
    return nullptr;
}

} // namespace

// Costs the town 60 frames of running time, so anything measured across this call includes them.
// The building stays selected until the caller clears the selection.
uiBuildingProperties& scenarioTown::showPanel(ent::building& b)
{
    world().selectBuilding(&b);
    // The panel slides in over a few frames.
    for (int i = 0; i < 60; ++i) frame();
    return *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
}

uiSupplyOptions* scenarioTown::supplyOptionsOpenedOn(ent::building& b)
{
    uiBuildingProperties& panel = showPanel(b);
    uiBox* supply = panel.childWithTooltip(hud::tr("Resource supply"));
    if (!supply) return nullptr;
    click(supply->m_vPosition + supply->m_vSize * 0.5f);
    // Null as well when the click opened no dialog or one of another kind.
    return dynamic_cast<uiSupplyOptions*>(panel.m_pOptionDialog);
}

// Looks up the good's row in the building's requests and uses the same index for the dialog's edit
// boxes, so both must list the goods in the same order.
bool scenarioTown::typeSupplyStockAsThePanelDoes(ent::building& b, int resourceType, const char* amount)
{
    int row = 0;
    while (row < b.m_aSupplyRequests.size() && b.m_aSupplyRequests[row].m_eType != resourceType) ++row;
    // A good the building does not ask for is turned down before the panel is opened, so no frames
    // are spent on it.
    if (row == b.m_aSupplyRequests.size()) return false;
    uiSupplyOptions* dialog = supplyOptionsOpenedOn(b);
    // Each row has its stock box, then its yearly limit box.
    std::vector<uiEditBox*> boxes;
    if (dialog)
        for (uiBox* child : dialog->m_aChildren)
            if (auto* box = dynamic_cast<uiEditBox*>(child)) boxes.push_back(box);
    // Row 1 has its stock box at index 2 and its limit box at index 3, so at least three boxes are
    // needed to reach it.
    const bool found = static_cast<int>(boxes.size()) > 2 * row;
    if (found) {
        click(boxes[2 * row]->m_vPosition + boxes[2 * row]->m_vSize * 0.5f);
        wndProc(nullptr, WM_KEYDOWN, VK_END, 0);
        // The cursor was sent to the end, so eight backspaces clear a number of up to eight
        // characters; a longer one would keep its first digits.
        for (int i = 0; i < 8; ++i) wndProc(nullptr, WM_KEYDOWN, VK_BACK, 0);
        for (const char* c = amount; *c; ++c) wndProc(nullptr, WM_CHAR, static_cast<uint64_t>(*c), 0);
    }
    world().selectBuilding(nullptr);
    // Compares with the amount the building now holds, so text the box did not take in full counts
    // as a failure.
    return found && b.m_aSupplyRequests[row].m_flAmount == static_cast<float>(std::atof(amount));
}

bool scenarioTown::slideInPanel(ent::building& b, const wstr& label, float fraction)
{
    uiMapView& w = world();
    uiSliderBar* slider = sliderAfter(showPanel(b), label);
    // The click lands at the fraction of the width and half the height: on a slider 200 wide
    // starting at x 100, a fraction of 0.25 clicks at x 150.
    if (slider) click(slider->m_vPosition + vec2(slider->m_vSize.x * fraction, slider->m_vSize.y * 0.5f));
    w.selectBuilding(nullptr);
    // Tells only that a slider was there; the value it ended on is for the caller to check.
    return slider != nullptr;
}

// Each place is tried by turning the camera to it and moving the pointer there; the world's
// placement flag is read straight after the move, with no frame in between. The walk ends at the
// first valid place, and the ghost and view stay there.
bool scenarioTown::holdGhostOverValidPlaceNear(const vec3& centre, float nearest, float farthest)
{
    uiMapView& w = world();
    return walkPlacesNear(centre, nearest, farthest, [&](float x, float z) {
        // The terrain height is needed because a point at height zero would project to another
        // spot on the screen wherever the ground is raised or sunken.
        const vec3 ground(x, w.getTerrainHeight(vec3(x, 0.0f, z), false), z);
        lookAt(ground);
        moveTo(screenPointOf(ground));
        return w.m_bPlacementValid;
    });
}

// The second coordinate of the ground point is the world's z, not its height.
vec2 scenarioTown::screenPointOfGround(const vec2& ground)
{
    return screenPointOf(vec3(ground.x, world().getTerrainHeight(vec3(ground.x, 0.0f, ground.y), false), ground.y));
}

// Does not cancel the ghost when it fails; that is left to the caller.
bool scenarioTown::putTheGhostDownNear(const vec3& centre, float nearest, float farthest)
{
    uiMapView& w = world();
    if (!holdGhostOverValidPlaceNear(centre, nearest, farthest)) return false;
    // The click comes where the pointer rests, as a player's does.
    wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    wndProc(nullptr, WM_LBUTTONUP, 0, 0);
    // A ghost still up in stage 1 means the click was refused. A ghost that is gone, or one that
    // has moved on to another stage, counts as put down.
    return w.m_iHoverStage != 1 || !w.m_pHover;
}

bool scenarioTown::foundCampThroughTheGhost()
{
    uiMapView& w = world();
    uiBox* button = w.m_pCampButton;
    if (!button || !button->m_bVisible) {
        m_sFailure = "the level shows no camp button";
        return false;
    }
    click(centreOf(*button));
    if (!w.m_pHover) {
        m_sFailure = "the camp button started no camp ghost";
        return false;
    }
    const vec3 start = w.m_pLevel->m_vStart;
    if (!putTheGhostDownNear(start, 0.0f, kCampReach) || !w.m_bCampFounded) {
        // The walk left the pointer at the last place it tried, so it is brought back to the start
        // for the reported problems to be about that spot.
        lookAt(start);
        moveTo(screenPointOf(start));
        m_sFailure = "the camp ghost found no valid place near the level's start (there: " + ghostProblems() + ")";
        // Comes after the message is built, since ghostProblems() describes the ghost where it
        // stands.
        w.cancelPlacement();
        return false;
    }
    // The height is dropped: the centre serves as a point on the map, and placements take their
    // height from the terrain.
    m_vCamp = vec3(w.m_vIP.x, 0.0f, w.m_vIP.z);
    return true;
}

// Updates the popup alone, so no game time passes. It stops as soon as the sliding ends, or after
// kSettleFrames updates if it does not.
void scenarioTown::settleBuildBar()
{
    uiBuildBarPopup& popup = *bar().m_pPopup;
    morvena::dispatchScope scope(m_ui);
    for (int i = 0; i < kSettleFrames && popup.m_bSliding; ++i) popup.update();
}

// Searches every page of every category for the type's button, then clicks the way to it. False
// when the bar has no such button, or when clicking it did not bring up that type's ghost.
bool scenarioTown::chooseOnTheBuildBar(const char* type)
{
    uiBuildBar& b = bar();
    for (int category = 0; category < b.m_aPages.size(); ++category)
        for (int page = 0; page < b.m_aPages[category].size(); ++page)
            for (uiBuildingButton* button : b.m_aPages[category][page]) {
                if (button->m_bPageButton || !(button->m_sType == type)) continue;
                // An open category is left alone and not clicked a second time.
                if (b.m_iOpenCategory != category) click(centreOf(*b.m_aCategoryButtons[category]));
                settleBuildBar();
                // The Next button closes each page before the one wanted.
                for (int before = 0; before < page; ++before) {
                    const uiBuildBar::page& shown = b.m_aPages[category][before];
                    // The last button of a page turns to the next one: for a button on page 2, the
                    // last buttons of pages 0 and 1 are clicked in turn.
                    click(centreOf(*shown[shown.size() - 1]));
                }
                click(centreOf(*button));
                return world().m_pHover && world().m_sHoverType == type;
            }
    return false;
}

ent::building* scenarioTown::placeFromBuildBar(const char* type, const vec3& centre, float nearest, float farthest)
{
    uiMapView& w = world();
    m_bSeedlingPlaced = false;
    if (!chooseOnTheBuildBar(type)) {
        w.cancelPlacement();
        return nullptr;
    }
    // Type and ghost are read before the click, because the world may let go of both once the
    // ghost is put down. The ghost object itself becomes the building, so its pointer is what gets
    // returned.
    const bool tree = isTreeType(w.m_sHoverType);
    auto* ghost = dynamic_cast<ent::building*>(w.m_pHover);
    if (!putTheGhostDownNear(centre, nearest, farthest)) {
        w.cancelPlacement();
        return nullptr;
    }
    // A player puts down one building a frame at most, and the frame takes
    // the new one into the world's lists before the next ghost is tested
    // against them.
    w.mergeNewEntities();
    m_bSeedlingPlaced = tree;
    return tree ? nullptr : ghost;
}

// Works for buildings only: a name that gives no ghost, or a ghost of another class, is cancelled
// and answered with null.
ent::building* scenarioTown::placeByName(const char* type, const vec3& centre, float nearest, float farthest)
{
    uiMapView& w = world();
    m_bSeedlingPlaced = false;
    w.startHoverBuilding(str(type));
    auto* ghost = dynamic_cast<ent::building*>(w.m_pHover);
    if (!ghost || !putTheGhostDownNear(centre, nearest, farthest)) {
        w.cancelPlacement();
        return nullptr;
    }
    w.mergeNewEntities();
    return ghost;
}

// Each step is checked against the world: the click must select this very tree, the popup must
// offer its remove box, and the tree must end up in the marked state. False at the first step that
// fails.
bool scenarioTown::markTreeForRemoval(int index)
{
    uiMapView& w = world();
    if (index < 0 || index >= w.m_aTrees.size() || !w.m_aTrees[index]) return false;
    const vec3 at = w.m_aTrees[index]->m_vPos;
    lookAt(at);
    click(screenPointOf(vec3(at.x, w.getTerrainHeight(at, false), at.z)));
    // Another tree or a building in front may catch the click, and the popup would then act on the
    // wrong thing.
    if (w.m_iSelectedTree != index) return false;
    uiTreePopup& popup = treePopup();
    {
        // The popup puts itself over its tree in its frame.
        morvena::dispatchScope scope(m_ui);
        popup.update();
    }
    if (!popup.m_bVisible || !popup.m_pRemoveBox->m_bVisible) return false;
    click(centreOf(*popup.m_pRemoveBox));
    return w.m_aTrees[index]->m_iState == TreeInstance::MARKED;
}

// The clocks are read closely around the tick, so input sent between frames is not counted.
// Without a list to fill, the clocks are not read.
void scenarioTown::frame()
{
    if (!m_pTickTimes) {
        m_headless->tick(1, FRAME_SECONDS);
        return;
    }
    const auto wall = std::chrono::steady_clock::now();
    const std::clock_t processor = std::clock();
    m_headless->tick(1, FRAME_SECONDS);
    m_pTickTimes->m_aProcessor.push_back(static_cast<double>(std::clock() - processor) / CLOCKS_PER_SEC);
    m_pTickTimes->m_aWall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
}

// The clock is checked before each frame, so the run can go past the end by part of a frame, and a
// time of zero runs no frame. It relies on ticks moving the game clock forward.
void scenarioTown::runFor(double gameSeconds, const std::function<void()>& eachFrame)
{
    const double end = world().getGameTime() + gameSeconds;
    while (world().getGameTime() < end) {
        frame();
        if (eachFrame) eachFrame();
    }
}

bool scenarioTown::runUntil(double gameSeconds, int lookEvery, const std::function<void()>& look,
                            const std::function<bool()>& done)
{
    const double end = world().getGameTime() + gameSeconds;
    int frames = 0;
    while (world().getGameTime() < end) {
        frame();
        // With a lookEvery of 4, the town is looked at after frames 4, 8, 12 and so on. The value
        // is a divisor and must not be zero.
        if (++frames % lookEvery != 0) continue;
        look();
        if (done()) return true;
    }
    // Once the time is up the question is put a last time, without another look, so what `done`
    // reads may date from the last one.
    return done();
}

std::vector<ent::building*> scenarioTown::buildingsOfKind(const char* type)
{
    std::vector<ent::building*> found;
    for (ent::base* e : world().m_aBuildings)
        if (e && e->m_sTypeName == type) found.push_back(static_cast<ent::building*>(e));
    return found;
}

ent::building* scenarioTown::campStorage()
{
    const std::vector<ent::building*> stores = buildingsOfKind("building_camp_storage");
    return stores.empty() ? nullptr : stores.front();
}

// The loop does not stop at its first find, so with several active warehouses the last in the
// world's list is used.
ent::building* scenarioTown::townStore()
{
    if (ent::building* camp = campStorage()) return camp;
    ent::building* store = nullptr;
    for (ent::base* e : world().m_aBuildings)
        if (e && e->isWarehouse() && static_cast<ent::building*>(e)->m_eState == ent::building::ACTIVE)
            store = static_cast<ent::building*>(e);
    return store;
}

bool scenarioTown::broughtByTheMissingPits(int resourceType)
{
    for (const pitProduce& p : kMissingPits)
        if (p.m_eType == resourceType) return true;
    return false;
}

void scenarioTown::supplyWhatTheMissingPitsWouldBring()
{
    for (const pitProduce& p : kMissingPits) topUpTownStore(p.m_eType, p.m_flMonthly);
}

// Only fills up and never takes away: with 400 held and 1500 asked for, 1100 are added; with 1600
// held, nothing happens. Without a store the call does nothing.
void scenarioTown::topUpTownStore(int resourceType, float amount)
{
    ent::building* store = townStore();
    if (!store) return;
    const auto type = static_cast<ent::resource::type>(resourceType);
    const float held = store->getResourceAmount(type, false, false);
    if (held < amount) store->addResource(type, amount - held);
}

namespace {

// The user folder a round trip saves into, in place while it stands.
struct roundTripFolder {
    // Declared before the user folder that is built on its path; members are destroyed in reverse,
    // so the user folder is released first.
    tempFolder m_folder;
    scopedUserFolder m_user{m_folder.path()};

    std::filesystem::path save(const std::string& file) const { return m_user.save(file); }
};

// Whether the second save is the first byte for byte; a difference seldom
// comes back on the next run, so both files are kept where the failure says.
::testing::AssertionResult sameSavedGames(const std::filesystem::path& first, const std::filesystem::path& second,
                                          bool loaded)
{
    const std::string file = first.filename().string();
    // Asked first, because a game that did not load wrote no second file to compare.
    if (!loaded) return ::testing::AssertionFailure() << file << " did not load";
    const std::vector<char> a = fileBytesOf(first.string());
    const std::vector<char> b = fileBytesOf(second.string());
    // Without this, two missing or empty files would compare as equal and pass.
    if (a.empty()) return ::testing::AssertionFailure() << file << " was not written";
    if (a == b) return ::testing::AssertionSuccess();
    const std::filesystem::path kept = std::filesystem::temp_directory_path() / ("vadrel_differing_saves_" + file);
    // The copies are only an aid: an error in making them must not throw and hide the difference
    // being reported.
    std::error_code ignored;
    std::filesystem::create_directories(kept, ignored);
    std::filesystem::copy_file(first, kept / "first.save", std::filesystem::copy_options::overwrite_existing, ignored);
    std::filesystem::copy_file(second, kept / "second.save", std::filesystem::copy_options::overwrite_existing,
                               ignored);
    // The offset counts from zero. If one file is the start of the other, it is the shorter one's
    // length: 100 bytes against 120 with the same beginning differ at byte 100.
    return ::testing::AssertionFailure() << "the second save (" << b.size() << " bytes) differs from the first ("
                                         << a.size() << " bytes) at byte "
                                         << (std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin())
                                         << "; both are kept in " << kept.string();
}

} // namespace

::testing::AssertionResult scenarioTown::savesLoadsAndSavesAgainTheSame(const char* name)
{
    // Has to live until the comparison has read both files, as they are written into its folder.
    roundTripFolder user;
    const std::string file = std::string(name) + ".save";
    world().saveGame(utf8ToWide(str(file.c_str())));
    const bool loaded = world().loadGame(utf8ToWide(str(file.c_str())));
    if (loaded) world().saveGame(wstr(u"again.save"));
    return sameSavedGames(user.save(file), user.save("again.save"), loaded);
}

bool scenarioTown::comeUp()
{
    // The models go in before init(), which sets the world up on top of them.
    modelLoadFailure failure;
    if (!loadAllModels(world().m_assets, failure)) {
        m_sFailure = "the game's models did not load: " + failure.m_sFile + ": " + failure.m_sReason;
        return false;
    }
    world().init();
    return true;
}

// Takes the place of start() and is meant for a town that has not been started. No camp is founded
// here, so campCentre() is not set.
bool scenarioTown::loadSavedGame(const wstr& name)
{
    uiMapView& w = world();
    if (!comeUp()) return false;
    if (!w.loadGame(name)) {
        m_sFailure = std::string(wideToUtf8(name).c_str()) + " did not load";
        return false;
    }
    if (w.m_pMainMenu) w.m_pMainMenu->setVisible(false);
    return true;
}

::testing::AssertionResult scenarioTown::loadsIntoAFreshGameAndSavesTheSame(const char* name)
{
    roundTripFolder user;
    const std::string file = std::string(name) + ".save";
    world().saveGame(utf8ToWide(str(file.c_str())));
    bool loaded = false;
    {
        // The second town takes over the UI pointer and the working folder while it lives. The
        // block ends it before the files are compared, which hands both back to this town.
        scenarioTown fresh;
        loaded = fresh.loadSavedGame(utf8ToWide(str(file.c_str())));
        if (loaded) fresh.world().saveGame(wstr(u"again.save"));
    }
    return sameSavedGames(user.save(file), user.save("again.save"), loaded);
}

std::string scenarioSuite::stateOf(const ent::building* b)
{
    if (!b) return "not placed";
    // The kinds answer their status line through a non-const method that
    // only reads.
    const wstr status = const_cast<ent::building*>(b)->getStatusText();
    return std::string(b->m_sTypeName.c_str()) + " in state " + std::to_string(b->m_eState) + " with " +
           std::to_string(b->m_aWorkers.size()) + " workers, " + std::to_string(b->m_aLaborers.size()) +
           " laborers: " + wideToUtf8(status).c_str();
}

void scenarioSuite::printDay(const char* label, const char* what)
{
    // Game time is scaled to a year of 365 days: at 5000 of the year's 20000 seconds it prints day
    // 91. The count goes on past 365 in later years.
    std::printf("[ %s ] day %.0f: %s\n", label, world().getGameTime() / scenarioTown::GAME_YEAR * 365.0, what);
}

// Departments are tried in list order, and `keep` is applied to each one by itself, not to the
// builders of the whole town.
bool scenarioTown::letABuilderGo(int keep)
{
    for (ent::building* department : buildingsOfKind("building_construction_department"))
        if (letAManGoAsThePanelDoes(*department, keep)) return true;
    return false;
}

// One pass over the citizens picks the worker whose workplace stands earliest in `spareKinds` and
// remembers the town hall's manager as a last resort. The pass has to finish before anyone is let
// go, since a free educated grown-up may turn up late in the list.
bool scenarioTown::freeAnEducatedHand(const std::vector<std::string>& spareKinds)
{
    ent::citizen* worker = nullptr;
    ent::citizen* townHall = nullptr;
    auto spareRank = spareKinds.end();
    for (ent::base* e : world().m_aCitizens) {
        auto* c = dynamic_cast<ent::citizen*>(e);
        if (!c || c->m_flAge <= 18.0f || !c->m_bEducated || !c->m_bResident) continue;
        ent::building* at = c->getWorkplace();
        // An educated grown-up without a post is free already, so nobody needs to lose one.
        if (!at) return false;
        if (at->m_pManager == c) {
            if (at->isType(str("building_rada"))) townHall = c;
            // Managers are not candidates as workers, whatever their building; only the town
            // hall's is kept in mind.
            continue;
        }
        const auto rank = std::find(spareKinds.begin(), spareKinds.end(), std::string(at->m_sTypeName.c_str()));
        // A kind that is not listed ranks at the end and can never be less than the best so far.
        // With kinds A, B, C, a worker at C gives way to one found later at A, while a second one
        // at A changes nothing.
        if (!at->isLaborer(c) && rank < spareRank) {
            spareRank = rank;
            worker = c;
        }
    }
    if (worker) return letGoAsThePanelDoes(*worker->getWorkplace(), *worker);
    if (townHall) return letTheManagerGoAsThePanelDoes(*townHall->getWorkplace());
    return false;
}

int scenarioTown::educatedAdults(bool withoutWorkOnly)
{
    return grownUps([&](const ent::citizen& c) { return c.m_bEducated && !(withoutWorkOnly && c.getWorkplace()); });
}

bool scenarioTown::sitesWait()
{
    for (ent::base* e : world().m_aBuildings)
        if (auto* b = e ? e->toBuilding() : nullptr; b && b->m_eState == ent::building::CONSTRUCTION) return true;
    return false;
}

int scenarioTown::grownUps(const std::function<bool(const ent::citizen&)>& which)
{
    int count = 0;
    // Someone aged exactly 18 does not count yet, which is the same limit freeAnEducatedHand()
    // uses.
    for (ent::base* e : world().m_aCitizens)
        if (auto* c = dynamic_cast<ent::citizen*>(e); c && c->m_flAge > 18.0f && c->m_bResident && which(*c)) ++count;
    return count;
}

int scenarioTown::idleMen()
{
    return grownUps([](const ent::citizen& c) { return c.isMale() && !c.getWorkplace(); });
}

float scenarioTown::producedThisYear(int resourceType)
{
    // Row set 0 is the current year; a good that has no row there has not been booked and gives
    // zero.
    for (const resourceStat& row : world().m_aProducedStats[0])
        if (row.m_eType == resourceType) return row.m_flAmount;
    return 0.0f;
}

// Averages the corners of the first ground polygon the building owns that is not a path: corners
// at (0,0), (10,0), (10,10) and (0,10) give (5,5). Empty polygons are passed over, which also
// keeps the division from being by zero.
vec3 scenarioSuite::groundMiddleOf(const ent::building& b)
{
    for (const occupiedSpace& space : world().m_aOccupiedSpace) {
        if (space.m_pOwner != &b || space.m_bPath || space.m_aPolygon.isEmpty()) continue;
        vec3 sum;
        for (const vec3& p : space.m_aPolygon) sum = sum + p;
        return sum * (1.0f / static_cast<float>(space.m_aPolygon.size()));
    }
    return b.m_vPos;
}
