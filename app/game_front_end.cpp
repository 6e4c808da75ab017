/*
 * Answers the simulation's calls by finding the matching panel, page or map on the world object
 * and passing the call on. Panels are looked up on each call and not stored, so the object can
 * exist before the panels do, and a call that finds none does nothing or returns a neutral value.
 * Calls about the view go straight to the world. The gameUi functions at the end do the same for
 * HUD and menu code that holds the world itself, and some of the class's methods are built on
 * them.
 */
#include "app/game_front_end.h"

#include "app/morvena.h"
#include "app/ui/ui_check_box.h"
#include "buildings/building.h"
#include "ent/agent.h"
#include "hud/build_bar_types.h"
#include "hud/ui_agent_properties.h"
#include "hud/ui_animal_list.h"
#include "hud/ui_build_bar.h"
#include "hud/ui_build_queue.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_field_list.h"
#include "hud/ui_message_queue.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_tree_popup.h"
#include "hud/ui_vacancy_list.h"
#include "menus/ui_main_menu.h"
#include "platform/message_box.h"
#include "trade/deal.h"
#include "trade/ui_world_map.h"
#include "world/map_view.h"

// --- the HUD

uiMessageQueue* gameFrontEnd::messageQueue() const { return dynamic_cast<uiMessageQueue*>(m_world.m_pMessageQueue); }

// The cast gives null both for a panel not made yet and for one of another type, so callers have a
// single case to test.
uiBuildQueue* gameFrontEnd::buildQueue() const { return dynamic_cast<uiBuildQueue*>(m_world.m_pBuildQueue); }

uiBuildBar* gameFrontEnd::buildBar() const { return dynamic_cast<uiBuildBar*>(m_world.m_pBuildBar); }

uiBuildingProperties* gameFrontEnd::buildingPanel() const
{
    return dynamic_cast<uiBuildingProperties*>(m_world.m_pBuildingProperties);
}

uiAgentProperties* gameFrontEnd::agentPanel() const
{
    return dynamic_cast<uiAgentProperties*>(m_world.m_pAgentProperties);
}

void gameFrontEnd::postMessage(int kind, const wstr& text, ent::base* target, int town)
{
    gameUi::postMessage(m_world, kind, text, target, town);
}

void gameFrontEnd::addToBuildQueue(ent::building* project)
{
    if (uiBuildQueue* queue = buildQueue()) queue->addItem(project);
}

void gameFrontEnd::removeFromBuildQueue(ent::building* project)
{
    if (uiBuildQueue* queue = buildQueue()) queue->removeItem(project);
}

void gameFrontEnd::closeBuildBarCategory()
{
    // -1 stands for no open category, which is why isBuildBarCategoryOpen tests for 0 and above.
    if (uiBuildBar* bar = buildBar()) bar->selectCategory(-1);
}

bool gameFrontEnd::isBuildBarCategoryOpen()
{
    const uiBuildBar* bar = buildBar();
    return bar && bar->m_iOpenCategory >= 0;
}

bool gameFrontEnd::isBuildBarType(const str& type)
{
    // A linear search by type name; the bar itself is not consulted, so the answer is the same
    // with or without a HUD.
    for (const buildBarType& entry : gaBuildBarTable)
        if (type == entry.m_szType) return true;
    return false;
}

void gameFrontEnd::showCampButton(bool shown)
{
    if (m_world.m_pCampButton) m_world.m_pCampButton->setVisible(shown);
}

void gameFrontEnd::setCursor(const char* name) { gameUi::setCursor(name); }

// Must run while the entity is still alive: besides comparing addresses, it calls isBuilding on it
// at the end. Each holder is cleared separately because one entity can be in several at once, such
// as a message target that is also a panel's subject and a queued project.
void gameFrontEnd::forgetEntity(ent::base* entity)
{
    if (uiMessageQueue* queue = messageQueue()) queue->forgetTarget(entity);
    // A panel never keeps what is about to be freed.
    uiBuildingProperties* building = buildingPanel();
    // These rows can refer to an entity other than the building on show, so they are cleared
    // before, and regardless of, the test on the panel's own building.
    forgetAnimalRows(building, entity);
    forgetFieldRows(building, entity);
    if (building && building->m_pBuilding == entity) {
        building->setVisible(false);
        building->setBuilding(nullptr, false);
    }
    uiAgentProperties* agent = agentPanel();
    if (agent && agent->m_pAgent == entity) {
        agent->setVisible(false);
        agent->setAgent(nullptr);
    }
    uiResourceSelect::closeFor(entity);
    // A site freed without leaving the projects first takes its item along.
    if (uiBuildQueue* queue = buildQueue())
        if (entity && entity->isBuilding()) queue->removeItem(static_cast<ent::building*>(entity));
}

