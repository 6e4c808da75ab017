#pragma once

#include "buildings/building.h"
#include "core/chunk_array.h"

namespace ent {

class building_rowhouse_apartment;

// A block of four flats. The block itself houses nobody: each flat is a
// dwelling of its own, made the first time the block stands finished, and
// everything spatial of a flat is the block's.
class building_rowhouse : public building {
public:
    static constexpr int UNITS = 4;

    chunk_array<building_rowhouse_apartment*, 64> m_aApartments;

    ~building_rowhouse() override;
    const char* className() const override { return "building_rowhouse"; }
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    vec3 getCenter() override;
    void startFadeOut(const float& delay) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;

    // A flat going away leaves the block's list.
    void forgetApartment(building_rowhouse_apartment* unit);

private:
    void makeApartments();
};

} // namespace ent
