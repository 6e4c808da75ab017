/*
 * Creates households, writes them to saves, reads them back and keeps their links to citizens and
 * buildings consistent. Loading takes two passes: load fills the fields in the exact order save
 * wrote them, and relink, run once the references are resolved, drops entries of the wrong kind
 * and sets the pointers back from members and dwelling. removeMember and forgetEntity strike out
 * citizens and entities later on. The food factor worked out here also weighs in the decision to
 * leave town.
 */
#include "ent/family.h"

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Needs are judged by now minus the last-had time, so a time this far ahead gives a large negative
// wait that passes no timeout: at time 10000 it is about -1e9, far under 2500.
constexpr float FAR_FUTURE = 1e9f;
// Food a member eats in the span the food factor looks at; children half.
constexpr float FOOD_NEED_PER_MEMBER = 8.333333333333334f;
constexpr float CHILD_AGE = 10.0f;

double gameTime() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

// The seven lists in the order they are saved.
chunk_array<citizen*>* const* savedLists(family& f)
{
    // One array per thread, refilled by each call, so the result describes only the family asked
    // for last. Finish with one family's lists before asking for another's.
    static thread_local chunk_array<citizen*>* lists[7];
    lists[0] = &f.m_aMembers;
    lists[1] = &f.m_aChildren;
    lists[2] = &f.m_aHusbandParents;
    lists[3] = &f.m_aWifeParents;
    lists[4] = &f.m_aChildrenMovedOut;
    lists[5] = &f.m_aHusbandSiblings;
    lists[6] = &f.m_aWifeSiblings;
    return lists;
}

// A reference list is counted against both the bytes left and the entities a
// saved index can name before anything is allocated.
void readCitizenList(archive& ar, chunk_array<citizen*>& list)
{
    int32_t count;
    ar.readInt(count);
    const auto* ents = ar.m_entRefs.list();
    int32_t entCount = ents ? ents->size() : 0;
    // With no entity table the limit is 0 and only an empty list gets through. With 3 entities a
    // count of 3 passes and 4 throws a plain int, which a handler must catch as such.
    if (count < 0 || count > entCount) {
        logLine("ERROR: family lists %d members but the game holds %d entities", count, entCount);
        throw 0;
    }
    ar.checkCount(count, 4);
    list.resize(count);
    for (int32_t i = 0; i < count; ++i) ar.readEntRef(list.at(i));
}

// A damaged save may point a list at an entity that is no citizen.
template <int Step>
void dropNonCitizens(chunk_array<citizen*, Step>& list)
{
    // The index moves on only past a kept entry, since after an erase another entry stands at the
    // same index and still has to be tested.
    for (int32_t i = 0; i < list.size();) {
        base* e = list[i];
        if (e && e->isCitizen()) {
            ++i;
            continue;
        }
        logLine("WARNING: family list names %s, dropped", e ? "an entity that is no citizen" : "no entity");
        list.erase(i);
    }
}

citizen* checkedCitizen(citizen* c)
{
    if (c && !static_cast<base*>(c)->isCitizen()) {
        logLine("WARNING: family head is no citizen, dropped");
        return nullptr;
    }
    return c;
}

building* checkedBuilding(building* b)
{
    if (b && !static_cast<base*>(b)->isBuilding()) {
        logLine("WARNING: family dwelling is no building, dropped");
        return nullptr;
    }
    return b;
}

} // namespace

family::family()
{
    // One to three children, and in one family out of ten one or two more, so the plan runs from 1
    // to 5. Draws of 2, 0 and 1 give 3 + 2 = 5.
    m_iPlannedChildren = 1 + gameRandom() % 3;
    if (gameRandom() % 10 == 0) m_iPlannedChildren += 1 + gameRandom() % 2;
    m_bFewChildren = gameRandom() % 5 == 0;
    m_flHouseholdFactor = randomFloat(0.0f, 1.0f);
    m_flRandomValue = randomFloat(0.0f, 0.5f);
}

// The world frees a family once nobody is left in it, but the death register
// still names it; while the world is being cleared the register goes too.
family::~family()
{
    if (!gpWorld || gpWorld->m_bClearing) return;
    for (deathRecord& record : gpWorld->m_aDeaths)
        if (record.m_pFamily == this) record.m_pFamily = nullptr;
}

void family::setNeedsMet()
{
    m_flLastFood = FAR_FUTURE;
    m_flLastWater = FAR_FUTURE;
    m_flLastFirewood = FAR_FUTURE;
    m_flLastClothes = FAR_FUTURE;
    m_flLastWarmClothes = FAR_FUTURE;
    m_flLastShoes = FAR_FUTURE;
}

