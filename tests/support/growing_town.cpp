#include "tests/support/growing_town.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <sstream>
#include <utility>

#include "buildings/building.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/production/building_fishery.h"
#include "buildings/production/building_well.h"
#include "buildings/town/building_base_living.h"
#include "buildings/town/building_shop.h"
#include "core/utf.h"
#include "ent/family.h"
#include "tests/support/orchard_panel.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/world_map_player.h"
#include "trade/deal.h"
#include "trade/ui_world_map.h"
#include "trade/world_map_town.h"
#include "world/map_view.h"
#include "world/tree_instance.h"

namespace {

using ent::resource;

const townRun::buildingRow kHouseRow{"building_hata", 1, 0, {}, false};
const townRun::buildingRow kWellRow{"building_well", 1, 0, {}, false};

// The clothing the town cannot make and buys on the world map, as it buys
// food while its own falls short.
constexpr resource::type kClothing[] = {resource::CLOTHES, resource::WARM_CLOTHES, resource::SHOES};

bool isClothing(resource::type kind)
{
    return std::find(std::begin(kClothing), std::end(kClothing), kind) != std::end(kClothing);
}

// Where one more post helps the town most when a newcomer needs work: the
// thatch of the houses and the orchards' fruit first, then the clothing, the
// stalls and the stores that carry the goods to them. All of them are posts
// the player gives to women: a post open to women keeps newcomers coming
// without taking a man from the sites.
const char* const kGrowthPosts[] = {"building_thatchery", "building_orchard", "building_tailor",   "building_shoemaker",
                                    "building_shop",      "building_granary", "building_warehouse"};
// Once those are full, a post that takes men: the wood and the fish, the
// fish first while the town holds its wood (a forestry post more then only
// adds to a pile nobody needs, and the families eat fish all year).
const char* const kMenPosts[] = {"building_forestry", "building_fishery", "building_clay_pit", "building_cart_shed"};
const char* const kMenPostsWoodStocked[] = {"building_fishery", "building_forestry", "building_clay_pit",
                                            "building_cart_shed"};

// When every post is taken, newcomers stop coming: the player puts down a
// workplace more, in turn one of each row: the fish feed the families it
// brings, and the woods give the houses' wood and firewood. While the town
// holds its wood it is always a dock.
const townRun::buildingRow kMoreWorkRows[] = {{"building_fishery", 1, 1, {}, false},
                                              {"building_forestry", 1, 3, {}, false}};
const townRun::buildingRow& kDockRow = kMoreWorkRows[0];

const char* const kBuilders[] = {"building_construction_department", "building_construction_office"};

// What the workshops of the plan work, bought while the town holds little,
// and the nails the builders use faster than the smithy forges them.
struct workshopInput {
    resource::type m_eGood;
    const char* m_szWorkshop;
};
const workshopInput kWorkshopInputs[] = {{resource::TEXTILE, "building_tailor"},
                                         {resource::BROADCLOTH, "building_tailor"},
                                         {resource::SHEEPSKIN, "building_tailor"},
                                         {resource::LEATHER, "building_shoemaker"},
                                         {resource::NAIL, "building_construction_department"}};

// The clothing each workshop of the plan makes: where no town of the map
// sells it, the town has it only once the workshop stands.
struct clothingWorkshop {
    const char* m_szWorkshop;
    resource::type m_eGood;
};
const clothingWorkshop kClothingWorkshops[] = {{"building_tailor", resource::CLOTHES},
                                               {"building_tailor", resource::WARM_CLOTHES},
                                               {"building_shoemaker", resource::SHOES}};

bool isType(const ent::building& b, const char* type) { return b.isType(str(type)); }

} // namespace

growingTown::growingTown(std::string level, uint32_t seed) : m_run(seed, std::move(level)) {}

