
/*
 * Takes a dead citizen out of the world and builds the texts that name and describe a living one.
 * Death runs in a fixed order: the record and the message are made while the household is still
 * intact, then family, workplace and school are released, and last the citizen is flagged as
 * trash. Surnames for both the record and the displayed name come from one shared rule, so the two
 * agree.
 */
#include "app/localisation.h"
#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "core/calendar.h"
#include "ent/citizen.h"
#include "ent/citizen_looks.h"
#include "ent/family.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Children who moved out inherit the last member's money in equal shares;
// without any it goes to the town.
void passOnInheritance(family* f)
{
    const float money = f->m_flMoney;
    chunk_array<family*> heirs;
    // A household is pushed once per moved-out child living in it, so two such children under one
    // roof bring it two shares. With 900 and three entries, each entry adds 300.
    for (citizen* child : f->m_aChildrenMovedOut)
        if (child && child->m_pFamily && child->m_pFamily != f) heirs.push(child->m_pFamily);
    if (heirs.isEmpty()) {
        citizen::addMoneyFlow(money, 0);
    } else {
        for (family* heir : heirs) heir->m_flMoney += money / static_cast<float>(heirs.size());
    }
    // Paid out once: the emptied household keeps nothing to hand out again.
    f->m_flMoney = 0.0f;
}

// Orphans: the eldest child heads the household, the others become the
// head's brothers and sisters.
void passOnHousehold(family* f)
{
    // Nothing changes while a husband or wife remains, or when there is no child to take over.
    if (f->m_aChildren.isEmpty() || f->m_pHusband || f->m_pWife) return;
    citizen* head = f->m_aChildren[0];
    // The head leaves the child list before the rest is appended, otherwise the head would be
    // listed as their own sibling.
    f->m_aChildren.erase(0);
    chunk_array<citizen*>& siblings = head->m_iSex == citizen::MALE ? f->m_aHusbandSiblings : f->m_aWifeSiblings;
    if (head->m_iSex == citizen::MALE)
        f->m_pHusband = head;
    else
        f->m_pWife = head;
    siblings.append(f->m_aChildren);
    f->m_aChildren.clear();
}

} // namespace

// Wife's parents living in the household keep their own surname; everybody else goes by the
// family's. A parent whose own row is -1 also falls back to the family's.
int citizen::getFullNameSurnameRow() const
{
    if (!m_pFamily) return m_iSurname;
    if (m_iSurname != -1 && m_pFamily->m_aWifeParents.contains(const_cast<citizen*>(this))) return m_iSurname;
    return m_pFamily->m_iSurname;
}

void citizen::die(const int& cause)
{
    if (gpWorld) {
        deathRecord record;
        record.m_iFirstName = m_iFirstName;
        record.m_iSurname = getFullNameSurnameRow();
        record.m_iSex = m_iSex;
        record.m_iCause = cause;
        // The age is cut to whole years first: in world year 40 at age 62.7 this gives 40 - 62 =
        // -22, plus FIRST_YEAR.
        record.m_iBirthYear = gpWorld->getYear() - static_cast<int>(m_flAge) + FIRST_YEAR;
        record.m_iDeathYear = gpWorld->getYear() + FIRST_YEAR;
        record.m_pFamily = m_pFamily;
        gpWorld->m_aDeaths.push(record);
    }
    cancelQueuedTasks();

    wstr message;
    // Name and dwelling are both read through m_pFamily, so this must come before the household is
    // taken apart.
    getFullName(message, false);
    message += translated(" has died of old age", m_iSex == MALE ? "male@" : "female@");
    seams::frontEnd().postMessage(MESSAGE_WARNING, message, m_pFamily ? m_pFamily->m_pDwelling : nullptr, NO_TOWN);

    if (family* f = m_pFamily) {
        f->removeMember(this);
        // A brother or sister living with the head is listed there too; a
        // freed citizen must not stay behind in that list.
        f->m_aHusbandSiblings.removeAll(this);
        f->m_aWifeSiblings.removeAll(this);
        // Emptiness is tested after the removal, so the money moves on only with the last member's
        // death.
        if (f->m_aMembers.isEmpty()) passOnInheritance(f);
        passOnHousehold(f);
    }
    // passOnInheritance follows the pointers in this list, so a dead child must not stay in it.
    if (m_pParentFamily) m_pParentFamily->m_aChildrenMovedOut.removeAll(this);

    if (m_pWorkplace) {
        // The local pointer keeps the building reachable for the second call, whatever the first
        // does to m_pWorkplace.
        building* workplace = m_pWorkplace;
        workplace->fireWorker(this);
        workplace->removeLaborer(this);
        m_pWorkplace = nullptr;
    }
    leaveSchool();
    m_bTrash = true;
}

// Overwrites out and returns it. A row outside its name table just drops that part, and without a
// world the result is empty.
wstr& citizen::getFullName(wstr& out, const bool& initialOnly) const
{
    out = wstr();
    if (!gpWorld) return out;
    const chunk_array<wstr>& names = m_iSex == MALE ? gpWorld->m_aMaleNames : gpWorld->m_aFemaleNames;
    if (m_iFirstName >= 0 && m_iFirstName < names.size()) {
        const wstr& first = names[m_iFirstName];
        // An empty first name is skipped here, so no lone dot appears.
        if (initialOnly && first.length() > 0)
            out = first.left(1) + wstr(u".");
        else if (!initialOnly)
            out = first;
    }
    const int row = getFullNameSurnameRow();
    if (row >= 0 && row < gpWorld->m_aSurnames.size()) {
        const surnameRecord& s = gpWorld->m_aSurnames[row];
        out += wstr(u" ");
        out += m_iSex == MALE ? s.m_sMale : s.m_sFemale;
    }
    return out;
}

wstr& citizen::getOccupationText(wstr& out) const
{
    if (!m_pWorkplace)
        out = translated("unemployed");
    else if (m_pWorkplace->isLaborer(const_cast<citizen*>(this)))
        out = translated("laborer");
    else
        out = getCatalogueTitle(m_pWorkplace->getTypeName());
    return out;
}

wstr& citizen::getActivityText(wstr& out) const
{
    if (!m_pTask) {
        out = translated("Taking rest");
        return out;
    }
    out = m_pTask->getDescription();
    // The task's own description wins; the texts below are fallbacks for a task that gives none.
    if (out.length() > 0) return out;
    // Must be tested before the plain at-work case, which would also match these workers.
    if (m_bAtWork && m_pWorkplace && m_pWorkplace->isType(str("building_construction_department")))
        out = translated("Waiting for construction tasks");
    else if (m_bAtWork)
        out = translated("Working");
    else if (m_pTask->hasActions() && m_pTask->front()->m_iKind == ai::action::WORK_LOOP)
        out = translated("Going to work");
    else
        out = translated("Taking rest");
    return out;
}

citizenLooks::portraitLayers citizen::getPortraitLayers() const
{
    // Without a world there is no parts table to search, so -1 is passed on.
    const int moustacheBase =
        gpWorld ? citizenLooks::findPart(gpWorld->m_aPortraitParts, facePart::MOUSTACHE, true, facePart::AGE_BABY, 0)
                : -1;
    return citizenLooks::portraitFor(m_flAge, m_iSex, m_bPriest, m_aiBabyFace, m_aiChildFace, m_aiTeenFace,
                                     m_aiAdultFace, moustacheBase);
}

} // namespace ent
