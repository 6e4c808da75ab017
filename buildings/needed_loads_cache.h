#pragma once

#include <cstdint>
#include <vector>

#include "core/chunk_array.h"
#include "ent/resource.h"

struct buildingPart;

namespace ent {

// What a construction site's needed loads were last worked out from (its
// open build steps with their materials, the stock not set aside and whether
// it is coming down) and the loads that came out. A site works them out
// every frame while nothing of that moves, and the work splits every step's
// material into cart loads. The loads are float sums whose value depends on
// the order of their terms, so the answer is reused only for the same
// inputs, bit for bit and in the same order.
class neededLoadsCache {
public:
    // Whether `loads` is still what the inputs give: nothing of them changed
    // since `remember`, and nobody touched the loads since.
    bool answers(const chunk_array<buildingPart*>& parts, const chunk_array<resource>& stock, bool demolishing,
                 const chunk_array<resource>& loads) const;
    // Keeps the inputs and the loads just worked out from them.
    void remember(const chunk_array<buildingPart*>& parts, const chunk_array<resource>& stock, bool demolishing,
                  const chunk_array<resource>& loads);

    // One input or answer record, its amount as bits, so that only the very
    // same value matches.
    struct record {
        int32_t m_iType = 0;
        uint32_t m_uAmountBits = 0;
        int32_t m_iFlags = 0;

        bool operator==(const record&) const = default;
    };

private:
    bool m_bKnown = false;
    bool m_bDemolishing = false;
    std::vector<record> m_aOpenSteps;
    std::vector<record> m_aStock;
    std::vector<record> m_aLoads;
};

} // namespace ent
