// The works that burn in charges: the charcoal pile's scorched ground with its
// fence, its heaps of firewood and charcoal laid log by log and its clay
// shell in three bands; the lime kiln's stone tower with the ramp to its
// mouth and the six layers of a charge (and the burnt lime on top) stacked
// inside the shaft. Nodes and heaps stand where the classes put them.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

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

} // namespace
} // namespace burn_works_art

bool isBurnWorksModel(std::string_view name)
{
    return name == "building_charcoal_pile.tst" || name == "building_charcoal_pile_firewood.tst" ||
           name == "building_charcoal_pile_clay.tst" || name == "building_charcoal_pile_charcoal.tst" ||
           name == "building_lime_kiln.tst" || name == "building_lime_kiln_layers.tst";
}

modelFile burnWorksModel(std::string_view name)
{
    if (name == "building_charcoal_pile_firewood.tst") return burn_works_art::logHeap(kSwatchWood, 1.0f);
    if (name == "building_charcoal_pile_charcoal.tst") return burn_works_art::logHeap(kSwatchBlack, 0.85f);
    if (name == "building_charcoal_pile_clay.tst") return burn_works_art::clayShell();
    if (name == "building_lime_kiln.tst") return burn_works_art::kilnBody();
    if (name == "building_lime_kiln_layers.tst") return burn_works_art::kilnLayers();
    return burn_works_art::pileGround();
}

} // namespace content
