// The tree pass on an offscreen context: trees grow from a fifth of their
// size, the tree the player is about to plant is drawn at the pointer, the
// texture arrays follow the texture quality setting, and an orchard's young
// trees stand small and bare while its older ones carry fruit in summer;
// the programs compiled per case draw what the general one draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "buildings/entity_creators.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/town/building_tree_plant.h"
#include "ent/base.h"
#include "ent/task.h"
#include "platform/gl_functions.h"
#include "render/frame_pass_timer.h"
#include "render/frame_render.h"
#include "render/terrain/tree_draw.h"
#include "render/terrain/tree_instances.h"
#include "render/terrain/tree_textures.h"
#include "settings/settings.h"
#include "tests/render/frame_picture.h"
#include "tests/support/captured_log.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "world/gpu_seam.h"
#include "world/seasons.h"

namespace {

constexpr int kTreeViewSide = 40;
constexpr int kApricot = 0; // the first kind of the species table

// x 0..40 and y 0..40 of the world fill the window, one unit a pixel.
mat4 treeSideView()
{
    mat4 m;
    m[0] = 2.0f / kTreeViewSide;
    m[5] = 2.0f / kTreeViewSide;
    m[10] = 0.0001f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    return m;
}

// The same side view centred on one tree: 20 units either side of it, and
// only what stands within 10 units of it in depth, so that the trees of
// other rows stay out of the picture.
mat4 oneTreeView(const vec3& tree)
{
    mat4 m = treeSideView();
    m[10] = 0.1f;
    m[12] = -tree.x * 2.0f / kTreeViewSide;
    m[14] = -tree.z * 0.1f;
    return m;
}

GLuint groundAtZero()
{
    const float red = 50.0f / 350.0f;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, 1, 1, 0, GL_RED, GL_FLOAT, &red);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

bool clearedBlue(const content::Colour& c) { return c.r == 0 && c.g == 0 && c.b == 255; }

// The apricot as two crossed boards 6 wide and 10 high, one facing the view,
// its bark part of the (plain, opaque) array; every other kind has no model.
// Crossed, a tree shows whichever way its instance turns it. Making the
// world and building the species' texture arrays is most of the cost: the
// suite's tests share one, on one context.
class TreeDrawGL : public offscreenGLTest {
protected:
    int windowSide() const override { return kTreeViewSide; }
    bool keepsContextForSuite() const override { return true; }

    static void TearDownTestSuite()
    {
        s_world.reset();
        closeSuiteContext();
    }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        if (!s_world) makeWorld();
        ASSERT_NE(w().m_iTreesProgram, 0u);
        s_world->setGameTime(500000.0);
    }

    static void makeWorld()
    {
        s_world = std::make_unique<headlessMapView>();
        uiMapView& world = s_world->world();
        s_world->buildGround([](float, float) { return 0.0f; });
        addBoard(world, "tree_apricot.tst");
        world.makeLitShadowMaps();
        world.m_iElevationTexture = groundAtZero();
        // No layer files here: each layer is the plain stand-in, whose bark is opaque grey.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        capturedLogOf([&] {
            world.createTreesProgram();
            s_arraysBeforeDraw = world.m_aTreeSpecies[kApricot].m_iTextureArray;
            buildTreeTextureArraysOf(world.m_aTreeSpecies, kApricot);
        });
        std::filesystem::current_path(previous);
    }

    uiMapView& w() { return s_world->world(); }

    static void addBoard(uiMapView& world, const char* name)
    {
        worldAssets& a = world.m_assets;
        auto* m = new model(a.m_aTreeIndices.size(), a.m_aTreeVertices.size(), 12, str(""), str(name));
        const vec3 corners[8] = {{-3, 0, 0}, {3, 0, 0}, {3, 10, 0}, {-3, 10, 0},
                                 {0, 0, -3}, {0, 0, 3}, {0, 10, 3}, {0, 10, -3}};
        for (int i = 0; i < 8; ++i) {
            modelVertex v;
            v.position = corners[i];
            v.normal = i < 4 ? vec3(0, 0, 1) : vec3(1, 0, 0);
            v.tc = vec2(0.2f, 0.7f);
            a.m_aTreeVertices.push(v);
            m->m_aVertices.push(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}) a.m_aTreeIndices.push(i);
        a.m_aModels.push(m);
    }

    void drawTreePass(const mat4& view = treeSideView())
    {
        glViewport(0, 0, kTreeViewSide, kTreeViewSide);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        w().drawTrees(view, mat4(), RENDER_PASS_MAIN);
        glFinish();
    }

    // How many pixels up from the ground column x is covered by a tree.
    static int heightOfColumn(int x)
    {
        unsigned char rgba[kTreeViewSide * 4] = {};
        int top = 0;
        for (int y = 0; y < kTreeViewSide; ++y) {
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            if (!(rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 255)) top = y + 1;
        }
        return top;
    }

    static inline std::unique_ptr<headlessMapView> s_world;
    // The apricot's array as the world was set up, before any tree was drawn.
    static inline GLuint s_arraysBeforeDraw = 0;
};

