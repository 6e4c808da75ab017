/*
 * Runs an orchard of one chosen fruit kind, from planting through picking to felling.
 * rebuildTrees() puts seedling sites on the layout, getNextTask() sends workers to plant them, and
 * removeSeedling() moves each planted tree from m_aSeedlingSites into m_aTreeIndexes. Harvest and
 * felling plans are made from that second list, whose entries are positions in the world's tree
 * list. m_bRemoveTrees switches the orchard from planting to felling until no trees are left in
 * it.
 */
#include "buildings/farming/building_orchard.h"

#include <algorithm>
#include <cmath>

#include "buildings/town/building_tree_plant.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "text/translated.h"
#include "world/tree_instance.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A fresh draw in 0..1 in thousandths.
float orchardDraw() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

int orchardTool(const char* name) { return gpWorld ? gpWorld->m_assets.getModelIndex(str(name)) : -1; }

TreeInstance* orchardTree(int32_t index)
{
    if (!gpWorld || index < 0 || index >= gpWorld->m_aTrees.size()) return nullptr;
    return gpWorld->m_aTrees[index];
}

TreeInstance* siteTree(const building_tree_plant* site) { return site ? orchardTree(site->m_iTreeIndex) : nullptr; }

std::shared_ptr<ai::task> orchardPlan(int32_t type)
{
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = type;
    // The plans built on this add their own WORK_LOOP action as the last step.
    plan->m_bWorkLoop = false;
    return plan;
}

} // namespace

const yardLayout building_orchard::LAYOUT = {0.85f, 45.0f, 35.0f};

double building_orchard::now() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

int building_orchard::month()
{
    if (!gpWorld) return 0;
    // A month lasts about 1667 units of year time: 10500 * 0.0006 is 6.3, so month 6, which is
    // July when counted from zero.
    return static_cast<int>(std::floor(gpWorld->m_dYearTime * 0.0006)) % 12;
}

resource::type building_orchard::fruitOf(int treeKind)
{
    if (treeKind == CHERRY) return resource::CHERRIES;
    if (treeKind == APPLE) return resource::APPLES;
    return resource::APRICOTS;
}

int building_orchard::kindOfFruit(resource::type fruit)
{
    switch (fruit) {
    case resource::APRICOTS: return APRICOT;
    case resource::CHERRIES: return CHERRY;
    case resource::APPLES: return APPLE;
    default: return NO_KIND;
    }
}

float building_orchard::fruitYield(float age, float yearFactor, float r)
{
    // The yield rises smoothly from nothing at one year to its full value at five. At three years
    // u is 0.5 and the curve gives 0.5; with r at 0.5 and a year factor of 1 that is 0.5 * 40 =
    // 20.
    const float u = std::clamp((age - YEAR) / (4.0f * YEAR), 0.0f, 1.0f);
    return (3.0f - 2.0f * u) * u * u * (20.0f + 40.0f * r) * yearFactor;
}

const char* building_orchard::kindLabel(int treeKind)
{
    switch (treeKind) {
    case APRICOT: return "Apricot";
    case CHERRY: return "Cherry";
    case APPLE: return "Apple";
    default: return "Not selected";
    }
}

void building_orchard::init()
{
    if (m_aParts.isEmpty()) addTownPart(*this, "building_orchard.tst", "building_orchard.build");
    building_fenced_yard::init();
}

bool building_orchard::isSourceOf(const resource::type& type)
{
    return type == resource::FIREWOOD || type == resource::APRICOTS || type == resource::CHERRIES ||
           type == resource::APPLES;
}

// One factor from 0.8 to just under 1.2 scales all of the orchard's yields until the next call.
void building_orchard::onNewYear() { m_flYieldFactor = 0.8f + 0.4f * orchardDraw(); }

void building_orchard::onConstructionFinished()
{
    // Without a kind there is nothing to plant yet; chooseTreeKind() lays the sites once one is
    // picked.
    if (m_iTreeKind != NO_KIND) rebuildTrees();
    building::onConstructionFinished();
}

