// The batch and burn works: the charcoal pile's scorched ground with its
// fence, its heaps of firewood and charcoal laid log by log and its clay
// shell in three bands; the lime kiln's stone tower with the ramp to its
// mouth and the six layers of a charge (and the burnt lime on top) stacked
// inside the shaft; the brickworks' shed behind its entrance, its kiln and
// chimney as the second layer, the fence round its yard and a rack of
// drying bricks; the tannery's workshop with its tanning vats in the back
// yard, and the distillery's still house with its chimney. Nodes and heaps
// stand where the classes put them.
#include "model_shapes.h"
#include "tools/content_kit/construction_costs.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace burn_works_art {
namespace {

constexpr float kTurn = 6.28318531f;

// The pile: its heap stands west of the entrance the class puts at (8, 0, 0);
// carts and wagons stop east of it, where the fence is open.
constexpr fileVec3 kHeapCentre{-12.0f, 0.0f, 0.0f};
constexpr float kHeapRadius = 15.0f;
constexpr int kHeapLayers = 37;
constexpr int kLogsPerRing = 8;
constexpr float kFenceWest = -45.0f, kFenceEast = 25.0f, kFenceHalf = 35.0f;

// The kiln: a round stone shaft; laborers deliver at its mouth on the ramp
// side (the class's work node at (36, 0, 10)), carts stop behind it at
// (0, 0, -55), the quicklime is fetched at the front.
constexpr float kShaftRadius = 20.0f;
constexpr float kShaftTop = 30.0f;
constexpr fileVec3 kKilnEntrance{0.0f, 0.0f, 28.0f};
constexpr fileVec3 kKilnWorkNode{36.0f, 0.0f, 10.0f};
constexpr int kKilnLayers = 7;
// Of the sixteen wall segments round the shaft, this one and the one before
// meet at the mouth (+z).
constexpr int kMouthSegment = 4;
constexpr float kLayerBottom = 12.0f, kLayerStep = 2.6f;

// The construction stacks of the kiln: Wood, Nail, Thatch, Clay, Stone.
constexpr int kFirstStackPoint = 3;
const fileVec3 kKilnStacks[] = {{-10, 0, -50}, {0, 0, -40}, {-40, 0, -45}, {40, 0, -45}, {10, 0, -50}};

// The brickworks: its shed stands behind the entrance the class puts at the
// origin, the drying racks and the yard node west of it.
constexpr float kShedMinX = -50.0f, kShedMaxX = 30.0f, kShedMinZ = -90.0f, kShedMaxZ = -20.0f;
constexpr float kShedEaves = 18.0f;
const fileVec3 kBrickworksStacks[] = {{60, 0, -20}, {60, 0, -45}, {60, 0, -70}, {60, 0, 5}, {60, 0, 30}};
const fileVec3 kYardFence[] = {{-190, 0, 60}, {-190, 0, -110}, {70, 0, -110}, {70, 0, -40}};

// The tannery: its workshop stands between the entrance the class puts in
// front (0, 0, 20) and the work node behind it (-16, 0, -36), where the vats
// stand in the yard the class claims (50 either side, 90 front and back).
constexpr float kTanneryMinX = -35.0f, kTanneryMaxX = 35.0f, kTanneryMinZ = -25.0f, kTanneryMaxZ = 12.0f;
const fileVec3 kTanneryStacks[] = {{65, 0, -40}, {65, 0, -15}, {65, 0, 10}, {65, 0, 35}, {65, 0, 60}};

// The distillery: the class puts only its work node (-20, 0, -10), west of
// the still house; the entrance is the model's, in front of the door.
constexpr float kStillMinX = -8.0f, kStillMaxX = 42.0f, kStillMinZ = -35.0f, kStillMaxZ = 25.0f;
const fileVec3 kDistilleryEntrance{-20.0f, 0.0f, 12.0f};
const fileVec3 kDistilleryStacks[] = {{60, 0, -30}, {60, 0, -5}, {60, 0, 20}, {60, 0, 45}, {35, 0, 50}};

modelFile paletteModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

// One log a stage, in rings that narrow upwards into a cone.
modelFile logHeap(int swatch, float shrink)
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.setSwatch(swatch);
    for (int k = 0; k < kHeapLayers; ++k) {
        const int ring = k / kLogsPerRing, slot = k % kLogsPerRing;
        const float angle = kTurn * (slot + 0.5f * ring) / kLogsPerRing;
        const float outer = (kHeapRadius - 2.6f * ring) * shrink, y = 1.2f + 2.8f * ring * shrink;
        const fileVec3 dir{std::cos(angle), 0.0f, std::sin(angle)};
        const fileVec3 from = kHeapCentre + dir * (outer * 0.25f) + fileVec3{0, y + 1.5f, 0};
        const fileVec3 to = kHeapCentre + dir * outer + fileVec3{0, y, 0};
        mesh.beginStage((from + to) * 0.5f);
        mesh.plank(from, to, 1.3f * shrink, 1.1f * shrink);
        mesh.endStage();
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// The clay shell in three bands, the lowest first: it stays longest while
// the charcoal is taken out.
modelFile clayShell()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchClay);
    const float radii[] = {kHeapRadius + 1.5f, kHeapRadius - 1.5f, kHeapRadius - 6.0f, 1.5f};
    for (int band = 0; band < 3; ++band) {
        const float y0 = 5.0f * band, y1 = 5.0f * (band + 1);
        mesh.beginStage(kHeapCentre + fileVec3{0, y0, 0});
        mesh.tube(kHeapCentre + fileVec3{0, y0, 0}, kHeapCentre + fileVec3{0, y1, 0}, radii[band], radii[band + 1], 12);
        mesh.endStage();
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// Scorched ground under the heap and the fence round it, open to the east.
modelFile pileGround()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchBlack);
    mesh.prism(kHeapCentre, kHeapRadius + 4.0f, 0.3f, 12);
    const fileVec3 fence[] = {{kFenceEast, 0, -kFenceHalf},
                              {kFenceWest, 0, -kFenceHalf},
                              {kFenceWest, 0, kFenceHalf},
                              {kFenceEast, 0, kFenceHalf}};
    for (int i = 0; i + 1 < 4; ++i) model.aFenceSegments.push_back({fence[i], fence[i + 1]});
    mesh.groundRectangle(kHeapCentre.x - kHeapRadius - 4, -kHeapRadius - 4, kHeapCentre.x + kHeapRadius + 4,
                         kHeapRadius + 4);
    mesh.point({8, 0, 0}, 0);
    return model;
}

