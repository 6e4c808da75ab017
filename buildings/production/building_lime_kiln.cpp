/*
 * Takes a kiln through eight phases in a loop: six layers gathered in turn, a burn, and a wait
 * until the quicklime is fetched. update() drives it: stepPhase() lays a layer once enough input
 * has arrived, and burn() adds up the frame time and then puts the quicklime in stock.
 * askForPhaseInput() rewrites the supply requests from m_ePhase and m_bActive, so both must be set
 * before it is called. The extra smoke emitters copy the on and off state of the main one.
 */
#include "buildings/production/building_lime_kiln.h"

#include "buildings/production/burn_works.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/random.h"
#include "ent/particle_emitter.h"
#include "text/translated.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The smoke rises from the kiln's mouth: the framework's emitter at the
// first point, the extra ones at the others.
const vec3 kSmokePoints[] = {{11, 50, 11}, {11, 45, -4}, {0, 50, 10}, {20, 45, 20}};

} // namespace

building_lime_kiln::building_lime_kiln() { burnWorks::setBurnDefaults(*this); }

void building_lime_kiln::init()
{
    building::init();
    if (m_aParts.isEmpty()) addTownPart(*this, "building_lime_kiln.tst", "building_lime_kiln.build");
    m_iSkill = 3;
    m_bHasTransportOptions = true;
    m_vWoodStack = vec3(-10, 0, -50);
    m_vNailStack = vec3(0, 0, -40);
    m_vStoneStack = vec3(10, 0, -50);
    // Just a kiln at its first layer and without requests asks here; requests already present are
    // kept.
    if (m_bActive && m_ePhase == GATHER_CHARCOAL_1 && m_aSupplyRequests.isEmpty()) askForPhaseInput();
}

void building_lime_kiln::save(archive& ar)
{
    building::save(ar);
    ar.writeInt(m_ePhase);
    ar.writeInt(m_flBurnProgress);
    ar.writeBool(m_bActive);
    for (particle_emitter* smoke : m_apExtraEmitters) ar.writeEntRef(smoke);
}

void building_lime_kiln::load(archive& ar)
{
    building::load(ar);
    m_ePhase = burnWorks::readPhase(ar, *this, BURNT);
    m_flBurnProgress = burnWorks::readBurnProgress(ar, *this);
    ar.readBool(m_bActive);
    // A reference to anything but an emitter resolves to none.
    for (particle_emitter*& smoke : m_apExtraEmitters) {
        smoke = nullptr;
        ar.readEntRef(&smoke);
    }
}

void building_lime_kiln::update()
{
    if (m_eState == ACTIVE) {
        // The emitters must exist before stepPhase(), which can start the main one; syncing comes
        // last so that the extra ones switch in the same frame.
        if (!m_pEmitter) makeSmoke();
        stepPhase();
        if (m_ePhase == BURNING) burn();
        syncExtraSmoke();
    }
    building::update();
}

void building_lime_kiln::makeSmoke()
{
    m_pEmitter = burnWorks::makeSmoke(*this, kSmokePoints[0], SMOKE_PARTICLES);
    for (int i = 0; i < EXTRA_EMITTERS; ++i)
        m_apExtraEmitters[i] = burnWorks::makeSmoke(*this, kSmokePoints[i + 1], SMOKE_PARTICLES);
}

void building_lime_kiln::syncExtraSmoke()
{
    const auto* main = dynamic_cast<particle_emitter*>(m_pEmitter);
    if (!main) return;
    for (particle_emitter* smoke : m_apExtraEmitters)
        if (smoke) smoke->m_bActive = main->m_bActive;
}

void building_lime_kiln::stepPhase()
{
    if (isCharcoalPhase(m_ePhase))
        layCharcoal();
    else if (isGathering(m_ePhase))
        layLimestone();
    else if (m_ePhase == BURNT && m_bActive && getResourceAmount(resource::QUICKLIME, false, false) == 0.0f) {
        m_ePhase = GATHER_CHARCOAL_1;
        askForPhaseInput();
    }
}

void building_lime_kiln::layCharcoal()
{
    const float charcoal = getResourceAmount(resource::CHARCOAL, false, false);
    // A layer needs 2999 of the 3000 requested, so a tiny shortfall does not hold it up. All the
    // charcoal counted goes into the layer.
    if (charcoal < CHARCOAL_LAYER || !gpWorld) return;
    const int32_t laid = m_ePhase;
    addResource(resource::CHARCOAL, -charcoal);
    gpWorld->addResourceSpent(resource::CHARCOAL, charcoal);
    // Emptying sends the kiln back to its first layer; the layer just laid
    // decides where it goes on.
    clearResources(false);
    // From phase 2, clearResources() goes back to 0; laid + 1 then gives 3, and the request for
    // limestone replaces whatever clearResources() asked for.
    m_ePhase = laid + 1;
    askForPhaseInput();
}

void building_lime_kiln::layLimestone()
{
    const float limestone = getResourceAmount(resource::LIMESTONE, false, false);
    if (limestone < LIMESTONE_LAYER || !gpWorld) return;
    // Laying the last limestone turns phase 5 into 6, BURNING, for which askForPhaseInput() leaves
    // the list empty.
    m_ePhase += 1;
    addResource(resource::LIMESTONE, -limestone);
    gpWorld->addResourceSpent(resource::LIMESTONE, limestone);
    askForPhaseInput();
    if (m_ePhase == BURNING) startEmitter();
}