void building_orchard::rebuildTrees()
{
    if (!gpWorld || m_iTreeKind == NO_KIND) return;
    chunk_array<vec3> positions;
    layoutTrees(positions);
    for (const vec3& p : positions) {
        // Positions with a tree nearby are skipped, so calling this again on a partly filled
        // orchard fills the gaps.
        if (gpWorld->isTreeNear(p, TREE_CLEARANCE)) continue;
        const float scale = 0.7f + 0.5f * orchardDraw();
        const float age = 10.0f + orchardDraw();
        const float z = p.z + 2.0f * orchardDraw() - 1.0f;
        const float x = p.x + 2.0f * orchardDraw() - 1.0f;
        building* made =
            gpWorld->addTreeInstance(vec3(x, 0.0f, z), m_iTreeKind, age, scale, true, true, true, this, -1);
        auto* site = dynamic_cast<building_tree_plant*>(made);
        if (!site) continue;
        site->m_pOwner = this;
        m_aSeedlingSites.push(site);
    }
}

void building_orchard::removeSeedling(base* gone)
{
    auto* site = dynamic_cast<building_tree_plant*>(gone);
    if (!site) return;
    // A site that was planted hands its tree to the orchard.
    const TreeInstance* tree = siteTree(site);
    // A tree joins the list once, and only if it really was planted; a site that goes away
    // unplanted just leaves the seedling list below.
    if (tree && tree->m_iState == TreeInstance::PLANTED && !m_aTreeIndexes.contains(site->m_iTreeIndex))
        m_aTreeIndexes.push(site->m_iTreeIndex);
    for (int i = m_aSeedlingSites.size() - 1; i >= 0; --i)
        if (m_aSeedlingSites[i] == site) m_aSeedlingSites.erase(i, 1);
}

bool building_orchard::inHarvestMonths() const
{
    const int m = month();
    return m >= 6 && m <= 8;
}

bool building_orchard::treeBearsFruit(int treeIndex) const
{
    const TreeInstance* tree = orchardTree(treeIndex);
    return tree && !tree->m_bFruitsHarvested && now() - tree->m_flBirthTime > FRUITING_AGE;
}

bool building_orchard::pickingPlanned(int32_t tree)
{
    // The list is tidied before it is searched: a plan that no longer exists frees its tree for
    // another worker, and a tree without fruit needs no entry.
    for (int i = m_aPickings.size() - 1; i >= 0; --i)
        if (m_aPickings[i].plan.expired() || !treeBearsFruit(m_aPickings[i].tree)) m_aPickings.erase(i, 1);
    for (const picking& p : m_aPickings)
        if (p.tree == tree) return true;
    return false;
}

void building_orchard::update()
{
    if (m_eState == ACTIVE) {
        bool ripe = false;
        if (inHarvestMonths())
            for (int32_t t : m_aTreeIndexes) ripe = ripe || treeBearsFruit(t);
        // getStatusText() reads this flag; with a worker hired it is false, because harvestTask()
        // can then deal with the fruit.
        m_bHarvestWaiting = ripe && m_aWorkers.isEmpty();
    }
    building_fenced_yard::update();
}