modelFile kilnBody()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchStone);
    mesh.tube({0, 0, 0}, {0, kShaftTop, 0}, kShaftRadius, kShaftRadius - 3.0f, 16);
    mesh.tube({0, kShaftTop, 0}, {0, kShaftTop - 1.0f, 0}, kShaftRadius - 3.0f, kShaftRadius - 5.0f, 16);
    // The firing mouth at the front, where the burnt lime is raked out.
    mesh.setSwatch(kSwatchBlack);
    mesh.quad({-5, 0, kShaftRadius + 0.2f}, {5, 0, kShaftRadius + 0.2f}, {5, 9, kShaftRadius + 0.2f},
              {-5, 9, kShaftRadius + 0.2f});
    // The ramp the charge is carried up, from the delivery place to the rim.
    mesh.setSwatch(kSwatchDarkWood);
    mesh.plank(kKilnWorkNode + fileVec3{-4, 1, 0}, {kShaftRadius - 4.0f, kShaftTop, 6.0f}, 4.0f, 0.6f);
    // The walls round the shaft leave the mouth open; its iron door hangs
    // beside it.
    for (int i = 0; i < 16; ++i) {
        if (i == kMouthSegment || i == kMouthSegment - 1) continue;
        const float a0 = kTurn * i / 16, a1 = kTurn * (i + 1) / 16, r = kShaftRadius + 1.0f;
        mesh.wall({r * std::cos(a0), 0, r * std::sin(a0)}, {r * std::cos(a1), 0, r * std::sin(a1)}, -1);
    }
    mesh.door({-5, 0, kShaftRadius + 0.5f}, 180.0f);
    mesh.groundRectangle(-kShaftRadius - 3, -kShaftRadius - 3, kShaftRadius + 3, kShaftRadius + 3);
    mesh.point(kKilnEntrance, 0);
    for (int k = 0; k < 5; ++k) mesh.point(kKilnStacks[k], kFirstStackPoint + k);
    return model;
}

