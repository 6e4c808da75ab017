#pragma once

#include "buildings/building.h"

namespace ent {

// A level's prop: one model out of its list (plants, stones, stalls, crates,
// a plough); the level editor sets them, the town never touches them.
class building_prop : public building {
public:
    static constexpr int MODEL_COUNT = 27;

    int m_iVariant = 0;
    chunk_array<int> m_aModels;

    const char* className() const override { return "building_prop"; }
    void init() override;
    bool isProp() const override { return true; }
};

} // namespace ent
