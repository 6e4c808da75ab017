/*
 * Checks what a building hands to the renderer in its various states, and how its parts are placed
 * beforehand. A recorder stands in for the renderer and turns each call into a line of text; tests
 * set a building's fields, call one of the draw methods and compare the lines returned by take.
 * Since take also empties the log, a comparison covers only the calls made after the previous one.
 * Part scales, part heights and stack stage counts are checked directly, without drawing.
 */
#include <cmath>
#include <sstream>

#include "buildings/building_draw.h"
#include "buildings/fence_section.h"
#include "ent/citizen.h"
#include "tests/buildings/building_geometry_fixture.h"

namespace {

using ent::building;
using ent::resource;
using geometry_test::fmt;
using geometry_test::kind;
using Strings = std::vector<std::string>;

// Writes down what a building asks the renderer for.
class recorder : public buildingRenderer {
public:
    // Construction installs the recorder as the renderer and destruction removes it, so it must be
    // alive while a test draws, and a second one would displace the first.
    recorder() { setBuildingRenderer(this); }
    ~recorder() override { setBuildingRenderer(nullptr); }

    void setMirrored(bool on) override { log.push_back(on ? "mirror on" : "mirror off"); }
    // A negative stage count stands for the whole model and is written as "all". Position and
    // heights are added only when m_bWithPlaces is set, so tests about states can compare short
    // lines.
    void drawModel(int model, const mat4& world, const chunk_array<float>& heights, int stages, float alpha,
                   float snow) override
    {
        std::string text = name(model) + " stages " + (stages < 0 ? "all" : std::to_string(stages)) + " alpha " +
                           fmt(alpha) + " snow " + fmt(snow);
        if (m_bWithPlaces) {
            text += " at " + fmt(world.transformPoint(vec3())) + " heights";
            for (float h : heights) text += " " + fmt(h);
        }
        log.push_back(text);
    }
    void drawStage(int model, const mat4&, const chunk_array<float>&, int stage, float rise) override
    {
        log.push_back(name(model) + " stage " + std::to_string(stage) + " rise " + fmt(rise));
    }
    void drawSkinned(int model, const mat4& world, const mat4* bones, int count) override
    {
        // Facing is the direction the model's x axis ends up in: the moved point (1, 0, 0) minus
        // the moved origin, which cancels the translation.
        const vec3 ahead = world.transformPoint(vec3(1, 0, 0)) - world.transformPoint(vec3());
        log.push_back(name(model) + " at " + fmt(world.transformPoint(vec3())) + " facing " + fmt(ahead) + " bones " +
                      std::to_string(count) + (bones[0] == mat4() ? "" : " bent root"));
    }
    void drawFence(const fence_section& f) override { log.push_back(std::string("fence ") + f.m_strModel.c_str()); }
    void drawGroundLinks(const chunk_array<vec3>& points) override
    {
        std::string text = "links";
        for (const vec3& p : points) text += " " + fmt(p);
        log.push_back(text);
    }

    std::string name(int model) const
    {
        // The parameter hides the type of the same name, hence the leading colons. An index
        // without a model gives a text with its number, so a wrong index shows up in the
        // comparison.
        const ::model* m = gpMap->getModel(model);
        return m ? m->m_sName.c_str() : "model " + std::to_string(model);
    }

    Strings take()
    {
        Strings out;
        // Swapping with an empty list returns the lines and clears the log in one move.
        out.swap(log);
        return out;
    }

