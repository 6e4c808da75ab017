#pragma once

#include <cstdint>

#include "core/chunk_array.h"
#include "ent/resource.h"

// One trade agreement with a town of the world map: what is traded, which
// way, how much, and how far its trips have got. The world map makes and owns
// deals; the town's traders, trading posts and animal buildings read and
// count on them through a pointer. Members keep the order of the saved
// record.
struct deal {
    int32_t m_iTown = 0;
    int32_t m_iResource = ent::resource::NONE;
    // Set: the town sells to us and its trader brings the goods; clear: its
    // trader comes to take them.
    bool m_bImport = false;
    bool m_bSpare = false;
    // The deal's caravans are boats and use the trading docks.
    bool m_bRiver = false;
    bool m_bOwnTransport = false;
    int32_t m_iSaveIndex = -1;
    float m_flDispatchInterval = 20000.0f / 72.0f;
    float m_flDispatchTimer = 0.0f;
    int32_t m_iFailures = 0;
    bool m_bKeep = true;
    int32_t m_iTrips = 0;
    int32_t m_iTripsToSend = 0;
    // Traders of the deal that have reached the town; an arriving trader's
    // load is what is left after the earlier arrivals' full loads.
    int32_t m_iTripsArrived = 0;
    // Trips that have ended, served or not.
    int32_t m_iTripsDone = 0;
    // Handed over so far.
    float m_flTraded = 0.0f;
    int32_t m_iAmount = 0;
    float m_flPrice = 0.0f;
    int32_t m_iSpare = 0;
    // Livestock deals: the animals by kind and count.
    chunk_array<ent::resource> m_aItems;
};