void family::save(archive& ar)
{
    // Every version test and the order of the fields must match load. The calls name no field, so
    // one mismatch shifts all that follows.
    const int32_t v = ar.m_iVersion;
    ar.writeEntRefArray(m_aMembers);
    ar.writeEntRef(static_cast<base*>(m_pHusband));
    ar.writeEntRef(static_cast<base*>(m_pWife));
    ar.writeEntRefArray(m_aChildren);
    ar.writeEntRefArray(m_aHusbandParents);
    ar.writeEntRefArray(m_aWifeParents);
    if (v >= VERSION_SIBLINGS) {
        ar.writeEntRefArray(m_aChildrenMovedOut);
        ar.writeEntRefArray(m_aHusbandSiblings);
        ar.writeEntRefArray(m_aWifeSiblings);
    }
    ar.writeInt(m_iSurname);
    ar.writeEntRef(static_cast<base*>(m_pDwelling));
    ar.writeBool(m_bInTent);
    ar.writeBool(m_bMovingOut);
    if (v >= VERSION_SIBLINGS) ar.writeInt(m_iMoveOutReason);
    ar.writeEntRef(static_cast<base*>(m_pOldDwelling));
    ar.writeInt(m_flMoney);
    ar.writeInt(m_flNextBirthTime);
    ar.writeInt(m_flLastFood);
    ar.writeInt(m_flLastWater);
    if (v >= VERSION_SIBLINGS) ar.writeInt(m_flLastFirewood);
    if (v >= VERSION_CLOTHES) {
        ar.writeInt(m_flLastClothes);
        ar.writeInt(m_flLastWarmClothes);
        ar.writeInt(m_flLastShoes);
    }
    if (v >= VERSION_SIBLINGS) {
        ar.writeInt(m_flSpentThisMonth);
        ar.writeInt(m_flSpentLastMonth);
    }
    if (v >= VERSION_INCOME) {
        ar.writeInt(m_flIncomeThisMonth);
        ar.writeInt(m_flIncomeLastMonth);
    }
    ar.writeInt(m_flRandomValue);
    ar.writeInt(m_flCreationTime);
    ar.writeInt(m_iPlannedChildren);
    ar.writeBool(m_bFewChildren);
    if (v >= VERSION_SIBLINGS) ar.writeBool(m_bValuesEducation);
    if (v >= VERSION_HOUSEHOLD_FACTOR) ar.writeInt(m_flHouseholdFactor);
}

void family::load(archive& ar)
{
    // Fields newer than the save keep what the constructor gave them. Version 445 carries siblings
    // and clothes but no income, so both incomes stay 0, and the household factor keeps its random
    // draw.
    const int32_t v = ar.m_iVersion;
    readCitizenList(ar, m_aMembers);
    ar.readEntRef(&m_pHusband);
    ar.readEntRef(&m_pWife);
    readCitizenList(ar, m_aChildren);
    readCitizenList(ar, m_aHusbandParents);
    readCitizenList(ar, m_aWifeParents);
    if (v >= VERSION_SIBLINGS) {
        readCitizenList(ar, m_aChildrenMovedOut);
        readCitizenList(ar, m_aHusbandSiblings);
        readCitizenList(ar, m_aWifeSiblings);
    }
    ar.readInt(m_iSurname);
    // The surname table must be filled before families load, as an empty one turns every row into
    // -1. With 20 surnames, rows 0 to 19 are kept and 20 becomes -1.
    int32_t surnames = gpWorld ? gpWorld->m_aSurnames.size() : 0;
    if (m_iSurname < -1 || m_iSurname >= surnames) {
        if (m_iSurname != -1)
            logLine("WARNING: family surname row %d outside the table of %d, shown without surname", m_iSurname,
                    surnames);
        m_iSurname = -1;
    }
    ar.readEntRef(&m_pDwelling);
    ar.readBool(m_bInTent);
    ar.readBool(m_bMovingOut);
    if (v >= VERSION_SIBLINGS) {
        ar.readInt(m_iMoveOutReason);
        if (m_iMoveOutReason < 0 || m_iMoveOutReason >= REASON_COUNT) {
            logLine("WARNING: family departure reason %d out of range, set to 0", m_iMoveOutReason);
            m_iMoveOutReason = 0;
        }
    }
    ar.readEntRef(&m_pOldDwelling);
    ar.readInt(m_flMoney);
    ar.readInt(m_flNextBirthTime);
    ar.readInt(m_flLastFood);
    ar.readInt(m_flLastWater);
    if (v >= VERSION_SIBLINGS) ar.readInt(m_flLastFirewood);
    if (v >= VERSION_CLOTHES) {
        ar.readInt(m_flLastClothes);
        ar.readInt(m_flLastWarmClothes);
        ar.readInt(m_flLastShoes);
    }
    if (v >= VERSION_SIBLINGS) {
        ar.readInt(m_flSpentThisMonth);
        ar.readInt(m_flSpentLastMonth);
    }
    if (v >= VERSION_INCOME) {
        ar.readInt(m_flIncomeThisMonth);
        ar.readInt(m_flIncomeLastMonth);
    }
    ar.readInt(m_flRandomValue);
    ar.readInt(m_flCreationTime);
    ar.readInt(m_iPlannedChildren);
    ar.readBool(m_bFewChildren);
    if (v >= VERSION_SIBLINGS) ar.readBool(m_bValuesEducation);
    if (v >= VERSION_HOUSEHOLD_FACTOR) ar.readInt(m_flHouseholdFactor);
}

