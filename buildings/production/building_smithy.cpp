/*
 * Chooses what to forge next, turns the choice into a worker's task at the anvil, and gives the
 * building its chimney smoke. A request for work first compares how full the three products are,
 * then builds a plan from the recipe table, or falls back to the general building task when
 * nothing can be made. The smoke emitter is made lazily in the update and shared through
 * m_pEmitter, which the load step clears when it refers to something else. The status text names
 * the input that holds production up.
 */
#include "buildings/production/building_smithy.h"

#include "core/log.h"
#include "ent/building_part.h"
#include "ent/particle_emitter.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The amounts of one forging. The recipe inputs and the status text both read them, so a change
// here keeps the two in agreement.
constexpr float kIronPerStep = 2.0f;
constexpr float kCharcoalPerStep = 200.0f;
constexpr float kHammerTime = 40.0f;
// All three products share these inputs: 2 iron and 200 charcoal give 10 nails, or a single unit
// of metal parts or of horseshoes.
constexpr production::input kForgeInputs[] = {
    {resource::IRON, kIronPerStep, kIronPerStep},
    {resource::CHARCOAL, kCharcoalPerStep, kCharcoalPerStep},
};
// The three forgings in the order that wins a tie.
constexpr production::recipe kForgings[] = {
    {resource::NAIL, 10.0f, kForgeInputs, kHammerTime, true, ai::PLAN_SMITH_NAILS},
    {resource::METAL_PARTS, 1.0f, kForgeInputs, kHammerTime, true, ai::PLAN_SMITH_METAL_PARTS},
    {resource::HORSESHOE, 1.0f, kForgeInputs, kHammerTime, true, ai::PLAN_SMITH_HORSESHOES},
};
constexpr stockDefault kSmithyLimits[] = {
    {resource::NAIL, 1000.0f}, {resource::METAL_PARTS, 100.0f}, {resource::HORSESHOE, 50.0f}};
constexpr stockDefault kSmithyRequests[] = {{resource::IRON, 500.0f}, {resource::CHARCOAL, 4500.0f}};

// Null for a product outside the table. planForging dereferences the result, so it may be given
// only a product that chooseProduct returned, other than NONE.
const production::recipe* forgingOf(resource::type product)
{
    for (const production::recipe& r : kForgings)
        if (r.product == product) return &r;
    return nullptr;
}

} // namespace

const workshopTraits building_smithy::kTraits{
    .model = "building_smithy.tst",
    .buildModel = "building_smithy.build",
    .maxWorkers = 3,
    .vacancySex = 1,
    .skill = 7,
    .limits = kSmithyLimits,
    .requests = kSmithyRequests,
    .entrance = vec3(0.0f, 0.0f, 20.0f),
    .hasWorkNode = true,
    .workNode = vec3(-20.0f, 0.0f, -25.0f),
    .hasCartNode = true,
    .cartNode = vec3(40.0f, 0.0f, -40.0f),
    .yard = {vec3(-45.0f, 0.0f, -85.0f), vec3(70.0f, 0.0f, -85.0f), vec3(70.0f, 0.0f, 80.0f),
             vec3(-45.0f, 0.0f, 80.0f)},
    .alwaysSource = true,
    .recipes = kForgings,
    .storageCapacity = 6000.0f,
};

building_smithy::building_smithy() : workshop(kTraits) {}

// Only the amount changes; the horseshoe entry stays in the list. The other products keep the
// limits they already have.
void building_smithy::adjustNewLimits()
{
    for (resource& limit : m_aStockLimits)
        if (limit.m_eType == resource::HORSESHOE) limit.m_flAmount = 0.0f;
}

void building_smithy::postLoad()
{
    workshop::postLoad();
    // The cast tells a real emitter from another kind of entity under the same reference. Once the
    // pointer is null, the next update in the ACTIVE state makes a fresh emitter.
    if (m_pEmitter && !dynamic_cast<particle_emitter*>(m_pEmitter)) {
        logLine("WARNING: %s: its smoke reference is a %s, not an emitter; it is dropped", className(),
                m_pEmitter->className());
        m_pEmitter = nullptr;
    }
}

void building_smithy::update()
{
    // A set pointer means the smoke exists, so only one emitter is made. If there is no world yet,
    // the pointer stays null and the next update tries again.
    if (m_eState == ACTIVE && !m_pEmitter) makeChimneySmoke();
    workshop::update();
}