// --- the pages and the main menu

uiBox* gameFrontEnd::pageBox(hudPage page) const
{
    // The first three pages use their enumerator value as the index into aControlPanels, so
    // renumbering them means reordering that array too. A page without a case yields null, which
    // isPageShown reports as hidden and showPage ignores.
    switch (page) {
    case hudPage::ECONOMY:
    case hudPage::POPULATION:
    case hudPage::SPARE_PANEL: return m_world.aControlPanels[static_cast<int>(page)];
    case hudPage::WORLD_MAP: return m_world.m_pWorldMap;
    case hudPage::HELP: return m_world.m_pHelpDialog;
    case hudPage::MAIN_MENU: return m_world.m_pMainMenu;
    }
    return nullptr;
}

bool gameFrontEnd::isPageShown(hudPage page)
{
    const uiBox* box = pageBox(page);
    return box && box->m_bVisible;
}

void gameFrontEnd::showPage(hudPage page, bool shown)
{
    if (uiBox* box = pageBox(page)) box->setVisible(shown);
}

void gameFrontEnd::mainMenuEscape() { gameUi::mainMenuEscape(m_world); }

// --- the properties panels

void gameFrontEnd::showBuildingPanel(ent::base* building)
{
    // The two properties panels exclude each other, so the other one is hidden first, even when
    // the entity turns out not to be a building and nothing is shown in its place.
    if (uiAgentProperties* agent = agentPanel()) agent->setVisible(false);
    uiBuildingProperties* panel = buildingPanel();
    // The isBuilding test is what makes the static_cast below valid.
    if (!panel || !building || !building->isBuilding()) return;
    panel->setBuilding(static_cast<ent::building*>(building), true);
    panel->setVisible(true);
}

void gameFrontEnd::showAgentPanel(ent::base* agent)
{
    if (uiBuildingProperties* building = buildingPanel()) building->setVisible(false);
    uiAgentProperties* panel = agentPanel();
    if (!panel) return;
    panel->setAgent(dynamic_cast<ent::agent*>(agent));
    panel->setVisible(true);
}

void gameFrontEnd::hidePanels()
{
    if (uiBuildingProperties* building = buildingPanel()) building->setVisible(false);
    if (uiAgentProperties* agent = agentPanel()) agent->setVisible(false);
}

void gameFrontEnd::showTreePopup(int tree)
{
    if (auto* popup = dynamic_cast<uiTreePopup*>(m_world.m_pTreePopup)) {
        popup->setVisible(true);
        popup->setTree(tree);
    }
}

void gameFrontEnd::hideTreePopup()
{
    // Hiding needs only setVisible, so the popup's own type is not looked up as it is for showing.
    if (m_world.m_pTreePopup) m_world.m_pTreePopup->setVisible(false);
}

void gameFrontEnd::refreshVacancyLists()
{
    // The vacancy lists are refreshed only while the panel is visible and its building is under
    // construction; in other states the call returns early. Each list may be missing on its own.
    uiBuildingProperties* panel = buildingPanel();
    if (!panel || !panel->m_bVisible || !panel->m_pBuilding ||
        panel->m_pBuilding->m_eState != ent::building::CONSTRUCTION)
        return;
    if (panel->m_pWorkerList) panel->m_pWorkerList->refresh();
    if (panel->m_pLaborerList) panel->m_pLaborerList->refresh();
}

void gameFrontEnd::selectionChanged()
{
    // The check box shows what the world does: every change of selection
    // stops following.
    if (uiAgentProperties* agent = agentPanel())
        if (agent->m_pFollowCheckBox) agent->m_pFollowCheckBox->m_bChecked = m_world.m_bFollowSelected;
}

// --- the view

void gameFrontEnd::refreshSelection() { m_world.onSelectionChanged(); }

void gameFrontEnd::forgetViewedEntity(ent::base* entity) { m_world.forgetViewedEntity(entity); }

void gameFrontEnd::campFounded() { m_world.onCampFounded(); }