const std::vector<growingTown::yearRow>& growingTown::plan()
{
    // The founding table of townRun comes first; these rows follow it, in
    // the spring of their year (the first year's as the town is founded).
    // Each year brings water, fish and firewood for the families it will
    // take in, and stalls to sell them; the stalls' food cards are given to
    // the food the trading post buys. The tailor and the shoemaker work the
    // cloth and the leather it buys into clothes and shoes.
    // clang-format off
    static const std::vector<yearRow> rows = {
        {1, {"building_trading_post", 1, 1, {}, false}},
        {1, {"building_forestry", 1, 3, {}, false}},
        {1, {"building_shop", 1, 1, {resource::FIREWOOD}, true}},
        {1, {"building_well", 1, 0, {}, false}},
        {1, {"building_orchard", 1, 2, {}, true}},
        {2, {"building_tailor", 1, 1, {}, true}},
        {2, {"building_shoemaker", 1, 1, {}, true}},
        {2, {"building_shop", 1, 1, {resource::CLOTHES, resource::WARM_CLOTHES, resource::SHOES}, true}},
        {2, {"building_fishery", 1, 1, {}, false}},
        {2, {"building_well", 1, 0, {}, false}},
        {3, {"building_forestry", 1, 3, {}, false}},
        {3, {"building_shop", 1, 1, {resource::FIREWOOD}, true}},
        {3, {"building_orchard", 1, 2, {}, true}},
        {3, {"building_well", 1, 0, {}, false}},
        {4, {"building_church-building_church1", 1, 0, {}, false}},
        {4, {"building_fishery", 1, 1, {}, false}},
        {4, {"building_shop", 1, 1, {resource::CLOTHES, resource::WARM_CLOTHES, resource::SHOES}, true}},
        {5, {"building_forestry", 1, 3, {}, false}},
        {5, {"building_well", 1, 0, {}, false}},
        {5, {"building_shop", 1, 1, {resource::FIREWOOD}, true}},
        {6, {"building_fishery", 1, 1, {}, false}},
        {6, {"building_tailor", 1, 1, {}, true}},
        {6, {"building_shoemaker", 1, 1, {}, true}},
        {6, {"building_well", 1, 0, {}, false}},
        {7, {"building_forestry", 1, 3, {}, false}},
        {7, {"building_shop", 1, 1, {resource::FIREWOOD}, true}},
        {8, {"building_well", 1, 0, {}, false}},
        {8, {"building_shop", 1, 1, {resource::CLOTHES, resource::WARM_CLOTHES, resource::SHOES}, true}},
        {9, {"building_forestry", 1, 3, {}, false}},
        {9, {"building_shop", 1, 1, {resource::FIREWOOD}, true}},
    };
    // clang-format on
    return rows;
}

bool growingTown::start()
{
    if (!m_run.start()) return false;
    m_iFirstYear = world().getYear();
    m_dStarted = world().getGameTime();
    return true;
}

double growingTown::placedAt(const ent::building& house) const
{
    const auto at = m_aHousePlacedAt.find(&house);
    return at == m_aHousePlacedAt.end() ? m_dStarted : at->second;
}

int growingTown::year() { return world().getYear() - m_iFirstYear + 1; }

void growingTown::placeTheYearsRows(int year)
{
    m_iYearPlaced = year;
    for (const yearRow& row : plan()) {
        if (row.m_iYear != year) continue;
        for (int i = 0; i < row.m_row.m_iCount; ++i) {
            ent::building* b = m_run.placeLater(row.m_row);
            if (!b) {
                m_aUnplaced.push_back(row.m_row.m_szType);
            } else if (b == tradingPost()) {
                // The town's food and clothing come through it: its site
                // goes first.
                m_run.town().dragToTheFrontOfTheBuildQueue(*b);
            }
        }
    }
}

int growingTown::housesAhead()
{
    int ahead = 0;
    for (const townRun::placedBuilding& p : m_run.placed()) {
        ent::building& b = *p.m_pBuilding;
        if (!b.isHata()) continue;
        if (b.m_eState != ent::building::ACTIVE) {
            ++ahead;
        } else if (auto* home = dynamic_cast<ent::building_base_living*>(&b); home && !home->getFamily()) {
            ++ahead;
        }
    }
    return ahead;
}

int growingTown::familiesWanted() { return HOUSES_AHEAD + world().m_aFamilies.size() / FAMILIES_PER_EXTRA_HOUSE; }

