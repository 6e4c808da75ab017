#pragma once

#include "buildings/farming/pen_keeper.h"

namespace ent {

class pig;

// Pigs in a fenced pen: workers fetch water (first) and any of nine feeds;
// pigs eat and drink every frame, litter while an adult boar and sow live
// here within the limit, grow old and die, and die of want when feed or
// water runs out. Pigs come from traders, from litters and, dragged from
// another pen's list, walked or carted over by this pen's workers.
class building_pigsty : public pen_keeper {
public:
    static constexpr int32_t LIMIT_MAX = 20;
    static constexpr int32_t MAX_WORKERS_HERE = 4;
    static constexpr float ADULT_AGE = 0.5f;
    static constexpr float SLAUGHTER_AGE = 1.0f;
    static constexpr float UPKEEP_PER_MONTH = 15.0f;
    static constexpr float BREEDING_RATE = 0.00005f;
    static constexpr float REQUEST_PER_ORDER = 400.0f;
    // From this version the pigs on their way here are saved.
    static constexpr int32_t VERSION_INCOMING = 460;

    chunk_array<agent*> m_aIncomingAnimals;
    int32_t m_iPigsOrdered = 0;
    // Oldest first.
    chunk_array<agent*> m_aPigs;
    float m_flBreedingCountdown = 1.0f;

    building_pigsty();
    const char* className() const override { return "building_pigsty"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    bool canDemolish(wstr& reason) override;
    bool hasAnimals() override { return !m_aPigs.isEmpty(); }
    void removeEnt(base* animal, NavNode* node) override;
    void arriveAnimal(base* animal) override;
    void forgetFreed(base* freed) override;
    bool receivePigs(base* trader, deal* d) override;
    int getFreeAnimalPlaces() override;
    void expectAnimals(const int& count) override { m_iPigsOrdered += count; }
    agent* takeAnimalForSlaughter(bool peek) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // A drag from another pen's list: the pig is marked to come here.
    bool sendHere(agent* animal);
    static bool isAdultPig(const agent* animal);
    // The free stock of the nine feeds together, and the years it lasts.
    float feedStock() const;
    float reserveYears(float stock) const;

private:
    void dropBroken();
    void dropLostIncoming();
    void litter();
    void call();
    void stepBreeding();
    void dieOfOldAge();
    void checkShortage();
    pig* newPig(float age, bool male);
    // Adults go by cart, piglets are carried in the arms.
    std::shared_ptr<ai::task> planPenWork() override;
};

} // namespace ent
