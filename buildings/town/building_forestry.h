#pragma once

#include "buildings/building.h"

namespace ent {

class building_tree_harvest;

// The forestry: woodcutters fell the town's trees in pairs, one at the
// trunk and one at its far end, and carry each log home, where single
// workers turn it into Wood, Firewood or Bark. They also clear the trees
// marked for removal, plant seedlings and sell Firewood to households.
class building_forestry : public building {
public:
    // What one log gives.
    static constexpr float LOG_WOOD = 2500.0f;
    static constexpr float LOG_FIREWOOD = 2500.0f;
    static constexpr float LOG_BARK = 1500.0f;
    static constexpr float BARK_FIREWOOD = 1000.0f;
    // Trees younger than this (two years) are left to grow.
    static constexpr float MATURE_AGE = 40000.0f;
    // The log store draws at most this many logs, the wood stack this many
    // thousands of Wood.
    static constexpr int LOG_STACK_MAX = 18;
    static constexpr int WOOD_STACK_MAX = 21;
    // No more can wait for a partner than a forestry could ever have.
    static constexpr int32_t MAX_WAITING = 64;
    // A search of the whole forest that found no tree to fell is not made
    // again for this long: a waiting pair asks every frame, and no tree
    // grows up in a couple of game hours. The chop lists are read every time.
    static constexpr double FOREST_SEARCH_PAUSE = 5.0;

    chunk_array<agent*> m_aIdleWorkers;
    NavNode* m_pLogsNode = nullptr;
    building_tree_harvest* m_pFellingSite = nullptr;
    building_tree_harvest* m_pLogSite = nullptr;

    building_forestry();
    const char* className() const override { return "building_forestry"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    // The log store and the wood stack, drawn from the stock.
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    bool isForestry() const override { return true; }
    bool makes(const resource::type& type) const override;
    bool isSourceOf(const resource::type& type) override { return makes(type); }
    bool sellsResource(const resource::type& type) override;
    float getPrice(const resource::type& type) override;

    void createNodes() override;
    NavNode* getResourceNode(const int& type) override;
    void onConstructionFinished() override;
    bool checkPlacement(placementFlags& flags) override;
    void startDemolish() override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
    wstr getStatusText() override;
    // "Plant trees" and the list of this year's and last year's sales.
    void fillInfoPanel(uiBuildingProperties* panel) override;
    // A worker who leaves is no longer waiting for a partner.
    void fireWorker(citizen* worker) override;
    void forgetFreed(base* freed) override;

    // The waiting action: true asks for a harvest choice.
    bool addIdleWorker(agent* worker) override;
    void chooseHarvestSite() override;
    void removeIdleWorker(agent* worker) override;
    void adoptOrphanedLogSite();

    // The tasks; null when there is nothing of the kind to do.
    std::shared_ptr<ai::task> createPlantTask();
    std::shared_ptr<ai::task> createSawTask();
    std::shared_ptr<ai::task> createFirewoodTask();
    std::shared_ptr<ai::task> createBarkTask();
    std::shared_ptr<ai::task> createWaitingTask();

    // How full the store is of a product against its limit: 1 when the
    // limit is 0 (and, for the products, when there is no log to work).
    float fillRatio(resource::type type);
    // Stock not reserved for taking out (announced deliveries count) and
    // stock that can be handed over now.
    float heldStock(resource::type type) const;
    float availableStock(resource::type type) const;
    // The tree the next pair fells: the chop lists first, then the nearest
    // mature standing tree of the town's island; -1 when there is none.
    int pickTree();

private:
    std::shared_ptr<ai::task> createProcessingTask(int32_t type, const resource& first, const resource& second,
                                                   bool sawing);
    // The two first waiting workers go to the site: the first to its near
    // node, the second to its far node.
    void sendPair(building_tree_harvest& site, NavNode* nearEnd, NavNode* farEnd);
    building_tree_harvest* openSite(int tree, const vec3& at, float angle);
    bool logSiteStands() const;
    void giveTask(agent* worker, std::shared_ptr<ai::task> plan);

    // The game time before which a fruitless forest search is not repeated;
    // not saved, so a loaded forestry searches at once.
    double m_dNextForestSearch = 0.0;
};

} // namespace ent
