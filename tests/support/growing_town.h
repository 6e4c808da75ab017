#pragma once

// A town whose player wants it larger: the town of tests/support/town_run.h,
// founded as that run founds it on a level of the caller's choice, and then
// grown year by year through the same paths (the build bar and its ghosts,
// the panels, the world map's deals). Newcomers settle only where a house is
// free, a post is open, the wells hold water and the stalls sell food, so
// the player:
// - keeps a few houses ahead of them, building a new one whenever the free
//   and rising houses fall short of the town's growth (in the first year
//   dragged to the front of the build queue);
// - keeps the builders' places open while sites wait, and lets builders go
//   to the posts that take men only no further than BUILDERS_KEPT;
// - drags a house, or a site whose materials are to be had, to the front
//   of the build queue when the site at its head has made no progress for
//   a month (it waits for a material no one brings), a clothing workshop
//   before the houses while the town has none of its clothing;
// - puts a well down among the newest houses on ground that gives
//   drinking water for every few families, and while the wells that
//   stand fall short of the families lets a waiting well, before any
//   house, past a site that makes no progress;
// - while wood or firewood runs short, lets a builder go for a waiting
//   forestry post, or opens another;
// - keeps a post open: when the town's vacancy list runs dry, one more post
//   is opened in the first workplace for women that takes one, else in one
//   that takes men (a dock's while it has a boat for him and, while the
//   town holds its wood, before a forestry's), else (from the second year)
//   a fishery or a forestry more is put down, only a fishery while the town
//   holds its wood, its site first in the build queue;
// - adds each year the buildings of the plan below (docks, forestries,
//   wells, stalls, an orchard, the church before three hundred);
// - buys clothes, warm clothes and shoes, and food while its stalls hold
//   too little, on the world map once the trading post stands: a messenger
//   to the land town that sells them, and the town's whole offer of the
//   kind once its contact is open; a stall is given the good in its panel
//   when none sells it, and a food the stores hold much of goes on more
//   stalls;
// - helps a family through its house panel's "Financial help" when it
//   would otherwise leave: one whose clothes or shoes are worn out while it
//   holds too little to buy more (a family buys clothing only above
//   CLOTHING_BUYERS_MONEY, yet leaves without it from CLOTHES_MONEY up),
//   and one with nothing left for food or firewood.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ent/resource.h"
#include "tests/support/town_run.h"

struct worldMapTown;

class growingTown {
public:
    // One row of the player's plan: in this year of the town (1 the year it
    // is founded), this row of buildings is put down in spring.
    struct yearRow {
        int m_iYear;
        townRun::buildingRow m_row;
    };

    explicit growingTown(std::string level = scenarioTown::LEVEL, uint32_t seed = 65);

    static const std::vector<yearRow>& plan();

    // Starts the level and founds the town as townRun does, then puts down
    // the first year's rows, the trading post's site first in the build
    // queue. The player grows the town once the camp's families have their
    // houses. False (with failure()) when the level does not start.
    bool start();
    // One frame of the town and the growing player's part after it.
    void frame();
    void runFor(double gameSeconds, const std::function<void()>& eachFrame = nullptr);

    townRun& run() { return m_run; }
    uiMapView& world() { return m_run.world(); }
    const std::string& failure() const { return m_run.failure(); }
    // The town's year, 1 in the year it was founded.
    int year();
    // Houses the player added beyond the founding table, and those the
    // ghost found no place for.
    int housesAdded() const { return m_iHousesAdded; }
    int housesUnplaced() const { return m_iHousesUnplaced; }
    // When a house the run placed was put down: the founding table's as the
    // town was founded.
    double placedAt(const ent::building& house) const;
    // The plan's rows the ghost found no place for, by type.
    const std::vector<const char*>& unplaced() const { return m_aUnplaced; }
    // Deals made on the world map, by good.
    const std::map<ent::resource::type, int>& dealsMade() const { return m_aDealsMade; }
    // A line on where the player stands: houses, builders, open posts, trade.
    std::string summary();
    // What each town of the world map sells, by good number.
    std::string offersOnTheMap();

private:
    void placeTheYearsRows(int year);
    void keepHousesAhead();
    // Free houses and houses still rising.
    int housesAhead();
    int familiesWanted();
    // A site at the head of the build queue that has made no progress for
    // HEAD_STUCK_FOR holds every builder: a drinking well behind it while
    // the standing wells fall short of the families, else the first house,
    // else the first site whose materials are to be had, is dragged to the
    // front; a tailor's or shoemaker's site whose clothing the town has
    // run out of goes before the houses.
    void moveOnFromAStuckSite();
    bool makesMissingClothing(const ent::building& site);
    void keepBuildersAtWork();
    // The builders of the camp's department and of the offices.
    int builders();
    // While the town holds little wood or firewood, a forestry left with
    // one woodcutter gets a builder let go for its waiting post, and one
    // whose posts are all taken opens one more.
    void keepTheWoodComing();
    // A drinking well for every FAMILIES_PER_WELL families, put down near
    // the newest house on high enough ground.
    void keepWaterNearTheHouses();
    // The wells that give drinking water, or will once built; with
    // standingOnly those that give it now.
    int drinkingWells(bool standingOnly = false);
    bool onHighGround(const ent::building& b);
    void keepAPostOpen();
    // Every post taken: a fishery or a forestry more, one rising at a time
    // at the front of the build queue.
    void addAWorkplace();
    // The town holds WOOD_PER_FAMILY of wood and of firewood for each family.
    bool woodStocked();
    // Whether one more post of this workplace gives a man work: a dock's
    // only while it has a boat for him.
    static bool takesAnotherMan(const ent::building& b);
    void chooseOrchardTrees();
    void helpFamiliesInNeed();
    // How much a family needs given to it now, in money: 0 when it is fine.
    float helpNeeded(const ent::family& f);
    // The first errand on the world map that the town needs: a messenger
    // to a land town that sells food or clothing the town is short of, or
    // a deal for its whole offer once its contact is open.
    void trade();
    bool wantsToBuy(ent::resource::type kind);
    bool dealPendingFor(ent::resource::type kind);
    bool buyFrom(const worldMapTown& seller, ent::resource::type kind, float offer);
    // As many stalls as asked sell the good: while fewer do, the first card
    // that sells nothing or a good the town has run out of, on a stall that
    // does not sell it yet, is given to it in its stall's panel.
    void putOnAStall(ent::resource::type kind, int stalls = 1);
    ent::building* tradingPost();
    float foodOnTheMarket();
    // The food the town's stores and stalls hold.
    float foodInTown();
    // A food the town holds enough of to sell but no stall sells gets a
    // card on a stall (one the town has run out of).
    void sellWhatTheTownHolds();

