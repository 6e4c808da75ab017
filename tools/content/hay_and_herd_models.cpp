// The cowshed and the sheep farm, the hay dryer with its racks and hanging
// hay, and the two hay barracks.
//
// The herd buildings: a long stall at the back of the yard the class claims
// (x -50..60, z -105..110), its door facing the entrance the class puts at
// the origin, and the paddock fenced in front of it; the cart stop
// (65, 0, 45) stays outside the rails. The hay dryer: an open drying shed
// inside the class's yard square, its front towards the entrance (0, 0, 30),
// and one rack beside each of the four rack nodes on the side away from the
// heap the dryer draws at node x + 10. Its hay hangs in eight bundles, one
// stage and one anchor each, so the dryer shows a bundle per 50 held. The
// small barrack: four poles carrying a roof that the class lifts by up to 40
// and a hay block that rises out of the ground by up to 40 under it. The big
// barrack: five stack poles in a row, each stack bound to its own anchor
// and 46 high, so that sinking it by 46 hides it. Each building site rises
// where its building's walls will stand, its materials piled outside them.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/construction_costs.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"
#include "tools/content_kit/png_writer.h"

#include <cmath>

namespace content {
namespace hay_art {
namespace {

constexpr fileVec3 kHerdEntrance{0.0f, 0.0f, 0.0f};
constexpr fileVec3 kHerdCartStop{65.0f, 0.0f, 45.0f};
constexpr float kYardMinX = -50.0f, kYardMaxX = 60.0f, kYardMinZ = -105.0f, kYardMaxZ = 110.0f;
// The stall's front wall, a little behind the entrance.
constexpr float kStallFront = -10.0f;
constexpr float kDoorHalf = 6.0f;

constexpr fileVec3 kDryerEntrance{0.0f, 0.0f, 30.0f};
constexpr float kShedMinX = -14.0f, kShedMaxX = 14.0f, kShedMinZ = -10.0f, kShedMaxZ = 18.0f;
constexpr float kShedEaves = 20.0f;
const fileVec3 kRackNodes[] = {{0, 0, 80}, {-35, 0, 44}, {25, 0, -19}, {-40, 0, -32}};
// The rack stands this far on the -x side of its node: the cut heap lies
// at node x + 10.
constexpr float kRackSide = 10.0f;
constexpr int kHayBundles = 8;

constexpr float kBarrackHalf = 18.0f;
constexpr float kPoleTop = 75.0f;
constexpr float kRoofEaves = 30.0f;
constexpr fileVec3 kBarrackEntrance{0.0f, 0.0f, 30.0f};
constexpr fileVec3 kBarrackCartStop{30.0f, 0.0f, 35.0f};

constexpr int kBigStacks = 5;
constexpr float kStackSpacing = 30.0f;
constexpr float kStackHeight = 44.0f;
constexpr fileVec3 kBigEntrance{0.0f, 0.0f, 30.0f};
constexpr fileVec3 kBigCartStop{40.0f, 0.0f, 40.0f};

// Where the builders pile the materials of each site: clear of the
// scaffolding, the entrance and the cart stop. The herds' lie in the
// paddock, the barracks' behind them.
const fileVec3 kHerdSiteStacks[] = {{-35, 0, 15}, {-35, 0, 40}, {-35, 0, 65}, {40, 0, 15}, {40, 0, 65}};
const fileVec3 kBarrackSiteStacks[] = {{-32, 0, -24}, {-32, 0, -6}, {-32, 0, 12}, {0, 0, -32}, {24, 0, -32}};
const fileVec3 kBigSiteStacks[] = {{-60, 0, -32}, {-30, 0, -32}, {0, 0, -32}, {30, 0, -32}, {60, 0, -32}};

modelFile paletteModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

// Rails between posts along the chain, two rails high, with a post at each
// corner; the chain is open where the gate is.
void railFence(MeshBuilder& mesh, const fileVec3* corners, int count)
{
    mesh.setSwatch(kSwatchDarkWood);
    for (int i = 0; i < count; ++i) mesh.prism(corners[i], 1.2f, 9.0f, 5);
    mesh.setSwatch(kSwatchWood);
    for (int i = 0; i + 1 < count; ++i)
        for (float y : {4.0f, 8.0f}) {
            const fileVec3 a{corners[i].x, y, corners[i].z}, b{corners[i + 1].x, y, corners[i + 1].z};
            mesh.plank(a, b, 0.6f, 0.4f);
        }
}

// A railed enclosure whose walls follow the rails, with a gate on the +z
// side between x -kDoorHalf and kDoorHalf towards the entrance.
void gatedEnclosure(MeshBuilder& mesh, float minX, float minZ, float maxX, float maxZ)
{
    const fileVec3 chain[] = {{kDoorHalf, 0, maxZ}, {maxX, 0, maxZ}, {maxX, 0, minZ},
                              {minX, 0, minZ},      {minX, 0, maxZ}, {-kDoorHalf, 0, maxZ}};
    railFence(mesh, chain, 6);
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(chain[i], chain[i + 1], -1);
    mesh.door({-kDoorHalf, 0, maxZ}, 180.0f);
}

// The stall, its paddock and the class's stops; wool look for the sheepfold.
modelFile herdStall(int wallSwatch, float eaves, float ridge)
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    const float minX = kYardMinX + 5, maxX = kYardMaxX - 5, backZ = kYardMinZ + 5;
    mesh.setSwatch(wallSwatch);
    mesh.box({minX, 0, backZ}, {maxX, eaves, kStallFront});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({minX - 4, eaves, backZ - 4}, {maxX + 4, eaves + 1, kStallFront + 4}, ridge);
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kStallFront + 0.2f;
    mesh.quad({-kDoorHalf, 0, front}, {kDoorHalf, 0, front}, {kDoorHalf, 14, front}, {-kDoorHalf, 14, front});
    const fileVec3 walls[] = {
        {kDoorHalf, 0, kStallFront}, {maxX, 0, kStallFront},      {maxX, 0, backZ}, {minX, 0, backZ},
        {minX, 0, kStallFront},      {-kDoorHalf, 0, kStallFront}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({-kDoorHalf, 0, kStallFront}, 180.0f);
    // The paddock in front, open towards the cart stop for the carts.
    const fileVec3 paddock[] = {
        {maxX, 0, kStallFront + 4}, {maxX, 0, kYardMaxZ - 5}, {minX, 0, kYardMaxZ - 5}, {minX, 0, kStallFront + 4}};
    railFence(mesh, paddock, 4);
    mesh.groundRectangle(kYardMinX, kYardMinZ, kYardMaxX, kYardMaxZ);
    mesh.point(kHerdEntrance, 0);
    mesh.point(kHerdCartStop, 1);
    return model;
}

// A drying rack: two poles and four rails along z.
void dryingRack(MeshBuilder& mesh, float x, float z)
{
    mesh.setSwatch(kSwatchDarkWood);
    for (float dz : {-8.0f, 8.0f}) mesh.prism({x, 0, z + dz}, 1.0f, 16.0f, 5);
    mesh.setSwatch(kSwatchWood);
    for (float y : {4.0f, 8.0f, 12.0f, 15.0f}) mesh.plank({x, y, z - 8}, {x, y, z + 8}, 0.5f, 0.4f);
}

modelFile hayDryer()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    // The open shed: corner posts, a back wall and a thatched gable.
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {kShedMinX + 1, kShedMaxX - 1})
        for (float z : {kShedMinZ + 1, kShedMaxZ - 1}) mesh.prism({x, 0, z}, 1.3f, kShedEaves, 6);
    mesh.setSwatch(kSwatchWood);
    mesh.box({kShedMinX, 0, kShedMinZ}, {kShedMaxX, kShedEaves, kShedMinZ + 1.5f});
    for (float y : {7.0f, 14.0f}) mesh.plank({kShedMinX, y, 4}, {kShedMaxX, y, 4}, 0.6f, 0.5f);
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kShedMinX - 3, kShedEaves, kShedMinZ - 3}, {kShedMaxX + 3, kShedEaves + 1, kShedMaxZ + 3}, 10);
    const fileVec3 walls[] = {
        {kShedMinX, 0, kShedMaxZ}, {kShedMinX, 0, kShedMinZ}, {kShedMaxX, 0, kShedMinZ}, {kShedMaxX, 0, kShedMaxZ}};
    for (int i = 0; i + 1 < 4; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    for (const fileVec3& node : kRackNodes) dryingRack(mesh, node.x - kRackSide, node.z);
    mesh.groundRectangle(kShedMinX - 3, kShedMinZ - 3, kShedMaxX + 3, kShedMaxZ + 3);
    mesh.point(kDryerEntrance, 0);
    return model;
}

