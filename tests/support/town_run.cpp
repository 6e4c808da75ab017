#include "tests/support/town_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_main_frame.h"
#include "app/ui/ui_scrollable_box.h"
#include "assets/model.h"
#include "assets/model_loader.h"
#include "buildings/building.h"
#include "buildings/logistics/building_carpenter.h"
#include "buildings/logistics/vehicle_slot.h"
#include "buildings/production/building_fishery.h"
#include "buildings/production/building_smithy.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "buildings/town/building_shop.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/transport.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_slot_card.h"
#include "hud/ui_vacancy_list.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "save/level_settings.h"
#include "tests/app/ui/ui_world.h"
#include "tests/support/hud_rig.h"
#include "tests/support/panel_hiring.h"
#include "world/map_view.h"
#include "world/nav/nav_thread.h"
#include "world/placement/ghost.h"

namespace {

using ent::resource;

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

// The smithy forges nails and metal parts by turns until each reaches its
// limit. The player who waits for mining carts lowers the nails' limit to a
// tenth of its slider, enough for the wooden sites, so that the charcoal
// goes to the carts' metal parts.
constexpr float kNailsOnTheSlider = 0.1f;

// A right click on a waiting place of the building's workers list cancels
// it; whether the list showed one.
bool cancelAWaitingPlaceAsThePanelDoes(ent::building& b)
{
    uiVacancyList list(vec2(), vec2(400.0f, 100.0f), &b, uiVacancyList::WORKERS);
    list.refresh();
    list.update();
    for (int i = list.slotCount() - 1; i >= 0; --i)
        if (uiWorkerIcon* icon = list.icon(i); icon && icon->m_bHiring && !icon->m_pCitizen) {
            icon->onRightDown();
            return true;
        }
    return false;
}

} // namespace

townRun::townRun(uint32_t seed, std::string level) : m_town(seed, std::move(level)) {}

townRun::~townRun() = default;

const std::vector<townRun::buildingRow>& townRun::buildingsToPlace()
{
    // The works behind the stone come before the houses: the pile burns
    // the forestry's first firewood while the houses go up, and the smithy,
    // the carpentry and the mining camp stand when the builders the houses
    // no longer need are let go to staff them (their posts take men only,
    // one each; the forestry keeps its pair of woodcutters). There is a
    // house for each of the camp's nine tents: a family still in its tent
    // when December comes leaves the town, and with it a man the posts need.
    // The house gardens and the camp's stores feed the families for a year
    // or two, no longer: the fishing dock, whose boats the boatyard next to
    // it builds, puts fish on the stalls from the second spring on. The
    // boatyard's one man is all a boat needs; a second would be one more
    // post than the town has men for, and the post left waiting could be
    // the boatyard's.
    // The town hall and the chapel, which take stone, come last.
    // clang-format off
    static const std::vector<buildingRow> rows = {
        {"building_clay_pit", 1, 0, {}, false},
        {"building_forestry", 1, 2, {}, false},
        {"building_thatchery", 1, 2, {}, true},
        {"building_well", 1, 0, {}, false},
        {"building_charcoal_pile", 1, 0, {}, false},
        {"building_smithy", 1, 1, {}, false},
        {"building_carpenter", 1, 1, {}, false},
        {"building_stone_mining_camp", 1, 1, {}, false},
        {"building_hata", 9, 0, {}, false},
        {"building_fishery", 1, 1, {}, false},
        {"building_boatyard", 1, 1, {}, false},
        {"building_tavern", 1, 1, {}, true},
        {"building_shop", 2, 1, {resource::FIREWOOD, resource::FISH}, true},
        {"building_granary", 1, 1, {}, true},
        {"building_cart_parking", 1, 0, {}, false},
        {"building_cart_shed", 1, 1, {}, false},
        {"building_warehouse", 1, 1, {}, true},
        {"building_construction_office", 1, 2, {}, false},
        {"building_primary_school", 1, 1, {}, true},
        {"building_platform", 1, 0, {}, false},
        {"building_rada", 1, 0, {}, false},
        {"building_chapel-building_small_chapel1", 1, 0, {}, false},
        {"building_bench-building_bench", 1, 0, {}, false},
    };
    // clang-format on
    return rows;
}

