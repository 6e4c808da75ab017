/*
 * Creates the ghost of a building type, moves and judges it at the pointer, and then commits or
 * cancels it. startHoverBuilding replaces the old ghost and sets the stage. followPointer clears
 * the problems, passes the move to whichever tool is active and leaves its answer in
 * m_bPlacementValid, which releaseGhost reads before it commits. m_pHover holds the ghost until
 * the commit clears it or deleteGhost frees it. The search for a valid place uses the same path by
 * writing made-up pointer positions and calling followPointer.
 */
#include <algorithm>
#include <cmath>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "buildings/town/building_arc.h"
#include "buildings/town/building_paved_road.h"
#include "buildings/town/building_road.h"
#include "core/log.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/building_part.h"
#include "render/ground_strips.h"
#include "settings/hotkey.h"
#include "world/hover_type.h"
#include "world/map_view.h"
#include "world/placement/bridge_placement.h"
#include "world/placement/field_stages.h"
#include "world/placement/ghost.h"
#include "world/placement/world_input.h"
#include "world/world_seams.h"

namespace {

void removeFrom(chunk_array<ent::base*>& list, ent::base* e)
{
    // Runs backwards so that an erase does not shift entries still to be visited; duplicates go as
    // well.
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i] == e) list.erase(i, 1);
}

using ent::asBuilding;

// Every outline vertex and edge midpoint below the water line.
bool outlinesTouchWater(uiMapView& world, const chunk_array<chunk_array<vec3>>& outlines)
{
    for (const chunk_array<vec3>& outline : outlines) {
        const int n = outline.size();
        for (int i = 0; i < n; ++i) {
            const vec3& p = outline[i];
            // The modulo closes the outline: with four points, the last edge runs from point 3 to
            // point 0. An empty outline never enters the loop, so n is not zero here.
            const vec3& q = outline[(i + 1) % n];
            if (world.getTerrainHeight(p, false) < 0.0f) return true;
            if (world.getTerrainHeight((p + q) * 0.5f, false) < 0.0f) return true;
        }
    }
    return false;
}

// Only parts with a model of their own stand on the ground.
bool hasGroundedPart(uiMapView& world, ent::building& b)
{
    for (const buildingPart* part : b.m_aParts) {
        if (!part || part->m_iModel == -1 || part->m_iHeightSource != -1) continue;
        const model* m = world.getModel(part->m_iModel);
        if (m && m->m_sName.startsWith("well02_fence")) continue;
        return true;
    }
    return false;
}

} // namespace

void setPavedEnd(ent::building& b, const vec3& end)
{
    if (auto* paved = dynamic_cast<ent::building_paved_road*>(&b)) paved->m_vEnd = end;
}

void setRoadEnds(ent::building& b, const vec3& point, bool endOnly)
{
    if (auto* road = dynamic_cast<ent::building_road*>(&b)) road->setEnds(point, endOnly);
}

bool isTreeType(const str& typeName)
{
    // Only the part before the first dash is compared. "building_tree-tree_klen" is a tree, while
    // a name that merely begins with "building_tree" and runs on without a dash is not.
    const int dash = typeName.find('-');
    const str cls = dash < 0 ? typeName : typeName.substr(0, dash);
    return cls == "building_tree";
}

void deleteGhost(uiMapView& world)
{
    ent::base* ghost = world.m_pHover;
    if (!ghost) return;
    // The pointer has to leave the lists before the delete, or they would keep an entry to freed
    // memory. A ghost may sit in m_aNewEnts or, for a field, in m_aEnts.
    removeFrom(world.m_aNewEnts, ghost);
    removeFrom(world.m_aEnts, ghost);
    removeFrom(world.m_aBuildings, ghost);
    world.m_floorIndex.invalidate();
    world.m_pHover = nullptr;
    delete ghost;
}

