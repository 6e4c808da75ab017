/*
 * Runs a market stall around four sale slots. The same good may fill several slots, and each one
 * adds STOCK_PER_SLOT to its target, so goodsOnSale and slotsHolding together yield the shortage
 * that getWantedGoods reports. That shortage decides which deliveries are accepted and what a cart
 * goes for, while chooseResourceToFetch ranks goods by how full they are. Selling also needs a
 * worker and stock in hand. Emptying the stall clears the slots, which ends restocking through
 * these same functions.
 */
#include "buildings/town/building_shop.h"

#include <algorithm>

#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "world/hover_type.h"
#include "world/world_state.h"

namespace ent {

namespace {

// For a good with a cart capacity of 100, a cart takes 100 and a wagon 300; eggs are the
// exception, with a fixed 1000 per wagon.
float wagonLoad(resource::type type, bool forWagon)
{
    if (!forWagon) return resource::getCartCapacity(type);
    return type == resource::CHICKEN_EGG ? 1000.0f : 3.0f * resource::getCartCapacity(type);
}

// A saved look outside its range is read as the first one.
int32_t checkedLook(int32_t value, int32_t count, const str& kind, const char* what)
{
    if (value >= 0 && value < count) return value;
    logLine("WARNING: %s: %s %d out of range, the first is used", kind.c_str(), what, value);
    return 0;
}

} // namespace

building_shop::building_shop()
{
    m_aSaleSlots.resize(SLOTS);
    for (int32_t& slot : m_aSaleSlots) slot = 0;
    m_bWorkerByHands = true;
    m_bLaborerByCart = true;
    m_aflPanelLayout[2] = 230.0f;
    m_bStraightCartWalk = true;
    m_bStraightCarryWalk = true;
    m_flStorageCapacity = 2000.0f;
    m_bHideWorkersAtEntrance = false;
}

void building_shop::init()
{
    building::init();
    // The barrel's place and heading are random, so parts are added only to a stall that has none;
    // otherwise the barrel stays where it stands.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_shop.tst", "building_shop.build");
        const float heading = static_cast<float>(gameRandom() % 1000) / 1000.0f * 350.0f;
        addTownPart(*this, "prop_barrel.tst", nullptr, vec3(randomFloat(-15.0f, 15.0f), 0.0f, 12.0f), heading);
        // The three looks are drawn by the stall itself; as parts they only
        // make the stall pickable with the mouse.
        for (const char* look : {"building_shop_var1.tst", "building_shop_var2.tst", "building_shop_var3.tst"}) {
            buildingPart* part = addTownPart(*this, look, nullptr);
            part->m_bVisible = false;
            part->m_bPickable = true;
        }
    }
    m_iMaxWorkers = 1;
    m_bNoConstruction = true;
    m_bHasTransportOptions = true;
}

void building_shop::save(archive& ar)
{
    building::save(ar);
    ar.writeInt(m_aSaleSlots.size());
    for (int32_t slot : m_aSaleSlots) ar.writeInt(slot);
    for (int32_t value : {m_iStallVariant, m_iOverlay, m_iSpare1, m_iSpare2}) ar.writeInt(value);
}

void building_shop::load(archive& ar)
{
    building::load(ar);
    int32_t count = 0;
    ar.readInt(count);
    if (count < 0) failLoad("sale slot count out of range", count);
    ar.checkCount(count, 4);
    chunk_array<int32_t> slots;
    // Every saved slot is read even when there are too many, because the look values follow
    // directly: with 6 saved, all 6 are read and the last 2 dropped, so the next readInt meets the
    // stall variant.
    for (int32_t i = 0; i < count; ++i) slots.push(readResourceType(ar));
    // A stall always has its four slots: more are dropped, fewer padded.
    if (count != SLOTS) logLine("WARNING: %s: %d sale slots saved, %d kept", m_sTypeName.c_str(), count, SLOTS);
    m_aSaleSlots.resize(SLOTS);
    for (int32_t i = 0; i < SLOTS; ++i) m_aSaleSlots[i] = i < slots.size() ? slots[i] : 0;
    ar.readInt(m_iStallVariant);
    ar.readInt(m_iOverlay);
    ar.readInt(m_iSpare1);
    ar.readInt(m_iSpare2);
    m_iStallVariant = checkedLook(m_iStallVariant, VARIANTS, m_sTypeName, "stall look");
    m_iOverlay = checkedLook(m_iOverlay, OVERLAYS, m_sTypeName, "stall overlay");
}

bool building_shop::isOnSale(int32_t type) const { return type != resource::NONE && m_aSaleSlots.contains(type); }

int32_t building_shop::slotsHolding(int32_t type) const
{
    int32_t n = 0;
    for (int32_t slot : m_aSaleSlots) n += slot == type ? 1 : 0;
    return n;
}

chunk_array<resource::type> building_shop::goodsOnSale() const
{
    chunk_array<resource::type> goods;
    for (int32_t slot : m_aSaleSlots)
        if (slot != resource::NONE && !goods.contains(static_cast<resource::type>(slot)))
            goods.push(static_cast<resource::type>(slot));
    return goods;
}

