/*
 * Builds small households, calls die() on their citizens and checks what is left in the death
 * register, the family, the treasury and the buildings, then checks the names, activity lines and
 * portrait values shown for a citizen. The death tests share deathWorld, one home with one family;
 * a test adds members, gives them roles and reads the same objects again after the death. Messages
 * and portrait requests are caught by recording objects placed in the world's seams, so the seam
 * has to be in place before the call whose output is checked. The portrait arithmetic is called
 * directly through citizenLooks, without a world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/localisation.h"
#include "app/morvena.h"
#include "buildings/catalogue.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/recording_seams.h"
#include "world/economy_stats.h"

namespace {

// Copies the characters up to the terminating zero into a std::u16string, which compares by
// content with the u literals in the checks.
std::u16string text(const wstr& s) { return std::u16string(s.c_str()); }

// Members are initialised in declaration order, so cw has to stay first: home and fam are made by
// calls on it. The constructor then links family and dwelling in both directions and gives the
// family surname row 0.
struct deathWorld {
    citizenWorld cw;
    testBuilding* home = cw.addBuilding(vec3());
    ent::family* fam = cw.addFamily();

    deathWorld()
    {
        fam->m_pDwelling = home;
        fam->m_iSurname = 0;
        home->m_pFamily = fam;
    }
    // Lists the new citizen in m_aMembers and, when a role list such as m_aChildren is passed, in
    // that list as well. The husband and wife pointers are left alone, so a test that needs a head
    // of the household sets them itself.
    ent::citizen* member(int sex, float age, chunk_array<ent::citizen*>* role = nullptr)
    {
        ent::citizen* c = cw.addCitizen(sex, age, home, fam);
        fam->m_aMembers.push(c);
        if (role) role->push(c);
        return c;
    }
};

} // namespace

// The register records names, sex, cause and the years as shown; the
// message names the dead with the text of its sex.
TEST(CitizenDeath, RegisterAndMessage)
{
    deathWorld d;
    worldState& w = d.cw.h.world();
    // Declared before the seam that refers to it, so it is destroyed after the seam.
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(w.m_seams, frontEnd);
    ent::citizen* man = d.member(1, 75.6f);
    d.fam->m_pHusband = man;
    man->m_iFirstName = 2;
    w.m_iYear = 60;
    man->die(0);
    ASSERT_EQ(w.m_aDeaths.size(), 1);
    const deathRecord& r = w.m_aDeaths[0];
    EXPECT_EQ(r.m_iFirstName, 2);
    EXPECT_EQ(r.m_iSurname, 0);
    EXPECT_EQ(r.m_iSex, 1);
    EXPECT_EQ(r.m_iCause, 0);
    // Only whole years of age count: the shown death year 1781 less 75 of the 75.6 years gives
    // 1706.
    EXPECT_EQ(r.m_iBirthYear, 1706);
    EXPECT_EQ(r.m_iDeathYear, 1781);
    EXPECT_EQ(r.m_pFamily, d.fam);
    // die() marks the citizen as trash and leaves the object readable, which the checks after a
    // death in these tests rely on.
    EXPECT_TRUE(man->m_bTrash);
    EXPECT_EQ(d.fam->m_pHusband, nullptr);
    EXPECT_FALSE(d.fam->m_aMembers.contains(man));

    // The text is looked up with the context of the sex.
    morvena ui;
    ui.m_aLanguages.push(new language(str("Test")));
    morvena* previous = gpMorvena;
    gpMorvena = &ui;
    loadLanguage(str("Test"), chunk_array<textRecord>{
                                  textRecord(str("female@ has died of old age"), wstr(u" passed away (f)")),
                                  textRecord(str("male@ has died of old age"), wstr(u" passed away (m)")),
                              });
    selectLanguage(str("Test"));
    // The man died before this language was installed, so his message keeps the plain English text
    // after the @ sign. The woman's death looks up the key with the female prefix and finds the
    // record ending in (f).
    ent::citizen* woman = d.member(0, 80.0f);
    woman->m_iFirstName = 1;
    woman->die(0);
    // Restored before the next ASSERT, because a failing ASSERT returns from the test at once and
    // would leave the global pointing at the destroyed local ui.
    gpMorvena = previous;
    ASSERT_EQ(frontEnd.m_aMessages.size(), 2u);
    EXPECT_EQ(text(frontEnd.m_aMessages[0].m_sText), u"Taras Koval has died of old age");
    EXPECT_EQ(text(frontEnd.m_aMessages[1].m_sText), u"Maria Kovalova passed away (f)");
    for (const recordingFrontEnd::message& m : frontEnd.m_aMessages) {
        EXPECT_EQ(m.m_iKind, MESSAGE_WARNING);
        EXPECT_EQ(m.m_iTown, NO_TOWN);
        EXPECT_EQ(m.m_pTarget, d.home);
    }
}

// The last member's money goes to the families of the children who moved
// out in equal shares, or to the treasury when there are none.
TEST(CitizenDeath, Inheritance)
{
    deathWorld d;
    d.fam->m_flMoney = 100.0f;
    ent::family* sonsFamily = d.cw.addFamily();
    ent::family* daughtersFamily = d.cw.addFamily();
    ent::citizen* son = d.cw.addCitizen(1, 40.0f, nullptr, sonsFamily);
    ent::citizen* daughter = d.cw.addCitizen(0, 38.0f, nullptr, daughtersFamily);
    sonsFamily->m_flMoney = 10.0f;
    d.fam->m_aChildrenMovedOut.push(son);
    d.fam->m_aChildrenMovedOut.push(daughter);
    // Only the son gets a link back to the parents' family. The daughter is paid without one, so
    // the shares follow m_aChildrenMovedOut; the son's link matters for his own death below.
    son->m_pParentFamily = d.fam;
    ent::citizen* widow = d.member(0, 80.0f);
    d.fam->m_pWife = widow;
    widow->die(0);
    // The 100 is split into two shares of 50: the son's family goes from 10 to 60 and the
    // daughter's from 0 to 50.
    EXPECT_FLOAT_EQ(sonsFamily->m_flMoney, 60.0f);
    EXPECT_FLOAT_EQ(daughtersFamily->m_flMoney, 50.0f);

    // A child who moved out and dies leaves the parents' list.
    son->die(0);
    EXPECT_FALSE(d.fam->m_aChildrenMovedOut.contains(son));

    deathWorld alone;
    alone.fam->m_flMoney = 40.0f;
    worldState& w = alone.cw.h.world();
    w.m_flTreasury = 5.0f;
    // The first death must move no money, since another member is still alive. Only the second one
    // empties the family, and then the 40 joins the 5 already in the treasury to make 45.
    ent::citizen* last = alone.member(1, 85.0f);
    ent::citizen* still = alone.member(0, 85.0f);
    last->die(0);
    EXPECT_FLOAT_EQ(w.m_flTreasury, 5.0f);
    EXPECT_FLOAT_EQ(w.m_moneyThisYear.income(), 0.0f);
    still->die(0);
    EXPECT_FLOAT_EQ(w.m_flTreasury, 45.0f);
    EXPECT_EQ(alone.fam->m_flMoney, 0.0f);
    // Counted as income of no particular kind.
    EXPECT_FLOAT_EQ(w.m_moneyThisYear.income(), 40.0f);
    EXPECT_FLOAT_EQ(w.m_moneyThisYear.expenses(), 0.0f);
    // The total holds the 40, yet each single field from MESSENGERS up to FIELDS stays at zero.
    // The field number is printed on failure.
    for (int f = moneyStats::MESSENGERS; f < moneyStats::FIELDS; ++f)
        EXPECT_EQ(w.m_moneyThisYear[static_cast<moneyStats::field>(f)], 0.0f) << f;
}

// Orphans: the eldest child heads the household and the others become the
// head's brothers and sisters.
TEST(CitizenDeath, SuccessionRegroupsSiblings)
{
    // Run once with a male and once with a female eldest, because the sex decides both the pointer
    // that is filled and the sibling list that is used: a son becomes m_pHusband with
    // m_aHusbandSiblings, a daughter m_pWife with m_aWifeSiblings.
    for (int eldestSex : {1, 0}) {
        deathWorld d;
        ent::citizen* widow = d.member(0, 70.0f);
        d.fam->m_pWife = widow;
        ent::citizen* eldest = d.member(eldestSex, 16.0f, &d.fam->m_aChildren);
        ent::citizen* b = d.member(1, 12.0f, &d.fam->m_aChildren);
        ent::citizen* c = d.member(0, 9.0f, &d.fam->m_aChildren);
        widow->die(0);
        EXPECT_TRUE(d.fam->m_aChildren.isEmpty());
        // A reference and not a copy, so the check after b's death sees the list as it is then.
        // The order of the children is kept as well: b comes before c.
        const chunk_array<ent::citizen*>& siblings = eldestSex ? d.fam->m_aHusbandSiblings : d.fam->m_aWifeSiblings;
        EXPECT_EQ(eldestSex ? d.fam->m_pHusband : d.fam->m_pWife, eldest);
        ASSERT_EQ(siblings.size(), 2);
        EXPECT_EQ(siblings[0], b);
        EXPECT_EQ(siblings[1], c);
        // A sibling who dies leaves that list.
        b->die(0);
        EXPECT_FALSE(siblings.contains(b));
    }

    // With a parent left nothing changes.
    deathWorld d;
    ent::citizen* husband = d.member(1, 70.0f);
    ent::citizen* wife = d.member(0, 60.0f);
    d.fam->m_pHusband = husband;
    d.fam->m_pWife = wife;
    ent::citizen* child = d.member(1, 10.0f, &d.fam->m_aChildren);
    husband->die(0);
    EXPECT_EQ(d.fam->m_pWife, wife);
    EXPECT_EQ(d.fam->m_aChildren.size(), 1);
    EXPECT_EQ(d.fam->m_aChildren[0], child);
}

// The dead leave their job, laborer post and school.
TEST(CitizenDeath, LeavesWorkAndSchool)
{
    deathWorld d;
    testBuilding* mill = d.cw.addBuilding(vec3(100, 0, 0));
    testBuilding* school = d.cw.addBuilding(vec3(100, 0, 0));
    school->m_bSchool = true;
    ent::citizen* worker = d.member(1, 50.0f);
    // Worker and laborer hold the same m_pWorkplace but stand in different lists of the mill, so
    // die() has to clear both kinds of entry. The manager is known to the mill through
    // setManager() alone; no workplace is set for him here.
    worker->m_pWorkplace = mill;
    mill->addWorker(worker);
    ent::citizen* laborer = d.member(1, 50.0f);
    laborer->m_pWorkplace = mill;
    mill->m_aLaborers.push(laborer);
    ent::citizen* pupil = d.member(0, 12.0f);
    pupil->m_pSchool = school;
    school->m_aPupils.push(pupil);
    ent::citizen* manager = d.member(1, 50.0f);
    mill->setManager(manager);
    // Gives the worker a queued walk to the mill, so that the empty queue checked at the end is
    // the result of the death and not the starting state.
    auto queued = std::make_shared<ai::task>();
    queued->addWalkAndWait(mill->m_pEntrance, 1.0f, -1);
    worker->m_aTaskQueue.push(queued);
    for (ent::citizen* c : {worker, laborer, pupil, manager}) c->die(0);
    EXPECT_FALSE(mill->isWorker(worker));
    EXPECT_FALSE(mill->isLaborer(laborer));
    EXPECT_EQ(mill->m_pManager, nullptr);
    EXPECT_FALSE(school->m_aPupils.contains(pupil));
    EXPECT_TRUE(worker->m_aTaskQueue.isEmpty());
}

// Full names: initials, the family's row, a wife's parent's own row; an
// unset index gives an empty part and never reads outside the lists.
TEST(CitizenTexts, FullName)
{
    deathWorld d;
    ent::citizen* man = d.member(1, 40.0f);
    man->m_iFirstName = 0;
    ent::citizen* woman = d.member(0, 40.0f);
    woman->m_iFirstName = 3;
    // Both grandparents carry surname row 1, but only a wife's parent uses it: she reads
    // Shevchenko, while the husband's father below takes the family's row 0 and reads Koval.
    ent::citizen* grandma = d.member(0, 70.0f, &d.fam->m_aWifeParents);
    grandma->m_iFirstName = 1;
    grandma->m_iSurname = 1;
    ent::citizen* grandpa = d.member(1, 72.0f, &d.fam->m_aHusbandParents);
    grandpa->m_iFirstName = 2;
    grandpa->m_iSurname = 1;
    // Has neither a family nor a valid first name, so both parts are empty and the result has no
    // separating space either.
    ent::citizen* nobody = d.cw.addCitizen(1, 30.0f);
    nobody->m_iFirstName = -1;
    // Index 99 lies past the first names while the family's surname is valid. The first part is
    // empty, no dot is added although an initial is asked for, and the space before the surname
    // stays.
    ent::citizen* broken = d.member(0, 30.0f);
    broken->m_iFirstName = 99;
    struct nameCase {
        ent::citizen* c;
        bool initial;
        std::u16string expected;
    };
    for (const nameCase& n : std::vector<nameCase>{{man, false, u"Ivan Koval"},
                                                   {man, true, u"I. Koval"},
                                                   {woman, false, u"Hanna Kovalova"},
                                                   {grandma, false, u"Maria Shevchenko"},
                                                   {grandpa, false, u"Taras Koval"},
                                                   {nobody, false, u""},
                                                   {broken, true, u" Kovalova"}}) {
        wstr out;
        EXPECT_EQ(text(n.c->getFullName(out, n.initial)), n.expected);
    }
}

// Occupation and activity lines.
TEST(CitizenTexts, OccupationAndActivity)
{
    deathWorld d;
    testBuilding* mill = d.cw.addBuilding(vec3(100, 0, 0));
    mill->m_sTypeName = str("building_windmill");
    testBuilding* department = d.cw.addBuilding(vec3(100, 0, 0));
    department->m_sTypeName = str("building_construction_department");
    ent::citizen* c = d.member(1, 30.0f);
    wstr out;
    EXPECT_EQ(text(c->getOccupationText(out)), u"unemployed");
    c->m_pWorkplace = mill;
    mill->m_aLaborers.push(c);
    EXPECT_EQ(text(c->getOccupationText(out)), u"laborer");
    // Off the laborer list but with the same workplace, the citizen is named by the title of the
    // building instead.
    mill->m_aLaborers.clear();
    EXPECT_EQ(text(c->getOccupationText(out)), text(getCatalogueTitle(str("building_windmill"))));

    // One row sets up the task, its front action, the at-work flag and the workplace. The type and
    // frontKind fields are used only when task is true.
    struct activityCase {
        const char* name;
        bool task;
        int type;
        int frontKind;
        bool atWork;
        testBuilding* workplace;
        std::u16string expected;
    };
    // The department and at-work rows differ only in the workplace, so the construction department
    // takes precedence over the plain working text. Away from work, a front action of WORK_LOOP
    // separates going to work from taking rest.
    const std::vector<activityCase> cases = {
        {"no task", false, 0, 0, false, mill, u"Taking rest"},
        {"department", true, 0, 0, true, department, u"Waiting for construction tasks"},
        {"at work", true, 0, 0, true, mill, u"Working"},
        {"going to work", true, 0, ai::action::WORK_LOOP, false, mill, u"Going to work"},
        {"other", true, 0, 0, false, mill, u"Taking rest"},
    };
    for (const activityCase& a : cases) {
        // A new task for each row keeps the front action of the row before from deciding the text.
        c->m_pTask = nullptr;
        if (a.task) {
            c->m_pTask = std::make_shared<ai::task>();
            c->m_pTask->m_iType = a.type;
            c->m_pTask->addAction(mill->m_pEntrance, 0.0f, mill, a.frontKind, false, -1, nullptr, 0.0f);
        }
        c->m_bAtWork = a.atWork;
        c->m_pWorkplace = a.workplace;
        EXPECT_EQ(text(c->getActivityText(out)), a.expected) << a.name;
    }
    // A described task reads as its description.
    c->m_pTask = std::make_shared<ai::task>();
    c->m_pTask->m_iType = 76;
    c->m_pTask->addWalkAndWait(mill->m_pEntrance, 0.0f, -1);
    const wstr described = c->m_pTask->getDescription();
    if (described.length() > 0) {
        EXPECT_EQ(text(c->getActivityText(out)), text(described));
    }
    c->m_pTask = nullptr;
}

// Portrait layers by age and sex, the moustache rule and the wrinkles.
TEST(CitizenTexts, PortraitValues)
{
    // The values show which slot was picked: the tens digit tells the age group and the rest the
    // position. In the adult array slot 0 is the neck, slot 1 the head and slot 6 the moustache.
    const short baby[5] = {1, 2, 3, 4, 5}, child[5] = {11, 12, 13, 14, 15}, teen[5] = {21, 22, 23, 24, 25};
    short adult[9] = {30, 31, 32, 33, 34, 35, 120, 37, 38};
    const int base = 100;
    struct layerCase {
        float age;
        int expectedHead;
        int neck;
    };
    // The ages sit on the limits: 1.5 already uses the child face, 12 the teen face and 18 the
    // adult one. The neck is a layer of its own for adults only, and -1 means that a layer is
    // absent.
    for (const layerCase l : {layerCase{1.0f, 1, -1}, layerCase{1.5f, 11, -1}, layerCase{12.0f, 21, -1},
                              layerCase{17.9f, 21, -1}, layerCase{18.0f, 31, 30}}) {
        const citizenLooks::portraitLayers p =
            citizenLooks::portraitFor(l.age, 0, false, baby, child, teen, adult, base);
        EXPECT_EQ(p.m_iHead, l.expectedHead) << l.age;
        EXPECT_EQ(p.m_iNeck, l.neck) << l.age;
        if (l.age < 18.0f) {
            EXPECT_EQ(p.m_iMoustache, -1);
            EXPECT_EQ(p.m_iWrinkles, -1);
            EXPECT_EQ(p.m_iEyebrows, -1);
        }
    }
    struct moustacheCase {
        float age;
        int sex;
        bool priest;
        int m;
        int expected;
    };
    // Values are offsets from base 100. At 25, offset 20 becomes 20 % 11 + 2 = 11, so 111 is
    // shown, while offset 12 stays as it is. At 20 the choice is narrower: 107 gives 101 and 106
    // gives 100. A priest or a man of 31 keeps 120.
    for (const moustacheCase m : {moustacheCase{20.0f, 1, false, 107, 101}, moustacheCase{20.0f, 1, false, 106, 100},
                                  moustacheCase{25.0f, 1, false, 120, 100 + (20 % 11) + 2},
                                  moustacheCase{25.0f, 1, false, 112, 112}, moustacheCase{25.0f, 1, true, 120, 120},
                                  moustacheCase{31.0f, 1, false, 120, 120}, moustacheCase{40.0f, 0, false, -1, -1}}) {
        EXPECT_EQ(citizenLooks::moustacheShown(m.age, m.sex, m.priest, base, m.m), m.expected) << m.age << " " << m.m;
    }
    // The same rule reached through portraitFor(): slot 6 now holds 106, which at 19 is shown as
    // 100.
    adult[6] = 106;
    EXPECT_EQ(citizenLooks::portraitFor(19.0f, 1, false, baby, child, teen, adult, base).m_iMoustache, 100);

    // The amounts fit a straight rise of 0.05 a year from 30 to 80: at 55 it is 25 * 0.05 = 1.25.
    // Beyond 80 it stays at 2.5.
    for (const auto& [age, amount] : std::vector<std::pair<float, float>>{
             {20.0f, 0.0f}, {30.0f, 0.0f}, {55.0f, 1.25f}, {80.0f, 2.5f}, {95.0f, 2.5f}})
        EXPECT_NEAR(citizenLooks::wrinklesAmount(age), amount, 1e-6f) << age;

    // The face fills the scaled rectangle from its bottom-left corner.
    const citizenLooks::rect4 r = citizenLooks::portraitRect(100, 50, 64, 80, 800, 600, 1.0f);
    EXPECT_FLOAT_EQ(r.x, 2.0f * 100 / 800 - 1.0f + 64.0f / 800);
    EXPECT_FLOAT_EQ(r.y, 1.0f - 2.0f * 50 / 600 - 80.0f / 600);
    EXPECT_FLOAT_EQ(r.w, 64.0f / 800);
    EXPECT_FLOAT_EQ(r.h, 80.0f / 600);
    // At scale 0.95 the half height shrinks from 0.1333 to 0.1267, so the centre has to move down
    // from 0.7 to about 0.6933 to keep the bottom edge at 0.5667.
    const citizenLooks::rect4 small = citizenLooks::portraitRect(100, 50, 64, 80, 800, 600, 0.95f);
    EXPECT_FLOAT_EQ(small.w, 0.95f * 64 / 800);
    // Its bottom edge stays on the rectangle's bottom edge.
    EXPECT_NEAR(small.y - small.h, r.y - r.h, 1e-6f);
}

// The portrait button hands the renderer the rectangle, the background
// choice and the face of the citizen's age; a baby girl shows the boys'
// baby records.
TEST(CitizenTexts, PortraitButtonRequest)
{
    citizenWorld cw;
    ent::citizen* girl = cw.addCitizen(0, 1.0f);
    recordingDraw renderer;
    scopedSeam<drawSeam> useRenderer(cw.h.world().m_seams, renderer);
    girl->drawPortraitButton(vec2(10, 20), vec2(64, 64), true, false, 0.5f);
    // The same citizen is aged between the two calls, so the second request must pick the adult
    // face from the current age.
    girl->m_flAge = 55.0f;
    girl->drawPortraitButton(vec2(10, 20), vec2(64, 64), false, true, 1.0f);
    const std::vector<ent::portraitRequest>& requests = renderer.m_aPortraits;
    ASSERT_EQ(requests.size(), 2u);
    const ent::portraitRequest& baby = requests[0];
    EXPECT_TRUE(baby.m_bFramed);
    EXPECT_FALSE(baby.m_bButton);
    EXPECT_EQ(baby.m_flOpacity, 0.5f);
    // The scale is taken from the citizen's walk speed, so it is compared with that field and not
    // with a fixed number.
    EXPECT_EQ(baby.m_flScale, girl->m_flWalkSpeed);
    EXPECT_EQ(baby.m_layers.m_iHead, girl->m_aiBabyFace[0]);
    // The head layer is an index into the world's portrait parts, which is how the test finds out
    // whether the record is a boys' one.
    EXPECT_TRUE(cw.h.world().m_aPortraitParts[baby.m_layers.m_iHead].m_bMale);
    EXPECT_EQ(baby.m_layers.m_iNeck, -1);
    EXPECT_EQ(baby.m_flWrinkles, 0.0f);
    const ent::portraitRequest& grown = requests[1];
    EXPECT_EQ(grown.m_layers.m_iNeck, girl->m_aiAdultFace[0]);
    EXPECT_EQ(grown.m_layers.m_iMoustache, -1);
    EXPECT_NEAR(grown.m_flWrinkles, 1.25f, 1e-6f);
}
