/*
 * Completes the steps that act on a building, on its site or parts, or on one of the world's
 * trees. finishBuildingStep first handles the kinds that find and check their own entity, then
 * looks up the step's building once for all the others, which can rely on it. Work done in units
 * reports whether it is finished; if not, the step stays in front and a later update does the next
 * unit. Tree, bed, slot and part numbers from a step are checked before they are used.
 */
#include <cmath>

#include "buildings/building.h"
#include "core/geometry.h"
#include "core/log.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task_finish.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ai {

namespace {

// Build-step codes are part x 1000 + step.
constexpr int BUILD_STEP_CODE = 1000;
// Citizen animations a step switches to.
constexpr int ANIM_STAND = 0;
constexpr int ANIM_AXE = 18;
constexpr int ANIM_DIG = 21;
// A felled tree's site fades out this slowly once its log is carried off.
constexpr float SITE_FADE_OUT = 5.0f;
constexpr float DEMOLITION_FADE_OUT = 1.0f;
// Woodcutters face the trunk at an angle.
constexpr float CHOPPING_ANGLE = 45.0f;

// Without a citizen nobody is tired, so such work ends only when it is finished.
bool isTired(const ent::citizen* c) { return c && c->m_flTiredness >= 1.0f; }

// A work unit that reports its progress: done, or done anyway by a worker
// whose shift is over.
stepOutcome unitOrTired(bool finished, const ent::citizen* c)
{
    // The unit has already been worked when this is asked, so a tired worker still does one last
    // unit. Unfinished work stays at a tiredness of 0.9 and is let go at 1.0.
    return finished || isTired(c) ? stepOutcome::COMPLETES : stepOutcome::STAYS;
}

// For work that tiredness does not cut short: the step holds until the building reports it done.
stepOutcome unit(bool finished) { return finished ? stepOutcome::COMPLETES : stepOutcome::STAYS; }

void setAnimation(ent::citizen* c, int index)
{
    if (c) c->setAnimationByIndex(index);
}

// An index from a saved step must name something the building has.
bool indexInRange(int index, int count, const char* what)
{
    // With a count of 4 the indexes 0 to 3 pass; with a count of 0 none does.
    if (index >= 0 && index < count) return true;
    logLine("WARNING: %s %d out of range (0..%d)", what, index, count - 1);
    return false;
}

// part and step of a build-step code, when both can be real.
bool splitBuildStep(int code, const ent::building& b, int& part, int& step)
{
    // Code 3012 is part 3, step 12. The code itself is tested for its sign because -5 / 1000 is 0
    // in C++ and would pass as part 0. Both results are written even on failure, so callers use
    // them only after true.
    part = code / BUILD_STEP_CODE;
    step = code % BUILD_STEP_CODE;
    if (code >= 0 && part < b.m_aParts.size()) return true;
    logLine("WARNING: build step %d out of range (%d parts)", code, b.m_aParts.size());
    return false;
}

stepOutcome completeBuildStep(stepContext& c)
{
    ent::building* b = c.secondBuilding();
    int part = 0, step = 0;
    if (b && splitBuildStep(c.step.m_iParam, *b, part, step)) b->completeBuildStep(part, step);
    return stepOutcome::COMPLETES;
}

// Unlike completeBuildStep, which reads m_iParam and the second entity, this takes the code from
// m_flParam and the building from the step's own entity. Whoever builds these steps has to fill
// the matching fields.
stepOutcome removeBuildStep(stepContext& c)
{
    ent::building* b = c.targetBuilding();
    int part = 0, step = 0;
    if (b && splitBuildStep(static_cast<int>(c.step.m_flParam), *b, part, step)) b->removeBuildStep(part, step);
    return stepOutcome::COMPLETES;
}

stepOutcome startFadeOut(stepContext& c)
{
    logLine("BUILDING_START_FADE_OUT");
    if (c.agent) c.agent->releaseCurrentNode();
    if (ent::building* b = c.targetBuilding()) b->startFadeOut(DEMOLITION_FADE_OUT);
    return stepOutcome::COMPLETES;
}

stepOutcome deleteEnt(stepContext& c)
{
    if (!c.step._pEnt) {
        logLine("WARNING: ent is null in DELETE_ENT");
        return stepOutcome::COMPLETES;
    }
    logLine("DELETE_ENT");
    // Only marks the entity. Nothing is freed here, so pointers to it still hold when this call
    // returns.
    c.step._pEnt->m_bTrash = true;
    return stepOutcome::COMPLETES;
}

void faceSite(ent::agent* a, const ent::base& site)
{
    // The direction is taken on the ground, from x and z alone. A heading of 30 towards the trunk
    // becomes 75 with the chopping angle.
    const float heading = angleOfVector(vec2(site.m_vPos.x - a->m_vPos.x, site.m_vPos.z - a->m_vPos.z));
    a->setRotation(heading + CHOPPING_ANGLE);
}

// Chopping, the fall, cutting the trunk, then waiting for the second carrier.
stepOutcome fellTree(stepContext& c)
{
    ent::building* site = c.targetBuilding();
    if (!site || !c.agent) return stepOutcome::COMPLETES;
    // The phases are asked in order on each try, so a finished phase has to go on returning true
    // for the later ones to be reached.
    if (!site->chopStep()) {
        faceSite(c.agent, *site);
        setAnimation(c.citizen, ANIM_AXE);
        return stepOutcome::STAYS;
    }
    if (!site->fallStep()) {
        setAnimation(c.citizen, ANIM_STAND);
        return stepOutcome::STAYS;
    }
    if (!site->cutStep()) {
        setAnimation(c.citizen, ANIM_AXE);
        return stepOutcome::STAYS;
    }
    setAnimation(c.citizen, ANIM_STAND);
    // Set again on each try until carryLog, run by the other agent, has put in the second carrier.
    site->setFirstCarrier(c.agent);
    return site->getSecondCarrier() ? stepOutcome::COMPLETES : stepOutcome::STAYS;
}

stepOutcome carryLog(stepContext& c)
{
    ent::building* site = c.targetBuilding();
    if (!site) return stepOutcome::COMPLETES;
    // Both carriers sign up before they look for the other, so it does not matter which of them
    // arrives first.
    site->setSecondCarrier(c.agent);
    ent::agent* first = site->getFirstCarrier();
    if (!first || !c.agent) return stepOutcome::STAYS;
    // The two links belong together: the feller leads and this agent follows. Setting only one
    // would leave the pair disagreeing about who leads.
    first->setFollower(c.agent);
    c.agent->m_pLeader = first;
    site->startFadeOut(SITE_FADE_OUT);
    // The tree stays in the projects while another site follows this one; only the last site takes
    // it out.
    if (!site->getNextSite() && gpWorld) gpWorld->removeTreeFromProjects(site->getTreeIndex());
    return stepOutcome::COMPLETES;
}

stepOutcome joinWoodcutters(stepContext& c)
{
    ent::building* forestry = c.targetBuilding();
    if (!forestry) return stepOutcome::COMPLETES;
    // Being tired is the only way this step completes at an existing forestry, and the worker must
    // leave the idle list then, or it would still be offered as free.
    if (isTired(c.citizen)) {
        forestry->removeIdleWorker(c.agent);
        return stepOutcome::COMPLETES;
    }
    if (forestry->addIdleWorker(c.agent)) forestry->chooseHarvestSite();
    // Stays even when a harvest site has just been chosen; the step itself does not end the wait.
    return stepOutcome::STAYS;
}

// A tree of the world's instance list, named by a saved step.
stepOutcome treeInstanceStep(stepContext& c, const std::function<void(int)>& apply)
{
    const int tree = static_cast<int>(c.step.m_flParam);
    // Without a world the count is 0 and any index is refused. That is why the functions passed in
    // can use gpWorld without a check of their own.
    if (!indexInRange(tree, gpWorld ? gpWorld->m_aTrees.size() : 0, "tree index")) return stepOutcome::COMPLETES;
    if (apply) apply(tree);
    return stepOutcome::COMPLETES;
}

stepOutcome gardenBedStep(stepContext& c, bool start)
{
    ent::building* house = c.targetBuilding();
    if (!house) return stepOutcome::COMPLETES;
    const int bed = static_cast<int>(c.step.m_flParam);
    if (!indexInRange(bed, house->getGardenBedCount(), "garden bed")) return stepOutcome::COMPLETES;
    if (start)
        house->startGardenBedWork(bed);
    else
        house->resetGardenBed(bed);
    return stepOutcome::COMPLETES;
}

stepOutcome dryHay(stepContext& c, ent::building& dryer)
{
    const int slot = static_cast<int>(c.step.m_flParam);
    if (!indexInRange(slot, dryer.getDryingSlotCount(), "drying slot")) return stepOutcome::COMPLETES;
    return unit(dryer.advanceDrying(slot));
}

} // namespace

