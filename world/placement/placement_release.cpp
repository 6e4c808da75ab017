/*
 * Decides what a left or right mouse release means while something is being placed.
 * releaseWithTool offers the release to the tools in a fixed order, and the first that answers
 * true uses it up; stepBackPlacement does the same for the right button and ends in a cancel.
 * m_iHoverStage drives fences and roads: at 1 the first point is free, at 2 the second is, and
 * finishing one piece starts the next at stage 2. Yard editing shares m_aYardPoints with the code
 * that moves the ghost.
 */
#include "app/localisation.h"
#include "buildings/building.h"
#include "core/random.h"
#include "settings/hotkey.h"
#include "world/hover_type.h"
#include "world/map_view.h"
#include "world/placement/bridge_placement.h"
#include "world/placement/field_stages.h"
#include "world/placement/ghost.h"
#include "world/placement/world_input.h"
#include "world/world_seams.h"

namespace {

constexpr float kYardPointReach = 20.0f;

// Gives 0 up to 0.999 in steps of a thousandth: a draw of 4457 becomes 0.457.
float unitRandom() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

bool isFenceType(const str& t) { return t.startsWith("building_fence"); }
bool isRoadType(const str& t) { return t == "building_paved_road" || t == "building_road"; }

// The nearest of the yard points within reach of the pointer, -1 when none.
int yardPointNear(const uiMapView& world)
{
    for (int i = 0; i < world.m_aYardPoints.size(); ++i)
        if (world.m_aYardPoints[i].distance(vec2(world.m_vIP.x, world.m_vIP.z)) < kYardPointReach) return i;
    return -1;
}

bool releaseInYard(uiMapView& world)
{
    if (!world.m_bEditingYard) return false;
    // One release picks a point up and the next puts it down. With no point in reach the index
    // stays -1, but the release is still used up, so the building cannot be placed by a click
    // during yard editing.
    if (world.m_iDraggedYardPoint < 0) {
        world.m_iDraggedYardPoint = yardPointNear(world);
    } else {
        world.m_iDraggedYardPoint = -1;
    }
    seams::audio().playSound("sounds/new_point.wav");
    return true;
}

bool plantTree(uiMapView& world)
{
    seams::audio().playSound("sounds/new_point.wav");
    const str species = resolveHoverType(world.m_sHoverType).m_sText;
    // The ghost only shows the species. It is removed first, and the tree itself is added as an
    // instance at the pointer.
    deleteGhost(world);
    const treePlanting p = treePlantingFor(species, unitRandom);
    world.addTreeInstance(world.m_vIP, p.m_iKind, p.m_flAge, p.m_flScale, p.m_abFlags[0], p.m_abFlags[1],
                          p.m_abFlags[2], nullptr, -1);
    placeAnotherIfHeld(world);
    return true;
}

// The first point of a fence or road stays; its second follows the pointer.
bool fixFirstPoint(uiMapView& world)
{
    seams::audio().playSound("sounds/new_point.wav");
    world.m_iHoverStage = 2;
    return true;
}

bool releaseChain(uiMapView& world)
{
    kindSeam& kinds = world.m_seams.kinds();
    ent::base* done = world.m_pHover;
    if (isFenceType(world.m_sHoverType)) {
        kinds.snapFenceEnd(done, true);
        // An invalid place uses up the release and leaves the ghost at its second point.
        if (!world.m_bPlacementValid) return true;
        seams::audio().playSound("sounds/new_point.wav");
        vec3 end = world.m_vIP;
        kinds.chainEnd(done, end);
        static_cast<ent::building*>(done)->startConstruction();
        // The finished fence must be let go first, since startHoverBuilding deletes whatever
        // m_pHover holds.
        world.m_pHover = nullptr;
        world.startHoverBuilding(world.m_sHoverType);
        if (world.m_pHover) {
            // The next section begins at the end of the one just built, which makes a continuous
            // line.
            world.m_pHover->m_vPos = end;
            world.m_pHover->m_matWorld.setTranslation(end);
            kinds.snapFenceEnd(world.m_pHover, false);
        }
        // startHoverBuilding leaves stage 1, but the first point is already known here, so the
        // stage is raised again.
        world.m_iHoverStage = 2;
        world.followPointer();
        return true;
    }
    if (ent::building* road = done && done->isBuilding() ? static_cast<ent::building*>(done) : nullptr)
        road->createNodes();
    world.m_pHover = nullptr;
    world.startHoverBuilding(world.m_sHoverType);
    if (world.m_pHover) {
        ent::building& next = static_cast<ent::building&>(*world.m_pHover);
        if (world.m_sHoverType == "building_road") {
            // Both ends start at the pointer; later moves pull only the far one.
            setRoadEnds(next, world.m_vIP, false);
        } else {
            next.m_vPos = world.m_vIP;
            setPavedEnd(next, world.m_vIP);
        }
    }
    world.m_iHoverStage = 2;
    return true;
}

bool releaseCopyTool(uiMapView& world)
{
    if (!world.m_bCopyTool) return false;
    ent::base* picked = world.getHoveredBuilding();
    // A click beside any building is used up and the tool stays armed for another try.
    if (!picked || !picked->isBuilding()) return true;
    frontEndSeam& frontEnd = world.m_seams.frontEnd();
    ent::base* owner = picked->isGrainField() ? world.m_seams.kinds().fieldOwner(picked) : nullptr;
    const str type = picked->m_sTypeName;
    if (owner) {
        world.startHoverBuilding(type);
        // Has to follow startHoverBuilding, which writes the old selection into m_pPrevSelected.
        world.m_pPrevSelected = owner;
    } else if (frontEnd.isBuildBarType(type)) {
        world.startHoverBuilding(type);
        world.m_flHoverAngle = picked->m_flAngle;
    } else {
        wstr text;
        translate(text, str("Can't copy this building"), str(""));
        frontEnd.postMessage(MESSAGE_WARNING, text, nullptr, NO_TOWN);
    }
    world.followPointer();
    world.m_bCopyTool = false;
    frontEnd.setCursor("arrow");
    return true;
}

} // namespace

