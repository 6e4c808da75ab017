// The orchard's and the hopyard's huts, the hop plant and its four stakes.
//
// Both huts are the same small shed: its front faces -x, its door in the
// middle of the front face at (-40, 0, 0), where the yard's way to the gate
// starts, and it stands inside the square the yard keeps clear of planting
// (x and z -40..40); its ground reaches x 45 at the back as the class's
// yard rectangle does. The entrance lies just outside the door. The hop
// plant is a climbing vine the crop program scales from the ground; the
// stakes are poles of four heights and leans, one per plant.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

namespace content {
namespace yard_art {
namespace {

constexpr float kFront = -40.0f, kBack = 35.0f, kSide = 35.0f;
constexpr float kEaves = 22.0f, kRidge = 14.0f;
constexpr float kDoorHalf = 6.0f;
constexpr fileVec3 kDoor{kFront, 0.0f, 0.0f};
constexpr fileVec3 kEntrance{kFront - 8.0f, 0.0f, 0.0f};

modelFile paletteModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

modelFile yardHut(int wallSwatch)
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(wallSwatch);
    mesh.box({kFront, 0, -kSide}, {kBack, kEaves, kSide});
    mesh.setSwatch(kSwatchThatch);
    mesh.gableRoof({kFront - 4, kEaves, -kSide - 4}, {kBack + 4, kEaves + 1, kSide + 4}, kRidge);
    mesh.setSwatch(kSwatchDarkWood);
    const float face = kFront - 0.2f;
    mesh.quad({face, 0, kDoorHalf}, {face, 0, -kDoorHalf}, {face, 14, -kDoorHalf}, {face, 14, kDoorHalf});
    // The outline with its gap at the door.
    const fileVec3 walls[] = {{kFront, 0, -kDoorHalf}, {kFront, 0, -kSide}, {kBack, 0, -kSide},
                              {kBack, 0, kSide},       {kFront, 0, kSide},  {kFront, 0, kDoorHalf}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({kFront, 0, -kDoorHalf}, 90.0f);
    mesh.groundRectangle(kFront, kFront, 45.0f, -kFront);
    mesh.point(kEntrance, 0);
    return model;
}

modelFile hopPlant()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchLeaf);
    mesh.taperedBox({0, 0, 0}, 1.5f, 1.5f, {0, 30, 0}, 3.0f, 3.0f);
    mesh.taperedBox({0, 30, 0}, 3.0f, 3.0f, {0, 42, 0}, 0.8f, 0.8f);
    return model;
}

modelFile hopStake(int variant)
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchDarkWood);
    const float height = 38.0f + 3.0f * static_cast<float>(variant);
    const float lean = 0.8f * static_cast<float>(variant - 1);
    mesh.tube({0, 0, 0}, {lean, height, 0}, 0.6f, 0.4f, 5);
    return model;
}

} // namespace
} // namespace yard_art

bool isYardKindModel(std::string_view name)
{
    return name == "building_orchard.tst" || name == "building_hopyard.tst" || name == "plant_hops.tst" ||
           name == "plant_hops_stick01.tst" || name == "plant_hops_stick02.tst" || name == "plant_hops_stick03.tst" ||
           name == "plant_hops_stick04.tst";
}

modelFile yardKindModel(std::string_view name)
{
    using namespace yard_art;
    if (name == "building_orchard.tst") return yardHut(kSwatchPlaster);
    if (name == "building_hopyard.tst") return yardHut(kSwatchWood);
    if (name == "plant_hops.tst") return hopPlant();
    // "plant_hops_stick0N.tst": N is the fifth character from the end.
    return hopStake(name[name.size() - 5] - '0');
}

} // namespace content
