#pragma once

// level06 started as the game starts it, with its HUD, on a UI system object
// without a window: the game folder's models, the seams the world installs,
// the navigation thread and path workers running (joined when the town goes),
// the camp founded through the camp ghost. The player's part goes through the
// window procedure: a building is chosen on the build bar and put down where
// its ghost says the place is valid, a tree is picked and marked in its popup.
// Posts are opened as the panel opens them (tests/support/panel_hiring.h).
// Nothing is handed to the town but through a supply step a test names
// (topUpTownStore), for what the town cannot yet make itself.
//
// Starting a level is dear: a test binary keeps one such town for all of its
// tests (a suite-shared fixture) rather than one a test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "core/vec.h"
#include "tests/support/headless_map_view.h"

class uiBuildBar;
class uiBuildingProperties;
class uiMainFrame;
class uiSupplyOptions;
class uiTreePopup;
namespace ent {
class building;
class citizen;
} // namespace ent

class scenarioTown {
public:
    // One frame of the town is this long: the frame length of the level runs.
    static constexpr double FRAME_SECONDS = 0.25;
    static constexpr double GAME_MONTH = 20000.0 / 12.0;
    static constexpr double GAME_YEAR = 20000.0;
    static constexpr int SCREEN_WIDTH = 1920;
    static constexpr int SCREEN_HEIGHT = 1080;
    // The camp's tents stand 210 from its centre; the town starts beyond them.
    static constexpr float TOWN_NEAREST = 280.0f;
    static constexpr float TOWN_FARTHEST = 2400.0f;

    // The level every scenario starts unless told another.
    static constexpr const char* LEVEL = "level06";

    explicit scenarioTown(uint32_t seed = 65, std::string level = LEVEL);
    ~scenarioTown();
    scenarioTown(const scenarioTown&) = delete;
    scenarioTown& operator=(const scenarioTown&) = delete;

    // Loads the models, starts the level and founds the camp through the camp
    // ghost near the level's start. False (with the reason in failure())
    // when the level does not start or the camp finds no place.
    bool start();
    const std::string& failure() const { return m_sFailure; }
    // The level started once more in the same world, as the main menu's new
    // game starts it over the running one (the level's seed again), and the
    // camp founded as start() founds it.
    bool startAgain();

    // Chooses the type's button on the build bar (its category, the pages
    // before it, the button), then moves the pointer over the ground, ring
    // by ring from `nearest` to `farthest` around `centre`, until the ghost
    // calls the place valid, and clicks there. The building put down, or
    // null when the bar has no such button or no place within reach is
    // valid (the ghost is then cancelled). A tree leaves a seedling, not a
    // building: seedlingPlaced() tells.
    ent::building* placeFromBuildBar(const char* type, const vec3& centre, float nearest, float farthest);
    ent::building* placeFromBuildBar(const char* type)
    {
        return placeFromBuildBar(type, m_vCamp, TOWN_NEAREST, TOWN_FARTHEST);
    }
    // A kind the build bar does not offer: its ghost is started by name, as
    // the bar's buttons start theirs, and put down as placeFromBuildBar puts
    // a ghost down. The building, or null when no place within reach is valid.
    ent::building* placeByName(const char* type, const vec3& centre, float nearest, float farthest);
    ent::building* placeByName(const char* type) { return placeByName(type, m_vCamp, TOWN_NEAREST, TOWN_FARTHEST); }
    // Whether the last placement from the bar was a tree put down.
    bool seedlingPlaced() const { return m_bSeedlingPlaced; }
    // The problems the ghost reports where it stands, as the player reads them.
    std::string ghostProblems();

    // Clicks the tree of the world's list and ticks "Remove" in its popup.
    bool markTreeForRemoval(int tree);