void growingTown::keepHousesAhead()
{
    int rising = 0;
    for (const townRun::placedBuilding& p : m_run.placed())
        rising += p.m_pBuilding->isHata() && p.m_pBuilding->m_eState != ent::building::ACTIVE;
    if (rising >= HOUSES_PER_BUILDER * std::max(builders(), 1)) return;
    if (housesAhead() >= familiesWanted()) return;
    if (ent::building* house = m_run.placeLater(kHouseRow)) {
        ++m_iHousesAdded;
        m_aHousePlacedAt[house] = world().getGameTime();
        m_pNewestHouse = house;
        // In the first year the newcomers' first houses go before the
        // stone of the town hall and the chapel; later ones take their turn
        // with the wells and the workshops of the year.
        if (year() == 1) {
            world().mergeNewEntities();
            m_run.town().dragToTheFrontOfTheBuildQueue(*house);
        }
    } else {
        ++m_iHousesUnplaced;
    }
}

int growingTown::builders()
{
    int at = 0;
    for (const char* kind : kBuilders)
        for (ent::building* office : m_run.town().buildingsOfKind(kind)) at += office->m_aWorkers.size();
    return at;
}

void growingTown::moveOnFromAStuckSite()
{
    const chunk_array<ent::base*>& queue = world().m_aProjects;
    auto* head = queue.isEmpty() ? nullptr : ent::asBuilding(queue[0]);
    if (!head) return;
    const float progress = head->getConstructionProgress();
    if (head != m_pHead || progress != m_flHeadProgress) {
        m_pHead = head;
        m_flHeadProgress = progress;
        m_dHeadSince = world().getGameTime();
        return;
    }
    if (world().getGameTime() - m_dHeadSince < HEAD_STUCK_FOR) return;
    // The head of the queue has waited a month: the player drags a site
    // behind it to the front, and the waiting site goes on waiting behind
    // it. While the families outgrow the wells that stand, a drinking well
    // goes first: a house more brings only more thirst. Else the first
    // house, else the first site whose materials are to be had.
    ent::building* next = nullptr;
    if (drinkingWells(true) * FAMILIES_PER_WELL < static_cast<int>(world().m_aFamilies.size()))
        for (int i = 1; i < queue.size() && !next; ++i)
            if (auto* site = dynamic_cast<ent::building_well*>(ent::asBuilding(queue[i])); site && !site->m_bLowQuality)
                next = site;
    // A family without clothes or shoes leaves in time, and a house more
    // only brings another: the workshop of a clothing the town has run out
    // of goes before the houses.
    for (int i = 1; i < queue.size() && !next; ++i)
        if (auto* site = ent::asBuilding(queue[i]); site && makesMissingClothing(*site)) next = site;
    for (int i = 1; i < queue.size() && !next; ++i)
        if (auto* site = ent::asBuilding(queue[i]); site && site->isHata()) next = site;
    for (int i = 1; i < queue.size() && !next; ++i)
        if (auto* site = ent::asBuilding(queue[i]); site && site->getDeliverableNeeds(false) > 0) next = site;
    if (next && m_run.town().dragToTheFrontOfTheBuildQueue(*next)) ++m_iSitesMovedOn;
    m_dHeadSince = world().getGameTime();
}

bool growingTown::makesMissingClothing(const ent::building& site)
{
    for (const clothingWorkshop& w : kClothingWorkshops)
        if (isType(site, w.m_szWorkshop) && world().getResourceTotal(w.m_eGood, true) < 1.0f) return true;
    return false;
}

void growingTown::keepBuildersAtWork()
{
    // While sites wait, one more builder's place of the camp's department
    // or an office is opened each look until all are: a newcomer takes it.
    // (The run lets a builder go while a post that takes men only waits.)
    if (!m_run.town().sitesWait()) return;
    for (const char* kind : kBuilders)
        for (ent::building* office : m_run.town().buildingsOfKind(kind))
            if (office->m_eState == ent::building::ACTIVE && office->m_iWantedWorkers < office->m_iMaxWorkers &&
                openPostsAsThePanelDoes(*office, 1) == 1)
                return;
}

int growingTown::drinkingWells(bool standingOnly)
{
    // A well on low ground draws water the households cannot drink, as its
    // panel shows: only the others serve the houses.
    int wells = 0;
    for (ent::building* b : m_run.town().buildingsOfKind("building_well"))
        if (auto* well = dynamic_cast<ent::building_well*>(b);
            well && !well->m_bLowQuality && (!standingOnly || well->m_eState == ent::building::ACTIVE))
            ++wells;
    return wells;
}

