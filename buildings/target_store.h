#pragma once

#include "buildings/building.h"
#include "buildings/store_targets.h"
#include "core/archive.h"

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
    // Four workers who carry by hand or by cart on straight walks, with the
    // transport options; the kind gives its room, door and panel height.
    target_store(float capacity, int32_t doorKind, float panelHeight);
    // What init puts back after a load.
    void keepWorkPlaces();
    // Which stores of the same kind may supply this one.
    virtual int supplySearch() const = 0;

    // The list, 12 bytes a row in the shape of a stock record: the good, the
    // target, then four bytes that are zero but for the second, the row's buy
    // flag where the row has one. Written field by field so that no padding
    // reaches the file.
    template <class Row>
    void saveRows(archive& ar, const chunk_array<Row>& rows) const;
    // A count below zero or above `most` ends the load, naming `what`.
    template <class Row>
    void loadRows(archive& ar, chunk_array<Row>& rows, int32_t most, const char* what) const;
};

template <class Row>
void target_store::saveRows(archive& ar, const chunk_array<Row>& rows) const
{
    ar.writeInt(rows.size());
    for (const Row& row : rows) {
        ar.writeInt(row.m_iResource);
        ar.writeInt(row.m_flTarget);
        uint8_t tail[4] = {0, 0, 0, 0};
        if constexpr (requires { row.m_bBuy; }) tail[1] = row.m_bBuy ? 1 : 0;
        ar.writeBytes(tail, 4);
    }
}

template <class Row>
void target_store::loadRows(archive& ar, chunk_array<Row>& rows, int32_t most, const char* what) const
{
    int32_t count = 0;
    ar.readInt(count);
    if (count < 0 || count > most) failLoad(what, count);
    ar.checkCount(count, 12);
    rows.resize(count);
    for (Row& row : rows) {
        row = Row{};
        row.m_iResource = readResourceType(ar);
        ar.readInt(row.m_flTarget);
        uint8_t tail[4] = {0, 0, 0, 0};
        ar.readBytes(tail, 4);
        if constexpr (requires { row.m_bBuy; }) row.m_bBuy = tail[1] != 0;
    }
}

} // namespace ent
