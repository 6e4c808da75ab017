#pragma once

#include "buildings/building.h"
#include "buildings/store_targets.h"

namespace ent {

// A store kept to the player's list of targets (the warehouse, the
// granary): it accepts deliveries up to a target, fetches what a row lacks
// and loads carts from the stores allowed to supply it.
class target_store : public building {
public:
    bool canAcceptResource(const int& type, const float& amount) override;
    resource chooseResourceToFetch() override;
    resource chooseResourceForCart(const float& minFullness, const bool& forWagon) override;
    building* findSupplier(const resource& type, const float& minimum, const bool& firstFound) override;
    // Offered to takers while any stock lies free.
    bool isSourceOf(const resource::type& type) override;
    // Stock for the targets: every record not set aside for a taker,
    // announced deliveries included.
    float heldStock(int32_t type) const;

    // The list with the held stock of each row.
    virtual chunk_array<storeTarget> heldTargets() const = 0;

protected:
    // Which stores of the same kind may supply this one.
    virtual int supplySearch() const = 0;
};

} // namespace ent
