#pragma once

// A town started as a player starts it, for the tests and benchmarks that
// watch a town live through its years: the scenario town of
// tests/support/scenario_town.h (level06 as a new game with the game folder's
// models and its HUD, the navigation thread and path workers running, the
// camp founded through the camp ghost), the town's buildings chosen on the
// build bar and put down where their ghosts say they fit, and, as each
// building is finished, its posts opened and a stall's goods chosen through
// its panel. The forestry brings wood and firewood, the thatchery thatch, the
// wells water. The house gardens feed the families, but they grow less than
// the families eat: the camp's stores make up the rest for two years, and
// from the second spring the fishing dock's fish, which the stalls sell
// beside the firewood. The dock's two boats are ordered through its panel's
// boat buttons as soon as it stands, and the boatyard, put down on the bank
// next to it, builds them; its one post is closed once they are in and
// opened again while one of them, worn out, waits to be mended, so that the
// fisherman always has a boat.
//
// The town raises everything it builds with from its own producers: the
// clay from its clay pit, the stone from its stone mining camp. The camp's
// mining carts are ordered through its slot buttons as soon as it stands;
// the carpentry builds them with the metal parts its smithy forges from the
// camp storage's iron and the charcoal pile's charcoal, which burns the
// forestry's firewood (the smithy's nails limit is lowered on its panel's
// slider, so the parts come first); the carpentry's supply options are ticked in its
// panel so that its men fetch the wood and the parts. The smithy, the
// carpentry, the camp and the cart shed take men only, and a young town has
// few men: the camp's nine families each get a house before winter (a
// family still in its tent then leaves the town), the thatchery's hire
// options take women only, and once every house stands the player keeps the
// men's posts filled through the panels with builders the sites can spare
// (the construction office's places wait no longer).
// Nothing is handed to the world.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ent/resource.h"
#include "tests/support/scenario_town.h"

namespace ent {
class building;
class family;
class building_shop;
class building_stone_mining_camp;
} // namespace ent
struct hudRig;
class uiBox;

class townRun {
public:
    // One row of the town the player builds: the build bar's type, how many
    // of it, how many worker posts its panel opens once it is finished, and
    // the goods a stall puts on sale through its cards, and whether its hire
    // options take women only ("Hire men" cleared before its posts open),
    // and whether its manager's place stays closed.
    struct buildingRow {
        const char* m_szType;
        int m_iCount;
        int m_iPosts;
        std::vector<ent::resource::type> m_aGoods;
        bool m_bWomenOnly;
        bool m_bNoManager = false;
    };
    // A building the run put down, with what was known when it was placed.
    struct placedBuilding {
        ent::building* m_pBuilding;
        const buildingRow* m_pRow;
        // Every material its construction asks for is one the town holds or
        // makes.
        bool m_bMaterialsExist;
        // Its posts have been opened (and a stall's goods chosen).
        bool m_bStaffed;
    };

    // One frame of the run is this long: the frame length of the level runs.
    static constexpr double FRAME_SECONDS = 0.25;
    static constexpr double GAME_MONTH = 20000.0 / 12.0;
    static constexpr double GAME_YEAR = 20000.0;

    explicit townRun(uint32_t seed = 65, std::string level = scenarioTown::LEVEL);
    ~townRun();
    townRun(const townRun&) = delete;
    townRun& operator=(const townRun&) = delete;

    // The town of this players, in the order they build it.
    static const std::vector<buildingRow>& buildingsToPlace();

    // Starts level06, founds the camp through the camp ghost and places
    // every row of the table. False (with the reason in failure()) when the
    // level does not start or the camp finds no place.
    bool start();
    // The level started once more in the same world, as the main menu's new
    // game starts it over the running town, and the town placed as start()
    // places it, the player's part beginning afresh.
    bool startAgain();

