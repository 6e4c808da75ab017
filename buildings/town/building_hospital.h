#pragma once

#include "buildings/building.h"

namespace ent {

// A place the citizens visit now and then; its two workers keep its door.
class building_hospital : public building {
public:
    const char* className() const override { return "building_hospital"; }
    void init() override;
    bool isHospital() const override { return true; }
    void createNodes() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
};

} // namespace ent
