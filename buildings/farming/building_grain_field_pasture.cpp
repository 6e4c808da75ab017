#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "buildings/farming/building_grain_field.h"
#include "core/geometry.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/livestock_animal.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/front_end_seam.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A grazing animal's wander target keeps this far inside the fence.
constexpr float kFenceMargin = 10.0f;
// Candidates lie this far at most from the start in x and in z.
constexpr float kWanderReach = 50.0f;
constexpr float kCallRange = 800.0f;
constexpr float kFirstCallDelay = 5.0f;
constexpr float kCallSpread = 45.0f;
// A vehicle order or the slaughterhouse has the animal; winter spares it.
constexpr int32_t kModeClaimed = 9;

bool isGrazer(const base* e) { return e && e->isAgent() && (e->isType(str("cow")) || e->isType(str("sheep"))); }

bool isClaimedGrazer(const agent* a)
{
    const auto* beast = dynamic_cast<const livestock_animal*>(a);
    return a->m_eMode == kModeClaimed || (beast && (beast->m_pOrder || beast->m_bTakenForSlaughter));
}

livestock_animal* grazerOf(agent* a) { return dynamic_cast<livestock_animal*>(a); }

float pastureFraction() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

// The corners flattened to the ground and drawn in by the fence margin,
// turned so that the inside test holds for points within them.
chunk_array<vec3> wanderArea(const chunk_array<vec3>& corners)
{
    chunk_array<vec3> area;
    for (int i = 0; i < corners.size(); ++i) {
        const vec3& c = corners[i];
        const vec3& next = corners[(i + 1) % corners.size()];
        if (c.x == next.x && c.z == next.z) continue;
        area.push(vec3(c.x, 0.0f, c.z));
    }
    if (area.isEmpty()) return area;
    vec3 centre;
    for (const vec3& p : area) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(area.size()));
    for (vec3& p : area) {
        const vec3 in(centre.x - p.x, 0.0f, centre.z - p.z);
        const float length = std::sqrt(in.x * in.x + in.z * in.z);
        if (length > 0.0f) p = p + in * (std::min(kFenceMargin, length) / length);
    }
    if (!isPolygonClockwise(area)) std::reverse(area.begin(), area.end());
    if (!pointInConvexPolygon(centre, area)) std::reverse(area.begin(), area.end());
    return area;
}

const str& callOf(bool sheep, int pick)
{
    static const auto names = [] {
        std::array<chunk_array<str>, 2> n;
        char name[32];
        for (int i = 1; i <= 7; ++i) {
            std::snprintf(name, sizeof(name), "sounds/cow_%d.wav", i);
            n[0].push(str(name));
        }
        for (int i = 1; i <= 5; ++i) {
            std::snprintf(name, sizeof(name), "sounds/sheep_%d.wav", i);
            n[1].push(str(name));
        }
        return n;
    }();
    const chunk_array<str>& list = names[sheep ? 1 : 0];
    return list[pick % list.size()];
}

} // namespace

vec3 building_grain_field::clampToField(const vec3& point)
{
    const NavNode* gate = getEntranceNode();
    const vec3 entrance = gate ? gate->vPos : m_vEntranceMid;
    const chunk_array<vec3> area = wanderArea(m_aAreaPolygon);
    if (area.size() < 3) return entrance;
    const vec3 start = pointInConvexPolygon(point, area) ? point : entrance;
    for (int i = 0; i < WANDER_TRIES; ++i) {
        const vec3 candidate(start.x + randomFloat(-kWanderReach, kWanderReach), start.y,
                             start.z + randomFloat(-kWanderReach, kWanderReach));
        if (pointInConvexPolygon(candidate, area)) return candidate;
    }
    // A field too narrow near the start: the animal heads for the gate.
    return entrance;
}

void building_grain_field::addToWaitingList(agent* animal)
{
    if (!animal || m_aPastureAnimals.contains(animal)) return;
    m_aPastureAnimals.push(animal);
}

void building_grain_field::removeEnt(base* animal, NavNode*)
{
    for (int i = m_aPastureAnimals.size() - 1; i >= 0; --i)
        if (static_cast<base*>(m_aPastureAnimals[i]) == animal) m_aPastureAnimals.erase(i);
}

void building_grain_field::forgetFreed(base* freed)
{
    removeEnt(freed, nullptr);
    if (m_pCowshed == freed) m_pCowshed = nullptr;
    if (m_pSheepFarm == freed) m_pSheepFarm = nullptr;
}