    // Runs the world's frames for this much game time; between frames the
    // player's part is played (posts, stall goods, the carpentry's supply
    // options, mining-cart orders, builders let go) and
    // `eachFrame` is called, when given, after every frame.
    void runFor(double gameSeconds, const std::function<void()>& eachFrame = nullptr);
    // One frame and the player's part after it.
    void frame();

    // Chooses a build bar type and puts it down through its ghost at the
    // first place near the camp that the ghost calls valid; null when no
    // place within reach is.
    ent::building* placeThroughTheBuildGhost(const char* type);
    // A building of a later year: the row's type put down as the town's own
    // rows were, and staffed as they are once it is finished. The row must
    // outlive the run. Null when no place within reach is valid.
    ent::building* placeLater(const buildingRow& row);

    // Whether the town makes this construction material itself: the clay
    // pit, the mining camp.
    static bool broughtByTheTown(int resourceType);
    // Ticks the check boxes of these captions in the building's supply
    // options, opened through its panel; whether all of them are ticked.
    static bool tickCarryingModesAsThePanelDoes(ent::building& b, const std::vector<const char*>& captions)
    {
        return setCarryingModesAsThePanelDoes(b, captions, true);
    }
    // Ticks (or clears) the check boxes of these captions in the building's
    // supply options; whether all of them were found and are so now.
    static bool setCarryingModesAsThePanelDoes(ent::building& b, const std::vector<const char*>& captions, bool ticked);
    // Clicks the raise button of the workers' wage in the building's hire
    // options, opened through its panel, this many times (a tenth of the
    // basic wage each); the wage factor afterwards.
    static float raiseTheWageAsThePanelDoes(ent::building& b, int steps);
    // A boatyard's wage: twice the basic one, as a manager earns one and a
    // half, so that a freed man takes its post before theirs.
    static constexpr int BOATYARD_WAGE_STEPS = 10;
    // Clicks the "Financial help" button of a house's family panel this
    // many times (each gives the family 5 from the treasury); how many
    // clicks the panel took.
    static int giveFinancialHelpAsThePanelDoes(ent::building& house, int clicks);
    // Clears "Hire men" of the workers in the building's hire options, opened
    // through its panel, so that its posts go to women; whether it took.
    static bool hireWomenOnlyAsThePanelDoes(ent::building& b);
    // The camp's slot buttons clicked in its panel, one order a slot.
    static void orderMiningCartsAsThePanelDoes(ent::building_stone_mining_camp& camp);
    // The first `count` vehicle slot buttons of the building's panel clicked
    // (a depot's or the camp's), one order a slot; how many were clicked.
    static int orderVehiclesAsThePanelDoes(ent::building& b, int count);
    // Ticks the check box of this caption in the building's panel (a cart
    // shed's deliveries); whether it is ticked afterwards.
    static bool tickInPanelAsThePlayerDoes(ent::building& b, const char* caption);

    // Chooses a stall's goods through the cards of its panel and the choice
    // list each card opens, on a windowless UI of its own.
    static void chooseStallGoodsAsThePanelDoes(ent::building_shop& stall,
                                               const std::vector<ent::resource::type>& goods);

