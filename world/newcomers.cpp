
/*
 * Brings one new family to a dwelling: its members are created at the land entry, goods go into
 * the dwelling's stock, and a wagon is sent to carry them to the door. All the steps work on one
 * family record in a fixed order, because later ones read the ages that earlier ones set. A tavern
 * family gets the dwelling as workplace for its adults and more money, and its husband is not
 * considered as a priest. When no wagon can be made, the members walk to the door instead.
 */
#include <algorithm>
#include <memory>

#include "app/localisation.h"
#include "buildings/building.h"
#include "buildings/entity_creators.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/citizen_looks.h"
#include "ent/family.h"
#include "ent/horse_wagon.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/camp.h"
#include "world/world_state.h"

namespace {

using namespace settlers;

constexpr int MESSAGE_NEW_FAMILY = 2;
constexpr int32_t WAGON_DRIVING = 3;
constexpr float ADULT_AGE = 18.0f;
// A spouse older than this may bring a parent along.
constexpr float GRANDPARENT_AGE = 39.0f;
// The priest's hair and beard among the portrait layers.
constexpr int PRIEST_HAIR = 10;
constexpr int PRIEST_BEARD = 13;
constexpr int PRIEST_BEARDS = 5;

// The result moves in steps of 0.001 and stays below 1, so an age of 35 + 24 * draw stays below
// 59.
float newcomerDraw01() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }
bool oneIn(int n) { return gameRandom() % n == 0; }

using ent::asBuilding;

bool isOperational(const ent::building& b) { return b.m_eState == ent::building::ACTIVE; }

ent::agent* defaultWagon()
{
    const entityCreator create = findEntityCreator("horse_wagon");
    if (!create) return nullptr;
    ent::base* made = create();
    // The new object is handed on only if it is an agent; anything else is deleted here, as
    // nothing else holds it yet, and the caller gets null.
    if (auto* wagon = dynamic_cast<ent::agent*>(made)) return wagon;
    delete made;
    return nullptr;
}

// The working state of a single arrival. The constructor reads the position of the land entry, so
// that node must exist before one is built. m_pFamily stays null until run has made the family,
// and the steps that use it must not be called earlier.
class arrival {
public:
    arrival(worldState& world, ent::building& dwelling, bool tavern)
        : m_world(world), m_dwelling(dwelling), m_bTavern(tavern), m_vEntry(world.m_pLandEntryNode->vPos)
    {
    }

    void run();

private:
    // ownSurname is passed on to addMember; the wife's parents get one picked for them, the others
    // -1.
    ent::citizen* arrive(int sex, float age, int ownSurname = -1);
    void makeParents();
    void makeChildren();
    void makeGrandparents();
    void ordainPriest(ent::citizen& husband);
    void bringGoods();
    ent::agent* sendWagon();

    worldState& m_world;
    ent::building& m_dwelling;
    bool m_bTavern;
    vec3 m_vEntry;
    ent::family* m_pFamily = nullptr;
};

// Every newcomer starts at the land entry, rested, with the dwelling as home.
ent::citizen* arrival::arrive(int sex, float age, int ownSurname)
{
    ent::citizen* c = addMember(m_world, *m_pFamily, m_vEntry, &m_dwelling, sex, ownSurname);
    c->m_flFatigue = 0.0f;
    c->m_flAge = age;
    return c;
}

void arrival::makeParents()
{
    ent::family& f = *m_pFamily;
    // Drawn ahead of the age: swapping the two would turn the same random sequence into a
    // different family.
    const bool husbandEducated = oneIn(3);
    f.m_pHusband = arrive(ent::citizen::MALE, 35.0f + 24.0f * newcomerDraw01());
    f.m_pHusband->m_bEducated = husbandEducated;
    if (!m_bTavern) ordainPriest(*f.m_pHusband);

    const bool wifeEducated = oneIn(3);
    // The wife is between 12 years younger and just under 2 years older than her husband: for a
    // husband of 35, from 23 to just under 37.
    f.m_pWife = arrive(ent::citizen::FEMALE, std::max(19.5f, f.m_pHusband->m_flAge + 14.0f * newcomerDraw01() - 12.0f));
    f.m_pWife->m_bEducated = wifeEducated;
    chooseSchooling(f);
}

