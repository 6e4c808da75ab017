#pragma once

#include "buildings/farming/pen_keeper.h"
#include "buildings/production/machine_loop.h"

namespace ent {

class chick;

// Chickens in a yard: while two adults or more live here, grain is in stock
// and someone works here, clutches of eggs are laid into the stock, and one
// egg of a clutch hatches while the hatchlings are under their limit. Adults
// above the livestock limit go for meat. The player moves chickens to another
// coop by numbers, "Relocate" and a click on that coop.
class building_chick_farm : public pen_keeper {
public:
    static constexpr int32_t LIMIT_MAX = 30;
    static constexpr int32_t MAX_WORKERS_HERE = 3;
    static constexpr float ADULT_AGE = 0.5f;
    static constexpr float UPKEEP_PER_MONTH = 1.5f;
    static constexpr float REQUEST_PER_ORDER = 400.0f;
    static constexpr float MEAT_PER_CHICKEN = 10.0f;
    static constexpr float CALL_RANGE = 1000.0f;

    int32_t m_iChickensOrdered = 0;
    chunk_array<chick*> m_aChickens;
    float m_flNextLayTime = -1.0f;
    int32_t m_iHatchlingsLimit = 0;
    int32_t m_iRelocateAdults = 0;
    int32_t m_iRelocateHatchlings = 0;
    int32_t m_iExpectedChickens = 0;
    building* m_pRelocationTarget = nullptr;

    building_chick_farm();
    const char* className() const override { return "building_chick_farm"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    bool canDemolish(wstr& reason) override;
    bool isSourceOf(const resource::type& type) override
    {
        return type == resource::CHICKEN_EGG || type == resource::CHICKEN_MEAT;
    }
    bool hasAnimals() override { return !m_aChickens.isEmpty(); }
    void arriveEnt(base* animal, NavNode* node) override;
    void forgetFreed(base* freed) override;
    bool receiveChickens(base* trader, deal* d) override;
    int getFreeAnimalPlaces() override;
    void expectAnimals(const int& count) override { m_iChickensOrdered += count; }
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // The player's click on another active coop.
    void assignRelocation(building_chick_farm* target);
    int countAdults() const;
    static bool isAdult(const agent* c);
    // Whether the coop's loop was asked for (it is never saved).
    bool loopStarted() const { return m_Loop.isStarted(); }
    float feedStock() const;
    float reserveYears(float stock, float perUnit) const;

private:
    machineLoop m_Loop;
    int m_iFramesToLostCheck = 0;

    void dropBroken();
    void dropLostRelocations();
    void sound(int adults);
    void crow(int adults);
    void lay(int adults, int hatchlings);
    void checkShortage();
    chick* newChicken(float age);
    std::shared_ptr<ai::task> planPenWork() override;
    std::shared_ptr<ai::task> relocate();
    std::shared_ptr<ai::task> slaughter();
    // A relocated chicken that will not arrive leaves the target's counts.
    void forgetExpected(chick& c);
};

} // namespace ent
