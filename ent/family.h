#pragma once

namespace ent {

// A household. Only the money that wages are paid into is here so far; the
// rest of the household (members, dwelling, needs) joins it with its own code.
class family {
public:
    float m_flMoney = 0.0f;
};

} // namespace ent
