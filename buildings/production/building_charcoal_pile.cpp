/*
 * Runs a pile through a cycle, one step per update: gather firewood, burn it, hold the charcoal
 * until it is gone. A request for firewood is raised on entering or resuming the gathering phase
 * and is dropped when the burn starts or the switch is flipped. The switch gates the asking and
 * the restart, not the steps in between, so a burn under way runs to its end with the switch off.
 */
#include "buildings/production/building_charcoal_pile.h"

#include "buildings/production/burn_works.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/particle_emitter.h"
#include "text/translated.h"
#include "world/world_state.h"

namespace ent {

building_charcoal_pile::building_charcoal_pile()
{
    burnWorks::setBurnDefaults(*this);
    m_bStraightCartWalk = true;
    m_bStraightCarryWalk = true;
}

void building_charcoal_pile::init()
{
    building::init();
    // Parts are added only when there are none, so a pile that already has its model and fence
    // does not get them twice.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_charcoal_pile.tst", nullptr);
        createFence(str("fence14sections.tst"));
    }
    m_bNoConstruction = true;
    m_bHasTransportOptions = true;
    if (m_bActive && m_iPhase == GATHERING && m_aSupplyRequests.isEmpty()) askForFirewood();
}

void building_charcoal_pile::askForFirewood()
{
    m_aSupplyRequests.push(supply_request{resource::FIREWOOD, FIREWOOD_CHARGE, 0.0f, 0.0f});
}

void building_charcoal_pile::save(archive& ar)
{
    building::save(ar);
    // load reads these three values in the same order after the base's record, so a change here
    // needs the same change there.
    ar.writeInt(m_iPhase);
    ar.writeInt(m_flBurnProgress);
    ar.writeBool(m_bActive);
}

void building_charcoal_pile::load(archive& ar)
{
    building::load(ar);
    m_iPhase = burnWorks::readPhase(ar, *this, BURNT);
    m_flBurnProgress = burnWorks::readBurnProgress(ar, *this);
    ar.readBool(m_bActive);
}

void building_charcoal_pile::update()
{
    // This comes before stepPhase, which may start the emitter in the same update.
    if (m_eState == ACTIVE && !m_pEmitter)
        m_pEmitter = burnWorks::makeSmoke(*this, vec3(0.0f, SMOKE_HEIGHT, 0.0f), SMOKE_PARTICLES);
    stepPhase();
    building::update();
}

void building_charcoal_pile::stepPhase()
{
    if (!gpWorld) return;
    if (m_iPhase == GATHERING) {
        const float firewood = getResourceAmount(resource::FIREWOOD, false, false);
        if (firewood < FIREWOOD_CHARGE) return;
        m_iPhase = BURNING;
        // The burn takes the whole amount read above, not just the charge: with 10400 in stock,
        // all 10400 go and are booked as spent, while the yield still lies between 8000 and 9000.
        addResource(resource::FIREWOOD, -firewood);
        gpWorld->addResourceSpent(resource::FIREWOOD, firewood);
        // What is still on its way is no longer expected: it will count
        // towards the next charge when it comes.
        clearResources(false);
        m_aSupplyRequests.clear();
        startEmitter();
    } else if (m_iPhase == BURNING) {
        m_flBurnProgress += static_cast<float>(gpWorld->m_dFrameTime) * burnWorks::BURN_RATE;
        // A long frame may carry the progress past 1. The excess is dropped by the reset below, so
        // the next burn starts from 0.
        if (m_flBurnProgress < 1.0f) return;
        m_iPhase = BURNT;
        const float charcoal = randomFloat(CHARCOAL_MIN, CHARCOAL_MAX);
        addResource(resource::CHARCOAL, charcoal);
        gpWorld->addResourceProduced(resource::CHARCOAL, charcoal);
        stopEmitter();
        m_flBurnProgress = 0.0f;
    } else if (m_bActive && getResourceAmount(resource::CHARCOAL, true, false) == 0.0f) {
        // Charcoal promised to a carrier keeps the pile from starting again.
        m_iPhase = GATHERING;
        askForFirewood();
    }
}

void building_charcoal_pile::createNodes()
{
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(vec3(8, 0, 0)), true, false, false, true);
    if (!m_pCartNode) m_pCartNode = addNode(m_matWorld.transformPoint(vec3(35, 0, 0)), true, false, false, true);
    if (!m_pWagonNode) m_pWagonNode = addNode(m_matWorld.transformPoint(vec3(45, 0, 0)), true, false, false, true);
    building::createNodes();
}

bool building_charcoal_pile::canDemolish(wstr& reason)
{
    if (m_iPhase == BURNING) {
        reason = translated("Need to finish burning first");
        return false;
    }
    return building::canDemolish(reason);
}

wstr building_charcoal_pile::getStatusText()
{
    wstr text = building::getStatusText();
    // Text from the base takes precedence. A pile that is switched off keeps the empty text, even
    // while it burns.
    if (!text.isEmpty() || m_eState != ACTIVE || !m_bActive) return text;
    switch (m_iPhase) {
    case GATHERING:
        if (gpWorld && gpWorld->getResourceTotal(resource::FIREWOOD, false) == 0.0f)
            return translated("Can't find firewood");
        return translated(m_aLaborers.isEmpty() ? "Looking for laborers to gather firewood"
                                                : "Laborers are gathering firewood");
    case BURNING: return translated("Burning firewood for charcoal");
    default: return translated("Burning completed");
    }
}

void building_charcoal_pile::toggleActive()
{
    m_bActive = !m_bActive;
    // Requests go on either flip, so switching on leaves exactly one fresh request. A burnt pile
    // needs no request here: once its charcoal is gone, stepPhase moves it to GATHERING and asks
    // then.
    m_aSupplyRequests.clear();
    if (m_bActive && m_iPhase == GATHERING) askForFirewood();
    burnWorks::rebuildPanelOf(*this);
}

} // namespace ent