void growingTown::keepWaterNearTheHouses()
{
    if (m_pNewestHouse == nullptr ||
        drinkingWells() * FAMILIES_PER_WELL >= static_cast<int>(world().m_aFamilies.size()))
        return;
    // The town spreads ring by ring from the camp: the new well goes among
    // the newest houses, by one standing on ground high enough for
    // drinking water.
    const ent::building* by = m_pNewestHouse;
    const std::vector<townRun::placedBuilding>& placed = m_run.placed();
    for (auto p = placed.rbegin(); p != placed.rend() && !onHighGround(*by); ++p)
        if (p->m_pBuilding->isHata() && onHighGround(*p->m_pBuilding)) by = p->m_pBuilding;
    if (!m_run.town().placeFromBuildBar(kWellRow.m_szType, by->m_vPos, 0.0f, scenarioTown::TOWN_FARTHEST)) return;
    m_pNewestHouse = nullptr;
}

bool growingTown::onHighGround(const ent::building& b)
{
    return world().getTerrainHeight(b.m_vPos, false) >= ent::building_well::LOW_GROUND + HIGH_GROUND_MARGIN;
}

void growingTown::keepTheWoodComing()
{
    if (woodStocked()) return;
    for (const townRun::placedBuilding& p : m_run.placed()) {
        ent::building& forestry = *p.m_pBuilding;
        if (!p.m_bStaffed || !isType(forestry, "building_forestry")) continue;
        // Woodcutters fell in pairs: a forestry left with one stands still,
        // and a builder is let go to take its waiting post when no man is
        // free.
        const int woodcutters = static_cast<int>(forestry.m_aWorkers.size());
        if (forestry.m_iWantedWorkers > woodcutters) {
            if (woodcutters < WOODCUTTERS_PAIR && m_run.town().idleMen() == 0)
                m_run.town().letABuilderGo(BUILDERS_FOR_THE_WOOD);
            return;
        }
        if (openPostsAsThePanelDoes(forestry, 1) == 1) return;
    }
}

void growingTown::keepAPostOpen()
{
    if (!world().m_aEntStats.isEmpty()) return;
    for (const char* kind : kGrowthPosts)
        for (const townRun::placedBuilding& p : m_run.placed())
            if (p.m_bStaffed && p.m_pRow->m_bWomenOnly && isType(*p.m_pBuilding, kind) &&
                openPostsAsThePanelDoes(*p.m_pBuilding, 1) == 1)
                return;
    for (const char* kind : woodStocked() ? kMenPostsWoodStocked : kMenPosts)
        for (const townRun::placedBuilding& p : m_run.placed())
            if (p.m_bStaffed && isType(*p.m_pBuilding, kind) && takesAnotherMan(*p.m_pBuilding) &&
                openPostsAsThePanelDoes(*p.m_pBuilding, 1) == 1)
                return;
    addAWorkplace();
}

bool growingTown::woodStocked()
{
    const float perFamily = WOOD_PER_FAMILY * static_cast<float>(world().m_aFamilies.size());
    return world().getResourceTotal(resource::WOOD, true) >= perFamily &&
           world().getResourceTotal(resource::FIREWOOD, true) >= perFamily;
}

bool growingTown::takesAnotherMan(const ent::building& b)
{
    // A fisherman rows one boat: a dock has work for no more men than boats.
    const auto* dock = dynamic_cast<const ent::building_fishery*>(&b);
    if (!dock) return true;
    int boats = 0;
    for (int i = 0; i < dock->m_iVehicleSlotCount; ++i) boats += dock->m_aVehicleSlots[i].m_pVehicle != nullptr;
    return b.m_iWantedWorkers < boats;
}

void growingTown::addAWorkplace()
{
    // The first year's sites are the founding table's; one workplace more
    // rises at a time, first in the build queue, and a ghost that found no
    // place waits a month.
    const double now = world().getGameTime();
    if (year() < 2 || now < m_dNextWorkplaceAt) return;
    if (m_pAddedWorkplace && m_pAddedWorkplace->m_eState != ent::building::ACTIVE) return;
    m_dNextWorkplaceAt = now + townRun::GAME_MONTH;
    const townRun::buildingRow& row =
        woodStocked() ? kDockRow : kMoreWorkRows[m_iWorkplaceTurn++ % std::size(kMoreWorkRows)];
    ent::building* b = m_run.placeLater(row);
    if (!b) return;
    m_pAddedWorkplace = b;
    ++m_iWorkplacesAdded;
    // The newcomers wait for its posts: its site goes first.
    world().mergeNewEntities();
    m_run.town().dragToTheFrontOfTheBuildQueue(*b);
}