    uiMapView& world() { return m_town.world(); }
    headlessMapView& headless() { return m_town.headless(); }
    scenarioTown& town() { return m_town; }
    const std::vector<placedBuilding>& placed() const { return m_aPlaced; }
    // The rows that found no valid place, by type.
    const std::vector<const char*>& unplaced() const { return m_aUnplaced; }
    const std::string& failure() const { return m_sFailure; }
    ent::building* campStorage();
    // The families that have left the town, counted by the reason each gave
    // (family::REASON_*) in its last frame here, and the reason's name.
    const std::map<int32_t, int>& departures() const { return m_aDepartures; }
    static const char* departureName(int32_t reason);
    // What a building's construction takes, by material, from its build steps.
    static std::map<ent::resource::type, float> materialsOf(const ent::building& b);
    vec3 campCentre() const { return m_town.campCentre(); }
    // The town saved, loaded and saved again as scenarioTown's round trip
    // does; the run then finds its buildings again where they stood, so that
    // it plays on in the loaded town. Whether the two saves are the same.
    ::testing::AssertionResult savesLoadsAndSavesAgainTheSame(const char* name);
    // Whether a house the run placed is not finished yet.
    bool housesWait() const;
    // How many builders letting one go for a waiting post leaves while
    // sites wait (BUILDERS_KEPT unless set).
    void keepBuilders(int count) { m_iBuildersKept = count; }
    // The day of the game the fishing dock's boat came in, -1 before.
    int boatInOnDay() const { return m_iBoatInOnDay; }

private:
    // Opens an option dialog through the panel button of this tooltip and
    // ticks (or clears) the first check box of each caption; how many of
    // them were found and are so now.
    // Opens the building's panel on a windowless UI of its own, clicks the
    // button of this tooltip and hands the option dialog it opened to `use`;
    // closing the panel then closes the dialog with its choices.
    static void useOptionDialogAsThePanelDoes(ent::building& b, const char* button,
                                              const std::function<void(hudRig&, uiBox&)>& use);
    static int setOptionBoxesAsThePanelDoes(ent::building& b, const char* button,
                                            const std::vector<const char*>& captions, bool ticked);
    void placeTheTown();
    // The town placed on a level that started; the failure kept if it did not.
    bool placeOnceStarted(bool started);
    static bool isBoatyard(const buildingRow& row);
    // Puts the type down on the bank near the fishing dock the run placed
    // before it, through its ghost; null without a dock or a valid place.
    ent::building* placeOnTheDocksBank(const char* type);
    void staffFinishedBuildings();
    // The boats in the fishing docks' slots, or those of them broken.
    int docksBoats(bool brokenOnly) const;
    // The fishing docks the run placed, finished or not.
    int docksPlaced() const;
    const placedBuilding* boatyard() const;
    // The boatyard's post is open while the dock waits for its boats and
    // while one of them is broken, and closed otherwise.
    void lookAfterTheDocksBoats();
    void countDepartures();
    // The families now in town, each with its reason of this frame.
    void listFamilies(std::vector<std::pair<const ent::family*, int32_t>>& into);
    // Once every house stands the player looks after the posts that only
    // men take: while one waits (or a builder's while a site waits) the
    // construction office's waiting places are closed, which would take the
    // next free man, and when no man is free a builder is let go in the
    // construction department's panel while it keeps m_iBuildersKept for
    // the sites still to raise (none once nothing waits).
    void letABuilderGoForAWaitingPost();
    bool menOnlyPostWaits() const;
    bool buildersWait();
    void closeTheOfficesWaitingPlaces();
    bool materialsExist(ent::building& b);
    // What every store of the town holds of the good, sites included.
    float heldByTheTown(ent::resource::type type);

    // How far from the dock the boatyard's ghost looks for the bank.
    static constexpr float NEXT_TO_THE_DOCK = 150.0f;
    static constexpr float ALONG_THE_BANK = 2400.0f;
    static constexpr int32_t MEN_ONLY = 1;
    static constexpr int BUILDERS_KEPT = 2;
    // The dock's one fisherman rows one boat; the second takes over when the
    // first wears out, while the boatyard mends it.
    static constexpr int BOATS_ORDERED = 2;
    // The player looks over the posts this often, in frames.
    static constexpr int PLAYER_LOOKS_EVERY = 40;

    scenarioTown m_town;
    int m_iFrames = 0;
    bool m_bBoatyardOpen = true;
    int m_iBuildersKept = BUILDERS_KEPT;
    int m_iBoatInOnDay = -1;
    std::vector<placedBuilding> m_aPlaced;
    std::vector<const char*> m_aUnplaced;
    // Each family with the departure reason of its last frame here, sorted
    // by family; the second list is the frame's scratch.
    std::vector<std::pair<const ent::family*, int32_t>> m_aFamilyReasons, m_aFamiliesNow;
    std::map<int32_t, int> m_aDepartures;
    std::string m_sFailure;
};
