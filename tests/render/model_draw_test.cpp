/*
 * Checks how models are drawn, first the arithmetic and then the GL state and pixels that result.
 * The plain tests call the index count, light direction, rising stage and material helpers
 * directly. The ModelDraw tests set up a small world of textures and quad models, draw through the
 * map or the free draw functions, and read back uniforms, texture bindings and covered pixels.
 * Uniforms and bindings outlive a draw, so several tests draw twice and look at what the second
 * draw changed or left alone.
 */
#include <gtest/gtest.h>

#include "assets/model.h"
#include "render/model_draw.h"
#include "tests/render/object_program_fixture.h"
#include "world/map_view.h"

namespace {

void expectNear(const vec3& got, const vec3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

mat4 turned(float degrees, const vec3& at = vec3())
{
    mat4 m;
    m.setTransform(at, vec3(0.0f, degrees, 0.0f));
    return m;
}

TEST(ModelDrawCounts, StagesCountTheTrianglesOfTheFirstStagesTheModelHas)
{
    // The 27 indices are exactly three for each of the 2 + 3 + 4 triangles added below, so drawing
    // all the stages and drawing the whole model must agree.
    model staged(0, 0, 27, str(""), str("staged.tst"));
    for (int faces : {2, 3, 4}) {
        buildStage s;
        s.m_iFaceCount = faces;
        staged.m_aBuildStages.push(s);
    }
    model plain(0, 0, 12, str(""), str("plain.tst"));
    // A file whose stages claim more triangles than it holds.
    model overclaimed(0, 0, 12, str(""), str("overclaimed.tst"));
    buildStage big;
    big.m_iFaceCount = 40;
    overclaimed.m_aBuildStages.push(big);

    // A count of -1 asks for the whole model. Two stages of the staged model give (2 + 3) * 3 = 15
    // indices, and nine stages stop at the three it has. A model without stages gives 0 for any
    // stage count of its own, here 2. The overclaimed stage would need 40 * 3 = 120 indices and is
    // cut to the 12 the model holds.
    const struct {
        const model* m;
        int stages, indices;
    } cases[] = {
        {&staged, -1, 27}, {&staged, 1, 6},  {&staged, 2, 15}, {&staged, 3, 27},
        {&staged, 9, 27},  {&plain, -1, 12}, {&plain, 2, 0},   {&overclaimed, 1, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modelIndexCount(*c.m, c.stages), c.indices) << c.m->m_sName.c_str() << " stages " << c.stages;
}

TEST(ModelDrawLight, TheSunTurnsIntoTheModelsFrameAndAlongAFencesHeading)
{
    // The identity matrix has nothing to undo, so the sun must come back unchanged.
    expectNear(modelLightDirection(mat4()), gvLightDir, "unturned model");
    // The model's light goes from world to model space, the inverse of its turn, while the fence's
    // light below follows the turn itself. Quarter turns in opposite directions lie half a turn
    // apart, which is why the two expected vectors differ in the signs of x and z and share y.
    expectNear(modelLightDirection(turned(90.0f, vec3(5, 6, 7))), vec3(-0.7071f, 0.866f, 0.5f),
               "a model turned a quarter: the transpose, translation ignored");
    expectNear(fenceLightDirection(90.0f), vec3(0.7071f, 0.866f, -0.5f), "a fence turned a quarter: the rotation");
    for (float heading : {0.0f, 33.0f, 180.0f, 271.0f})
        expectNear(modelLightDirection(turned(heading)), fenceLightDirection(-heading),
                   "the two turns are inverse to each other");
}

TEST(ModelDrawStages, ARisingStageSinksThirtyUnitsTimesWhatIsLeftToRise)
{
    const mat4 placed = turned(40.0f, vec3(1, 2, 3));
    const struct {
        float rise, y;
    } cases[] = {{0.0f, -28.0f}, {0.5f, -13.0f}, {0.99f, 1.7f}, {1.0f, 2.0f}, {1.5f, 17.0f}};
    // The expected height is 2 - 30 * (1 - rise), the 2 coming from the placed matrix. Half risen
    // gives 2 - 15 = -13. The rise is not clamped, so 1.5 lifts the stage above its place to 2 +
    // 15 = 17.
    for (const auto& c : cases) {
        const mat4 lowered = risingStageMatrix(placed, c.rise);
        EXPECT_NEAR(lowered[13], c.y, 1e-4f) << c.rise;
        // Element 13 holds the y translation and is left out here. The turn and the x and z
        // translation must stay bit for bit the same, hence the exact comparison.
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 14})
            EXPECT_EQ(lowered[i], placed[i]) << c.rise << " element " << i;
    }
    EXPECT_EQ(risingStageMatrix(placed, 1.0f), placed);
}

TEST(ModelDrawMaterials, EachSpecialTextureBringsItsMapsAndMissingOnesMatchNothing)
{
    // Every slot gets its own id, so a map taken from the wrong slot shows up as a wrong number.
    // The house normals come in as a separate argument, and 77 lies below the range of the table's
    // ids.
    modelDrawTextures t;
    for (int i = 0; i < modelDrawTextures::COUNT; ++i) t.m_aIds[i] = 100 + i;
    const int hataNormals = 77;
    using tex = modelDrawTextures;
    const struct {
        tex::id diffuse;
        int specular, normal;
        bool colorMap, overlay, sun;
    } cases[] = {
        {tex::RADA, 100 + tex::RADA_SPECULAR, 100 + tex::RADA_NORMAL, false, false, true},
        {tex::HATA, 100 + tex::HATA_SPECULAR, hataNormals, true, false, true},
        {tex::KOMORA, -1, 100 + tex::KOMORA_NORMAL, false, false, true},
        {tex::RESOURCE_TEXTURES_B, -1, 100 + tex::RESOURCE_TEXTURES_B_N, false, false, true},
        {tex::RESOURCE_TEXTURES, -1, 100 + tex::RESOURCE_TEXTURES_N, false, false, true},
        {tex::STONE_STACK, -1, 100 + tex::STONE_STACK_NORMAL, false, false, true},
        {tex::BUILDING_SHOP, -1, -1, false, true, false},
        {tex::RADA_SPECULAR, -1, -1, false, false, false},
    };
    for (const auto& c : cases) {
        const modelMaterial m = materialOf(t.m_aIds[c.diffuse], t, hataNormals);
        const char* name = tex::kNames[c.diffuse];
        EXPECT_EQ(m.m_iSpecularMap, c.specular) << name;
        EXPECT_EQ(m.m_iNormalMap, c.normal) << name;
        EXPECT_EQ(m.m_bColorMap, c.colorMap) << name;
        EXPECT_EQ(m.m_bOverlay, c.overlay) << name;
        EXPECT_EQ(m.m_bUnturnedLight, c.sun) << name;
    }

    // Missing files: the model's own stand-in texture is no special one.
    tex missing;
    // With the table and the model's id all at -1, a bare equality test would match a special
    // texture and bring its maps and light along.
    for (int& id : missing.m_aIds) id = -1;
    const modelMaterial none = materialOf(-1, missing, hataNormals);
    EXPECT_EQ(none.m_iNormalMap, -1);
    EXPECT_EQ(none.m_iSpecularMap, -1);
    EXPECT_FALSE(none.m_bUnturnedLight);
}

class ModelDraw : public object_test::world {
protected:
    void SetUp() override
    {
        object_test::world::SetUp();
        if (HasFatalFailure()) return;
        writeTexture("hata02.png", 200, 150, 100);
        writeTexture("hata02_specular.png", 0, 255, 0);
        writeTexture("hata02_normals.png", 128, 128, 255);
        writeTexture("plain.png", 50, 200, 50);
        writeTexture("building_shop.png", 90, 90, 200);
        writeTexture("_checkerboard.png", 255, 0, 255);
        addModel("house.tst", object_test::quadRow(1, "hata02.png"));
        addModel("shed.tst", object_test::quadRow(3, "plain.png", true));
        addModel("shop.tst", object_test::quadRow(1, "building_shop.png"));
        addModel("lost.tst", object_test::quadRow(1, "missing.png"));
        buildPrograms();
        m_iHouse = modelIndex("house.tst");
        m_iShed = modelIndex("shed.tst");
        m_iShop = modelIndex("shop.tst");
        m_iLost = modelIndex("lost.tst");
    }

