// What a household does over time: moving house, settling in, births, the
// luggage from the tent, a widowed parent taken in, and leaving the town.
#include <algorithm>
#include <memory>

#include "app/localisation.h"
#include "buildings/building.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr int MESSAGE_PLAIN = 0;
constexpr int MESSAGE_BIRTH = 2;
constexpr float TODDLER_AGE = 3.0f;
constexpr float ADULT_AGE = 18.0f;
constexpr float ERRAND_AGE = 7.0f;
constexpr float CONCEPTION_AGE_LIMIT = 50.0f;
constexpr int32_t CART_RESERVED = 1;

double now() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

// December, January and February.
bool isWinter()
{
    if (!gpWorld) return false;
    int month = gpWorld->getMonth();
    return month == 12 || month == 1 || month == 2;
}

void postMessage(const wstr& text, int kind, base* target)
{
    seams::frontEnd().postMessage(kind, text, target, NO_TOWN);
}

NavNode* entranceOf(building* b) { return b ? b->getEntranceNode() : nullptr; }

// Every record goes, reservations and announced deliveries included, so the
// plans pointed at the new home afterwards keep their reservations where they
// are.
void moveStock(building* from, building* to)
{
    // Moving within the same building must stop here, or the stock would be appended to itself and
    // then cleared. Without a destination the stock is simply dropped.
    if (!from || from == to) return;
    if (to) from->appendInventory(to);
    from->clearResources(false);
}

void placeToddlerAtEntrance(citizen* c, building* dwelling)
{
    NavNode* entrance = entranceOf(dwelling);
    if (entrance && c->m_flAge < TODDLER_AGE) c->setPosition(entrance->vPos);
}

std::shared_ptr<ai::task> walkTask(NavNode* node)
{
    auto t = std::make_shared<ai::task>();
    t->addWalkAndWait(node, 0.0f, -1);
    return t;
}

const surnameRecord* surnameOf(int32_t row)
{
    if (!gpWorld || row < 0 || row >= gpWorld->m_aSurnames.size()) return nullptr;
    return &gpWorld->m_aSurnames[row];
}

} // namespace

// --- moving house ---

void family::moveToHouse(building* dwelling)
{
    building* old = m_pDwelling;
    m_pDwelling = dwelling;
    if (old && old != dwelling) {
        moveStock(old, dwelling);
        old->setFamily(nullptr);
    }
    for (citizen* c : m_aMembers) {
        if (old) c->retargetTasks(old, dwelling, false);
        c->m_pHome = dwelling;
    }
    // Comes after the loop above because takeOverTavern knows the family by its home: members
    // already live in the tavern and are skipped there, as their tasks have been retargeted.
    if (dwelling && dwelling->isTavern()) takeOverTavern(old, dwelling);
    for (citizen* c : m_aMembers) placeToddlerAtEntrance(c, dwelling);
    if (dwelling) dwelling->setFamily(this);
}

// The adults run the tavern they move into; its guests' plans follow it.
void family::takeOverTavern(building* old, building* tavern)
{
    for (citizen* c : m_aMembers)
        if (c->m_flAge > ADULT_AGE) c->m_pWorkplace = tavern;
    if (!old || !gpWorld) return;
    for (base* e : gpWorld->m_aCitizens) {
        if (!e || !e->isCitizen()) continue;
        auto* c = static_cast<citizen*>(e);
        if (c->m_pHome != tavern) c->retargetTasks(old, tavern, false);
    }
}

// --- settling in ---

void family::settleInHouse(building* dwelling, base* vehicle)
{
    m_pDwelling = dwelling;
    if (dwelling) dwelling->setFamily(this);
    // The next birth falls 15000 to 50000 time units from now: at time 2000 a draw of 10000 gives
    // 27000. A family that already has its planned number keeps the value it had, which starts as
    // -1 for no birth.
    if (childCount() < m_iPlannedChildren)
        m_flNextBirthTime = static_cast<float>(now() + 15000.0 + randomFloat(0.0f, 35000.0f));
    if (m_bInTent)
        leaveTent(dwelling);
    else
        boardNewcomers(dwelling, vehicle);
}