// The first active church without a priest takes the husband as its priest.
void arrival::ordainPriest(ent::citizen& husband)
{
    for (ent::base* e : m_world.m_aBuildings) {
        ent::building* church = asBuilding(e);
        if (!church || !church->isChurch() || !isOperational(*church) || church->m_pManager) continue;
        husband.m_bPriest = true;
        const chunk_array<facePart>& parts = m_world.m_aPortraitParts;
        husband.m_aiAdultFace[facePart::HAIR] =
            static_cast<short>(citizenLooks::findPart(parts, facePart::HAIR, true, facePart::AGE_ADULT, PRIEST_HAIR));
        const int beard = PRIEST_BEARD + gameRandom() % PRIEST_BEARDS;
        husband.m_aiAdultFace[facePart::MOUSTACHE] =
            static_cast<short>(citizenLooks::findPart(parts, facePart::MOUSTACHE, true, facePart::AGE_BABY, beard));
        church->setManager(&husband);
        return;
    }
}

// At least one child, at least two years old; younger brothers and sisters
// follow a year and a half or more apart until a toddler is reached.
void arrival::makeChildren()
{
    ent::family& f = *m_pFamily;
    // This gives 0 to 3, but the first child is made without looking at it, so 0 and 1 both end
    // with one child.
    const int wanted = gameRandom() % 4;
    auto makeChild = [&](float age) {
        const int sex = gameRandom() % 2 == 0 ? ent::citizen::MALE : ent::citizen::FEMALE;
        f.m_aChildren.push(arrive(sex, age));
    };
    // The eldest is 19 to just under 35 years younger than the younger parent, with 2 as the
    // floor. A parent of 23 and a draw of 0.5 give 23 - 27 = -4, which is raised to 2, and no more
    // children follow.
    float age =
        std::max(2.0f, std::min(f.m_pHusband->m_flAge, f.m_pWife->m_flAge) - (19.0f + 16.0f * newcomerDraw01()));
    makeChild(age);
    if (age <= 2.0f) return;
    while (f.m_aChildren.size() < wanted) {
        // Each gap is 1.5 to just under 7 years. After a child of 8, a draw of 0.5 takes off 4.25
        // and gives 3.75, so another may still follow.
        age = std::max(0.5f, age - (1.5f + 5.5f * newcomerDraw01()));
        makeChild(age);
        if (age <= 2.0f) break;
    }
}

void arrival::makeGrandparents()
{
    ent::family& f = *m_pFamily;
    chunk_array<ent::citizen*> grandparents;
    // Puts the new member into two lists: the one for that side of the family and grandparents,
    // which the life span pass at the end goes through.
    auto addParent = [&](chunk_array<ent::citizen*>& into, int sex, float age, float span, int surname) {
        const bool educated = oneIn(3);
        ent::citizen* c = arrive(sex, age + span * newcomerDraw01(), surname);
        c->m_bEducated = educated;
        into.push(c);
        grandparents.push(c);
    };
    const float wifeAge = f.m_pWife->m_flAge;
    if (wifeAge > GRANDPARENT_AGE) {
        // Her parents keep their own name.
        const int surname = m_world.pickSurname();
        // Both share the surname picked above, and each comes or stays away by a separate draw.
        // For a wife of 40 the mother is 59.5 to just under 69, the father 61 to just under 79.
        if (oneIn(5)) addParent(f.m_aWifeParents, ent::citizen::FEMALE, wifeAge + 19.5f, 9.5f, surname);
        if (oneIn(5)) addParent(f.m_aWifeParents, ent::citizen::MALE, wifeAge + 21.0f, 18.0f, surname);
    }
    const float husbandAge = f.m_pHusband->m_flAge;
    if (husbandAge > GRANDPARENT_AGE) {
        if (oneIn(5)) addParent(f.m_aHusbandParents, ent::citizen::FEMALE, husbandAge + 19.5f, 9.5f, -1);
        if (oneIn(5)) addParent(f.m_aHusbandParents, ent::citizen::MALE, husbandAge + 21.0f, 18.0f, -1);
    }
    // Old as they are, they still have a year ahead of them.
    for (ent::citizen* c : grandparents)
        if (c->m_flAge > c->m_flLifeSpan) c->m_flLifeSpan = c->m_flAge + 1.0f;
}