    // The view moves to look at this ground point, as the player pans it.
    void lookAt(const vec3& point);
    // Where a world point shows on the screen.
    vec2 screenPointOf(const vec3& point);
    // Where a ground point shows, its height taken from the terrain.
    vec2 screenPointOfGround(const vec2& ground);
    // Input as the window procedure hands it.
    void moveTo(const vec2& pointer);
    void click(const vec2& pointer);
    // The site's item of the build queue dragged beyond the queue's left
    // end, so that the builders take it next; whether it is first now.
    bool dragToTheFrontOfTheBuildQueue(ent::building& site);
    // The type's button on the build bar pressed as a player presses it: its
    // category opened, the pages before it turned with their Next buttons,
    // the button clicked. Whether the type's ghost is then up.
    bool chooseOnTheBuildBar(const char* type);
    // The pointer walked over the ground, ring by ring from `nearest` to
    // `farthest` around `centre`, with the view following it, until the
    // ghost calls its place valid; the pointer rests there. For a ghost the
    // player does more with (shapes its yard) before putting it down.
    bool holdGhostOverValidPlaceNear(const vec3& centre, float nearest, float farthest);
    // Selects the building and lets its panel slide in.
    uiBuildingProperties& showPanel(ent::building& b);
    // The building's supply options as its panel's "Resource supply" button
    // opens them; null when the panel has no such button. Closing the panel
    // keeps the choices.
    uiSupplyOptions* supplyOptionsOpenedOn(ent::building& b);
    // Types the amount into the stock box of the supply table's row that
    // asks for the good, in the supply options opened with the panel's
    // button; whether such a row took it.
    bool typeSupplyStockAsThePanelDoes(ent::building& b, int resourceType, const char* amount);
    // Selects the building, lets its panel open and clicks the first slider
    // after the panel's text that reads `label`, at this fraction of its
    // width; whether the panel had such a slider.
    bool slideInPanel(ent::building& b, const wstr& label, float fraction);

    // One frame of the world; `runFor` runs them for this much game time and
    // calls `eachFrame`, when given, after every frame.
    void frame();
    void runFor(double gameSeconds, const std::function<void()>& eachFrame = nullptr);
    // Each tick's seconds, on the wall clock and in processor time (all of
    // the process's threads, the navigation threads' share included).
    struct tickTimes {
        std::vector<double> m_aWall;
        std::vector<double> m_aProcessor;
    };
    // While set, each frame's tick (the world's update alone, without the
    // player's part around it) is timed into the lists: the benchmarks tell
    // the game's share from the player's.
    void timeTicksInto(tickTimes* times) { m_pTickTimes = times; }
    // Runs the town until `done` answers true or this much game time has gone,
    // calling `look` every `lookEvery` frames just before asking; whether
    // `done` answered true.
    bool runUntil(double gameSeconds, int lookEvery, const std::function<void()>& look,
                  const std::function<bool()>& done);

