#pragma once

#include "buildings/farming/animal_herd.h"

namespace ent {

// The town's sheep: milk and, once a year from March, wool. The flock goes
// out to graze only once it has been shorn.
class building_sheep_farm : public animal_herd {
public:
    static const herdRules RULES;
    // Wool one sheep gives at a shearing: this plus up to SHEARING_SPREAD.
    static constexpr float WOOL_PER_SHEEP = 48.0f;
    static constexpr float WOOL_SPREAD = 4.0f;
    static constexpr float SHEARING_TIME = 222.78f;
    static constexpr int FIRST_SHEARING_MONTH = 2;
    // Bought from this month on, a flock counts as shorn for the year.
    static constexpr int SHORN_PURCHASE_MONTH = 4;

    bool m_bShorn = false;
    bool m_bShearingPlanned = false;

    building_sheep_farm();
    const char* className() const override { return "building_sheep_farm"; }

    void update() override;
    bool isSourceOf(const resource::type& type) override { return type == resource::MILK || type == resource::WOOL; }
    void arriveAnimal(base* animal) override;
    bool buySheep(deal* d) override;
    void markSheepShorn() override { m_bShorn = true; }
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;

protected:
    void saveOwnFlags(archive& ar) override;
    void loadOwnFlags(archive& ar) override;
    bool mayGraze(int month) const override { return m_bShorn && isGrazingMonth(month); }
    livestock_animal* makeYoung() const override;

private:
    std::shared_ptr<ai::task> planShearing();
};

} // namespace ent