void family::leaveTent(building* dwelling)
{
    // The tent is found here as the home of a spouse, so it has to be read before the homes change
    // below.
    citizen* head = m_pHusband ? m_pHusband : m_pWife;
    building* tent = head ? head->m_pHome : nullptr;
    m_bInTent = false;
    if (tent && tent != dwelling) {
        moveStock(tent, dwelling);
        tent->setFamily(nullptr);
    }
    chunk_array<citizen*> walkers = m_aChildren;
    for (citizen* spouse : {m_pHusband, m_pWife})
        if (spouse) walkers.push(spouse);
    for (citizen* c : walkers)
        if (tent) c->retargetTasks(tent, dwelling, false);
    for (citizen* c : m_aChildren) {
        c->m_pHome = dwelling;
        placeToddlerAtEntrance(c, dwelling);
    }
    // Hands the tent on to fetchLuggage, which empties this pointer once the husband has been
    // given the trip.
    m_pOldDwelling = tent;
    for (citizen* spouse : {m_pHusband, m_pWife})
        if (spouse) spouse->m_pHome = dwelling;
    if (m_pWife && entranceOf(dwelling)) m_pWife->queueTask(walkTask(entranceOf(dwelling)));
}

void family::boardNewcomers(building* dwelling, base* vehicle)
{
    // A missing spouse is skipped, and without a vehicle the newcomers only get their home.
    // Children sit half a unit apart, so the third has x = 1.
    auto seat = [&](citizen* c, const vec3& offset) {
        if (!c) return;
        if (vehicle) c->boardVehicle(vehicle, offset);
        c->m_pHome = dwelling;
    };
    seat(m_pHusband, vec3(-2.5f, 6.0f, -12.0f));
    seat(m_pWife, vec3(2.5f, 6.0f, -12.0f));
    for (int32_t i = 0; i < m_aChildren.size(); ++i) seat(m_aChildren[i], vec3(i * 0.5f, 11.0f, -9.0f));
    for (const chunk_array<citizen*>* parents : {&m_aHusbandParents, &m_aWifeParents})
        for (int32_t i = 0; i < parents->size(); ++i) seat((*parents)[i], vec3(i * 0.5f, 11.0f, -20.0f));
}

// --- the update ---

void family::update()
{
    // Once the exit tasks are given nothing more may happen here. The need that drove the family
    // out can still hold, and without this test every update would then post the message again and
    // replace the tasks.
    if (m_bMovingOut) return;
    if (wantsToLeave()) {
        leave();
        return;
    }
    considerConception();
    if (m_pWife && m_pWife->m_flPregnancy >= 1.0f) giveBirth();
    fetchLuggage();
    if (m_pHusband) takeInWidowedParent(m_pHusband->m_pParentFamily, m_aHusbandParents);
    if (m_pWife) takeInWidowedParent(m_pWife->m_pParentFamily, m_aWifeParents);
}

bool family::livesInTentInWinter() const { return m_bInTent && isWinter(); }

bool family::wantsToLeave() const
{
    if (livesInTentInWinter()) return true;
    const double t = now();
    if (t - m_flLastFood > NEED_TIMEOUT || t - m_flLastWater > NEED_TIMEOUT || t - m_flLastFirewood > NEED_TIMEOUT)
        return true;
    // Clothes and shoes count only for a family with at least 40 in money and a food factor of 1
    // or more. A poorer or hungrier one does not leave over them.
    if (m_flMoney < CLOTHES_MONEY || getFoodFactor() < 1.0f) return false;
    return t - m_flLastClothes > CLOTHES_TIMEOUT || t - m_flLastShoes > CLOTHES_TIMEOUT;
}

// The first that holds, in the panel's order; none keeps the last reason.
int32_t family::departureReason() const
{
    if (livesInTentInWinter()) return REASON_TENT_IN_WINTER;
    const double t = now();
    const float priceLevel = gpWorld ? gpWorld->m_flMarketPriceFactor : 1.0f;
    // wantsToLeave does not test for poverty; here it takes precedence over the needs below. A
    // family with 0.05 left whose food ran out is shown as poor, not hungry. At a price level of 0
    // money does not matter.
    if (priceLevel > 0.0f && m_flMoney < 0.1f) return REASON_POVERTY;
    const struct {
        float last;
        double timeout;
        int32_t reason;
    } needs[] = {{m_flLastFood, NEED_TIMEOUT, REASON_FOOD},
                 {m_flLastWater, NEED_TIMEOUT, REASON_WATER},
                 {m_flLastFirewood, NEED_TIMEOUT, REASON_FIREWOOD},
                 {m_flLastClothes, CLOTHES_TIMEOUT, REASON_CLOTHES},
                 {m_flLastWarmClothes, CLOTHES_TIMEOUT, REASON_WARM_CLOTHES},
                 {m_flLastShoes, CLOTHES_TIMEOUT, REASON_SHOES}};
    // The order of the table decides, not the longest wait: after 2600 without food and 3000
    // without water the reason is food.
    for (const auto& n : needs)
        if (t - n.last > n.timeout) return n.reason;
    return m_iMoveOutReason;
}

