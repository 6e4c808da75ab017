#pragma once

#include "buildings/town/building_bench.h"

namespace ent {

// A gazebo: six seats round a roofed floor and an entrance. Unlike the
// bench it is raised by builders on an ordinary site.
class building_gazebo : public building_bench {
public:
    building_gazebo() = default;
    const char* className() const override { return "building_gazebo"; }

    void setTypeName() override;
    void createNodes() override;
    void setVariant(const int& variant) override;
    float getSeatAngle(NavNode* seatNode) override;

protected:
    int seatCount() const override { return 6; }
};

} // namespace ent