stepOutcome finishBuildingStep(stepContext& c)
{
    const int32_t kind = c.step.m_iKind;
    switch (kind) {
    case action::COMPLETE_BUILD_STEP: return completeBuildStep(c);
    case action::REMOVE_BUILD_STEP: return removeBuildStep(c);
    case action::BUILDING_START_FADE_OUT: return startFadeOut(c);
    case action::DELETE_ENT: return deleteEnt(c);
    case action::MARK_FRUITS_HARVESTED:
        return treeInstanceStep(c, [](int tree) {
            TreeInstance* picked = gpWorld->m_aTrees[tree];
            // An index in range can still name an empty place in the list.
            if (!picked) return;
            picked->m_bFruitsHarvested = 1;
            gpWorld->uploadTreeInstance(picked);
        });
    case action::CUT_TREE_INSTANCE: return treeInstanceStep(c, [](int tree) { gpWorld->cutTreeInstance(tree); });
    case action::ENTER_BUILDING:
        // Here the step's own entity is the one going in and the building is the second entity,
        // the reverse of the kinds further down.
        if (ent::building* b = c.secondBuilding()) b->arriveEnt(c.step._pEnt, c.step.m_pNode);
        return stepOutcome::COMPLETES;
    case action::LEAVE_BUILDING:
        if (ent::building* b = c.secondBuilding()) b->removeEnt(c.step._pEnt, c.step.m_pNode);
        return stepOutcome::COMPLETES;
    default: break;
    }

    // The rest work on the step's building; without one there is nothing to do.
    ent::building* b = c.targetBuilding();
    if (!b) return stepOutcome::COMPLETES;
    switch (kind) {
    // Kinds that break out of this switch have their effect once and complete. Answering STAYS
    // after such a call would repeat it on the next try, here switching the mill back again.
    case action::TOGGLE_WINDMILL: b->toggleRunning(); break;
    case action::TURN_WINDMILL: return unit(b->turnToWindStep(c.agent));
    case action::GRIND_GRAIN: return unitOrTired(b->grindStep(), c.citizen);
    case action::DRAW_WATER: return unit(b->drawWaterStep(c.agent));
    case action::DRY_HAY: return dryHay(c, *b);
    case action::BUILD_BOAT: return unitOrTired(b->advanceBoatBuild(), c.citizen);
    case action::CARPENTER_WORK: return unitOrTired(b->carpentryStep(), c.citizen);
    case action::DIG_CLAY:
        // True means the digging is finished. Until then the citizen is kept in the digging
        // animation and the step stays.
        if (b->advanceDig(c.agent)) break;
        setAnimation(c.citizen, ANIM_DIG);
        return stepOutcome::STAYS;
    case action::TANNERY_BATCH:
    case action::DISTILLERY_BATCH: b->queueBatch(); break;
    case action::FINISH_BRICKS: b->finishBatch(); break;
    case action::FORM_BRICKS: b->advanceForming(); break;
    case action::LOAD_CHARCOAL: b->loadCharcoal(); break;
    case action::LOAD_IRON_ORE: b->loadIronOre(); break;
    case action::TAKE_OUT_IRON: b->takeOutIron(); break;
    case action::TURN_SALT_WHEEL: return unit(b->advanceWheel(c.agent));
    case action::DEPOSIT_STEP: b->depositStep(c.step.m_pNode); break;
    case action::FIELD_WORK_UNIT: b->onWorkUnitDone(); break;
    case action::RELEASE_PASTURE: b->releaseAllPastureAnimals(); break;
    case action::RELEASE_PASTURE_OF: b->releasePastureAnimalsOf(c.step.m_pSecondEnt); break;
    case action::START_GARDEN_BED: return gardenBedStep(c, true);
    case action::RESET_GARDEN_BED: return gardenBedStep(c, false);
    case action::START_EMITTER: b->startEmitter(); break;
    case action::STOP_EMITTER: b->stopEmitter(); break;
    case action::MARK_SHEEP_SHORN: b->markSheepShorn(); break;
    case action::STOP_FULLING_WHEEL: b->stopFullingWheel(); break;
    case action::FREE_CHAPEL_PLACE: b->freeChapelPlace(); break;
    // The step stays for as long as the building says this agent's visit at the node is not over.
    case action::VISIT_GAZEBO: return unit(b->isVisitOver(c.agent, c.step.m_pNode));
    case action::FELL_TREE: return fellTree(c);
    case action::CARRY_LOG: return carryLog(c);
    case action::JOIN_WOODCUTTERS: return joinWoodcutters(c);
    case action::PLANT_SEEDLING: b->plantSeedling(); break;
    default: break;
    }
    return stepOutcome::COMPLETES;
}

} // namespace ai
