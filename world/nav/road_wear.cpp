#include "world/nav/road_wear.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>

#include "core/geometry.h"
#include "core/log.h"
#include "core/running_hash.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace {

constexpr double MAX_WEAR = 0.8;
constexpr double RECENT_USE = 1666.67;
constexpr double SLOW_FADE = 5e-6;
constexpr double FAST_FADE = 0.02;
constexpr float ALPHA_STEP = 5e-5f;

std::mutex gRoadLinkMutex;
double gdLastDecayYearTime = -1.0;

bool sameLink(const RoadLink& l, const vec3& a, const vec3& b)
{
    return (l.a == a && l.b == b) || (l.a == b && l.b == a);
}

// A new link shows nothing until the first fading pass, so a slot is free
// only once its wear is gone as well; otherwise the next new link would take
// the slot of the one made just before it.
bool isFree(const RoadLink& l) { return l.alpha == 0.0f && l.wear == 0.0; }

// Where each link's slot is and which slots are free, so a use costs a hash
// look-up rather than a scan of every link. It answers as the scan would: the
// link's own slot (free or not), else the lowest free slot, else a new one.
// The table can change behind its back (level start, loading, tests), so it
// is rebuilt whenever the count it knows differs and every answer is checked
// against the slot before it is trusted.
class roadLinkIndex {
public:
    int findOrTake(worldState& world, const vec3& a, const vec3& b)
    {
        if (&world != m_pWorld || world.m_iLinksCount != m_iCount) rebuild(world);
        int slot = find(world, a, b);
        if (slot == STALE) {
            rebuild(world);
            slot = find(world, a, b);
        }
        if (slot >= 0) {
            m_free.erase(slot);
            return slot;
        }
        slot = takeFree(world);
        if (slot < 0) {
            if (world.m_iLinksCount >= RoadLink::REGULAR_LIMIT) return -1;
            slot = world.m_iLinksCount++;
            m_iCount = world.m_iLinksCount;
        } else {
            m_slots.erase(keyOf(world.m_aLinks[slot].a, world.m_aLinks[slot].b));
        }
        m_slots[keyOf(a, b)] = slot;
        return slot;
    }
    void slotFreed(int slot) { m_free.insert(slot); }
    void forget() { m_pWorld = nullptr; }

private:
    static constexpr int STALE = -2;
    struct key {
        uint32_t v[6];
        bool operator==(const key&) const = default;
    };
    struct keyHash {
        size_t operator()(const key& k) const
        {
            size_t h = 1469598103934665603ull;
            for (uint32_t x : k.v) h = (h ^ x) * 1099511628211ull;
            return h;
        }
    };
    static uint32_t bits(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    // The same key either way round. Positive and negative zero differ in
    // bits but compare equal, so they are made one.
    static key keyOf(const vec3& p, const vec3& q)
    {
        const auto norm = [](float f) { return f == 0.0f ? 0.0f : f; };
        std::array<uint32_t, 3> a{bits(norm(p.x)), bits(norm(p.y)), bits(norm(p.z))};
        std::array<uint32_t, 3> b{bits(norm(q.x)), bits(norm(q.y)), bits(norm(q.z))};
        if (b < a) std::swap(a, b);
        return key{{a[0], a[1], a[2], b[0], b[1], b[2]}};
    }

    int find(worldState& world, const vec3& a, const vec3& b) const
    {
        const auto it = m_slots.find(keyOf(a, b));
        if (it == m_slots.end()) return -1;
        const int slot = it->second;
        if (slot >= world.m_iLinksCount || !sameLink(world.m_aLinks[slot], a, b)) return STALE;
        return slot;
    }
    int takeFree(worldState& world)
    {
        while (!m_free.empty()) {
            const int slot = *m_free.begin();
            m_free.erase(m_free.begin());
            if (slot < world.m_iLinksCount && isFree(world.m_aLinks[slot])) return slot;
        }
        return -1;
    }
    void rebuild(worldState& world)
    {
        m_pWorld = &world;
        m_iCount = world.m_iLinksCount;
        m_slots.clear();
        m_free.clear();
        for (int i = 0; i < m_iCount; ++i) {
            const RoadLink& l = world.m_aLinks[i];
            m_slots.emplace(keyOf(l.a, l.b), i); // the first slot of a link wins, as in a scan
            if (isFree(l)) m_free.insert(i);
        }
    }

    worldState* m_pWorld = nullptr;
    int m_iCount = -1;
    std::unordered_map<key, int, keyHash> m_slots;
    std::set<int> m_free;
};

roadLinkIndex gLinkIndex;

int findOrTakeSlot(worldState& world, const vec3& a, const vec3& b)
{
    const int slot = gLinkIndex.findOrTake(world, a, b);
    if (slot < 0) return -1;
    RoadLink& l = world.m_aLinks[slot];
    if (sameLink(l, a, b)) return slot;
    l.a = a;
    l.b = b;
    l.alpha = 0.0f;
    l.wear = 0.0;
    l.x = a.x;
    l.z = a.z;
    const vec2 d(b.x - a.x, b.z - a.z);
    l.length = d.length();
    l.angle = (90.0f - angleOfVector(d)) * static_cast<float>(M_PI / 180.0);
    return slot;
}

} // namespace

