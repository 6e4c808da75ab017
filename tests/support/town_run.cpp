#include "tests/support/town_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/morvena.h"
#include "app/ui/ui_main_frame.h"
#include "app/ui/ui_scrollable_box.h"
#include "assets/model.h"
#include "assets/model_loader.h"
#include "buildings/building.h"
#include "buildings/town/building_shop.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_slot_card.h"
#include "save/level_settings.h"
#include "tests/app/ui/ui_world.h"
#include "tests/support/hud_rig.h"
#include "tests/support/panel_hiring.h"
#include "world/map_view.h"
#include "world/nav/nav_thread.h"
#include "world/placement/ghost.h"

namespace {

using ent::resource;

constexpr const char* kLevel = "level06";
// The camp's tents stand 210 from its centre; the town starts beyond them.
constexpr float kTownNearest = 280.0f;
constexpr float kTownFarthest = 2400.0f;
constexpr float kCampFarthest = 600.0f;

// What the clay pit, the stone camp, the forestry and the thatchery would
// keep in store: the camp storage is topped up to it once a month. The town
// of buildingsToPlace() asks about 41,600 wood, 13,000 clay, 5,700 thatch and
// 1,200 stone in all, and its households burn firewood.
struct missingProduce {
    resource::type m_eType;
    float m_flMonthly;
};
// clang-format off
const missingProduce kMissingProducers[] = {
    {resource::WOOD, 4000.0f},
    {resource::CLAY, 1500.0f},
    {resource::THATCH, 700.0f},
    {resource::STONE, 600.0f},
    {resource::FIREWOOD, 600.0f},
};
// clang-format on

bool producedByMissingProducers(resource::type type)
{
    for (const missingProduce& p : kMissingProducers)
        if (p.m_eType == type) return true;
    return false;
}

template <class Widget>
std::vector<Widget*> childrenOf(uiBox& box)
{
    std::vector<Widget*> found;
    for (uiBox* child : box.m_aChildren)
        if (auto* w = dynamic_cast<Widget*>(child)) found.push_back(w);
    return found;
}

// A click as the window procedure hands it: pressed and released inside one
// dispatch, so a box the click closes is freed after it.
void clickBox(morvena& ui, uiBox& box)
{
    morvena::dispatchScope scope(ui);
    box.onLeftDown();
    box.onLeftUp();
}

} // namespace

townRun::townRun(uint32_t seed) : m_previousFolder(std::filesystem::current_path())
{
    // The game reads its files relative to its own folder.
    std::filesystem::current_path(VADREL_GAME_DIR);
    seedGameRandom(seed);
    uiMapView& w = world();
    w.m_sMapFolder = VADREL_GAME_DIR "/";
    w.m_fnProcessorCount = [] { return 3; };
    installNavThreads(w);
}

townRun::~townRun()
{
    m_pHeadless.reset();
    ent::citizen::forgetModels();
    std::filesystem::current_path(m_previousFolder);
}

const std::vector<townRun::buildingRow>& townRun::buildingsToPlace()
{
    // clang-format off
    static const std::vector<buildingRow> rows = {
        {"building_hata", 8, 0, {}},
        {"building_tavern", 1, 1, {}},
        {"building_shop", 2, 1, {resource::FIREWOOD}},
        {"building_granary", 1, 1, {}},
        {"building_carpenter", 1, 2, {}},
        {"building_cart_parking", 1, 0, {}},
        {"building_cart_shed", 1, 1, {}},
        {"building_warehouse", 1, 1, {}},
        {"building_construction_office", 1, 2, {}},
        {"building_primary_school", 1, 1, {}},
        {"building_platform", 1, 0, {}},
        {"building_rada", 1, 0, {}},
        {"building_chapel-building_small_chapel1", 1, 0, {}},
        {"building_bench-building_bench", 1, 0, {}},
    };
    // clang-format on
    return rows;
}

bool townRun::start()
{
    uiMapView& w = world();
    // As the game comes up: the models first, then the world with its
    // catalogue, skeletons and threads, then the level the menu starts.
    modelLoadFailure failure;
    if (!loadAllModels(w.m_assets, failure)) {
        m_sFailure = "the game's models did not load: " + failure.m_sFile + ": " + failure.m_sReason;
        return false;
    }
    w.init();
    if (!w.startLevel(str(kLevel), true, 1)) {
        m_sFailure = "the level did not start";
        return false;
    }
    if (!foundCampThroughTheGhost()) return false;
    w.mergeNewEntities();
    supplyWhatTheMissingProducersWouldBring();
    placeTheTown();
    w.mergeNewEntities();
    return true;
}

std::string townRun::ghostProblems()
{
    std::string text;
    for (int flag = 0; flag < placementFlags::COUNT; ++flag)
        if (world().m_problems[flag]) text += std::string(text.empty() ? "" : ", ") + placementFlagText(flag);
    return text;
}

bool townRun::foundCampThroughTheGhost()
{
    uiMapView& w = world();
    pressCampButton(w);
    const vec3 start = w.m_pLevel->m_vStart;
    if (!moveGhostToValidPlaceNear(w, start, 0.0f, kCampFarthest)) {
        moveGhostTo(w, start.x, start.z);
        m_sFailure = "the camp ghost found no valid place near the level's start (there: " + ghostProblems() + ")";
        w.cancelPlacement();
        return false;
    }
    m_vCamp = vec3(w.m_vIP.x, 0.0f, w.m_vIP.z);
    if (!w.m_pHover) {
        m_sFailure = "the camp button started no camp ghost";
        return false;
    }
    if (!releaseGhost(w) || !w.m_bCampFounded) {
        m_sFailure = "releasing the camp ghost founded no camp";
        return false;
    }
    return true;
}