    Strings log;
    bool m_bWithPlaces = false;
};

class BuildingDraw : public geometry_test::world {
protected:
    // Being a member of the derived fixture, the recorder is built after the world and destroyed
    // before it.
    recorder r;
};

// Scales multiply along the part list: (2,1,1) by (1,3,0.5) gives (2,3,0.5), and (1,1,4) then
// makes it (2,3,2). In a mirrored building z is the negated scale of the part alone, so the last
// part gets -4 and not -2.
TEST_F(BuildingDraw, PartScalesRunAsAProductAndAMirroredBuildingFlipsZByItsOwnPartScale)
{
    const int m = addModel("part.tst");
    kind* b = place(vec3(10, 0, 20), {m, m, m}, "building_test", 90.0f);
    const vec3 scales[] = {vec3(2, 1, 1), vec3(1, 3, 0.5f), vec3(1, 1, 4)};
    for (int i = 0; i < 3; ++i) b->m_aParts[i]->m_vScale = scales[i];
    auto diagonal = [&](int i) {
        const mat4 s = partScaleMatrix(*b, i);
        // Elements 0, 5 and 10 are the diagonal of the 4 by 4 matrix, where the scale factors
        // stand.
        return fmt(vec3(s[0], s[5], s[10]));
    };
    EXPECT_EQ(diagonal(0), "(2,1,1)");
    EXPECT_EQ(diagonal(1), "(2,3,0.5)");
    EXPECT_EQ(diagonal(2), "(2,3,2)");
    b->m_bMirrored = true;
    EXPECT_EQ(diagonal(1), "(2,3,-0.5)");
    EXPECT_EQ(diagonal(2), "(2,3,-4)");

    // The building is still scaled and mirrored at this point, yet the offset of 3 must arrive
    // whole: 10 + 3 = 13.
    b->m_aParts[1]->m_vPos = vec3(0, 0, 3);
    b->updateTransforms();
    EXPECT_EQ(b->m_matWorld, b->m_aParts[0]->m_matWorld);
    for (const buildingPart* part : b->m_aParts) {
        const vec3 p(3, 4, 5);
        // Moving a point out and back must return it, which shows that updateTransforms refreshed
        // the inverse together with the world matrix.
        EXPECT_EQ(fmt(part->m_matInverse.transformPoint(part->m_matWorld.transformPoint(p))), fmt(p));
    }
    // Turned by 90 degrees about y: the part's offset along z moves along x.
    EXPECT_EQ(fmt(b->m_aParts[1]->m_matWorld.transformPoint(vec3())), "(13,0,20)");
}

// The texture map marks the ground under a standing building with its first
// part's snow-block list; sites and parts without a list mark nothing.
TEST_F(BuildingDraw, TheGroundMeshIsTheFirstPartsSnowListWhileTheBuildingStands)
{
    const int m = addModel("part.tst");
    kind* b = place(vec3(10, 0, 20), {m, m}, "building_test", 0.0f);
    // The two lists differ, so the result tells which part it was read from.
    b->m_aParts[0]->m_iSnowList = 7;
    b->m_aParts[1]->m_iSnowList = 9;
    const struct {
        int state;
        int expected;
    } rows[] = {{building::ACTIVE, 7}, {building::CONSTRUCTION, -1}, {building::FADE_OUT, -1}};
    for (const auto& row : rows) {
        b->m_eState = row.state;
        EXPECT_EQ(b->getGroundMeshIndex(), row.expected) << "state " << row.state;
    }
    b->m_eState = building::ACTIVE;
    // The second part keeps its list 9, so a result of -1 shows that there is no falling back to
    // it.
    b->m_aParts[0]->m_iSnowList = -1;
    EXPECT_EQ(b->getGroundMeshIndex(), -1) << "a first part without a list";
}

TEST_F(BuildingDraw, RigidPartsStandAtOneHeightAndOthersSampleOrCopyTheirPoints)
{
    // The ground height is 10 + 0.2x + 0.1z, which gives 35 at (100, 50).
    planarGround(10.0f, 0.2f, 0.1f);
    const int rigid = addModel("rigid.tst", [](model& m) {
        m.m_avFootprint[0] = vec2(0, 0);
        m.m_avFootprint[1] = vec2(0, 20);
        m.m_avFootprint[2] = vec2(20, 20);
        m.m_avFootprint[3] = vec2(20, 0);
    });
    // A link of -1 lets an anchor sample the ground, while a link of 0 copies the height of anchor
    // 0. The second anchor would sample 39 at x 120 but has to take 35.
    const int bending = addModel("bending.tst", [](model& m) {
        m.m_aAnchors = {vec3(0, 0, 0), vec3(20, 0, 0), vec3(0, 0, 20)};
        m.m_aAnchorLinks = {-1, 0, -1};
    });
    // Over the eight points at x 100..120, z 50..70 the ground runs from 35 to 41.
    const struct {
        const char* what;
        const char* typeName;
        bool deposit, atWaterLevel;
        float first, shared;
    } cases[] = {
        {"middle of the eight points", "building_test", false, false, 38, 38},
        {"at water level", "building_test", false, true, 0, 0},
        {"limestone deposit", "building_infinite_deposit_limestone", true, false, 35, 35},
        {"another deposit", "building_infinite_deposit_clay", true, false, 38, 38},
    };
    // The middle height is (35 + 41) / 2 = 38. The limestone deposit takes the lowest point, 35,
    // and a building at water level stays at 0 whatever the ground does.
    for (const auto& c : cases) {
        kind* b = hw.spawn(new kind(c.typeName));
        b->m_vPos = vec3(100, 0, 50);
        b->m_bDeposit = c.deposit;
        b->m_bAtWaterLevel = c.atWaterLevel;
        b->m_aParts.push(new buildingPart(rigid, -1, 1, vec3(), 0.0f, -1));
        // This part lies 500 units away, where the ground is 100 higher, and must still take the
        // first part's height.
        b->m_aParts.push(new buildingPart(rigid, -1, 1, vec3(500, 0, 0), 0.0f, 0));
        b->m_aParts.push(new buildingPart(bending, -1, 3, vec3(), 0.0f, -1));
        map().m_pHover = b;
        b->updateTransforms();
        EXPECT_NEAR(b->m_aParts[0]->m_aInstances[0], c.first, 1e-3f) << c.what;
        EXPECT_NEAR(b->m_aParts[1]->m_aInstances[0], c.shared, 1e-3f) << c.what << ": the shared height";
        EXPECT_EQ(b->m_aParts[1]->m_aInstances.size(), 1) << c.what;
        // The bending part follows the ground in all rows; water level and deposit matter only to
        // the rigid ones. Its third anchor at z 70 gives 10 + 20 + 7 = 37.
        const chunk_array<float>& heights = b->m_aParts[2]->m_aInstances;
        EXPECT_NEAR(heights[0], 35.0f, 1e-3f) << c.what;
        EXPECT_NEAR(heights[1], 35.0f, 1e-3f) << c.what << ": copied from the first point";
        EXPECT_NEAR(heights[2], 37.0f, 1e-3f) << c.what;
    }
}

TEST(MaterialStacks, StageCountsFollowTheAmountOnSite)
{
    // A single unit of wood or nails already shows one stage, and huge amounts stop at a limit set
    // by the material, such as 21 for wood and 6 for stone. Fish has no stack and gives 0.
    const struct {
        resource::type material;
        float total;
        int stages;
    } cases[] = {
        {resource::WOOD, 1, 1},     {resource::WOOD, 1000, 1},  {resource::WOOD, 20000, 20}, {resource::WOOD, 1e9f, 21},
        {resource::NAIL, 1, 1},     {resource::NAIL, 430, 9},   {resource::CLAY, 1049, 10},  {resource::CLAY, 5000, 10},
        {resource::THATCH, 250, 3}, {resource::STONE, 1e9f, 6}, {resource::BRICK, 149, 1},   {resource::FISH, 500, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stackStageCount(c.material, c.total), c.stages) << c.material << " " << c.total;
}

TEST_F(BuildingDraw, ASiteShowsItsStacksUnmirroredFromWhatIsThereOrPromised)
{
    planarGround(2.0f, 0.0f, 0.5f);
    addModel("wood_stack.tst", [](model& m) { m.m_aBuildStages.resize(21); });
    addModel("crate_stack.tst", [](model& m) { m.m_aBuildStages.resize(3); });
    addModel("stone_stack.tst", [](model& m) { m.m_aBuildStages.resize(6); });
    const int body = addModel("body.tst");
    kind* b = place(vec3(0, 0, 0), {body});
    b->m_eState = building::CONSTRUCTION;
    b->m_bMirrored = true;
    // Stacks come out 5 units below their nodes: the nail node's 13 becomes a y of 8, and the wood
    // node's 30 appears as the first height, 25.
    b->m_pWoodNode = hw.addNode(vec3(40, 30, 10));
    b->m_pNailNode = hw.addNode(vec3(-40, 13, 10));
    b->m_pStoneNode = hw.addNode(vec3(0, 9, -60));
    // Entries with the last flag set are left out, so the wood is 1000 + 500 = 1500, which makes 2
    // stages, and the stone draws nothing. The 430 nails would make 9 stages, but the crate model
    // has only 3. No clay node is set, and no clay stack appears.
    b->m_aResources = {{resource::WOOD, 1000, false, false}, {resource::WOOD, 500, true, false},
                       {resource::WOOD, 2000, false, true},  {resource::NAIL, 430, false, false},
                       {resource::CLAY, 900, false, false},  {resource::STONE, 80, false, true}};
    r.m_bWithPlaces = true;
    // The switch back to unmirrored has to come before the stacks, otherwise they would be drawn
    // mirrored along with the building.
    b->draw(mat4(), mat4());
    EXPECT_EQ(r.take(),
              (Strings{"mirror on", "mirror off", "wood_stack.tst stages 2 alpha 1 snow 1 at (40,0,10) heights 25 22",
                       "crate_stack.tst stages 3 alpha 1 snow 1 at (-40,8,10) heights 0"}));
    b->m_aResources.push(resource{resource::WOOD, resource::UNLIMITED, false, false});
    b->m_bMirrored = false;
    b->draw(mat4(), mat4());
    EXPECT_EQ(r.take()[0], "wood_stack.tst stages 21 alpha 1 snow 1 at (40,0,10) heights 25 22");
}

TEST_F(BuildingDraw, EachStateDrawsItsModelsStagesAlphaAndFence)
{
    const int full = addModel("full.tst");
    const int far = addModel("far.tst");
    const int hidden = addModel("hidden.tst");
    addModel(fence_section::DEFAULT_MODEL);
    kind* b = place(vec3(0, 0, 0), {full, hidden});
    // Past 2000 units the far model replaces the full one and is drawn whole. The limit of 4
    // stages applies to the full model in the ACTIVE state, not while placing or fading.
    b->m_aParts[0]->m_iLowModel = far;
    b->m_aParts[0]->m_flLodDistance = 2000.0f;
    b->m_aParts[0]->m_iStagesDrawn = 4;
    b->m_aParts[0]->m_flShade = 0.5f;
    // The second part must stay out of the log in all rows, because it is not visible.
    b->m_aParts[1]->m_bVisible = false;
    b->m_aFenceSections.resize(1);
    const struct {
        int state;
        float fade, distance;
        Strings drawn;
    } cases[] = {
        {building::PLACING, 0, 0, {"full.tst stages all alpha 1 snow 0.5", "fence fence14sections.tst"}},
        {building::CONSTRUCTION, 1, 0, {}},
        {building::FADE_IN, 0, 0, {}},
        {building::FADE_IN, 0.3f, 0, {"full.tst stages all alpha 0.3 snow 0.5"}},
        {building::ACTIVE, 0, 1999, {"full.tst stages 4 alpha 1 snow 0.5", "fence fence14sections.tst"}},
        {building::ACTIVE, 0, 2001, {"far.tst stages all alpha 1 snow 0.5", "fence fence14sections.tst"}},
        {building::FADE_OUT, 0.6f, 0, {"full.tst stages all alpha 0.6 snow 1", "fence fence14sections.tst"}},
        {building::APPEAR, 0.5f, 0, {"fence fence14sections.tst"}},
        {building::CLEARING_TREES, 0, 0, {}},
        {building::FADE_OUT_SITE, 0.5f, 0, {"fence fence14sections.tst"}},
    };
    // Alpha follows the fade while fading in or out, and a fade of 0 draws nothing at all. The
    // fence is absent during construction, clearing and fading in. In APPEAR, draw gives only the
    // fence, since the rising stages come from drawParts.
    for (const auto& c : cases) {
        b->m_eState = c.state;
        b->m_flFade = c.fade;
        b->m_flCameraDistance = c.distance;
        b->draw(mat4(), mat4());
        EXPECT_EQ(r.take(), c.drawn) << "state " << c.state << " distance " << c.distance;
    }
    // Without a far model nothing is left to draw at 2001, but mirroring is still switched on and
    // off again. Turning off the drawing of buildings stops even that.
    b->m_eState = building::ACTIVE;
    b->m_aParts[0]->m_iLowModel = -1;
    b->m_flCameraDistance = 2001;
    map().m_bDrawFences = false;
    b->m_bMirrored = true;
    b->draw(mat4(), mat4());
    EXPECT_EQ(r.take(), (Strings{"mirror on", "mirror off"})) << "beyond the distance without a far model";
    map().m_bDrawBuildings = false;
    b->draw(mat4(), mat4());
    EXPECT_TRUE(r.take().empty());
}

TEST_F(BuildingDraw, StagesRiseOneAfterAnotherAndSitesShowTheirBuiltSteps)
{
    const int body = addModel("body.tst");
    const int site = addModel("site.tst");
    kind* b = place(vec3(0, 0, 0), {body, body}, "building_test", 0.0f, site);
    const int states[] = {buildStep::NOT_BUILT, buildStep::RISING, buildStep::BUILT, buildStep::REMOVING,
                          buildStep::BUILDING};
    for (int s : states) {
        buildStep step;
        step.m_iState = s;
        // Progress differs from step to step, so the rise in the expected lines also tells which
        // step it came from: RISING shows 0.2, BUILT 0.3 and REMOVING 0.4.
        step.m_flProgress = 0.1f * static_cast<float>(s + 1);
        b->m_aParts[0]->m_aBuildSteps.push(step);
    }
    b->m_eState = building::APPEAR;
    // Half of five stages is 2.5, and stage i rises by 2.5 - i, capped at 1. The first two values,
    // 2.5 and 1.5, become 1, followed by 0.5, -0.5 and -1.5; negative values are passed on to the
    // renderer and not dropped.
    b->m_flFade = 0.5f;
    b->drawParts(mat4(), mat4());
    EXPECT_EQ(r.take(), (Strings{"site.tst stage 0 rise 1", "site.tst stage 1 rise 1", "site.tst stage 2 rise 0.5",
                                 "site.tst stage 3 rise -0.5", "site.tst stage 4 rise -1.5"}));
    // A site goes by the state of its steps and not by the fade, so NOT_BUILT and BUILDING steps
    // are left out.
    b->m_eState = building::CONSTRUCTION;
    b->m_bMirrored = true;
    b->drawParts(mat4(), mat4());
    EXPECT_EQ(r.take(), (Strings{"mirror on", "site.tst stage 1 rise 0.2", "site.tst stage 2 rise 0.3",
                                 "site.tst stage 3 rise 0.4", "mirror off"}));
    b->m_bMirrored = false;
    // The site model stays whole and opaque although the fade is still 0.5, while draw fades the
    // finished model in. Once the building is ACTIVE, drawParts has nothing to add.
    b->m_eState = building::FADE_IN;
    b->drawParts(mat4(), mat4());
    EXPECT_EQ(r.take(), (Strings{"site.tst stages all alpha 1 snow 1"}));
    b->m_eState = building::ACTIVE;
    b->drawParts(mat4(), mat4());
    EXPECT_TRUE(r.take().empty());
}

TEST_F(BuildingDraw, FlagsWaveOverTheOutlineOfASiteInView)
{
    addModel("construction_flag.tst");
    const int body = addModel("body.tst");
    kind* b = place(vec3(0, 0, 0), {body});
    // Each outline sample gets one flag, standing at the sample's own height.
    b->m_aFootprintSamples = {vec3(10, 1, 0), vec3(0, 2, 10)};
    map().m_flWindAngle = 90.0f;
    // Flags need a site state, a visible building and a distance below 3000; the limit itself is
    // already too far, as 2999 and 3000 show.
    const struct {
        int state;
        bool visible;
        float distance;
        bool flags;
    } cases[] = {
        {building::CONSTRUCTION, true, 2999, true}, {building::CLEARING_TREES, true, 0, true},
        {building::CONSTRUCTION, false, 0, false},  {building::CONSTRUCTION, true, 3000, false},
        {building::ACTIVE, true, 0, false},         {building::PLACING, true, 0, false},
    };
    for (const auto& c : cases) {
        b->m_eState = c.state;
        b->m_bVisible = c.visible;
        b->m_flCameraDistance = c.distance;
        b->drawAnimated(mat4(), mat4());
        const Strings drawn = r.take();
        if (!c.flags) {
            EXPECT_TRUE(drawn.empty()) << c.state;
            continue;
        }
        EXPECT_EQ(drawn, (Strings{"construction_flag.tst at (10,1,0) facing (0,0,-1) bones 3",
                                  "construction_flag.tst at (0,2,10) facing (0,0,-1) bones 3"}));
    }
    mat4 bones[3], later[3];
    // Only the flag's number differs between the two calls, so any difference in the bones comes
    // from it. The root bone stays the identity.
    constructionFlagBones(1.0f, 1, bones);
    constructionFlagBones(1.0f, 2, later);
    EXPECT_EQ(bones[0], mat4());
    EXPECT_FALSE(bones[1] == later[1]) << "neighbouring flags wave out of step";
    // For flag 1 the angle is 10 * sin(-28), about -2.7. The matrix entries are compared with a
    // tolerance because they come from floating-point sines.
    const float swing = 10.0f * std::sin(-20.0f * 1.4f);
    mat4 expected;
    expected.setRotation(0, swing, 0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(bones[1][i], expected[i], 1e-4f);
}

TEST_F(BuildingDraw, WorkerLinksRunFromTheCentreToEachPersonOrToTheOneAsked)
{
    planarGround(4.0f);
    const int body = addModel("body.tst");
    kind* b = place(vec3(50, 0, 50), {body});
    // The centre takes x and z from the middle of the box, (40 + 80) / 2 = 60 and (30 + 50) / 2 =
    // 40, but y from the ground, 4, and not the box's middle of 5.
    b->m_BoundingVolume.m_vMin = vec3(40, 0, 30);
    b->m_BoundingVolume.m_vMax = vec3(80, 10, 50);
    EXPECT_EQ(fmt(b->getCenter()), "(60,4,40)");
    b->drawWorkerLinks(mat4(), nullptr);
    EXPECT_TRUE(r.take().empty()) << "nobody to link";

    auto person = [&](float x) {
        auto* c = hw.spawn(new ent::citizen());
        c->m_vPos = vec3(x, 0, 0);
        return c;
    };
    ent::citizen* worker = person(1);
    ent::citizen* manager = person(2);
    ent::citizen* laborer = person(3);
    b->m_aWorkers.push(worker);
    b->m_pManager = manager;
    b->m_aLaborers.push(laborer);
    // People are linked in the order workers, manager, laborers, and each end point lies 20 above
    // the person's position. Naming one person keeps the centre and that person alone.
    b->drawWorkerLinks(mat4(), nullptr);
    EXPECT_EQ(r.take(), (Strings{"links (60,4,40) (1,20,0) (2,20,0) (3,20,0)"}));
    b->drawWorkerLinks(mat4(), manager);
    EXPECT_EQ(r.take(), (Strings{"links (60,4,40) (2,20,0)"}));
}

} // namespace