bool townRun::start() { return placeOnceStarted(m_town.start()); }

bool townRun::startAgain()
{
    m_iFrames = 0;
    m_bBoatyardOpen = true;
    m_iBoatInOnDay = -1;
    m_aPlaced.clear();
    m_aUnplaced.clear();
    m_aFamilyReasons.clear();
    m_aFamiliesNow.clear();
    m_aDepartures.clear();
    return placeOnceStarted(m_town.startAgain());
}

bool townRun::placeOnceStarted(bool started)
{
    if (!started) {
        m_sFailure = m_town.failure();
        return false;
    }
    placeTheTown();
    world().mergeNewEntities();
    return true;
}

ent::building* townRun::placeThroughTheBuildGhost(const char* type) { return m_town.placeFromBuildBar(type); }

ent::building* townRun::placeLater(const buildingRow& row)
{
    ent::building* b = placeThroughTheBuildGhost(row.m_szType);
    if (b) m_aPlaced.push_back(placedBuilding{b, &row, materialsExist(*b), false});
    return b;
}

void townRun::placeTheTown()
{
    for (const buildingRow& row : buildingsToPlace())
        for (int i = 0; i < row.m_iCount; ++i) {
            ent::building* b =
                isBoatyard(row) ? placeOnTheDocksBank(row.m_szType) : placeThroughTheBuildGhost(row.m_szType);
            if (!b) {
                m_aUnplaced.push_back(row.m_szType);
                continue;
            }
            m_aPlaced.push_back(placedBuilding{b, &row, materialsExist(*b), false});
        }
}

bool townRun::isBoatyard(const buildingRow& row) { return std::strcmp(row.m_szType, "building_boatyard") == 0; }

