#pragma once

#include "buildings/building.h"

namespace ent {

// The first settlers' seat of government: it stands without a site, makes
// the town's construction department and gives way to the first town hall,
// whose mayor its own becomes.
class building_camp_center : public building {
public:
    // The builders' department this centre made.
    building* m_pConstructionDepartment = nullptr;

    const char* className() const override { return "building_camp_center"; }
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void forgetFreed(base* freed) override;
    bool isSourceOf(const resource::type& type) override;
    void createNodes() override;
    std::shared_ptr<ai::task> getManagerTask(citizen* mayor) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;

private:
    void createDepartment();
};

} // namespace ent