void addRoadWear(worldState& world, const vec3& a, const vec3& b, const float& amount)
{
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    const int slot = findOrTakeSlot(world, a, b);
    if (slot < 0) return;
    RoadLink& l = world.m_aLinks[slot];
    l.wear = std::min(MAX_WEAR, l.wear + amount * 0.01);
    l.lastUse = static_cast<float>(world.getGameTimeFromThread());
}

void addRoadWearAlongPath(worldState& world, const chunk_array<pathPoint>& points, const float& amount)
{
    for (int i = 0; i + 1 < points.size(); ++i) {
        if (points[i].m_pEnt && points[i + 1].m_pEnt) continue;
        addRoadWear(world, points[i].m_vPos, points[i + 1].m_vPos, amount);
    }
}

void resetRoadWearClock()
{
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    gdLastDecayYearTime = -1.0;
    // Level start and loading refill the table: the index is made anew.
    gLinkIndex.forget();
}

void decayRoadWear(worldState& world)
{
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    const double now = world.getYearTimeFromThread();
    double elapsed = gdLastDecayYearTime < 0.0 ? 0.0 : now - gdLastDecayYearTime;
    if (elapsed < 0.0) elapsed += worldState::YEAR_LENGTH;
    const double gameTime = world.getGameTimeFromThread();
    for (int i = 0; i < world.m_iLinksCount; ++i) {
        RoadLink& l = world.m_aLinks[i];
        if (l.wear > 0.0) l.wear -= elapsed * (gameTime - l.lastUse < RECENT_USE ? SLOW_FADE : FAST_FADE);
        const float step = std::min(ALPHA_STEP, static_cast<float>(elapsed) * ALPHA_STEP);
        const float target = static_cast<float>(l.wear);
        l.alpha = l.alpha < target ? std::min(target, l.alpha + step) : std::max(target, l.alpha - step);
        if (l.alpha < 1e-6f && l.wear < 1e-6 && !isFree(l)) {
            l.alpha = 0.0f;
            l.wear = 0.0;
            gLinkIndex.slotFreed(i);
        }
    }
    gdLastDecayYearTime = now;
    world.m_bRoadWearUpdated.store(true);
}

void readRoadLinks(worldState& world, const std::function<void(int linksCount)>& use)
{
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    use(world.m_iLinksCount);
}

int addPlowedLink(worldState& world, const vec3& pos, const float& angle)
{
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    if (world.m_iPlowedLinksCount >= RoadLink::PLOWED_SLOTS) {
        logLine("m_iPlowedLinksCount overflow");
        return -1;
    }
    RoadLink& l = world.m_aLinks[RoadLink::REGULAR_SLOTS + world.m_iPlowedLinksCount];
    l.x = pos.x;
    l.z = pos.z;
    l.angle = angle;
    l.length = 0.0f;
    l.alpha = 0.0f;
    // The mark shows at once: its record goes up now, not with the next upload.
    const int slot = RoadLink::REGULAR_SLOTS + world.m_iPlowedLinksCount;
    world.m_seams.gpu().bufferSubData(world.m_iRoadLinkVBO, static_cast<size_t>(slot) * sizeof(RoadLink),
                                      sizeof(RoadLink), &l);
    return world.m_iPlowedLinksCount++;
}

uint64_t roadLinksLook(const RoadLink* links, int count)
{
    // The map's layers hold eight bits a channel.
    constexpr float alphaSteps = 255.0f;
    runningHash look;
    look.add(count);
    for (int i = 0; i < count; ++i) {
        const RoadLink& l = links[i];
        look.add(runningHash::bitsOf(l.x), runningHash::bitsOf(l.z), runningHash::bitsOf(l.angle),
                 runningHash::bitsOf(l.length), std::lround(l.alpha * alphaSteps));
    }
    return look.value();
}
