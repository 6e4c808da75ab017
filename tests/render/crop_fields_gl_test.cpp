// Fields of every crop drawn by the ground cover pass from the game's own
// generated plants and pictures: rising as they grow, turning as they
// ripen, flax in blossom, harvested plants sunk away, and one draw call a
// field whatever its plant count; a hopyard's plants at the debug growth
// size; an orchard ghost's way to its gate while the player shapes its yard.
// The grain farm's barn is drawn finished and as a site. Each frame is kept
// under the build tree for a person to look at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/entity_creators.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/resource.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/programs/program_builder.h"
#include "tests/render/frame_picture.h"
#include "tests/render/model_picture_fixture.h"

namespace {

constexpr int CROP_VIEW_SIDE = 128;
// What the ground leaves in the frame: a colour no plant has.
constexpr int kClear[3] = {255, 0, 255};

// The field seen from its +z side, 45 degrees from above, 150 across.
mat4 fieldView()
{
    const float span = 150.0f, tilt = 0.7071f;
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f * tilt / span;
    m[9] = -2.0f * tilt / span;
    m[6] = -tilt / 400.0f;
    m[10] = -tilt / 400.0f;
    return m;
}

// The ground the plants stand on, into the depth buffer only: a plant
// lowered while it grows is hidden under it, as the terrain hides it.
const char* const kGroundVertex = "#version 430 core\n"
                                  "uniform mat4 MVP;\n"
                                  "const vec2 corners[4] = vec2[](vec2(-120, -80), vec2(120, -80), vec2(-120, 80),"
                                  " vec2(120, 80));\n"
                                  "void main() { vec2 p = corners[gl_VertexID];"
                                  " gl_Position = MVP * vec4(p.x, 0.0, p.y, 1.0); }\n";
const char* const kGroundFragment = "#version 430 core\nout vec4 c;\nvoid main() { c = vec4(0.0); }\n";

// Straight down on x -60..0 and z -30..30: close enough that a way to a
// gate, a couple of units wide, covers whole rows of pixels.
mat4 gateWayView()
{
    const float span = 60.0f;
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 0.0f;
    m[9] = 2.0f / span;
    m[10] = 0.0f;
    m[12] = 1.0f;
    return m;
}

// The farm seen from its yard side, a little from above, 260 across.
mat4 farmView()
{
    const float span = 260.0f;
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    m[9] = 0.4f / span;
    m[10] = 1.0f / 1200.0f;
    m[12] = 140.0f / span;
    m[13] = -0.2f;
    return m;
}

// Counts the instanced draws the crop runs are made with.
PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXBASEINSTANCEPROC gRealInstancedDraw = nullptr;
int gInstancedDraws = 0;

void APIENTRY countedInstancedDraw(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances,
                                   GLint baseVertex, GLuint baseInstance)
{
    ++gInstancedDraws;
    gRealInstancedDraw(mode, count, type, indices, instances, baseVertex, baseInstance);
}

// What a frame of the pass shows: how many pixels plants cover and their
// mean colour.
struct cropFrame {
    int drawn = 0;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
};

class CropFieldsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return CROP_VIEW_SIDE; }

    void SetUp() override
    {
        modelPictureGLTest::SetUp();
        if (HasFatalFailure()) return;
        // The suite's tests share the world, and with it these.
        if (!world().m_iFieldProgram) world().createFieldProgram();
        ASSERT_NE(world().m_iFieldProgram, 0u);
        if (!world().m_iShadowMap) world().makeLitShadowMaps();
        world().m_bDrawTrees = false;
        m_iGroundProgram = buildProgram("test ground", kGroundVertex, kGroundFragment);
        ASSERT_NE(m_iGroundProgram, 0u);
        glGenVertexArrays(1, &m_iGroundVAO);
        gRealInstancedDraw = vadrel_glDrawElementsInstancedBaseVertexBaseInstance;
        vadrel_glDrawElementsInstancedBaseVertexBaseInstance = countedInstancedDraw;
    }

    void TearDown() override
    {
        if (gRealInstancedDraw) vadrel_glDrawElementsInstancedBaseVertexBaseInstance = gRealInstancedDraw;
        gRealInstancedDraw = nullptr;
        if (m_iGroundVAO) glDeleteVertexArrays(1, &m_iGroundVAO);
        if (m_iGroundProgram) glDeleteProgram(m_iGroundProgram);
        modelPictureGLTest::TearDown();
    }

    // A field of the crop laid out over x and z -60..60, growing.
    ent::building_grain_field* sownField(int crop, float x = 0.0f)
    {
        auto* f = dynamic_cast<ent::building_grain_field*>(findEntityCreator("building_grain_field")());
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        f->m_iCrop = crop;
        f->m_aRotation.clear();
        f->m_aRotation.push(crop);
        m_world->spawn(f);
        f->m_aAreaPolygon.clear();
        for (const vec3& c : {vec3(x - 60, 0, -60), vec3(x + 60, 0, -60), vec3(x + 60, 0, 60), vec3(x - 60, 0, 60)})
            f->m_aAreaPolygon.push(c);
        world().m_pPrevSelected = nullptr;
        f->finishPlacement();
        f->m_eState = ent::building::ACTIVE;
        f->m_ePhase = ent::PHASE_GROWTH;
        EXPECT_GT(f->m_iPlantCount, 10) << "the field has its plants";
        EXPECT_GE(f->m_iFirstInstance, 0) << "and a run of the crop buffer";
        showNear(*f);
        return f;
    }

    cropFrame drawCrops(ent::building_grain_field& f, float growth, float ripeness, const std::string& keepAs)
    {
        f.m_flGrowth = growth;
        f.m_flRipeness = ripeness;
        return drawPass(keepAs);
    }

    cropFrame drawPass(const std::string& keepAs, const mat4& view = fieldView())
    {
        const int side = windowSide();
        glViewport(0, 0, side, side);
        glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        drawGround(view);
        gInstancedDraws = 0;
        world().drawGroundCover(view, mat4(), RENDER_PASS_MAIN);
        if (!keepAs.empty()) keepPicture(readWindowPicture(side, side), keepAs);
        glFinish();
        std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        cropFrame frame;
        for (size_t i = 0; i < rgba.size() / 4; ++i) {
            const int r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2];
            if (r == kClear[0] && g == kClear[1] && b == kClear[2]) continue; // the ground, left clear
            ++frame.drawn;
            frame.red += r, frame.green += g, frame.blue += b;
        }
        if (frame.drawn > 0) frame.red /= frame.drawn, frame.green /= frame.drawn, frame.blue /= frame.drawn;
        return frame;
    }

    void drawGround(const mat4& view)
    {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glUseProgram(m_iGroundProgram);
        glUniformMatrix4fv(glGetUniformLocation(m_iGroundProgram, "MVP"), 1, GL_FALSE, view.m);
        glBindVertexArray(m_iGroundVAO);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    uint32_t m_iGroundProgram = 0;
    GLuint m_iGroundVAO = 0;
};