std::shared_ptr<ai::task> building_orchard::plantingTask()
{
    if (m_bRemoveTrees) return nullptr;
    for (building_tree_plant* site : m_aSeedlingSites) {
        if (!site || site->m_bPlantingReserved) continue;
        // Reserved as soon as the plan is made, so the next worker who asks gets another site. The
        // mark also keeps dropUnreservedSites() from removing a site someone is heading for.
        site->m_bPlantingReserved = true;
        const int shovel = orchardTool("citizen_tool_shovel.tst2");
        auto plan = orchardPlan(ai::PLAN_PLANT_TREE);
        plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
        plan->addAction(site->getEntranceNode(), 0.0f, site, ai::action::PLANT_SEEDLING, false, shovel, nullptr, 0.0f);
        plan->addAction(m_pEntrance, 1.0f, nullptr, ai::action::WORK_LOOP, false, shovel, this, 0.0f);
        return plan;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_orchard::harvestTask()
{
    if (!inHarvestMonths()) return nullptr;
    for (int32_t t : m_aTreeIndexes) {
        // treeBearsFruit() has checked the index, so the tree taken below is not null.
        if (!treeBearsFruit(t) || pickingPlanned(t)) continue;
        const TreeInstance* tree = orchardTree(t);
        const resource::type fruit = fruitOf(tree->m_iKind);
        const float amount =
            fruitYield(static_cast<float>(now() - tree->m_flBirthTime), m_flYieldFactor, orchardDraw());
        const int shovel = orchardTool("citizen_tool_shovel.tst2");
        auto plan = orchardPlan(ai::PLAN_HARVEST_FRUIT_TREE);
        plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
        // The tree index travels as a float, which holds whole numbers exactly up to 16777216.
        plan->addAction(m_pEntrance, 0.0f, nullptr, ai::action::MARK_FRUITS_HARVESTED, false, shovel, nullptr,
                        static_cast<float>(t));
        // A yield of zero leaves out the transfer, but the tree is still marked as harvested.
        if (amount > 0.0f)
            plan->addResourceTransfer(m_pEntrance, 15.0f, -1, this, resource{fruit, 0.0f, false, false}, amount, 0.0f,
                                      ai::action::STAT_PRODUCED);
        plan->addAction(m_pEntrance, 1.0f, nullptr, ai::action::WORK_LOOP, false, shovel, this, 0.0f);
        // This record lets pickingPlanned() turn other workers away from the tree while the plan
        // lives.
        m_aPickings.push(picking{t, plan});
        return plan;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_orchard::fellingTask(citizen* c)
{
    if (!m_bRemoveTrees) return nullptr;
    // Once the last tree has been handed out for felling, the clearing ends and the kind is reset,
    // which lets treeKindRefusal() allow a new choice.
    if (m_aTreeIndexes.isEmpty()) {
        m_bRemoveTrees = false;
        m_iTreeKind = NO_KIND;
        return building::getNextTask(c);
    }
    const int32_t t = m_aTreeIndexes[0];
    // The tree leaves the list when its felling is planned, not when it falls, so no second worker
    // is sent to it.
    for (int i = m_aTreeIndexes.size() - 1; i >= 0; --i)
        if (m_aTreeIndexes[i] == t) m_aTreeIndexes.erase(i, 1);
    const TreeInstance* tree = orchardTree(t);
    auto plan = orchardPlan(0);
    plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
    plan->addAction(m_pEntrance, 0.0f, nullptr, ai::action::CUT_TREE_INSTANCE, false,
                    orchardTool("citizen_tool_axe.tst2"), nullptr, static_cast<float>(t));
    // Firewood comes from trees older than FIREWOOD_AGE, 90 to just under 150 units each; a
    // younger or missing one yields none.
    if (tree && now() - tree->m_flBirthTime > FIREWOOD_AGE)
        plan->addResourceTransfer(m_pEntrance, 10.0f, resource::getCarryModel(resource::FIREWOOD), this,
                                  resource{resource::FIREWOOD, 0.0f, false, false}, 90.0f + 60.0f * orchardDraw(), 0.0f,
                                  ai::action::STAT_PRODUCED);
    plan->addAction(m_pEntrance, 1.0f, nullptr, ai::action::WORK_LOOP, false, -1, this, 0.0f);
    return plan;
}

std::shared_ptr<ai::task> building_orchard::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE || !m_pEntrance) return building::getNextTask(c);
    // The order sets the priority. plantingTask() gives nothing while trees are being removed, and
    // picking ripe fruit is still offered before felling.
    if (auto plan = plantingTask()) return plan;
    if (auto plan = harvestTask()) return plan;
    if (m_bRemoveTrees) return fellingTask(c);
    return building::getNextTask(c);
}

wstr building_orchard::getStatusText()
{
    wstr text = building::getStatusText();
    if (!text.isEmpty()) return text;
    bool anySite = false;
    // Null entries do not count, so the list's size alone does not show that a site is waiting.
    for (const building_tree_plant* site : m_aSeedlingSites) anySite = anySite || site;
    if (m_aWorkers.isEmpty() && anySite) return translated("No workers to plant trees");
    if (m_bHarvestWaiting) return translated("No workers to harvest fruit");
    return wstr();
}

const char* building_orchard::treeKindRefusal() const
{
    // A null result means the kind may be changed.
    if (m_iTreeKind == NO_KIND) return nullptr;
    chunk_array<vec3> positions;
    layoutTrees(positions);
    if (m_aSeedlingSites.isEmpty() && !m_aTreeIndexes.isEmpty()) return "Need to remove all existing trees first";
    // Sites leave the list as they are planted, so fewer sites than layout positions counts as a
    // start: with 12 positions and 11 sites the change is refused.
    if (m_aSeedlingSites.size() < positions.size()) return "Can't change if planting already started";
    for (const building_tree_plant* site : m_aSeedlingSites)
        if (site && site->m_bPlantingReserved) return "Can't change if planting already started";
    return nullptr;
}

void building_orchard::chooseTreeKind(int kind)
{
    if (kind != APRICOT && kind != CHERRY && kind != APPLE) kind = NO_KIND;
    // Set before rebuildTrees(), which reads it and does nothing without a kind.
    m_iTreeKind = kind;
    if (kind != NO_KIND) rebuildTrees();
    m_bRemoveTrees = false;
    seams::frontEnd().selectionChanged();
}

void building_orchard::dropUnreservedSites()
{
    // The list itself is not shortened here; both callers clear it afterwards.
    for (building_tree_plant* site : m_aSeedlingSites) {
        if (!site) continue;
        if (site->m_bPlantingReserved) continue;
        if (gpWorld && site->m_iTreeIndex >= 0 && site->m_iTreeIndex < gpWorld->m_aTrees.size())
            gpWorld->cutTreeInstance(site->m_iTreeIndex);
        site->m_pOwner = nullptr;
        site->startFadeOut(0.0f);
    }
}

void building_orchard::setRemoveTrees(bool remove)
{
    m_bRemoveTrees = remove;
    if (remove) {
        dropUnreservedSites();
        // Reserved sites stay: the worker on the way plants them, and the
        // orchard fells the new trees in turn.
        m_aSeedlingSites.clear();
    } else if (!m_aTreeIndexes.isEmpty()) {
        // When clearing is called off, the first tree still listed decides the kind, and
        // rebuildTrees() sets new sites where others were felled.
        const TreeInstance* first = orchardTree(m_aTreeIndexes[0]);
        if (first) m_iTreeKind = first->m_iKind;
        rebuildTrees();
    }
    seams::frontEnd().selectionChanged();
}

void building_orchard::startDemolish()
{
    wstr reason;
    // A refused demolition must leave the sites alone. Reserved ones are detached but not faded
    // out, since a worker may be on the way.
    if (canDemolish(reason)) {
        for (building_tree_plant* site : m_aSeedlingSites)
            if (site && site->m_bPlantingReserved) site->m_pOwner = nullptr;
        dropUnreservedSites();
        m_aSeedlingSites.clear();
    }
    building::startDemolish();
}

void building_orchard::postLoad()
{
    building::postLoad();
    // The lists decide each tree's state after loading: planted here, seedling below. Both loops
    // run backwards because entries are erased on the way.
    for (int i = m_aTreeIndexes.size() - 1; i >= 0; --i) {
        TreeInstance* tree = orchardTree(m_aTreeIndexes[i]);
        if (tree) {
            tree->m_iState = TreeInstance::PLANTED;
            continue;
        }
        logLine("WARNING: %s: tree %d is not in the world's list and is dropped", m_sTypeName.c_str(),
                m_aTreeIndexes[i]);
        m_aTreeIndexes.erase(i, 1);
    }
    for (int i = m_aSeedlingSites.size() - 1; i >= 0; --i) {
        TreeInstance* tree = siteTree(m_aSeedlingSites[i]);
        if (tree) {
            tree->m_iState = TreeInstance::ORCHARD_SEEDLING;
            continue;
        }
        logLine("WARNING: %s: a seedling site resolves to no planned tree and is dropped", m_sTypeName.c_str());
        m_aSeedlingSites.erase(i, 1);
    }
}

void building_orchard::save(archive& ar)
{
    // load() must read in this same order. The pickings and the yield factor are not part of the
    // orchard's record.
    building::save(ar);
    saveCornerPoints(ar);
    ar.writeEntRefArray(m_aSeedlingSites);
    ar.writeInt(m_iTreeKind);
    ar.writeBool(m_bRemoveTrees);
    ar.writeInt(m_aTreeIndexes.size());
    for (int32_t t : m_aTreeIndexes) ar.writeInt(t);
}

void building_orchard::load(archive& ar)
{
    building::load(ar);
    checkLoadedCorners();
    loadCornerPoints(ar);
    ar.readEntRefArray(m_aSeedlingSites);
    ar.readInt(m_iTreeKind);
    if (m_iTreeKind != NO_KIND && m_iTreeKind != APRICOT && m_iTreeKind != CHERRY && m_iTreeKind != APPLE) {
        logLine("WARNING: %s: tree kind %d is none of the orchard's and loads as none", m_sTypeName.c_str(),
                m_iTreeKind);
        m_iTreeKind = NO_KIND;
    }
    ar.readBool(m_bRemoveTrees);
    const int32_t trees = readCount(ar, 4);
    m_aTreeIndexes.clear();
    // Rounds up to a multiple of 64: 70 trees reserve room for 128.
    m_aTreeIndexes.reserve((trees + 63) / 64 * 64);
    for (int i = 0; i < trees; ++i) {
        int32_t t;
        ar.readInt(t);
        m_aTreeIndexes.push(t);
    }
}

} // namespace ent
