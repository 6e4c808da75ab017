#pragma once

#include "buildings/building.h"
#include "buildings/production/machine_loop.h"

class uiProgressBar;
class uiBuildingProperties;

namespace ent {

class livestock_animal;

// The saltworks: two horses or two oxen walk a treadwheel that a worker keeps
// going for a whole shift, pumping brine into a collector; other workers
// boil a tenth of the collector with charcoal (or firewood when charcoal is
// short) into salt. The workers also bring the animals' water and fodder,
// which the animals use up as they work; without it they die one by one.
class building_saltworks : public building {
public:
    // The parts in their order; the last two only carry construction stages.
    enum part : int32_t { PART_MAIN = 0, PART_SECOND, PART_WHEEL, PART_LAYER3, PART_LAYER4, PART_COUNT };

    static constexpr int32_t MAX_ANIMALS = 2;
    // A boiling step uses this much of the collector and makes this much salt.
    static constexpr float BRINE_PER_BOIL = 0.1f;
    static constexpr float SALT_PER_BOIL = 100.0f;
    static constexpr float BOIL_TIME = 80.0f;
    static constexpr float CHARCOAL_PER_BOIL = 30.0f;
    static constexpr float FIREWOOD_PER_BOIL = 100.0f;
    // What counts as enough fuel in stock for one step.
    static constexpr float CHARCOAL_NEEDED = 29.999f;
    static constexpr float FIREWOOD_NEEDED = 99.999f;
    // No wheel shift starts once the collector is this full.
    static constexpr float BRINE_WHEEL_STOP = 0.9f;
    // Brine one working animal pumps in one shift.
    static constexpr float BRINE_PER_ANIMAL = 0.05f;
    // Water, and fodder, one animal uses a game-time unit.
    static constexpr float UPKEEP_RATE = 25.0f * 0.0006f;
    static constexpr float WHEEL_SPEED = 20.0f;
    static constexpr float WHEEL_LEVEL = 0.5f;
    static constexpr float DEATH_DELAY = 1000.0f / 18.0f;
    // Requests of water and fodder below this fill are fetched before fuel.
    static constexpr float URGENT_FILL = 0.8f;
    static constexpr int SMOKE_PARTICLES = 30;

    chunk_array<agent*> m_aAnimalsOnTheWay;
    chunk_array<agent*> m_aWorkingAnimals;
    float m_flWheelAngle = 0.0f;
    bool m_bTurning = false;
    bool m_bWheelTaskGiven = false;
    float m_flBrine = 0.0f;
    float m_flNextDeathTime = -1.0f;
    NavNode* m_pAnimalNode = nullptr;
    uiProgressBar* m_pBrineBar = nullptr;
    machineLoop m_AmbientSound;

    building_saltworks();
    ~building_saltworks() override;
    const char* className() const override { return "building_saltworks"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    bool isSourceOf(const resource::type& type) override { return type == resource::SALT; }
    void forgetFreed(base* freed) override;

    void createNodes() override;
    NavNode* getEntranceNodeFor(base* agent, const bool& unused) override;
    void removeEnt(base* animal, NavNode* node) override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    resource chooseResourceToFetch() override;
    bool hasAnimals() override { return !m_aWorkingAnimals.isEmpty(); }
    bool advanceWheel(agent* turner) override;
    void addAnimal(agent* animal) override;
    // The wheel step's plan was dropped before its shift ended: the wheel
    // stops and the next worker who asks may take it over.
    void dropWheelTurn() override;

    // The animal buildings and the slaughterhouse ask these: whether a horse
    // may still come (no animal yet, or one horse), whether an ox may, and
    // the first working animal marked for slaughter (claimed unless peeking).
    bool isHorseDriven() const;
    bool isOxDriven() const;
    agent* takeAnimalForSlaughter(bool peek) override;

    // The two lines under the panel: how long the fodder and the water last
    // for the working animals (two when none works).
    wstr foodReservesText() const;
    wstr waterReservesText() const;

    static bool isHorse(const base* animal);
    static bool isCattle(const base* animal);

private:
    float available(resource::type type) const;
    float withIncoming(resource::type type) const;
    float requestAmount(resource::type type) const;
    std::shared_ptr<ai::task> planUrgentSupply(citizen* c);
    std::shared_ptr<ai::task> planRelocation(citizen* c);
    std::shared_ptr<ai::task> planBoiling();
    std::shared_ptr<ai::task> planWheel();
    void makeSmoke();
    void keepAnimals();
    void feedAnimals();
    void consume(resource::type type, float amount);
    void dieOfOldAge();
    void dieOfWant();
    void dieWith(agent* animal, const char* message);
    void turnWheel();
    void poseAnimals();
    float baseHeight() const;
    void dropStrangers(chunk_array<agent*>& list);
    static void dropFrom(chunk_array<agent*>& list, const base* animal);
};

} // namespace ent
