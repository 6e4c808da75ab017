#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "buildings/production/building_well.h"
#include "buildings/town/building_forestry.h"
#include "buildings/town/building_tree_harvest.h"
#include "buildings/town/building_tree_plant.h"
#include "core/utf.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/support/field_drawing.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_town.h"
#include "world/map_view.h"
#include "world/tree_instance.h"

namespace {

using ent::resource;

// How often the scenario looks at the town, in frames.
constexpr int kLookEvery = 20;
constexpr double kMonth = scenarioTown::GAME_MONTH;
// The new producers stand within this of the house they serve.
constexpr float kNeighbourhood = 500.0f;

// What the town showed while it ran, gathered as it happened.
struct scenarioSeen {
    bool m_bWoodMade = false;
    bool m_bFirewoodMade = false;
    // Held stock above its limit, with the product's name.
    std::string m_sOverLimit;
    bool m_bFirewoodBoughtAtTheForestry = false;
    bool m_bWaterDrawnAtTheWell = false;
    bool m_bThatchMade = false;
    // Thatch on its way to the site: from the thatchery by cart, or by hand
    // when every cart was out; left over in a builder's cart from his last
    // trip; or fetched from the camp's store, which is farther.
    bool m_bThatchCartedToTheSite = false;
    bool m_bThatchCarriedToTheSite = false;
    bool m_bLeftoverThatchToTheSite = false;
    bool m_bThatchFromTheStoreToTheSite = false;
    // The trees felling sites stood at, in the order they were opened.
    std::vector<int> m_aFelled;
};

bool planUses(const ai::task& plan, const ent::base* building, int resourceType, bool taking)
{
    for (const ai::action* step : plan.m_aActions) {
        if (!step || step->_pEnt != building || step->m_iKind != ai::action::TRANSFER_RESOURCE) continue;
        if (resourceType >= 0 && step->m_iResource != resourceType) continue;
        if (taking == (step->m_flAmount < 0.0f)) return true;
    }
    return false;
}

// Whether the plan loads this good at any building, not from a cart it
// already pulls.
bool planTakesFromABuilding(const ai::task& plan, int resourceType)
{
    for (const ai::action* step : plan.m_aActions)
        if (step && step->m_iKind == ai::action::TRANSFER_RESOURCE && step->m_iResource == resourceType &&
            step->m_flAmount < 0.0f && ent::asBuilding(step->_pEnt))
            return true;
    return false;
}

// The town of the forestry, thatchery and well, started once for the suite:
// every test of it plays the next part of the same game.
class ForestryScenarioThreads : public scenarioSuite {
protected:
    // Runs the town until `done` answers true or this much game time has
    // gone, looking at it every few frames; whether `done` answered true.
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(most, kLookEvery, look, done);
    }