// Eight bundles hung on the shed's two rails, one stage and one anchor each,
// the first ones nearest the front.
modelFile dryerHay()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchHay);
    for (int i = 0; i < kHayBundles; ++i) {
        const float x = -9.0f + 6.0f * static_cast<float>(i % 4);
        const float z = i < 4 ? 4.8f : 3.2f;
        const float y = i < 4 ? 14.0f : 7.0f;
        mesh.anchor({x, 0, z});
        mesh.beginStage({x, y, z});
        mesh.taperedBox({x, y - 6.5f, z}, 2.6f, 1.6f, {x, y, z}, 1.2f, 0.8f);
        mesh.endStage();
    }
    return model;
}

// A cut heap: its one anchor lifts it out of the ground as the mowing goes
// on (by up to 3.5), so it starts below ground.
modelFile hayPiece()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchHay);
    mesh.taperedBox({0, -3.5f, 0}, 5.0f, 3.5f, {0, 1.0f, 0}, 2.0f, 1.2f);
    return model;
}

modelFile barrackBody()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    for (float x : {-kBarrackHalf, kBarrackHalf})
        for (float z : {-kBarrackHalf, kBarrackHalf}) mesh.prism({x, 0, z}, 1.6f, kPoleTop, 6);
    // The hay floor on sleepers.
    mesh.setSwatch(kSwatchWood);
    mesh.box({-kBarrackHalf, 0, -kBarrackHalf}, {kBarrackHalf, 1.5f, kBarrackHalf});
    gatedEnclosure(mesh, -kBarrackHalf, -kBarrackHalf, kBarrackHalf, kBarrackHalf);
    mesh.groundRectangle(-kBarrackHalf - 4, -kBarrackHalf - 4, kBarrackHalf + 4, kBarrackHalf + 4);
    mesh.point(kBarrackEntrance, 0);
    mesh.point(kBarrackCartStop, 1);
    return model;
}

