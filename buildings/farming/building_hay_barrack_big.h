#pragma once

#include "buildings/farming/building_hay_barrack.h"

namespace ent {

// The big barrack: five open stacks that rise out of the ground one after
// another as each fifth of its capacity fills.
class building_hay_barrack_big : public building_hay_barrack {
public:
    enum part : int32_t { PART_BODY = 0, PART_STACKS };
    static constexpr float CAPACITY = 7000.0f;
    static constexpr int STACKS = 5;
    static constexpr float STACK_SINK = 46.0f;

    // The stacks' full-height offsets, taken when the nodes are made.
    chunk_array<float> m_aStackHeights;

    building_hay_barrack_big();
    const char* className() const override { return "building_hay_barrack_big"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void createNodes() override;

private:
    void setStacks();
};

} // namespace ent
