/*
 * Checks the panel of a selected agent at two levels. The first tests hand made-up tasks and
 * citizens straight to the functions that work out the load and the text rows. The later ones
 * select agents in a test world, click the panel's widgets and follow its slide across a 1920
 * pixel wide screen. Checks further down a test rest on values set earlier in it.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_text_link.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "hud/ui_resource_icon.h"

#include <cmath>

namespace {

using ent::resource;

class AgentPanel : public selectionPanels {
protected:
    // Keeps the transfers in the order given, because for some tasks only the first one counts. A
    // positive amount is picked up, a negative one handed over.
    std::shared_ptr<ai::task> plan(int type, std::initializer_list<std::pair<int, float>> transfers)
    {
        auto t = std::make_shared<ai::task>();
        t->m_iType = type;
        for (const auto& [kind, amount] : transfers) {
            resource r;
            r.m_eType = static_cast<resource::type>(kind);
            t->addResourceTransfer(nullptr, 0.0f, -1, nullptr, r, amount, 0.0f, 0);
        }
        return t;
    }
    std::vector<std::pair<int, float>> carried(const ent::agent& a)
    {
        chunk_array<resource> out;
        carriedResources(a, out);
        std::vector<std::pair<int, float>> v;
        for (const resource& r : out) v.emplace_back(r.m_eType, r.m_flAmount);
        return v;
    }
};

// With the type after PLAN_BUY_FOOD only the first transfer counts, and only when positive: wood 3
// shows, the clay behind it does not. PLAN_BUY_FOOD looks further: milk -1 cancels milk 1, while
// fish -2 matches no pickup of 2 and leaves fish 1 in place.
TEST_F(AgentPanel, WhatACitizenCarriesFollowsTheRulesOfItsTask)
{
    using pairs = std::vector<std::pair<int, float>>;
    struct row {
        const char* what;
        std::shared_ptr<ai::task> task;
        pairs expected;
    };
    // clang-format off
    const row rows[] = {
        {"no task", nullptr, {}},
        {"first step carries", plan(ai::PLAN_BUY_FOOD + 1, {{resource::WOOD, 3}, {resource::CLAY, 2}}),
         {{resource::WOOD, 3}}},
        {"first step delivers", plan(ai::PLAN_BUY_FOOD + 1, {{resource::WOOD, -3}}), {}},
        {"food picked up and not yet given back",
         plan(ai::PLAN_BUY_FOOD, {{resource::FISH, 1}, {resource::BEEF, 2}, {resource::MILK, 1},
                                  {resource::MILK, -1}, {resource::FISH, -2}}),
         {{resource::FISH, 1}, {resource::BEEF, 2}}},
    };
    // clang-format on
    ent::citizen* c = citizen();
    for (const row& r : rows) {
        c->m_pTask = r.task;
        EXPECT_EQ(carried(*c), r.expected) << r.what;
    }
    c->m_pTask = nullptr;
}

TEST_F(AgentPanel, CitizenRowsDependOnPresenceAgeAndProgress)
{
    ent::citizen* c = citizen(2.5f, ent::citizen::FEMALE);
    citizenRows rows = describeCitizen(*c);
    EXPECT_EQ(narrow(rows.education), "Education: 0/5");
    EXPECT_TRUE(rows.clothes.isEmpty()) << "a small child";
    EXPECT_TRUE(rows.pregnancy.isEmpty());
    // A negative workday or schooling stands for nothing to show, as an empty string does for the
    // text rows.
    EXPECT_LT(rows.workday, 0.0f);

    // Values off the scale are clamped: warm clothes 9 read 5/5, shoes -2 read 0/5, fatigue 1.7
    // gives a workday of 1. Clothes 4.2 read 5/5 because a part step is rounded up.
    c->m_flAge = 25.0f;
    c->m_bEducated = true;
    c->m_flPregnancy = 0.5f;
    c->m_flClothes = 4.2f;
    c->m_flWarmClothes = 9.0f; // restored beyond the scale
    c->m_flShoes = -2.0f;
    c->m_bAtWork = true;
    c->m_flFatigue = 1.7f;
    rows = describeCitizen(*c);
    EXPECT_EQ(narrow(rows.education), "Education: 1/5");
    EXPECT_EQ(narrow(rows.pregnancy), "Pregnant (5 month)");
    EXPECT_EQ(narrow(rows.clothes), "Clothes quality: 5/5");
    EXPECT_EQ(narrow(rows.warmClothes), "Warm clothes quality: 5/5");
    EXPECT_EQ(narrow(rows.shoes), "Shoes quality: 0/5");
    EXPECT_FLOAT_EQ(rows.workday, 1.0f);
    EXPECT_LT(rows.schooling, 0.0f) << "already educated";

    // The clothes values from above are still set, so the empty clothes row comes from the age
    // alone.
    c->m_bEducated = false;
    c->m_flEducation = 0.4f;
    c->m_flAge = NAN;
    c->m_flPregnancy = INFINITY;
    rows = describeCitizen(*c);
    EXPECT_FLOAT_EQ(rows.schooling, 0.4f);
    EXPECT_TRUE(rows.pregnancy.isEmpty());
    EXPECT_TRUE(rows.clothes.isEmpty()) << "an unreadable age counts as newborn";
}

TEST_F(AgentPanel, WidgetsActOnTheWorldOnlyWhereTheyApply)
{
    panelBuilding* home = building("building_hata");
    panelBuilding* mill = building("building_mill");
    ent::citizen* c = citizen();
    c->m_pHome = home;
    select(c);
    EXPECT_EQ(world().m_pSelected, c);
    EXPECT_TRUE(agentPanel().m_bVisible);
    EXPECT_FALSE(panel().m_bVisible);
    uiTextLink& link = *agentPanel().m_pOccupationLink;
    EXPECT_TRUE(link.m_bVisible);
    EXPECT_TRUE(link.m_bInactive) << "unemployed";
    click(centre(&link));
    EXPECT_EQ(world().m_pSelected, c);

    click(centre(agentPanel().m_pShowPathCheckBox));
    EXPECT_TRUE(world().m_bShowPath);
    click(centre(agentPanel().m_pFollowCheckBox));
    EXPECT_TRUE(world().m_bFollowSelected);
    EXPECT_GE(world().m_flZoomGoal, 56.0f);

    hire(mill, c);
    agentPanel().setAgent(c);
    EXPECT_FALSE(link.m_bInactive);
    click(centre(&link));
    EXPECT_EQ(world().m_pSelected, mill);
    EXPECT_FALSE(world().m_bFollowSelected) << "a new selection stops following";
    EXPECT_FALSE(agentPanel().m_bVisible);
    EXPECT_TRUE(panel().m_bVisible);

    select(c);
    click(centre(agentPanel().m_pFindHomeButton));
    EXPECT_EQ(world().m_pSelected, home);

    // A visitor shows neither the link nor Find home.
    c->m_bResident = false;
    // m_pHome is still set, so the button goes because the citizen is no resident, not for want of
    // a home.
    select(c);
    EXPECT_FALSE(link.m_bVisible);
    EXPECT_FALSE(agentPanel().m_pFindHomeButton->m_bVisible);
    EXPECT_TRUE(agentPanel().m_pShowPathCheckBox->m_bVisible);
}

// select() leaves the panel at rest, while world().selectBuilding() only starts the slide, so the
// start position can be checked before settle() runs it to the end.
TEST_F(AgentPanel, AnotherAgentSlidesInWhileTheSameOneStays)
{
    ent::citizen* a = citizen();
    ent::citizen* b = citizen();
    select(a);
    const float shown = 1920.0f - 420.0f;
    EXPECT_FLOAT_EQ(agentPanel().m_vPosition.x, shown);
    world().selectBuilding(a);
    EXPECT_FLOAT_EQ(agentPanel().m_vPosition.x, shown) << "no restart for the same agent";
    EXPECT_FALSE(agentPanel().m_bOldPanelSliding);
    world().selectBuilding(b);
    // One pixel past the right edge of the screen, so the new panel starts wholly out of sight.
    EXPECT_FLOAT_EQ(agentPanel().m_vPosition.x, 1921.0f);
    EXPECT_TRUE(agentPanel().m_bOldPanelSliding);
    settle();
    EXPECT_FLOAT_EQ(agentPanel().m_vPosition.x, shown);
    EXPECT_FALSE(agentPanel().m_bOldPanelSliding);

    // Icons are kept and refilled: seven loads wrap after six.
    b->m_pTask = plan(ai::PLAN_BUY_FOOD, {{21, 1}, {22, 1}, {27, 1}, {28, 1}, {30, 1}, {31, 1}, {59, 1}});
    agentPanel().refillIcons();
    // Stops the test before m_aIcons[6] is read if icons are lacking. Index 6 opens the second
    // row: back at the left offset of 40, and 56 below the first row at 400.
    ASSERT_EQ(agentPanel().m_iIconCount, 7);
    EXPECT_FLOAT_EQ(agentPanel().m_aIcons[6]->m_vPosition.x, agentPanel().m_vPosition.x + 40);
    EXPECT_FLOAT_EQ(agentPanel().m_aIcons[6]->m_vPosition.y, agentPanel().m_vPosition.y + 400 + 56);
    b->m_pTask = nullptr;

    world().selectBuilding(nullptr);
    settle();
    EXPECT_FLOAT_EQ(agentPanel().m_vPosition.x, 1921.0f);
}

} // namespace
