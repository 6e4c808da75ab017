// One frame of a placement under way, saved as a picture: the ground a
// standing building claims and the ghost's outline drawn striped, felling
// markers over the trees the ghost would clear, and the box at the pointer
// telling how many trees have to go.
#include "tests/hud/hud_gl_frame.h"

#include <memory>
#include <vector>

#include "core/geometry.h"
#include "render/camera.h"
#include "render/ground_strips.h"
#include "render/placement_overlays.h"
#include "render/pointer_hints.h"
#include "render/programs/overlay_program.h"
#include "world/gpu_seam.h"
#include "world/terrain/view_matrices.h"
#include "world/tree_instance.h"

namespace {

constexpr int kPlaceWidth = 640;
constexpr int kPlaceHeight = 480;
const content::Colour kMeadow{90, 115, 50, 255};

chunk_array<vec3> plotSquare(float x0, float z0, float x1, float z1)
{
    return {vec3(x0, 0, z0), vec3(x1, 0, z0), vec3(x1, 0, z1), vec3(x0, 0, z1)};
}

// A building that claims one square of ground and a path in front of it.
class claimingBuilding : public ent::building {
public:
    const char* className() const override { return "building_granary"; }
    void update() override {}
    chunk_array<chunk_array<vec3>> getGroundOutlines() override { return {plotSquare(-260, -160, -140, -40)}; }
    chunk_array<chunk_array<vec3>> getPathOutlines() override { return {plotSquare(-220, -40, -180, 20)}; }
};

class PlacementFrame : public hudGLFrame {
protected:
    PlacementFrame() : hudGLFrame(kPlaceWidth, kPlaceHeight) {}

    vec2 onScreen(const vec3& point) const
    {
        const vec3 s = worldToScreen(point, m_h->world().m_matViewProj, kPlaceWidth, kPlaceHeight);
        return vec2(s.x, s.y);
    }
    // Pixels of the square around the point that are not the meadow.
    static int markedAround(const content::Image& image, const vec2& at, int half)
    {
        int marked = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
                const content::Colour c = image.get(x, y);
                marked += c.r != kMeadow.r || c.g != kMeadow.g || c.b != kMeadow.b;
            }
        return marked;
    }
};

TEST_F(PlacementFrame, AGhostOnStripedGroundWithFellingMarkersAndItsHintBox)
{
    uiMapView& w = m_h->world();
    m_h->input().m_vScreen = vec2(kPlaceWidth, kPlaceHeight);
    m_h->buildChunks();
    w.createOverlayProgram();
    mat4 view;
    makeLookAt(&view, vec3(0, 420, 520), vec3(0, 0, 0), vec3(0, 1, 0));
    w.m_matViewProj = camera::perspective(45.0f, static_cast<float>(kPlaceWidth) / kPlaceHeight) * view;
    w.m_vMouseTerrainPos = vec3(40, 0, 0);

    auto* standing = m_h->spawn(new claimingBuilding());
    addGroundStrips(*standing);
    claimingBuilding ghost;
    ghost.setTypeName();
    w.m_pHover = &ghost;
    w.m_iHoverStage = 1;
    setGhostSpace(w, &ghost, {plotSquare(-40, -80, 120, 80)}, {plotSquare(20, 80, 60, 140)});

    // Three standing trees under the ghost, one felled stump and one outside.
    std::vector<std::unique_ptr<TreeInstance>> trees;
    const vec3 spots[] = {vec3(0, 0, -40), vec3(80, 0, -50), vec3(60, 0, 50), vec3(-10, 0, 40), vec3(220, 0, 0)};
    for (const vec3& at : spots) {
        trees.push_back(std::make_unique<TreeInstance>());
        trees.back()->m_vPos = at;
        terrainChunk& chunk = w.m_aChunks[w.getTerrainChunkIndex(at)];
        if (chunk.m_aTreeGroups.isEmpty()) chunk.m_aTreeGroups.resize(1);
        chunk.m_aTreeGroups[0].m_aItems.push(trees.back().get());
    }
    trees[3]->m_iState = TreeInstance::FELLED;

    glClearColor(kMeadow.r / 255.0f, kMeadow.g / 255.0f, kMeadow.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    w.m_bShowOccupiedSpace = true;
    w.drawPlacementOverlays();
    // The map view's 2D layer goes over the frame without depth.
    glDisable(GL_DEPTH_TEST);
    const pointerHints hints = pointerHintLines(w);
    drawPointerHints(w, hints);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const content::Image image = readFrame();
    save(image, "placement_ghost.png");

    EXPECT_EQ(w.m_iGhostTreeCount, 3);
    ASSERT_EQ(hints.m_aLines.size(), 1);
    EXPECT_EQ(std::u16string(hints.m_aLines[0].c_str()), u"Need to remove 3 trees");

    // The stripes tint the meadow with the pale yellow of claimed ground.
    const auto yellowStripes = [&](const vec3& at) {
        int yellow = 0;
        const vec2 p = onScreen(at);
        for (int y = static_cast<int>(p.y) - 4; y <= static_cast<int>(p.y) + 4; ++y)
            for (int x = static_cast<int>(p.x) - 4; x <= static_cast<int>(p.x) + 4; ++x) {
                const content::Colour c = image.get(x, y);
                yellow += c.r > kMeadow.r + 8 && c.g > kMeadow.g + 8 && c.b > kMeadow.b;
            }
        return yellow;
    };
    EXPECT_GT(yellowStripes(vec3(-200, 0, -100)), 5) << "the standing building's ground";
    EXPECT_GT(yellowStripes(vec3(100, 0, -10)), 5) << "the ghost's ground";
    EXPECT_EQ(markedAround(image, onScreen(vec3(-150, 0, 150)), 6), 0) << "the meadow outside is left alone";

    // A marker stands above each tree to fell, none over the stump or the
    // tree outside.
    for (int i : {0, 1, 2}) EXPECT_GT(markedAround(image, onScreen(spots[i]) - vec2(-10, 25), 6), 60) << "tree " << i;
    EXPECT_EQ(markedAround(image, onScreen(spots[4]) - vec2(-10, 25), 6), 0) << "the tree outside";

    // The box below the pointer: brown, with green writing.
    const vec2 box = onScreen(w.m_vMouseTerrainPos) + vec2(0, 30);
    int brown = 0, green = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y) + 16; ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x) + 120; ++x) {
            const content::Colour c = image.get(x, y);
            brown += c.r > c.g && c.g > c.b;
            green += c.g > 150 && c.g > c.r + 60 && c.g > c.b + 60;
        }
    EXPECT_GT(brown, 1000) << "the box";
    EXPECT_GT(green, 30) << "its line";

    for (terrainChunk& chunk : w.m_aChunks) chunk.m_aTreeGroups.clear();
    w.m_pHover = nullptr;
    clearGhostSpace(w);
}

} // namespace