void family::considerConception()
{
    citizen* wife = m_pWife;
    if (!wife || wife->m_flAge >= CONCEPTION_AGE_LIMIT || wife->isPregnant()) return;
    const double t = now();
    // The -1 marks that no birth is planned. It is stored as it stands and not calculated, so the
    // exact comparison holds.
    if (m_flNextBirthTime == -1.0f || t <= m_flNextBirthTime) return;
    if (t - m_flLastFood > base::WEEK || t - m_flLastWater > base::WEEK) return;
    // Such a family holds back with one child and less than 10 in money, or with two and less than
    // 30. With no child or more than two the money is not asked.
    if (m_bFewChildren && ((childCount() == 2 && m_flMoney < 30.0f) || (childCount() == 1 && m_flMoney < 10.0f)))
        return;
    // m_flNextBirthTime stays in the past from here on. The isPregnant test above keeps this from
    // repeating until giveBirth sets the next date.
    wife->conceive();
}

void family::giveBirth()
{
    // Must drop below 1, or the next update would bring another birth.
    m_pWife->m_flPregnancy = 0.0f;
    auto* baby = new citizen();
    baby->setFamily(this);
    const int sex = gameRandom() % 2 == 0 ? citizen::MALE : citizen::FEMALE;
    NavNode* entrance = entranceOf(m_pDwelling);
    baby->loadResources(entrance ? entrance->vPos : m_pWife->m_vPos, m_pDwelling, sex);
    baby->m_flAge = 0.0f;
    if (gpWorld) gpWorld->m_aNewEnts.push(baby);
    baby->setTypeName();
    m_aChildren.push(baby);
    m_aMembers.push(baby);
    // The baby has to be in m_aChildren by now to be counted. With 2 planned, the first child
    // gives 1 < 2 and the next date falls about 16667 to 116667 later, while the second child sets
    // -1.
    if (childCount() < m_iPlannedChildren)
        m_flNextBirthTime = static_cast<float>(now() + 16666.666 + randomFloat(0.0f, 100000.0f));
    else
        m_flNextBirthTime = -1.0f;
    postMessage(birthMessage(), MESSAGE_BIRTH, m_pDwelling);
}

wstr family::birthMessage() const
{
    const surnameRecord* name = surnameOf(m_iSurname);
    if (getLanguageName() == str("Ukrainian"))
        return wstr(u"У родині ") + (name ? name->m_sFamily : wstr()) + wstr(u" народилася дитина");
    return wstr(u"A child has been born in ") + (name ? name->m_sMale : wstr()) + wstr(u" family");
}

// The luggage left in the tent comes over by cart; in winter, without a
// free cart, it is carried; otherwise it waits for one.
void family::fetchLuggage()
{
    building* tent = m_pOldDwelling;
    // Returning early loses nothing: m_pOldDwelling stays set, so a later update tries again.
    if (!tent || !m_pHusband || !m_pDwelling) return;
    ent::base_cart* cart = findNearestIdleCart(tent, 0.0f);
    if (!cart && !isWinter()) return;
    auto t = std::make_shared<ai::task>();
    t->m_iType = ai::PLAN_MOVE_BELONGINGS;
    int luggage = -1;
    if (cart) {
        cart->m_eState = CART_RESERVED;
        t->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
        luggage = gpWorld ? gpWorld->m_assets.getModelIndex(str("cart_luggage.tst")) : -1;
    }
    t->addAction(entranceOf(tent), 0.0f, tent, ai::action::BUILDING_START_FADE_OUT, false, -1, nullptr, 0.0f);
    t->addWalkAndWait(m_pDwelling->getInsideNode(), 0.0f, luggage);
    if (cart) t->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
    m_pHusband->queueTask(t);
    // Makes the trip happen once. Left set, it would let later updates queue another.
    m_pOldDwelling = nullptr;
}

bool family::canTakeIn(const family* parents) const
{
    // Only a family of exactly one is merged, so a parent with others still at home is left alone.
    // A family is also never merged into itself.
    if (!parents || parents == this || parents->m_bMovingOut || parents->m_aMembers.size() != 1 || !m_pDwelling)
        return false;
    building* home = parents->m_pDwelling;
    if (!home) return true;
    if (home->isTavern()) return false;
    return !(home->isHata() && home->hasGardenBedInUse());
}

