// Who comes to live where: homeless families into free houses, grown
// children marrying into them, and newcomer and tavern-keeper families
// (uiMapView members of the town rules).
#include <memory>
#include <unordered_map>

#include "app/localisation.h"
#include "buildings/building.h"
#include "core/log.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "world/name_lists.h"
#include "world/town_marriages.h"
#include "world/world_state.h"

namespace {

constexpr int POPULATION_FOR_TAVERN_KEEPERS = 200;
constexpr float GIFT_SHARE = 0.7f;
constexpr float FIRST_BIRTH_MIN = 15000.0f;
constexpr float FIRST_BIRTH_MAX = 50000.0f;

bool isActive(const ent::building& b) { return b.m_eState == ent::building::ACTIVE; }

// A house or flat no family lives in and the player keeps open.
bool isFreeHome(const ent::base* e)
{
    const auto* b = dynamic_cast<const ent::building*>(e);
    return b && (b->isHata() || b->isRowhouseApartment()) && isActive(*b) && !b->m_pFamily && !b->isOnHold();
}

bool isFreeTavern(const ent::base* e)
{
    const auto* b = dynamic_cast<const ent::building*>(e);
    return b && b->isTavern() && isActive(*b) && !b->m_pFamily && !b->isOnHold();
}

// Grown children, in town, of a family that has stood long enough and is
// not leaving; the children of such families are gathered first, so that
// a large family is not searched once for each of its members.
chunk_array<ent::citizen*> marriageCandidates(const worldState& world, double now)
{
    // Keyed by the entity, so that the citizen list is matched without a
    // cast: whatever is found there is one of the children.
    std::unordered_map<const ent::base*, ent::citizen*> children;
    for (const ent::family* f : world.m_aFamilies)
        if (!f->m_bMovingOut && now - f->m_flCreationTime > FAMILY_SETTLED_FOR_MARRIAGE)
            for (ent::citizen* c : f->m_aChildren)
                if (c && c->m_pFamily == f) children.emplace(c, c);
    chunk_array<ent::citizen*> out;
    for (const ent::base* e : world.m_aCitizens) {
        const auto it = children.find(e);
        if (it == children.end()) continue;
        ent::citizen* c = it->second;
        if (c->m_flAge >= MARRIAGE_AGE && c->m_bResident) out.push(c);
    }
    return out;
}

// The female form of the woman's own surname; nothing for a row the tables lack.
wstr maidenSurname(const worldState& world, const ent::citizen& woman)
{
    const int row = woman.m_iSurname;
    return row >= 0 && row < world.m_aSurnames.size() ? world.m_aSurnames[row].m_sFemale : wstr();
}

wstr firstName(const worldState& world, const ent::citizen& c)
{
    const chunk_array<wstr>& names = c.isMale() ? world.m_aMaleNames : world.m_aFemaleNames;
    return c.m_iFirstName >= 0 && c.m_iFirstName < names.size() ? names[c.m_iFirstName] : wstr();
}

} // namespace

void worldState::settleHomelessFamilies()
{
    for (ent::family* f : m_aFamilies) {
        if (!f->m_bInTent || f->m_bMovingOut) continue;
        for (ent::base* e : m_aEnts) {
            if (!isFreeHome(e)) continue;
            f->settleInHouse(static_cast<ent::building*>(e), nullptr);
            break;
        }
    }
}

void worldState::updateFamilyArrivals(const float& baseDelay, int population)
{
    const double now = getGameTime();
    if (population < 0) population = countCitizens();
    const bool townWelcomes = m_bMigrationAllowed && m_bWaterSufficient && m_iMarketState == 2 && m_iReligionState > 1;

    if (now >= m_flNextTavernFamilyTime && townWelcomes && population > POPULATION_FOR_TAVERN_KEEPERS &&
        m_bAlcoholAvailable) {
        for (ent::base* e : m_aBuildings) {
            if (!isFreeTavern(e)) continue;
            createNewcomerFamily(static_cast<ent::building*>(e), true);
            m_flNextTavernFamilyTime = static_cast<float>(now + baseDelay);
            break;
        }
    }

    chunk_array<ent::building*> homes;
    for (ent::base* e : m_aBuildings)
        if (isFreeHome(e)) homes.push(static_cast<ent::building*>(e));
    if (homes.size() > 1) homes = shufflePointers(homes);
    if (homes.isEmpty()) return;

    chunk_array<ent::citizen*> unmarried = marriageCandidates(*this, now);

    // Each house tries a fresh order of the candidates; the index over them
    // is made again only when a marriage takes two away.
    auto search = std::make_unique<marriageSearch>(unmarried);
    for (ent::building* home : homes) {
        if (const marriagePair pair = search->find(search->shuffledOrder())) {
            marry(pair.man, pair.woman, home);
            unmarried.removeAll(pair.man);
            unmarried.removeAll(pair.woman);
            search = std::make_unique<marriageSearch>(unmarried);
            continue;
        }
        if (now >= m_flNextNewcomersTime && townWelcomes && m_bJobsAvailable && m_iTavernState > 0) {
            m_flNextNewcomersTime = static_cast<float>(now + baseDelay);
            logLine("creating a newcommers family");
            createNewcomerFamily(home, false);
            return;
        }
    }
}

void worldState::marry(ent::citizen* man, ent::citizen* woman, ent::building* home)
{
    const double now = getGameTime();
    for (ent::citizen* partner : {man, woman})
        if (partner->m_pHome && partner->m_pHome->isTavern()) partner->m_pWorkplace = nullptr;

    auto* f = new ent::family();
    f->m_flMoney = 0.0f;
    f->m_flCreationTime = static_cast<float>(now);
    f->m_bValuesEducation = man->m_pFamily->m_bValuesEducation || woman->m_pFamily->m_bValuesEducation;
    for (ent::family* parents : {man->m_pFamily, woman->m_pFamily}) {
        if (parents->m_flMoney <= 0.0f) continue;
        const float gift = randomFloat(0.0f, parents->m_flMoney * GIFT_SHARE);
        parents->m_flMoney -= gift;
        f->m_flMoney += gift;
    }
    f->m_iSurname = man->m_pFamily->m_iSurname;
    for (ent::citizen* partner : {man, woman}) {
        ent::family* parents = partner->m_pFamily;
        parents->m_aChildrenMovedOut.push(partner);
        partner->m_pParentFamily = parents;
        partner->setFamily(f);
        f->m_aMembers.push(partner);
        partner->m_pHome = home;
    }
    f->m_pHusband = man;
    f->m_pWife = woman;
    f->m_pDwelling = home;
    f->m_flNextBirthTime = static_cast<float>(now + randomFloat(FIRST_BIRTH_MIN, FIRST_BIRTH_MAX));
    f->setNeedsMet();
    home->setFamily(f);
    m_aFamilies.push(f);

    wstr text;
    man->getFullName(text, false);
    text += translated(" and ", "married@");
    text += firstName(*this, *woman);
    text += wstr(u" ");
    text += maidenSurname(*this, *woman);
    text += translated(" have married");
    m_seams.frontEnd().postMessage(MESSAGE_GOOD, text, home, NO_TOWN);
    if (isSelected(home)) m_seams.frontEnd().refreshSelection();
}
