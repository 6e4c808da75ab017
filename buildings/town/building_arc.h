#pragma once

#include "buildings/building.h"

namespace ent {

// An arch over a street; its model stem ("arc01", "arc03", ...) names the
// variant and travels with the save.
class building_arc : public building {
public:
    str m_sVariant;

    const char* className() const override { return "building_arc"; }
    void setTypeName() override;
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void createNodes() override {}
    void startConstruction() override;

    // Shows the model file and takes its stem as the variant.
    void addPart(const str& modelFile);
    // Half the distance between the pillars of the stem's model.
    static float pillarHalfWidth(const str& stem);
};

} // namespace ent
