#pragma once

#include "buildings/farming/animal_herd.h"

namespace ent {

// The town's cattle: cows give milk, a bull is needed for calves, and oxen
// wait here until the player drags them to a plough or a treadwheel.
class building_cowshed : public animal_herd {
public:
    static const herdRules RULES;

    building_cowshed();
    const char* className() const override { return "building_cowshed"; }

    bool isSourceOf(const resource::type& type) override { return type == resource::MILK; }
    void addCow(agent* animal) override { receiveAnimal(animal); }
    bool buyCattle(deal* d) override { return buyAnimals(d); }

protected:
    livestock_animal* makeYoung() const override;
};

} // namespace ent
