/*
 * Checks how a citizen is drawn, from the choice of models to the calls that reach the renderer.
 * The first two tests fill a citizenDrawInput and compare the plan that planCitizenBody() returns,
 * with no world involved. The other two build a world and ask the citizen itself, through
 * isDrawn(), isHiddenInside() and draw(), with a recording renderer catching the goods. Many cases
 * differ from a neighbour in one input, so a failure points at a single rule.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ent/citizen_draw_plan.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"

namespace {

// Sets only the four inputs that the tables vary most; role flags, distance and pass keep the
// defaults of citizenDrawInput until a test changes them.
citizenDrawInput person(float age, int sex, int hat = 0, bool winter = false)
{
    citizenDrawInput in;
    in.m_flAge = age;
    in.m_iSex = sex;
    in.m_iHatVariant = hat;
    in.m_bWinter = winter;
    return in;
}

} // namespace

// Body model and textures by role and season.
TEST(CitizenDraw, BodyByRoleAndSeason)
{
    // An empty model and texture mean that the plan names no files and the choice is made through
    // m_aiTextures. The field second is the expected entry 1 of that array: 1 for adults, 2 for
    // the young and -1 where a texture file is named.
    struct bodyCase {
        const char* name;
        citizenDrawInput in;
        std::string model, texture;
        int second;
    };
    citizenDrawInput guard = person(30, 1);
    guard.m_bGuard = true;
    citizenDrawInput advisor = person(30, 1);
    advisor.m_bGuardAdvisor = true;
    citizenDrawInput priest = person(30, 1, 0, true);
    priest.m_bPriest = true;
    // The file number is one above the variant, so variant 2 gives citizen_winter3.png.
    citizenDrawInput winterWoman = person(30, 0, 0, true);
    winterWoman.m_iWinterVariant = 2;
    const std::vector<bodyCase> cases = {
        {"guard", guard, "citizen_guard.tst2", "citizen_guard.png", -1},
        {"advisor", advisor, "citizen_guard.tst2", "citizen_guard_advisor.png", -1},
        {"priest in winter too", priest, "citizen_male_winter.tst2", "citizen_priest.png", -1},
        {"winter", winterWoman, "citizen_female_winter.tst2", "citizen_winter3.png", -1},
        {"adult summer", person(30, 1), "", "", 1},
        {"child summer", person(10, 0), "", "", 2},
        {"eighteen is not above", person(18, 0), "", "", 2},
    };
    for (const bodyCase& c : cases) {
        const citizenDrawPlan p = planCitizenBody(c.in);
        EXPECT_EQ(std::string(p.m_sModel.c_str()), c.model) << c.name;
        EXPECT_EQ(std::string(p.m_sTexture.c_str()), c.texture) << c.name;
        EXPECT_EQ(p.m_aiTextures[1], c.second) << c.name;
        if (c.model.empty()) {
            EXPECT_EQ(p.m_aiTextures[0], 0) << c.name;
            EXPECT_EQ(p.m_aiTextures[3], 3) << c.name;
        }
    }
}

// Hats, braid and tool by age, sex, season, pass and distance.
TEST(CitizenDraw, HeadwearAndTool)
{
    struct hatCase {
        const char* name;
        citizenDrawInput in;
        std::string hat;
        bool withClothes, braid;
    };
    citizenDrawInput priest = person(40, 1, 3);
    priest.m_bPriest = true;
    citizenDrawInput farWoman = person(30, 0);
    farWoman.m_flCameraDistance = 1200.0f;
    citizenDrawInput shadowMan = person(30, 1, 2);
    shadowMan.m_bLowShadowPass = true;
    // In winter a boy's hat number is his variant plus 2: variant 2 gives hat 4 and variant 0
    // gives hat 2. A man's variant is used unchanged, and a priest wears the winter hat of his
    // variant in summer too. The braid needs a grown woman without a hat, in summer and close by.
    const std::vector<hatCase> cases = {
        {"priest", priest, "citizen_male_winter_hat3.tst", false, false},
        {"boy of 10 hat 2 winter", person(10, 1, 2, true), "citizen_male_winter_hat4.tst", false, false},
        {"boy of 10 hat 2 summer", person(10, 1, 2), "", false, false},
        {"boy hat 1 summer", person(10, 1, 1), "citizen_male_hat1.tst", false, false},
        {"boy hat 0 winter", person(10, 1, 0, true), "citizen_male_winter_hat2.tst", false, false},
        {"girl winter", person(10, 0, 0, true), "citizen_female_hat1.tst", true, false},
        {"girl summer", person(10, 0, 1), "", false, false},
        {"man hat 2 summer", person(30, 1, 2), "citizen_male_hat2.tst", false, false},
        {"man hat 4 winter", person(30, 1, 4, true), "citizen_male_winter_hat4.tst", false, false},
        {"man hat 0", person(30, 1, 0), "", false, false},
        {"woman hat 1", person(30, 0, 1), "citizen_female_hat1.tst", true, false},
        {"woman braid", person(30, 0, 0), "", false, true},
        {"woman braid not in winter", person(30, 0, 0, true), "", false, false},
        {"woman braid not far", farWoman, "", false, false},
        {"low shadow pass", shadowMan, "", false, false},
    };
    for (const hatCase& c : cases) {
        const citizenDrawPlan p = planCitizenBody(c.in);
        EXPECT_EQ(std::string(p.m_sHat.c_str()), c.hat) << c.name;
        EXPECT_EQ(p.m_bHatWithClothes, c.withClothes) << c.name;
        EXPECT_EQ(p.m_bBraid, c.braid) << c.name;
    }

    struct toolCase {
        float distance;
        bool shadow, expected;
    };
    // The limit is exclusive: a tool is drawn at 1999 and no longer at 2000. The low shadow pass
    // drops it at any distance tried here.
    for (const toolCase t : {toolCase{100, false, true}, toolCase{1999, false, true}, toolCase{2000, false, false},
                             toolCase{100, true, false}}) {
        citizenDrawInput in = person(30, 1);
        in.m_bHoldingTool = true;
        in.m_flCameraDistance = t.distance;
        in.m_bLowShadowPass = t.shadow;
        EXPECT_EQ(planCitizenBody(in).m_bTool, t.expected) << t.distance;
    }

    // The water fog switch: only seated, below full snow and unless the
    // pass suppresses it.
    struct fogCase {
        bool seated;
        float snow;
        bool skip, expected;
    };
    // Snow of 0.9999 already counts as full. The last two rows have no snow, so only the skip flag
    // or the missing seat can keep the switch off.
    for (const fogCase f : {fogCase{true, 0.5f, false, true}, fogCase{true, 0.9999f, false, false},
                            fogCase{true, 0.0f, true, false}, fogCase{false, 0.0f, false, false}}) {
        citizenDrawInput in = person(30, 1);
        in.m_bSeated = f.seated;
        in.m_flSnowAmount = f.snow;
        in.m_bSkipWaterFogSwitch = f.skip;
        EXPECT_EQ(planCitizenBody(in).m_bWaterFogOff, f.expected);
    }
}

// Who is drawn at all: not babies, not those inside their house, nothing
// with the debug switch off; hidden workers and visiting children.
TEST(CitizenDraw, WhoIsDrawn)
{
    citizenWorldOf<headlessMapView> cw;
    testBuilding* home = cw.addBuilding(vec3(0, 0, 0));
    testBuilding* mill = cw.addBuilding(vec3(300, 0, 0));
    ent::citizen* adult = cw.addCitizen(1, 30.0f, home);
    ent::citizen* baby = cw.addCitizen(0, 2.9f, home);
    EXPECT_TRUE(adult->isDrawn());
    EXPECT_FALSE(baby->isDrawn());
    // Standing on the home's entrance node counts as being inside. The node is cleared again
    // below, so that the next check depends on the debug switch alone.
    adult->m_pCurrentNode = home->m_pEntrance;
    EXPECT_FALSE(adult->isDrawn());
    adult->m_pCurrentNode = nullptr;
    cw.h.world().m_bDrawCitizens = false;
    EXPECT_FALSE(adult->isDrawn());
    cw.h.world().m_bDrawCitizens = true;

    adult->m_pWorkplace = mill;
    adult->m_bAtWork = true;
    adult->m_pTask = std::make_shared<ai::task>();
    adult->m_pTask->addWalkAndWait(mill->m_pEntrance, 1.0f, -1);
    // The worker is at work with a task at the mill's entrance, so the mill's own flag decides: he
    // is hidden until m_bHideWorkersAtEntrance is turned off.
    EXPECT_TRUE(adult->isHiddenInside());
    mill->m_bHideWorkersAtEntrance = false;
    EXPECT_FALSE(adult->isHiddenInside());

    // The mill's flag is still off here, so the child is hidden by a different rule: with this
    // task type she disappears while standing still and shows again once she moves.
    ent::citizen* child = cw.addCitizen(0, 8.0f, home);
    child->m_pTask = std::make_shared<ai::task>();
    child->m_pTask->m_iType = 71;
    child->m_pTask->addWalkAndWait(mill->m_pEntrance, 1.0f, -1);
    child->m_flCurSpeed = 0.0f;
    EXPECT_TRUE(child->isHiddenInside());
    child->m_flCurSpeed = 5.0f;
    EXPECT_FALSE(child->isHiddenInside());
    adult->m_pTask = nullptr;
    child->m_pTask = nullptr;
}

// Goods and held parts: a part is encoded below -1; goods are models held
// that are not tools, up to 2000 away.
TEST(CitizenDraw, HeldPartsAndGoods)
{
    int model = -1, part = -1;
    EXPECT_FALSE(ent::citizen::decodeHeldPart(-1, model, part));
    EXPECT_FALSE(ent::citizen::decodeHeldPart(5, model, part));
    // The code is -(model * 1000 + part) - 2, here -12005. Negating it and taking off 2 gives
    // 12003, which splits into model 12 and part 3, so a part number has to stay below 1000. The
    // shift by 2 keeps -1 free, and -2 is model 0, part 0.
    ASSERT_TRUE(ent::citizen::decodeHeldPart(-(12 * 1000 + 3) - 2, model, part));
    EXPECT_EQ(model, 12);
    EXPECT_EQ(part, 3);
    ASSERT_TRUE(ent::citizen::decodeHeldPart(-2, model, part));
    EXPECT_EQ(model, 0);
    EXPECT_EQ(part, 0);

    citizenWorld cw;
    ent::citizen* c = cw.addCitizen(1, 30.0f);
    recordingDraw renderer;
    scopedSeam<drawSeam> useRenderer(cw.h.world().m_seams, renderer);
    const mat4 none;
    struct goodsCase {
        int held;
        float distance;
        bool expected;
    };
    // Unlike the tool, goods are still drawn at exactly 2000. Neither -1 nor the encoded part -2
    // counts as goods, even close by.
    for (const goodsCase g : {goodsCase{4, 100, true}, goodsCase{4, 2000, true}, goodsCase{4, 2001, false},
                              goodsCase{-1, 100, false}, goodsCase{-2, 100, false}}) {
        // Emptied for each case, so the comparison also proves that one draw() hands over the
        // model exactly once or not at all.
        renderer.m_aGoods.clear();
        c->m_iHeldModel = g.held;
        c->m_flCameraDistance = g.distance;
        c->draw(none, none);
        EXPECT_EQ(renderer.m_aGoods, g.expected ? std::vector<int>{g.held} : std::vector<int>{})
            << g.held << " " << g.distance;
    }
}
