// Production buildings whose classes hang moving parts on their bodies or
// send workers to fixed places: the well with its sweep, rope and bucket on
// the pivots its class turns them about, and the thatchery's drying shed
// with its stacks and entrance where the class puts them.
#include "model_shapes.h"
#include "tools/content_kit/construction_costs.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace production_art {
namespace {

// The well's class hangs the sweep at this point of the base and the rope
// and bucket at this point of the sweep; the entrance is in front of the
// shaft.
constexpr fileVec3 kSweepPivot{33.75f, 35.75f, 0.0f};
constexpr fileVec3 kRopePivot{-30.0f, 18.0f, 0.0f};
constexpr fileVec3 kWellEntrance{0.0f, 0.0f, 10.0f};
constexpr float kShaftRadius = 8.0f;
constexpr float kShaftHeight = 6.0f;
// With the sweep down the rope's end is 17 below the pivot; the bucket then
// hangs in the shaft below its rim.
constexpr float kRopeLength = 24.0f;

// The thatchery: the shed over the thatch stacks, the entrance in front of
// it, the reed stacks beside it on the yard.
constexpr float kShedMinX = -25.0f, kShedMaxX = 25.0f, kShedMinZ = -50.0f, kShedMaxZ = 10.0f;
constexpr float kShedEaves = 16.0f;
constexpr fileVec3 kThatcheryEntrance{0.0f, 0.0f, 20.0f};
constexpr float kStoreHalf = 10.0f, kStoreBack = -2.0f, kStoreEaves = 12.0f;
constexpr float kDoorHalf = 6.0f, kDoorHigh = 11.0f;

// The kinds of the model points: the entrance, the cart and wagon places and
// the six material stacks of a site.
constexpr int kEntrancePoint = 0;
constexpr int kCartPoint = 1;
constexpr int kWagonPoint = 2;
constexpr int kFirstStackPoint = 3;
constexpr int kStackPoints = 6;

std::string_view stemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// A closed ring of walls round a circle, so nobody walks into the shaft.
void ringWalls(MeshBuilder& mesh, float radius, int sides)
{
    constexpr float kTurn = 6.28318531f;
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTurn * i / sides, a1 = kTurn * (i + 1) / sides;
        mesh.wall({radius * std::cos(a0), 0, radius * std::sin(a0)}, {radius * std::cos(a1), 0, radius * std::sin(a1)},
                  -1);
    }
}

void sitePoints(MeshBuilder& mesh, fileVec3 entrance, float stackX, float stackZ)
{
    mesh.point(entrance, kEntrancePoint);
    mesh.point(entrance + fileVec3{20, 0, 10}, kCartPoint);
    mesh.point(entrance + fileVec3{-20, 0, 14}, kWagonPoint);
    for (int k = 0; k < kStackPoints; ++k) mesh.point({stackX + 20.0f * k, 0, stackZ}, kFirstStackPoint + k);
}

modelFile wellBase()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchStone);
    mesh.tube({0, 0, 0}, {0, kShaftHeight, 0}, kShaftRadius, kShaftRadius, 12);
    mesh.setSwatch(kSwatchWater);
    mesh.prism({0, 0, 0}, kShaftRadius - 1.5f, kShaftHeight - 2.0f, 12);
    // The post the sweep turns on, forked at the top.
    mesh.setSwatch(kSwatchDarkWood);
    mesh.block(kSweepPivot.x, 0, 1.5f, 1.5f, 0, kSweepPivot.y - 2);
    for (float z : {-1.8f, 1.8f}) mesh.block(kSweepPivot.x, z, 1.0f, 0.4f, kSweepPivot.y - 3, kSweepPivot.y + 2);
    ringWalls(mesh, kShaftRadius + 1, 8);
    const float p = kSweepPivot.x;
    mesh.wall({p - 2, 0, -2}, {p + 2, 0, -2}, -1);
    mesh.wall({p + 2, 0, -2}, {p + 2, 0, 2}, -1);
    mesh.wall({p + 2, 0, 2}, {p - 2, 0, 2}, -1);
    mesh.wall({p - 2, 0, 2}, {p - 2, 0, -2}, -1);
    mesh.groundRectangle(-kShaftRadius - 3, -kShaftRadius - 3, kSweepPivot.x + 4, kShaftRadius + 3);
    sitePoints(mesh, kWellEntrance, -40, -30);
    return model;
}

// The sweep turns about its own origin; its long arm ends where the rope
// hangs, its short arm carries the counterweight.
modelFile wellSweep()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchWood);
    const fileVec3 counter = kRopePivot * -0.7f;
    mesh.plank(kRopePivot, counter, 0.8f, 0.8f);
    mesh.setSwatch(kSwatchStone);
    mesh.box(counter + fileVec3{-3, -3, -2}, counter + fileVec3{3, 2, 2});
    return model;
}

// The rope hangs from its origin, the bucket at its lower end.
modelFile wellRope()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchLinen);
    mesh.block(0, 0, 0.2f, 0.2f, -kRopeLength, 0);
    return model;
}

modelFile wellBucket()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    mesh.tube({0, -kRopeLength - 4, 0}, {0, -kRopeLength, 0}, 2.0f, 2.6f, 8);
    mesh.setSwatch(kSwatchIron);
    mesh.block(0, 0, 2.6f, 0.2f, -kRopeLength, -kRopeLength + 1.5f);
    return model;
}

// A low wattle fence behind the well, open towards the entrance.
// Its posts are its height clusters, so it carries no anchor of its own.
modelFile wellFence()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchDarkWood);
    const fileVec3 corners[] = {{-16, 0, 14}, {-16, 0, -16}, {44, 0, -16}, {44, 0, 14}};
    for (int i = 0; i + 1 < 4; ++i) {
        mesh.plank(corners[i] + fileVec3{0, 4, 0}, corners[i + 1] + fileVec3{0, 4, 0}, 0.3f, 1.5f);
        mesh.block(corners[i].x, corners[i].z, 0.5f, 0.5f, 0, 6);
    }
    mesh.block(corners[3].x, corners[3].z, 0.5f, 0.5f, 0, 6);
    return model;
}