void growingTown::chooseOrchardTrees()
{
    for (const townRun::placedBuilding& p : m_run.placed()) {
        auto* orchard = dynamic_cast<ent::building_orchard*>(p.m_pBuilding);
        if (!orchard || !p.m_bStaffed ||
            std::find(m_aOrchardsWithTrees.begin(), m_aOrchardsWithTrees.end(), orchard) != m_aOrchardsWithTrees.end())
            continue;
        m_aOrchardsWithTrees.push_back(orchard);
        (void)chooseOrchardTreesAsThePanelDoes(m_run.town(), *orchard, resource::APPLES);
        world().selectBuilding(nullptr);
    }
}

float growingTown::helpNeeded(const ent::family& f)
{
    const double now = world().getGameTime();
    const auto unmetFor = [now](float since, double timeout) { return now - since > NEED_UNMET_FOR * timeout; };
    if (f.m_flMoney < POOR_MONEY && (unmetFor(f.m_flLastFood, ent::family::NEED_TIMEOUT) ||
                                     unmetFor(f.m_flLastFirewood, ent::family::NEED_TIMEOUT)))
        return HELP_FOR_THE_POOR;
    // Between the two sums the family neither buys clothing nor is let off
    // wanting it.
    if (f.m_flMoney < ent::family::CLOTHES_MONEY || f.m_flMoney > CLOTHING_BUYERS_MONEY || f.getFoodFactor() < 1.0f)
        return 0.0f;
    const double timeout = ent::family::CLOTHES_TIMEOUT;
    if (!unmetFor(f.m_flLastClothes, timeout) && !unmetFor(f.m_flLastWarmClothes, timeout) &&
        !unmetFor(f.m_flLastShoes, timeout))
        return 0.0f;
    return CLOTHING_BUYERS_MONEY + ABOVE_THE_BUYERS - f.m_flMoney;
}

void growingTown::helpFamiliesInNeed()
{
    for (ent::family* f : world().m_aFamilies) {
        if (f->m_bMovingOut || f->m_bInTent || !f->m_pDwelling || !f->m_pDwelling->isHata()) continue;
        const float needed = helpNeeded(*f);
        if (needed <= 0.0f) continue;
        const int clicks = static_cast<int>(std::ceil(needed / HELP_PER_CLICK));
        m_iHelpClicks += townRun::giveFinancialHelpAsThePanelDoes(*f->m_pDwelling, clicks);
    }
}

bool growingTown::dealPendingFor(resource::type kind)
{
    worldMapPlayer player(m_run.town());
    for (const deal* d : player.map().m_aDeals)
        if (d->m_iResource == kind && d->m_bImport && (d->m_iTrips == 0 || d->m_iTripsDone < d->m_iTrips)) return true;
    return false;
}

ent::building* growingTown::tradingPost()
{
    for (const townRun::placedBuilding& p : m_run.placed())
        if (isType(*p.m_pBuilding, "building_trading_post")) return p.m_pBuilding;
    return nullptr;
}

float growingTown::foodOnTheMarket()
{
    float food = 0.0f;
    for (int32_t type = 1; type < resource::COUNT; ++type)
        if (resource::isFood(static_cast<resource::type>(type)))
            food += world().getMarketTotal(static_cast<resource::type>(type));
    return food;
}

float growingTown::foodInTown()
{
    float food = 0.0f;
    for (int32_t type = 1; type < resource::COUNT; ++type)
        if (resource::isFood(static_cast<resource::type>(type)))
            food += world().getResourceTotal(static_cast<resource::type>(type), true);
    return food;
}

void growingTown::sellWhatTheTownHolds()
{
    for (int32_t type = 1; type < resource::COUNT; ++type) {
        const auto kind = static_cast<resource::type>(type);
        if (!resource::isFood(kind)) continue;
        // A stall's keeper brings one basket at a time, from as far as the
        // docks: a food the stores hold much of goes on more stalls while
        // those that sell it run low.
        const float held = world().getResourceTotal(kind, true);
        if (held >= FOOD_WORTH_A_CARD) putOnAStall(kind, 1 + static_cast<int>(held / FOOD_PER_MORE_STALLS));
    }
}

