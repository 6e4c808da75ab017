#pragma once

#include "world/front_end_seam.h"

class uiBox;
class uiMapView;
class uiMessageQueue;
class uiBuildQueue;
class uiBuildBar;
class uiBuildingProperties;
class uiAgentProperties;
class uiWorldMap;

// The player's side of the game as the simulation sees it: the HUD, the
// panels, the menu and the cursor answer here as each is built; what none
// answers yet keeps the silent default and is listed at start-up.
class gameFrontEnd : public silentFrontEnd {
public:
    explicit gameFrontEnd(uiMapView& world) : m_world(world) {}

    // The HUD: message queue, build queue and build bar, the camp button and
    // the cursor.
    void postMessage(int kind, const wstr& text, ent::base* target, int town) override;
    void addToBuildQueue(ent::building* project) override;
    void removeFromBuildQueue(ent::building* project) override;
    void closeBuildBarCategory() override;
    bool isBuildBarCategoryOpen() override;
    bool isBuildBarType(const str& type) override;
    void showCampButton(bool shown) override;
    void setCursor(const char* name) override;
    void forgetEntity(ent::base* entity) override;

    // The pages and the main menu.
    bool isPageShown(hudPage page) override;
    void showPage(hudPage page, bool shown) override;
    void mainMenuEscape() override;

    // The properties panels of the selection.
    void showBuildingPanel(ent::base* building) override;
    void showAgentPanel(ent::base* agent) override;
    void hidePanels() override;
    void showTreePopup(int tree) override;
    void hideTreePopup() override;
    void refreshVacancyLists() override;
    void selectionChanged() override;

    // The view: the world object itself answers.
    void refreshSelection() override;
    void forgetViewedEntity(ent::base* entity) override;
    void campFounded() override;
    void selectBuilding(ent::base* entity) override;
    void startHoverBuilding(const str& type) override;
    void clearTreesInFootprint(ent::building* building) override;
    bool ghostCoversTrees() override;
    const placementState* placement() override;
    savedViewState* savedView() override;

    // Deals: the number the world map gave a deal when it listed its deals
    // for the save (-1 until then).
    int32_t dealIndex(const deal* d) override;

    // The world map: its towns, visits, refills, deals and own transports.
    int townCount() override;
    int contactState(int town) override;
    void selectTown(int town) override;
    void startTownVisit() override;
    void replenishTowns(double elapsed) override;
    bool describeDeal(const deal* d, int& resource, bool& isExport) override;
    void countDealTrip(deal* d) override;
    void startDealTrip(ent::base* transport, deal* d) override;
    bool endDealTrip(ent::base* transport) override;

private:
    uiMapView& m_world;
    // The world's HUD panels; null until init has made them (or without a UI).
    uiMessageQueue* messageQueue() const;
    uiBuildQueue* buildQueue() const;
    uiBuildBar* buildBar() const;
    uiBox* pageBox(hudPage page) const;
    uiBuildingProperties* buildingPanel() const;
    uiAgentProperties* agentPanel() const;
    uiWorldMap* worldMap() const;
};

// The HUD and the menus are the front end: they post to the message queue,
// set the cursor and step the main menu here, not through the world's seam,
// which is the simulation's way out.
namespace gameUi {
void postMessage(uiMapView& world, int kind, const wstr& text, ent::base* target = nullptr, int town = NO_TOWN);
void setCursor(const char* name);
void mainMenuEscape(uiMapView& world);
// Level maps that could not be read (uiMapView::m_sUnusableMaps) are told in
// a message box, as missing models are; nothing when they could.
void showUnusableMaps(const uiMapView& world);
} // namespace gameUi
