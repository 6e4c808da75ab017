#pragma once

#include "buildings/building.h"

namespace ent {

// Turns livestock into meat and hides. A worker asks for the nearest active
// animal building, among the kinds switched on, that has an animal ready
// (each kind decides which through takeAnimalForSlaughter), leads it here on
// foot or carts it in (pigs), and the products grow with the animal's age.
class building_slaughterhouse : public building {
public:
    static constexpr int32_t MAX_WORKERS_HERE = 2;
    static constexpr int32_t DOOR_KIND = 3;
    static constexpr float CART_DISTANCE = 1500.0f;
    // Saves before these versions lack the sheep box, and the horse box.
    static constexpr int32_t VERSION_TAKE_SHEEP = 440;
    static constexpr int32_t VERSION_TAKE_HORSES = 340;

    bool m_bTakeCows = true;
    bool m_bTakeSheep = true;
    bool m_bTakePigs = true;
    bool m_bTakeHorses = false;

    // The kinds of source and what they yield.
    enum source : int { NONE = 0, COWSHED, SHEEP_FARM, SALTWORKS, PIGSTY, STABLE };
    struct yield {
        int32_t m_iPlan;
        resource::type m_eFirst, m_eSecond;
        float m_flMost;
        float m_flFirstWait, m_flSecondWait;
    };

    building_slaughterhouse();
    const char* className() const override { return "building_slaughterhouse"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    wstr getStatusText() override;
    bool isSourceOf(const resource::type& type) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;

    // Which source a building is for the boxes switched on (NONE: not one).
    source sourceKind(const building& b) const;
    // The nearest candidate with an animal ready; null when none.
    building* chooseSource();
    static yield yieldOf(source kind, const agent& animal);
    // The amount of each product an animal of this age gives.
    static float amountFor(const yield& y, float age) { return std::min(y.m_flMost, y.m_flMost * age); }
    // Forgets the status line worked out this frame (a box changed).
    void forgetStatus() { m_flStatusTime = -1.0; }
    int statusWorkings() const { return m_iStatusWorkings; }

private:
    double m_flStatusTime = -1.0;
    wstr m_wsStatus;
    int m_iStatusWorkings = 0;

    wstr workOutStatus();
    std::shared_ptr<ai::task> planSlaughter(source kind, building& from, agent& animal);
};

} // namespace ent
