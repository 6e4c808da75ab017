/*
 * Chooses the next job on a building and writes it out as a task, a list of actions for one
 * citizen. getNextTask turns to the demolition planner, the construction planner or a transport
 * task, depending on the building's state. Both planners search parts and build steps for one that
 * is due, pack its position into a single number for the actions, and change the step's state at
 * once, so the next call does not hand out the same step. Construction searches forwards and
 * demolition backwards.
 */
#include "buildings/building.h"

#include <memory>

#include "assets/model.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Work below this height is done kneeling.
constexpr float kKneelHeight = 8.0f;

int toolModel(const char* name) { return gpWorld->m_assets.getModelIndex(str(name)); }

// A piece of the building in a carrier's hands: its step of its build model.
int pieceCode(int buildModel, int step) { return -2 - (1000 * buildModel + step); }

// Part 2, step 15 becomes 2015. As above, a part must have fewer than 1000 steps, or its codes
// would run into the next part's.
int stepCode(int part, int step) { return part * 1000 + step; }

resource::type materialOf(const buildStep& step)
{
    return step.m_pStage ? static_cast<resource::type>(step.m_pStage->m_iResource) : resource::NONE;
}

float amountOf(const buildStep& step) { return step.m_pStage ? step.m_pStage->m_flAmount : 0.0f; }

bool hasBarrier(const buildStep& step) { return step.m_pStage && step.m_pStage->m_bBarrier; }

// The first free record of the type that holds the amount; records are not
// summed.
bool hasFreeRecord(const chunk_array<resource>& stock, resource::type type, float amount)
{
    // With free records of 3 and 3, a need of 5 fails unless the slack covers the missing 2,
    // although the sum would do.
    for (const resource& r : stock)
        if (r.m_eType == type && r.isFree() && r.m_flAmount + building::STOCK_SLACK >= amount) return true;
    return false;
}

void addCompleteStep(ai::task& plan, NavNode* node, building* site, int code, int heldModel)
{
    plan.addAction(node, 0.0f, nullptr, ai::action::COMPLETE_BUILD_STEP, false, heldModel, site,
                   static_cast<float>(code));
    // Relies on addAction having appended the action just above. The code is thus stored both as a
    // float argument and as an integer.
    plan.m_aActions.last()->m_iParam = code;
}

} // namespace

// A step without a stage or material needs no stock. Wood also needs nails and brick needs lime,
// at 0.02 of the amount: 50 of wood asks for 1 of nails. planConstructionStep takes the same
// share, so the two factors must change together.
bool building::canSupplyStep(const buildStage* stage) const
{
    const auto type = stage ? static_cast<resource::type>(stage->m_iResource) : resource::NONE;
    if (type == resource::NONE) return true;
    const float amount = stage->m_flAmount;
    if (!hasFreeRecord(m_aResources, type, amount)) return false;
    if (type == resource::WOOD) return hasFreeRecord(m_aResources, resource::NAIL, 0.02f * amount);
    if (type == resource::BRICK) return hasFreeRecord(m_aResources, resource::LIME, 0.02f * amount);
    return true;
}

std::shared_ptr<ai::task> building::getNextTask(citizen* c)
{
    // When demolition finds no step to take down, control falls through to the transport task
    // below. Construction does not: it returns its result even when that is null, so no transport
    // is planned from here while building.
    if (m_eState == CONSTRUCTION && m_bDemolishing) {
        if (std::shared_ptr<ai::task> plan = planDemolitionStep()) return plan;
    } else if (m_eState == CONSTRUCTION) {
        return planConstructionStep();
    }
    const resource nothing{resource::NONE, -1.0f, false, false};
    return createTransportTask(c, nullptr, &nothing);
}