    static void look()
    {
        scenarioSeen& seen = s_seen;
        if (ent::building* forestry = s_forestry) {
            seen.m_bWoodMade |= forestry->getResourceAmount(resource::WOOD, false, false) > 0.0f;
            seen.m_bFirewoodMade |= forestry->getResourceAmount(resource::FIREWOOD, false, false) > 0.0f;
            // A worker starts a batch while the free stock is under the limit,
            // so the batches of workers who started together each come in:
            // the stock may pass the limit by all but one of them, never more.
            const float batchesUnderWay =
                std::max(0.0f, static_cast<float>(forestry->m_aWorkers.size()) - 1.0f) *
                std::max(ent::building_forestry::LOG_WOOD, ent::building_forestry::LOG_FIREWOOD);
            for (resource::type product : {resource::LOGS, resource::WOOD, resource::FIREWOOD}) {
                const float allowed = product == resource::LOGS ? 1.0f : 1.0f + batchesUnderWay;
                const float held = forestry->getResourceAmount(product, false, true);
                if (seen.m_sOverLimit.empty() && held > forestry->getStockLimit(product) + allowed)
                    seen.m_sOverLimit = std::string(wideToUtf8(resource::getNameByValue(product)).c_str()) + " " +
                                        std::to_string(held) + " of " +
                                        std::to_string(forestry->getStockLimit(product)) + " with " +
                                        std::to_string(forestry->m_aWorkers.size()) + " workers";
            }
        }
        for (ent::building* site : town().buildingsOfKind("building_tree_harvest")) {
            const int tree = static_cast<ent::building_tree_harvest*>(site)->m_iTreeIndex;
            if (std::find(seen.m_aFelled.begin(), seen.m_aFelled.end(), tree) == seen.m_aFelled.end())
                seen.m_aFelled.push_back(tree);
        }
        if (s_thatchery) seen.m_bThatchMade |= s_thatchery->getResourceAmount(resource::THATCH, false, false) > 0.0f;
        if (s_well && s_well->m_pUser) {
            auto* user = dynamic_cast<ent::citizen*>(s_well->m_pUser);
            seen.m_bWaterDrawnAtTheWell |=
                user && user->m_pTask && user->m_pTask->m_iType == ai::PLAN_GET_DRINKING_WATER;
        }
        for (ent::base* e : world().m_aCitizens) {
            auto* c = dynamic_cast<ent::citizen*>(e);
            if (!c || !c->m_pTask) continue;
            const ai::task& plan = *c->m_pTask;
            if (plan.m_iType == ai::PLAN_BUY_FIREWOOD && planUses(plan, s_forestry, resource::FIREWOOD, true))
                seen.m_bFirewoodBoughtAtTheForestry = true;
            if (!s_thatchSite || !planUses(plan, s_thatchSite, resource::THATCH, false)) continue;
            if (planUses(plan, s_thatchery, resource::THATCH, true))
                (c->getCart() ? seen.m_bThatchCartedToTheSite : seen.m_bThatchCarriedToTheSite) = true;
            else if (planUses(plan, town().campStorage(), resource::THATCH, true))
                seen.m_bThatchFromTheStoreToTheSite = true;
            else if (c->getCart() && !planTakesFromABuilding(plan, resource::THATCH))
                seen.m_bLeftoverThatchToTheSite = true;
        }
    }

    static std::string stateOf(ent::building* b)
    {
        if (!b) return "not placed";
        return std::string(b->m_sTypeName.c_str()) + " in state " + std::to_string(b->m_eState) + ": " +
               wideToUtf8(b->getStatusText()).c_str();
    }

    static inline scenarioSeen s_seen;
    static inline ent::building* s_house = nullptr;
    static inline ent::building* s_secondHouse = nullptr;
    static inline ent::building* s_clayPit = nullptr;
    static inline ent::building* s_forestry = nullptr;
    static inline ent::building* s_thatchery = nullptr;
    static inline ent::building_well* s_well = nullptr;
    static inline ent::building* s_thatchSite = nullptr;
    static inline int s_markedTree = -1;
    // The construction sites' trees waiting to be felled when the player
    // marked his.
    static inline int s_sitesTreesBeforeMark = 0;
    static inline int s_seedlingTree = -1;
};