// Charcoal and limestone in turns, bottom up, then the burnt lime's crust.
modelFile kilnLayers()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    for (int i = 0; i < kKilnLayers; ++i) {
        const int swatch = i == kKilnLayers - 1 ? kSwatchWhite : (i % 2 == 0 ? kSwatchBlack : kSwatchStone);
        mesh.setSwatch(swatch);
        const fileVec3 base{0, kLayerBottom + kLayerStep * i, 0};
        mesh.beginStage(base);
        mesh.prism(base, kShaftRadius - 4.0f, kLayerStep * 0.95f, 14);
        mesh.endStage();
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// A shed of plastered walls under a tiled roof, its door towards the
// entrance.
modelFile brickworksBody()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchPlaster);
    mesh.box({kShedMinX, 0, kShedMinZ}, {kShedMaxX, kShedEaves, kShedMaxZ});
    mesh.setSwatch(kSwatchRoofTile);
    mesh.gableRoof({kShedMinX - 3, kShedEaves, kShedMinZ - 3}, {kShedMaxX + 3, kShedEaves + 1, kShedMaxZ + 3}, 14);
    mesh.setSwatch(kSwatchDarkWood);
    const float front = kShedMaxZ + 0.2f;
    mesh.quad({-6, 0, front}, {6, 0, front}, {6, 12, front}, {-6, 12, front});
    const fileVec3 walls[] = {{6, 0, kShedMaxZ},         {kShedMaxX, 0, kShedMaxZ}, {kShedMaxX, 0, kShedMinZ},
                              {kShedMinX, 0, kShedMinZ}, {kShedMinX, 0, kShedMaxZ}, {-6, 0, kShedMaxZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({-6, 0, kShedMaxZ}, 180.0f);
    mesh.groundRectangle(kShedMinX - 3, kShedMinZ - 3, kShedMaxX + 3, kShedMaxZ + 3);
    for (int i = 0; i + 1 < 4; ++i) model.aFenceSegments.push_back({kYardFence[i], kYardFence[i + 1]});
    mesh.point({0, 0, 0}, 0);
    for (int k = 0; k < 5; ++k) mesh.point(kBrickworksStacks[k], kFirstStackPoint + k);
    return model;
}

// The kiln at the back of the shed with its chimney, over the first part.
modelFile brickworksKiln()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchBrick);
    mesh.box({-40, 0, -88}, {-10, kShedEaves + 6, -70});
    mesh.block(-18, -80, 4, 4, kShedEaves, kShedEaves + 30);
    mesh.setSwatch(kSwatchBlack);
    mesh.block(-18, -80, 4.2f, 4.2f, kShedEaves + 28, kShedEaves + 31);
    // It stands inside the shed: its walls and door lie within the shed's,
    // and only the first part's door is hung.
    const fileVec3 walls[] = {{-40, 0, -88}, {-10, 0, -88}, {-10, 0, -70}, {-40, 0, -70}, {-40, 0, -88}};
    for (int i = 0; i + 1 < 5; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({-30, 0, -70}, 180.0f);
    mesh.groundRectangle(-40, -88, -10, -70);
    mesh.point({0, 0, 0}, 0);
    return model;
}

// A drying rack: two shelves on four posts, rows of green bricks on each.
modelFile dryingRack()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchWood);
    for (float x : {-14.0f, 14.0f})
        for (float z : {-8.0f, 8.0f}) mesh.block(x, z, 0.8f, 0.8f, 0, 14);
    for (float y : {4.0f, 10.0f}) mesh.box({-15, y, -9}, {15, y + 0.6f, 9});
    mesh.setSwatch(kSwatchClay);
    for (float y : {4.6f, 10.6f})
        for (float z : {-6.0f, -2.0f, 2.0f, 6.0f}) mesh.box({-13, y, z - 1.2f}, {13, y + 2.0f, z + 1.2f});
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// A plastered workshop under a thatched roof, its door facing the entrance,
// a back door to the vats, and four sunken tanning vats in the back yard.
modelFile tanneryBody()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchPlaster);
    mesh.box({kTanneryMinX, 0, kTanneryMinZ}, {kTanneryMaxX, 14, kTanneryMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kTanneryMinX - 3, 14, kTanneryMinZ - 3}, {kTanneryMaxX + 3, 15, kTanneryMaxZ + 3}, 12);
    mesh.setSwatch(kSwatchDarkWood);
    mesh.quad({-5, 0, kTanneryMaxZ + 0.2f}, {5, 0, kTanneryMaxZ + 0.2f}, {5, 11, kTanneryMaxZ + 0.2f},
              {-5, 11, kTanneryMaxZ + 0.2f});
    const fileVec3 walls[] = {{5, 0, kTanneryMaxZ},
                              {kTanneryMaxX, 0, kTanneryMaxZ},
                              {kTanneryMaxX, 0, kTanneryMinZ},
                              {-10, 0, kTanneryMinZ},
                              {-22, 0, kTanneryMinZ},
                              {kTanneryMinX, 0, kTanneryMinZ},
                              {kTanneryMinX, 0, kTanneryMaxZ},
                              {-5, 0, kTanneryMaxZ}};
    for (int i = 0; i + 1 < 8; ++i)
        if (i != 3) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({-5, 0, kTanneryMaxZ}, 180.0f);
    // The vats: dark wooden rims round the brown liquor.
    for (int k = 0; k < 4; ++k) {
        const float x = -30.0f + 20.0f * k, z = -65.0f;
        mesh.setSwatch(kSwatchDarkWood);
        mesh.tube({x, 0, z}, {x, 3, z}, 7.0f, 7.0f, 10);
        mesh.setSwatch(kSwatchClay);
        mesh.prism({x, 2.5f, z}, 6.5f, 0.2f, 10);
    }
    mesh.groundRectangle(kTanneryMinX - 3, kTanneryMinZ - 3, kTanneryMaxX + 3, kTanneryMaxZ + 3);
    mesh.point({0, 0, 20}, 0);
    for (int k = 0; k < 5; ++k) mesh.point(kTanneryStacks[k], kFirstStackPoint + k);
    return model;
}