void uiMapView::startHoverBuilding(const str& typeName)
{
    if (gbVerbose) logLine("startHoverBuilding%s", typeName.c_str());
    m_pPrevSelected = m_pSelected;
    m_pSelected = nullptr;
    onSelectionChanged();
    m_iFieldStage = -1;
    m_iHoverStage = 0;
    m_sHoverType = typeName;
    // Frees whatever m_pHover still points to. Code that has just committed a building must
    // therefore clear m_pHover before it starts the next ghost.
    deleteGhost(*this);

    const hoverType type = resolveHoverType(typeName);
    ent::base* ghost = createEnt(type.m_sClass);
    if (!ghost) return;
    // Set before the field and bridge branches, because startHoverGrainField finds its entity
    // through m_pHover.
    m_pHover = ghost;

    if (type.m_eKind == hoverType::FIELD) {
        startHoverGrainField(type.m_iCrop);
        return;
    }
    if (type.m_eKind == hoverType::BRIDGE) {
        startBridge(*this);
        return;
    }
    kindSeam& kinds = m_seams.kinds();
    // Kinds with a setter are built by applyVariant, and init runs only when that answers false.
    // Plain kinds and trees always run init, and a tree gets its species afterwards.
    const bool hasSetter = type.m_eKind != hoverType::PLAIN && type.m_eKind != hoverType::TREE;
    auto* arch = type.m_eKind == hoverType::ARCH ? dynamic_cast<ent::building_arc*>(ghost) : nullptr;
    if (arch && !type.m_sText.isEmpty())
        arch->addPart(type.m_sText);
    else if (!(hasSetter && kinds.applyVariant(ghost, type.m_eKind, type.m_iVariant, type.m_sText)))
        ghost->init();
    if (type.m_eKind == hoverType::TREE) kinds.applyVariant(ghost, type.m_eKind, 0, type.m_sText);
    if (ent::building* b = asBuilding(ghost)) b->applyDefaultSettings();
    m_aNewEnts.push(ghost);
    ghost->setTypeName();
    m_iHoverStage = 1;
    ghost->m_vPos = vec3(m_vIP.x, 0.0f, m_vIP.z);
    ghost->m_matWorld.setTranslation(ghost->m_vPos);
    ghost->update();
    rebuildWallSnapshot();
}

vec3 snappedPlacementPoint(uiMapView& world, bool& snapped)
{
    snapped = false;
    vec3 point = world.m_vIP;
    const hotkey* noSnap = findHotkey(gHotkeys, "Disable snapping", 16);
    // With the key held, the raw pointer position goes back with its own height and snapped stays
    // false. The other path goes through snapToFences, which sets the height to 0.
    if (noSnap && noSnap->m_iKey > 0 && world.m_pInput && world.m_pInput->isKeyHeld(noSnap->m_iKey)) return point;
    world.snapToFences(point, world.m_vIP, snapped, world.m_pHover);
    return point;
}

void pressCampButton(uiMapView& world)
{
    // The button stays hidden while the camp ghost is out; cancelPlacement shows it again if no
    // camp has been founded.
    showCampButton(world, false);
    world.startHoverBuilding(str("building_camp_hover"));
}

void showCampButton(uiMapView& world, bool shown)
{
    if (world.m_pCampButton) world.m_pCampButton->setVisible(shown);
    world.m_seams.frontEnd().showCampButton(shown);
}

void followOrdinaryGhost(uiMapView& world, ent::building& b)
{
    // While the yard is edited, points 0 to 3 are its corners and point 4 is the house itself, so
    // the house stands at point 4 and not at the pointer. The y of these flat points is the
    // world's z.
    if (world.m_bEditingYard && world.m_aYardPoints.size() >= 5) {
        b.m_vPos = vec3(world.m_aYardPoints[4].x, 0.0f, world.m_aYardPoints[4].y);
        chunk_array<vec3> corners;
        for (int i = 0; i < 4; ++i) corners.push(vec3(world.m_aYardPoints[i].x, 0.0f, world.m_aYardPoints[i].y));
        world.m_seams.kinds().setYardOutline(&b, corners);
    } else {
        b.m_vPos = vec3(world.m_vIP.x, 0.0f, world.m_vIP.z);
    }
    b.m_matWorld.setTranslation(b.m_vPos);
    // The outlines read below depend on the new position, so the transform and the update come
    // first.
    b.update();

    chunk_array<chunk_array<vec3>> footprint = b.getYardPolygons();
    bool hasYard = false;
    for (const chunk_array<vec3>& polygon : footprint) hasYard = hasYard || !polygon.isEmpty();
    chunk_array<chunk_array<vec3>> outlines = b.getGroundOutlines();
    const chunk_array<chunk_array<vec3>> paths = b.getPathOutlines();
    // Refreshed before the overlap test, so it judges where the ghost is now.
    // A yard is the ground a house claims; its own outlines lie inside it.
    setGhostSpace(world, &b, hasYard ? footprint : outlines, paths);
    // Joined only after the ghost space is set, which takes the paths separately. From here on the
    // water test covers paths too, and without a yard so does the height test.
    outlines.append(paths);
    if (!hasYard) footprint = outlines;

    if (world.isGhostBlocked()) {
        world.m_problems[placementFlags::OCCUPIED] = true;
        world.m_bShowOccupiedSpace = true;
    } else {
        world.m_bShowOccupiedSpace = false;
    }
    if (outlinesTouchWater(world, outlines)) {
        world.m_problems[placementFlags::ON_WATER] = true;
        // The problem is recorded for every kind, but the occupied space is not shown for
        // waterside buildings and bridges; checkPlacement gives the final word.
        if (!b.isWaterside() && !b.isBridge()) world.m_bShowOccupiedSpace = true;
    }
    if (hasGroundedPart(world, b)) {
        bool any = false;
        float lo = 0.0f, hi = 0.0f;
        for (const chunk_array<vec3>& polygon : footprint) {
            for (const vec3& p : polygon) {
                const float h = world.getTerrainHeight(p, true);
                // The first point sets both bounds, so no made-up start value can widen the
                // spread.
                lo = any ? std::min(lo, h) : h;
                hi = any ? std::max(hi, h) : h;
                any = true;
            }
        }
        // A building with a maximum difference of 5 may stand on a spread of 10, or of 26 with a
        // yard. Heights of 3 and 14 differ by 11, which is uneven without a yard and accepted with
        // one.
        const float allowed = 2.0f * b.getMaxHeightDifference() + (hasYard ? 16.0f : 0.0f);
        if (any && hi - lo > allowed) world.m_problems[placementFlags::UNEVEN] = true;
    }
    world.m_bPlacementValid = b.checkPlacement(world.m_problems);
    if (world.m_problems[placementFlags::HOUSE_OUTSIDE_YARD]) world.m_bShowOccupiedSpace = true;
    // A prop overrides every test above, though the problems found stay recorded.
    if (b.isType("building_prop")) world.m_bPlacementValid = true;
}

