#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "buildings/building_draw.h"
#include "buildings/fence_section.h"
#include "buildings/production/building_watermill.h"
#include "ent/building_part.h"
#include "render/programs/strip_program.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "tests/render/object_program_fixture.h"
#include "world/map_view.h"

namespace {

using ent::building;
using ent::resource;

// Buildings of every state drawn through the installed GPU renderer, in the
// main pass and in a shadow pass, as the entity pass would draw them.
class BuildingDrawGL : public object_test::world {
protected:
    void SetUp() override
    {
        object_test::world::SetUp();
        if (HasFatalFailure()) return;
        writeTexture("wall.png", 180, 120, 60);
        writeTexture("stack.png", 120, 90, 40);
        addModel("body.tst", object_test::quadRow(1, "wall.png"));
        addModel("site.tst", object_test::quadRow(3, "wall.png", true), object_test::BUILD);
        addModel("wood_stack.tst", object_test::quadRow(3, "stack.png", true));
        addModel("crate_stack.tst", object_test::quadRow(2, "stack.png", true));
        addModel(fence_section::DEFAULT_MODEL, object_test::quadRow(3, "wall.png"));
        modelFile flag = object_test::quadRow(1, "wall.png");
        for (size_t i = 0; i < flag.aVertices.size(); ++i) flag.aVertices[i].iBone = static_cast<int>(i % 3);
        addModel("construction_flag.tst", flag, object_test::ANIMATED);
        // Four squares from x 0 to 40: where a mill foams.
        writeTexture("foam.png", 230, 230, 230);
        addModel("foam.tst", object_test::quadRow(4, "foam.png"));
        buildPrograms();
        const int body = modelIndex("body.tst");
        const int site = modelIndex("site.tst");

        m_pBuilding = m_world->spawn(new geometry_test::kind());
        m_pBuilding->m_vPos = vec3(-15, 0, -5);
        m_pBuilding->m_aParts.push(new buildingPart(body, site, 1, vec3(), 0.0f, -1));
        m_pBuilding->updateTransforms();
        m_pBuilding->m_flCameraDistance = 100.0f;
        // One step per stage of the site model: two rising, the last not begun.
        chunk_array<buildStep>& steps = m_pBuilding->m_aParts[0]->m_aBuildSteps;
        ASSERT_EQ(steps.size(), 3);
        for (int j = 0; j < 3; ++j) {
            steps[j].m_iState = j == 2 ? buildStep::NOT_BUILT : buildStep::RISING;
            steps[j].m_flProgress = 0.5f;
        }
    }

    // One entity draw as the entity pass makes it: the model list's vertex
    // array and the skinned switch, then the building's own draw call.
    enum call { DRAW, PARTS, ANIMATED };
    void drawAs(call c, bool depth)
    {
        if (depth)
            depthPass();
        else
            mainPass();
        const uint32_t vao = c == DRAW    ? map().m_iStaticModelsVAO
                             : c == PARTS ? map().m_iBuildModelsVAO
                                          : map().m_iAnimatedModelsVAO;
        glBindVertexArray(vao);
        const int skinned = c == ANIMATED ? 1 : 0;
        glUniform1i(depth ? map().m_objectDepthUniforms.m_iIsAnimated : map().m_objectUniforms.m_iIsAnimated, skinned);
        if (!depth && c == ANIMATED) glUniform1i(map().m_objectUniforms.m_iUseSnowmap, -2);
        const mat4 none;
        switch (c) {
        case DRAW: m_pBuilding->draw(none, none); break;
        case PARTS: m_pBuilding->drawParts(none, none); break;
        case ANIMATED: m_pBuilding->drawAnimated(none, none); break;
        }
    }