void building_smithy::makeChimneySmoke()
{
    if (!gpWorld) return;
    auto* smoke = new particle_emitter();
    // The height offset of the main part's first instance, or 0 without parts or instances. It is
    // added after the transform, straight along the world's vertical axis, so the smoke follows
    // the raised model.
    const float lift = m_aParts.isEmpty() || m_aParts[0]->m_aInstances.isEmpty() ? 0.0f : m_aParts[0]->m_aInstances[0];
    smoke->setup(m_matWorld.transformPoint(vec3(SMOKE_X, SMOKE_Y, SMOKE_Z)) + vec3(0.0f, lift, 0.0f), SMOKE_PARTICLES);
    for (int i = 0; i < 3; ++i) smoke->m_aflColor[i] = 0.0f;
    smoke->m_flWinterFactor = 2.0f;
    m_pEmitter = smoke;
    gpWorld->m_aNewEnts.push(smoke);
    smoke->setTypeName();
}

// The fills are compared in pairs, not all three at once, and the first product that passes its
// test and can be made wins. With nails at 0.6, metal parts at 0.3 and horseshoes at 0.4, the
// nails fail the first test and metal parts are chosen. Horseshoes need no comparison, as they
// come last.
resource::type building_smithy::chooseProduct() const
{
    if (m_eState != ACTIVE) return resource::NONE;
    const float nails = production::fillRatio(*this, resource::NAIL);
    const float parts = production::fillRatio(*this, resource::METAL_PARTS);
    const float shoes = production::fillRatio(*this, resource::HORSESHOE);
    if (nails <= parts && production::canMake(*this, kForgings[0])) return resource::NAIL;
    if (parts <= shoes && production::canMake(*this, kForgings[1])) return resource::METAL_PARTS;
    if (production::canMake(*this, kForgings[2])) return resource::HORSESHOE;
    return resource::NONE;
}

std::shared_ptr<ai::task> building_smithy::getNextTask(citizen* c)
{
    const resource::type product = chooseProduct();
    // The fallback is the base building's task, called directly and not through workshop.
    if (product == resource::NONE) return building::getNextTask(c);
    return planForging(product);
}

std::shared_ptr<ai::task> building_smithy::planForging(resource::type product)
{
    const production::recipe& r = *forgingOf(product);
    // Without a work node the forging takes place at the entrance, where the inputs are taken in
    // any case.
    NavNode* anvil = m_pWorkNode ? m_pWorkNode : getEntranceNode();
    auto plan = std::make_shared<ai::task>();
    production::addTakes(*plan, *this, r, getEntranceNode());
    // The order frames the work: smoke and hammering start before the product transfer, which
    // carries the recipe's duration, and standing still and stopping the smoke come after it. Put
    // behind the transfer, the hammering would begin when the piece is already made.
    plan->addAction(anvil, 0.0f, this, ai::action::START_EMITTER, false, -1, nullptr, 0.0f);
    plan->addAction(anvil, 1.0f, this, ai::action::ANIMATE_HAMMER, false, -1, nullptr, 0.0f);
    plan->addResourceTransfer(anvil, r.duration, -1, this, resource{product, 0.0f, false, false}, r.made, 0.0f,
                              ai::action::STAT_PRODUCED);
    plan->addAction(anvil, 0.0f, this, ai::action::ANIMATE_STAND, false, -1, nullptr, 0.0f);
    plan->addAction(anvil, 1.0f, this, ai::action::STOP_EMITTER, false, -1, nullptr, 0.0f);
    plan->m_iType = r.planType;
    return plan;
}

wstr building_smithy::ownStatus()
{
    bool anyBelow = false;
    for (const production::recipe& r : kForgings) anyBelow = anyBelow || production::isBelowLimit(*this, r.product);
    // When no product is below its limit, a missing input holds nothing up, so no shortage is
    // reported. Otherwise iron is checked before charcoal, and only the first lack is named.
    if (!anyBelow) return {};
    if (m_aResources.isEmpty() || !production::hasAvailable(*this, resource::IRON, kIronPerStep))
        return workshopText("Not enough iron");
    if (!production::hasAvailable(*this, resource::CHARCOAL, kCharcoalPerStep))
        return workshopText("Not enough charcoal");
    return {};
}

} // namespace ent