// A timber still house on a stone footing, the copper still's brick chimney
// through its roof and a pile of barrels by the door.
modelFile distilleryBody()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(kSwatchStone);
    mesh.box({kStillMinX, 0, kStillMinZ}, {kStillMaxX, 3, kStillMaxZ});
    mesh.setSwatch(kSwatchWood);
    mesh.box({kStillMinX, 3, kStillMinZ}, {kStillMaxX, 16, kStillMaxZ});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kStillMinX - 3, 16, kStillMinZ - 3}, {kStillMaxX + 3, 17, kStillMaxZ + 3}, 13);
    mesh.setSwatch(kSwatchBrick);
    mesh.block(28, -20, 3, 3, 16, 40);
    mesh.setSwatch(kSwatchDarkWood);
    const float west = kStillMinX - 0.2f;
    mesh.quad({west, 0, 6}, {west, 0, -6}, {west, 12, -6}, {west, 12, 6});
    for (float z : {16.0f, 22.0f}) mesh.tube({-4, 0, z}, {-4, 7, z}, 2.6f, 2.6f, 8);
    const fileVec3 walls[] = {{kStillMinX, 0, -6},         {kStillMinX, 0, kStillMinZ}, {kStillMaxX, 0, kStillMinZ},
                              {kStillMaxX, 0, kStillMaxZ}, {kStillMinX, 0, kStillMaxZ}, {kStillMinX, 0, 6}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kStillMinX, 0, 6}, 90.0f);
    mesh.groundRectangle(kStillMinX - 3, kStillMinZ - 3, kStillMaxX + 3, kStillMaxZ + 3);
    mesh.point(kDistilleryEntrance, 0);
    for (int k = 0; k < 5; ++k) mesh.point(kDistilleryStacks[k], kFirstStackPoint + k);
    return model;
}

} // namespace
} // namespace burn_works_art

bool isBurnWorksModel(std::string_view name)
{
    return name == "building_charcoal_pile.tst" || name == "building_charcoal_pile_firewood.tst" ||
           name == "building_charcoal_pile_clay.tst" || name == "building_charcoal_pile_charcoal.tst" ||
           name == "building_lime_kiln.tst" || name == "building_lime_kiln_layers.tst" ||
           name == "building_brickworks.tst" || name == "building_brickworks_layer2.tst" ||
           name == "building_brickworks_batch.tst" || name == "building_tannery.tst" ||
           name == "building_distillery.tst" ||
           ((name == "building_brickworks.build" || name == "building_tannery.build" ||
             name == "building_distillery.build") &&
            buildPlanFor(name) != nullptr);
}

modelFile burnWorksModel(std::string_view name)
{
    if (name == "building_charcoal_pile_firewood.tst") return burn_works_art::logHeap(kSwatchWood, 1.0f);
    if (name == "building_charcoal_pile_charcoal.tst") return burn_works_art::logHeap(kSwatchBlack, 0.85f);
    if (name == "building_charcoal_pile_clay.tst") return burn_works_art::clayShell();
    if (name == "building_lime_kiln.tst") return burn_works_art::kilnBody();
    if (name == "building_lime_kiln_layers.tst") return burn_works_art::kilnLayers();
    if (name == "building_brickworks.tst") return burn_works_art::brickworksBody();
    if (name == "building_brickworks_layer2.tst") return burn_works_art::brickworksKiln();
    if (name == "building_brickworks_batch.tst") return burn_works_art::dryingRack();
    using namespace burn_works_art;
    if (name == "building_brickworks.build")
        return fittedConstruction(name, kShedMinX - 3, kShedMinZ - 3, kShedMaxX + 3, kShedMaxZ + 3, kBrickworksStacks);
    if (name == "building_tannery.tst") return tanneryBody();
    if (name == "building_tannery.build")
        return fittedConstruction(name, kTanneryMinX - 3, kTanneryMinZ - 3, kTanneryMaxX + 3, kTanneryMaxZ + 3,
                                  kTanneryStacks);
    if (name == "building_distillery.tst") return distilleryBody();
    if (name == "building_distillery.build")
        return fittedConstruction(name, kStillMinX - 3, kStillMinZ - 3, kStillMaxX + 3, kStillMaxZ + 3,
                                  kDistilleryStacks);
    return burn_works_art::pileGround();
}

} // namespace content