// Every animal out to graze goes home; those bound for another building
// wait for their own release.
void building_grain_field::releaseAllPastureAnimals()
{
    for (int i = 0; i < m_aPastureAnimals.size();) {
        agent* animal = m_aPastureAnimals[i];
        if (!animal) {
            m_aPastureAnimals.erase(i);
            continue;
        }
        livestock_animal* beast = grazerOf(animal);
        if (!beast || animal->m_eMode != ANIMAL_MODE_AT_HOME || beast->m_pDestination) {
            ++i;
            continue;
        }
        beast->m_pPasture = nullptr;
        building* home = asBuilding(beast->m_pHome);
        if (home && home->getEntranceNode()) {
            auto walk = std::make_shared<ai::task>();
            walk->addWalkAndWait(home->getEntranceNode(), pastureFraction(), -1);
            animal->setTask(walk, false);
        } else {
            animal->setTask(nullptr, false);
        }
        m_aPastureAnimals.erase(i);
    }
}

// The animals dragged to the target leave one after another for it; their
// old building lets them go.
void building_grain_field::releasePastureAnimalsOf(base* target)
{
    building* to = asBuilding(target);
    if (!to) return;
    for (int i = 0; i < m_aPastureAnimals.size();) {
        livestock_animal* beast = grazerOf(m_aPastureAnimals[i]);
        if (!beast || beast->m_pDestination != target) {
            ++i;
            continue;
        }
        auto walk = std::make_shared<ai::task>();
        walk->addAction(to->getEntranceNodeFor(beast, false), static_cast<float>(i) + pastureFraction(), to,
                        ai::action::ANIMAL_ARRIVES, false, -1, nullptr, 0.0f);
        beast->setTask(walk, false);
        beast->m_pPasture = nullptr;
        if (building* home = asBuilding(beast->m_pHome)) home->removeEnt(beast, nullptr);
        beast->m_pHome = nullptr;
        beast->m_bOnTheWay = true;
        m_aPastureAnimals.erase(i);
    }
}

// Out on the field in winter, the herd starves: the claimed ones are spared
// but leave the list with the rest, and the field rests.
void building_grain_field::winterDeaths(int month)
{
    if ((month != 12 && month != 1 && month != 2) || m_aPastureAnimals.isEmpty()) return;
    for (agent* animal : m_aPastureAnimals) {
        if (!isGrazer(animal) || isClaimedGrazer(animal)) continue;
        livestock_animal* beast = grazerOf(animal);
        if (building* home = beast ? asBuilding(beast->m_pHome) : nullptr) home->removeEnt(animal, nullptr);
        if (beast) {
            beast->m_pHome = nullptr;
            beast->m_pPasture = nullptr;
        }
        animal->m_bTrash = true;
        const wstr text = animal->isType(str("sheep")) ? translateWord(str("A sheep died of starvation"))
                                                       : translateWord(str("A cow died of starvation"));
        seams::frontEnd().postMessage(MESSAGE_WARNING, text, this, NO_TOWN);
    }
    m_aPastureAnimals.clear();
    m_ePhase = PHASE_IDLE;
}

// Now and then the first animal of the list is heard over the field.
void building_grain_field::grazingCalls()
{
    if (m_eState != ACTIVE || m_ePhase != PHASE_GRAZING || m_aPastureAnimals.isEmpty()) return;
    // The world's real time, and draws of the player's alone: see the pigsty.
    const float now = gpWorld ? static_cast<float>(gpWorld->realSeconds()) : 0.0f;
    if (now < m_flNextGrazingCall) return;
    const agent* first = m_aPastureAnimals[0];
    if (first && (first->isType(str("cow")) || first->isType(str("sheep")))) {
        const bool sheep = first->isType(str("sheep"));
        seams::audio().playSound3D(callOf(sheep, soundRandom()), m_vPos, 1.0f, kCallRange);
    }
    m_flNextGrazingCall = now + kFirstCallDelay + kCallSpread * soundFraction();
}

// A loaded list keeps only cows and sheep, each once.
void building_grain_field::dropStrangeGrazers()
{
    for (int i = m_aPastureAnimals.size() - 1; i >= 0; --i) {
        agent* animal = m_aPastureAnimals[i];
        const bool twice = animal && m_aPastureAnimals.indexOf(animal) != i;
        if (isGrazer(animal) && !twice) continue;
        logLine("WARNING: %s: a %s on the pasture is no cow or sheep; it is dropped", m_sTypeName.c_str(),
                animal ? (twice ? "repeated animal" : animal->m_sTypeName.c_str()) : "missing entity");
        m_aPastureAnimals.erase(i);
    }
}

} // namespace ent
