#pragma once

#include "buildings/building.h"

class uiButton;

namespace ent {

class building_guardhouse;

// A marker where guards patrol: the first point of a guard order, or the
// second one its guards walk to and back from. It stands at once and shows
// only a line while it or its guardhouse is selected.
class building_guard_point : public building {
public:
    building_guardhouse* m_pGuardhouse = nullptr;
    building_guard_point* m_pLinkedPoint = nullptr;
    bool m_bIsSecondPoint = false;
    uiButton* m_pAddPointButton = nullptr;

    building_guard_point() = default;
    const char* className() const override { return "building_guard_point"; }

    void init() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void createNodes() override;
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties*, const bool&) override { m_pAddPointButton = nullptr; }
    base* getOwner() override;
    void forgetFreed(base* freed) override;

    // Whether the marker line shows now: while placing, or while this point,
    // its guardhouse or (for a second point) its partner is selected.
    bool isMarkerShown() const;
    // Starts placing a second point linked to this one.
    void startSecondPoint();
};

} // namespace ent
