#pragma once

#include "buildings/building.h"

namespace ent {

// The brewery hires its brewers and keeps its water, barley and honey in
// stock, but brews nothing yet: the build bar does not offer it.
class building_brewery : public building {
public:
    building_brewery();
    const char* className() const override { return "building_brewery"; }

    void init() override;
    bool isSourceOf(const resource::type& type) override { return type == resource::BEER || type == resource::MEAD; }
    void createNodes() override;
};

} // namespace ent