    // The buildings of the world of this type name, in list order.
    std::vector<ent::building*> buildingsOfKind(const char* type);
    // The town's grown-up residents for whom `which` holds.
    int grownUps(const std::function<bool(const ent::citizen&)>& which);
    // Grown men in town without a post, who take the next post open to men.
    int idleMen();
    // A male builder let go in the construction department's panel, while
    // the department keeps more than `keep` builders; whether one went.
    bool letABuilderGo(int keep);
    // A manager's place takes only a citizen who went to school. When no
    // grown-up who did is free, the player lets one go from the first of
    // these kinds (the posts the town can spare, likeliest first) that has
    // one as a worker, or else the town hall's manager, to take it. Whether
    // one was let go (none is while such a grown-up is free).
    bool freeAnEducatedHand(const std::vector<std::string>& spareKinds);
    // Grown-ups in town who went to school, and of them those without a post.
    int educatedAdults(bool withoutWorkOnly);
    // Whether a building site still waits for its builders.
    bool sitesWait();
    ent::building* campStorage();
    // What the town's statistics book as made this year.
    float producedThisYear(int resourceType);
    // Saves the town under `name` in a user folder of its own, loads that
    // file and saves again. Whether it loaded and whether the two files are
    // the same byte for byte (else where they part). The entities held
    // before are gone once it has loaded.
    ::testing::AssertionResult savesLoadsAndSavesAgainTheSame(const char* name);
    // Saves the town under `name`, loads that file into a second game of
    // its own as a player loads it from the main menu of a game just
    // started, and saves that game again: whether the two files are the
    // same byte for byte (else where they part). This town stays as it was but
    // for the game's dice, which the second game's start seeds afresh.
    ::testing::AssertionResult loadsIntoAFreshGameAndSavesTheSame(const char* name);
    // A town that has not started: the models loaded, the world set up as
    // the game comes up and the saved game of the user folder loaded as
    // the main menu's Load does. False (with failure()) when either fails.
    bool loadSavedGame(const wstr& name);
    // The one step that hands the town goods, named for what it stands in
    // for: a town without a clay pit and a working stone camp has its store
    // topped up to a month's worth of their clay and stone.
    void supplyWhatTheMissingPitsWouldBring();
    // The town store is topped up to this amount of the good: the body of
    // every supply step a test names.
    void topUpTownStore(int resourceType, float amount);
    // Whether the missing pits would bring this material.
    static bool broughtByTheMissingPits(int resourceType);
    // The camp storage, or once it has gone, an active warehouse.
    ent::building* townStore();

    uiMapView& world() { return m_headless->world(); }
    headlessMapView& headless() { return *m_headless; }
    morvena& ui() { return m_ui; }
    uiBuildBar& bar();
    uiTreePopup& treePopup();
    vec3 campCentre() const { return m_vCamp; }

private:
    // The models loaded and the world set up, as the game comes up before
    // its main menu; false (with failure()) when the models do not load.
    bool comeUp();
    bool startLevelAndFoundCamp();
    bool foundCampThroughTheGhost();
    bool putTheGhostDownNear(const vec3& centre, float nearest, float farthest);
    // The popups animate frame by frame: these let them settle.
    void settleBuildBar();

    std::filesystem::path m_previousFolder;
    std::string m_sLevel;
    morvena* m_pPreviousUi;
    morvena m_ui;
    uiMainFrame* m_pRoot = nullptr;
    std::unique_ptr<headlessMapView> m_headless;
    vec3 m_vCamp;
    bool m_bSeedlingPlaced = false;
    double m_dFirstFrameSeconds = 0.0;
    static constexpr uint32_t m_uFirstNameSeed = 1u;
    uint32_t m_uNameSeed = m_uFirstNameSeed;
    tickTimes* m_pTickTimes = nullptr;
    std::string m_sFailure;
};

// A suite that plays one game: the town starts once for the suite, and each
// test plays the next part of it; a town that did not start skips them all.
class scenarioSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_town = std::make_unique<scenarioTown>();
        s_started = s_town->start();
    }
    static void TearDownTestSuite() { s_town.reset(); }

    void SetUp() override
    {
        if (!s_started) GTEST_SKIP() << "the level did not start: " << s_town->failure();
    }

    static scenarioTown& town() { return *s_town; }
    static uiMapView& world() { return s_town->world(); }
    static bool started() { return s_started; }

    // A building for a failure message: its kind, state, workers, laborers
    // and status line; "not placed" for none.
    static std::string stateOf(const ent::building* b);

    // The game day of the town's clock, printed with the suite's label.
    static void printDay(const char* label, const char* what);

    static int idleMen() { return s_town->idleMen(); }
    static float producedThisYear(int resourceType) { return s_town->producedThisYear(resourceType); }
    // The middle of the ground a building stands on, where the player points
    // at it; its own position when it holds no ground.
    static vec3 groundMiddleOf(const ent::building& b);

    static ::testing::AssertionResult savesLoadsAndSavesAgainTheSame(const char* name)
    {
        return s_town->savesLoadsAndSavesAgainTheSame(name);
    }

private:
    static inline std::unique_ptr<scenarioTown> s_town;
    static inline bool s_started = false;
};
