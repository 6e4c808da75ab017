#pragma once

#include "buildings/farming/building_fenced_yard.h"

class uiBox;

namespace ent {

class building_tree_plant;

// A hut in a fenced yard whose workers plant fruit trees of the kind the
// player chooses on the yard's positions, pick their fruit from July to
// September once they are older than two years, and fell them all for
// firewood when "Remove trees" is ticked.
class building_orchard : public building_fenced_yard {
public:
    static constexpr int NO_KIND = -1;
    static constexpr int APRICOT = 0;
    static constexpr int CHERRY = 14;
    static constexpr int APPLE = 15;
    static constexpr float YEAR = 20000.0f;
    // Trees bear fruit from this age on (strictly older).
    static constexpr float FRUITING_AGE = 40000.0f;
    // Felled trees older than this give firewood.
    static constexpr float FIREWOOD_AGE = 20000.0f;
    // A planned tree keeps off positions this close to a standing tree.
    static constexpr float TREE_CLEARANCE = 5.0f;
    static const yardLayout LAYOUT;

    chunk_array<building_tree_plant*> m_aSeedlingSites;
    chunk_array<int32_t> m_aTreeIndexes;
    int32_t m_iTreeKind = NO_KIND;
    bool m_bHarvestWaiting = false;
    float m_flYieldFactor = 1.0f;
    bool m_bRemoveTrees = false;

    building_orchard() = default;
    const char* className() const override { return "building_orchard"; }
    const yardLayout& layout() const override { return LAYOUT; }

    void init() override;
    void postLoad() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    bool isOrchard() const override { return true; }
    bool isSourceOf(const resource::type& type) override;
    void onNewYear() override;
    void onConstructionFinished() override;
    void startDemolish() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    wstr getStatusText() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    void removeSeedling(base* site) override;
    bool hasRipeFruitUnpicked() const override { return m_bHarvestWaiting; }

    // Plans a seedling site of the chosen kind on every free position.
    void rebuildTrees();
    void layoutTrees(chunk_array<vec3>& out) const { layoutPositions(out); }
    // Why the tree kind may not be changed now; empty when it may.
    const char* treeKindRefusal() const;
    // Opens the tree kind chooser, or posts why it may not be changed.
    void openTreeTypeChooser(uiBox* panel);
    // A kind picked in the chooser (NO_KIND for "Not selected").
    void chooseTreeKind(int kind);
    // The "Remove trees" check box.
    void setRemoveTrees(bool remove);

    // The fruit a tree of the kind bears.
    static resource::type fruitOf(int treeKind);
    // The tree kind whose fruit is the resource, NO_KIND for any other.
    static int kindOfFruit(resource::type fruit);
    // The fruit a tree of this age gives in a year of this factor, r in 0..1.
    static float fruitYield(float age, float yearFactor, float r);
    // The label of a tree kind, untranslated.
    static const char* kindLabel(int treeKind);

    // Game time now, and the month 0..11.
    static double now();
    static int month();

private:
    // Trees whose picking a worker was sent for: reserved while the plan
    // lives and the fruit hangs, so two workers never pick one tree.
    struct picking {
        int32_t tree;
        std::weak_ptr<ai::task> plan;
    };
    chunk_array<picking> m_aPickings;

    bool pickingPlanned(int32_t tree);
    bool inHarvestMonths() const;
    bool treeBearsFruit(int treeIndex) const;
    std::shared_ptr<ai::task> plantingTask();
    std::shared_ptr<ai::task> harvestTask();
    std::shared_ptr<ai::task> fellingTask(citizen* c);
    void dropUnreservedSites();
};

} // namespace ent
