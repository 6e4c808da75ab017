#pragma once

#include "ent/agent.h"

namespace ent {

// The village's messenger: walks out to other towns on the trade code's
// plans. Never shown in the 3D view, so it draws nothing.
class messenger : public agent {
public:
    messenger();
    const char* className() const override { return "messenger"; }
    void update() override;
};

} // namespace ent
