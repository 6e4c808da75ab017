#pragma once

#include <cstdint>

#include "core/str.h"

namespace ent {
class base;
class building;
} // namespace ent
struct deal;
struct placementState;
class savedViewState;

// The kinds of the message queue's rows, told apart by the colour of their
// strip: warnings and failures, information and answers to the player, good news.
enum messageKind : int {
    MESSAGE_WARNING = 0,
    MESSAGE_INFO = 1,
    MESSAGE_GOOD = 2,
};

// A message that concerns no town of the world map.
constexpr int NO_TOWN = -1;

// The HUD's pages the front end shows and hides by name: the control
// panel's three pages (the third one is made but has nothing on it yet),
// the world map, the help dialog and the main menu.
enum class hudPage : int { ECONOMY, POPULATION, SPARE_PANEL, WORLD_MAP, HELP, MAIN_MENU };

// What the simulation asks of the player's side of the game: the message
// queue, the build bar and queue, the properties panels, the cursor, the
// pages and the menu and the world map's towns. The
// world owns the one in use; every method must be answered, so a new one
// is a compile error in each implementation rather than a silent drop.
class frontEndSeam {
public:
    virtual ~frontEndSeam() = default;

    // The message queue: a row of this kind, with the entity a click goes to
    // and the world-map town it concerns (NO_TOWN for none).
    virtual void postMessage(int kind, const wstr& text, ent::base* target, int town) = 0;

    // The build queue: a new project, and a project that is gone.
    virtual void addToBuildQueue(ent::building* project) = 0;
    virtual void removeFromBuildQueue(ent::building* project) = 0;
    // The build bar: its open category and the types it offers.
    virtual void closeBuildBarCategory() = 0;
    virtual bool isBuildBarCategoryOpen() = 0;
    virtual bool isBuildBarType(const str& type) = 0;
    virtual void showCampButton(bool shown) = 0;

    // The properties panels and the tree popup. Showing the building panel
    // hides the agent panel and drops the panels' drag and drop; showing the
    // agent panel hides the building panel; both bind the panel first.
    virtual void showBuildingPanel(ent::base* building) = 0;
    virtual void showAgentPanel(ent::base* agent) = 0;
    virtual void hidePanels() = 0;
    virtual void showTreePopup(int tree) = 0;
    virtual void hideTreePopup() = 0;
    // The building panel's two vacancy lists, when it shows a site.
    virtual void refreshVacancyLists() = 0;
    // The selection changed; panels bound to it follow.
    virtual void selectionChanged() = 0;
    // An entity is about to be freed: rows, panels and icons let go of it.
    virtual void forgetEntity(ent::base* entity) = 0;

    // The view itself, which shows the world and places what the player
    // builds. The selected entity changed what it shows (a family, a home,
    // a trade): the view shows the selection afresh, as when it was picked.
    virtual void refreshSelection() = 0;
    // An entity is about to be freed: the view's references to it (the
    // selection, a drag, a pick that waits for it) go before the world's own.
    virtual void forgetViewedEntity(ent::base* entity) = 0;
    // The camp stands: the view offers the build bar.
    virtual void campFounded() = 0;
    // The player's picks a panel makes for them: an entity selected (the
    // camera goes to it), and a ghost of a kind to place.
    virtual void selectBuilding(ent::base* entity) = 0;
    virtual void startHoverBuilding(const str& type) = 0;
    // The ghost being placed: the standing trees inside its outlines are
    // marked to fell for the building (young ones and shrubs go at once),
    // and whether there are any.
    virtual void clearTreesInFootprint(ent::building* building) = 0;
    virtual bool ghostCoversTrees() = 0;
    // The selection and the ghost being placed, as buildings judging a
    // placement or refreshing their panel read them, and the view's part of
    // a saved game; null for a world nobody watches.
    virtual const placementState* placement() = 0;
    virtual savedViewState* savedView() = 0;

    virtual void setCursor(const char* name) = 0;

    // The HUD's pages. The help dialog shows whatever page it was last
    // filled with: open it through uiHelpDialog, which names the page.
    virtual bool isPageShown(hudPage page) = 0;
    virtual void showPage(hudPage page, bool shown) = 0;
    virtual void mainMenuEscape() = 0;