ent::building* townRun::placeOnTheDocksBank(const char* type)
{
    // A boatyard on another water could never sail the dock its boat.
    for (const placedBuilding& p : m_aPlaced)
        if (p.m_pBuilding->isType(str("building_fishery")))
            return m_town.placeFromBuildBar(type, p.m_pBuilding->m_vPos, NEXT_TO_THE_DOCK, ALONG_THE_BANK);
    return nullptr;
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

float townRun::heldByTheTown(resource::type type)
{
    // The camp's stores are building sites themselves when the town is
    // placed, which the world's totals leave out: every stock counts here.
    double held = 0.0;
    for (const chunk_array<ent::base*>* list : {&world().m_aBuildings, &world().m_aNewEnts})
        for (ent::base* e : *list)
            if (e && e->isBuilding()) held += e->getResourceAmount(type, false, false);
    return static_cast<float>(held);
}

bool townRun::materialsExist(ent::building& b)
{
    for (const auto& [type, amount] : materialsOf(b))
        if (!broughtByTheTown(type) && heldByTheTown(type) < 1.0f) return false;
    return true;
}

bool townRun::broughtByTheTown(int resourceType)
{
    return resourceType == resource::CLAY || resourceType == resource::STONE || resourceType == resource::LIMESTONE;
}

ent::building* townRun::campStorage() { return m_town.campStorage(); }

void townRun::orderMiningCartsAsThePanelDoes(ent::building_stone_mining_camp& camp)
{
    orderVehiclesAsThePanelDoes(camp, camp.m_iVehicleSlots);
}

int townRun::orderVehiclesAsThePanelDoes(ent::building& b, int count)
{
    uiBuildingProperties panel(vec2(1500, 0), vec2(418, 781));
    const int before = panel.m_aChildren.size();
    b.fillInfoPanel(&panel);
    int clicked = 0;
    for (int i = before; i < panel.m_aChildren.size() && clicked < count; ++i)
        if (auto* button = dynamic_cast<uiVehicleSlotButton*>(panel.m_aChildren[i])) {
            button->onLeftUp();
            ++clicked;
        }
    b.onInfoPanelClosed(&panel, true);
    return clicked;
}

bool townRun::tickInPanelAsThePlayerDoes(ent::building& b, const char* caption)
{
    hudRig ui;
    auto* panel = new uiBuildingProperties(vec2(1500, 0), vec2(420, 1080));
    ui.ui.m_pRoot->addChild(panel);
    panel->setBuilding(&b, true);
    bool ticked = false;
    for (uiCheckBox* box : childrenOf<uiCheckBox>(*panel))
        if (box->m_sText == hud::tr(caption)) {
            if (!box->isChecked()) clickBox(ui.ui, *box);
            ticked = box->isChecked();
        }
    panel->setBuilding(nullptr, true);
    return ticked;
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

void townRun::useOptionDialogAsThePanelDoes(ent::building& b, const char* button,
                                            const std::function<void(hudRig&, uiBox&)>& use)
{
    hudRig ui;
    auto* panel = new uiBuildingProperties(vec2(1500, 0), vec2(420, 1080));
    ui.ui.m_pRoot->addChild(panel);
    panel->setBuilding(&b, true);
    if (auto* opener = dynamic_cast<uiButton*>(panel->childWithTooltip(hud::tr(button)))) clickBox(ui.ui, *opener);
    if (uiBox* dialog = panel->m_pOptionDialog) use(ui, *dialog);
    // Closing the panel closes the dialog with its choices.
    panel->setBuilding(nullptr, true);
}

int townRun::setOptionBoxesAsThePanelDoes(ent::building& b, const char* button,
                                          const std::vector<const char*>& captions, bool ticked)
{
    int changed = 0;
    useOptionDialogAsThePanelDoes(b, button, [&](hudRig& ui, uiBox& dialog) {
        for (const char* caption : captions)
            for (uiCheckBox* box : childrenOf<uiCheckBox>(dialog))
                if (box->m_sText == hud::tr(caption)) {
                    // A caption the dialog shows twice (the hire options'
                    // workers and laborers) is the first section's.
                    if (box->isChecked() != ticked) clickBox(ui.ui, *box);
                    changed += box->isChecked() == ticked ? 1 : 0;
                    break;
                }
    });
    return changed;
}

float townRun::raiseTheWageAsThePanelDoes(ent::building& b, int steps)
{
    useOptionDialogAsThePanelDoes(b, "Hire options", [&](hudRig& ui, uiBox& dialog) {
        // The workers' wage row comes first; its second button raises it a step.
        const std::vector<uiButton40*> steppers = childrenOf<uiButton40>(dialog);
        if (steppers.size() >= 2)
            for (int i = 0; i < steps; ++i) clickBox(ui.ui, *steppers[1]);
    });
    return b.m_flWorkerWageFactor;
}

bool townRun::setCarryingModesAsThePanelDoes(ent::building& b, const std::vector<const char*>& captions, bool ticked)
{
    return setOptionBoxesAsThePanelDoes(b, "Resource supply", captions, ticked) == static_cast<int>(captions.size());
}

int townRun::giveFinancialHelpAsThePanelDoes(ent::building& house, int clicks)
{
    hudRig ui;
    auto* panel = new uiBuildingProperties(vec2(1500, 0), vec2(420, 1080));
    ui.ui.m_pRoot->addChild(panel);
    panel->setBuilding(&house, true);
    int clicked = 0;
    if (auto* help = dynamic_cast<uiButton*>(panel->childWithTooltip(hud::tr("Give 5 hryvnyas from city treasury"))))
        for (; clicked < clicks; ++clicked) clickBox(ui.ui, *help);
    panel->setBuilding(nullptr, true);
    return clicked;
}

bool townRun::hireWomenOnlyAsThePanelDoes(ent::building& b)
{
    return setOptionBoxesAsThePanelDoes(b, "Hire options", {"Hire men"}, false) == 1 && !b.m_bHireMen && b.m_bHireWomen;
}

void townRun::staffFinishedBuildings()
{
    for (placedBuilding& p : m_aPlaced) {
        ent::building& b = *p.m_pBuilding;
        if (p.m_bStaffed || b.m_eState != ent::building::ACTIVE) continue;
        p.m_bStaffed = true;
        if (p.m_pRow->m_bWomenOnly) hireWomenOnlyAsThePanelDoes(b);
        // A man takes the post that pays him best: the boatyard's is paid
        // above the managers' posts, or its boats would wait for a man.
        if (isBoatyard(*p.m_pRow)) raiseTheWageAsThePanelDoes(b, BOATYARD_WAGE_STEPS);
        if (p.m_pRow->m_iPosts > 0) openPostsAsThePanelDoes(b, p.m_pRow->m_iPosts);
        if (b.m_bHasManager && !p.m_pRow->m_bNoManager) openManagerPostAsThePanelDoes(b);
        if (auto* camp = dynamic_cast<ent::building_stone_mining_camp*>(&b)) orderMiningCartsAsThePanelDoes(*camp);
        if (dynamic_cast<ent::building_fishery*>(&b)) orderVehiclesAsThePanelDoes(b, BOATS_ORDERED);
        if (dynamic_cast<ent::building_smithy*>(&b))
            m_town.slideInPanel(b, resource::getNameByValue(resource::NAIL), kNailsOnTheSlider);
        // The carpentry fetches nothing until its supply options say how:
        // its own men bring the wood and the smithy's metal parts.
        if (dynamic_cast<ent::building_carpenter*>(&b))
            tickCarryingModesAsThePanelDoes(b, {"Worker by hands", "Worker by cart"});
        if (!p.m_pRow->m_aGoods.empty())
            if (auto* stall = dynamic_cast<ent::building_shop*>(&b))
                chooseStallGoodsAsThePanelDoes(*stall, p.m_pRow->m_aGoods);
    }
}

bool townRun::housesWait() const
{
    for (const placedBuilding& p : m_aPlaced)
        if (p.m_pBuilding->isType(str("building_hata")) && p.m_pBuilding->m_eState != ent::building::ACTIVE)
            return true;
    return false;
}

bool townRun::menOnlyPostWaits() const
{
    for (const placedBuilding& p : m_aPlaced) {
        const ent::building& b = *p.m_pBuilding;
        if (p.m_bStaffed && b.m_iVacancySex == MEN_ONLY && !b.isConstructionOffice() &&
            b.m_aWorkers.size() < b.m_iWantedWorkers)
            return true;
    }
    return false;
}

bool townRun::buildersWait()
{
    // A builder who left leaves his place waiting; it matters while a site waits.
    if (!m_town.sitesWait()) return false;
    for (ent::building* department : m_town.buildingsOfKind("building_construction_department"))
        if (department->m_aWorkers.size() < department->m_iWantedWorkers) return true;
    return false;
}

void townRun::closeTheOfficesWaitingPlaces()
{
    for (ent::building* office : m_town.buildingsOfKind("building_construction_office"))
        for (bool waits = true; waits;)
            waits = office->m_aWorkers.size() < office->m_iWantedWorkers && cancelAWaitingPlaceAsThePanelDoes(*office);
}

void townRun::letABuilderGoForAWaitingPost()
{
    if (housesWait()) return;
    const bool postWaits = menOnlyPostWaits();
    if (postWaits || buildersWait()) closeTheOfficesWaitingPlaces();
    if (!postWaits || m_town.idleMen() > 0) return;
    m_town.letABuilderGo(m_town.sitesWait() ? m_iBuildersKept : 0);
}

void townRun::listFamilies(std::vector<std::pair<const ent::family*, int32_t>>& into)
{
    into.clear();
    for (ent::family* f : world().m_aFamilies) into.emplace_back(f, f->departureReason());
    std::sort(into.begin(), into.end());
}

// Runs every frame: the families and their reasons go into a reused list
// sorted by family, so finding the ones gone is one walk over both lists.
void townRun::countDepartures()
{
    listFamilies(m_aFamiliesNow);
    auto now = m_aFamiliesNow.begin();
    for (const auto& [f, reason] : m_aFamilyReasons) {
        while (now != m_aFamiliesNow.end() && now->first < f) ++now;
        if (now == m_aFamiliesNow.end() || now->first != f) ++m_aDepartures[reason];
    }
    m_aFamilyReasons.swap(m_aFamiliesNow);
}

const char* townRun::departureName(int32_t reason)
{
    static const char* const names[ent::family::REASON_COUNT] = {"tent in winter", "poverty", "food",         "water",
                                                                 "firewood",       "clothes", "warm clothes", "shoes"};
    return reason >= 0 && reason < ent::family::REASON_COUNT ? names[reason] : "unknown";
}

int townRun::docksBoats(bool brokenOnly) const
{
    int boats = 0;
    for (const placedBuilding& p : m_aPlaced)
        if (auto* dock = dynamic_cast<ent::building_fishery*>(p.m_pBuilding))
            for (const vehicleSlot& slot : dock->m_aVehicleSlots)
                if (auto* boat = dynamic_cast<ent::transport*>(slot.m_pVehicle))
                    boats += !brokenOnly || boat->m_eMode == ent::transport::MODE_BROKEN ? 1 : 0;
    return boats;
}

int townRun::docksPlaced() const
{
    int docks = 0;
    for (const placedBuilding& p : m_aPlaced) docks += dynamic_cast<ent::building_fishery*>(p.m_pBuilding) ? 1 : 0;
    return docks;
}

const townRun::placedBuilding* townRun::boatyard() const
{
    for (const placedBuilding& p : m_aPlaced)
        if (isBoatyard(*p.m_pRow)) return &p;
    return nullptr;
}

void townRun::lookAfterTheDocksBoats()
{
    const placedBuilding* yard = boatyard();
    // Its posts are opened as it is finished.
    if (!yard || !yard->m_bStaffed) return;
    const int boats = docksBoats(false);
    if (boats > 0 && m_iBoatInOnDay < 0) m_iBoatInOnDay = static_cast<int>(world().getGameTime() / GAME_YEAR * 365.0);
    // The boatyard's man is wanted at the other posts once the dock has the
    // boats the town needs, and again while one of them waits for mending.
    const bool wanted = boats < BOATS_ORDERED * docksPlaced() || docksBoats(true) > 0;
    if (wanted == m_bBoatyardOpen) return;
    m_bBoatyardOpen = wanted;
    if (wanted)
        openPostsAsThePanelDoes(*yard->m_pBuilding, yard->m_pRow->m_iPosts);
    else
        closePostsAsThePanelDoes(*yard->m_pBuilding);
}

void townRun::frame()
{
    m_town.frame();
    countDepartures();
    staffFinishedBuildings();
    if (++m_iFrames % PLAYER_LOOKS_EVERY != 0) return;
    letABuilderGoForAWaitingPost();
    lookAfterTheDocksBoats();
}

::testing::AssertionResult townRun::savesLoadsAndSavesAgainTheSame(const char* name)
{
    std::vector<std::pair<str, vec3>> where;
    for (const placedBuilding& p : m_aPlaced) where.emplace_back(p.m_pBuilding->m_sTypeName, p.m_pBuilding->m_vPos);
    ::testing::AssertionResult same = m_town.savesLoadsAndSavesAgainTheSame(name);
    for (size_t i = 0; i < m_aPlaced.size(); ++i) {
        m_aPlaced[i].m_pBuilding = nullptr;
        for (ent::base* e : world().m_aBuildings)
            if (auto* b = e ? e->toBuilding() : nullptr;
                b && b->m_sTypeName == where[i].first && b->m_vPos.distance(where[i].second) < 0.01f)
                m_aPlaced[i].m_pBuilding = b;
        if (!m_aPlaced[i].m_pBuilding)
            return ::testing::AssertionFailure() << "no " << where[i].first.c_str() << " loaded where one stood";
    }
    // The loaded families are new ones: none of them has left.
    listFamilies(m_aFamilyReasons);
    return same;
}

void townRun::runFor(double gameSeconds, const std::function<void()>& eachFrame)
{
    const double end = world().getGameTime() + gameSeconds;
    while (world().getGameTime() < end) {
        frame();
        if (eachFrame) eachFrame();
    }
}
