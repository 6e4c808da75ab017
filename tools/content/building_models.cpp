// Building bodies and their construction stages. Every building stands on a
// rectangle around its origin with the door on its -x side (the land side of
// the waterside kinds, whose water lies along +x).
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include "assets/model_manifest.h"

#include <algorithm>
#include <string>

namespace content {
namespace {

// The result is a view into the caller's string, so it must not outlive it. Only the last dot
// counts: "a.b.tst" gives "a.b", and a name without a dot comes back whole.
std::string_view stemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// The shared measure of a building: walls, door, roof, points and outlines are all derived from
// it, which keeps the finished model and its construction stages in line. It need not be centred
// on the origin, as the village houses show.
struct Footprint {
    float minX, maxX, minZ, maxZ;
    float height;    // eaves
    float doorZ = 0; // the door is in the -x wall
};

// Half the gap, so a doorway is 12 wide. The door panel and the opening in the wall outline both
// use it and have to agree.
constexpr float kDoorHalfWidth = 6.0f;
constexpr float kDoorHeight = 14.0f;
constexpr float kEntranceDistance = 10.0f;
constexpr float kStackSpacing = 20.0f;
// Shared by the house bodies and the separate house roofs, so that a roof model starts at the
// height where its body ends.
constexpr float kHouseEaves = 28.0f;

Footprint centred(float halfX, float halfZ, float height) { return {-halfX, halfX, -halfZ, halfZ, height}; }

// The village-house bodies: their windows, doorway and outline are placed by
// the house at fixed spots, so each body's walls stand where those are.
bool houseBody(std::string_view stem, Footprint& out)
{
    static constexpr Footprint bodies[] = {
        {-28.88f, 29.21f, -51, 49.22f, kHouseEaves, -10}, {-29.5f, 29.5f, -51, 50.34f, kHouseEaves, -3},
        {-21.93f, 36.91f, -51, 50.48f, kHouseEaves, 0},   {-22.81f, 36.04f, -51.26f, 49.31f, kHouseEaves, 2},
        {-29.21f, 29.67f, -51, 50.31f, kHouseEaves, -3},
    };
    // The prefix is 20 characters long, so the digit that picks the body is character 20, and the
    // size test keeps that read in range.
    if (!stem.starts_with("building_hata_base_0") || stem.size() < 21) return false;
    // "building_hata_base_03" gives '3' - '1' = 2, the third body. A 0 or a digit above 5 falls
    // outside the table, and out is then left untouched. Whatever follows the digit is ignored.
    const int index = stem[20] - '1';
    if (index < 0 || index >= 5) return false;
    out = bodies[index];
    return true;
}

// Expects a stem without its extension. House bodies come first, then the footprint shared by all
// house roofs, then the prefix table, and last a default of 64 by 48 with eaves at 20, so every
// name gets a footprint.
Footprint footprintFor(std::string_view stem)
{
    Footprint house;
    if (houseBody(stem, house)) return house;
    if (stem.starts_with("building_hata_roof")) return {-30, 30, -52, 51, kHouseEaves};
    struct Rule {
        std::string_view prefix;
        float halfX, halfZ, height;
    };
    // The first matching prefix wins, so a prefix that begins with another one in the table must
    // stand before it. The sizes are half extents: 50, 34 makes a building 100 by 68.
    static constexpr Rule rules[] = {
        {"building_grave", 5, 9, 3},
        {"building_bench", 8, 3, 4},
        {"building_bell_post", 5, 5, 24},
        {"building_birdhouse", 3, 3, 18},
        {"building_finite_deposit", 22, 22, 10},
        {"building_infinite_deposit", 26, 26, 12},
        {"building_windmill", 24, 24, 50},
        {"windmill02_base", 24, 24, 6},
        {"well02_base", 8, 8, 6},
        {"building_well", 8, 8, 6},
        {"building_camp_", 20, 20, 12},
        {"building_gazebo", 16, 16, 16},
        {"building_clay_pit", 36, 36, 2},
        {"building_hay_barrack", 18, 18, 24},
        {"building_hay_dryer", 20, 10, 20},
        {"building_platform", 24, 20, 4},
        {"building_charcoal_pile", 18, 18, 10},
        {"building_rada", 50, 34, 30},
        {"building_church1", 50, 30, 40},
        {"building_small_chapel1", 26, 18, 28},
        {"building_warehouse", 50, 34, 28},
        {"building_tavern", 46, 30, 24},
        {"building_granary", 40, 28, 24},
        {"building_grain_farm", 44, 30, 22},
        {"building_cowshed", 50, 30, 22},
        {"building_sheep_farm", 46, 30, 22},
        {"building_trading_post", 40, 30, 22},
        {"building_trading_dock", 40, 30, 16},
        {"building_fulling_mill", 36, 28, 24},
        {"building_smeltery", 40, 30, 28},
        {"building_lime_kiln", 30, 30, 26},
        {"building_saltworks", 40, 30, 22},
        {"building_stone_mining_camp", 36, 26, 20},
        {"building_fishery", 36, 24, 16},
        {"building_boatyard", 40, 26, 20},
    };
    for (const Rule& rule : rules)
        if (stem.starts_with(rule.prefix)) return centred(rule.halfX, rule.halfZ, rule.height);
    return centred(32, 24, 20);
}

// The colour depends on the name alone and so is the same on every run. Adding or reordering
// swatches changes the colours of existing buildings.
int wallSwatch(std::string_view name)
{
    static constexpr int walls[] = {kSwatchPlaster, kSwatchWood,  kSwatchClay,
                                    kSwatchStone,   kSwatchLinen, kSwatchDarkWood};
    return walls[nameHash(name) % std::size(walls)];
}

int roofSwatch(std::string_view name)
{
    static constexpr int roofs[] = {kSwatchThatch, kSwatchRoofTile, kSwatchDarkWood, kSwatchHay};
    // Dividing by 7 first loosens the tie to the wall colour: hash % 6 and hash % 4 are both even
    // or both odd, so some pairs could never occur. A hash of 45 gives wall 45 % 6 = 3, stone, and
    // roof 6 % 4 = 2, dark wood.
    return roofs[(nameHash(name) / 7) % std::size(roofs)];
}

// Entrance, cart and wagon nodes in front of the door; the material stacks of
// a construction site in a row beside it, on open ground.
// A house keeps the stack places its own class sets.
void addPoints(modelFile& model, const Footprint& f, bool stacks)
{
    const float front = f.minX - kEntranceDistance;
    model.aPoints.push_back({{front, 0, f.doorZ}, 0});
    // Without stacks the model has only the point of kind 0; kinds 1 and 2 are left out along with
    // the stacks.
    if (!stacks) return;
    model.aPoints.push_back({{front - 10, 0, f.maxZ * 0.6f + 6}, 1});
    model.aPoints.push_back({{front - 20, 0, f.minZ * 0.6f - 6}, 2});
    // Six stacks, 24 beyond the minZ side. With the default footprint they stand at x = -32, -12,
    // 8, 28, 48 and 68, so the row can run past the building's far wall.
    for (int kind = 3; kind <= 8; ++kind)
        model.aPoints.push_back({{f.minX + kStackSpacing * (kind - 3), 0, f.minZ - 24}, kind});
}

// The finished building's outline, open at the door.
void addWalls(modelFile& model, const Footprint& f)
{
    const float x0 = f.minX, x1 = f.maxX, z0 = f.minZ, z1 = f.maxZ;
    // The path starts at one side of the door gap, goes round the building and ends at the other
    // side.
    const fileVec3 corners[] = {{x0, 0, f.doorZ - kDoorHalfWidth}, {x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1},
                                {x0, 0, f.doorZ + kDoorHalfWidth}};
    // Six corners give five segments. The last corner is not joined to the first, and that leaves
    // the doorway open: a door at z = -10 has its gap from -16 to -4.
    for (std::size_t i = 0; i + 1 < std::size(corners); ++i) model.aWalls.push_back({corners[i], corners[i + 1], -1});
}

void addOutline(modelFile& model, const Footprint& f)
{
    // The margin puts the outline 4 outside each wall, so the default 64 by 48 building gets one
    // of 72 by 56.
    const float m = 4.0f;
    model.aGroundOutlines.push_back({{f.minX - m, 0, f.minZ - m},
                                     {f.maxX + m, 0, f.minZ - m},
                                     {f.maxX + m, 0, f.maxZ + m},
                                     {f.minX - m, 0, f.maxZ + m}});
}

// The rise from eaves to ridge is half the depth along z, up to 40. A depth of 68 gives 34, while
// a house about 101 deep is held at 40.
float roofHeight(const Footprint& f) { return std::min((f.maxZ - f.minZ) / 2, 40.0f); }

void addBody(MeshBuilder& mesh, std::string_view name, const Footprint& f, bool withRoof)
{
    mesh.setSwatch(wallSwatch(name));
    mesh.box({f.minX, 0, f.minZ}, {f.maxX, f.height, f.maxZ});
    // The door: a dark panel just in front of the -x wall.
    mesh.setSwatch(kSwatchDarkWood);
    // The small offset keeps the panel out of the wall's own plane, where the two surfaces would
    // flicker.
    const float x = f.minX - 0.2f;
    mesh.quad({x, 0, f.doorZ + kDoorHalfWidth}, {x, 0, f.doorZ - kDoorHalfWidth},
              {x, kDoorHeight, f.doorZ - kDoorHalfWidth}, {x, kDoorHeight, f.doorZ + kDoorHalfWidth});
    if (withRoof) {
        mesh.setSwatch(roofSwatch(name));
        // The roof reaches 3 past the walls on each side. houseRoofModel() uses the same overhang
        // and roofHeight(), so separate and built-in roofs keep the same proportions.
        mesh.gableRoof({f.minX - 3, 0, f.minZ - 3}, {f.maxX + 3, f.height, f.maxZ + 3}, roofHeight(f));
    }
}

// Names are compared whole, and any material not listed here is shown as wood.
int materialSwatch(std::string_view material)
{
    if (material == "stone") return kSwatchStone;
    if (material == "clay") return kSwatchClay;
    if (material == "thatch") return kSwatchThatch;
    if (material == "brick") return kSwatchBrick;
    return kSwatchWood;
}

} // namespace

// This is 32-bit FNV-1a. Unsigned arithmetic wraps by definition, and the cast to unsigned char
// gives the same hash whether char is signed or not, so colours picked from it do not vary between
// platforms.
std::uint32_t nameHash(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

bool isBuildingBody(std::string_view name)
{
    if (!name.ends_with(".tst")) return false;
    const std::string_view stem = stemOf(name);
    // A model whose stem also names a build plan is a building, except for bridges. The prefixes
    // below admit further kinds whether they have a plan or not; "building_charcoal_pile" must be
    // the whole stem there, while the others may be followed by more.
    if (buildPlanFor(std::string(stem) + ".build") && !stem.starts_with("bridge_")) return true;
    for (std::string_view prefix :
         {"building_grave", "building_bench", "building_camp_center", "building_camp_storage", "building_camp_parking",
          "building_charcoal_pile", "building_hopyard", "building_bell_post", "building_birdhouse", "building_rowhouse",
          "building_finite_deposit", "building_infinite_deposit", "building_hay_dryer", "windmill02_base",
          "well02_base"})
        if (stem.starts_with(prefix) && (prefix != "building_charcoal_pile" || stem == prefix)) return true;
    return false;
}

namespace {

// The roof of a village house, a part of its own above the body's eaves, with
// the chimney the smoke rises from.
modelFile houseRoofModel(std::string_view name)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    const Footprint f = footprintFor(stemOf(name));
    MeshBuilder mesh(model);
    mesh.setSwatch(roofSwatch(name));
    mesh.gableRoof({f.minX - 3, 0, f.minZ - 3}, {f.maxX + 3, f.height, f.maxZ + 3}, roofHeight(f));
    mesh.setSwatch(kSwatchClay);
    // With eaves at 28 and a rise of 40 the ridge is at 68, so the chimney runs from 54 to 76: its
    // foot is hidden inside the roof and its top stands 8 above the ridge.
    mesh.block(5, 0, 2.5f, 2.5f, f.height + roofHeight(f) - 14, f.height + roofHeight(f) + 8);
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

} // namespace

modelFile buildingModel(std::string_view name)
{
    // Roofs leave early because they have no door, walls, points or ground outline; the body model
    // supplies those.
    if (name.starts_with("building_hata_roof")) return houseRoofModel(name);
    modelFile model;
    model.sTexture = kPaletteTexture;
    const Footprint f = footprintFor(stemOf(name));
    const bool house = name.starts_with("building_hata_base");
    MeshBuilder mesh(model);
    // A village-house body has its roof as a model of its own.
    addBody(mesh, name, f, !house);
    addPoints(model, f, !house);
    addWalls(model, f);
    addOutline(model, f);
    // Hinge at ground level at one side of the door gap.
    model.aDoors.push_back({{f.minX, 0, f.doorZ - kDoorHalfWidth}, 0, 90.0f, 0, 0});
    // Cluster-radius models keep their clusters; every other building is rigid:
    // one height anchor at its origin.
    if (manifestClusterRadius(name) <= 0) model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// Builds the same footprint as buildingModel(), cut into one mesh stage for each step of the plan.
// Stages are added in plan order, and index counts them across all runs.
modelFile constructionModel(std::string_view name, const BuildPlan& plan)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    const std::string_view stem = stemOf(name);
    const Footprint f = footprintFor(stem);
    const bool roofOnly = stem.starts_with("building_hata_roof");
    const bool house = stem.starts_with("building_hata_");
    MeshBuilder mesh(model);
    const int total = stageCount(plan);
    // Walls rise in slabs, one per stage; the last run (the roof) is laid in
    // strips across the building. A house roof starts with its rafters.
    const int roofStages = plan.runs.size() > 1 || roofOnly ? plan.runs.back().count : 0;
    // With runs of 4 and 2 stages, the first four are frame and the last two roof. A plan with a
    // single run is all frame, unless it belongs to a house roof, where it is all roof.
    const int frameStages = total - roofStages;
    const float ridge = roofHeight(f);
    int index = 0;
    for (const StageRun& run : plan.runs)
        for (int k = 0; k < run.count; ++k, ++index) {
            // A divisor below is used only when its group has a stage, so neither division can be
            // by zero.
            const bool roofPiece = index >= frameStages;
            mesh.setSwatch(materialSwatch(run.material));
            const float t0 =
                static_cast<float>(roofPiece ? index - frameStages : index) / (roofPiece ? roofStages : frameStages);
            const float t1 = t0 + 1.0f / (roofPiece ? roofStages : frameStages);
            if (!roofPiece && !roofOnly) {
                // With eaves at 20 and four frame stages, the second slab has t0 = 0.25 and t1 =
                // 0.5 and so fills y from 5 to 10.
                const float y0 = f.height * t0, y1 = f.height * t1;
                mesh.beginStage({0, (y0 + y1) / 2, 0}, run.material, isBarrierStage(plan, index));
                mesh.box({f.minX, y0, f.minZ}, {f.maxX, y1, f.maxZ});
            } else {
                // Despite its name this widens the strip beyond the walls: by 3 for the covering
                // and by 1 for the rafters. Together with the lift and the lower rafter ridge, it
                // keeps the covering outside the rafters.
                const float inset = roofPiece ? 3.0f : 1.0f;
                // Strips split the widened x range evenly. A house roof from -30 to 30 laid in two
                // stages gives -33 to 0 and 0 to 33.
                const float x0 = f.minX - inset + (f.maxX - f.minX + 2 * inset) * t0;
                const float x1 = f.minX - inset + (f.maxX - f.minX + 2 * inset) * t1;
                const float lift = roofPiece ? 0.5f : 0.0f;
                mesh.beginStage({(x0 + x1) / 2, f.height + ridge / 2, (f.minZ + f.maxZ) / 2}, run.material,
                                isBarrierStage(plan, index));
                mesh.gableRoof({x0, 0, f.minZ - inset}, {x1, f.height + lift, f.maxZ + inset},
                               roofPiece ? ridge : ridge - 2);
            }
            // Closes the stage opened in either branch, so that each stage holds only its own
            // piece.
            mesh.endStage();
        }
    if (!roofOnly) {
        addPoints(model, f, !house);
        addOutline(model, f);
    }
    // The cluster radius is looked up under the finished model's .tst name, so the construction
    // site gets a height anchor by the same rule as the building it becomes.
    if (manifestClusterRadius(std::string(stem) + ".tst") <= 0) model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// Stretches a construction model over a given rectangle and puts its points at the given places.
// The name must have a build plan, since the result of the lookup is dereferenced directly.
modelFile fittedConstruction(std::string_view name, float minX, float minZ, float maxX, float maxZ,
                             const fileVec3 (&stacks)[5])
{
    constexpr int firstStackPoint = 3;
    modelFile model = constructionModel(name, *buildPlanFor(name));
    // The bounds start inside out, so the first vertex sets them all. They are measured before any
    // vertex moves and include the roof overhang, which therefore ends on the rectangle's edge.
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const auto& v : model.aVertices) {
        x0 = std::min(x0, v.vPosition.x), x1 = std::max(x1, v.vPosition.x);
        z0 = std::min(z0, v.vPosition.z), z1 = std::max(z1, v.vPosition.z);
    }
    const auto fit = [&](fileVec3& p) {
        // A linear map: bounds of -35 to 35 fitted to 0 to 140 send 0 to 70. The test avoids
        // dividing by zero when the model has no width. Heights are left alone.
        if (x1 > x0) p.x = minX + (p.x - x0) / (x1 - x0) * (maxX - minX);
        if (z1 > z0) p.z = minZ + (p.z - z0) / (z1 - z0) * (maxZ - minZ);
    };
    for (auto& v : model.aVertices) fit(v.vPosition);
    for (auto& stage : model.aStages) fit(stage.vWorkPos);
    // Points are replaced, not stretched. Kinds 3 to 7 take stacks 0 to 4; the clamp sends lower
    // kinds to the first place and kind 8 to the last.
    for (auto& p : model.aPoints) p.vPosition = stacks[std::clamp(p.iKind - firstStackPoint, 0, 4)];
    model.aGroundOutlines.clear();
    MeshBuilder mesh(model);
    // Added after the fit because its coordinates are already those of the target rectangle. The
    // old outline was cleared above, as it still had the unfitted size.
    mesh.groundRectangle(minX, minZ, maxX, maxZ);
    return model;
}

std::vector<fileVec3> pointFileTriangles(std::string_view name)
{
    std::string stem(stemOf(name));
    // Construction floors and other point files named after a part use the
    // footprint of the building they belong to.
    for (std::string_view suffix : {"_floor1", "_floor2"})
        if (stem.ends_with(suffix)) stem.resize(stem.size() - suffix.size());
    // These two names lack the "building_" prefix that the rules look for, and without it they
    // would get the default footprint.
    Footprint f = footprintFor(stem == "fishery" || stem == "trading_post" ? "building_" + stem : stem);
    if (stem == "windmill02") f = footprintFor("building_windmill");
    if (stem == "pit_hole") f = centred(40, 40, 0);
    // Floors lie half a unit up, clear of the ground plane; other point files stay at ground
    // level.
    const float y = name.ends_with(".floor") ? 0.5f : 0.0f;
    const fileVec3 a{f.minX, y, f.minZ}, b{f.maxX, y, f.minZ}, c{f.maxX, y, f.maxZ}, d{f.minX, y, f.maxZ};
    // A flat list with three points to a triangle. The two triangles share the diagonal from a to
    // c and wind the same way, so both face the same side.
    return {a, c, b, a, d, c};
}

} // namespace content