    // The world map: its towns, their contact states, choosing one.
    virtual int townCount() = 0;
    virtual int contactState(int town) = 0;
    virtual void selectTown(int town) = 0;
    // A town that can reach the settlement starts a trade visit; the towns'
    // offers and demands grow for the elapsed game time.
    virtual void startTownVisit() = 0;
    virtual void replenishTowns(double elapsed) = 0;
    // Deals: a deal's resource and direction (false for an unknown deal),
    // one more trip made, and the messengers' trips.
    virtual bool describeDeal(const deal* d, int& resource, bool& isExport) = 0;
    // A deal's place in the saved game's list of deals, -1 for none: how a
    // work plan's step names its deal in a save.
    virtual int32_t dealIndex(const deal* d) = 0;
    virtual void countDealTrip(deal* d) = 0;
    virtual void startDealTrip(ent::base* messenger, deal* d) = 0;
    // True when the messenger's finished trip was removed.
    virtual bool endDealTrip(ent::base* messenger) = 0;
};

// Answers nothing: no rows, no panels, no towns.
class silentFrontEnd : public frontEndSeam {
public:
    void postMessage(int, const wstr&, ent::base*, int) override {}
    void addToBuildQueue(ent::building*) override {}
    void removeFromBuildQueue(ent::building*) override {}
    void closeBuildBarCategory() override {}
    bool isBuildBarCategoryOpen() override { return false; }
    bool isBuildBarType(const str&) override { return false; }
    void showCampButton(bool) override {}
    void showBuildingPanel(ent::base*) override {}
    void showAgentPanel(ent::base*) override {}
    void hidePanels() override {}
    void showTreePopup(int) override {}
    void hideTreePopup() override {}
    void refreshVacancyLists() override {}
    void selectionChanged() override {}
    void forgetEntity(ent::base*) override {}
    void refreshSelection() override {}
    void forgetViewedEntity(ent::base*) override {}
    void campFounded() override {}
    void selectBuilding(ent::base*) override {}
    void startHoverBuilding(const str&) override {}
    void clearTreesInFootprint(ent::building*) override {}
    bool ghostCoversTrees() override { return false; }
    const placementState* placement() override { return nullptr; }
    savedViewState* savedView() override { return nullptr; }
    void setCursor(const char*) override {}
    bool isPageShown(hudPage) override { return false; }
    void showPage(hudPage, bool) override {}
    void mainMenuEscape() override {}
    int townCount() override { return 0; }
    int contactState(int) override { return 0; }
    void selectTown(int) override {}
    void startTownVisit() override {}
    void replenishTowns(double) override {}
    bool describeDeal(const deal*, int&, bool&) override { return false; }
    int32_t dealIndex(const deal*) override { return -1; }
    void countDealTrip(deal*) override {}
    void startDealTrip(ent::base*, deal*) override {}
    // With no world map keeping trips there is nothing to wait for.
    bool endDealTrip(ent::base*) override { return true; }
};

// The method names, in declaration order, for the start-up report of what
// the game still answers silently.
// clang-format off
#define VADREL_FRONT_END_METHODS(X)                                                                                    \
    X(postMessage) X(addToBuildQueue) X(removeFromBuildQueue) X(closeBuildBarCategory)                                 \
    X(isBuildBarCategoryOpen) X(isBuildBarType) X(showCampButton) X(showBuildingPanel) X(showAgentPanel)               \
    X(hidePanels) X(showTreePopup) X(hideTreePopup) X(refreshVacancyLists) X(selectionChanged) X(forgetEntity)         \
    X(refreshSelection) X(forgetViewedEntity) X(campFounded) X(selectBuilding) X(startHoverBuilding)                   \
    X(clearTreesInFootprint) X(ghostCoversTrees) X(placement) X(savedView)                                             \
    X(setCursor) X(isPageShown) X(showPage) X(mainMenuEscape) X(townCount) X(contactState) X(selectTown)               \
    X(startTownVisit) X(replenishTowns) X(describeDeal) X(dealIndex) X(countDealTrip) X(startDealTrip)                         \
    X(endDealTrip)
// clang-format on