void family::relink()
{
    // Cleaning comes first because the loops below follow every entry without a null test.
    chunk_array<citizen*>* const* lists = savedLists(*this);
    for (int i = 0; i < 7; ++i) dropNonCitizens(*lists[i]);
    m_pHusband = checkedCitizen(m_pHusband);
    m_pWife = checkedCitizen(m_pWife);
    m_pDwelling = checkedBuilding(m_pDwelling);
    m_pOldDwelling = checkedBuilding(m_pOldDwelling);

    for (citizen* c : chunk_array<citizen*>(m_aMembers)) {
        // If two families list the same citizen, the one relinked later keeps him: he still points
        // at the first, which removes him here.
        if (c->m_pFamily && c->m_pFamily != this) c->m_pFamily->removeMember(c);
        c->m_pFamily = this;
    }
    for (citizen* c : m_aChildrenMovedOut) c->m_pParentFamily = this;
    if (m_pDwelling) m_pDwelling->setFamily(this);
    // Not part of the save, so it is drawn anew after loading, 1 to 3 time units ahead. The random
    // part keeps the families from all falling due at once.
    m_flNextHouseholdTime = static_cast<float>(gameTime() + 1.0 + randomFloat(0.0f, 2.0f));
}

// Leaves m_aChildrenMovedOut alone, so a child who only changes household stays known to the
// parents. The citizen's own m_pFamily is not touched either and is the caller's to set.
void family::removeMember(citizen* c)
{
    m_aMembers.removeAll(c);
    m_aChildren.removeAll(c);
    m_aHusbandParents.removeAll(c);
    m_aWifeParents.removeAll(c);
    // Siblings too: a sibling left listed here would outlive its citizen.
    m_aHusbandSiblings.removeAll(c);
    m_aWifeSiblings.removeAll(c);
    if (m_pHusband == c) m_pHusband = nullptr;
    if (m_pWife == c) m_pWife = nullptr;
}

// Unlike removeMember this also covers the moved-out children and both dwellings, since the entity
// may be a building and will not exist afterwards.
void family::forgetEntity(const base* e)
{
    if (!e) return;
    chunk_array<citizen*>* const* lists = savedLists(*this);
    for (int i = 0; i < 7; ++i)
        for (int32_t j = 0; j < lists[i]->size();) {
            if (static_cast<const base*>((*lists[i])[j]) == e)
                lists[i]->erase(j);
            else
                ++j;
        }
    if (static_cast<const base*>(m_pHusband) == e) m_pHusband = nullptr;
    if (static_cast<const base*>(m_pWife) == e) m_pWife = nullptr;
    if (static_cast<const base*>(m_pDwelling) == e) m_pDwelling = nullptr;
    if (static_cast<const base*>(m_pOldDwelling) == e) m_pOldDwelling = nullptr;
}

float family::spendMoney(const float& amount)
{
    m_flMoney -= amount;
    m_flSpentThisMonth += amount;
    return m_flMoney;
}

// Compares the stock plus what the money could buy with the need of all members. Two adults and a
// child need about 20.8. At price level 1 with no stock, money of 2 counts as 20 and gives 0.7, 5
// counts as 50 and gives 1, and 15 counts as 150, over six times the need, and gives 1.3.
float family::getFoodFactor() const
{
    if (gameTime() - m_flCreationTime <= SETTLING_TIME) return 1.0f;
    float priceLevel = gpWorld ? gpWorld->m_flMarketPriceFactor : 1.0f;
    // Free food: money buys without end.
    if (priceLevel <= 0.0f) return 1.3f;
    float food = m_pDwelling ? m_pDwelling->getFoodAmount(true) : 0.0f;
    food += m_flMoney / (priceLevel * 0.1f);
    float need = 0.0f;
    for (const citizen* c : m_aMembers)
        need += c->m_flAge < CHILD_AGE ? FOOD_NEED_PER_MEMBER * 0.5f : FOOD_NEED_PER_MEMBER;
    if (food > 6.0f * need) return 1.3f;
    if (food < need) return 0.7f;
    return 1.0f;
}

bool family::hasInfant() const
{
    for (const citizen* c : m_aChildren)
        if (c->m_flAge < 1.0f) return true;
    return false;
}

} // namespace ent