void uiMapView::followPointer()
{
    // The problems belong to one pointer move. Without this, a place refused once would stay
    // refused after the ghost has left it.
    m_problems.clear();
    // Does not return: the dragged yard point is updated first, and the ordinary ghost below is
    // then rebuilt from the new points.
    if (m_bEditingYard) followYard(*this);
    if (m_bDrawRiverFlow) {
        // The last point is the free end of the flow being drawn; it stays 10 above the terrain
        // until the next release.
        if (m_iHoverStage == 1 && !m_aRiverFlows.isEmpty())
            m_aRiverFlows.last() = m_vMouseTerrainPos + vec3(0.0f, 10.0f, 0.0f);
        return;
    }
    if (m_iFieldStage >= 0) {
        followField(*this);
        return;
    }
    if (m_iBridgeStage >= 0) {
        followBridge(*this);
        return;
    }
    ent::building* b = asBuilding(m_pHover);
    if (!b) return;
    kindSeam& kinds = m_seams.kinds();
    const bool fence = m_sHoverType.startsWith("building_fence");
    const bool pavedRoad = m_sHoverType == "building_paved_road";
    const bool road = m_sHoverType == "building_road";
    if (m_iHoverStage == 1 && fence) {
        if (kinds.snapFenceEnd(b, false)) m_problems[placementFlags::ACCESS_WAIVED] = true;
        m_bPlacementValid = b->checkPlacement(m_problems);
    } else if (m_iHoverStage == 1 && (pavedRoad || road)) {
        if (pavedRoad) {
            b->m_vPos = m_vIP;
            setPavedEnd(*b, m_vIP);
        } else {
            setRoadEnds(*b, m_vIP, false);
        }
        m_bPlacementValid = b->checkPlacement(m_problems);
    } else if (m_iHoverStage == 2 && fence) {
        kinds.snapFenceEnd(b, true);
        m_problems[placementFlags::ACCESS_WAIVED] = true;
        m_bPlacementValid = b->checkPlacement(m_problems);
        vec3 end = m_vIP;
        kinds.chainEnd(b, end);
        if (!isSegmentClear(b->m_vPos, end)) m_problems[placementFlags::OCCUPIED] = true;
        m_bShowOccupiedSpace = m_problems[placementFlags::OCCUPIED];
        // checkPlacement has already answered before the segment was tested, so an obstacle
        // between the two ends must be added to the result by hand.
        if (m_problems[placementFlags::OCCUPIED]) m_bPlacementValid = false;
    } else if (m_iHoverStage == 2 && (pavedRoad || road)) {
        // The second point moves without a test; the last answer stands.
        if (pavedRoad) setPavedEnd(*b, m_vIP);
        // Only the far end moves; the near one stays where the first release left it.
        if (road) setRoadEnds(*b, m_vIP, true);
    } else if (m_iHoverStage == 1) {
        followOrdinaryGhost(*this, *b);
    }
}

