/*
 * Runs the garden through the year and hands out its work one task at a time. The state of a bed
 * is in m_flPlanted: -1 is idle, -2 means a task has been given out, and a positive value is the
 * game time of planting or, for a hive, of the last honey task. getNextGardenTask() picks the work
 * by season, startGardenBedWork() and resetGardenBed() move a bed on, and runGardenCalendar() does
 * the monthly changes. The calendar also has to find the work nodes first, since no task is given
 * without them.
 */
#include <cmath>

#include "buildings/town/building_hata.h"
#include "core/geometry.h"
#include "core/random.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/resource.h"
#include "ent/task.h"
#include "world/tree_instance.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr double kRipeAfter = 7500.0;
// As long as one month of year time, since 1666.67 * 0.0006 is 1.
constexpr double kHoneyInterval = 1666.67;
constexpr double kFruitAge = 50000.0;
// In year time: 5000 * 0.0006 is month 3, and 10000 for the fruit is month 6. The season offset of
// the house is added to both.
constexpr double kPlantingStart = 5000.0;
constexpr double kFruitStart = 10000.0;

// Steps of 0.001 up to 0.999 for a draw that isn't negative; 1 is not reached.
float unitRandom() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

float harvestFactor(int32_t produce)
{
    switch (produce) {
    case resource::ONIONS:
    case resource::GARLIC:
    case resource::HORSERADISH: return 0.4f;
    case resource::CARROT: return 0.5f;
    case resource::BEETROOT: return 0.6f;
    default: return 1.0f;
    }
}

// 0 stands for a tree without fruit, and the caller tests for it.
int32_t fruitOf(int kind)
{
    switch (kind) {
    case 0: return resource::APRICOTS;
    case 14: return resource::CHERRIES;
    case 15: return resource::APPLES;
    default: return 0;
    }
}

int shovelModel() { return gpWorld ? gpWorld->m_assets.getModelIndex(str("citizen_tool_shovel.tst2")) : -1; }

bool ripe(const yardPiece& bed, double now)
{
    // The first test keeps out the marks -1 and -2. A bed planted at 1000 is ripe from 8500, that
    // is 5000 + 2500 later.
    return bed.m_flPlanted > 0.0f && std::max(0.0, now - 5000.0 - bed.m_flPlanted) / 2500.0 >= 1.0;
}

std::shared_ptr<ai::task> gardenTask()
{
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = ai::PLAN_WORK_GARDEN;
    return plan;
}

} // namespace

std::shared_ptr<ai::task> building_hata::getNextGardenTask()
{
    // The first bed's work node stands for all of them here; runGardenCalendar() uses the same
    // test to choose the nodes.
    if (m_bFenceless || m_aGardenBeds.isEmpty() || !m_aGardenBeds[0].m_pWorkNode || !gpWorld) return nullptr;
    const double now = gpWorld->getGameTime();
    const double yearTime = gpWorld->m_dYearTime;
    // Counted from 0: a year time of 9000 gives 5.4 and so month 5, and 20000 wraps round to month
    // 0.
    const int month = static_cast<int>(std::floor(yearTime * 0.0006)) % 12;

    // An index of -1 or one past the list gives no tree, and the fruit is skipped.
    TreeInstance* tree =
        m_iFruitTree >= 0 && m_iFruitTree < gpWorld->m_aTrees.size() ? gpWorld->m_aTrees[m_iFruitTree] : nullptr;
    if (tree && fruitOf(tree->m_iKind) && now - tree->m_flBirthTime > kFruitAge && tree->m_bFruitsHarvested == 0 &&
        yearTime > kFruitStart + m_flSeasonOffset && month <= 8) {
        auto plan = gardenTask();
        const resource::type fruit = static_cast<resource::type>(fruitOf(tree->m_iKind));
        plan->addWalkAndWait(m_pEntrance, 2.0f, -1);
        plan->addAction(m_pEntrance, 0.0f, nullptr, ai::action::MARK_FRUITS_HARVESTED, false, -1, nullptr,
                        static_cast<float>(m_iFruitTree));
        // From 30 to just under 70, drawn once so that the reservation and the transfer agree.
        const float amount = 30.0f + 40.0f * unitRandom();
        reserveIncoming(fruit, amount);
        plan->addResourceTransfer(m_pEntrance, 2.0f, -1, this, resource{fruit, amount, false, false}, amount, 0.0f,
                                  ai::action::STAT_NONE);
        return plan;
    }
    if (yearTime > kPlantingStart + m_flSeasonOffset && month <= 4) {
        for (int i = 0; i < m_aGardenBeds.size(); ++i) {
            yardPiece& bed = m_aGardenBeds[i];
            if (bed.m_iProduce == resource::HONEY || bed.m_flPlanted != -1.0f || !bed.m_pWorkNode) continue;
            // Marked when the task is given out, so the next call goes on to another bed.
            bed.m_flPlanted = -2.0f;
            auto plan = gardenTask();
            plan->addAction(bed.m_pWorkNode, 0.0f, this, ai::action::START_GARDEN_BED, false, shovelModel(), nullptr,
                            static_cast<float>(i));
            plan->addWalkAndWait(m_pEntrance, 2.0f, -1);
            return plan;
        }
        // While planting lasts nothing further down is offered, even when no bed is idle.
        return nullptr;
    }
    if (month >= 6 && month <= 8) {
        for (yardPiece& bed : m_aGardenBeds) {
            if (bed.m_iProduce != resource::HONEY || !bed.m_pWorkNode) continue;
            // A hive still at -1 is due at once, any other after the interval.
            if (!(now - bed.m_flPlanted > kHoneyInterval || bed.m_flPlanted == -1.0f)) continue;
            // Stamped as the task is made, which stops the next call from sending someone to the
            // same hive.
            bed.m_flPlanted = static_cast<float>(now);
            auto plan = gardenTask();
            plan->addWalkAndWait(bed.m_pWorkNode, 0.0f, -1);
            // 8 to just under 10 for each entry in m_aPlants, so 3 entries give 24 to just under
            // 30.
            const float amount = (8.0f + 2.0f * unitRandom()) * static_cast<float>(bed.m_aPlants.size());
            reserveIncoming(resource::HONEY, amount);
            plan->addResourceTransfer(m_pEntrance, 2.0f, resource::getCarryModel(resource::HONEY), this,
                                      resource{resource::HONEY, amount, false, false}, amount, 0.0f,
                                      ai::action::STAT_NONE);
            return plan;
        }
        // Ripe beds therefore wait until month 9.
        return nullptr;
    }
    if (month != 11) {
        for (int i = 0; i < m_aGardenBeds.size(); ++i) {
            yardPiece& bed = m_aGardenBeds[i];
            if (bed.m_iProduce == resource::HONEY || !bed.m_pWorkNode || !ripe(bed, now)) continue;
            bed.m_flPlanted = -2.0f;
            auto plan = gardenTask();
            const int shovel = shovelModel();
            plan->addAction(bed.m_pWorkNode, 0.0f, this, ai::action::RESET_GARDEN_BED, false, shovel, nullptr,
                            static_cast<float>(i));
            const float spread = static_cast<float>(2.2f - 1.8f);
            // Ten onion plants give 10 * 0.4 * 0.75 = 3, times 1.8 to 2.2, so about 5.4 to 6.6.
            const float amount = static_cast<float>(bed.m_aPlants.size()) * harvestFactor(bed.m_iProduce) * 0.75f *
                                 (1.8f + spread * unitRandom());
            const resource::type produce = static_cast<resource::type>(bed.m_iProduce);
            plan->addResourceTransfer(m_pEntrance, 2.0f, shovel, this, resource{produce, amount, false, false}, amount,
                                      0.0f, ai::action::STAT_NONE);
            return plan;
        }
    }
    return nullptr;
}