bool growingTown::wantsToBuy(resource::type kind)
{
    const float families = static_cast<float>(world().m_aFamilies.size());
    // The stalls show no more than their shelves hold: the food the town
    // holds in its stores says whether more is wanted.
    if (resource::isFood(kind)) return foodInTown() < FOOD_PER_FAMILY * families;
    if (isClothing(kind)) return world().getResourceTotal(kind, true) < CLOTHING_PER_FAMILY * families;
    for (const workshopInput& input : kWorkshopInputs)
        if (input.m_eGood == kind)
            return !m_run.town().buildingsOfKind(input.m_szWorkshop).empty() &&
                   world().getResourceTotal(kind, true) < INPUT_IN_STORE;
    return false;
}

bool growingTown::buyFrom(const worldMapTown& seller, resource::type kind, float offer)
{
    worldMapPlayer player(m_run.town());
    uiWorldMap& map = player.map();
    bool dealt = false;
    bool sent = false;
    if (seller.m_iContactState == CONTACT_NONE) {
        // A contact lasts a month: the messenger goes again once it lapsed.
        sent = player.open() && player.sendMessenger(seller.m_iIndex);
        m_iMessengers += sent;
    } else if (seller.m_iContactState == CONTACT_OPEN && player.open()) {
        // A town sells only its whole offer of a kind.
        dealt = player.makeDeal(seller.m_iIndex, kind, true, {static_cast<int>(offer)});
    }
    if (map.m_bVisible) world().toggleWorldMap();
    if (dealt) {
        ++m_aDealsMade[kind];
        if (resource::isFood(kind) || isClothing(kind)) putOnAStall(kind);
    }
    return dealt || sent;
}

void growingTown::putOnAStall(resource::type kind, int stalls)
{
    // A card that sells nothing, or a good the town no longer holds, is
    // given to the new good. A good on more than one stall goes to the
    // newest stall that has none of it: the newest houses stand by it.
    std::vector<ent::building_shop*> staffed;
    int selling = 0;
    for (const townRun::placedBuilding& p : m_run.placed())
        if (auto* stall = dynamic_cast<ent::building_shop*>(p.m_pBuilding); stall && p.m_bStaffed) {
            staffed.push_back(stall);
            selling += stall->isOnSale(kind);
        }
    // The stalls that sell it keep up while they hold half their shelves.
    if (selling >= stalls ||
        (selling > 0 && world().getMarketTotal(kind) >= 0.5f * ent::building_shop::STOCK_PER_SLOT * selling))
        return;
    if (selling > 0) std::reverse(staffed.begin(), staffed.end());
    for (ent::building_shop* stall : staffed) {
        if (stall->isOnSale(kind)) continue;
        std::vector<resource::type> goods;
        for (int32_t good : stall->m_aSaleSlots) goods.push_back(static_cast<resource::type>(good));
        goods.resize(ent::building_shop::SLOTS, resource::NONE);
        for (resource::type& good : goods)
            if (good == resource::NONE || world().getResourceTotal(good, true) < 1.0f) {
                good = kind;
                townRun::chooseStallGoodsAsThePanelDoes(*stall, goods);
                return;
            }
    }
}

void growingTown::trade()
{
    ent::building* post = tradingPost();
    if (!post || post->m_eState != ent::building::ACTIVE || !post->m_pManager) return;
    sellWhatTheTownHolds();
    worldMapPlayer player(m_run.town());
    // One errand on the map a look: a messenger sent or a deal made. The
    // builders' nails go first, since without them no house rises; an
    // errand the map refuses (the treasury short of a deal) leaves the
    // look to the next good.
    for (const bool nails : {true, false})
        for (const worldMapTown& t : player.map().m_aTowns) {
            if (t.m_bOurTown || t.m_bRiver) continue;
            for (const ent::resource& offer : t.m_aOffers) {
                const auto kind = static_cast<resource::type>(offer.m_eType);
                if ((kind == resource::NAIL) != nails) continue;
                if (offer.m_flAmount < 1.0f || !wantsToBuy(kind) || dealPendingFor(kind)) continue;
                if (t.m_iContactState == CONTACT_MESSENGER_SENT) break;
                if (buyFrom(t, kind, offer.m_flAmount)) return;
            }
        }
}

