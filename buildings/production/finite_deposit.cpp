/*
 * Names a deposit's model files from a stem kept as a bare pointer, which must outlive the
 * deposit.
 */
#include "buildings/production/finite_deposit.h"

#include <cstdio>

namespace ent {

finite_deposit::finite_deposit(const char* modelStem, float least, float spread)
    : m_szModelStem(modelStem), m_flLeast(least), m_flSpread(spread)
{
    m_bCanEmpty = false;
}

str finite_deposit::modelName(int variant) const
{
    char name[64];
    // Variant 0 of the stem "rock" gives "rock01.tst"; a name over 63 characters is cut.
    std::snprintf(name, sizeof name, "%s0%i.tst", m_szModelStem, variant + 1);
    return str(name);
}

} // namespace ent