// The goods go straight into the dwelling and not onto the wagon, so they are there before the
// family and do not depend on a wagon being made.
void arrival::bringGoods()
{
    m_dwelling.addResource(ent::resource::DRINKING_WATER, randomFloat(20.0f, 50.0f));
    m_dwelling.addResource(ent::resource::FIREWOOD, randomFloat(20.0f, 50.0f));
    m_dwelling.addResource(ent::resource::FLOUR, randomFloat(50.0f, 100.0f));
    m_dwelling.addResource(ent::resource::POTATO, randomFloat(50.0f, 100.0f));
    m_dwelling.addResource(ent::resource::CLOTHES, randomFloat(5.0f, 10.0f));
    m_dwelling.addResource(ent::resource::WARM_CLOTHES, randomFloat(5.0f, 10.0f));
    m_dwelling.addResource(ent::resource::SHOES, randomFloat(5.0f, 10.0f));
    addDairyAndFat(m_dwelling);
}

// The wagon drives to the door, lets the family off, drives back to the
// land entry and leaves the map there.
ent::agent* arrival::sendWagon()
{
    ent::agent* wagon = seams::kinds().makeNewcomerWagon();
    // The default is tried only when the seam gives no wagon; if both fail, run gets null and
    // sends the family on foot.
    if (!wagon) wagon = defaultWagon();
    if (!wagon) return nullptr;
    NavNode* entry = m_world.m_pLandEntryNode;
    wagon->setPosition(m_vEntry);
    wagon->m_iVariant = gameRandom() % 4;
    // The family's own horse pulls it: any age shows it harnessed.
    if (auto* horseWagon = dynamic_cast<ent::horse_wagon*>(wagon)) {
        horseWagon->m_aflHarnessedAge[0] = 6.0f;
        horseWagon->m_aiAnimalSkin[0] = wagon->m_iVariant;
    }
    wagon->m_bResident = false;
    m_world.m_aNewEnts.push(wagon);
    wagon->setTypeName();
    wagon->assignToBuilding(entry, true);
    wagon->m_eMode = WAGON_DRIVING;

    NavNode* door = m_dwelling.getEntranceNodeFor(wagon, false);
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(door, 0.5f, -1);
    // This has to come before the drive back, or the wagon would take the family to the entry
    // again.
    plan->addAction(door, 0.5f, nullptr, ai::action::RELEASE_PASSENGERS, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(entry, 0.0f, -1);
    plan->addAction(entry, 0.0f, wagon, ai::action::DELETE_ENT, false, -1, nullptr, 0.0f);
    wagon->setTask(plan, false);
    return wagon;
}

void arrival::run()
{
    m_pFamily = newFamily(m_world);
    // The parents come first: the children's ages are counted down from theirs, and whether
    // grandparents may come depends on them as well.
    makeParents();
    makeChildren();
    makeGrandparents();
    bringGoods();
    ent::agent* wagon = sendWagon();
    ent::family& f = *m_pFamily;
    f.setNeedsMet();
    if (m_bTavern) {
        // Age alone decides, so grown children get the job too: if the younger parent is 45, the
        // eldest child can be 26. Someone of exactly 18 does not.
        for (ent::citizen* c : f.m_aMembers)
            if (c->m_flAge > ADULT_AGE) c->m_pWorkplace = &m_dwelling;
        f.m_flMoney = randomFloat(100.0f, 250.0f);
    } else {
        f.m_flMoney = randomFloat(9.0f, 30.0f);
    }
    f.settleInHouse(&m_dwelling, wagon);
    if (!wagon) {
        NavNode* door = m_dwelling.getEntranceNode();
        for (ent::citizen* c : f.m_aMembers) {
            auto walk = std::make_shared<ai::task>();
            walk->addWalkAndWait(door, 0.0f, -1);
            c->setTask(walk, false);
        }
    }
    wstr text;
    translate(text, str("A new family is settling in our town"), str(""));
    seams::frontEnd().postMessage(MESSAGE_NEW_FAMILY, text, &m_dwelling, NO_TOWN);
}

} // namespace

// Checks what the arrival takes for granted, a land entry and a dwelling with an entrance, before
// anything is created. A failed check therefore leaves no half-made family behind, only a warning
// in the log.
void worldState::createNewcomerFamily(ent::building* dwelling, const bool& bTavern)
{
    if (!m_pLandEntryNode) {
        logLine("WARNING: no land entry for a newcomer family; nobody comes");
        return;
    }
    if (!dwelling || !dwelling->getEntranceNode()) {
        logLine("WARNING: a newcomer family's dwelling has no entrance; nobody comes");
        return;
    }
    arrival(*this, *dwelling, bTavern).run();
}