void growingTown::frame()
{
    m_run.frame();
    ++m_iFrames;
    if (m_iFrames % PLAYER_LOOKS_EVERY != 0) return;
    // The founding table's men are the camp's until its families have
    // their houses: the player grows the town from then on.
    if (!m_bCampHoused && m_run.housesWait()) return;
    if (!m_bCampHoused) m_run.keepBuilders(BUILDERS_KEPT);
    m_bCampHoused = true;
    if (year() > m_iYearPlaced) placeTheYearsRows(year());
    keepHousesAhead();
    moveOnFromAStuckSite();
    keepWaterNearTheHouses();
    keepTheWoodComing();
    keepBuildersAtWork();
    keepAPostOpen();
    chooseOrchardTrees();
    helpFamiliesInNeed();
    if (m_iFrames % TRADER_LOOKS_EVERY == 0) trade();
}

void growingTown::runFor(double gameSeconds, const std::function<void()>& eachFrame)
{
    const double end = world().getGameTime() + gameSeconds;
    while (world().getGameTime() < end) {
        frame();
        if (eachFrame) eachFrame();
    }
}

std::string growingTown::offersOnTheMap()
{
    std::ostringstream out;
    worldMapPlayer player(m_run.town());
    for (const worldMapTown& t : player.map().m_aTowns) {
        if (t.m_bOurTown) continue;
        out << "town " << t.m_iIndex << (t.m_bRiver ? " (river)" : "") << " offers";
        for (const ent::resource& offer : t.m_aOffers)
            out << " " << offer.m_flAmount << " of " << static_cast<int>(offer.m_eType);
        out << "; ";
    }
    return out.str();
}

