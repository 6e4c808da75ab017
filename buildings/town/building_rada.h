#pragma once

#include "buildings/building.h"

class uiCheckBox;

namespace ent {

// The town hall: its manager is the mayor, its one worker the counselor, and
// its panel holds the town's policies. From its first working frame it keeps
// the town's construction department.
class building_rada : public building {
public:
    building* m_pConstructionDepartment = nullptr;
    str m_sModelName;
    uiCheckBox* m_pSeasonalHiringBox = nullptr; // while the panel is open

    building_rada();

    const char* className() const override { return "building_rada"; }
    // The hall has no variants: whatever suffix it came with, it is the hall.
    void setTypeName() override;
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void forgetFreed(base* freed) override;
    bool isRada() const override { return true; }
    void createNodes() override;
    bool checkPlacement(placementFlags& flags) override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    void addWorker(citizen* worker) override;
    void fireWorker(citizen* worker) override;

private:
    void showSeasonalChoice();
};

} // namespace ent
