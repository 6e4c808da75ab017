/*
 * Takes buildings down step by step, and halts or reverses work under way on a site. startDemolish
 * turns a finished building back into a site whose steps stand, and cancelDemolish returns it to
 * service or leaves it to be built up again. Pausing, cancelling and demolishing an unfinished
 * site share interruptConstructionWork, which settles half-done steps and their material before
 * the stopped builders get other work. Builders' plans and build steps are matched through one
 * number that packs part and step.
 */
#include "buildings/building.h"

#include <algorithm>

#include "app/localisation.h"
#include "assets/model.h"
#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_lookups.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/door_instance.h"
#include "ent/task.h"
#include "world/door_instances.h"
#include "world/spatial_lookups.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A step that targets the site, or the build step itself, which names the
// site as its second entity: a builder left with only laying his brick or
// plain step works on the site as much as one still fetching wood.
bool involves(const ai::task& plan, const building* site)
{
    for (const ai::action* step : plan.m_aActions) {
        if (step->_pEnt == site) return true;
        const bool buildStep =
            step->m_iKind == ai::action::COMPLETE_BUILD_STEP || step->m_iKind == ai::action::REMOVE_BUILD_STEP;
        if (buildStep && step->m_pSecondEnt == site) return true;
    }
    return false;
}

// The build step a builder's plan works on: the parameter of its first
// complete or remove step, -1 when it has none.
int stepCodeOf(const ai::task& plan)
{
    for (const ai::action* step : plan.m_aActions)
        if (step->m_iKind == ai::action::COMPLETE_BUILD_STEP || step->m_iKind == ai::action::REMOVE_BUILD_STEP)
            return step->m_iParam;
    return -1;
}

// Part and step are packed into one number, so part 2, step 15 is 2015. It is unique only while a
// part has fewer than 1000 steps: step 1000 of part 0 would read as step 0 of part 1. The -1 of a
// plan without a build step matches no valid pair.
bool namesStep(const ai::task& plan, int part, int step) { return stepCodeOf(plan) == part * 1000 + step; }

// A builder's plan of this type for this site, or null.
ai::task* siteTask(citizen* c, int type, const building* site)
{
    ai::task* plan = c ? c->m_pTask.get() : nullptr;
    // A plan that gets past this has actions, which is why the callers read front() without a
    // check of their own.
    if (!plan || plan->m_iType != type || !plan->hasActions() || !involves(*plan, site)) return nullptr;
    return plan;
}

bool takes(const ai::action* step, resource::type type)
{
    return step->m_iKind == ai::action::TRANSFER_RESOURCE && step->m_iResource == type && step->m_flAmount < 0.0f;
}

// Queues the builder instead of giving him new work at once; interruptConstructionWork hands out
// tasks after its passes over steps and crews.
void stopBuilder(citizen* c, chunk_array<citizen*>& stopped)
{
    c->setHeldModel(-1);
    c->setTask(nullptr, true);
    stopped.push(c);
}

} // namespace

// Credits the site and lowers the world's spent total by the same amount, so the two stay in step
// when work is undone.
void building::giveBackStepMaterial(const buildStage* stage, bool withCompanion)
{
    const auto type = static_cast<resource::type>(stage->m_iResource);
    const float amount = stage->m_flAmount;
    addResource(type, amount);
    gpWorld->addResourceSpent(type, -amount);
    if (!withCompanion) return;
    // Wood brings nails with it and brick brings lime, at 2 percent of the main amount: a stage of
    // 500 wood also returns 10 nails. Other materials have no companion.
    const resource::type companion =
        type == resource::WOOD ? resource::NAIL : (type == resource::BRICK ? resource::LIME : resource::NONE);
    if (companion == resource::NONE) return;
    addResource(companion, amount * 2.0f * 0.01f);
    gpWorld->addResourceSpent(companion, -amount * 2.0f * 0.01f);
}