void building_hata::startGardenBedWork(const int& index)
{
    if (index < 0 || index >= m_aGardenBeds.size() || !gpWorld) return;
    yardPiece& bed = m_aGardenBeds[index];
    // ripe() counts from this moment, not from when the task was given out.
    bed.m_flPlanted = static_cast<float>(gpWorld->getGameTime());
    setFurrowAlpha(bed, 0.2f);
    if (bed.m_iProduce == resource::RASPBERRY || bed.m_iProduce == resource::HONEY) return;
    const float stock = getResourceAmount(static_cast<resource::type>(bed.m_iProduce), false, true);
    // The bed is planned again only if the stock exceeds its number of plants: 5 plants and a
    // stock of 5 leave it as it is.
    if (static_cast<float>(bed.m_aPlants.size()) < stock) planGardenBed(bed);
}

void building_hata::resetGardenBed(const int& index)
{
    if (index >= 0 && index < m_aGardenBeds.size()) m_aGardenBeds[index].m_flPlanted = -1.0f;
}

bool building_hata::hasGardenBedInUse()
{
    // Hives are left out because their time stamp would make them look in use.
    for (const yardPiece& bed : m_aGardenBeds)
        if (bed.m_iProduce != resource::HONEY && (bed.m_flPlanted >= 0.0f || bed.m_flPlanted == -2.0f)) return true;
    return false;
}

void building_hata::runGardenCalendar(int month, double now)
{
    if (m_pFamily && !m_bFlowering && month == 2) m_bFlowering = true;
    if (month == 11) {
        // Clears hives and beds with a task still out as well, so the new year starts with all of
        // them idle.
        for (yardPiece& bed : m_aGardenBeds) bed.m_flPlanted = -1.0f;
        m_bFlowering = false;
    }
    if (month == 0)
        for (const yardPiece& bed : m_aGardenBeds) setFurrowAlpha(bed, 0.0f);
    // Only hives still at -1 are stamped, so repeated calls in the month don't push the first
    // honey back.
    if (month == 5)
        for (yardPiece& bed : m_aGardenBeds)
            if (bed.m_iProduce == resource::HONEY && bed.m_flPlanted == -1.0f)
                bed.m_flPlanted = static_cast<float>(now);
    if (!m_aGardenBeds.isEmpty() && !m_aGardenBeds[0].m_pWorkNode) chooseWorkNodes();
}

void building_hata::chooseWorkNodes()
{
    chunk_array<vec3> yard;
    for (const vec2& p : m_aYardPolygon) yard.push(vec3(p.x, 0.0f, p.y));
    vec2 reference;
    for (yardPiece& bed : m_aGardenBeds) {
        // The middle plant stands for the bed, index 3 of 7. A bed without plants keeps the
        // reference of the bed before it.
        if (!bed.m_aPlants.isEmpty()) reference = bed.m_aPlants[bed.m_aPlants.size() / 2].m_vPos.xz();
        NavNode* best = nullptr;
        float bestDistance = 1e30f;
        for (NavNode* n : m_aNodes) {
            if (!n || yard.size() < 3 || !pointInConvexPolygon(n->vPos, yard)) continue;
            const float d = (n->vPos.xz() - reference).length();
            if (d < bestDistance) {
                bestDistance = d;
                best = n;
            }
        }
        // Null if no node of the house lies inside the yard; tasks then skip this bed.
        bed.m_pWorkNode = best;
    }
}

} // namespace ent
