#pragma once

#include <array>
#include <memory>
#include <span>

#include "buildings/building.h"
#include "buildings/production/production_step.h"
#include "buildings/stock_defaults.h"

namespace ent {

// Everything that tells one workshop from another: its models, jobs, limits,
// requests, nodes, yard and recipes. Each kind keeps one as a constant and
// names only what differs from the defaults here.
struct workshopTraits {
    const char* model;
    const char* buildModel;
    // Fence model around the yard, null for none.
    const char* fence = nullptr;
    int32_t maxWorkers;
    int32_t vacancySex = 2;
    int32_t skill;
    bool workerByHands = true;
    bool workerByCart = true;
    std::span<const stockDefault> limits;
    std::span<const stockDefault> requests;
    vec3 entrance;
    // Zero-length optional nodes are not made.
    bool hasWorkNode = false;
    vec3 workNode = vec3();
    bool hasCartNode = false;
    vec3 cartNode = vec3();
    // The nodes are placed by the first model part's matrix instead of the
    // building's.
    bool nodesInPartFrame = false;
    std::array<vec3, 4> yard;
    // The products it offers to others always, or only while some lie free.
    bool alwaysSource = false;
    // The recipes tried in order; a kind with its own choice ignores them.
    std::span<const production::recipe> recipes;
    int32_t doorKind = 0;
    float storageCapacity = 5000.0f;
};

// The workshops (and the smithy): goods of their own stock turned into other
// goods one work step at a time. The kinds differ only in their traits, their
// choice of recipe and their status texts; everything else is here once.
class workshop : public building {
public:
    const workshopTraits& traits() const { return *m_pTraits; }

    // Set up on a new building and again after loading: the defaults are
    // rebuilt, the player's limits and requests are kept.
    void init() override;
    bool makes(const resource::type& type) const override;
    bool isSourceOf(const resource::type& type) override;
    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    // The first recipe that can start, else the framework's task.
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    // The kind's own text while ACTIVE with a worker, else the framework's.
    wstr getStatusText() override;

protected:
    explicit workshop(const workshopTraits& t);
    // The kind's own status text, or an empty one for the framework's; asked
    // only while ACTIVE with a hired worker.
    virtual wstr ownStatus() { return {}; }
    // A kind adds what an older save of it lacks.
    virtual void upgradeLoaded() {}
    // A new building's limits were just copied from the defaults.
    virtual void adjustNewLimits() {}

private:
    void applyTraits();
    void addDefaults();
    NavNode* addLocalNode(const vec3& local);

    const workshopTraits* m_pTraits;
};

// The status text in the player's language.
wstr workshopText(const char* text);

} // namespace ent