void building::dropTreesFromChopList()
{
    // The world's list goes first, since the site's own list tells which trees to take out of it.
    for (int32_t tree : m_aTreesToRemove) gpWorld->m_aChopList.removeAll(tree);
    m_aTreesToRemove.clear();
}

void building::togglePauseConstruction()
{
    m_bPaused = !m_bPaused;
    if (m_bPaused) {
        logLine("paused construction");
        interruptConstructionWork();
    } else {
        logLine("resumed construction");
    }
    gpWorld->updateChopList();
}

// Leaves no step in progress: BUILDING falls back to NOT_BUILT and REMOVING to BUILT, whether or
// not a builder is found for it. How much material returns depends on how far the builder's plan
// had got, read from its front action.
void building::interruptConstructionWork()
{
    const chunk_array<citizen*> crews = collectConstructionWorkers();
    chunk_array<citizen*> stopped;
    for (int32_t i = 0; i < m_aParts.size(); ++i) {
        chunk_array<buildStep>& steps = m_aParts[i]->m_aBuildSteps;
        for (int32_t s = 0; s < steps.size(); ++s) {
            buildStep& step = steps[s];
            if (step.m_iState == buildStep::BUILDING) {
                const buildStage* stage = step.m_pStage;
                if (stage && stage->m_iResource != resource::NONE) {
                    for (citizen* c : crews) {
                        ai::task* plan = siteTask(c, ai::PLAN_CONSTRUCT, this);
                        if (!plan || !namesStep(*plan, i, s)) continue;
                        const ai::action* front = plan->front();
                        // With completion next in the plan, the main material and its companion
                        // have both been taken, so both go back.
                        if (front->m_iKind == ai::action::COMPLETE_BUILD_STEP) {
                            giveBackStepMaterial(stage, true);
                        } else if (takes(front, resource::NAIL) || takes(front, resource::LIME)) {
                            // The step's own material is taken; its companion
                            // is still only set aside and goes back with the plan.
                            giveBackStepMaterial(stage, false);
                        } else {
                            // A builder whose next action takes the main material has used none of
                            // it, so nothing is credited; the pass over the crews below stops him.
                            continue;
                        }
                        stopBuilder(c, stopped);
                    }
                }
                step.m_iState = buildStep::NOT_BUILT;
            } else if (step.m_iState == buildStep::REMOVING) {
                for (citizen* c : crews) {
                    ai::task* plan = siteTask(c, ai::PLAN_DEMOLISH, this);
                    if (!plan || plan->front()->m_iKind != ai::action::REMOVE_BUILD_STEP || !namesStep(*plan, i, s))
                        continue;
                    // The step goes back to standing, so no material is credited. Reservations are
                    // released while the plan is still at hand, before stopBuilder drops it.
                    plan->releaseReservations();
                    stopBuilder(c, stopped);
                }
                step.m_iState = buildStep::BUILT;
            }
        }
    }
    for (citizen* c : crews) {
        ai::task* plan = siteTask(c, ai::PLAN_CONSTRUCT, this);
        if (!plan || plan->front()->m_iKind != ai::action::TRANSFER_RESOURCE) continue;
        plan->releaseReservations();
        c->setTask(nullptr, true);
        stopped.push(c);
    }
    // Runs last, so that new tasks are asked for only once the steps have settled states.
    for (citizen* c : stopped) {
        std::shared_ptr<ai::task> next = c->m_pWorkplace ? c->m_pWorkplace->getNextTask(c) : nullptr;
        if (next) {
            c->setTask(next, true);
            continue;
        }
        // Nothing else to do today: the shift ends.
        c->m_flFatigue = std::min(1.0f, c->m_flTiredness);
        c->m_bAtWork = false;
        // Cleared only after its value has gone into the fatigue, which is capped at 1: a
        // tiredness of 1.3 leaves a fatigue of 1.
        c->m_flTiredness = 0.0f;
    }
}

