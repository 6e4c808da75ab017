/*
 * Runs a home for the family living in it. Each update first takes a household step, unless there
 * is no family or it is moving out: one chore if due, then the supply times, the handing out of
 * clothes and the clothing times. These steps meet in the building's stock, which they read and
 * use up, and in the family's time stamps. Setting the family to null clears that stock.
 */
#include "buildings/town/building_base_living.h"

#include "app/localisation.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The stock row sits lower on a dwelling's panel, under the family.
constexpr float kDwellingStockRowY = 510.0f;

double worldTime() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

const resource::type kClothingTypes[3] = {resource::CLOTHES, resource::WARM_CLOTHES, resource::SHOES};

// The index follows the order of kClothingTypes and of the stamps in recordClothingTimes; all
// three must change together.
float& clothingField(citizen& c, int kind)
{
    switch (kind) {
    case 0: return c.m_flClothes;
    case 1: return c.m_flWarmClothes;
    default: return c.m_flShoes;
    }
}

} // namespace

bool canAffordClothing(const family& f) { return f.m_flMoney >= family::CLOTHES_MONEY && f.getFoodFactor() >= 1.0f; }

building_base_living::building_base_living()
{
    m_aflPanelLayout[0] = kDwellingStockRowY;
    // A family's stock goes with the family; nothing needs emptying first.
    m_bCanEmpty = false;
    m_bNoFullAlert = true;
}

void building_base_living::save(archive& ar)
{
    building::save(ar);
    // Older files have no hold flag; their readers stop before it.
    if (ar.m_iVersion >= VERSION_HOLD_FLAG) ar.writeBool(m_bOnHold);
}

void building_base_living::load(archive& ar)
{
    building::load(ar);
    // Reset before the version test, so a file without the flag leaves the home off hold.
    m_bOnHold = false;
    if (ar.m_iVersion < VERSION_HOLD_FLAG) return;
    unsigned char byte = 0;
    ar.readBytes(&byte, 1);
    // A byte above 1 is only logged; any non-zero value counts as set.
    if (byte > 1) logLine("WARNING: %s: hold flag %d read as set", m_sTypeName.c_str(), static_cast<int>(byte));
    m_bOnHold = byte != 0;
}

void building_base_living::update()
{
    if (m_pFamily && !m_pFamily->m_bMovingOut) runHouseholdStep();
    building::update();
}

void building_base_living::runHouseholdStep()
{
    family& f = *m_pFamily;
    const double now = worldTime();
    // A next time of -1 makes a chore due at once, whatever the clock says.
    if (f.m_flNextHouseholdTime == -1.0f || now > f.m_flNextHouseholdTime) {
        // Brings any stored step into 0 to 4, negative ones too: -1 % 5 is -1, plus 5 is 4, and 4
        // % 5 stays 4.
        const int32_t which = ((f.m_iHouseholdStep % CHORE_COUNT) + CHORE_COUNT) % CHORE_COUNT;
        runChore(which);
        // A chore may have ended the family's stay (nothing does so today,
        // but the rotation must not run on a family that left).
        if (m_pFamily != &f) return;
        f.m_iHouseholdStep = (which + 1) % CHORE_COUNT;
        // The next chore comes at least two time units later, plus a random part; a remainder of
        // 500 gives 2 + 2 * 0.5 = 3 units.
        f.m_flNextHouseholdTime =
            static_cast<float>(now + 2.0 + 2.0 * (static_cast<double>(gameRandom() % 1000) / 1000.0));
    }
    // Clothes are handed out before the clothing times are taken, so a garment given in this step
    // already counts as worn.
    recordSupplyTimes(now);
    handOutClothes();
    recordClothingTimes(now);
}

void building_base_living::runChore(int32_t which)
{
    switch (which) {
    case CHORE_WATER: fetchWater(); break;
    case CHORE_SHOPPING: {
        std::shared_ptr<ai::task> none;
        goShopping(none);
        break;
    }
    case CHORE_FIREWOOD: buyFirewood(); break;
    case CHORE_CLOTHES: buyClothes(); break;
    default: sellProduce(); break;
    }
}

float building_base_living::freeAmount(const resource::type& type, bool withIncoming) const
{
    return getResourceAmount(type, false, withIncoming);
}

void building_base_living::recordSupplyTimes(double now)
{
    family& f = *m_pFamily;
    double food = 0.0;
    for (const resource& r : m_aResources)
        if (!r.m_bReserved && resource::isFood(r.m_eType)) food += r.m_flAmount;
    // A stamp moves only while the supply is there. Once it runs out the stamp stands still, and
    // its distance from now is how long the home has gone without.
    if (food > 0.0) f.m_flLastFood = static_cast<float>(now);
    if (freeAmount(resource::DRINKING_WATER, true) > 0.0f) f.m_flLastWater = static_cast<float>(now);
    if (freeAmount(resource::FIREWOOD, true) > 0.0f) f.m_flLastFirewood = static_cast<float>(now);
}

void building_base_living::handOutClothes()
{
    family& f = *m_pFamily;
    int dressed = 0;
    for (const citizen* c : f.m_aMembers)
        if (c && c->m_flAge > CLOTHING_AGE) ++dressed;
    // With nobody old enough the clothing stays in the stock for later.
    if (dressed == 0) return;
    for (int kind = 0; kind < 3; ++kind) {
        const resource::type type = kClothingTypes[kind];
        // Announced clothing is left out, since only pieces already in stock can be put on.
        const float total = freeAmount(type, false);
        if (total <= 0.0f) continue;
        // Six units among three members over the age limit give two each. The loop below uses the
        // same age test as the count, so the shares add up to the total taken from stock.
        const float share = total / static_cast<float>(dressed);
        for (citizen* c : f.m_aMembers)
            if (c && c->m_flAge > CLOTHING_AGE) clothingField(*c, kind) += share;
        addResource(type, -total);
    }
}

void building_base_living::recordClothingTimes(double now)
{
    family& f = *m_pFamily;
    // A family that cannot afford clothing has its stamps kept current, so no time without clothes
    // builds up while it is poor. An empty family is excluded.
    const bool unaffordable = !canAffordClothing(f) && !f.m_aMembers.isEmpty();
    float* stamps[3] = {&f.m_flLastClothes, &f.m_flLastWarmClothes, &f.m_flLastShoes};
    for (int kind = 0; kind < 3; ++kind) {
        bool worn = false;
        // One member wearing the kind is enough to renew the stamp for the whole family.
        for (citizen* c : f.m_aMembers) worn = worn || (c && clothingField(*c, kind) > 0.0f);
        if (worn || unaffordable) *stamps[kind] = static_cast<float>(now);
    }
}

void building_base_living::setFamily(family* f)
{
    m_pFamily = f;
    if (!f) clearResources(false);
    // An open panel would otherwise go on showing the previous family.
    if (gpWorld && gpWorld->isSelected(this)) gpWorld->m_seams.frontEnd().refreshSelection();
}

bool building_base_living::allMembersHome()
{
    // A home without a family counts as complete, and null member entries are passed over.
    if (!m_pFamily) return true;
    for (const citizen* c : m_pFamily->m_aMembers)
        if (c && !c->m_bAtHome) return false;
    return true;
}

bool building_base_living::canDemolish(wstr& reason)
{
    // Only an active building is held back by its family; in any other state demolition is allowed
    // and reason stays untouched.
    if (m_eState == ACTIVE && m_pFamily) {
        translate(reason, str("Need to relocate the family first"), str(""));
        return false;
    }
    return true;
}

} // namespace ent