void toggleCopyTool(uiMapView& world)
{
    frontEndSeam& frontEnd = world.m_seams.frontEnd();
    frontEnd.closeBuildBarCategory();
    world.m_bCopyTool = !world.m_bCopyTool;
    frontEnd.setCursor(world.m_bCopyTool ? "eyedropper" : "arrow");
}

treePlanting treePlantingFor(const str& species, float (*r)())
{
    struct row {
        const char* name;
        int kind;
        bool young;        // age 10 + r(), else 100000 (+ r() with shrubScale)
        float scale, span; // scale + span r(); a span of 0 and scale -1: chosen by the planting
        bool f1, f2;
    };
    static const row kRows[] = {
        {"tree_yasen", 1, true, 0.9f, 0.2f, true, true},       {"tree_klen", 3, true, 0.9f, 0.2f, true, true},
        {"tree_willow", 10, false, -1.0f, 0.0f, false, false}, {"tree_berizka", 5, true, 0.9f, 0.2f, true, true},
        {"tree_topolya", 6, true, 0.9f, 0.2f, true, true},     {"tree_pine_small", 8, true, 0.7f, 0.5f, true, true},
        {"tree_shypshyna", 4, false, 0.7f, 0.5f, true, false}, {"tree_kalyna", 16, false, 0.7f, 0.5f, true, false},
        {"tree_smereka", 11, true, 0.7f, 0.5f, true, true},    {"tree_cherry", 14, true, 0.9f, 0.3f, true, true},
        {"tree_apricot", 0, true, 0.9f, 0.3f, true, true},     {"tree_apple", 15, true, 0.8f, 0.4f, true, true},
    };
    // For "tree_apple" with both draws at 0.5, the age is 10.5 and the scale is 0.8 + 0.4 * 0.5 =
    // 1.0. The age is drawn before the scale, and the willow draws nothing.
    for (const row& x : kRows) {
        if (species != x.name) continue;
        treePlanting p;
        p.m_iKind = x.kind;
        if (x.young) {
            p.m_flAge = 10.0f + r();
        } else {
            // Shrubs planted by hand are grown at once; the willow too.
            p.m_flAge = x.scale < 0.0f ? 100000.0f : 100000.0f + r();
        }
        p.m_flScale = x.scale < 0.0f ? -1.0f : x.scale + x.span * r();
        p.m_abFlags[0] = x.f1;
        p.m_abFlags[1] = x.f2;
        return p;
    }
    // A species not in the table gets a fixed planting without any random draw.
    return treePlanting{4, 100000.0f, -1.0f, {false, false, false}};
}

