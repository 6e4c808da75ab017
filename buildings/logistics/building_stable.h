#pragma once

#include "buildings/farming/herd_keeper.h"

namespace ent {

class livestock_animal;

// The town's horses: bought from drovers, born here, fed and watered from
// four feeds, and the source of the draft horses that wagons, the carpentry's
// orders and the saltworks' wheel take.
class building_stable : public herd_keeper {
public:
    static constexpr int32_t MAX_WORKERS = 4;
    static constexpr int32_t CAPACITY = 12;
    // No foal is born into a stable of this many horses.
    static constexpr int32_t CROWDED = 20;
    static constexpr float ADULT_AGE = 2.0f;
    static constexpr float BREEDING_RATE = 4e-5f;
    static constexpr float FOAL_AGE = 0.1f;

    chunk_array<agent*> m_aBoughtHorses;
    // The horses kept, oldest first as last sorted.
    chunk_array<agent*> m_aHorses;
    chunk_array<agent*> m_aIncomingAnimals;
    int32_t m_iCapacity = CAPACITY;
    float m_flBreedingCountdown = 1.0f;
    bool m_bBreedHorses = true;

    building_stable();
    const char* className() const override { return "building_stable"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void createNodes() override;
    void removeEnt(base* animal, NavNode* node) override;
    void forgetFreed(base* freed) override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    bool hasAnimals() override { return !m_aHorses.isEmpty(); }
    bool buyHorses(deal* d) override;
    void addHorse(agent* horse) override;
    vec3 getRandomYardPoint(const vec3& from) override;
    agent* takeAnimalForSlaughter(bool peek) override;
    int getFreeAnimalPlaces() override { return m_iCapacity - m_aBoughtHorses.size() - m_aHorses.size(); }
    chunk_array<agent*>* getAnimalList() override { return &m_aBoughtHorses; }
    bool expectAnimalBack(agent* animal) override;

    // Free for the stable's own decisions: at home or idle, not claimed by a
    // vehicle order and not taken for slaughter.
    static bool isFree(const agent* horse);
    static bool isHorse(const base* e);
    // The panel's lines, for the horses kept or the capacity when empty.
    float reserveYears(bool water) const;
    wstr reserveText(bool water) const;

private:
    void settleIncoming();
    void dieOfOldAge();
    void giveBirth();
    void countDownBreeding();
    void dieOfWant(int feeds);
    herdLists horseLists();
    std::shared_ptr<ai::task> relocate();
};

} // namespace ent
