// Building bodies and their construction stages. Every building stands on a
// rectangle around its origin with the door on its -x side (the land side of
// the waterside kinds, whose water lies along +x).
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include "assets/model_manifest.h"

#include <string>

namespace content {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string_view stemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

struct Footprint {
    float halfX;
    float halfZ;
    float height; // eaves
};

constexpr float kDoorHalfWidth = 6.0f;
constexpr float kDoorHeight = 14.0f;
constexpr float kEntranceDistance = 10.0f;
constexpr float kStackSpacing = 20.0f;

Footprint footprintFor(std::string_view stem)
{
    struct Rule {
        std::string_view prefix;
        Footprint size;
    };
    static constexpr Rule rules[] = {
        {"building_grave", {5, 9, 3}},
        {"building_bench", {8, 3, 4}},
        {"building_bell_post", {5, 5, 24}},
        {"building_birdhouse", {3, 3, 18}},
        {"building_finite_deposit", {22, 22, 10}},
        {"building_infinite_deposit", {26, 26, 12}},
        {"building_hata_", {28, 20, 18}},
        {"building_windmill", {24, 24, 50}},
        {"windmill02_base", {24, 24, 6}},
        {"well02_base", {8, 8, 6}},
        {"building_well", {8, 8, 6}},
        {"building_camp_", {20, 20, 12}},
        {"building_gazebo", {16, 16, 16}},
        {"building_clay_pit", {36, 36, 2}},
        {"building_hay_barrack", {18, 18, 24}},
        {"building_hay_dryer", {20, 10, 20}},
        {"building_platform", {24, 20, 4}},
        {"building_charcoal_pile", {18, 18, 10}},
        {"building_rada", {50, 34, 30}},
        {"building_church1", {50, 30, 40}},
        {"building_small_chapel1", {26, 18, 28}},
        {"building_warehouse", {50, 34, 28}},
        {"building_tavern", {46, 30, 24}},
        {"building_granary", {40, 28, 24}},
        {"building_grain_farm", {44, 30, 22}},
        {"building_cowshed", {50, 30, 22}},
        {"building_sheep_farm", {46, 30, 22}},
        {"building_trading_post", {40, 30, 22}},
        {"building_trading_dock", {40, 30, 16}},
        {"building_fulling_mill", {36, 28, 24}},
        {"building_smeltery", {40, 30, 28}},
        {"building_lime_kiln", {30, 30, 26}},
        {"building_saltworks", {40, 30, 22}},
        {"building_stone_mining_camp", {36, 26, 20}},
        {"building_fishery", {36, 24, 16}},
        {"building_boatyard", {40, 26, 20}},
    };
    for (const Rule& rule : rules)
        if (startsWith(stem, rule.prefix))
            return rule.size;
    return {32, 24, 20};
}

int wallSwatch(std::string_view name)
{
    static constexpr int walls[] = {kSwatchPlaster, kSwatchWood, kSwatchClay, kSwatchStone, kSwatchLinen,
                                    kSwatchDarkWood};
    return walls[nameHash(name) % std::size(walls)];
}

int roofSwatch(std::string_view name)
{
    static constexpr int roofs[] = {kSwatchThatch, kSwatchRoofTile, kSwatchDarkWood, kSwatchHay};
    return roofs[(nameHash(name) / 7) % std::size(roofs)];
}

// Entrance, cart and wagon nodes in front of the door; the material stacks of
// a construction site in a row beside it, on open ground.
void addPoints(modelFile& model, const Footprint& f)
{
    const float front = -f.halfX - kEntranceDistance;
    model.aPoints.push_back({{front, 0, 0}, 0});
    model.aPoints.push_back({{front - 10, 0, f.halfZ * 0.6f + 6}, 1});
    model.aPoints.push_back({{front - 20, 0, -f.halfZ * 0.6f - 6}, 2});
    for (int kind = 3; kind <= 8; ++kind)
        model.aPoints.push_back({{-f.halfX + kStackSpacing * (kind - 3), 0, -f.halfZ - 24}, kind});
}

// The finished building's outline, open at the door.
void addWalls(modelFile& model, const Footprint& f)
{
    const float x0 = -f.halfX, x1 = f.halfX, z0 = -f.halfZ, z1 = f.halfZ;
    const fileVec3 corners[] = {{x0, 0, -kDoorHalfWidth}, {x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1},
                                {x0, 0, kDoorHalfWidth}};
    for (std::size_t i = 0; i + 1 < std::size(corners); ++i)
        model.aWalls.push_back({corners[i], corners[i + 1], -1});
}

void addOutline(modelFile& model, const Footprint& f)
{
    const float m = 4.0f;
    model.aGroundOutlines.push_back({{-f.halfX - m, 0, -f.halfZ - m},
                                     {f.halfX + m, 0, -f.halfZ - m},
                                     {f.halfX + m, 0, f.halfZ + m},
                                     {-f.halfX - m, 0, f.halfZ + m}});
}

void addBody(MeshBuilder& mesh, std::string_view name, const Footprint& f, bool withRoof)
{
    mesh.setSwatch(wallSwatch(name));
    mesh.box({-f.halfX, 0, -f.halfZ}, {f.halfX, f.height, f.halfZ});
    // The door: a dark panel just in front of the -x wall.
    mesh.setSwatch(kSwatchDarkWood);
    mesh.quad({-f.halfX - 0.2f, 0, kDoorHalfWidth}, {-f.halfX - 0.2f, 0, -kDoorHalfWidth},
              {-f.halfX - 0.2f, kDoorHeight, -kDoorHalfWidth}, {-f.halfX - 0.2f, kDoorHeight, kDoorHalfWidth});
    if (withRoof) {
        mesh.setSwatch(roofSwatch(name));
        mesh.gableRoof({-f.halfX - 3, 0, -f.halfZ - 3}, {f.halfX + 3, f.height, f.halfZ + 3},
                       std::min(f.halfZ, 18.0f));
    }
}

int materialSwatch(std::string_view material)
{
    if (material == "stone")
        return kSwatchStone;
    if (material == "clay")
        return kSwatchClay;
    if (material == "thatch")
        return kSwatchThatch;
    if (material == "brick")
        return kSwatchBrick;
    return kSwatchWood;
}

} // namespace

