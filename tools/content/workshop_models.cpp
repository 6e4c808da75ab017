// The workshops and the smithy: a plastered workshop under a tiled roof
// whose door opens where the class puts its entrance, inside the yard the
// class reserves; the weaver's, tailor's and shoemaker's floors; the oil
// workshop's fence round its yard; the smithy's chimney rising to the point
// its smoke leaves from.
#include "model_shapes.h"
#include "tools/content_kit/construction_costs.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include <algorithm>
#include <string>

namespace content {
namespace workshop_art {
namespace {

constexpr float kWorkshopDoorHalf = 6.0f;
constexpr float kWorkshopDoorHigh = 13.0f;
constexpr float kWorkshopFloorY = 0.5f;
constexpr int kWorkshopFirstStack = 3;
constexpr int kWorkshopStacks = 5;

// A workshop's house: its rectangle, height and the door on its -z or +z
// side at x = doorX; where the entrance, cart and stacks stand; the fence
// (oil workshop) and the chimney (smithy).
struct Shop {
    std::string_view stem;
    float minX, maxX, minZ, maxZ, eaves;
    bool doorOnPlusZ;
    float doorX;
    fileVec3 entrance;
    bool hasCart;
    fileVec3 cart;
    fileVec3 firstStack; // the others follow 16 apart along x
    int wallSwatch;
    bool fenced;
    bool chimney;
};

// Chimney of the smithy: its smoke leaves at (-20, 70, -5).
constexpr float kChimneyX = -20.0f, kChimneyZ = -5.0f, kChimneyTop = 70.0f;
// The oil workshop's fence follows its yard, open towards +x.
const fileVec3 kOilFence[] = {{-5, 0, -65}, {-125, 0, -65}, {-125, 0, 85}, {-5, 0, 85}};

constexpr Shop kShops[] = {
    {"building_weaver",
     -40,
     40,
     -45,
     -6,
     16,
     true,
     0,
     {0, 0, 0},
     true,
     {-5, 0, 65},
     {-40, 0, 20},
     kSwatchPlaster,
     false,
     false},
    {"building_tailor",
     -30,
     40,
     -10,
     42,
     16,
     false,
     20,
     {20, 0, -20},
     false,
     {},
     {-40, 0, -35},
     kSwatchPlaster,
     false,
     false},
    {"building_shoemaker",
     -35,
     35,
     6,
     34,
     14,
     false,
     0,
     {0, 0, 0},
     false,
     {},
     {-40, 0, -30},
     kSwatchWood,
     false,
     false},
    {"building_saddlery",
     -45,
     20,
     -35,
     -3,
     14,
     true,
     -25,
     {-25, 0, 5},
     true,
     {35, 0, 45},
     {-40, 0, 25},
     kSwatchWood,
     false,
     false},
    {"building_oil_workshop",
     -110,
     -10,
     -50,
     48,
     16,
     true,
     -20,
     {-20, 0, 60},
     false,
     {},
     {-110, 0, 70},
     kSwatchPlaster,
     true,
     false},
    {"building_smithy",
     -40,
     25,
     -50,
     12,
     16,
     true,
     0,
     {0, 0, 20},
     true,
     {40, 0, -40},
     {-40, 0, 40},
     kSwatchStone,
     false,
     true},
};

std::string_view stemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

const Shop* shopFor(std::string_view stem)
{
    for (const Shop& s : kShops)
        if (s.stem == stem) return &s;
    return nullptr;
}

float doorZ(const Shop& s) { return s.doorOnPlusZ ? s.maxZ : s.minZ; }

void addShopPoints(MeshBuilder& mesh, const Shop& s)
{
    mesh.point(s.entrance, 0);
    if (s.hasCart) mesh.point(s.cart, 1);
    for (int k = 0; k < kWorkshopStacks; ++k)
        mesh.point(s.firstStack + fileVec3{16.0f * static_cast<float>(k), 0, 0}, kWorkshopFirstStack + k);
}

// The outline, a closed chain round the house with a gap at the door.
void addShopWalls(MeshBuilder& mesh, const Shop& s)
{
    const float z = doorZ(s), back = s.doorOnPlusZ ? s.minZ : s.maxZ;
    const float l = s.doorX - kWorkshopDoorHalf, r = s.doorX + kWorkshopDoorHalf;
    const fileVec3 chain[] = {{r, 0, z},         {s.maxX, 0, z}, {s.maxX, 0, back},
                              {s.minX, 0, back}, {s.minX, 0, z}, {l, 0, z}};
    for (int i = 0; i + 1 < 6; ++i) mesh.wall(chain[i], chain[i + 1], -1);
}

modelFile shopBody(const Shop& s)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.anchor({0, 0, 0});
    mesh.setSwatch(s.wallSwatch);
    mesh.box({s.minX, 0, s.minZ}, {s.maxX, s.eaves, s.maxZ});
    mesh.setSwatch(kSwatchRoofTile);
    mesh.gableRoof({s.minX - 3, s.eaves, s.minZ - 3}, {s.maxX + 3, s.eaves + 1, s.maxZ + 3}, 12);
    mesh.setSwatch(kSwatchDarkWood);
    const float face = doorZ(s) + (s.doorOnPlusZ ? 0.2f : -0.2f);
    const float l = s.doorX - kWorkshopDoorHalf, r = s.doorX + kWorkshopDoorHalf;
    if (s.doorOnPlusZ)
        mesh.quad({l, 0, face}, {r, 0, face}, {r, kWorkshopDoorHigh, face}, {l, kWorkshopDoorHigh, face});
    else
        mesh.quad({r, 0, face}, {l, 0, face}, {l, kWorkshopDoorHigh, face}, {r, kWorkshopDoorHigh, face});
    if (s.chimney) {
        mesh.setSwatch(kSwatchStone);
        mesh.block(kChimneyX, kChimneyZ, 4, 4, s.eaves, kChimneyTop - 2);
        mesh.setSwatch(kSwatchBlack);
        mesh.block(kChimneyX, kChimneyZ, 4.2f, 4.2f, kChimneyTop - 2, kChimneyTop);
    }
    addShopWalls(mesh, s);
    const float heading = s.doorOnPlusZ ? 180.0f : 0.0f;
    mesh.door({s.doorOnPlusZ ? l : r, 0, doorZ(s)}, heading);
    mesh.groundRectangle(s.minX - 3, s.minZ - 3, s.maxX + 3, s.maxZ + 3);
    if (s.fenced)
        for (std::size_t i = 0; i + 1 < std::size(kOilFence); ++i)
            model.aFenceSegments.push_back({kOilFence[i], kOilFence[i + 1]});
    addShopPoints(mesh, s);
    return model;
}

// The generic stages stretched over the house's rectangle, with its points.
modelFile shopConstruction(std::string_view name, const Shop& s, const BuildPlan& plan)
{
    modelFile model = constructionModel(name, plan);
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const auto& v : model.aVertices) {
        x0 = std::min(x0, v.vPosition.x), x1 = std::max(x1, v.vPosition.x);
        z0 = std::min(z0, v.vPosition.z), z1 = std::max(z1, v.vPosition.z);
    }
    const auto fit = [&](fileVec3& p) {
        if (x1 > x0) p.x = s.minX + (p.x - x0) / (x1 - x0) * (s.maxX - s.minX);
        if (z1 > z0) p.z = s.minZ + (p.z - z0) / (z1 - z0) * (s.maxZ - s.minZ);
    };
    for (auto& v : model.aVertices) fit(v.vPosition);
    for (auto& stage : model.aStages) fit(stage.vWorkPos);
    model.aPoints.clear();
    model.aGroundOutlines.clear();
    MeshBuilder mesh(model);
    addShopPoints(mesh, s);
    mesh.groundRectangle(s.minX - 3, s.minZ - 3, s.maxX + 3, s.maxZ + 3);
    return model;
}

} // namespace
} // namespace workshop_art

bool isWorkshopModel(std::string_view name)
{
    const workshop_art::Shop* s = workshop_art::shopFor(workshop_art::stemOf(name));
    if (!s) return false;
    if (name.ends_with(".build")) return buildPlanFor(name) != nullptr;
    return name.ends_with(".tst");
}

modelFile workshopModel(std::string_view name)
{
    const workshop_art::Shop& s = *workshop_art::shopFor(workshop_art::stemOf(name));
    if (name.ends_with(".build")) return workshop_art::shopConstruction(name, s, *buildPlanFor(name));
    return workshop_art::shopBody(s);
}

bool workshopPointFile(std::string_view name, std::vector<fileVec3>& triangles)
{
    if (!name.ends_with(".floor")) return false;
    const workshop_art::Shop* s = workshop_art::shopFor(workshop_art::stemOf(name));
    if (!s) return false;
    const float y = workshop_art::kWorkshopFloorY;
    const fileVec3 p0{s->minX, y, s->minZ}, p1{s->maxX, y, s->minZ}, p2{s->maxX, y, s->maxZ}, p3{s->minX, y, s->maxZ};
    triangles = {p0, p2, p1, p0, p3, p2};
    return true;
}

} // namespace content
