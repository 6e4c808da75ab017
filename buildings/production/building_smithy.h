#pragma once

#include "buildings/production/workshop.h"

namespace ent {

// The smithy: iron and charcoal forged into nails, metal parts or horseshoes,
// whichever is emptiest against its limit, hammered at the anvil while the
// chimney smokes.
class building_smithy : public workshop {
public:
    static const workshopTraits kTraits;
    static constexpr int SMOKE_PARTICLES = 30;
    // Where the chimney's smoke leaves it, in the building's frame.
    static constexpr float SMOKE_X = -20.0f;
    static constexpr float SMOKE_Y = 70.0f;
    static constexpr float SMOKE_Z = -5.0f;

    building_smithy();
    const char* className() const override { return "building_smithy"; }

    // A loaded smithy keeps the smoke emitter saved with it; only something
    // else under that reference is dropped.
    void postLoad() override;
    // Lights no smoke itself: makes the chimney's emitter once ACTIVE.
    void update() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;

    // The product the next step forges, NONE when no step can start.
    resource::type chooseProduct() const;

protected:
    wstr ownStatus() override;
    // A new smithy makes no horseshoes until the player raises the slider.
    void adjustNewLimits() override;

private:
    void makeChimneySmoke();
    std::shared_ptr<ai::task> planForging(resource::type product);
};

} // namespace ent