    // Draws in both passes; the main pass's pixels are counted.
    int drawnBy(call c)
    {
        clear();
        drawAs(c, true);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "shadow pass";
        clear();
        drawAs(c, false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "main pass";
        return drawnPixels();
    }

    geometry_test::kind* m_pBuilding = nullptr;
};

TEST_F(BuildingDrawGL, EveryStateDrawsWithoutAnError)
{
    ASSERT_EQ(&currentBuildingRenderer(), &map().m_buildingRenderer);
    const int square = 16 * 16;
    const struct {
        int state;
        float fade;
        call c;
        int pixels;
    } cases[] = {
        {building::PLACING, 1.0f, DRAW, square},      {building::CONSTRUCTION, 1.0f, PARTS, 2 * square},
        {building::CONSTRUCTION, 1.0f, DRAW, 0},      {building::APPEAR, 0.5f, PARTS, 3 * square},
        {building::FADE_IN, 0.5f, PARTS, 3 * square}, {building::FADE_IN, 0.5f, DRAW, square},
        {building::ACTIVE, 1.0f, DRAW, square},       {building::FADE_OUT, 0.4f, DRAW, square},
        {building::FADE_OUT_SITE, 0.4f, DRAW, 0},
    };
    for (const auto& c : cases) {
        m_pBuilding->m_eState = c.state;
        m_pBuilding->m_flFade = c.fade;
        EXPECT_EQ(drawnBy(c.c), c.pixels) << "state " << c.state << " call " << c.c;
    }
}

TEST_F(BuildingDrawGL, AMirroredBuildingTurnsItsFrontFacesBackAfterwards)
{
    m_pBuilding->m_eState = building::ACTIVE;
    m_pBuilding->m_bMirrored = true;
    m_pBuilding->updateTransforms();
    EXPECT_GT(drawnBy(DRAW), 0);
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);
}

TEST_F(BuildingDrawGL, ASiteShowsItsStacksAndWavingFlags)
{
    m_pBuilding->m_eState = building::CONSTRUCTION;
    m_pBuilding->m_pWoodNode = m_world->addNode(vec3(-15, 0, -15));
    m_pBuilding->m_pNailNode = m_world->addNode(vec3(-15, 0, 5));
    m_pBuilding->m_aResources = {{resource::WOOD, 2000, false, false}, {resource::NAIL, 5000, false, false}};
    // Two wood stages of three, and both nail stages (the model has no more).
    EXPECT_EQ(drawnBy(DRAW), 4 * 16 * 16);

    m_pBuilding->m_bVisible = true;
    m_pBuilding->m_aFootprintSamples = {vec3(-10, 0, 10), vec3(10, 0, 10)};
    EXPECT_GT(drawnBy(ANIMATED), 0);
    m_pBuilding->m_flCameraDistance = 5000.0f;
    EXPECT_EQ(drawnBy(ANIMATED), 0) << "too far for flags";
}

TEST_F(BuildingDrawGL, AFenceSectionDrawsAlongItsRun)
{
    m_pBuilding->m_eState = building::ACTIVE;
    m_pBuilding->m_aParts[0]->m_bVisible = false;
    m_pBuilding->m_aFenceSections.resize(1);
    fence_section& fence = m_pBuilding->m_aFenceSections[0];
    ASSERT_EQ(fence.m_iModel, map().m_assets.getModelIndex(str(fence_section::DEFAULT_MODEL)));
    fence.place(vec3(-15, 0, 0), vec3(15, 0, 0));
    EXPECT_GT(drawnBy(DRAW), 0);
    map().m_bDrawFences = false;
    EXPECT_EQ(drawnBy(DRAW), 0);
}

// A building's links to its people go out as arches of the strip program,
// projected with the pass's view-projection.
TEST_F(BuildingDrawGL, WorkerLinksAreDrawnAsArches)
{
    map().createStripProgram();
    mat4 viewProj;
    viewProj[0] = viewProj[5] = viewProj[10] = 1.0f / 200;
    map().m_mPassViewProj = viewProj;
    clear();
    useStripProgramInPixels(vec3(0, 1, 0));
    currentBuildingRenderer().drawGroundLinks({vec3(-150, -100, 0), vec3(150, -100, 0)});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(drawnPixels(), 0);
}

TEST_F(BuildingDrawGL, TheWorldTakesItsRendererAwayWhenItGoes)
{
    ASSERT_EQ(&currentBuildingRenderer(), &map().m_buildingRenderer);
    m_world.reset();
    buildingRenderer& now = currentBuildingRenderer();
    EXPECT_EQ(dynamic_cast<glBuildingRenderer*>(&now), nullptr);
}

// The water pass draws the foam where a mill's wheel dips into the river,
// with the foam program and the static models' vertex array bound.
TEST_F(BuildingDrawGL, AWorkingWatermillFoamsWhereItsWheelMeetsTheWater)
{
    map().createFoamProgram();
    ASSERT_NE(map().m_iFoamProgram, 0u);
    const auto foamPixels = [this](ent::building& mill) {
        clear();
        glBindVertexArray(map().m_iStaticModelsVAO);
        glUseProgram(map().m_iFoamProgram);
        mill.drawFoam(topDown(), mat4());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return drawnPixels();
    };
    auto* mill = m_world->spawn(new ent::building_watermill());
    ASSERT_EQ(mill->m_iFoamModel, modelIndex("foam.tst"));
    // The wheel dips in at (38, 0, 20) of the mill: the foam's strip starts
    // at the view's centre and runs out of its right edge.
    mill->m_vPos = vec3(-38, 0, -25);
    mill->updateTransforms();
    mill->m_eState = building::PLACING;
    EXPECT_EQ(foamPixels(*mill), 0) << "a ghost foams";
    mill->m_eState = building::ACTIVE;
    const int stripInView = kSide * kSide * (20 * 10) / (40 * 40);
    EXPECT_NEAR(foamPixels(*mill), stripInView, kSide) << "20 by 10 of the strip in the 40 by 40 view";
}

} // namespace