void gameFrontEnd::selectBuilding(ent::base* entity) { m_world.selectBuilding(entity); }

void gameFrontEnd::startHoverBuilding(const str& type) { m_world.startHoverBuilding(type); }

void gameFrontEnd::clearTreesInFootprint(ent::building* building) { m_world.clearTreesInFootprint(building); }

bool gameFrontEnd::ghostCoversTrees() { return m_world.ghostCoversTrees(); }

// The world is itself the placement state, so this is a view of live data and not a snapshot;
// callers can read it but not change it. savedView hands out the same object in its other role,
// writable.
const placementState* gameFrontEnd::placement() { return &m_world; }

savedViewState* gameFrontEnd::savedView() { return &m_world; }

// Null gives -1, the same answer as for a deal that has no number yet.
int32_t gameFrontEnd::dealIndex(const deal* d) { return d ? d->m_iSaveIndex : int32_t(-1); }

uiWorldMap* gameFrontEnd::worldMap() const { return dynamic_cast<uiWorldMap*>(m_world.m_pWorldMap); }

int gameFrontEnd::townCount()
{
    const uiWorldMap* map = worldMap();
    return map ? map->m_aTowns.size() : 0;
}

int gameFrontEnd::contactState(int town)
{
    const uiWorldMap* map = worldMap();
    // isTown checks the number before it is used as an index. An unknown town and a missing map
    // both read as state 0, so callers can't tell them from a town that really is in state 0.
    return map && map->isTown(town) ? map->m_aTowns[town].m_iContactState : 0;
}

void gameFrontEnd::selectTown(int town)
{
    if (uiWorldMap* map = worldMap()) map->selectTown(town);
}

void gameFrontEnd::startTownVisit()
{
    if (uiWorldMap* map = worldMap()) map->startTownVisit();
}

void gameFrontEnd::replenishTowns(double elapsed)
{
    if (uiWorldMap* map = worldMap()) map->replenishTowns(static_cast<float>(elapsed));
}

bool gameFrontEnd::describeDeal(const deal* d, int& resource, bool& isExport)
{
    const uiWorldMap* map = worldMap();
    // The deal is looked up in the map's list before its fields are read, so a pointer the map
    // does not know is not followed. In that case resource and isExport keep the caller's values.
    if (!map || !map->hasDeal(d)) return false;
    resource = d->m_iResource;
    // Deals store the direction as an import flag, so it is turned round here.
    isExport = !d->m_bImport;
    return true;
}

void gameFrontEnd::countDealTrip(deal* d)
{
    const uiWorldMap* map = worldMap();
    // Trips are counted only for deals the map still lists; for others the call has no effect.
    if (map && map->hasDeal(d)) d->m_iTripsDone += 1;
}

void gameFrontEnd::startDealTrip(ent::base* transport, deal* d)
{
    uiWorldMap* map = worldMap();
    // Only agents can carry a deal; the test also guards the static_cast.
    if (map && transport && transport->isAgent()) map->startDealTrip(static_cast<ent::agent*>(transport), d);
}

bool gameFrontEnd::endDealTrip(ent::base* transport)
{
    uiWorldMap* map = worldMap();
    // With no map or no agent there is no trip to end, and the answer is true; otherwise the map
    // decides.
    if (!map || !transport || !transport->isAgent()) return true;
    return map->endDealTrip(static_cast<ent::agent*>(transport));
}

// --- the front end's own calls

namespace gameUi {

void postMessage(uiMapView& world, int kind, const wstr& text, ent::base* target, int town)
{
    if (auto* queue = dynamic_cast<uiMessageQueue*>(world.m_pMessageQueue)) queue->addMessage(kind, text, target, town);
}

void setCursor(const char* name)
{
    // Without gpMorvena the request is dropped, not remembered.
    if (gpMorvena) gpMorvena->setCursor(str(name));
}

void mainMenuEscape(uiMapView& world)
{
    if (auto* menu = dynamic_cast<uiMainMenu*>(world.m_pMainMenu)) menu->onEscape();
}

void showUnusableMaps(const uiMapView& world)
{
    // An empty list means all maps loaded, so no box interrupts the player.
    if (world.m_sUnusableMaps.empty()) return;
    showErrorMessage("Vadrel", "The game could not load the level's maps.\n" + world.m_sUnusableMaps);
}

} // namespace gameUi