GLint arrayMinFilter(GLuint texture)
{
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, &filter);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return filter;
}

GLint arrayWidth(GLuint texture)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return width;
}

// One context for all of it: building the species' arrays is the slow part.
TEST_F(TreeDrawGL, TreesGrowTheGhostTreeStandsAtThePointerAndTheArraysWaitAndFollowTheTextureQuality)
{
    const int before = w().m_aTrees.size();
    w().addTreeInstance(vec3(10, 0, 0), kApricot, 0.0f, 1.0f, false, false, true, nullptr, 1);
    w().addTreeInstance(vec3(30, 0, 0), kApricot, 200000.0f, 1.0f, false, false, true, nullptr, 1);
    ASSERT_EQ(w().m_aTrees.size(), before + 2);
    drawTreePass();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const int young = heightOfColumn(10), grown = heightOfColumn(30);
    EXPECT_GE(young, 1) << "the young tree is drawn";
    EXPECT_LE(young, 3) << "a new tree stands at a fifth of its height";
    EXPECT_GE(grown, 9);
    EXPECT_LE(grown, 11);
    EXPECT_EQ(heightOfColumn(20), 0) << "nothing stands at the pointer yet";

    ent::base ghost;
    ghost.m_sTypeName = str("building_tree");
    ghost.m_vPos = vec3(20, 0, 0);
    w().m_pHover = &ghost;
    w().m_sHoverType = str("building_tree-tree_apricot");
    drawTreePass();
    w().m_pHover = nullptr;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GE(heightOfColumn(20), 9) << "the ghost is the grown tree";
    EXPECT_EQ(heightOfColumn(10), young) << "the trees stand as they did";

    // A kind's arrays wait for its first tree drawn; a lower texture quality
    // keeps them smaller, and the trees drawn. The default settings blend
    // two mipmap levels; lowered textures without anisotropy, as a software
    // driver's first start has, read the nearest level alone.
    EXPECT_EQ(s_arraysBeforeDraw, 0u) << "no arrays before a tree of the kind is drawn";
    treeSpecies& apricot = w().m_aTreeSpecies[kApricot];
    EXPECT_EQ(arrayWidth(apricot.m_iTextureArray), trees::FULL_ARRAY_SIDE);
    EXPECT_EQ(arrayWidth(apricot.m_iLodTextureArray), trees::LOD_ARRAY_SIDE);
    EXPECT_EQ(arrayMinFilter(apricot.m_iTextureArray), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(arrayMinFilter(apricot.m_iLodTextureArray), GL_LINEAR_MIPMAP_LINEAR);
    const settings kept = gSettings;
    gSettings.iTextureQuality = 4;
    gSettings.bAnisotropic = false;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    capturedLogOf([&] { buildTreeTextureArrays(w().m_aTreeSpecies); });
    std::filesystem::current_path(previous);
    gSettings = kept;
    EXPECT_EQ(arrayWidth(apricot.m_iTextureArray), trees::FULL_ARRAY_SIDE / 4);
    EXPECT_EQ(arrayWidth(apricot.m_iLodTextureArray), trees::LOD_ARRAY_SIDE / 4);
    EXPECT_EQ(arrayMinFilter(apricot.m_iTextureArray), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(arrayMinFilter(apricot.m_iLodTextureArray), GL_LINEAR_MIPMAP_NEAREST);
    drawTreePass();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GE(heightOfColumn(30), 9) << "drawn from the smaller arrays";
}

bool treePassRan(const std::vector<framePassCost>& passes, const std::string& name)
{
    return std::any_of(passes.begin(), passes.end(), [&](const framePassCost& p) { return p.m_sPass == name; });
}

// Under the first-start settings the sky and the ground of a frame before
// any level are kept between frames with the far trees, those from where
// the low-detail models fade in: a frame that copies them shows what the frame that
// drew them showed, and one whose far trees changed (felled, in another
// season, grown older by more than a pixel shows) draws them again. A near
// tree is drawn every frame, so felling it leaves the kept picture be. Two
// trees side by side, each in a chunk of its own, one far and one near. The
// camera stands in the near tree, which therefore sways in view; the boards
// do not sway at all, so the other tree is kept with the ground also when
// its chunk is nearer than the fade, and also when the swaying tree stands
// in the same chunk: it is then drawn over the kept one, and felling it
// draws the chunk's still tree again.
TEST_F(TreeDrawGL, FarTreesAreKeptWithTheGroundUntilWhatTheyShowChanges)
{
    uiMapView& world = w();
    // Before any level, with no entity standing yet.
    ASSERT_TRUE(world.m_aEnts.isEmpty() && !world.m_bLevelStarted);
    const settings savedSettings = gSettings;
    const seasonValues savedSeason = world;
    treeSpecies& apricot = world.m_aTreeSpecies[kApricot];
    const treeSpecies savedApricot = apricot;
    std::vector<std::pair<bool, float>> savedChunks;
    for (const terrainChunk& c : world.m_aChunks) savedChunks.emplace_back(c.m_bVisible, c.m_flCameraDist);
    const renderTargetLimits savedLimits = world.m_renderLimits;
    const vec3 savedEye = world.m_vEyePos;
    gSettings.iShadowQuality = 0;
    gSettings.iReflectionQuality = 0;
    gSettings.bBloom = false;
    gSettings.bMultisampling = false;
    world.m_renderLimits.iRenderWidth = world.m_renderLimits.iRenderHeight = kTreeViewSide;
    // The low-detail model is the board too.
    apricot.m_iLodModel = apricot.m_iModel;
    apricot.m_iLodTextureArray = apricot.m_iTextureArray;
    world.m_flLeavesAmount = 1.0f;
    world.m_flYellowAmount = -1.0f;

    // A chunk border halfway across the view, a tree 10 units either side;
    // and a pair within one chunk of its own further on.
    const float border = terrain::GRID_ORIGIN + 13 * terrain::CHUNK_SIZE;
    const vec3 apart(border, 0.0f, border + 300.0f);
    const vec3 together(border + 300.0f, 0.0f, border + 300.0f + 2 * terrain::CHUNK_SIZE);
    const int first = world.m_aTrees.size();
    for (const vec3& middle : {apart, together})
        for (float side : {-10.0f, 10.0f})
            world.addTreeInstance(middle + vec3(side, 0, 0), kApricot, 200000.0f, 1.0f, false, false, true, nullptr, 1);
    ASSERT_EQ(world.m_aTrees.size(), first + 4);
    ASSERT_NE(world.m_aTrees[first]->m_iChunk, world.m_aTrees[first + 1]->m_iChunk);
    ASSERT_EQ(world.m_aTrees[first + 2]->m_iChunk, world.m_aTrees[first + 3]->m_iChunk);
    ASSERT_NE(world.m_aTrees[first + 2]->m_iChunk, world.m_aTrees[first + 1]->m_iChunk);
    const auto frame = [&] {
        framePassTimer timer;
        timer.begin();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        world.renderFrame();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glFinish();
        return timer.end();
    };
    const int farColumn = kTreeViewSide / 2 - 10, nearColumn = kTreeViewSide / 2 + 10;
    // How many pixels of the column differ from the bare first column.
    const auto treePixels = [](int column) {
        const content::Image picture = readWindowPicture(kTreeViewSide, kTreeViewSide);
        int count = 0;
        for (int y = 0; y < kTreeViewSide; ++y) {
            const content::Colour a = picture.get(column, y), bare = picture.get(0, y);
            count += a.r != bare.r || a.g != bare.g || a.b != bare.b;
        }
        return count;
    };
    const auto replant = [&](TreeInstance& t) {
        t.m_flScale = 1.0f;
        t.m_iState = TreeInstance::WILD;
        world.uploadTreeInstance(&t);
    };
    int farIndex = first, nearIndex = first + 1;
    const struct {
        const char* name;
        std::function<void()> change;
        bool drawnAgain;
        // Felling the swaying tree of a chunk counts as a change of the
        // chunk's trees, the still one among them.
        bool drawnAgainInOneChunk;
    } changes[] = {
        {"nothing", [] {}, false, false},
        {"the near tree felled", [&] { world.cutTreeInstance(nearIndex); }, false, true},
        {"the far tree felled", [&] { world.cutTreeInstance(farIndex); }, true, true},
        {"the leaves fell", [&] { world.m_flLeavesAmount = 0.3f; }, true, true},
        {"a day went by", [&] { s_world->setGameTime(500000.0 + 2000.0); }, true, true},
        {"twenty seconds went by, the trees grew far below a pixel", [&] { s_world->setGameTime(500000.0 + 20.0); },
         false, false},
        {"textures lowered", [&] { gSettings.iTextureQuality = 2; }, true, true},
    };
    const struct {
        float farDistance;
        bool oneChunk;
    } layouts[] = {{1200.0f, false}, {3000.0f, false}, {600.0f, false}, {600.0f, true}};
    // In the cross-fade, where both models are drawn, beyond it, nearer than
    // the fade, and the two trees in one chunk nearer than it.
    for (const auto& layout : layouts)
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(layout.farDistance)) +
                         (layout.oneChunk ? " in one chunk" : ""));
            farIndex = layout.oneChunk ? first + 2 : first;
            nearIndex = farIndex + 1;
            TreeInstance& farTree = *world.m_aTrees[farIndex];
            TreeInstance& nearTree = *world.m_aTrees[nearIndex];
            for (terrainChunk& chunk : world.m_aChunks) chunk.m_bVisible = false;
            world.m_aChunks[farTree.m_iChunk].m_bVisible = world.m_aChunks[nearTree.m_iChunk].m_bVisible = true;
            world.m_aChunks[nearTree.m_iChunk].m_flCameraDist = 100.0f;
            world.m_aChunks[farTree.m_iChunk].m_flCameraDist = layout.farDistance;
            world.m_matViewProj = oneTreeView(layout.oneChunk ? together : apart);
            world.m_vEyePos = nearTree.m_vPos;
            const bool drawnAgain = layout.oneChunk ? c.drawnAgainInOneChunk : c.drawnAgain;
            replant(farTree);
            replant(nearTree);
            frame();
            const content::Image drawn = readWindowPicture(kTreeViewSide, kTreeViewSide);
            EXPECT_GE(treePixels(farColumn), 9) << "the far tree stands";
            EXPECT_GE(treePixels(nearColumn), 9) << "the near tree stands";
            const std::vector<framePassCost> kept = frame();
            ASSERT_TRUE(treePassRan(kept, "main scene / kept ground"));
            EXPECT_FALSE(treePassRan(kept, "main scene / far trees"));
            EXPECT_TRUE(readWindowPicture(kTreeViewSide, kTreeViewSide).pixels() == drawn.pixels())
                << "the kept picture shows what was drawn";
            c.change();
            const std::vector<framePassCost> next = frame();
            EXPECT_EQ(treePassRan(next, "main scene / far trees"), drawnAgain);
            EXPECT_NE(treePassRan(next, "main scene / kept ground"), drawnAgain);
            if (farTree.m_iState == TreeInstance::CUT) {
                EXPECT_EQ(treePixels(farColumn), 0);
            }
            if (nearTree.m_iState == TreeInstance::CUT) {
                EXPECT_EQ(treePixels(nearColumn), 0);
            }
            world.m_flLeavesAmount = 1.0f;
            s_world->setGameTime(500000.0);
            gSettings.iTextureQuality = savedSettings.iTextureQuality;
        }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    for (int i = first; i < first + 4; ++i) world.cutTreeInstance(i);
    for (int i = 0; i < world.m_aChunks.size(); ++i)
        std::tie(world.m_aChunks[i].m_bVisible, world.m_aChunks[i].m_flCameraDist) =
            savedChunks[static_cast<size_t>(i)];
    world.m_renderLimits = savedLimits;
    world.m_vEyePos = savedEye;
    static_cast<seasonValues&>(world) = savedSeason;
    apricot = savedApricot;
    gSettings = savedSettings;
}