bool releaseWithTool(uiMapView& world)
{
    // Yard editing comes first, because the house ghost is still at stage 1 and would otherwise be
    // placed by the same click.
    if (releaseInYard(world)) return true;
    if (world.m_bDrawRiverFlow) return releaseRiverFlow(world);
    // A release the field declines goes on to the tests below instead of ending here.
    if (world.m_iFieldStage >= 0 && releaseField(world)) return true;
    if (world.m_iBridgeStage >= 0 && releaseBridge(world)) return true;
    if (world.m_iHoverStage == 1 && world.m_bPlacementValid && world.m_pHover) {
        if (isTreeType(world.m_sHoverType)) return plantTree(world);
        // Fences and roads need a second point, so they must be caught before releaseGhost, which
        // would commit them at once.
        if (isFenceType(world.m_sHoverType) || isRoadType(world.m_sHoverType)) return fixFirstPoint(world);
        return releaseGhost(world);
    }
    if (world.m_iHoverStage == 2 && world.m_pHover) return releaseChain(world);
    return releaseCopyTool(world);
}

bool releaseRiverFlow(uiMapView& world)
{
    if (world.m_iHoverStage == 0) {
        world.m_aRiverFlows.push(
            vec3(world.m_vMouseTerrainPos.x, world.m_vMouseTerrainPos.y + 10.0f, world.m_vMouseTerrainPos.z));
        // A placeholder for the far end; followPointer overwrites this last entry on each move
        // while the stage is 1.
        world.m_aRiverFlows.push(vec3());
        world.m_iHoverStage = 1;
    } else {
        world.m_iHoverStage = 0;
    }
    return true;
}

void stepBackPlacement(uiMapView& world)
{
    // At corner stage 0 this answers false, and the field falls through to the cancel at the end.
    if (world.m_iFieldStage >= 0 && stepBackField(world)) return;
    if (world.m_iBridgeStage >= 0 && stepBackBridge(world)) return;
    if (world.m_iHoverStage >= 1 && world.m_pHover && isFenceType(world.m_sHoverType)) {
        // From stage 2 the fence goes back to a free first point; from stage 1 it is cancelled.
        // Roads do not come here and are cancelled from either stage.
        --world.m_iHoverStage;
        if (world.m_iHoverStage == 0) {
            world.cancelPlacement();
            return;
        }
        world.followPointer();
        return;
    }
    world.cancelPlacement();
}

void customizeGhost(uiMapView& world, int group)
{
    ent::base* ghost = world.m_pHover;
    if (!ghost) return;
    kindSeam& kinds = world.m_seams.kinds();
    if (ghost->isShop()) {
        if (group == 1)
            giShopModel = nextShopVariant(giShopModel, 3);
        else
            giShopOverlay = nextShopVariant(giShopOverlay, 5);
        // The stall takes the look last chosen, which is now this one.
        static_cast<ent::building*>(ghost)->applyDefaultSettings();
        return;
    }
    if (group != 1 || !(ghost->isHata() || ghost->isOrchard())) return;
    world.m_bEditingYard = true;
    world.m_iDraggedYardPoint = -1;
    // Old points would shift the order: the corners must come first and the house's own point
    // last, since index 4 is read as the house.
    world.m_aYardPoints.clear();
    kinds.yardCorners(ghost, world.m_aYardPoints);
    world.m_aYardPoints.push(vec2(ghost->m_vPos.x, ghost->m_vPos.z));
}

void followYard(uiMapView& world)
{
    if (world.m_iDraggedYardPoint < 0) {
        // With nothing held, a move only marks the point that a release would pick up.
        world.m_iHighlightedYardPoint = yardPointNear(world);
        return;
    }
    // A stale index beyond the list is ignored, so nothing is written outside the points.
    if (world.m_iDraggedYardPoint >= world.m_aYardPoints.size()) return;
    // The building's own point never snaps to a fence.
    bool snapped = false;
    const vec3 point = world.m_iDraggedYardPoint == 4 ? world.m_vIP : snappedPlacementPoint(world, snapped);
    world.m_aYardPoints[world.m_iDraggedYardPoint] = vec2(point.x, point.z);
}
