/*
 * Turns a variant number into a bench model with seats, hands out free seats at random and decides
 * when a sitter has to leave. setVariant builds the part and the seat list, createNodes then ties
 * a nav node to each seat, and the visiting methods work on those pairs. A seat counts as taken
 * through its node's reference count and, for a few frames more, through the time stamp that
 * isVisitOver renews.
 */
#include "buildings/town/building_bench.h"

#include "buildings/building_geometry.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

const char* benchModel(int variant)
{
    // Any variant other than the two named ones, the initial -1 included, gets the plain bench.
    if (variant == building_bench::LOG_BENCH) return "camp_bench_log.tst";
    return variant == building_bench::SECOND_BENCH ? "building_bench2.tst" : "building_bench.tst";
}

bool isHeld(const NavNode* node) { return node && node->_iRefCount.load() > 0; }

} // namespace

void building_bench::setTypeName()
{
    m_sTypeName = str(m_iVariant == SECOND_BENCH ? "building_bench-building_bench2" : "building_bench-building_bench");
}

void building_bench::init() { setVariant(m_iVariant); }

void building_bench::setVariant(const int& variant)
{
    m_iVariant = variant;
    // The old part goes first, so changing the variant swaps the model instead of stacking a
    // second one on it.
    townParts::deleteParts(*this);
    townParts::addPart(*this, townParts::modelIndex(benchModel(variant)), -1);
    m_bNoConstruction = true;
    m_iMaxLaborers = 0;
    makeSeats();
}

void building_bench::makeSeats()
{
    // Seats that exist keep their nodes and times; a second call must not wipe them.
    if (!m_aSeats.isEmpty()) return;
    m_aSeats.resize(seatCount());
    for (seat& s : m_aSeats) s = seat{};
}

void building_bench::addSeatNode(int index, const vec3& world)
{
    NavNode* node = addNode(world, true, false, false, true);
    if (index < m_aSeats.size()) m_aSeats[index].m_pNode = node;
}

void building_bench::createNodes()
{
    makeSeats();
    const mat4& frame = firstPartFrame(*this);
    const vec3 local[3] = {vec3(5.0f, 0.0f, -8.0f), vec3(5.0f, 0.0f, 0.0f), vec3(5.0f, 0.0f, 8.0f)};
    for (int i = 0; i < 3; ++i) addSeatNode(i, frame.transformPoint(local[i]));
}

NavNode* building_bench::getFreeSeat()
{
    if (m_eState != ACTIVE || !gpWorld) return nullptr;
    const double now = gpWorld->getGameTime();
    // A seat stays closed for three frames after its last stamp: at 0.02 per frame, one stamped
    // 0.05 ago is still refused. The initial stamp of -1 lets a new seat pass even at time 0.
    const double recent = 3.0 * gpWorld->m_dFrameTime;
    chunk_array<NavNode*> free;
    for (const seat& s : m_aSeats)
        if (s.m_pNode && !isHeld(s.m_pNode) && now - static_cast<double>(s.m_flLastUsed) > recent) free.push(s.m_pNode);
    if (free.isEmpty()) return nullptr;
    return free[static_cast<int>(gameRandom() % static_cast<unsigned>(free.size()))];
}

int building_bench::seatOf(const NavNode* node) const
{
    for (int i = 0; i < m_aSeats.size(); ++i)
        if (node && m_aSeats[i].m_pNode == node) return i;
    return -1;
}

float building_bench::getSeatAngle(NavNode*) { return m_flAngle + 90.0f; }

bool building_bench::getSeatHeading(NavNode* node, float& heading)
{
    heading = getSeatAngle(node);
    return true;
}

bool building_bench::isVisitOver(agent* visitor, NavNode* seatNode)
{
    // A fading bench sends everyone off before any stamp is renewed.
    if (m_eState == FADE_OUT) return true;
    const double now = gpWorld ? gpWorld->getGameTime() : 0.0;
    for (seat& s : m_aSeats)
        if (s.m_pNode && s.m_pNode == seatNode) s.m_flLastUsed = static_cast<float>(now);
    if (!visitor) return true;
    if (!visitor->m_aTaskQueue.isEmpty()) return true;
    if (!visitor->isCitizen()) return false;
    auto* c = static_cast<citizen*>(visitor);
    if (c->m_iSex == citizen::FEMALE && c->m_pFamily && c->m_pFamily->m_pWife == c && c->m_pFamily->hasInfant())
        return true;
    return now - static_cast<double>(c->m_flLastHomeTime) > MAX_TIME_AWAY;
}

void building_bench::update()
{
    if (m_eState == FADE_OUT) {
        bool held = false;
        for (const seat& s : m_aSeats) held = held || isHeld(s.m_pNode);
        // Recomputed each frame ahead of the base update, so the flag drops once the last seat is
        // released.
        m_bFadeHeld = held;
    }
    building::update();
}

void building_bench::save(archive& ar)
{
    building::save(ar);
    ar.writeInt(m_iVariant);
    for (const seat& s : m_aSeats) {
        ar.writeInt(s.m_flLastUsed);
        ai::writeNodeRef(ar, s.m_pNode);
    }
}

void building_bench::load(archive& ar)
{
    building::load(ar);
    ar.readInt(m_iVariant);
    // The record holds no seat count, so seatCount() must match the number of seats that were
    // saved.
    m_aSeats.resize(seatCount());
    for (seat& s : m_aSeats) {
        s = seat{};
        ar.readInt(s.m_flLastUsed);
        ar.readNodeRef(&s.m_pNode);
    }
}

} // namespace ent
