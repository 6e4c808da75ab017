/*
 * Checks which status line a building shows, and in which language. The fixture spawns sites,
 * offices and forestries into a headless world; a test then sets the queue, the current project,
 * the town totals or the site's own flags, refreshes the forester count and compares what
 * getStatusText returns. Many scenes meet the conditions of several lines at once, so the expected
 * text also fixes the order of the rules: trees, pause, missing material, queue, builders. The
 * rows of the table share one world, so each scene is torn down before the next is built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/localisation.h"
#include "app/morvena.h"
#include "buildings/building.h"
#include "core/log.h"
#include "ent/citizen.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::building;
using ent::resource;

struct forestry : building {
    const char* className() const override { return "building_forestry"; }
    bool isForestry() const override { return true; }
};
struct constructionOffice : building {
    bool isConstructionOffice() const override { return true; }
};

std::u16string text(const wstr& s) { return std::u16string(s.c_str()); }

// A town with a construction queue, builders' offices and forestries.
class BuildingStatus : public ::testing::Test {
protected:
    building* at(int32_t state)
    {
        auto* b = hw.spawn(new building());
        b->m_eState = state;
        return b;
    }
    // A site the builders work on now.
    building* current()
    {
        // m_pCurrentProject stays null here. With no current project named, the first in the queue
        // counts as the one being built.
        building* b = at(building::CONSTRUCTION);
        hw.world().m_aProjects.push(b);
        return b;
    }
    // Workers are real citizens, while wanted workers are just a number, and neither changes the
    // other: (0, 2) is an empty office that is hiring, (2) a staffed one with no vacancies.
    template <class Kind>
    Kind* withWorkers(int workers, int wanted = 0)
    {
        auto* b = hw.spawn(new Kind());
        b->m_eState = building::ACTIVE;
        b->m_iWantedWorkers = wanted;
        for (int i = 0; i < workers; ++i) b->addWorker(hw.spawn(new ent::citizen()));
        return b;
    }
    headlessMapView hw;
};

TEST_F(BuildingStatus, TheFirstRuleThatAppliesGivesTheLine)
{
    uiMapView& world = hw.world();
    // A year lasts 20000 units of game time, so a month is about 1667: 2.5 months fall in
    // mid-March and 5.5 in mid-June.
    const double month = 20000.0 / 12.0;
    const struct {
        const char* what;
        // The scene is built when its row comes up. Built earlier, the foresters and builders of
        // one row would count in another.
        std::function<building*()> setUp;
        std::u16string expected;
    } rows[] = {
        {"trees without foresters",
         [&] {
             building* b = at(building::CLEARING_TREES);
             b->m_aTreesToRemove.push(1);
             return b;
         },
         u"No foresters to remove trees"},
        {"trees with one forester, queued and paused as well",
         [&] {
             // One forester is one short of the two needed. The site is also second in the queue
             // and paused, so the tree rule comes before both.
             withWorkers<forestry>(1);
             building* first = at(building::CONSTRUCTION);
             building* b = at(building::CONSTRUCTION);
             world.m_aProjects.push(first);
             world.m_aProjects.push(b);
             b->m_bPaused = true;
             b->m_aTreesToRemove.push(1);
             return b;
         },
         u"Need at least 2 foresters to remove trees"},
        {"trees with a forestry of three",
         [&] {
             // 1 + 3 foresters are enough, and the five entries in m_aTreesToRemove give the 5 in
             // the line.
             withWorkers<forestry>(1);
             withWorkers<forestry>(3);
             building* b = at(building::CONSTRUCTION);
             for (int tree : {1, 2, 3, 4, 5}) b->m_aTreesToRemove.push(tree);
             return b;
         },
         u"Removing trees. 5 left"},
        {"paused, though first in the queue and nobody builds",
         [&] {
             // Without the pause this site would report that no builders are hired.
             building* b = at(building::CONSTRUCTION);
             world.m_aProjects.push(b);
             b->m_bPaused = true;
             return b;
         },
         u"Construction is paused"},
        {"behind another project",
         [&] {
             world.m_aProjects.push(at(building::CONSTRUCTION));
             building* b = at(building::CONSTRUCTION);
             world.m_aProjects.push(b);
             return b;
         },
         u"In queue"},
        {"alone in the queue but not the project being built",
         [&] {
             // The current project is not in the queue at all, yet it still makes the head of the
             // queue wait.
             building* b = at(building::CONSTRUCTION);
             world.m_aProjects.push(b);
             world.m_pCurrentProject = at(building::CONSTRUCTION);
             return b;
         },
         u"In queue"},
        {"the site the builders serve, though another heads the queue",
         [&] {
             // The reverse case: being the current project outweighs second place, so the site
             // gets past the queue rule and stops at the builders rule, as there is no office.
             world.m_aProjects.push(at(building::CONSTRUCTION));
             building* b = at(building::CONSTRUCTION);
             world.m_aProjects.push(b);
             world.m_pCurrentProject = b;
             return b;
         },
         u"No builders hired"},
        {"passed over behind the site being built: the material it needs exists nowhere",
         [&] {
             // This site is neither first nor current and would read "In queue", but the missing
             // nails are reported before that.
             building* first = at(building::CONSTRUCTION);
             world.m_aProjects.push(first);
             building* b = at(building::CONSTRUCTION);
             world.m_aProjects.push(b);
             world.m_pCurrentProject = first;
             b->m_aNeededResources.push(resource{resource::NAIL, 5, false, false});
             return b;
         },
         u"Can't find Nail anywhere"},
        {"the material it needs exists nowhere",
         [&] {
             building* b = at(building::CONSTRUCTION);
             world.m_aProjects.push(b);
             // Nail comes first in the list of needs and has no entry in the totals, so it is the
             // one named, although there is hardly any wood either.
             b->m_aNeededResources.push(resource{resource::NAIL, 5, false, false});
             b->m_aNeededResources.push(resource{resource::WOOD, 5, false, false});
             world.m_aResourceTotals.push(resourceTotal{resource::WOOD, 0.0005f});
             return b;
         },
         u"Can't find Nail anywhere"},
        {"the material it needs is somewhere in town",
         [&] {
             building* b = at(building::CONSTRUCTION);
             world.m_aProjects.push(b);
             b->m_aNeededResources.push(resource{resource::NAIL, 5, false, false});
             // One nail against the five needed is enough to pass: the rule asks whether the
             // material exists, not whether it suffices.
             world.m_aResourceTotals.push(resourceTotal{resource::NAIL, 1.0f});
             return b;
         },
         u"No builders hired"},
        {"an office wants builders",
         [&] {
             withWorkers<constructionOffice>(0, 2);
             return current();
         },
         u"Looking for builders"},
        {"builders at work",
         [&] {
             withWorkers<constructionOffice>(2);
             return current();
         },
         u"Construction in progress"},
        {"builders taking it down",
         [&] {
             withWorkers<constructionOffice>(1);
             building* b = current();
             b->m_bDemolishing = true;
             return b;
         },
         u"Demolition in progress"},
        {"a full hay dryer in March",
         [&] {
             hw.setGameTime(2.5 * month);
             building* b = at(building::ACTIVE);
             b->m_sTypeName = "building_hay_dryer";
             // The qualified call runs the base class version directly, so nothing that building
             // itself does on a delivery takes part.
             b->ent::base::addResource(resource::HAY, 6000);
             return b;
         },
         u"Not a mowing season"},
        {"a full hay dryer in June",
         [&] {
             hw.setGameTime(5.5 * month);
             building* b = at(building::ACTIVE);
             b->m_sTypeName = "building_hay_dryer";
             b->ent::base::addResource(resource::HAY, 6000);
             return b;
         },
         u"Storage is full"},
        {"emptying while full",
         [&] {
             building* b = at(building::ACTIVE);
             b->m_bEmptying = true;
             b->ent::base::addResource(resource::HAY, 6000);
             return b;
         },
         u"Emptying storage"},
        {"working with nothing to report", [&] { return at(building::ACTIVE); }, u""},
        {"fading in", [&] { return at(building::FADE_IN); }, u""},
    };
    for (const auto& r : rows) {
        // The totals are cleared here and not in the teardown below, so this is what keeps one
        // row's materials out of the next.
        world.m_aProjects.clear();
        world.m_pCurrentProject = nullptr;
        world.m_aResourceTotals.clear();
        building* b = r.setUp();
        // The frame counts the foresters before the panels read the lines.
        world.updateForesterCount();
        EXPECT_EQ(text(b->getStatusText()), r.expected) << r.what;
        // Marks the workers as well as the buildings. The queue and the current project are
        // emptied before removeTrash, so that neither still points at a removed site.
        for (ent::base* e : world.m_aEnts) e->m_bTrash = true;
        world.m_pCurrentProject = nullptr;
        world.m_aProjects.clear();
        world.removeTrash();
        world.mergeNewEntities();
    }
}

TEST_F(BuildingStatus, LinesComeInTheSelectedLanguageWithTheCountFilledIn)
{
    morvena ui;
    ui.m_aLanguages.push(new language(str("Ukrainian")));
    // The global pointer is set to a local object, so it must be put back before the test returns,
    // or later tests would follow it to a destroyed one. A failed EXPECT does not end the test, so
    // the last line is still reached.
    morvena* previous = gpMorvena;
    gpMorvena = &ui;
    // The key is the English text with %i still in it, so the lookup happens before the count is
    // filled in. The missing material line is looked up in pieces around the name; Nail has no
    // entry and stays English.
    loadLanguage(str("Ukrainian"), chunk_array<textRecord>{
                                       textRecord(str("Removing trees. %i left"), wstr(u"Рубаємо дерева. Лишилось %i")),
                                       textRecord(str("Can't find "), wstr(u"Ніде немає: ")),
                                       textRecord(str(" anywhere"), wstr(u"")),
                                   });
    selectLanguage(str("Ukrainian"));

    withWorkers<forestry>(2);
    hw.world().updateForesterCount();
    building* b = current();
    for (int tree : {1, 2, 3}) b->m_aTreesToRemove.push(tree);
    EXPECT_EQ(text(b->getStatusText()), u"Рубаємо дерева. Лишилось 3");
    // Trees come before missing material, so they must be gone before the nail line can show.
    b->m_aTreesToRemove.clear();
    b->m_aNeededResources.push(resource{resource::NAIL, 5, false, false});
    EXPECT_EQ(text(b->getStatusText()), u"Ніде немає: Nail");
    // The nails are still missing, so this also shows that the pause comes before them.
    b->m_bPaused = true;
    EXPECT_EQ(text(b->getStatusText()), u"Construction is paused") << "a text the table lacks stays English";
    gpMorvena = previous;
}

} // namespace