void building_lime_kiln::burn()
{
    if (!gpWorld) return;
    m_flBurnProgress += static_cast<float>(gpWorld->m_dFrameTime) * burnWorks::BURN_RATE;
    if (m_flBurnProgress < 1.0f) return;
    m_ePhase = BURNT;
    const float quicklime = randomFloat(QUICKLIME_MIN, QUICKLIME_MAX);
    addResource(resource::QUICKLIME, quicklime);
    gpWorld->addResourceProduced(resource::QUICKLIME, quicklime);
    stopEmitter();
    // Progress adds up from here, so without the reset the next charge would be done in its first
    // frame.
    m_flBurnProgress = 0.0f;
}

// The kiln asks for the input of the layer it waits for, and only while it
// is switched on; burning or burnt it asks for nothing.
void building_lime_kiln::askForPhaseInput()
{
    m_aSupplyRequests.clear();
    if (!m_bActive || !isGathering(m_ePhase)) return;
    const bool charcoal = isCharcoalPhase(m_ePhase);
    m_aSupplyRequests.push(supply_request{phaseInput(m_ePhase), charcoal ? CHARCOAL_TARGET : LIMESTONE_TARGET, 0, 0});
}

void building_lime_kiln::clearResources(const bool& onlyFree)
{
    // A burning kiln keeps its phase when its stock is cleared, so the burn still ends in
    // quicklime.
    if (m_ePhase != BURNING) {
        // A kiln sent back to its first layer asks for charcoal again, or it
        // would wait for ever for what it no longer requests.
        m_ePhase = GATHER_CHARCOAL_1;
        askForPhaseInput();
    }
    building::clearResources(onlyFree);
}

void building_lime_kiln::createNodes()
{
    if (!m_pWorkNode) m_pWorkNode = addNode(m_matWorld.transformPoint(vec3(36, 0, 10)), true, false, false, true);
    if (!m_pCartNode) m_pCartNode = addNode(m_matWorld.transformPoint(vec3(0, 0, -55)), true, false, false, true);
    building::createNodes();
}

NavNode* building_lime_kiln::getResourceNode(const int& type)
{
    if ((type == resource::CHARCOAL || type == resource::LIMESTONE) && m_pWorkNode) return m_pWorkNode;
    if (type == resource::QUICKLIME && m_pEntrance) return m_pEntrance;
    return building::getResourceNode(type);
}

bool building_lime_kiln::hasContents()
{
    // Laid layers have left the stock, so while later layers are gathered a zero total does not
    // mean an empty kiln.
    if (m_ePhase == GATHER_CHARCOAL_1 || m_ePhase == BURNING) return getTotalResourceAmount(false, false, false) > 0.0f;
    return true;
}

bool building_lime_kiln::canDemolish(wstr& reason)
{
    if (m_eState == ACTIVE) {
        // Once the first charcoal layer is laid, the kiln is locked until the burn ends; quicklime
        // waiting in a burnt one does not block here.
        const bool charged = m_ePhase >= GATHER_LIMESTONE_1 && m_ePhase <= BURNING;
        const bool started = m_ePhase == GATHER_CHARCOAL_1 && getTotalResourceAmount(true, true, false) > 0.0f;
        if (charged || started) {
            reason = translated("Need to finish burning first");
            return false;
        }
    }
    return building::canDemolish(reason);
}

void building_lime_kiln::startDemolish()
{
    wstr reason;
    // Asked before the base call, which may change the state that canDemolish() reads. If it
    // refuses, the extra smoke stays.
    const bool goes = canDemolish(reason);
    building::startDemolish();
    if (!goes) return;
    // The framework takes its own emitter away; the others go with it.
    for (particle_emitter*& smoke : m_apExtraEmitters) {
        if (smoke) smoke->m_bTrash = true;
        smoke = nullptr;
    }
}

void building_lime_kiln::forgetFreed(base* freed)
{
    // Drops the pointer to an emitter being freed, so that syncExtraSmoke() does not write to it
    // afterwards.
    for (particle_emitter*& smoke : m_apExtraEmitters)
        if (smoke && static_cast<base*>(smoke) == freed) smoke = nullptr;
}

wstr building_lime_kiln::getStatusText()
{
    wstr text = building::getStatusText();
    if (!text.isEmpty() || m_eState != ACTIVE || !m_bActive) return text;
    if (isCharcoalPhase(m_ePhase)) return translated("Gathering charcoal for current layer");
    if (isGathering(m_ePhase)) return translated("Gathering limestone for current layer");
    if (m_ePhase == BURNING) return translated("Burning limestone for quicklime");
    return translated("Burning complete");
}

// Switching off clears the requests at once but does not stop a burn, as update() burns without
// looking at m_bActive.
void building_lime_kiln::toggleActive()
{
    m_bActive = !m_bActive;
    askForPhaseInput();
    burnWorks::rebuildPanelOf(*this);
}

} // namespace ent