ent::building* townRun::placeThroughTheBuildGhost(const char* type)
{
    uiMapView& w = world();
    w.startHoverBuilding(str(type));
    auto* ghost = dynamic_cast<ent::building*>(w.m_pHover);
    if (!ghost || !moveGhostToValidPlaceNear(w, m_vCamp, kTownNearest, kTownFarthest)) {
        w.cancelPlacement();
        return nullptr;
    }
    if (!releaseGhost(w)) return nullptr;
    // A player puts down one building a frame at most, and the frame takes
    // the new one into the world's lists before the next ghost is tested
    // against them.
    w.mergeNewEntities();
    return ghost;
}

void townRun::placeTheTown()
{
    for (const buildingRow& row : buildingsToPlace())
        for (int i = 0; i < row.m_iCount; ++i) {
            ent::building* b = placeThroughTheBuildGhost(row.m_szType);
            if (!b) {
                m_aUnplaced.push_back(row.m_szType);
                continue;
            }
            m_aPlaced.push_back(placedBuilding{b, &row, materialsExist(*b), false});
        }
}

std::map<resource::type, float> townRun::materialsOf(const ent::building& b)
{
    std::map<resource::type, float> materials;
    for (const buildingPart* part : b.m_aParts)
        for (const buildStep& step : part->m_aBuildSteps)
            if (step.m_pStage && step.m_pStage->m_iResource != resource::NONE)
                materials[static_cast<resource::type>(step.m_pStage->m_iResource)] += step.m_pStage->m_flAmount;
    return materials;
}

bool townRun::materialsExist(ent::building& b)
{
    for (const auto& [type, amount] : materialsOf(b))
        if (!producedByMissingProducers(type) && world().getResourceTotal(type, true) < 1.0f) return false;
    return true;
}

ent::building* townRun::campStorage()
{
    for (ent::base* e : world().m_aBuildings)
        if (e && e->m_sTypeName == "building_camp_storage") return static_cast<ent::building*>(e);
    return nullptr;
}

void townRun::supplyWhatTheMissingProducersWouldBring()
{
    ent::building* store = campStorage();
    if (!store)
        for (ent::base* e : world().m_aBuildings)
            if (e && e->isWarehouse() && static_cast<ent::building*>(e)->m_eState == ent::building::ACTIVE)
                store = static_cast<ent::building*>(e);
    m_dNextSupply = world().getGameTime() + GAME_MONTH;
    if (!store) return;
    for (const missingProduce& p : kMissingProducers) {
        const float held = store->getResourceAmount(p.m_eType, false, false);
        if (held < p.m_flMonthly) store->addResource(p.m_eType, p.m_flMonthly - held);
    }
}

void townRun::chooseStallGoodsAsThePanelDoes(ent::building_shop& stall, const std::vector<resource::type>& goods)
{
    hudRig ui;
    auto* panel = new uiBuildingProperties(vec2(1500, 0), vec2(420, 1080));
    ui.ui.m_pRoot->addChild(panel);
    stall.fillInfoPanel(panel);
    const std::vector<ent::uiSlotCard*> cards = childrenOf<ent::uiSlotCard>(*panel);
    for (size_t slot = 0; slot < goods.size() && slot < cards.size(); ++slot) {
        clickBox(ui.ui, *cards[slot]);
        auto* choice = dynamic_cast<uiResourceSelect*>(ui.ui.m_pModalDialog);
        if (!choice) continue;
        for (uiResourceButton* button : childrenOf<uiResourceButton>(*choice->m_pList))
            if (button->m_eResource == goods[slot]) {
                clickBox(ui.ui, *button);
                break;
            }
    }
    stall.onInfoPanelClosed(panel, true);
}

void townRun::staffFinishedBuildings()
{
    for (placedBuilding& p : m_aPlaced) {
        ent::building& b = *p.m_pBuilding;
        if (p.m_bStaffed || b.m_eState != ent::building::ACTIVE) continue;
        p.m_bStaffed = true;
        if (p.m_pRow->m_iPosts > 0) openPostsAsThePanelDoes(b, p.m_pRow->m_iPosts);
        if (b.m_bHasManager) openManagerPostAsThePanelDoes(b);
        if (!p.m_pRow->m_aGoods.empty())
            if (auto* stall = dynamic_cast<ent::building_shop*>(&b))
                chooseStallGoodsAsThePanelDoes(*stall, p.m_pRow->m_aGoods);
    }
}

void townRun::countDepartures()
{
    std::map<const ent::family*, int32_t> reasons;
    for (ent::family* f : world().m_aFamilies) reasons[f] = f->departureReason();
    for (const auto& [f, reason] : m_aFamilyReasons)
        if (!reasons.count(f)) ++m_aDepartures[reason];
    m_aFamilyReasons = std::move(reasons);
}

const char* townRun::departureName(int32_t reason)
{
    static const char* const names[ent::family::REASON_COUNT] = {"tent in winter", "poverty", "food",         "water",
                                                                 "firewood",       "clothes", "warm clothes", "shoes"};
    return reason >= 0 && reason < ent::family::REASON_COUNT ? names[reason] : "unknown";
}

void townRun::frame()
{
    m_pHeadless->tick(1, FRAME_SECONDS);
    countDepartures();
    staffFinishedBuildings();
    if (world().getGameTime() >= m_dNextSupply) supplyWhatTheMissingProducersWouldBring();
}

void townRun::runFor(double gameSeconds, const std::function<void()>& eachFrame)
{
    const double end = world().getGameTime() + gameSeconds;
    while (world().getGameTime() < end) {
        frame();
        if (eachFrame) eachFrame();
    }
}