TEST_F(CropFieldsGL, EveryCropRisesAsItGrowsAndTheGrainsTurnAsTheyRipen)
{
    const struct {
        const char* name;
        int crop;
        bool turns; // a ripe picture of its own
    } crops[] = {
        {"wheat", ent::resource::WHEAT, true},         {"barley", ent::resource::BARLEY, true},
        {"buckwheat", ent::resource::BUCKWHEAT, true}, {"flax", ent::resource::FLAX, true},
        {"sunflower", ent::resource::SUNFLOWER, true}, {"potato", ent::resource::POTATO, false},
        {"hemp", ent::resource::HEMP, false},
    };
    for (const auto& c : crops) {
        SCOPED_TRACE(c.name);
        ent::building_grain_field* f = sownField(c.crop);
        ASSERT_NE(f, nullptr);
        const cropFrame young = drawCrops(*f, 0.3f, 0.0f, std::string("crop_") + c.name + "_growing");
        const cropFrame grown = drawCrops(*f, 1.0f, 0.0f, "");
        const cropFrame ripe = drawCrops(*f, 1.0f, 1.0f, std::string("crop_") + c.name + "_ripe");
        EXPECT_GT(grown.drawn, CROP_VIEW_SIDE * CROP_VIEW_SIDE / 40) << "the grown field covers its ground";
        EXPECT_LT(young.drawn, grown.drawn * 3 / 4) << "young plants stand lower or smaller";
        const float change =
            std::abs(ripe.red - grown.red) + std::abs(ripe.green - grown.green) + std::abs(ripe.blue - grown.blue);
        if (c.turns)
            EXPECT_GT(change, 30.0f) << "the ripe field has its harvest colours";
        else
            EXPECT_LT(change, 3.0f) << "the plant keeps its look";
        f->m_bVisible = false;
    }
}

