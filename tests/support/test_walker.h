#pragma once

#include "ent/agent.h"

// An agent that counts as a citizen and does nothing but walk where its
// plans send it.
class testWalker : public ent::agent {
public:
    const char* className() const override { return "test_walker"; }
    bool isCitizen() const override { return true; }
};
