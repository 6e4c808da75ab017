/*
 * Polled while a building waits for its manager; once the wait outlasts AWAITED, it has the town
 * free an educated hand.
 */
#include "tests/support/manager_watch.h"

#include <cstdio>

#include "buildings/building.h"

bool managerWatch::managed(const ent::building& b, const char* label)
{
    if (b.m_pManager) return true;
    const double now = m_town.world().getGameTime();
    // The wait starts at the first poll without a manager, and is shared by whatever buildings are
    // asked about.
    if (m_flOpenedAt < 0.0) m_flOpenedAt = now;
    if (!m_bFreed && now > m_flOpenedAt + AWAITED) {
        m_bFreed = true;
        const bool freed = m_town.freeAnEducatedHand(m_aSpareKinds);
        std::printf("[ %s ] day %.0f: no manager came to the %s: %s\n", label, now / scenarioTown::GAME_YEAR * 365.0,
                    b.m_sTypeName.c_str(),
                    freed ? "the player frees an educated hand" : "no educated hand to free, or one is free");
    }
    return false;
}
