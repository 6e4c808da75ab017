#pragma once

#include <cstdint>

#include "core/chunk_array.h"
#include "core/str.h"

class archive;

namespace ent {

class base;
class building;
class citizen;

// A household: husband and wife with their children, the parents who came to
// live with them, orphaned brothers and sisters, the money and the dwelling.
// The world owns the families (not an entity); members are never owned here.
// Everything runs on the main thread.
class family {
public:
    // Departure reasons shown by the family panel, in the order they are tested.
    enum moveOutReason : int32_t {
        REASON_TENT_IN_WINTER = 0,
        REASON_POVERTY = 1,
        REASON_FOOD = 2,
        REASON_WATER = 3,
        REASON_FIREWOOD = 4,
        REASON_CLOTHES = 5,
        REASON_WARM_CLOTHES = 6,
        REASON_SHOES = 7,
    };
    static constexpr int32_t REASON_COUNT = 8;

    // Saves from these versions on carry the matching fields.
    static constexpr int32_t VERSION_SIBLINGS = 350;
    static constexpr int32_t VERSION_CLOTHES = 440;
    static constexpr int32_t VERSION_INCOME = 450;
    static constexpr int32_t VERSION_HOUSEHOLD_FACTOR = 470;

    // How long a need may stay unmet before the family gives up.
    static constexpr double NEED_TIMEOUT = 2500.0;
    static constexpr double CLOTHES_TIMEOUT = 3333.333251953125;
    // Below this much money a family does not care about clothes and shoes.
    static constexpr float CLOTHES_MONEY = 40.0f;
    // A family is content with whatever it has for this long after forming.
    static constexpr double SETTLING_TIME = 5000.0;

    citizen* m_pHusband = nullptr;
    citizen* m_pWife = nullptr;
    int32_t m_iSurname = -1;
    chunk_array<citizen*> m_aHusbandSiblings;
    chunk_array<citizen*> m_aWifeSiblings;
    chunk_array<citizen*> m_aChildren;
    chunk_array<citizen*> m_aChildrenMovedOut;
    chunk_array<citizen*> m_aHusbandParents;
    chunk_array<citizen*> m_aWifeParents;
    chunk_array<citizen*> m_aMembers;
    int32_t m_iPlannedChildren = 1;
    building* m_pDwelling = nullptr;
    bool m_bInTent = false;
    building* m_pOldDwelling = nullptr;
    float m_flMoney = 0.0f;
    float m_flSpentThisMonth = 0.0f;
    float m_flSpentLastMonth = 0.0f;
    float m_flIncomeThisMonth = 0.0f;
    float m_flIncomeLastMonth = 0.0f;
    float m_flNextBirthTime = -1.0f;
    bool m_bFewChildren = false;
    bool m_bValuesEducation = false;
    float m_flHouseholdFactor = 0.0f;
    float m_flLastFood = 0.0f;
    float m_flLastWater = 0.0f;
    float m_flLastFirewood = 0.0f;
    float m_flLastClothes = 0.0f;
    float m_flLastWarmClothes = 0.0f;
    float m_flLastShoes = 0.0f;
    float m_flCreationTime = -1.0f;
    float m_flNextHouseholdTime = -1.0f;
    int32_t m_iHouseholdStep = 0;
    bool m_bMovingOut = false;
    int32_t m_iMoveOutReason = 0;
    float m_flRandomValue = 0.0f;

    family();
    virtual ~family();
    family(const family&) = delete;
    family& operator=(const family&) = delete;

    virtual void save(archive& ar);
    virtual void load(archive& ar);

    // After a saved game's references are resolved: members point back here
    // (leaving any other family first), children who moved out know their
    // parents, the dwelling knows its family.
    void relink();

    void removeMember(citizen* c);
    // Drops every pointer to an entity the world is about to free.
    void forgetEntity(const base* e);
    float spendMoney(const float& amount);

    // The six last-had times set far ahead, so a new family is content until
    // its dwelling first records its supplies.
    void setNeedsMet();

    // The player's relocation tool: stock, plans and home follow the family.
    void moveToHouse(building* dwelling);
    // Into a house from a tent (the luggage follows later) or off a
    // newcomers' wagon (null when they arrive on foot).
    void settleInHouse(building* dwelling, base* vehicle);
    // Once per world update.
    void update();

    float getFoodFactor() const;
    bool hasInfant() const;
    // The member best suited for a household errand; null when nobody is older than 7.
    citizen* pickMember() const;
    bool wantsToLeave() const;
    // Why the family leaves, as the family panel shows it.
    int32_t departureReason() const;
    wstr birthMessage() const;
    int32_t childCount() const { return m_aChildren.size(); }

private:
    void takeOverTavern(building* old, building* tavern);
    void leaveTent(building* dwelling);
    void boardNewcomers(building* dwelling, base* vehicle);
    bool livesInTentInWinter() const;
    void considerConception();
    void giveBirth();
    void fetchLuggage();
    bool canTakeIn(const family* parents) const;
    void takeInWidowedParent(family* parents, chunk_array<citizen*>& into);
    void leave();
    void quitTownLife(citizen* c);
    static wstr translated(const char* text);
};

} // namespace ent