// The plain stand-in leaves the fruit layer (the fifth of a species' array)
// empty; the orchard's frames paint it a red that neither the grey bark nor
// the blue sky comes near.
constexpr int kFruitLayer = 4;
constexpr uint8_t kFruitStandIn[4] = {230, 30, 30, 255};

void paintFruitLayer(GLuint array)
{
    const GLint side = arrayWidth(array);
    std::vector<uint8_t> texels(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    for (size_t i = 0; i < texels.size(); i += 4) std::copy(kFruitStandIn, kFruitStandIn + 4, texels.begin() + i);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, kFruitLayer, side, side, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

bool fruitRed(const content::Colour& c) { return c.r > c.g + 50 && c.r > c.b + 50; }

// One tree's picture: how high it stands in pixels and how many of them
// show fruit.
struct treeLook {
    int height = 0;
    int fruit = 0;
};

treeLook lookOf(const content::Image& picture)
{
    treeLook look;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const content::Colour c = picture.get(x, y);
            if (clearedBlue(c)) continue;
            look.height = std::max(look.height, picture.height() - y);
            look.fruit += fruitRed(c);
        }
    return look;
}

// The orchard as a finished one stands: made by its creator, its yard the
// ghost's default one, with a door to plan from.
ent::building_orchard* standingOrchard(headlessMapView& world, const vec3& at)
{
    auto* orchard = dynamic_cast<ent::building_orchard*>(findEntityCreator("building_orchard")());
    EXPECT_NE(orchard, nullptr);
    if (!orchard) return nullptr;
    world.spawn(orchard);
    orchard->setPosition(at);
    orchard->updateTransforms();
    orchard->m_eState = ent::building::PLACING;
    orchard->setDefaultCorners();
    orchard->snapCorners();
    orchard->layYard();
    orchard->m_pEntrance = world.addNode(at + vec3(-50, 0, 0));
    orchard->m_eState = ent::building::ACTIVE;
    return orchard;
}

// Plants `count` sites by the plans the orchard hands its workers, each by
// the planting step's own call.
void plantByPlans(ent::building_orchard& orchard, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<ai::task> plan = orchard.getNextTask(nullptr);
        ASSERT_TRUE(plan) << i;
        ent::building* site = nullptr;
        for (const ai::action* a : plan->m_aActions)
            if (a->m_iKind == ai::action::PLANT_SEEDLING && a->_pEnt) site = a->_pEnt->toBuilding();
        ASSERT_NE(site, nullptr) << i;
        site->plantSeedling();
    }
}

