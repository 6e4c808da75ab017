#pragma once

#include "buildings/building.h"
#include "buildings/production/pit_hole.h"

namespace ent {

// An open pit that comes into being without a site, holding a store of
// limestone that carriers of other buildings fetch until it is used up. It
// shows the pit's hole at full depth. Nothing on the build bar makes one.
class building_limestone_quarry : public building {
public:
    static constexpr float STORE = 10000.0f;

    pitHole m_hole;

    building_limestone_quarry();
    const char* className() const override { return "building_limestone_quarry"; }

    void init() override;
    void load(archive& ar) override;
    void update() override;
    bool isPit() const override { return true; }
    void onPitPatchesRemoved(int first, int count) override { m_hole.onPatchesRemoved(first, count); }
    bool makes(const resource::type& type) const override { return type == quarryResource(); }
    bool isSourceOf(const resource::type& type) override { return makes(type); }
    void createNodes() override;
    void startConstruction() override;
    void startFadeOut(const float& delay) override;
    float getFloorHeight(const vec3& point) override;
    int getGroundMeshIndex() override;

    // A 100 x 100 square 100 units above the quarry, in world points.
    virtual chunk_array<vec3> getOutline();

    virtual resource::type quarryResource() const { return resource::LIMESTONE; }
};

} // namespace ent
