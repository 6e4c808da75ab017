#pragma once

#include <array>

#include "buildings/building.h"

// Saved games written before deposits had classes of their own hold them as
// plain building records. The loader reads such a file again with this set:
// deposits then read (and, for tests, write) only the building record and
// get their shape and spots afresh.
extern bool gbStandInDepositSave;

namespace ent {

// Where a deposit's mining spots and cart node lie in its own frame; a spot
// that is not there stays null.
struct depositLayout {
    std::array<vec3, 3> m_aSpots{};
    int m_iSpots = 0;
    bool m_bCartNode = false;
    vec3 m_vCartNode;
};

// A rock outcrop the level puts on the map. Miners of a stone mining camp
// occupy one of its mining spots, hack at it, take a load and give the spot
// back. It has no site, staff or demolish button. The plain base kind is an
// endless heap of stone; the finite and infinite kinds below are the ones
// levels hold.
class building_base_deposit : public building {
public:
    static constexpr int MAX_SPOTS = 3;
    // Saved variants beyond this are no deposit record.
    static constexpr int32_t MAX_VARIANT = 1000;

    int32_t m_iSpotCount = MAX_SPOTS;
    int32_t m_iVariant = 0;
    std::array<NavNode*, MAX_SPOTS> m_apMiningSpots{};
    std::array<bool, MAX_SPOTS> m_abSpotFree{true, true, true};

    building_base_deposit();
    const char* className() const override { return "building_base_deposit"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    bool isDeposit() const override { return true; }
    // No supplier for carriers: its rock goes only to the mining camp's
    // trips, which find deposits by their stock, so the base's answer stays.
    void createNodes() override;
    NavNode* addNode(const vec3& position, const bool& link, const bool& checkOccupied, const bool& checkBounds,
                     const bool& force) override;
    bool checkPlacement(placementFlags& flags) override;
    bool canDemolish(wstr&) override { return false; }
    bool hasFreeDiggingSpot() override { return getFreeSpot() != nullptr; }
    // The miner is done at the spot: it is free for the next.
    void depositStep(NavNode* spot) override { releaseSpot(spot); }

    // Stores the variant and builds the deposit: its model, its flags and,
    // while it holds nothing, its stock.
    virtual void setVariant(const int& variant);
    virtual NavNode* getFreeSpot();
    virtual void occupySpot(NavNode* spot);
    virtual void releaseSpot(NavNode* spot);

    virtual resource::type depositResource() const { return resource::STONE; }
    // The model of the variant; the caller clamps the variant.
    virtual str modelName(int variant) const;
    // How many models the kind has.
    virtual int variantCount() const { return 1; }
    virtual depositLayout layout() const;

protected:
    // Fills the stock of a deposit that holds nothing.
    virtual void fillStock() {}
    // Every frame while it stands.
    virtual void keepStock();
    // Spots whose miner dropped his trip before giving the spot back are
    // free again.
    void freeAbandonedSpots();
    // The finite kinds: a random amount least + spread x r, r in 0..0.999,
    // while the stock is empty; and the fade-out once nothing is left but
    // announced deliveries (stone reserved for a miner is still there).
    void fillWithRandomAmount(float least, float spread);
    void fadeOutWhenUsedUp();
    // The infinite kinds: one endless record while the stock is empty.
    void fillUnlimited();
};

} // namespace ent