void family::takeInWidowedParent(family* parents, chunk_array<citizen*>& into)
{
    if (!canTakeIn(parents)) return;
    citizen* parent = parents->m_aMembers[0];
    building* oldHome = parent->m_pHome;
    into.push(parent);
    // With 50 here and 12 there this family ends at 62. Zeroing the other side keeps the 12 from
    // existing twice.
    m_flMoney += parents->m_flMoney;
    parents->m_flMoney = 0.0f;
    if (parents->m_pDwelling) {
        moveStock(parents->m_pDwelling, m_pDwelling);
        parents->m_pDwelling->setFamily(nullptr);
    }
    parent->setFamily(this);
    if (oldHome) parent->retargetTasks(oldHome, m_pDwelling, false);
    m_aMembers.push(parent);
    parent->m_pHome = m_pDwelling;
}

// --- leaving the town ---

void family::leave()
{
    const bool fromTent = m_bInTent;
    if (livesInTentInWinter()) {
        m_iMoveOutReason = REASON_TENT_IN_WINTER;
        postMessage(translated("Family is moving out because it's too cold to live in a tent"), MESSAGE_PLAIN,
                    m_pDwelling);
    } else {
        m_iMoveOutReason = departureReason();
        postMessage(translated("Family is moving out"), MESSAGE_PLAIN, m_pDwelling);
    }
    m_bMovingOut = true;
    if (m_pDwelling) m_pDwelling->clearResources(false);
    NavNode* exit = gpWorld ? gpWorld->m_pLandEntryNode : nullptr;
    NavNode* door = entranceOf(m_pDwelling);
    for (int32_t i = 0; i < m_aMembers.size(); ++i) {
        citizen* c = m_aMembers[i];
        auto t = std::make_shared<ai::task>();
        // The order matters: each member comes home, waits for the family and only then heads for
        // the exit, where the last action deletes the citizen.
        t->addAction(door, 0.0f, m_pDwelling, ai::action::ARRIVE_HOME, false, -1, nullptr, 0.0f);
        t->addAction(door, 0.0f, m_pDwelling, ai::action::AWAIT_FAMILY, false, -1, nullptr, 0.0f);
        if (i == 0 && fromTent)
            t->addAction(door, 0.0f, m_pDwelling, ai::action::BUILDING_START_FADE_OUT, false, -1, nullptr, 0.0f);
        t->addAction(exit, 0.0f, c, ai::action::DELETE_ENT, false, -1, nullptr, 0.0f);
        // Cancelling must come before queueing, or it would throw out the exit task as well.
        c->cancelQueuedTasks();
        c->queueTask(t);
        c->m_bResident = false;
        quitTownLife(c);
    }
    // The world frees this family once its members are gone, so children living elsewhere must
    // stop pointing at it.
    for (citizen* child : m_aChildrenMovedOut) child->m_pParentFamily = nullptr;
    if (gpWorld && m_pDwelling && gpWorld->isSelected(m_pDwelling)) gpWorld->m_seams.frontEnd().refreshSelection();
}

void family::quitTownLife(citizen* c)
{
    if (building* work = c->m_pWorkplace) {
        work->fireWorker(c);
        work->removeLaborer(c);
    }
    if (c->m_pSchool) c->leaveSchool();
    // The parents' family would otherwise keep listing a citizen who is deleted at the exit.
    if (c->m_pParentFamily && c->m_pParentFamily != this) c->m_pParentFamily->m_aChildrenMovedOut.removeAll(c);
}

// The leading :: picks the free function. Without it the member would call itself without end.
wstr family::translated(const char* text) { return ::translated(text); }

// --- errands ---

citizen* family::pickMember() const
{
    citizen* best = nullptr;
    float bestScore = 0.0f;
    for (citizen* c : m_aMembers.shuffled()) {
        if (c->m_flAge <= ERRAND_AGE) continue;
        // The lowest score wins. Someone at fatigue 0.2 with a water trip queued scores 0.3 and
        // beats a member at 0.4 with nothing queued, while being at work adds a full 1.
        float score = c->m_flFatigue;
        if (c->hasQueuedTaskOfType(ai::PLAN_GET_DRINKING_WATER)) score += 0.1f;
        if (c->hasQueuedTaskOfType(ai::PLAN_SELL_GARDEN_PRODUCE)) score += 0.1f;
        if (c->m_bAtWork) score += 1.0f;
        // The test for no best yet lets the first candidate in whatever the score. On a tie the
        // later one wins, and as the order is shuffled that is a random choice.
        if (!best || score <= bestScore) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

} // namespace ent
