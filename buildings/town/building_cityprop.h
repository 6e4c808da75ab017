#pragma once

#include "buildings/building.h"

namespace ent {

// A piece of a town seen from afar, set by the level.
class building_cityprop : public building {
public:
    static constexpr int MODEL_COUNT = 9;

    chunk_array<int> m_aModels;

    const char* className() const override { return "building_cityprop"; }
    void init() override;
    bool isProp() const override { return true; }
};

} // namespace ent
