// The trading post and the trading dock. The post: a log storehouse whose
// door faces the entrance the class puts at (0, 0, 100), the three barrels
// (-60, 0, 51), (-52, 0, 50) and (-58, 0, 43) outside its front wall, the
// yard fence round the house, and the eight export stack places east of it
// (x 115 and 160) left free with the wagon and cart stops. The dock: the
// land behind at x < -60 (its test point (-80, 0, 30)), a plank pier from
// x -60 to 40 and z -100 to 100 over the water along +x, the landing
// (40, 0, 0) at its end and the boats' water point (60, 0, 0) past it. The
// class stands its crate stacks on the deck at x -45 and -18, so the deck's
// land end reaches past -56, where the widest bottom row ends.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

namespace content {
namespace trade_art {
namespace {

constexpr float kPostMinX = -100.0f, kPostMaxX = 10.0f, kPostMinZ = -60.0f, kPostMaxZ = 35.0f;
constexpr float kPostEaves = 18.0f;
constexpr fileVec3 kPostEntrance{0.0f, 0.0f, 100.0f};
// The fence round the storehouse's yard, clear of the entrance and the
// export places east of it.
const fileVec3 kPostFence[] = {{-115, 0, 80}, {-115, 0, -150}, {25, 0, -150}, {25, 0, -70}};

// The material stacks of a site (Wood, Nail, Thatch, Clay, Stone): the first
// places are the ones the classes give their stacks, the rest beside them.
const fileVec3 kPostSiteStacks[] = {{20, 0, 20}, {10, 0, 0}, {45, 0, 25}, {30, 0, -10}, {45, 0, -35}};
const fileVec3 kDockSiteStacks[] = {{20, 0, 20}, {10, 0, 0}, {-20, 0, 40}, {30, 0, -10}, {-20, 0, -40}};

// The pier's deck stands this high over the water.
constexpr float kDeckHeight = 17.0f;
constexpr float kPierMinX = -60.0f, kPierMaxX = 40.0f, kPierMinZ = -100.0f, kPierMaxZ = 100.0f;
constexpr fileVec3 kDockEntrance{-20.0f, 0.0f, 50.0f};
constexpr float kHutMinX = 5.0f, kHutMaxX = 35.0f, kHutMinZ = 60.0f, kHutMaxZ = 95.0f;

modelFile paletteModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

modelFile tradingPost()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchWood);
    mesh.box({kPostMinX, 0, kPostMinZ}, {kPostMaxX, kPostEaves, kPostMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kPostMinX - 4, kPostEaves, kPostMinZ - 4}, {kPostMaxX + 4, kPostEaves + 1, kPostMaxZ + 4}, 16);
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kPostMaxZ + 0.2f;
    mesh.quad({-14, 0, front}, {-2, 0, front}, {-2, 13, front}, {-14, 13, front});
    const fileVec3 walls[] = {{-2, 0, kPostMaxZ},        {kPostMaxX, 0, kPostMaxZ}, {kPostMaxX, 0, kPostMinZ},
                              {kPostMinX, 0, kPostMinZ}, {kPostMinX, 0, kPostMaxZ}, {-14, 0, kPostMaxZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({-14, 0, kPostMaxZ}, 180.0f);
    mesh.groundRectangle(kPostMinX - 4, kPostMinZ - 4, kPostMaxX + 4, kPostMaxZ + 4);
    for (int i = 0; i + 1 < 4; ++i) model.aFenceSegments.push_back({kPostFence[i], kPostFence[i + 1]});
    mesh.point(kPostEntrance, 0);
    return model;
}

modelFile tradingDock()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    // The deck on its piles; the water side is +x.
    mesh.setSwatch(kSwatchWood);
    mesh.box({kPierMinX, kDeckHeight - 2, kPierMinZ}, {kPierMaxX, kDeckHeight, kPierMaxZ});
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {kPierMinX + 4, 0.0f, kPierMaxX - 4})
        for (float z : {kPierMinZ + 4, -35.0f, 35.0f, kPierMaxZ - 4})
            mesh.tube({x, -15, z}, {x, kDeckHeight - 2, z}, 2.0f, 2.0f, 6);
    // The bollards at the landing, where a boat's line is made fast.
    mesh.setSwatch(kSwatchIron);
    for (float z : {-20.0f, 20.0f})
        mesh.tube({kPierMaxX - 3, kDeckHeight, z}, {kPierMaxX - 3, kDeckHeight + 5, z}, 1.5f, 1.5f, 6);
    // The tally hut at the pier's upstream end, its door towards the
    // entrance, clear of the crate places and the landing.
    mesh.setSwatch(kSwatchWood);
    mesh.box({kHutMinX, kDeckHeight, kHutMinZ}, {kHutMaxX, kDeckHeight + 14, kHutMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kHutMinX - 2, kDeckHeight + 14, kHutMinZ - 2}, {kHutMaxX + 2, kDeckHeight + 15, kHutMaxZ + 2}, 8);
    const fileVec3 walls[] = {{kHutMinX, 0, kHutMinZ + 12},
                              {kHutMinX, 0, kHutMaxZ},
                              {kHutMaxX, 0, kHutMaxZ},
                              {kHutMaxX, 0, kHutMinZ},
                              {kHutMinX, 0, kHutMinZ}};
    for (int i = 0; i + 1 < 5; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kHutMinX, kDeckHeight, kHutMinZ}, 270.0f);
    mesh.groundRectangle(kPierMinX, kPierMinZ, kPierMaxX, kPierMaxZ);
    mesh.point(kDockEntrance, 0);
    return model;
}

} // namespace
} // namespace trade_art

bool isTradeModel(std::string_view name)
{
    if (name == "building_trading_post.build" || name == "building_trading_dock.build")
        return buildPlanFor(name) != nullptr;
    return name == "building_trading_post.tst" || name == "building_trading_dock.tst";
}

// A site rises where its finished body will stand: the post's storehouse and
// the dock's whole pier, not a box round the origin.
modelFile tradeModel(std::string_view name)
{
    using namespace trade_art;
    if (name == "building_trading_post.build")
        return fittedConstruction(name, kPostMinX, kPostMinZ, kPostMaxX, kPostMaxZ, kPostSiteStacks);
    if (name == "building_trading_dock.build")
        return fittedConstruction(name, kPierMinX, kPierMinZ, kPierMaxX, kPierMaxZ, kDockSiteStacks);
    if (name == "building_trading_dock.tst") return tradingDock();
    return tradingPost();
}

} // namespace content
