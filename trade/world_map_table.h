#pragma once

#include <vector>

#include "ent/resource.h"

// The world map's six towns and the five roads and rivers to them, in map
// pixels at UI scale 1 from the map's top-left corner. The trade model builds
// its towns and routes from here, and the map picture is painted along the
// same lines, so the two cannot drift apart.

struct worldMapGood {
    ent::resource::type m_eType;
    float m_flYearly;
};

struct worldMapTownRow {
    const char* m_szName;
    float m_flX, m_flY;
    bool m_bRiver;
    // What the town buys and what it sells, each with its yearly amount.
    std::vector<worldMapGood> m_aDemands;
    std::vector<worldMapGood> m_aOffers;
};

struct worldMapRouteRow {
    int m_iTo;
    bool m_bRiver;
    // The points between our town and the far town. With m_bFromOurTown they
    // are offsets from our town, scaled apart from its position.
    std::vector<float> m_aPoints; // x, y pairs
    bool m_bFromOurTown = false;
};

// Index 0 is the player's own town; it trades with nobody.
const std::vector<worldMapTownRow>& worldMapTownTable();
const std::vector<worldMapRouteRow>& worldMapRouteTable();