chunk_array<resource> building_shop::getWantedGoods() const
{
    chunk_array<resource> wanted;
    for (resource::type good : goodsOnSale()) {
        // A good in two slots is wanted up to 2 * STOCK_PER_SLOT. Goods at or above their target
        // are left out, so listed amounts are positive.
        const float missing = STOCK_PER_SLOT * slotsHolding(good) - getResourceAmount(good, false, true);
        if (missing > 0.0f) wanted.push(resource{good, missing, false, false});
    }
    return wanted;
}

bool building_shop::sellsResource(const resource::type& type)
{
    return !m_aWorkers.isEmpty() && isOnSale(type) && getResourceAmount(type, false, false) > 0.0f;
}

// With a market factor of 1.5 an egg costs 0.0015, firewood 0.015 and other goods 0.15 per unit.
float building_shop::getPrice(const resource::type& type)
{
    float price = 0.1f;
    if (type == resource::CHICKEN_EGG)
        price = 0.001f;
    else if (type == resource::FIREWOOD)
        price = 0.01f;
    return price * (gpWorld ? gpWorld->m_flMarketPriceFactor : 1.0f);
}

void building_shop::createNodes()
{
    m_pEntrance = addNode(m_matWorld.transformPoint(vec3(0.0f, 0.0f, 0.0f)), true, false, true, true);
    m_pCartNode = addNode(m_matWorld.transformPoint(vec3(30.0f, 0.0f, -3.5f)), true, false, true, true);
    m_pVisitorNode = addNode(m_matWorld.transformPoint(vec3(0.0f, 0.0f, -20.0f)), true, false, true, true);
    building::createNodes();
}

void building_shop::applyDefaultSettings()
{
    // The remembered look may come from an older settings file: anything
    // outside the range starts at the first look.
    m_iStallVariant = giShopModel >= 0 && giShopModel < VARIANTS ? giShopModel : 0;
    m_iOverlay = giShopOverlay >= 0 && giShopOverlay < OVERLAYS ? giShopOverlay : 0;
    m_iSpare1 = 0;
    m_iSpare2 = 0;
}

// A delivery must fit whole into the shortage: with 40 missing, 40 is accepted and 41 refused.
bool building_shop::canAcceptResource(const int& type, const float& amount)
{
    if (m_eState != ACTIVE || m_bEmptying) return false;
    for (const resource& wanted : getWantedGoods())
        if (wanted.m_eType == type && wanted.m_flAmount >= amount) return true;
    return false;
}

// Transport work comes first; the base class is asked when there is none or the stall is not
// active.
std::shared_ptr<ai::task> building_shop::getNextTask(citizen* c)
{
    if (m_eState == ACTIVE)
        if (std::shared_ptr<ai::task> plan = createTransportTask(c, nullptr, nullptr)) return plan;
    return building::getNextTask(c);
}

resource building_shop::chooseResourceToFetch()
{
    resource result{resource::NONE, 0.0f, false, false};
    float best = resource::UNLIMITED;
    for (resource::type good : goodsOnSale()) {
        const float target = STOCK_PER_SLOT * slotsHolding(good);
        // Goods here come from the slots, so the slot count in the target is at least 1. With two
        // slots and half a slot's stock the ratio is 0.5 / 2 = 0.25. On equal ratios the good met
        // first is kept.
        const float ratio = getResourceAmount(good, false, true) / target;
        if (ratio > RESTOCK_SHARE || ratio >= best || gpWorld->getResourceTotal(good, false) < 1.0f) continue;
        best = ratio;
        result = resource{good, target, false, false};
    }
    return result;
}

// Take a wagon load of 300 and a minFullness of 0.5: a good is skipped unless 150 are missing and
// a supplier is found for 150. With 220 missing the result asks for 220, with 400 only for 300.
// Among the goods left, the one with the smallest held amount wins, whatever its target.
resource building_shop::chooseResourceForCart(const float& minFullness, const bool& forWagon)
{
    resource result{resource::NONE, 0.0f, false, false};
    if (isStorageFull()) return result;
    float lowest = resource::UNLIMITED;
    for (const resource& wanted : getWantedGoods()) {
        const float load = wagonLoad(wanted.m_eType, forWagon);
        if (wanted.m_flAmount < load * minFullness) continue;
        if (!findSupplier(resource{wanted.m_eType, 0.0f, false, false}, load * minFullness, true)) continue;
        const float held = getResourceAmount(wanted.m_eType, false, true);
        if (held < lowest) {
            lowest = held;
            result = resource{wanted.m_eType, std::min(wanted.m_flAmount, load), false, false};
        }
    }
    return result;
}

void building_shop::update()
{
    if (m_eState == ACTIVE && m_bEmptying) {
        // The slots are cleared before showGoodsOnSale runs, so it gets an empty list in the same
        // update.
        for (int32_t& slot : m_aSaleSlots) slot = 0;
        // The index advances only when nothing is erased, since after an erase another entry
        // stands at place i.
        for (int32_t i = 0; i < m_aResources.size();)
            if (m_aResources[i].isFree() && m_aResources[i].m_flAmount < 1.0f)
                m_aResources.erase(i);
            else
                ++i;
    }
    showGoodsOnSale(m_eState == ACTIVE ? goodsOnSale() : chunk_array<resource::type>());
    building::update();
}

} // namespace ent
