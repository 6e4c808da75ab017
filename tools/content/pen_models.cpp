// The pigsty, the chicken coop and the slaughterhouse.
//
// Each stands in the yard its class claims, with its walls clear of the
// places the class puts its nodes at: the pigsty's sty at the back of the
// pen (entrance (50, 0, -50), cart stop (-10, 0, 10)), the coop's hen house
// in the yard's far corner (entrance (-60, 0, 0), cart stop (-20, 0, 40)),
// the slaughterhouse's hall with its door just behind the node the class
// links the door to (-15, 0, -35). The pens' fences are the class's own
// fence models.
#include "content_step.h"
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

namespace content {
namespace pen_art {
namespace {

constexpr fileVec3 kPigstyEntrance{50.0f, 0.0f, -50.0f};
constexpr fileVec3 kPigstyCartStop{-10.0f, 0.0f, 10.0f};
constexpr fileVec3 kCoopEntrance{-60.0f, 0.0f, 0.0f};
constexpr fileVec3 kCoopCartStop{-20.0f, 0.0f, 40.0f};
constexpr fileVec3 kSlaughterDoorLink{-15.0f, 0.0f, -35.0f};
constexpr float kDoorHalf = 6.0f;

modelFile paletteModel()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    return model;
}

// A walled shed with a door in its +z wall (or its -z wall when `backDoor`)
// centred on x, a gable roof of the swatch given.
void shed(MeshBuilder& mesh, float minX, float minZ, float maxX, float maxZ, float eaves, int wallSwatch,
          int roofSwatch, float doorX, bool backDoor)
{
    mesh.setSwatch(wallSwatch);
    mesh.box({minX, 0, minZ}, {maxX, eaves, maxZ});
    mesh.setSwatch(roofSwatch);
    mesh.gableRoof({minX - 3, eaves, minZ - 3}, {maxX + 3, eaves + 1, maxZ + 3}, eaves * 0.6f);
    const float doorZ = backDoor ? minZ : maxZ;
    const float face = backDoor ? doorZ - 0.2f : doorZ + 0.2f;
    mesh.setSwatch(kSwatchDarkWood);
    mesh.quad({doorX - kDoorHalf, 0, face}, {doorX + kDoorHalf, 0, face}, {doorX + kDoorHalf, 14, face},
              {doorX - kDoorHalf, 14, face});
    const fileVec3 walls[] = {{doorX + kDoorHalf, 0, doorZ},     {maxX, 0, doorZ}, {maxX, 0, backDoor ? maxZ : minZ},
                              {minX, 0, backDoor ? maxZ : minZ}, {minX, 0, doorZ}, {doorX - kDoorHalf, 0, doorZ}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(walls[i], walls[i + 1], -1);
    mesh.door({doorX - kDoorHalf, 0, doorZ}, backDoor ? 0.0f : 180.0f);
}

modelFile pigsty()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    shed(mesh, 5, -165, 75, -110, 14, kSwatchWood, kSwatchThatch, 40, false);
    // A trough in the pen.
    mesh.setSwatch(kSwatchDarkWood);
    mesh.box({-50, 0, -20}, {-40, 3, 0});
    mesh.groundRectangle(-60, -170, 80, 30);
    mesh.point(kPigstyEntrance, 0);
    mesh.point(kPigstyCartStop, 1);
    return model;
}

modelFile chickFarm()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    shed(mesh, -90, -95, -45, -55, 12, kSwatchPlaster, kSwatchThatch, -67, false);
    // Perches in the yard.
    mesh.setSwatch(kSwatchWood);
    mesh.plank({-30, 5, -40}, {10, 5, -40}, 0.5f, 0.4f);
    mesh.groundRectangle(-95, -100, 20, 35);
    mesh.point(kCoopEntrance, 0);
    mesh.point(kCoopCartStop, 1);
    return model;
}

modelFile slaughterhouse()
{
    modelFile model = paletteModel();
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    shed(mesh, -50, -28, 55, 65, 24, kSwatchPlaster, kSwatchThatch, kSlaughterDoorLink.x, true);
    mesh.groundRectangle(-55, -80, 60, 70);
    mesh.point(kSlaughterDoorLink, 0);
    return model;
}

} // namespace
} // namespace pen_art

bool isPenModel(std::string_view name)
{
    return name == "building_pigsty.tst" || name == "building_chick_farm.tst" || name == "building_slaughterhouse.tst";
}

modelFile penModel(std::string_view name)
{
    if (name == "building_pigsty.tst") return pen_art::pigsty();
    if (name == "building_chick_farm.tst") return pen_art::chickFarm();
    return pen_art::slaughterhouse();
}

} // namespace content
