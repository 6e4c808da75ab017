/*
 * Draws a field through the stages in m_iFieldStage, which is also the index of the corner under
 * the pointer. startHoverGrainField sets stage 0, followField moves the free corners and judges
 * the place, and releaseField fixes a corner or, at the last stage, commits the field.
 * stepBackField and cycleFieldAnchor change the stage or the anchor and then refresh at the
 * pointer. The shared state is m_aFieldCorners, which must hold four points before it is indexed,
 * and the anchor index, which picks the corner that gives the field its position.
 */
#include "world/placement/field_stages.h"

#include "buildings/building.h"
#include "render/ground_strips.h"
#include "world/map_view.h"
#include "world/placement/ghost.h"
#include "world/placement/world_input.h"
#include "world/world_seams.h"

namespace {

constexpr int kCorners = 4;

ent::building* fieldGhost(uiMapView& world)
{
    ent::base* g = world.m_pHover;
    return g && g->isBuilding() ? static_cast<ent::building*>(g) : nullptr;
}

int* anchorOf(ent::base* field) { return seams::kinds().fieldAnchor(field); }

// The corner the field's position follows; an index outside the corners
// (a field that kept a stale one) counts as the first.
int anchorCorner(ent::base* field)
{
    const int* anchor = anchorOf(field);
    return anchor && *anchor >= 0 && *anchor < kCorners ? *anchor : 0;
}

// Callers index corners 0 to 3 directly. Missing ones are filled with the pointer's ground point
// and surplus ones are dropped from the end, so corners already fixed keep their places.
void keepFourCorners(uiMapView& world)
{
    while (world.m_aFieldCorners.size() < kCorners) world.m_aFieldCorners.push(world.m_vIP);
    while (world.m_aFieldCorners.size() > kCorners) world.m_aFieldCorners.pop();
}

void moveTo(ent::base& field, const vec3& p)
{
    field.m_vPos = p;
    field.m_matWorld.setTranslation(p);
}

// The corners become the field's outline, and its strips the ghost's.
void giveCorners(uiMapView& world, ent::building& field)
{
    world.m_seams.kinds().setFieldOutline(&field, world.m_aFieldCorners);
    chunk_array<chunk_array<vec3>> outline;
    outline.push(world.m_aFieldCorners);
    setGhostSpace(world, &field, outline, {});
}

// A step of 0 leaves the choice alone and only brings the anchor back into range after the stage
// has changed.
void reapplyAnchorRule(uiMapView& world, int step)
{
    if (int* anchor = anchorOf(world.m_pHover)) *anchor = fieldAnchorFor(*anchor + step, world.m_iFieldStage);
}

void finishField(uiMapView& world, ent::building& field)
{
    world.m_seams.kinds().finishFieldPlacement(&field);
    world.clearTreesInFootprint(&field);
    field.startConstruction();
    // Builders only come for a field that stands among trees.
    if (!field.m_aTreesToRemove.isEmpty()) world.m_seams.frontEnd().addToBuildQueue(&field);
    // The field now belongs to the world. If it stayed the hover entity, the next deleteGhost
    // would free it.
    world.m_pHover = nullptr;
    world.m_iFieldStage = -1;
    clearGhostSpace(world);
}

} // namespace

int fieldAnchorFor(int anchor, int stage)
{
    // Up to stage 1 the first corner is the only anchor. Beyond that the index wraps: at stage 3 a
    // step on from 3 gives 4 and returns to 0, and a step back from 0 gives -1 and lands on 3.
    // Stepping back from stage 3 to 2 with anchor 3 also gives 0.
    if (stage <= 1) return 0;
    if (anchor < 0) return stage;
    if (anchor > stage) return 0;
    return anchor;
}

void uiMapView::startHoverGrainField(const int& crop)
{
    ent::building* field = fieldGhost(*this);
    if (!field) return;
    m_iFieldStage = 0;
    m_vStartPoint = m_vEndPoint = m_vIP;
    m_aFieldCorners.clear();
    for (int i = 0; i < kCorners; ++i) m_aFieldCorners.push(m_vIP);
    field->init();
    seams::kinds().startFieldCrop(field, crop);
    field->setTypeName();
    giveCorners(*this, *field);
    moveTo(*field, m_aFieldCorners[anchorCorner(field)]);
    field->update();
    m_aEnts.push(field);
}

