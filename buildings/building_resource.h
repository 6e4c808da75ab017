#pragma once

#include "buildings/building.h"

namespace ent {

// What a pile of a resource looks like for an amount: its model file and how
// many of the model's layers show (ALL_LAYERS: the whole model).
struct pileLook {
    static constexpr int ALL_LAYERS = -1;
    const char* m_szModel = nullptr;
    int m_iLayers = ALL_LAYERS;
};
pileLook pileLookFor(resource::type type, float amount);

// A resource pile lying in the open: a field's harvest waiting for its farm,
// what a vanished site left behind, the camp's wood. It offers its stock to
// every building, rots in winter when it has a decay rate and fades away once
// empty.
class building_resource : public building {
public:
    // Farther from the camera a pile is not drawn.
    static constexpr float DRAW_DISTANCE = 3000.0f;

    int32_t m_iModel = 0;
    float m_flHeight = 0.0f;
    int32_t m_iShown = 0;
    float m_flDecayRate = 0.0f;
    building* m_pOwner = nullptr;
    building* m_pSource = nullptr;

    building_resource() = default;
    const char* className() const override { return "building_resource"; }
    // A pile is there at once: no builders, and room for a whole site's stock.
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    // A pile by its field hangs on to the field's entrance; any other has an
    // entrance where it lies and a cart stop beside it.
    void createNodes() override;
    bool isResourceStack() const override { return true; }
    // A pile supplies only what it holds first.
    bool isSourceOf(const resource::type& type) override;
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;

private:
    // Read as plain entities; postLoad keeps the buildings among them.
    base* m_pLoadedOwner = nullptr;
    base* m_pLoadedSource = nullptr;
};

} // namespace ent
