#pragma once

struct deal;
namespace ent {
class agent;
} // namespace ent

// A journey on a route of the world map: a messenger, a visiting town's
// messenger, a town's caravan or boat, or one of our own transports. Neither
// pointer is owned.
struct worldMapTrip {
    int m_iRoute = -1;
    // 0 at our town, 1 at the other town.
    float m_flProgress = 0.0f;
    bool m_bOutbound = true;
    deal* m_pDeal = nullptr;
    ent::agent* m_pAgent = nullptr;
};
