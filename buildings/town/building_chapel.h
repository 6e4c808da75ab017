#pragma once

#include "buildings/building.h"

namespace ent {

// A small chapel: one visitor at a time prays at its door. A visit takes the
// place when it is planned and gives it back with its last step.
class building_chapel : public building {
public:
    int32_t m_iFreePlaces = 1;

    building_chapel() = default;
    const char* className() const override { return "building_chapel"; }

    void setTypeName() override { m_sTypeName = str("building_chapel-building_small_chapel1"); }
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    bool isChapel() const override { return true; }
    void createNodes() override;

    int getFreePlaces() override { return m_iFreePlaces; }
    void takeFreePlace() override { --m_iFreePlaces; }
    void freeChapelPlace() override { ++m_iFreePlaces; }
};

} // namespace ent