    // GL answers the binding query for the active unit, so the unit is switched first. Unit 0 is
    // made active again so that later texture calls do not land on the queried one.
    int boundOn(int unit)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        GLint id = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        glActiveTexture(GL_TEXTURE0);
        return id;
    }

    // Takes the view and shadow matrices from the map's current pass, so the same helper serves
    // the main pass and, after depthPass(), the shadow pass. The default crossfade texture of -1
    // stands for none.
    void draw(int model, const mat4& where, int stages = buildingRenderer::ALL_STAGES, float opacity = 1.0f,
              int crossfadeTexture = -1)
    {
        const chunk_array<float> offsets{0.0f};
        map().drawModel(model, offsets, map().m_mPassViewProj, map().m_mPassShadowBias, where, stages, opacity, 1.0f,
                        0.5f, crossfadeTexture);
    }

    int m_iHouse = -1, m_iShed = -1, m_iShop = -1, m_iLost = -1;
};

TEST_F(ModelDraw, AVillageHouseTakesItsMapsAndTheSunAsItIsAndTheNextModelDropsThem)
{
    const uint32_t object = map().m_iObjectProgram;
    // The quarter turn makes the sun in the world and the sun in the model's frame differ, so the
    // light checks below can tell which of them was set.
    const mat4 where = turned(90.0f, vec3(-5, 0, -5));
    draw(m_iHouse, where);
    EXPECT_EQ(uniformInt(object, "u_iUseSpecularMap"), 1);
    EXPECT_EQ(uniformInt(object, "u_iUseColorMap"), 1);
    expectNear(uniformVec3(object, "u_vColor1"), vec3(1, 1, 1), "first tint");
    expectNear(uniformVec3(object, "u_vColor2"), vec3(1, 1, 1), "second tint");
    expectNear(uniformVec3(object, "u_vLightDir"), gvLightDir, "the sun as it stands");
    EXPECT_EQ(uniformInt(object, "u_iUseNormalMap"), 0) << "switched off again after the draw";
    // The normal map switch is already off again by now, so the texture still bound to its unit is
    // what shows that the house used its normals.
    EXPECT_EQ(boundOn(8), static_cast<int>(map().m_iHataNormalsTexture));
    EXPECT_EQ(boundOn(9), map().loadTexture(str("hata02_specular.png"), false, false));
    EXPECT_EQ(boundOn(4), static_cast<int>(map().m_iWhiteTexture)) << "no snow mask: white";

    // The shed has no special maps, so this draw has to clear the switches the house left in the
    // program.
    draw(m_iShed, where);
    EXPECT_EQ(uniformInt(object, "u_iUseSpecularMap"), 0);
    EXPECT_EQ(uniformInt(object, "u_iUseColorMap"), 0);
    EXPECT_EQ(uniformInt(object, "u_iUseOverlay"), 0);
    expectNear(uniformVec3(object, "u_vLightDir"), modelLightDirection(where), "the sun in the shed's frame");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without "rada.png" and its maps the cache hands out the checkerboard for
// all of them; a model whose own texture is missing gets it too and must
// not be drawn as the wheel.
TEST_F(ModelDraw, AModelWithAMissingTextureIsNotTakenForAMissingSpecialOne)
{
    const int lost = m_iLost;
    // Makes sure the case is the intended one: the model must really hold the checkerboard's id
    // before its drawing says anything.
    ASSERT_EQ(map().getModel(lost)->m_iTexture, map().loadTexture(str("_checkerboard.png"), false, false));
    draw(lost, turned(90.0f));
    EXPECT_EQ(uniformInt(map().m_iObjectProgram, "u_iUseSpecularMap"), 0);
    expectNear(uniformVec3(map().m_iObjectProgram, "u_vLightDir"), modelLightDirection(turned(90.0f)),
               "lit in its own frame");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelDraw, AShopOverlaysItsCrossfadeTextureOnlyWhenItHasOne)
{
    const uint32_t object = map().m_iObjectProgram;
    const int sign = map().loadTexture(str("plain.png"), false, false);
    draw(m_iShop, mat4(), buildingRenderer::ALL_STAGES, 1.0f, sign);
    EXPECT_EQ(uniformInt(object, "u_iUseOverlay"), 1);
    EXPECT_EQ(boundOn(5), sign);
    EXPECT_EQ(uniformFloat(object, "u_flCrossfade"), 0.0f) << "the crossfade is put back after the draw";
    draw(m_iShop, mat4());
    EXPECT_EQ(uniformInt(object, "u_iUseOverlay"), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelDraw, StagesDrawTheFirstSquaresWholeModelsAllOfThem)
{
    // All cases share this placement, and each visible square covers 16 by 16 pixels, so two
    // stages must cover 2 * 256 = 512.
    const mat4 where = turned(0.0f, vec3(-15, 0, 0));
    const struct {
        int stages, squares;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {9, 3}, {-1, 3}, {0, 0}};
    for (const auto& c : cases) {
        clear();
        draw(m_iShed, where, c.stages, 0.5f);
        EXPECT_EQ(drawnPixels(), c.squares * 16 * 16) << "stages " << c.stages;
    }
    clear();
    draw(-1, where);
    EXPECT_EQ(drawnPixels(), 0) << "a model that was not found";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelDraw, AShadowPassSetsOnlyTheDepthProgramAndItsOpacity)
{
    const uint32_t object = map().m_iObjectProgram;
    const uint32_t depth = map().m_iObjectDepthProgram;
    // This main pass draw, unturned and with the plain shed, sets the values the shadow draws must
    // leave alone. The house drawn later is turned and has maps, so anything it wrote to the main
    // program would show.
    draw(m_iShed, mat4());
    const vec3 light = uniformVec3(object, "u_vLightDir");
    const float opacity = uniformFloat(object, "u_flOpacity");
    const std::vector<float> mvp = uniformMatrix(object, "MVP");

    depthPass();
    const mat4 where = turned(90.0f, vec3(3, 0, 3));
    draw(m_iHouse, where, buildingRenderer::ALL_STAGES, 0.25f);
    EXPECT_EQ(uniformFloat(depth, "u_flOpacity"), 0.25f);
    const std::vector<float> got = uniformMatrix(depth, "MVP");
    const mat4 want = map().m_mPassViewProj * where;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[static_cast<size_t>(i)], want[i], 1e-6f) << i;
    EXPECT_EQ(uniformInt(object, "u_iUseSpecularMap"), 0) << "the house's maps are not set in a shadow pass";
    expectNear(uniformVec3(object, "u_vLightDir"), light, "main light untouched");
    EXPECT_EQ(uniformFloat(object, "u_flOpacity"), opacity);
    EXPECT_EQ(uniformMatrix(object, "MVP"), mvp);

    // Asks for 0.75 with a stage count, yet the depth program must keep the 0.25 of the
    // whole-model draw before it.
    draw(m_iShed, where, 2, 0.75f);
    EXPECT_EQ(uniformFloat(depth, "u_flOpacity"), 0.25f) << "a staged draw leaves the opacity";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelDraw, BuildStagesFencesAndSkinnedModelsSetTheirFrameAndStayInTheirModel)
{
    const uint32_t object = map().m_iObjectProgram;
    const mat4 where = turned(30.0f, vec3(-15, 4, 0));
    const chunk_array<float> offsets{0.0f};

    drawBuildStageModel(m_iShed, offsets, map().m_mPassViewProj, mat4(), where, 1, 0.0f);
    EXPECT_NEAR(uniformMatrix(object, "modelMatrix")[13], 4.0f - 30.0f, 1e-4f)
        << "a stage that has not risen sits 30 below";
    // Sinking the stage changes its translation alone, so the light matches that of the unlowered
    // matrix.
    expectNear(uniformVec3(object, "u_vLightDir"), modelLightDirection(where), "lit in the model's frame");
    EXPECT_EQ(uniformInt(object, "u_iUseSnowmap"), -1);

    clear();
    drawBuildStageModel(m_iShed, offsets, map().m_mPassViewProj, mat4(), where, 7, 1.0f);
    EXPECT_EQ(drawnPixels(), 0) << "a stage the model does not have";

    clear();
    const chunk_array<float> posts{0.0f, 0.0f};
    // 600 indices are far more than the three squares have, so the count must be cut to the
    // model's own. Both post offsets are zero and add no further coverage.
    drawFenceSectionModel(m_iShed, map().m_mPassViewProj, turned(0.0f, vec3(-15, 0, 0)), posts, 600, 90.0f);
    EXPECT_EQ(drawnPixels(), 3 * 16 * 16) << "an index count past the model's end stops at its end";
    expectNear(uniformVec3(object, "u_vLightDir"), fenceLightDirection(90.0f), "fence light");
    EXPECT_EQ(uniformFloat(object, "u_flOpacity"), 1.0f);

    chunk_array<mat4> joints;
    for (int i = 0; i < 40; ++i) joints.push(mat4());
    drawAnimatedModel(m_iShed, joints, map().m_mPassViewProj, mat4(), where, 2, -1, -1);
    EXPECT_EQ(uniformInt(object, "u_iUseTexOffset"), 0) << "the scroll is put back after the draw";
    EXPECT_EQ(uniformFloat(object, "u_flTexOffset"), 0.5f);
    // The sun itself is not of unit length: the components checked in the light test give 0.5 +
    // 0.75 + 0.25 = 1.5, a length of about 1.22. A length of 1 here therefore shows that it was
    // normalised.
    const vec3 light = uniformVec3(object, "u_vLightDir");
    EXPECT_NEAR(light.length(), 1.0f, 1e-4f) << "skinned models take the normalised light";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a joint list longer than the shader's table";
}

} // namespace
