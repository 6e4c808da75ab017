#pragma once

#include "ent/agent.h"

namespace ent {

class building;
class family;

// A townsperson. Only what workplaces read and write is here so far: the
// workplace, whether the citizen is inside it working, and the household
// that wages go to. The rest of the citizen joins it with its own code.
class citizen : public agent {
public:
    building* m_pWorkplace = nullptr;
    bool m_bAtWork = false;
    family* m_pFamily = nullptr;

    const char* className() const override { return "citizen"; }
    bool isCitizen() const override { return true; }
};

} // namespace ent
