/*
 * Decides whether a walker must give way by looking first through the world's carts, then through
 * its agents for transports. Both passes skip what stands still or lies 20 units or more away,
 * then compare unit directions by their dot product. Heights play no part.
 */
#include "world/nav/traffic.h"

#include <cmath>

#include "ent/agent.h"
#include "ent/base.h"
#include "world/world_state.h"

namespace {

constexpr float NEAR = 20.0f;

bool isMoving(const ent::base* e)
{
    // The cast gives null for a null pointer too, so a cart without a driver counts as standing
    // still.
    const auto* a = dynamic_cast<const ent::agent*>(e);
    return a && a->getCurSpeed() != 0.0f;
}

bool isNear(const vec3& pos, const vec3& other)
{
    const float dx = other.x - pos.x;
    const float dz = other.z - pos.z;
    return std::abs(dx) < NEAR && std::abs(dz) < NEAR && std::sqrt(dx * dx + dz * dz) < NEAR;
}

// Unit x-z direction from one point to another; (0, 0) when they coincide.
vec2 direction(const vec3& from, const vec3& to)
{
    const vec2 d(to.x - from.x, to.z - from.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 0.0f ? vec2(d.x / length, d.y / length) : vec2(0.0f, 0.0f);
}

float dot(const vec2& a, const vec2& b) { return a.x * b.x + a.y * b.y; }

} // namespace

bool isOncomingCartNear(const vec3& pos, const vec3& next)
{
    if (!gpWorld) return false;
    for (ent::base* cart : gpWorld->m_aCarts) {
        if (!cart || !isMoving(cart->getDriver()) || !isNear(pos, cart->m_vPos)) continue;
        // Seen from pos and from next in opposite directions: it stands between them.
        if (dot(direction(pos, cart->m_vPos), direction(next, cart->m_vPos)) < -0.9f) return true;
    }
    const vec2 ahead = direction(pos, next);
    for (ent::base* e : gpWorld->m_aAgents) {
        if (!e || !e->isTransport() || e->isFishingBoat() || !isMoving(e) || !isNear(pos, e->m_vPos)) continue;
        // Zero counts as ahead: a vehicle exactly abreast blocks. Walking along +x from the
        // origin, one at x = -5 gives -1 and is ignored.
        if (dot(direction(pos, e->m_vPos), ahead) >= 0.0f) return true;
    }
    return false;
}