std::uint32_t nameHash(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

bool isBuildingBody(std::string_view name)
{
    if (!endsWith(name, ".tst"))
        return false;
    const std::string_view stem = stemOf(name);
    if (buildPlanFor(std::string(stem) + ".build") && !startsWith(stem, "bridge_") && !startsWith(stem, "building_hata_roof"))
        return true;
    for (std::string_view prefix : {"building_grave", "building_bench", "building_camp_center", "building_camp_storage",
                                    "building_camp_parking", "building_charcoal_pile", "building_hopyard",
                                    "building_bell_post", "building_birdhouse", "building_rowhouse",
                                    "building_finite_deposit", "building_infinite_deposit", "building_hay_dryer",
                                    "windmill02_base", "well02_base"})
        if (startsWith(stem, prefix) && (prefix != "building_charcoal_pile" || stem == prefix))
            return true;
    return false;
}

modelFile buildingModel(std::string_view name)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    const Footprint f = footprintFor(stemOf(name));
    MeshBuilder mesh(model);
    // A village-house body has its roof as a model of its own.
    addBody(mesh, name, f, !startsWith(name, "building_hata_base"));
    addPoints(model, f);
    addWalls(model, f);
    addOutline(model, f);
    model.aDoors.push_back({{-f.halfX, 0, -kDoorHalfWidth}, 0, 90.0f, 0, 0});
    // Cluster-radius models keep their clusters; every other building is rigid:
    // one height anchor at its origin.
    if (manifestClusterRadius(name) <= 0)
        model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

modelFile constructionModel(std::string_view name, const BuildPlan& plan)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    const std::string_view stem = stemOf(name);
    const Footprint f = footprintFor(stem);
    const bool roofOnly = startsWith(stem, "building_hata_roof");
    MeshBuilder mesh(model);
    const int total = stageCount(plan);
    // Walls rise in slabs, one per stage; the last run (the roof) is laid in
    // strips along the ridge.
    const int roofStages = plan.runs.size() > 1 || roofOnly ? plan.runs.back().count : 0;
    const int wallStages = roofOnly ? 0 : total - roofStages;
    const int roofOnlyWallStages = roofOnly ? total - roofStages : 0;
    int index = 0;
    for (const StageRun& run : plan.runs)
        for (int k = 0; k < run.count; ++k, ++index) {
            const bool roofPiece = index >= total - roofStages && roofStages > 0;
            mesh.setSwatch(materialSwatch(run.material));
            if (!roofPiece && !roofOnly) {
                const float y0 = f.height * index / wallStages, y1 = f.height * (index + 1) / wallStages;
                mesh.beginStage({0, (y0 + y1) / 2, 0}, run.material, isBarrierStage(plan, index));
                mesh.box({-f.halfX, y0, -f.halfZ}, {f.halfX, y1, f.halfZ});
            } else if (!roofPiece) {
                // Roof frame of a house roof: rafters along the ridge.
                const float x0 = -f.halfX + 2 * f.halfX * index / roofOnlyWallStages;
                const float x1 = -f.halfX + 2 * f.halfX * (index + 1) / roofOnlyWallStages;
                mesh.beginStage({(x0 + x1) / 2, f.height, 0}, run.material, isBarrierStage(plan, index));
                mesh.gableRoof({x0, 0, -f.halfZ - 1}, {x1, f.height, f.halfZ + 1}, 14);
            } else {
                const int strip = index - (total - roofStages);
                const float x0 = -f.halfX - 3 + (2 * f.halfX + 6) * strip / roofStages;
                const float x1 = -f.halfX - 3 + (2 * f.halfX + 6) * (strip + 1) / roofStages;
                mesh.beginStage({(x0 + x1) / 2, f.height + 6, 0}, run.material, isBarrierStage(plan, index));
                mesh.gableRoof({x0, 0, -f.halfZ - 3}, {x1, f.height + 0.5f, f.halfZ + 3}, std::min(f.halfZ, 18.0f));
            }
            mesh.endStage();
        }
    if (!roofOnly) {
        addPoints(model, f);
        addOutline(model, f);
    }
    if (manifestClusterRadius(std::string(stem) + ".tst") <= 0)
        model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

std::vector<fileVec3> pointFileTriangles(std::string_view name)
{
    std::string stem(stemOf(name));
    // Construction floors and other point files named after a part use the
    // footprint of the building they belong to.
    for (std::string_view suffix : {"_floor1", "_floor2"})
        if (endsWith(stem, suffix))
            stem.resize(stem.size() - suffix.size());
    Footprint f = footprintFor(stem == "fishery" || stem == "trading_post" ? "building_" + stem : stem);
    if (stem == "windmill02")
        f = footprintFor("building_windmill");
    if (stem == "pit_hole")
        f = {40, 40, 0};
    const float y = endsWith(name, ".floor") ? 0.5f : 0.0f;
    const fileVec3 a{-f.halfX, y, -f.halfZ}, b{f.halfX, y, -f.halfZ}, c{f.halfX, y, f.halfZ}, d{-f.halfX, y, f.halfZ};
    return {a, c, b, a, d, c};
}

} // namespace content