// The shadow is baked into the ground: a flat patch the class never draws.
modelFile wellShadow()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchBlack);
    mesh.quad({-12, 0.1f, 12}, {40, 0.1f, 12}, {40, 0.1f, -12}, {-12, 0.1f, -12});
    return model;
}

// An open shed on posts with a thatched roof: the thatch stacks stand under
// it, drying racks of reed along its sides, and a tool store at its front.
modelFile thatcheryBody()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {kShedMinX, 0.0f, kShedMaxX})
        for (float z : {kShedMinZ, -20.0f, kShedMaxZ}) mesh.block(x, z, 1.2f, 1.2f, 0, kShedEaves);
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kShedMinX - 3, kShedEaves, kShedMinZ - 3}, {kShedMaxX + 3, kShedEaves + 1, kShedMaxZ + 3}, 12);
    for (float x : {kShedMinX + 2, kShedMaxX - 2}) // racks of reed hung to dry
        for (float y : {5.0f, 10.0f}) mesh.box({x - 0.6f, y, kShedMinZ + 2}, {x + 0.6f, y + 2.5f, kShedMaxZ - 2});
    for (float x : {kShedMinX, 0.0f, kShedMaxX})
        for (float z : {kShedMinZ, -20.0f, kShedMaxZ}) {
            mesh.wall({x - 1.5f, 0, z - 1.5f}, {x + 1.5f, 0, z - 1.5f}, -1);
            mesh.wall({x + 1.5f, 0, z - 1.5f}, {x + 1.5f, 0, z + 1.5f}, -1);
            mesh.wall({x + 1.5f, 0, z + 1.5f}, {x - 1.5f, 0, z + 1.5f}, -1);
            mesh.wall({x - 1.5f, 0, z + 1.5f}, {x - 1.5f, 0, z - 1.5f}, -1);
        }
    // The tool store at the front, its door facing the entrance.
    mesh.setSwatch(kSwatchWood);
    mesh.box({-kStoreHalf, 0, kStoreBack}, {kStoreHalf, kStoreEaves, kShedMaxZ});
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kShedMaxZ + 0.2f;
    mesh.quad({-kDoorHalf, 0, front}, {kDoorHalf, 0, front}, {kDoorHalf, kDoorHigh, front},
              {-kDoorHalf, kDoorHigh, front});
    const fileVec3 store[] = {{kDoorHalf, 0, kShedMaxZ},    {kStoreHalf, 0, kShedMaxZ},  {kStoreHalf, 0, kStoreBack},
                              {-kStoreHalf, 0, kStoreBack}, {-kStoreHalf, 0, kShedMaxZ}, {-kDoorHalf, 0, kShedMaxZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(store[i], store[i + 1], -1);
    mesh.door({-kDoorHalf, 0, kShedMaxZ}, 180.0f);
    mesh.groundRectangle(kShedMinX - 4, kShedMinZ - 4, kShedMaxX + 4, kShedMaxZ + 4);
    sitePoints(mesh, kThatcheryEntrance, -60, 40);
    return model;
}

// The generic stages stretched over the shed's rectangle.
modelFile thatcheryConstruction(std::string_view name, const BuildPlan& plan)
{
    modelFile model = constructionModel(name, plan);
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const auto& v : model.aVertices) {
        x0 = std::min(x0, v.vPosition.x), x1 = std::max(x1, v.vPosition.x);
        z0 = std::min(z0, v.vPosition.z), z1 = std::max(z1, v.vPosition.z);
    }
    const auto fit = [&](fileVec3& p) {
        if (x1 > x0) p.x = kShedMinX - 3 + (p.x - x0) / (x1 - x0) * (kShedMaxX - kShedMinX + 6);
        if (z1 > z0) p.z = kShedMinZ - 3 + (p.z - z0) / (z1 - z0) * (kShedMaxZ - kShedMinZ + 6);
    };
    for (auto& v : model.aVertices) fit(v.vPosition);
    for (auto& stage : model.aStages) fit(stage.vWorkPos);
    model.aPoints.clear();
    model.aGroundOutlines.clear();
    MeshBuilder mesh(model);
    sitePoints(mesh, kThatcheryEntrance, -60, 40);
    mesh.groundRectangle(kShedMinX - 4, kShedMinZ - 4, kShedMaxX + 4, kShedMaxZ + 4);
    return model;
}

} // namespace
} // namespace production_art

bool isProductionModel(std::string_view name)
{
    if (name == "building_thatchery.build") return buildPlanFor(name) != nullptr;
    if (!name.ends_with(".tst")) return false;
    const std::string_view stem = production_art::stemOf(name);
    return stem == "building_thatchery" || stem == "well02_base" || stem == "well02_rudder" || stem == "well02_rope" ||
           stem == "well02_bucket" || stem == "well02_fence" || stem == "well02_shadow";
}

modelFile productionModel(std::string_view name)
{
    using namespace production_art;
    if (name == "building_thatchery.build") return thatcheryConstruction(name, *buildPlanFor(name));
    const std::string_view stem = stemOf(name);
    if (stem == "building_thatchery") return thatcheryBody();
    if (stem == "well02_rudder") return wellSweep();
    if (stem == "well02_rope") return wellRope();
    if (stem == "well02_bucket") return wellBucket();
    if (stem == "well02_fence") return wellFence();
    if (stem == "well02_shadow") return wellShadow();
    return wellBase();
}

} // namespace content