// The roof slides on the poles: its eaves at 30 unlifted, 70 at the top.
modelFile barrackRoof()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchThatch);
    const float h = kBarrackHalf + 4;
    mesh.hipRoof({-h, kRoofEaves, -h}, {h, kRoofEaves + 1, h}, 14, h - 1);
    return model;
}

// The hay inside: its top is 18 above the floor unlifted, below the roof
// at every lift the class gives the two together.
modelFile barrackHay()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchHay);
    const float h = kBarrackHalf - 2.5f;
    mesh.box({-h, -30.0f, -h}, {h, 18.0f, h});
    return model;
}

float bigStackX(int i) { return (static_cast<float>(i) - (kBigStacks - 1) / 2.0f) * kStackSpacing; }

modelFile bigBarrackBody()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchDarkWood);
    for (int i = 0; i < kBigStacks; ++i) mesh.prism({bigStackX(i), 0, 0}, 1.2f, kStackHeight + 10, 5);
    const float half = bigStackX(kBigStacks - 1) + 16;
    gatedEnclosure(mesh, -half, -18, half, 18);
    mesh.groundRectangle(-half - 2, -20, half + 2, 20);
    mesh.point(kBigEntrance, 0);
    mesh.point(kBigCartStop, 1);
    return model;
}

// The building sites rise where the finished buildings' walls stand: the
// stall at the back of the herd's yard, the barracks' floors.
modelFile siteFor(std::string_view name)
{
    if (name == "building_hay_barrack.build")
        return fittedConstruction(name, -kBarrackHalf, -kBarrackHalf, kBarrackHalf, kBarrackHalf, kBarrackSiteStacks);
    if (name == "building_hay_barrack_big.build") {
        const float half = bigStackX(kBigStacks - 1) + 16;
        return fittedConstruction(name, -half, -18, half, 18, kBigSiteStacks);
    }
    return fittedConstruction(name, kYardMinX + 5, kYardMinZ + 5, kYardMaxX - 5, kStallFront, kHerdSiteStacks);
}