// An orchard of apricots planted half three springs ago and half this
// spring, drawn tree by tree: in July the old trees stand tall with fruit
// and the young ones small and bare; in autumn no tree shows fruit. Each
// season's trees are kept side by side in one picture.
TEST_F(TreeDrawGL, AnOrchardsOldTreesStandTallWithFruitInSummerItsYoungOnesSmallAndBare)
{
    const seasonValues before = w();
    constexpr double year = ent::building_orchard::YEAR;
    s_world->setGameTime(25 * year + 4000.0);
    // A chunk of its own, away from the other trees of the suite.
    ent::building_orchard* orchard = standingOrchard(*s_world, vec3(1560, 0, 1560));
    ASSERT_NE(orchard, nullptr);
    orchard->chooseTreeKind(ent::building_orchard::APRICOT);
    w().mergeNewEntities();
    const int sites = orchard->m_aSeedlingSites.size();
    ASSERT_GE(sites, 4);
    const int old = sites / 2;
    ASSERT_NO_FATAL_FAILURE(plantByPlans(*orchard, old));
    s_world->setGameTime(28 * year + 100.0);
    w().updateNewYear();
    s_world->setGameTime(28 * year + 4000.0);
    ASSERT_NO_FATAL_FAILURE(plantByPlans(*orchard, sites - old));
    ASSERT_EQ(orchard->m_aTreeIndexes.size(), sites) << "every site planted";
    paintFruitLayer(w().m_aTreeSpecies[kApricot].m_iTextureArray);

    const auto drawOrchard = [&](const char* name) {
        constexpr int across = 8;
        const int rows = (sites + across - 1) / across;
        content::Image sheet(across * kTreeViewSide, rows * kTreeViewSide, 3, {0, 0, 255, 255});
        std::vector<treeLook> looks;
        for (int i = 0; i < sites; ++i) {
            drawTreePass(oneTreeView(w().m_aTrees[orchard->m_aTreeIndexes[i]]->m_vPos));
            const content::Image picture = readWindowPicture(kTreeViewSide, kTreeViewSide);
            looks.push_back(lookOf(picture));
            for (int y = 0; y < kTreeViewSide; ++y)
                for (int x = 0; x < kTreeViewSide; ++x)
                    sheet.set(i % across * kTreeViewSide + x, i / across * kTreeViewSide + y, picture.get(x, y));
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        keepPicture(sheet, name);
        return looks;
    };

    s_world->setGameTime(28 * year + 11000.0);
    ASSERT_EQ(ent::building_orchard::month(), 6) << "July";
    w().updateSeasons();
    const std::vector<treeLook> summer = drawOrchard("tree_orchard_july");
    int shortestOld = kTreeViewSide, tallestYoung = 0;
    for (int i = 0; i < sites; ++i) {
        const bool fruiting = i < old;
        EXPECT_GT(summer[i].height, 0) << "tree " << i << " is drawn";
        if (fruiting) {
            shortestOld = std::min(shortestOld, summer[i].height);
            EXPECT_GE(summer[i].fruit, 10) << "an old tree " << i << " shows its fruit";
        } else {
            tallestYoung = std::max(tallestYoung, summer[i].height);
            EXPECT_EQ(summer[i].fruit, 0) << "a young tree " << i << " bears none";
        }
    }
    EXPECT_LT(tallestYoung, shortestOld) << "the young trees stand smaller";
    EXPECT_GE(shortestOld, 7) << "nearly grown at three years";
    EXPECT_LE(tallestYoung, 4) << "at about a quarter of their height";

    s_world->setGameTime(28 * year + 16000.0);
    w().updateSeasons();
    const std::vector<treeLook> autumn = drawOrchard("tree_orchard_october");
    for (int i = 0; i < sites; ++i) {
        EXPECT_GT(autumn[i].height, 0) << "tree " << i << " still stands";
        EXPECT_EQ(autumn[i].fruit, 0) << "tree " << i << " shows no fruit out of season";
    }
    static_cast<seasonValues&>(w()) = before;
}

// Every layer of the apricot's array painted its own colour, so that each
// one the lit program reads shows in the picture.
void paintEveryLayer(GLuint array)
{
    static const uint8_t colours[trees::ARRAY_LAYERS][4] = {
        {110, 90, 70, 255}, {40, 160, 40, 255},  {200, 180, 20, 255}, {250, 240, 250, 200},
        {230, 30, 30, 255}, {200, 100, 50, 255}, {150, 110, 230, 255}};
    const GLint side = arrayWidth(array);
    std::vector<uint8_t> texels(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int layer = 0; layer < trees::ARRAY_LAYERS; ++layer) {
        for (size_t i = 0; i < texels.size(); i += 4) std::copy(colours[layer], colours[layer] + 4, texels.begin() + i);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, side, side, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

// The program compiled for a run's case draws what the general program
// draws: broadleaf and evergreen, full and low detail, with and without the
// normal layer, through a summer with fruit, a spring in blossom, an autumn
// and a snowy winter, with shadows and without, where the lit maps stand in.
TEST_F(TreeDrawGL, EachCaseProgramDrawsThePixelsOfTheGeneralProgram)
{
    const seasonValues before = w();
    treeSpecies& apricot = w().m_aTreeSpecies[kApricot];
    const treeSpecies kept = apricot;
    paintEveryLayer(apricot.m_iTextureArray);
    const vec3 at(2520, 0, 2520);
    w().addTreeInstance(at, kApricot, 0.0f, 1.0f, false, false, true, nullptr, 1);
    TreeInstance* tree = w().m_aTrees[w().m_aTrees.size() - 1];
    tree->m_bFruitsHarvested = 0;
    w().uploadTreeInstance(tree);
    std::vector<float> distances;
    for (const terrainChunk& c : w().m_aChunks) distances.push_back(c.m_flCameraDist);

    const struct {
        const char* name;
        float leaves, yellow, blossom, fruits, snow;
    } seasons[] = {{"summer", 1.0f, -1.0f, 0.0f, 1.0f, 0.0f},
                   {"spring", 1.0f, -1.0f, 1.0f, 0.0f, 0.0f},
                   {"autumn", 0.6f, 0.5f, 0.0f, 0.0f, 0.0f},
                   {"winter", 0.0f, -1.0f, 0.0f, 0.0f, 0.7f}};
    const struct {
        bool evergreen, normalMap, lod;
    } kinds[] = {
        {false, true, false}, {false, false, false}, {true, true, false}, {false, true, true}, {true, false, true}};
    const int defaultShadows = gSettings.iShadowQuality;
    for (int shadows : {defaultShadows, 0})
        for (const auto& season : seasons)
            for (const auto& kind : kinds) {
                gSettings.iShadowQuality = shadows;
                w().m_flLeavesAmount = season.leaves;
                w().m_flYellowAmount = season.yellow;
                w().m_flBlossomAmount = w().m_flLateBlossomAmount = season.blossom;
                w().m_flFruitsAmount = w().m_flLateFruitsAmount = season.fruits;
                w().m_flSnowAmount = season.snow;
                apricot.m_bEvergreen = kind.evergreen;
                apricot.m_bNormalMap = apricot.m_bLodNormalMap = kind.normalMap;
                // Both models of the low detail's fade, from the same board.
                apricot.m_iLodModel = kind.lod ? apricot.m_iModel : -1;
                apricot.m_iLodTextureArray = kind.lod ? apricot.m_iTextureArray : kept.m_iLodTextureArray;
                for (terrainChunk& c : w().m_aChunks) c.m_flCameraDist = kind.lod ? 1200.0f : 0.0f;
                std::vector<content::Image> pictures;
                for (bool cases : {false, true}) {
                    gbTreeCasePrograms = cases;
                    drawTreePass(oneTreeView(at));
                    pictures.push_back(readWindowPicture(kTreeViewSide, kTreeViewSide));
                }
                gbTreeCasePrograms = true;
                const std::string what = std::string(season.name) + (kind.evergreen ? " evergreen" : " broadleaf") +
                                         (kind.normalMap ? " normal layer" : "") + (kind.lod ? " low detail" : "") +
                                         (shadows == 0 ? " without shadows" : "");
                ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
                EXPECT_GT(lookOf(pictures[1]).height, 0) << what;
                int differing = 0;
                for (int y = 0; y < kTreeViewSide; ++y)
                    for (int x = 0; x < kTreeViewSide; ++x) {
                        const content::Colour a = pictures[0].get(x, y), b = pictures[1].get(x, y);
                        differing += a.r != b.r || a.g != b.g || a.b != b.b;
                    }
                EXPECT_EQ(differing, 0) << what;
            }

    gSettings.iShadowQuality = defaultShadows;
    apricot = kept;
    for (int i = 0; i < w().m_aChunks.size(); ++i) w().m_aChunks[i].m_flCameraDist = distances[static_cast<size_t>(i)];
    static_cast<seasonValues&>(w()) = before;
    // The plain layers again for the tests that follow.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    capturedLogOf([&] { buildTreeTextureArrays(w().m_aTreeSpecies); });
    std::filesystem::current_path(previous);
}

// Each block is averaged, rounded; the side follows the options' divisors.
TEST(TreeTextures, ShrinkingAveragesEachBlockAndTheSideFollowsTheQuality)
{
    // A 4 x 4 square of two-by-two blocks, each texel's channels 0, 1, 2, 3
    // plus its block's number times 10.
    std::vector<uint8_t> square(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                square[static_cast<size_t>((y * 4 + x) * 4 + c)] =
                    static_cast<uint8_t>((y / 2 * 2 + x / 2) * 10 + c + (x + y) % 2);
    std::vector<uint8_t> small;
    shrinkTexels(square, 4, 2, small);
    ASSERT_EQ(small.size(), 2u * 2u * 4u);
    for (int block = 0; block < 4; ++block)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(small[static_cast<size_t>(block * 4 + c)], block * 10 + c + 1) << block << " " << c;
    shrinkTexels(square, 4, 4, small);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[0], 16) << "(0+10+20+30)/4 + 1 rounded";

    const struct {
        int quality, side;
    } sides[] = {{1, 1024}, {2, 512}, {4, 256}, {8, 128}, {0, 1024}, {-3, 1024}, {3, 512}, {64, 128}};
    for (const auto& c : sides) EXPECT_EQ(treeArraySide(1024, c.quality), c.side) << c.quality;
}

// The arrays take the ground's nearest-level choice but never its
// anisotropic taps, which they did not have before.
TEST(TreeTextures, FilteringTakesTheNearestLevelOnlyWhereTheGroundDoes)
{
    const struct {
        bool anisotropic;
        int quality;
        layerFiltering expected;
    } cases[] = {{true, 1, layerFiltering::trilinear},
                 {true, 2, layerFiltering::trilinear},
                 {false, 1, layerFiltering::trilinear},
                 {false, 2, layerFiltering::nearestLevel},
                 {false, 8, layerFiltering::nearestLevel}};
    for (const auto& c : cases)
        EXPECT_EQ(treeArrayFiltering(c.anisotropic, c.quality), c.expected) << c.anisotropic << " " << c.quality;
}

} // namespace
