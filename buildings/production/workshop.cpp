/*
 * Runs a workshop from a constant traits record instead of code for each kind. The constructor
 * copies the plain settings, init adds the parts and merges default limits with saved ones, and
 * createNodes places the walk points. While the building is ACTIVE, workers get their tasks from
 * the recipes in the traits; in other states the base building decides. Kinds join in through
 * adjustNewLimits, upgradeLoaded and ownStatus.
 */
#include "buildings/production/workshop.h"

#include "app/localisation.h"
#include "buildings/building_geometry.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"

namespace ent {

wstr workshopText(const char* text) { return translated(text); }

// Only the address of the traits is kept, so the record must outlive the workshop.
workshop::workshop(const workshopTraits& t) : m_pTraits(&t)
{
    m_bWorkerByHands = t.workerByHands;
    m_bWorkerByCart = t.workerByCart;
    applyTraits();
}

void workshop::applyTraits()
{
    const workshopTraits& t = traits();
    m_iMaxWorkers = t.maxWorkers;
    m_iVacancySex = t.vacancySex;
    m_iSkill = t.skill;
    m_iDoorKind = t.doorKind;
    m_flStorageCapacity = t.storageCapacity;
}

void workshop::init()
{
    building::init();
    const workshopTraits& t = traits();
    if (m_aParts.isEmpty()) {
        addTownPart(*this, t.model, t.buildModel);
        if (t.fence) createFence(str(t.fence));
    }
    // Run again here so that the traits win over whatever was set since the constructor, for
    // example by a load.
    applyTraits();
    addDefaults();
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
}

void workshop::addDefaults()
{
    const workshopTraits& t = traits();
    m_aDefaultStockLimits.clear();
    for (const stockDefault& d : t.limits) m_aDefaultStockLimits.push(resource{d.type, d.amount, false, false});
    // The sliders reach as far as the defaults, whatever the player set.
    m_aStockLimitRanges = m_aDefaultStockLimits;
    // Both hooks, adjustNewLimits here and upgradeLoaded below, run before the ranges are rebuilt,
    // so limits they add get a range too.
    if (m_aStockLimits.isEmpty()) {
        m_aStockLimits = m_aDefaultStockLimits;
        adjustNewLimits();
    }
    requestByDefault(*this, t.requests);
    upgradeLoaded();
    // A saved limit list of another length keeps each slider's range by
    // resource, not by position.
    chunk_array<resource> ranges;
    for (const resource& limit : m_aStockLimits) {
        // A limit whose type has no default becomes its own range; a limit of 300 with a default
        // of 500 gets 500.
        resource range{limit.m_eType, limit.m_flAmount, false, false};
        for (const resource& d : m_aDefaultStockLimits)
            if (d.m_eType == limit.m_eType) {
                range.m_flAmount = d.m_flAmount;
                break;
            }
        ranges.push(range);
    }
    m_aStockLimitRanges = ranges;
}

bool workshop::makes(const resource::type& type) const
{
    for (const stockDefault& d : traits().limits)
        if (d.type == type) return true;
    return false;
}

bool workshop::isSourceOf(const resource::type& type)
{
    // Free stock is counted only for kinds that are not constant sources.
    return makes(type) && (traits().alwaysSource || production::availableStock(*this, type) > 0.0f);
}

NavNode* workshop::addLocalNode(const vec3& local)
{
    const bool partFrame = traits().nodesInPartFrame && !m_aParts.isEmpty();
    const vec3 at = partFrame ? m_aParts[0]->m_matWorld.transformPoint(local) : m_matWorld.transformPoint(local);
    return addNode(at, true, false, false, true);
}

void workshop::createNodes()
{
    const workshopTraits& t = traits();
    // The first part's frame is read fresh: nodes may be made before the
    // building was first drawn.
    if (t.nodesInPartFrame) updateTransforms();
    // A node that already exists is kept, so a second call makes no duplicates of these three.
    if (t.hasWorkNode && !m_pWorkNode) m_pWorkNode = addLocalNode(t.workNode);
    if (!m_pEntrance) m_pEntrance = addLocalNode(t.entrance);
    if (t.hasCartNode && !m_pCartNode) m_pCartNode = addLocalNode(t.cartNode);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> workshop::getYardPolygons()
{
    const std::array<vec3, 4>& y = traits().yard;
    return yardFromCorners(*this, {y[0], y[1], y[2], y[3]});
}

std::shared_ptr<ai::task> workshop::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    return production::nextTask(*this, c, traits().recipes);
}

wstr workshop::getStatusText()
{
    if (m_eState == ACTIVE && !m_aWorkers.isEmpty()) {
        wstr own = ownStatus();
        if (!own.isEmpty()) return own;
    }
    return building::getStatusText();
}

} // namespace ent
