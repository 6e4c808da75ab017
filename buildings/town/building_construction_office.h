#pragma once

#include "buildings/building.h"

namespace ent {

// A local builders' office: up to seven men who carry materials to the
// current construction project, build it, or first walk over to it, and ask
// the office again after each job for as long as their shift lasts.
class building_construction_office : public building {
public:
    static constexpr int BUILDERS = 7;
    // Builders farther than this from the site walk there first.
    static constexpr float NEAR_SITE = 100.0f;

    building_construction_office() = default;
    const char* className() const override { return "building_construction_office"; }

    void init() override;
    bool isConstructionOffice() const override { return true; }
    void createNodes() override;
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
};

} // namespace ent