TEST_F(CropFieldsGL, FlaxBlossomsBlueFromHalfGrownAndFadesAsItRipens)
{
    // How much bluer than green the field looks.
    const auto blueness = [](const cropFrame& f) { return f.blue - f.green; };
    ent::building_grain_field* flax = sownField(ent::resource::FLAX);
    ASSERT_NE(flax, nullptr);
    const float young = blueness(drawCrops(*flax, 0.45f, 0.0f, ""));
    const float blossom = blueness(drawCrops(*flax, 0.6f, 0.0f, "crop_flax_blossom"));
    const float ripe = blueness(drawCrops(*flax, 1.0f, 1.0f, ""));
    EXPECT_GT(blossom, young + 10.0f) << "the flowers show from half grown on";
    EXPECT_GT(blossom, ripe + 10.0f) << "the ripe flax has shed them";

    ent::building_grain_field* wheat = sownField(ent::resource::WHEAT);
    ASSERT_NE(wheat, nullptr);
    flax->m_bVisible = false;
    const float wheatYoung = blueness(drawCrops(*wheat, 0.45f, 0.0f, ""));
    EXPECT_NEAR(blueness(drawCrops(*wheat, 0.6f, 0.0f, "")), wheatYoung, 3.0f) << "wheat never blossoms";
}

TEST_F(CropFieldsGL, HarvestedPlantsSinkAwayWhileTheRestStand)
{
    ent::building_grain_field* f = sownField(ent::resource::WHEAT);
    ASSERT_NE(f, nullptr);
    f->m_ePhase = ent::PHASE_HARVESTING;
    const cropFrame standing = drawCrops(*f, 1.0f, 1.0f, "");
    auto* worker = m_world->spawn(new ent::citizen());
    world().m_dFrameTime = 0.5;
    bool last = false;
    for (int plant = 0; plant < f->m_iPlantCount / 2; ++plant)
        for (int step = 0; step < 4 && !f->harvestPlant(plant, *worker, last); ++step) {
        }
    const cropFrame harvested = drawCrops(*f, 1.0f, 1.0f, "crop_wheat_harvested");
    EXPECT_LT(harvested.drawn, standing.drawn * 4 / 5) << "half the plants have sunk";
    EXPECT_GT(harvested.drawn, standing.drawn / 4) << "the other half still stand";
}

TEST_F(CropFieldsGL, EachFieldIsOneDrawWhateverItsPlantsAndAFallowFieldNone)
{
    ent::building_grain_field* a = sownField(ent::resource::WHEAT, -40.0f);
    ent::building_grain_field* b = sownField(ent::resource::SUNFLOWER, 40.0f);
    ASSERT_TRUE(a && b);
    a->m_flGrowth = b->m_flGrowth = 1.0f;
    drawPass("crop_two_fields");
    EXPECT_EQ(gInstancedDraws, 2);
    b->m_iCrop = 13; // fallow
    drawPass("");
    EXPECT_EQ(gInstancedDraws, 1);
    a->m_ePhase = ent::PHASE_IDLE;
    EXPECT_EQ(drawPass("").drawn, 0) << "an idle field shows no plants";
    EXPECT_EQ(gInstancedDraws, 0);
}