bool isSiteName(std::string_view name)
{
    return (name == "building_cowshed.build" || name == "building_sheep_farm.build" ||
            name == "building_hay_barrack.build" || name == "building_hay_barrack_big.build") &&
           buildPlanFor(name) != nullptr;
}

// Five stacks round their poles, each bound to its own anchor.
modelFile bigBarrackHay()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchHay);
    for (int i = 0; i < kBigStacks; ++i) {
        const float x = bigStackX(i);
        mesh.anchor({x, 0, 0});
        mesh.taperedBox({x, 0, 0}, 11.0f, 11.0f, {x, kStackHeight * 0.6f, 0}, 9.0f, 9.0f);
        mesh.taperedBox({x, kStackHeight * 0.6f, 0}, 9.0f, 9.0f, {x, kStackHeight, 0}, 1.5f, 1.5f);
    }
    return model;
}

// Fresh-cut grass over the palette's layout: every swatch the hay may use
// turns green, with a little grain so that it does not look painted.
Image greenHay()
{
    Image image(kPaletteSize, kPaletteSize, 3);
    for (int y = 0; y < kPaletteSize; ++y)
        for (int x = 0; x < kPaletteSize; ++x) {
            const int grain = static_cast<int>(
                ((static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u)) % 25u);
            image.set(x, y,
                      Colour{static_cast<std::uint8_t>(70 + grain), static_cast<std::uint8_t>(130 + grain),
                             static_cast<std::uint8_t>(40 + grain / 2)});
        }
    return image;
}

bool writeGreenHay(const std::filesystem::path& gameDir)
{
    return writePng(gameDir, "models/hay_part_green.png", greenHay());
}

} // namespace
} // namespace hay_art

bool isHayAndHerdModel(std::string_view name)
{
    return name == "building_cowshed.tst" || name == "building_sheep_farm.tst" || name == "building_hay_dryer.tst" ||
           name == "hay_dryer_hay.tst" || name == "hay_piece.tst" || name == "building_hay_barrack.tst" ||
           name == "building_hay_barrack_roof.tst" || name == "building_hay_barrack_hay.tst" ||
           name == "building_hay_barrack_big.tst" || name == "building_hay_barrack_big_hay.tst" ||
           hay_art::isSiteName(name);
}

bool hayAndHerdPointFile(std::string_view name, std::vector<fileVec3>& triangles)
{
    using namespace hay_art;
    if (name != "building_cowshed.floor") return false;
    // The stall's floor, where the cows stand inside; the entrance stays off it.
    const float y = 0.5f, minX = kYardMinX + 5, maxX = kYardMaxX - 5, backZ = kYardMinZ + 5;
    const fileVec3 a{minX, y, backZ}, b{maxX, y, backZ}, c{maxX, y, kStallFront}, d{minX, y, kStallFront};
    triangles = {a, c, b, a, d, c};
    return true;
}

modelFile hayAndHerdModel(std::string_view name)
{
    using namespace hay_art;
    if (name.ends_with(".build")) return siteFor(name);
    if (name == "building_cowshed.tst") return herdStall(kSwatchPlaster, 20.0f, 16.0f);
    if (name == "building_sheep_farm.tst") return herdStall(kSwatchClay, 15.0f, 12.0f);
    if (name == "building_hay_dryer.tst") return hayDryer();
    if (name == "hay_dryer_hay.tst") return dryerHay();
    if (name == "hay_piece.tst") return hayPiece();
    if (name == "building_hay_barrack.tst") return barrackBody();
    if (name == "building_hay_barrack_roof.tst") return barrackRoof();
    if (name == "building_hay_barrack_hay.tst") return barrackHay();
    if (name == "building_hay_barrack_big.tst") return bigBarrackBody();
    return bigBarrackHay();
}

} // namespace content

CONTENT_STEP(hay_part_green, content::hay_art::writeGreenHay);
