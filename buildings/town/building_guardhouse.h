#pragma once

#include "buildings/building.h"

class uiButton;

namespace ent {

class building_guard_point;

// One patrol: guards walk to the first point and, with a second point, go
// back and forth between the two until their shift ends.
struct guardOrder {
    building_guard_point* m_pFirstPoint = nullptr;
    building_guard_point* m_pSecondPoint = nullptr;
    uiButton* m_pDeleteButton = nullptr;
    bool m_bDeleteRequested = false;

    void clear() { *this = guardOrder{}; }
};

// Which order the next guard of any guardhouse takes.
extern int gGuardOrderIndex;

// The guardhouse: up to ten educated men on guard orders, and a security
// advisor who heads the town's security department. Orders live only while
// the game runs; a loaded guardhouse starts without them.
class building_guardhouse : public building {
public:
    static constexpr int GUARDS = 10;
    static constexpr int SECURITY_DEPARTMENT = 3;

    citizen* m_pAdvisor = nullptr;
    chunk_array<guardOrder> m_aGuardOrders;
    uiButton* m_pNewPointButton = nullptr;
    // The panel the buttons were made in, while it shows this guardhouse.
    uiBuildingProperties* m_pPanel = nullptr;

    building_guardhouse() = default;
    const char* className() const override { return "building_guardhouse"; }

    void init() override;
    void update() override;
    void createNodes() override;
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    void forgetFreed(base* freed) override;

    // A placed point joins the orders: a second point the order of its
    // partner, a first point a new order.
    void addGuardPoint(building_guard_point* point);
    // Delete buttons for the orders (only those without one when asked).
    void createOrderButtons(uiBuildingProperties* panel, const bool& onlyMissing);
    // Starts placing a new first point for this guardhouse.
    void startNewPoint();

private:
    void findAdvisor();
    void removeRequestedOrders();
    // The order's delete button in the open panel goes (the panel makes it
    // again where the order now stands).
    static void dropDeleteButton(guardOrder& order);
};

} // namespace ent