// The fenced yards share one test: each set-up loads every model.
TEST_F(CropFieldsGL, HopPlantsShowAtTheGrowthWatchsSizeAndAYardGhostItsWayToTheGate)
{
    auto* hops = dynamic_cast<ent::building_hopyard*>(findEntityCreator("building_hopyard")());
    ASSERT_NE(hops, nullptr);
    m_world->spawn(hops);
    hops->setPosition(vec3(0, 0, -60));
    hops->updateTransforms();
    hops->m_eState = ent::building::PLACING;
    hops->setDefaultCorners();
    hops->layYard();
    hops->m_eState = ent::building::ACTIVE;
    hops->layPlants();
    ASSERT_GE(hops->m_iFirstPlantSlot, 0) << "the plants have a run of the crop buffer";
    showNear(*hops);
    float& growth = ent::building_hopyard::growth();
    const float before = growth;
    growth = 0.0f;
    const cropFrame lowered = drawPass("");
    growth = 1.0f;
    const cropFrame raised = drawPass("hop_plants_growth_raised");
    const int draws = gInstancedDraws;
    growth = before;
    EXPECT_EQ(lowered.drawn, 0) << "at the watch's rest value the plants have no size";
    EXPECT_GT(raised.drawn, CROP_VIEW_SIDE * CROP_VIEW_SIDE / 50);
    EXPECT_EQ(draws, 1) << "one instanced draw for the whole yard";

    if (!world().m_iStripProgram) world().createStripProgram();
    ASSERT_NE(world().m_iStripProgram, 0u);
    auto* ghost = dynamic_cast<ent::building_orchard*>(findEntityCreator("building_orchard")());
    ASSERT_NE(ghost, nullptr);
    m_world->spawn(ghost);
    // The way runs from the door at x 20 to the gate at x -80, across the view.
    ghost->setPosition(vec3(60, 0, 0));
    ghost->updateTransforms();
    ghost->m_eState = ent::building::PLACING;
    ghost->setDefaultCorners();
    ghost->layYard();
    bool found = false;
    ASSERT_GE(ghost->buildGatePath(found).size(), 2);
    ASSERT_TRUE(found);
    const int bare = drawPass("", gateWayView()).drawn;
    world().m_pHover = ghost;
    world().m_bEditingYard = true;
    for (const vec2& c : ghost->m_aCornerPoints) world().m_aYardPoints.push(c);
    const int shaped = drawPass("orchard_ghost_way_to_gate", gateWayView()).drawn;
    world().m_pHover = nullptr;
    world().m_bEditingYard = false;
    world().m_aYardPoints.clear();
    EXPECT_GT(shaped, bare + CROP_VIEW_SIDE) << "the way from the door to the gate is drawn";
}

TEST_F(CropFieldsGL, TheGrainFarmStandsAsSiteAndFinished)
{
    auto* farm = dynamic_cast<ent::building*>(findEntityCreator("building_grain_farm")());
    ASSERT_NE(farm, nullptr);
    m_world->spawn(farm);
    farm->setPosition(vec3());
    farm->updateTransforms();
    farm->m_eState = ent::building::ACTIVE;
    showNear(*farm);
    ASSERT_GE(farm->m_aParts[0]->m_iModel, 0);
    m_background = kSky;
    const int finished = modelPictureGLTest::drawnPixels(farmView(), "grain_farm");
    EXPECT_GT(finished, CROP_VIEW_SIDE * CROP_VIEW_SIDE / 20);
    ASSERT_NO_FATAL_FAILURE(standHalfBuilt(*farm, "building_grain_farm.build"));
    const int site = modelPictureGLTest::drawnPixels(farmView(), "grain_farm_site");
    EXPECT_GT(site, 0);
    EXPECT_LT(site, finished);
}

} // namespace
