#pragma once

#include "buildings/building.h"

struct deal;
class uiBuildingProperties;

namespace ent {

// The town's trade by land: the player lists up to eight goods for export
// with a target stock each, the workers fill that stock from the town on foot
// and by cart (and buy garden and orchard produce from households where the
// row says so), and the traders of the world map's deals are served here one
// at a time: their goods carried in or the export stock carried out, the
// money booked as each load is planned. The trading dock is the same for
// boats.
class building_trading_post : public building {
public:
    // Stock places, nodes and crate stacks exist for this many rows.
    static constexpr int32_t MAX_EXPORTS = 8;
    // A trader nobody starts working on leaves after this much game time.
    static constexpr float WAIT_LIMIT = 500.0f;
    // The wait stands this far ahead while a worker is on the trader's load.
    static constexpr float WAIT_WHILE_WORKED = 1e9f;

    NavNode* m_aExportNodes[MAX_EXPORTS] = {};
    base* m_pServedTransport = nullptr;
    deal* m_pServedDeal = nullptr;
    float m_flWaitStart = -1.0f;
    // The no-worker message was posted and nobody has been hired since.
    bool m_bNoWorkerReported = false;
    // Each row: the good, its target stock (amount), temporary stock
    // (reserved flag: sales lower the target and the row goes at 0) and buy
    // from local producers (incoming flag).
    chunk_array<resource> m_aExportList;

    building_trading_post();
    const char* className() const override { return "building_trading_post"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    bool isSourceOf(const resource::type& type) override;
    bool buysResource(const resource::type& type) override;
    float getBuyAmount(const resource::type& type) override;
    void createNodes() override;
    NavNode* getResourceNode(const int& type) override;
    NavNode* getEntranceNodeFor(base* agent, const bool& carriersSide) override;
    bool canAcceptResource(const int& type, const float& amount) override;
    void onConstructionFinished() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    resource chooseResourceToFetch() override;
    resource chooseResourceForCart(const float& minFullness, const bool& forWagon) override;
    bool acceptTrader(base* transport, deal* d) override;
    float exportAmount(const resource::type& type) override;
    void forgetFreed(base* freed) override;

    // The post lets go of its trader: both references cleared, no wait.
    void releaseTrader();
    // The world map dropped a deal; a post serving it is free again.
    void forgetDeal(const deal* d);

    // The export rows: the first of a type, -1 for none.
    int32_t exportIndexOf(int32_t type) const;
    // Adds a row (target 0, flags off) unless the list is full or holds the
    // type; false when nothing was added.
    bool addExport(resource::type type);
    // What the panel's chooser offers: the town's tradeable goods not listed
    // yet, with bOnlyAvailable only those the town holds.
    chunk_array<resource::type> exportChoices(bool bOnlyAvailable) const;

    // The present stock of each row drawn as a stack: one crate per hundred,
    // at most nine.
    static int crateCount(float presentStock);
    // What one trader may hold of the type: by land 1000 (20 live chickens
    // or horse tack), by river three times as much.
    static float loadLimit(int32_t type, bool river);

protected:
    // Where the crate stack of row i stands, in the building's frame.
    virtual vec3 exportSlot(int32_t i) const;
    // The height a crate stack stands at, over its world point.
    virtual float crateHeight(const vec3& at) const;
    // Texts of the no-worker message, unloading and loading.
    virtual const char* noWorkerText(bool import) const;

    // A saved game may name anything as the trader: only a wagon or a boat
    // with its deal is kept. Run once the references are resolved.
    void dropForeignTrader();

private:
    std::shared_ptr<ai::task> planTraderWork();
    void lowerTemporaryTarget(resource::type type, float sold);
    void reportNoWorker(bool import);
};

// Every trading post and dock serving the deal lets go of it: the world map
// calls this before it frees a deal.
void releaseTradersOfDeal(const deal* d);

} // namespace ent
