#pragma once

#include "buildings/building.h"

namespace ent {

// The school: a teacher in the manager's place, children who enrol
// themselves and come one lesson at a time until they are educated.
class building_primary_school : public building {
public:
    static constexpr int PANEL_SLOTS = 10;

    chunk_array<citizen*> m_aPupils;
    int m_iMaxPupils = 10;

    const char* className() const override { return "building_primary_school"; }
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    bool isPrimarySchool() const override { return true; }
    void startDemolish() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void fireWorker(citizen* worker) override;
    chunk_array<citizen*>* getPupils() override { return &m_aPupils; }
    int getPupilCapacity() override { return m_iMaxPupils; }

    // Every pupil leaves: those on the way to a lesson stop at once.
    void expelPupils();
};

} // namespace ent