// Refuses only an ACTIVE building that can be emptied and still holds something. The reason is
// written on refusal alone.
bool building::canDemolish(wstr& reason)
{
    if (m_eState != ACTIVE || !m_bCanEmpty) return true;
    double held = 0.0;
    for (const resource& r : m_aResources) held += r.m_flAmount;
    if (held <= 0.0) return true;
    translate(reason, str("Need to empty first"), str(""));
    return false;
}

void building::startDemolish()
{
    logLine("%s building::startDemolish", m_sTypeName.c_str());
    wstr reason;
    if (!canDemolish(reason)) {
        lookups::postMessage(reason);
        return;
    }
    if (m_pEmitter) {
        m_pEmitter->m_bTrash = true;
        m_pEmitter = nullptr;
    }
    // Without construction steps there is nothing to take down piece by piece, so the building
    // just fades out. Pits are the exception and go on as sites.
    if (m_bNoConstruction && !isPit()) {
        if (m_eState == CLEARING_TREES) {
            dropTreesFromChopList();
            lookups::removeProject(this);
        }
        startFadeOut(0.0f);
        return;
    }
    m_bDemolishing = true;
    m_bEmptying = false;
    if (m_eState == CONSTRUCTION || m_eState == CLEARING_TREES || m_eState == FADE_OUT_SITE) {
        dropTreesFromChopList();
        interruptConstructionWork();
        // A site still clearing trees has no work to undo, so it leaves the projects and fades
        // out.
        if (m_eState == CLEARING_TREES) {
            lookups::removeProject(this);
            startFadeOut(0.0f);
            return;
        }
    } else {
        dismissAll(true);
        m_iWantedWorkers = 0;
        m_iWantedLaborers = 0;
        m_eState = CONSTRUCTION;
        // drawParts draws a standing step at its own progress, so each step needs the full 1.0 as
        // well as BUILT to show the building whole.
        for (buildingPart* part : m_aParts)
            if (part->m_iModel >= 0)
                for (buildStep& step : part->m_aBuildSteps) {
                    step.m_iState = buildStep::BUILT;
                    step.m_flProgress = 1.0f;
                }
        for (NavNode** door : {&m_pDoorOutside, &m_pDoorInside, &m_pSecondDoorOutside, &m_pSecondDoorInside}) {
            if (!*door) continue;
            removeNavNode(worldNavQueue(), *door);
            // Both removals need the pointer, so the slot is cleared after them.
            m_aNodes.removeAll(*door);
            *door = nullptr;
        }
        removeWalls(-1);
        addWalls(0);
        createBuildNodes();
        if (m_sTypeName != "building_bridge") linkBuildNodes();
        if (!m_bNoConstruction) createConstructionNodes();
        // createDoors returns at once while m_pDoor is set; emptying the slots lets it set new
        // leaves later.
        for (DoorInstance** leaf : {&m_pDoor, &m_pSecondDoor}) {
            removeDoorInstance(*leaf);
            *leaf = nullptr;
        }
        gpWorld->m_aProjects.push(this);
    }
    gpWorld->updateBuilders(false);
    if (gpWorld->isSelected(this)) gpWorld->m_seams.frontEnd().refreshSelection();
}

void building::cancelDemolish()
{
    logLine("%s building::cancelDemolish", m_sTypeName.c_str());
    m_bDemolishing = false;
    interruptConstructionWork();
    // Checked after the interruption, which has put steps under removal back to BUILT. A site with
    // only some steps standing stays in CONSTRUCTION and is built up again.
    if (allBuildStepsStand()) {
        m_eState = FADE_IN;
        m_flFade = 0.0f;
        m_flFadeEndTime = static_cast<float>(gpWorld->getGameTime());
        gpWorld->m_aProjects.removeAll(this);
        m_bPaused = false;
    }
    if (!hasStandingBuildSteps()) {
        lookups::clearTreesInFootprint(this);
        if (!m_aTreesToRemove.isEmpty()) m_eState = CLEARING_TREES;
    }
    gpWorld->updateBuilders(false);
    if (gpWorld->isSelected(this)) gpWorld->m_seams.frontEnd().refreshSelection();
}

} // namespace ent