// The nearest old standing tree of the town's island to a point.
int nearestOldTree(uiMapView& w, const vec3& from)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < w.m_aTrees.size(); ++i) {
        const TreeInstance* t = w.m_aTrees[i];
        if (!t || t->m_iState != TreeInstance::WILD || t->m_iIsland != w.m_iMainIsland) continue;
        if (w.getGameTime() - t->m_flBirthTime < scenarioTown::GAME_YEAR * 2.5) continue;
        const float d = vec2(t->m_vPos.x - from.x, t->m_vPos.z - from.z).length();
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

TEST_F(ForestryScenarioThreads, ThePlayerPlacesTheProducersFromTheBuildBarAndMarksATree)
{
    // Two houses go down first, as a new player puts them, and the clay pit
    // that brings their clay only after the producers.
    ASSERT_EQ(world().getResourceTotal(resource::CLAY, true), 0.0f) << "the camp holds clay";
    s_house = town().placeFromBuildBar("building_hata");
    ASSERT_NE(s_house, nullptr) << "no valid place for a house: " << town().ghostProblems();
    const vec3 home = s_house->m_vPos;
    s_secondHouse = town().placeFromBuildBar("building_hata", home, 60.0f, kNeighbourhood);
    ASSERT_NE(s_secondHouse, nullptr) << "no valid place for a second house: " << town().ghostProblems();
    s_well = dynamic_cast<ent::building_well*>(town().placeFromBuildBar("building_well", home, 60.0f, kNeighbourhood));
    ASSERT_NE(s_well, nullptr) << "no valid place for a well near the house: " << town().ghostProblems();
    s_forestry = town().placeFromBuildBar("building_forestry", home, 100.0f, kNeighbourhood);
    ASSERT_NE(s_forestry, nullptr) << "no valid place for a forestry near the house: " << town().ghostProblems();
    s_clayPit = town().placeFromBuildBar("building_clay_pit");
    ASSERT_NE(s_clayPit, nullptr) << "no valid place for a clay pit: " << town().ghostProblems();
    s_thatchery = town().placeFromBuildBar("building_thatchery");
    ASSERT_NE(s_thatchery, nullptr) << "no valid place for a thatchery: " << town().ghostProblems();
    for (ent::building* b :
         {s_house, s_secondHouse, static_cast<ent::building*>(s_well), s_forestry, s_clayPit, s_thatchery})
        EXPECT_NE(b->m_eState, ent::building::PLACING) << b->m_sTypeName.c_str() << " is still a ghost";
    EXPECT_EQ(world().m_aProjects[0], s_house) << "the first house heads the build queue";

    // An ash tree from the Decoration bar leaves a seedling for a forester.
    const int treesBefore = world().m_aTrees.size();
    EXPECT_EQ(town().placeFromBuildBar("building_tree-tree_yasen", s_forestry->m_vPos, 150.0f, kNeighbourhood),
              nullptr);
    ASSERT_TRUE(town().seedlingPlaced()) << "no valid place for an ash tree: " << town().ghostProblems();
    ASSERT_EQ(world().m_aTrees.size(), treesBefore + 1);
    s_seedlingTree = treesBefore;
    // The player's own tree is one the forestry is never to fell.
    EXPECT_EQ(world().m_aTrees[s_seedlingTree]->m_iState, TreeInstance::ORCHARD_SEEDLING);
    EXPECT_EQ(world().m_aTrees[s_seedlingTree]->m_flScale, 0.0f) << "a seedling stands unseen until planted";
    world().mergeNewEntities();
    bool marker = false;
    for (ent::building* b : town().buildingsOfKind("building_tree_plant"))
        marker |= static_cast<ent::building_tree_plant*>(b)->m_iTreeIndex == s_seedlingTree;
    EXPECT_TRUE(marker) << "the seedling has no marker";

    // The player marks an old tree near the forestry for removal in its popup.
    s_markedTree = nearestOldTree(world(), s_forestry->m_vPos + vec3(300.0f, 0.0f, 0.0f));
    ASSERT_GE(s_markedTree, 0) << "no old tree on the town's island";
    s_sitesTreesBeforeMark = world().m_aChopList.size();
    ASSERT_TRUE(town().markTreeForRemoval(s_markedTree)) << "the tree popup did not mark the tree";
    EXPECT_EQ(world().m_aManualChopList.size(), 1);
}

// The houses wait for clay that nobody in town has: the builders pass them
// over for the sites behind them, the clay pit among them, and come back to
// the houses once it digs.
TEST_F(ForestryScenarioThreads, TheBuildersRaiseThemAndThePanelsHireWorkers)
{
    ASSERT_NE(s_thatchery, nullptr);
    bool forestryStaffed = false, thatcheryStaffed = false;
    bool housesBeforeThePit = false;
    const auto active = [](const ent::building* b) { return b->m_eState == ent::building::ACTIVE; };
    const bool built = runUntil(8 * kMonth, [&] {
        if (!forestryStaffed && active(s_forestry)) forestryStaffed = openPostsAsThePanelDoes(*s_forestry, 4) == 4;
        if (!thatcheryStaffed && active(s_thatchery)) thatcheryStaffed = openPostsAsThePanelDoes(*s_thatchery, 2) == 2;
        housesBeforeThePit |= !active(s_clayPit) && (active(s_house) || active(s_secondHouse));
        return forestryStaffed && thatcheryStaffed && active(s_well) && active(s_house) && active(s_secondHouse);
    });
    EXPECT_TRUE(built) << stateOf(s_forestry) << "; " << stateOf(s_thatchery) << "; " << stateOf(s_well) << "; "
                       << stateOf(s_clayPit) << "; " << stateOf(s_house) << "; " << stateOf(s_secondHouse);
    EXPECT_TRUE(active(s_clayPit));
    EXPECT_FALSE(housesBeforeThePit) << "a house stood before the pit that brings its clay";
    // The town's unemployed take the opened posts in their own job search.
    EXPECT_TRUE(runUntil(kMonth, [] { return s_forestry->m_aWorkers.size() >= 2; }))
        << "the forestry found no pair of woodcutters: " << s_forestry->m_aWorkers.size();
    EXPECT_TRUE(runUntil(kMonth, [] { return !s_thatchery->m_aWorkers.isEmpty(); })) << "the thatchery found nobody";
}

TEST_F(ForestryScenarioThreads, PairsFellTheMarkedTreeFirstAndLogsBecomeWoodAndFirewood)
{
    ASSERT_GE(s_markedTree, 0);
    ASSERT_EQ(s_forestry->m_eState, ent::building::ACTIVE);
    const TreeInstance& marked = *world().m_aTrees[s_markedTree];
    EXPECT_TRUE(runUntil(3 * kMonth, [&] { return marked.m_iState == TreeInstance::CUT; }))
        << "the marked tree stands in state " << marked.m_iState;
    // Only the trees the construction sites asked for go before it.
    const auto at = std::find(s_seen.m_aFelled.begin(), s_seen.m_aFelled.end(), s_markedTree);
    ASSERT_NE(at, s_seen.m_aFelled.end()) << "no felling site stood at the marked tree";
    EXPECT_LE(at - s_seen.m_aFelled.begin(), s_sitesTreesBeforeMark)
        << "a tree the forestry chose itself was felled before the marked one";
    EXPECT_TRUE(runUntil(3 * kMonth, [] { return s_seen.m_bWoodMade && s_seen.m_bFirewoodMade; }))
        << "wood made: " << s_seen.m_bWoodMade << ", firewood made: " << s_seen.m_bFirewoodMade << "; "
        << stateOf(s_forestry);
    EXPECT_EQ(s_seen.m_sOverLimit, "") << "the forestry held more than its limit";
}

TEST_F(ForestryScenarioThreads, AForesterPlantsTheAshSeedling)
{
    ASSERT_GE(s_seedlingTree, 0);
    const TreeInstance& ash = *world().m_aTrees[s_seedlingTree];
    EXPECT_TRUE(runUntil(3 * kMonth, [&] { return ash.m_flScale > 0.0f; }))
        << "the seedling stands unplanted in state " << ash.m_iState;
    EXPECT_EQ(ash.m_iState, TreeInstance::PLANTED) << "the player's tree is no forest tree to fell";
    EXPECT_TRUE(town().buildingsOfKind("building_tree_plant").empty() ||
                runUntil(kMonth, [] { return town().buildingsOfKind("building_tree_plant").empty(); }))
        << "the seedling's marker fades away";
}

// "Plant trees" in the forestry's panel lays out a reforestation area corner
// by corner; it fills with a grid of seedling sites the foresters plant.
TEST_F(ForestryScenarioThreads, AnAreaLaidFromTheForestrysPanelIsPlantedByItsForesters)
{
    ASSERT_EQ(s_forestry->m_eState, ent::building::ACTIVE);
    // The smallest square a field takes: six rows of six seedlings, 28 apart.
    constexpr float kSide = 150.0f;
    const auto treeStandsOn = [](const vec3& corner) {
        for (const TreeInstance* t : world().m_aTrees)
            if (t->m_flScale > 0.0f && t->m_vPos.x > corner.x - 10.0f && t->m_vPos.x < corner.x + kSide + 10.0f &&
                t->m_vPos.z > corner.z - 10.0f && t->m_vPos.z < corner.z + kSide + 10.0f)
                return true;
        return false;
    };
    std::string refusal;
    ent::building_grain_field* area = nullptr;
    for (float r = 150.0f; r < kNeighbourhood && !area; r += 50.0f)
        for (int k = 0; k < 8 && !area; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            const vec3 at = s_forestry->m_vPos + vec3(r * std::cos(a), 0.0f, r * std::sin(a));
            if (treeStandsOn(at) || !drawSquareFieldFromPanel(town(), *s_forestry, "Plant trees", at, kSide, refusal))
                continue;
            for (int i = world().m_aBuildings.size() - 1; i >= 0 && !area; --i)
                area = dynamic_cast<ent::building_grain_field*>(world().m_aBuildings[i]);
        }
    ASSERT_NE(area, nullptr) << "no reforestation area could be laid out; the last refusal: " << refusal;
    EXPECT_EQ(area->m_iCrop, fieldCrops::REFORESTATION);
    // An area needs no builders: it appears and stands.
    ASSERT_TRUE(runUntil(kMonth / 10, [&] { return area->m_eState == ent::building::ACTIVE; }))
        << "the area is in state " << area->m_eState;
    world().mergeNewEntities();
    EXPECT_EQ(area->m_aSeedlings.size(), 36);
    EXPECT_EQ(std::string(wideToUtf8(area->reforestationStatus()).c_str()), "Planting trees. 36 left");

    std::vector<int> sites;
    for (ent::building* b : town().buildingsOfKind("building_tree_plant")) {
        auto* site = static_cast<ent::building_tree_plant*>(b);
        if (site->m_pOwner == area) sites.push_back(site->m_iTreeIndex);
    }
    ASSERT_EQ(sites.size(), 36u) << "every seedling site belongs to the area";
    EXPECT_TRUE(runUntil(12 * kMonth, [&] { return area->m_aSeedlings.isEmpty(); }))
        << area->m_aSeedlings.size() << " sites unplanted; " << wideToUtf8(area->reforestationStatus()).c_str();
    for (int tree : sites) EXPECT_GT(world().m_aTrees[tree]->m_flScale, 0.0f) << "tree " << tree << " unplanted";
}

TEST_F(ForestryScenarioThreads, TheHouseholdBuysFirewoodAtTheForestryAndDrawsWaterAtTheWell)
{
    ASSERT_NE(s_house, nullptr);
    EXPECT_TRUE(runUntil(3 * kMonth, [] { return s_house->m_pFamily != nullptr; })) << "nobody moved into the house";
    EXPECT_TRUE(
        runUntil(4 * kMonth, [] { return s_seen.m_bFirewoodBoughtAtTheForestry && s_seen.m_bWaterDrawnAtTheWell; }))
        << "firewood bought at the forestry: " << s_seen.m_bFirewoodBoughtAtTheForestry
        << ", water drawn at the well: " << s_seen.m_bWaterDrawnAtTheWell;
}

TEST_F(ForestryScenarioThreads, ReedBecomesThatchThatTheCartsTakeToASite)
{
    ASSERT_NE(s_thatchery, nullptr);
    EXPECT_TRUE(
        runUntil(3 * kMonth, [] { return s_thatchery->getResourceAmount(resource::THATCH, false, false) >= 200.0f; }))
        << "thatch made: " << s_thatchery->getResourceAmount(resource::THATCH, false, false) << "; "
        << stateOf(s_thatchery);
    // A site beside the thatchery, far from the camp's store, takes its
    // thatch from there.
    s_thatchSite = town().placeFromBuildBar("building_cart_parking", s_thatchery->m_vPos, 80.0f, kNeighbourhood);
    ASSERT_NE(s_thatchSite, nullptr) << "no valid place for a cart parking: " << town().ghostProblems();
    // A builder takes a cart when one stands idle and carries the thatch by
    // hand when all are out; a cart still holding thatch from its last site
    // unloads that first. The camp's store, farther away, is not asked.
    EXPECT_TRUE(runUntil(
        3 * kMonth, [] { return s_seen.m_bThatchCartedToTheSite || s_thatchSite->m_eState == ent::building::ACTIVE; }));
    EXPECT_TRUE(s_seen.m_bThatchCartedToTheSite || s_seen.m_bThatchCarriedToTheSite ||
                s_seen.m_bLeftoverThatchToTheSite)
        << "no thatch went to the site from the thatchery or a builder's cart; " << stateOf(s_thatchSite);
    EXPECT_FALSE(s_seen.m_bThatchFromTheStoreToTheSite)
        << "the site fetched its thatch from the camp's store, past the thatchery with "
        << s_thatchery->getResourceAmount(resource::THATCH, false, false);
}

} // namespace