void uiMapView::cycleFieldAnchor(const int& step)
{
    if (!m_pHover || !m_pHover->isGrainField() || m_iFieldStage < 1) return;
    reapplyAnchorRule(*this, step);
    refreshAtPointer(*this);
}

void followField(uiMapView& world)
{
    ent::building* field = fieldGhost(world);
    if (!field) return;
    keepFourCorners(world);
    bool snapped = false;
    const vec3 point = snappedPlacementPoint(world, snapped);
    placementFlags& problems = world.m_problems;
    const int stage = world.m_iFieldStage;
    if (stage == 0) {
        if (snapped) problems[placementFlags::ACCESS_WAIVED] = true;
        if (!world.isPlacementClear(point, nullptr, false)) problems[placementFlags::OCCUPIED] = true;
        // The field is judged by the outline at the pointer, not by the one
        // the last move left.
        moveTo(*field, point);
        for (vec3& corner : world.m_aFieldCorners) corner = point;
        giveCorners(world, *field);
        world.m_bPlacementValid = field->checkPlacement(problems);
        return;
    }
    // While the button is held the corner stays where the press put it.
    if (world.m_bLeftDown || stage >= kCorners) return;
    // The corners not yet reached gather at the pointer too. At stage 2, corners 2 and 3 share one
    // point and the outline is a triangle.
    for (int i = stage; i < kCorners; ++i) world.m_aFieldCorners[i] = point;
    giveCorners(world, *field);
    moveTo(*field, world.m_aFieldCorners[anchorCorner(field)]);
    field->update();
    if (world.getTerrainHeight(point, true) < 0.0f) problems[placementFlags::ON_WATER] = true;
    // Only the edge from the last fixed corner to the moving one is tested here. Stage 0 has
    // returned above, so stage - 1 is a valid index.
    if (!world.isSegmentClear(world.m_aFieldCorners[stage - 1], world.m_aFieldCorners[stage]))
        problems[placementFlags::OCCUPIED] = true;
    problems[placementFlags::ACCESS_WAIVED] = true;
    if (stage == 1) {
        // A field of one edge covers no ground yet: its strips say nothing.
        problems[placementFlags::OCCUPIED] = false;
        world.m_bShowOccupiedSpace = false;
    } else if (world.isGhostBlocked()) {
        problems[placementFlags::OCCUPIED] = true;
        world.m_bShowOccupiedSpace = true;
    } else {
        world.m_bShowOccupiedSpace = false;
    }
    world.m_bPlacementValid = field->checkPlacement(problems);
}

bool releaseField(uiMapView& world)
{
    ent::building* field = fieldGhost(world);
    if (!field) return false;
    // Once a corner is fixed, a release on an invalid place is used up without effect. At stage 0
    // it answers false and the caller tries the other tools.
    if (!world.m_bPlacementValid) return world.m_iFieldStage > 0;
    seams::audio().playSound("sounds/new_point.wav");
    keepFourCorners(world);
    switch (world.m_iFieldStage) {
    case 0:
        world.m_vStartPoint = world.m_vEndPoint = world.m_aFieldCorners[0];
        world.m_iFieldStage = 1;
        break;
    case 1:
    case 2: ++world.m_iFieldStage; break;
    // Stage 3 lands here: the fourth corner is already where followField left it, so the field can
    // be finished.
    default: finishField(world, *field); break;
    }
    return true;
}

bool stepBackField(uiMapView& world)
{
    if (world.m_iFieldStage < 1) return false;
    --world.m_iFieldStage;
    // The corner given up may have been the anchor, so the rule is applied with the lowered stage
    // before the refresh reads it.
    reapplyAnchorRule(world, 0);
    refreshAtPointer(world);
    return true;
}