std::string growingTown::summary()
{
    std::ostringstream out;
    int openBuilderPlaces = 0;
    for (const char* kind : kBuilders)
        for (ent::building* office : m_run.town().buildingsOfKind(kind)) openBuilderPlaces += office->m_iWantedWorkers;
    out << "houses added " << m_iHousesAdded << " (" << m_iSitesMovedOn << " moved to the front)"
        << " (" << m_iHousesUnplaced << " found no place), " << housesAhead() << " free or rising; builders "
        << builders() << " of " << openBuilderPlaces << "; open posts " << world().m_aEntStats.size() << "; idle men "
        << m_run.town().idleMen() << "; workplaces added " << m_iWorkplacesAdded << "; treasury "
        << world().m_flTreasury << "; clothing deals";
    for (const auto& [kind, count] : m_aDealsMade) out << " " << count << "x" << static_cast<int>(kind);
    out << "; wood " << world().getResourceTotal(resource::WOOD, true) << ", firewood "
        << world().getResourceTotal(resource::FIREWOOD, true) << ", thatch "
        << world().getResourceTotal(resource::THATCH, true) << ", nails "
        << world().getResourceTotal(resource::NAIL, true) << ", iron " << world().getResourceTotal(resource::IRON, true)
        << "; food on the market " << foodOnTheMarket() << " (in store";
    // A kind held in store but offered on no stall shows whether the stalls
    // or the town's supply run short.
    for (int32_t type = 1; type < resource::COUNT; ++type) {
        const auto kind = static_cast<resource::type>(type);
        if (!resource::isFood(kind)) continue;
        const float held = world().getResourceTotal(kind, true);
        if (held >= 1.0f) out << " " << static_cast<int>(held) << "x" << type << "/" << world().getMarketTotal(kind);
    }
    out << "); clothes " << world().getResourceTotal(resource::CLOTHES, true) << ", warm "
        << world().getResourceTotal(resource::WARM_CLOTHES, true) << ", shoes "
        << world().getResourceTotal(resource::SHOES, true);
    for (ent::building* forestry : m_run.town().buildingsOfKind("building_forestry"))
        out << "; forestry " << forestry->m_aWorkers.size() << " of " << forestry->m_iWantedWorkers << " \""
            << wideToUtf8(forestry->getStatusText()).c_str() << "\"";
    float drinkingWater = 0.0f;
    const int wells = static_cast<int>(m_run.town().buildingsOfKind("building_well").size());
    for (ent::building* b : m_run.town().buildingsOfKind("building_well"))
        drinkingWater += b->getResourceAmount(resource::DRINKING_WATER, true, false);
    out << "; wells " << wells << " (" << wells - drinkingWells() << " on low ground, " << drinkingWells(true)
        << " giving drinking water), drinking water " << drinkingWater;
    out << "; financial help " << m_iHelpClicks << " clicks";
    // Families a tenth of the way to leaving for want of clothing: their
    // money and how far the nearest stall selling each kind stands.
    for (ent::family* f : world().m_aFamilies) {
        if (f->m_bMovingOut || !f->m_pDwelling) continue;
        const double now = world().getGameTime();
        const float since = std::min({f->m_flLastClothes, f->m_flLastWarmClothes, f->m_flLastShoes});
        if (now - since < 0.1 * ent::family::CLOTHES_TIMEOUT) continue;
        out << "; unclothed family (money " << f->m_flMoney << ", clothes "
            << static_cast<int>(now - f->m_flLastClothes) << ", warm " << static_cast<int>(now - f->m_flLastWarmClothes)
            << ", shoes " << static_cast<int>(now - f->m_flLastShoes) << " ago)";
        for (const resource::type kind : kClothing) {
            float nearest = 1e9f;
            for (ent::base* e : world().m_aBuildings)
                if (auto* shop = dynamic_cast<ent::building_shop*>(ent::asBuilding(e));
                    shop && shop->m_eState == ent::building::ACTIVE && shop->sellsResource(kind))
                    nearest = std::min(nearest, (shop->m_vPos - f->m_pDwelling->m_vPos).length());
            out << " " << static_cast<int>(kind) << " sold at " << nearest;
        }
    }
    int tents = 0;
    for (ent::family* f : world().m_aFamilies) tents += f->m_bInTent;
    out << "; " << tents << " families in tents";
    const auto describeSite = [&](const char* label, ent::building* site) {
        if (!site) return;
        out << "; " << label << ": " << site->m_sTypeName.c_str() << " "
            << static_cast<int>(100.0f * site->getConstructionProgress()) << "% \""
            << wideToUtf8(site->getStatusText()).c_str() << "\"";
        for (int32_t tree : site->m_aTreesToRemove) {
            const bool known = tree >= 0 && tree < world().m_aTrees.size() && world().m_aTrees[tree];
            out << " [tree " << tree << " state " << (known ? world().m_aTrees[tree]->m_iState : -1)
                << (world().m_aChopList.contains(tree) ? " listed" : "") << "]";
        }
    };
    // Families a week without food or water in the house: how far the
    // nearest stall that sells food, or the nearest well, stands.
    const double now = world().getGameTime();
    for (ent::family* f : world().m_aFamilies) {
        if (f->m_bMovingOut || !f->m_pDwelling) continue;
        const bool hungry = now - f->m_flLastFood > ent::base::WEEK;
        const bool thirsty = now - f->m_flLastWater > ent::base::WEEK;
        if (!hungry && !thirsty) continue;
        float stall = 1e9f, well = 1e9f;
        for (ent::base* e : world().m_aBuildings) {
            auto* b = ent::asBuilding(e);
            if (!b || b->m_eState != ent::building::ACTIVE) continue;
            const float d = (b->m_vPos - f->m_pDwelling->m_vPos).length();
            if (auto* shop = dynamic_cast<ent::building_shop*>(b)) {
                bool food = false;
                for (int32_t good : shop->m_aSaleSlots)
                    food |= resource::isFood(static_cast<resource::type>(good)) &&
                            shop->sellsResource(static_cast<resource::type>(good));
                if (food) stall = std::min(stall, d);
            } else if (b->isWell()) {
                well = std::min(well, d);
            }
        }
        out << "; " << (hungry ? "hungry" : "") << (thirsty ? " thirsty" : "") << " family (money " << f->m_flMoney
            << ", food " << static_cast<int>((now - f->m_flLastFood) / ent::base::WEEK) << " weeks, water "
            << static_cast<int>((now - f->m_flLastWater) / ent::base::WEEK) << " weeks) stall at " << stall
            << ", well at " << well;
    }
    describeSite("queue head", world().m_aProjects.isEmpty() ? nullptr : ent::asBuilding(world().m_aProjects[0]));
    describeSite("builders at", world().getNextProject(false, false));
    if (!m_aUnplaced.empty()) {
        out << "; no place for";
        for (const char* type : m_aUnplaced) out << " " << type;
    }
    return out.str();
}