std::shared_ptr<ai::task> building::planConstructionStep()
{
    if (countStartedBuildSteps() >= m_iBuildStepCount) return nullptr;
    int32_t chosenPart = -1;
    int32_t chosenStep = -1;
    // Kept across parts, so a step passed over in one part also makes a standing ordering step in
    // a later part end the search.
    bool skipped = false;
    for (int32_t i = 0; i < m_aParts.size() && chosenPart < 0; ++i) {
        const buildingPart* part = m_aParts[i];
        if (part->m_iBuildModel == -1) continue;
        for (int32_t j = 0; j < part->m_aBuildSteps.size(); ++j) {
            const buildStep& step = part->m_aBuildSteps[j];
            if (step.m_iState != buildStep::NOT_BUILT) {
                // A standing ordering step closes the way past a step that
                // had to be skipped.
                if (hasBarrier(step) && skipped) return nullptr;
                continue;
            }
            if (!canSupplyStep(step.m_pStage)) {
                // An ordering step that cannot be supplied ends the search in this part only;
                // later parts are still tried. An ordinary step is passed over and remembered.
                if (hasBarrier(step)) break;
                skipped = true;
                continue;
            }
            chosenPart = i;
            chosenStep = j;
            break;
        }
    }
    if (chosenPart < 0) return nullptr;

    buildingPart* part = m_aParts[chosenPart];
    buildStep& step = part->m_aBuildSteps[chosenStep];
    const resource::type type = materialOf(step);
    const float amount = amountOf(step);
    NavNode* node = step.m_pBuilderNode;
    const int code = stepCode(chosenPart, chosenStep);
    const int piece = pieceCode(part->m_iBuildModel, chosenStep);

    auto plan = std::make_shared<ai::task>();
    plan->m_iType = ai::PLAN_CONSTRUCT;
    // On a pit the digging is queued before any material is fetched.
    if (isPit())
        plan->addAction(node, 0.0f, this, ai::action::DIG_CLAY, false, toolModel("citizen_tool_shovel.tst2"), nullptr,
                        0.0f);
    // The negative amount takes the material out of the building's stock; demolition passes
    // positive amounts to put it back.
    if (type != resource::NONE)
        plan->addResourceTransfer(getResourceNode(type), 0.5f, -1, this, resource{type, 0.0f, false, false}, -amount,
                                  0.0f, ai::action::STAT_SPENT);
    if (type == resource::WOOD) {
        NavNode* nails = m_pWoodNode ? m_pWoodNode : getEntranceNode();
        // Twice a hundredth of the amount, the 0.02 that canSupplyStep tested: 50 of wood takes 1
        // of nails. They are fetched at the wood node, or at the entrance when there is none.
        plan->addResourceTransfer(nails, 0.0f, -1, this, resource{resource::NAIL, 0.0f, false, false},
                                  -2.0f * amount * 0.01f, 0.0f, ai::action::STAT_SPENT);
        addCompleteStep(*plan, node, this, code, piece);
        const int hammer = toolModel("citizen_tool_hammer.tst2");
        plan->addAction(node, 0.0f, this, ai::action::HAMMER_SOUND, false, -1, nullptr, 0.0f);
        // The stage's work height picks the animation: at 7.5 the citizen kneels, at 8 or more he
        // stands.
        const float height = step.m_pStage ? step.m_pStage->m_vWorkPos.y : 0.0f;
        plan->addAction(node, 0.0f, this,
                        height < kKneelHeight ? ai::action::ANIMATE_HAMMER_KNEEL : ai::action::ANIMATE_HAMMER, false,
                        -1, nullptr, 0.0f);
        plan->addWalkAndWait(node, 1.0f, hammer);
        plan->addAction(node, 0.0f, this, ai::action::ANIMATE_STAND, false, hammer, nullptr, 0.0f);
    } else if (type == resource::BRICK) {
        // Lime is stacked beside the bricks; a brick-only site has no wood
        // stack to take it from.
        NavNode* lime = m_pBrickNode ? m_pBrickNode : getEntranceNode();
        plan->addResourceTransfer(lime, 0.0f, -1, this, resource{resource::LIME, 0.0f, false, false},
                                  -2.0f * amount * 0.01f, 0.0f, ai::action::STAT_SPENT);
        addCompleteStep(*plan, node, this, code, piece);
        plan->addWalkAndWait(node, 1.0f, -1);
    } else {
        addCompleteStep(*plan, node, this, code, resource::getCarryModel(type));
        plan->addWalkAndWait(node, 1.0f, -1);
    }
    if (m_sTypeName != "building_bridge") plan->setWalkStraight();
    // Reserves the step: the next search sees a state other than NOT_BUILT and moves on. Without
    // this, two citizens could be given the same step.
    step.m_iState = buildStep::BUILDING;
    return plan;
}

// Walks parts and steps from the last to the first, so what comes latest in building order is
// taken down first. Returns null when no step is left to hand out.
std::shared_ptr<ai::task> building::planDemolitionStep()
{
    for (int32_t i = m_aParts.size() - 1; i >= 0; --i) {
        buildingPart* part = m_aParts[i];
        if (part->m_iBuildModel == -1) continue;
        for (int32_t j = part->m_aBuildSteps.size() - 1; j >= 0; --j) {
            buildStep& step = part->m_aBuildSteps[j];
            // Nothing stands at a step that is not built, and one in REMOVING has already been
            // given to someone.
            if (step.m_iState == buildStep::NOT_BUILT || step.m_iState == buildStep::REMOVING) continue;
            step.m_iState = buildStep::REMOVING;
            const resource::type type = materialOf(step);
            const float amount = amountOf(step);
            NavNode* node = step.m_pBuilderNode;
            const int code = stepCode(i, j);

            auto plan = std::make_shared<ai::task>();
            plan->m_iType = ai::PLAN_DEMOLISH;
            if (isPit())
                plan->addAction(node, 0.0f, this, ai::action::DIG_CLAY, false, toolModel("citizen_tool_shovel.tst2"),
                                nullptr, 0.0f);
            plan->addAction(node, 0.0f, this, ai::action::REMOVE_BUILD_STEP, false, -1, nullptr,
                            static_cast<float>(code));
            const resource record{type, 0.0f, false, false};
            // Decides how much goes back into stock. For an amount of 10, brick returns 5, stone
            // 10, and wood or another material of the default case 8; thatch, clay and steps
            // without material return nothing. Only the default case passes the step's piece as
            // the model to carry.
            switch (type) {
            case resource::NONE:
            case resource::THATCH:
            case resource::CLAY: break;
            case resource::BRICK:
                plan->addResourceTransfer(getResourceNode(type), 0.5f, -1, this, record, 0.5f * amount, 0.0f,
                                          ai::action::STAT_NONE);
                break;
            case resource::STONE:
                plan->addResourceTransfer(getResourceNode(type), 0.5f, -1, this, record, amount, 0.0f,
                                          ai::action::STAT_SPENT);
                break;
            default:
                plan->addResourceTransfer(getResourceNode(type), 0.5f, pieceCode(part->m_iBuildModel, j), this, record,
                                          0.8f * amount, 0.0f, ai::action::STAT_SPENT);
                break;
            }
            // Wood also gives back some nails: 50 of wood took 1 when built and returns 0.8 * 0.01
            // * 50 = 0.4.
            if (type == resource::WOOD)
                plan->addResourceTransfer(getResourceNode(resource::NAIL), 0.0f, -1, this,
                                          resource{resource::NAIL, 0.0f, false, false}, 0.8f * 0.01f * amount, 0.0f,
                                          ai::action::STAT_SPENT);
            if (m_sTypeName != "building_bridge") plan->setWalkStraight();
            return plan;
        }
    }
    return nullptr;
}

} // namespace ent