    // How many houses stand free or rise ahead of the newcomers: a couple,
    // and more as the town grows.
    static constexpr int HOUSES_AHEAD = 3;
    static constexpr int FAMILIES_PER_EXTRA_HOUSE = 12;
    // The builders the run keeps while sites wait, when a post that takes
    // men only waits for a man.
    static constexpr int BUILDERS_KEPT = 5;
    static constexpr double HEAD_STUCK_FOR = townRun::GAME_MONTH;
    // No more houses rise at once than this many per builder at work.
    static constexpr int HOUSES_PER_BUILDER = 2;
    // Clothing and food the town wants in store for each family before it
    // buys more.
    static constexpr float CLOTHING_PER_FAMILY = 8.0f;
    static constexpr float FOOD_PER_FAMILY = 200.0f;
    static constexpr float FOOD_WORTH_A_CARD = 100.0f;
    // Each this much of a food in store puts it on one stall more.
    static constexpr float FOOD_PER_MORE_STALLS = 1000.0f;
    static constexpr int FAMILIES_PER_WELL = 4;
    // How far above the ground where wells draw undrinkable water a house
    // must stand for a well beside it.
    static constexpr float HIGH_GROUND_MARGIN = 5.0f;
    // What the town keeps of a workshop's cloth or leather.
    static constexpr float INPUT_IN_STORE = 200.0f;
    static constexpr float WOOD_PER_FAMILY = 100.0f;
    // The builders a waiting forestry post leaves at the sites.
    static constexpr int BUILDERS_FOR_THE_WOOD = 2;
    static constexpr int WOODCUTTERS_PAIR = 2;
    // A family buys clothing only with more money than this (the game's
    // rule); the help lifts it a little above.
    static constexpr float CLOTHING_BUYERS_MONEY = 100.0f;
    static constexpr float ABOVE_THE_BUYERS = 10.0f;
    // A family without money for this long without food or firewood, or
    // without clothing for this long, gets help: well before it gives up.
    static constexpr double NEED_UNMET_FOR = 0.25;
    // What a family without money gets: food and firewood for a while.
    static constexpr float POOR_MONEY = 1.0f;
    static constexpr float HELP_FOR_THE_POOR = 20.0f;
    static constexpr float HELP_PER_CLICK = 5.0f;
    // The player looks over the town this often, in frames; the world map
    // less often.
    static constexpr int PLAYER_LOOKS_EVERY = 40;
    static constexpr int TRADER_LOOKS_EVERY = 400;

    townRun m_run;
    int m_iFirstYear = 0;
    double m_dStarted = 0.0;
    std::map<const ent::building*, double> m_aHousePlacedAt;
    bool m_bCampHoused = false;
    int m_iYearPlaced = 0;
    int m_iFrames = 0;
    int m_iHousesAdded = 0;
    int m_iHousesUnplaced = 0;
    int m_iSitesMovedOn = 0;
    const ent::building* m_pNewestHouse = nullptr;
    const ent::building* m_pHead = nullptr;
    float m_flHeadProgress = 0.0f;
    double m_dHeadSince = 0.0;
    std::vector<const char*> m_aUnplaced;
    std::vector<ent::building*> m_aOrchardsWithTrees;
    std::map<ent::resource::type, int> m_aDealsMade;
    int m_iMessengers = 0;
    int m_iHelpClicks = 0;
    int m_iWorkplacesAdded = 0;
    int m_iWorkplaceTurn = 0;
    const ent::building* m_pAddedWorkplace = nullptr;
    double m_dNextWorkplaceAt = 0.0;
};