void uiMapView::placeHoveredBuilding()
{
    ent::building* b = asBuilding(m_pHover);
    if (!b) return;
    flattenBuildingSite(b);
    if (!b->m_bNoConstruction) {
        char sound[64];
        // The remainder picks one of three files: a draw of 7 gives 7 % 3 + 1 = 2 and plays
        // new_building_2.
        std::snprintf(sound, sizeof sound, "sounds/new_building_%i.wav", soundRandom() % 3 + 1);
        seams::audio().playSound(sound);
    }
    clearTreesInFootprint(b);
    b->startConstruction();
    m_seams.frontEnd().addToBuildQueue(b);
    // Clears the pointer without a delete: the entity stays in the world as a building, and a
    // later cancel can no longer reach it.
    m_pHover = nullptr;
    m_iHoverStage = 0;
    m_bEditingYard = false;
}

void uiMapView::cancelPlacement()
{
    if (!m_pHover) return;
    // The type must be read here, while the ghost still exists; deleteGhost frees it further down.
    if (m_pHover->isType("building_camp_hover") && !m_bCampFounded) showCampButton(*this, true);
    m_iGhostTreeCount = 0;
    m_iFieldStage = -1;
    m_iBridgeStage = -1;
    m_iHoverStage = 0;
    m_bEditingYard = false;
    deleteGhost(*this);
    m_bShowOccupiedSpace = false;
    clearGhostSpace(*this);
}

bool releaseGhost(uiMapView& world)
{
    if (world.m_iHoverStage != 1 || !world.m_bPlacementValid || !world.m_pHover) return false;
    if (world.m_pHover->isType("building_camp_hover")) {
        const vec3 at(world.m_vIP.x, 0.0f, world.m_vIP.z);
        world.spawnCamp(at);
        seams::audio().playSound("sounds/camp_start.wav");
        // The camp ghost is only a marker. spawnCamp makes the real camp, and the ghost is then
        // thrown away like a cancelled one.
        world.cancelPlacement();
        return true;
    }
    // placeHoveredBuilding clears m_pHover, so the entity is kept here for the guard point step.
    ent::base* placed = world.m_pHover;
    world.placeHoveredBuilding();
    if (world.m_sHoverType == "building_guard_point") {
        ent::building* guardpoint = asBuilding(placed);
        ent::base* guardhouse = guardpoint ? guardpoint->getOwner() : nullptr;
        if (guardhouse) world.m_seams.kinds().addGuardPoint(guardhouse, placed);
    }
    placeAnotherIfHeld(world);
    return true;
}

bool moveGhostTo(uiMapView& world, float x, float z)
{
    const vec3 ground(x, world.getTerrainHeight(vec3(x, 0.0f, z), false), z);
    // Both pointer positions are overwritten and not restored, so later steps see the ghost's
    // place as the pointer's until the pointer is read again.
    world.m_vIP = ground;
    world.m_vMouseTerrainPos = ground;
    world.followPointer();
    return world.m_bPlacementValid;
}

bool walkPlacesNear(const vec3& centre, float nearest, float farthest,
                    const std::function<bool(float, float)>& tryPlace)
{
    // Rings of candidate places this far apart.
    constexpr float ringStep = 40.0f;
    if (nearest <= 0.0f && tryPlace(centre.x, centre.z)) return true;
    // Rings start no closer than 40, so with a nearest of 0 and a farthest below 40 only the
    // centre is tried.
    for (float r = std::max(nearest, ringStep); r <= farthest; r += ringStep) {
        // Places on a ring lie about one step apart, with at least 8 of them. At radius 40 the
        // circumference gives 6, raised to 8; at 80 it gives 12.
        const int steps = std::max(8, static_cast<int>(2.0f * static_cast<float>(M_PI) * r / ringStep));
        for (int i = 0; i < steps; ++i) {
            const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(steps);
            if (tryPlace(centre.x + r * std::cos(a), centre.z + r * std::sin(a))) return true;
        }
    }
    return false;
}

bool moveGhostToValidPlaceNear(uiMapView& world, const vec3& centre, float nearest, float farthest)
{
    // The walk stops at the first valid place, so the ghost is left standing there. When none is
    // found it stays at the last place tried.
    return walkPlacesNear(centre, nearest, farthest, [&](float x, float z) { return moveGhostTo(world, x, z); });
}

void placeAnotherIfHeld(uiMapView& world)
{
    hotkey* multiple = gHotkeys.size() > 24 ? gHotkeys.at(24) : nullptr;
    if (multiple && multiple->m_iKey > 0 && world.m_pInput->isKeyHeld(multiple->m_iKey)) {
        world.startHoverBuilding(world.m_sHoverType);
        // The new ghost has not been judged yet; this places it at the pointer and renews
        // m_bPlacementValid before another release can read it.
        world.followPointer();
    } else {
        world.m_iHoverStage = 0;
    }
}
