#pragma once

#include "buildings/building.h"

namespace ent {

// A building with no body of its own: it lives inside another building and
// is never drawn, picked or walked into.
class building_virtual : public building {};

// The town's builders' workplace, housed in the camp centre and later the
// town hall: up to seven men who fetch the materials of the project the
// world puts first, walk over to it and build it, coming back after each job
// for as long as their shift lasts.
class building_construction_department : public building_virtual {
public:
    static constexpr int BUILDERS = 7;

    // The building that houses the department.
    building* m_pParentBuilding = nullptr;

    building_construction_department();
    const char* className() const override { return "building_construction_department"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4&, const mat4&) override {}
    void drawParts(const mat4&, const mat4&) override {}
    void drawAnimated(const mat4&, const mat4&) override {}
    void update() override;
    bool isConstructionDepartment() const override { return true; }
    void createNodes() override {}
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
    base* getOwner() override { return m_pParentBuilding; }
    void forgetFreed(base* e) override
    {
        if (e == m_pParentBuilding) m_pParentBuilding = nullptr;
    }
};

} // namespace ent
