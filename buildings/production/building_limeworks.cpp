#include "buildings/production/building_limeworks.h"

#include "buildings/production/production_step.h"
#include "buildings/production/works_setup.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

const production::input kSlakingInputs[] = {
    {resource::QUICKLIME, building_limeworks::QUICKLIME_PER_STEP, building_limeworks::QUICKLIME_PER_STEP, 1.0f},
    {resource::WATER, building_limeworks::WATER_PER_STEP, building_limeworks::WATER_PER_STEP, 1.0f},
};
const production::recipe kSlaking{resource::LIME, building_limeworks::LIME_PER_STEP, kSlakingInputs,
                                  building_limeworks::SETTLING_TIME};

// The bucket the worker carries between the entrance and the mixing place.
int bucketModel() { return gpWorld ? gpWorld->m_assets.getModelIndex(str("citizen_tool_bucket.tst")) : -1; }

// Statistics of a take and a put.
constexpr int kSpent = ai::action::STAT_SPENT;
constexpr int kProduced = ai::action::STAT_PRODUCED;
// The pauses after each pour before the worker sets off again.
constexpr float kFirstPour = 1.0f;
constexpr float kLaterPour = 2.25f;

} // namespace

building_limeworks::building_limeworks()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
}

void building_limeworks::init()
{
    building::init();
    worksSetup::apply(*this, {"building_limeworks.tst",
                              "building_limeworks.build",
                              5,
                              3,
                              {{resource::LIME, 500.0f}},
                              {{resource::WATER, 500.0f}, {resource::QUICKLIME, 500.0f}},
                              true});
}

void building_limeworks::createNodes()
{
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(vec3(0, 0, 50)), true, false, false, true);
    if (!m_pWorkNode) m_pWorkNode = addNode(m_matWorld.transformPoint(vec3(-20, 0, -10)), true, false, false, true);
    if (!m_pCartNode) m_pCartNode = addNode(m_matWorld.transformPoint(vec3(50, 0, 10)), true, false, false, true);
    building::createNodes();
}

// The quicklime and the water are taken at the entrance and poured at the
// mixing place, then the bucket goes to and fro twice; the worker walks back
// without it and the lime is put at the entrance after it settled.
std::shared_ptr<ai::task> building_limeworks::getNextTask(citizen* c)
{
    if (!production::canMake(*this, kSlaking)) return building::getNextTask(c);
    const int bucket = bucketModel();
    auto plan = std::make_shared<ai::task>();
    auto pour = [&](float wait) {
        plan->addAction(m_pWorkNode, wait, this, ai::action::POUR_BUCKET, false, bucket, nullptr, 0.0f);
    };
    plan->addResourceTransfer(m_pEntrance, kFirstPour, -1, this, resource{resource::QUICKLIME, 0.0f, false, false},
                              -QUICKLIME_PER_STEP, 0.0f, kSpent);
    pour(0.0f);
    plan->addResourceTransfer(m_pEntrance, kFirstPour, -1, this, resource{resource::WATER, 0.0f, false, false},
                              -WATER_PER_STEP, 0.0f, kSpent);
    pour(0.0f);
    plan->addWalkAndWait(m_pEntrance, kLaterPour, bucket);
    pour(0.0f);
    plan->addWalkAndWait(m_pEntrance, kLaterPour, bucket);
    pour(0.0f);
    plan->addWalkAndWait(m_pEntrance, kLaterPour, bucket);
    plan->addWalkAndWait(m_pWorkNode, 0.0f, -1);
    plan->addResourceTransfer(m_pEntrance, SETTLING_TIME, -1, this, resource{resource::LIME, 0.0f, false, false},
                              LIME_PER_STEP, 0.0f, kProduced);
    return plan;
}

} // namespace ent
