#pragma once

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "ent/resource.h"

// Contact states of a town of the world map.
constexpr int CONTACT_NONE = 0;
constexpr int CONTACT_MESSENGER_SENT = 1;
constexpr int CONTACT_OPEN = 2;

// One town of the world map: where it lies, what it buys and sells, and
// whether it is in contact with the settlement. A position in a current list
// names the same good as in the yearly and base lists of that side.
struct worldMapTown {
    int m_iIndex = 0;
    vec2 m_vPosition{0, 0};
    wstr m_sName;
    chunk_array<ent::resource> m_aBaseDemands;
    chunk_array<ent::resource> m_aBaseOffers;
    chunk_array<ent::resource> m_aYearlyDemands;
    chunk_array<ent::resource> m_aYearlyOffers;
    chunk_array<ent::resource> m_aDemands;
    chunk_array<ent::resource> m_aOffers;
    bool m_bOurTown = false;
    bool m_bRiver = false;
    int m_iContactState = CONTACT_NONE;
    // Months of contact left while in contact.
    float m_flContactTimer = 0.0f;

    // Yearly lists back to the base ones and the current ones full.
    void resetLists()
    {
        m_aYearlyDemands = m_aBaseDemands;
        m_aYearlyOffers = m_aBaseOffers;
        m_aDemands = m_aYearlyDemands;
        m_aOffers = m_aYearlyOffers;
    }
};
