#pragma once

#include "buildings/farming/herd_keeper.h"

namespace ent {

class livestock_animal;

// What tells one herd kind from another: the animal it keeps, when one is
// grown, what it eats, what it yields and what the player reads.
struct herdRules {
    const char* m_szAnimal; // type name of the kept animal: "cow", "sheep"
    float m_flAdultAge;     // years above which an animal breeds and gives milk
    float m_flUpkeepRate;   // hay, and water, one idle animal uses per unit of game time
    bool m_bHasOxen;        // oxen (draft animals) neither breed nor are taken as surplus
    int32_t m_iLimitMax;    // the slider's top: the default limit too
    float m_flMilkAtField;  // a milking at the pasture
    float m_flMilkAtHome;   // a milking in the shed
    const char* m_szOldAge; // messages of the building's deaths
    const char* m_szStarvation;
    const char* m_szThirst;
    const char* m_szBroken;   // logged for a broken list entry
    const char* m_szTrashing; // logged when one dies of want
    int32_t m_iPlanToPasture; // task types of the workers' plans
    int32_t m_iPlanHome;
    int32_t m_iPlanRelocate;
    int32_t m_iPlanMilk;
    const char* m_szModel; // the shed's model and its build stages
    const char* m_szBuildModel;
};

// The animal buildings that keep a herd standing in the shed and grazing a
// pasture from March to September: the cowshed and the sheep farm. Animals
// are world entities; the lists hold plain pointers, dropped as soon as an
// animal dies, is taken, leaves or is freed.
class animal_herd : public herd_keeper {
public:
    static constexpr float BREEDING_RATE = 0.00007f;
    static constexpr float MILKING_RATE = 0.0005f;
    static constexpr float STORAGE = 7000.0f;
    static constexpr float REQUEST_PER_ORDER = 400.0f;
    static constexpr float HELP_STOCK = 200.0f;
    static constexpr float HELP_DISTANCE = 1500.0f;
    static constexpr int32_t MAX_WORKERS = 4;
    static constexpr float CALF_AGE_SPARED = 0.1f;
    // Grazing months: March to September; bringing home: November, December.
    static constexpr int FIRST_GRAZING_MONTH = 2;
    static constexpr int LAST_GRAZING_MONTH = 8;
    static constexpr int FIRST_HOMECOMING_MONTH = 10;

    int32_t m_iLivestockLimit = 0;
    chunk_array<agent*> m_aBoughtAnimals;
    chunk_array<agent*> m_aIncomingAnimals;
    // The herd, oldest first.
    chunk_array<agent*> m_aAnimals;
    float m_flBreedingCountdown = 1.0f;
    float m_flMilkCountdown = 1.0f;
    bool m_bHerdBroughtHome = false;
    building* m_pPasture = nullptr;
    building* m_pGrazingField = nullptr;
    bool m_bUseFallowField = false;

    explicit animal_herd(const herdRules& rules);

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void createNodes() override;
    void removeEnt(base* animal, NavNode* node) override;
    void forgetFreed(base* freed) override;
    void startDemolish() override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    bool hasAnimals() override { return !m_aAnimals.isEmpty(); }
    // The drover's list of the animals he brings.
    chunk_array<agent*>* getAnimalList() override { return &m_aBoughtAnimals; }
    bool expectAnimalBack(agent* animal) override;
    int getFreeAnimalPlaces() override { return m_iLivestockLimit - m_aBoughtAnimals.size() - m_aAnimals.size(); }
    agent* takeAnimalForSlaughter(bool peek) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // A field laid out or reassigned as this building's pasture (null: the
    // pasture was taken away). The field keeps the other side of the link.
    void setPasture(building* field);
    // An animal reached this building: it joins the herd, oldest first.
    void receiveAnimal(agent* animal);
    // The drover's step: pays once every bought animal stands here.
    bool buyAnimals(deal* d);

    const herdRules& rules() const { return m_Rules; }
    bool isAdult(const agent* animal) const;
    bool isKept(const base* e) const;
    // The year's reserves of a stock for the herd (or the limit when empty),
    // 0 when neither.
    float reserveYears(resource::type type) const;
    // The panel's lines: the herd count and the two reserves (empty while
    // there is neither herd nor limit).
    wstr countText() const;
    wstr reserveText(resource::type type) const;
    int currentMonth() const;
    static bool isGrazingMonth(int month) { return month >= FIRST_GRAZING_MONTH && month <= LAST_GRAZING_MONTH; }

protected:
    // Saved between the shed's flags and its lists (the sheep farm's shearing).
    virtual void saveOwnFlags(archive&) {}
    virtual void loadOwnFlags(archive&) {}
    // Whether the season lets the herd out (the sheep farm waits for shearing).
    virtual bool mayGraze(int month) const { return isGrazingMonth(month); }
    // A newborn of the kept animal.
    virtual livestock_animal* makeYoung() const = 0;
    float plainStock(resource::type type) const;
    float stockWithIncoming(resource::type type) const;
    void dropBroken();
    // Animals sent here whose walk was lost before they arrived go back to
    // the herd they came from, or stay here when that one is gone.
    void settleIncoming();

private:
    const herdRules& m_Rules;

    void stepCountdown(float& countdown, float rate) const;
    void breedAndMilk();
    void dieOfOldAge();
    void feed();
    void dieOfWant();
    void kill(agent* animal, const char* message);
    herdLists animalLists();
    bool walkIsLost(const livestock_animal& beast) const;
    void takeInLost(livestock_animal& beast);

    void chooseGrazingField();
    building* nearestFallowField() const;
    // Whether a worker carries the step that lets the herd off the field
    // (target null) or the animals bound for the target.
    bool releaseOnItsWay(const base* field, const base* target) const;
    // A field some of the herd still grazes in the homecoming months with no
    // release on its way.
    building* fieldLeftGrazing() const;
    // Puts the field into its grazing phase when it is a field.
    void markGrazed(building* field) const;
    std::shared_ptr<ai::task> leadOut();
    std::shared_ptr<ai::task> bringHome();
    std::shared_ptr<ai::task> relocateFromShed();
    std::shared_ptr<ai::task> relocateFromField();
    void giveBirth();
    std::shared_ptr<ai::task> milk();
    std::shared_ptr<ai::task> helpHayMakers(citizen* c);
};

} // namespace ent
