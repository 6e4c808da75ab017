#pragma once

#include "world/kind_seam.h"

// The town kinds' own answers to the world: the variants of benches, gazebos
// and fences, the species of a single tree, fence snapping and the ends of
// fence chains and bridges, and guard points joining their guardhouse's
// orders. The rest stays silent
// until the kinds that answer it exist.
class townKinds : public silentKinds {
public:
    bool applyVariant(ent::base* ghost, int kind, int variant, const str& text) override;
    bool snapFenceEnd(ent::base* fence, bool secondEnd) override;
    bool chainEnd(ent::base* chain, vec3& end) override;
    void setChainEnd(ent::base* chain, const vec3& end) override;
    void addGuardPoint(ent::base* guardhouse, ent::base* point) override;
    bool yardCorners(ent::base* owner, chunk_array<vec2>& corners) override;
    void setYardOutline(ent::base* owner, const chunk_array<vec3>& corners) override;
};
