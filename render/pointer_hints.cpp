/*
 * Chooses the text shown at the pointer during placement and draws it. pointerHintLines reads the
 * world's placement state and returns either the reasons for a refusal or lines of information,
 * not both. drawPointerHints takes that value, sizes a box to the widest line and picks the colour
 * from the kind.
 */
#include "render/pointer_hints.h"

#include <algorithm>
#include <cmath>

#include "app/localisation.h"
#include "app/morvena.h"
#include "buildings/building_placement.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/town/building_bridge.h"
#include "core/geometry.h"
#include "ent/base.h"
#include "world/map_view.h"

namespace {

constexpr float kShopReach = 2000.0f;
constexpr float kLowWaterHeight = 20.0f;
// A bridge takes this much wood for its ends and for each span, and nails
// for a fiftieth of its wood.
constexpr int kBridgeEndsWood = 1000;
constexpr int kBridgeSpanWood = 2000;
// A bridge of 3 segments takes 3 * 2000 + 1000 = 7000 wood and so 140 nails.
constexpr float kBridgeNailsPerWood = 2.0f * 0.01f;

// Sets anyShop as soon as it meets a shop, near or far, so the caller can tell a distant shop from
// none. It does not clear the flag, which must start out false.
bool shopNearby(const uiMapView& world, const vec3& at, bool& anyShop)
{
    for (const ent::base* b : world.m_aBuildings) {
        if (!b || !b->isShop()) continue;
        anyShop = true;
        // The reach is measured along x and z separately, so it is a square: a shop 1900 away on
        // both axes still counts.
        if (std::fabs(b->m_vPos.x - at.x) < kShopReach && std::fabs(b->m_vPos.z - at.z) < kShopReach) return true;
    }
    return false;
}

// What the bridge being laid will cost, once its far end is out.
wstr bridgeCostLine(const ent::base* ghost)
{
    const auto* bridge = dynamic_cast<const ent::building_bridge*>(ghost);
    // A ghost that is no bridge counts as 0 segments, leaving the cost of the ends: 1000 wood and
    // 20 nails.
    const int wood = (bridge ? bridge->m_iSegments : 0) * kBridgeSpanWood + kBridgeEndsWood;
    wstr line;
    line.format(translated("Wood: %i; Nails: %i").c_str(), wood,
                static_cast<int>(static_cast<float>(wood) * kBridgeNailsPerWood));
    return line;
}

} // namespace

pointerHints pointerHintLines(const uiMapView& world)
{
    pointerHints hints;
    const ent::base* ghost = world.m_pHover;
    const bool placing = world.m_iHoverStage > 0 || world.m_iFieldStage >= 0 || world.m_iBridgeStage >= 0;
    // Refusals take precedence: while the spot is invalid the player sees why, and the information
    // below is left out.
    if (placing && !world.m_bPlacementValid) {
        hints.m_eKind = pointerHints::REFUSALS;
        hints.m_aLines = placementTexts(world.m_problems);
        return hints;
    }
    // The kind may turn out INFORMATION with no lines, for example for a dwelling with a shop
    // close by. drawPointerHints goes by the lines and draws nothing then.
    const bool informs = world.m_iGhostTreeCount > 0 || world.m_iFieldStage >= 0 || world.m_iBridgeStage > 0 ||
                         (ghost && (ghost->isWell() || ghost->isBaseLiving()));
    if (!informs) return hints;
    hints.m_eKind = pointerHints::INFORMATION;
    if (world.m_iGhostTreeCount > 0) {
        wstr line;
        line.format(translated("Need to remove %i trees").c_str(), world.m_iGhostTreeCount);
        hints.m_aLines.push(line);
    }
    if (world.m_iFieldStage >= 0) {
        const auto* field = dynamic_cast<const ent::building_grain_field*>(ghost);
        const wstr size = field ? field->getSizeText() : wstr();
        if (!size.isEmpty()) hints.m_aLines.push(size);
    }
    if (world.m_iBridgeStage < 1 && world.m_iFieldStage < 0 && ghost && ghost->isWell() &&
        world.getTerrainHeight(ghost->m_vPos, false) < kLowWaterHeight)
        hints.m_aLines.push(translated("Only low-quality water available here"));
    if (world.m_iBridgeStage >= 1) hints.m_aLines.push(bridgeCostLine(ghost));
    bool anyShop = false;
    // The order matters: shopNearby fills anyShop before it is read at the end. In a world without
    // shops the warning is left out.
    if (ghost && ghost->isBaseLiving() && !shopNearby(world, ghost->m_vPos, anyShop) && anyShop)
        hints.m_aLines.push(translated("Warning: no market stalls nearby"));
    return hints;
}

void drawPointerHints(const uiMapView& world, const pointerHints& hints)
{
    if (hints.m_aLines.isEmpty() || !gpMorvena || !world.m_pInput) return;
    morvena& ui = *gpMorvena;
    const vec2 screen = world.m_pInput->screenSize();
    vec3 p = worldToScreen(world.m_vMouseTerrainPos, world.m_matViewProj, screen.x, screen.y);
    p.y += ui.scaled(30.0f);
    float widest = 0.0f;
    for (const wstr& line : hints.m_aLines) widest = std::max(widest, ui.getTextWidth(line, ui.m_fontSmall));
    // Each line takes 20 units and the box 10 more, so three lines make 70 before scaling.
    const vec2 size(widest + ui.scaled(20.0f), ui.scaled(static_cast<float>(hints.m_aLines.size()) * 20.0f + 10.0f));
    // The frame starts 10 left of and 5 above the text, half of the extra width and height, which
    // leaves equal margins on opposite sides.
    ui.drawDarkFrame(vec2(p.x, p.y) - ui.scaledSize(vec2(10.0f, 5.0f)), size);
    const vec3 colour = hints.m_eKind == pointerHints::REFUSALS ? kRefusalColour : kInformationColour;
    for (const wstr& line : hints.m_aLines) {
        ui.drawTextShadow(line, p.x, p.y, colour, ui.m_fontSmall);
        p.y += ui.scaled(20.0f);
    }
}
