/*
 * Runs a grave plot from placing to burial. m_iGraveModel holds its state: -1 means empty, and a
 * number from 0 up both marks the plot taken and picks the gravestone. While active and empty,
 * update moves the first record of the world's death queue into the plot's own fields and swaps
 * the visible part, so later name and year texts need no citizen. init builds the two parts that
 * the swap relies on, and save and load carry the same seven numbers in the same order.
 */
#include "buildings/town/building_grave.h"

#include <cstdio>

#include "buildings/building_placement.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace ent {

chunk_array<int> gaGraveModels;

namespace {

// A plot at rest reaches this far above its ground.
constexpr float kPlotHeight = 20.0f;

void fillGraveModels()
{
    if (!gaGraveModels.isEmpty()) return;
    for (int i = 1; i <= building_grave::GRAVE_MODELS; ++i) {
        char name[40];
        // Variant numbers start at 1 and slots at 0: var01 lands in slot 0 and var12 in slot 11,
        // the range load accepts for m_iGraveModel.
        std::snprintf(name, sizeof name, "building_grave_var%02d.tst", i);
        gaGraveModels.push(townParts::modelIndex(name));
    }
}

} // namespace

building_grave::building_grave()
{
    m_bNoConstruction = true;
    m_iMaxWorkers = 0;
    m_iMaxLaborers = 0;
    m_bNoStorage = true;
    fillGraveModels();
}

// Part 0 is the bare plot and part 1 the gravestone, and just one of them is visible. Both start
// with the plot model; a taken plot gets its stone's model here, an empty one later in
// showGravestone.
void building_grave::init()
{
    townParts::deleteParts(*this);
    const int plot = townParts::modelIndex("building_grave.tst");
    townParts::addPart(*this, plot, -1);
    townParts::addPart(*this, plot, -1);
    if (isTaken()) {
        m_aParts[0]->m_bVisible = false;
        m_aParts[1]->m_iModel = gaGraveModels.isEmpty() ? -1 : gaGraveModels[m_iGraveModel];
    } else {
        m_aParts[1]->m_bVisible = false;
    }
    m_bNoConstruction = true;
}

void building_grave::showGravestone()
{
    if (m_aParts.size() < 2) return;
    m_aParts[1]->m_iModel = gaGraveModels[m_iGraveModel];
    m_aParts[0]->m_bVisible = false;
    m_aParts[1]->m_bVisible = true;
}

void building_grave::update()
{
    if (m_eState == ACTIVE && gpWorld) {
        chunk_array<deathRecord>& waiting = gpWorld->m_aDeaths;
        if (!isTaken() && !waiting.isEmpty() && !gaGraveModels.isEmpty()) {
            // Setting this makes isTaken true, so the plot takes no second record. With twelve
            // models the remainder runs from 0 to 11.
            m_iGraveModel = static_cast<int32_t>(gameRandom() % static_cast<unsigned>(gaGraveModels.size()));
            const deathRecord& oldest = waiting[0];
            m_iFirstName = oldest.m_iFirstName;
            m_iSurname = oldest.m_iSurname;
            m_iSex = oldest.m_iSex;
            m_iCause = oldest.m_iCause;
            m_iBirthYear = oldest.m_iBirthYear;
            m_iDeathYear = oldest.m_iDeathYear;
            // Erased only after the copies, because oldest refers into this array.
            waiting.erase(0, 1);
            showGravestone();
        }
        const bool lifted = !m_aParts.isEmpty() && !m_aParts[0]->m_aInstances.isEmpty();
        // Ground height plus 20: an instance value of 3.5 gives a box top of 23.5, and without
        // instances it is 20.
        m_vBoxMax.y = (lifted ? m_aParts[0]->m_aInstances[0] : 0.0f) + kPlotHeight;
    }
    building::update();
}

void building_grave::createNodes()
{
    addNode(m_matWorld.transformPoint(vec3(20.0f, 0.0f, 0.0f)), true, false, false, true);
    building::createNodes();
}

bool building_grave::checkPlacement(placementFlags& flags)
{
    // The base's verdict is dropped; only the flags listed below refuse a grave.
    building::checkPlacement(flags);
    const placementState* ghost = worldPlacement();
    if (ghost && ghost->m_iGhostTreeCount > 0) flags[placementFlags::GRAVE_NOT_CLEARED] = true;
    for (int refusal : {placementFlags::OCCUPIED, placementFlags::INACCESSIBLE, placementFlags::ON_WATER,
                        placementFlags::UNEVEN, placementFlags::GRAVE_NOT_CLEARED})
        if (flags[refusal]) return false;
    return true;
}

wstr building_grave::getBuriedName() const
{
    wstr name;
    if (!gpWorld) return name;
    const bool male = m_iSex == citizen::MALE;
    const chunk_array<wstr>& firstNames = male ? gpWorld->m_aMaleNames : gpWorld->m_aFemaleNames;
    if (m_iFirstName >= 0 && m_iFirstName < firstNames.size()) name = firstNames[m_iFirstName];
    if (m_iSurname >= 0 && m_iSurname < gpWorld->m_aSurnames.size()) {
        name += wstr(u" ");
        name += male ? gpWorld->m_aSurnames[m_iSurname].m_sMale : gpWorld->m_aSurnames[m_iSurname].m_sFemale;
    }
    return name;
}

wstr building_grave::getYearsText() const
{
    char years[40];
    std::snprintf(years, sizeof years, "%i - %i", m_iBirthYear, m_iDeathYear);
    return wstr(years);
}

void building_grave::save(archive& ar)
{
    building::save(ar);
    for (int32_t value : {m_iGraveModel, m_iFirstName, m_iSurname, m_iSex, m_iCause, m_iBirthYear, m_iDeathYear})
        ar.writeInt(value);
}

void building_grave::load(archive& ar)
{
    building::load(ar);
    for (int32_t* value :
         {&m_iGraveModel, &m_iFirstName, &m_iSurname, &m_iSex, &m_iCause, &m_iBirthYear, &m_iDeathYear})
        ar.readInt(*value);
    // -1 stays, as an empty plot. Any other stray number, such as 12, becomes 0, so the plot stays
    // taken and keeps its burial.
    if (m_iGraveModel < -1 || m_iGraveModel >= GRAVE_MODELS) {
        logLine("WARNING: %s: gravestone %d is none of the %d; the first is shown", m_sTypeName.c_str(), m_iGraveModel,
                GRAVE_MODELS);
        m_iGraveModel = 0;
    }
}

} // namespace ent
