#pragma once

#include <array>

#include "buildings/building.h"

namespace ent {

// The thatchery: its workers cut reed with sickles at three points on the
// shore near it, carry it home and turn it into thatch, the roofing the
// town's construction uses.
class building_thatchery : public building {
public:
    static constexpr int REED_POINTS = 3;
    static constexpr float REED_TRIP = 100.0f;
    // Reed turned into thatch in one sitting, and how long it takes.
    static constexpr float BATCH = 20.0f;
    static constexpr float BATCH_TIME = 15.0f;
    static constexpr float REAP_TIME = 3.0f;
    static constexpr float DEFAULT_LIMIT = 2000.0f;
    // Shore plants farther out than this from the world's centre are never
    // reed points.
    static constexpr float REED_REACH = 5000.0f;

    // Gathering points on the shore, owned by the building's node list;
    // null where no shore plant was found.
    std::array<NavNode*, REED_POINTS> m_apReedPoints{};

    building_thatchery();
    const char* className() const override { return "building_thatchery"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    // Chooses the reed points anew first when something asked for it since
    // the last frame.
    void update() override;
    bool makes(const resource::type& type) const override { return type == resource::THATCH || type == resource::REED; }
    bool isSourceOf(const resource::type& type) override { return makes(type); }
    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;

    // The reed points are to be chosen anew among the shore plants of the
    // town's island: a building may have covered the old ones, a bridge may
    // have joined new shore. Every new entity of a frame asks; the choice is
    // made once, in the thatchery's next update.
    void reconsiderReedPoints() override;
    bool reedPointsStale() const { return m_bReedPointsStale; }

    int reedPointCount() const;

private:
    std::shared_ptr<ai::task> planThatchMaking();
    std::shared_ptr<ai::task> planReedGathering();
    void chooseReedPoints();
    void dropReedPoints();

    bool m_bReedPointsStale = false;

    // The stacks' models, looked up when first drawn.
    int m_iThatchModel = -1;
    int m_iReedModel = -1;
};

} // namespace ent
