// The citizens' bodies, hats, braid and tools, authored in the bind pose of
// the citizen skeleton: standing upright, about 18 units tall, facing +z,
// left hand on +x. Clothes map into the shared citizen texture layout, so the
// game can dress any body in any of the clothing textures.
#include "model_shapes.h"
#include "tools/content_kit/citizen_layout.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"
#include "tools/content_kit/rigs.h"

#include <cmath>

namespace content {
namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

fileVec3 joint(int bone) { return skeletonBones(kSkeletonCitizen)[bone].vPosition; }

class CitizenMesh {
public:
    explicit CitizenMesh(modelFile& model) : m_mesh(model) {}

    MeshBuilder& operator()(CitizenRegion region, int bone)
    {
        float rect[4];
        citizenRegionRect(region, rect);
        m_mesh.setUvRect(rect[0], rect[1], rect[2], rect[3]);
        m_mesh.setBone(bone);
        return m_mesh;
    }

private:
    MeshBuilder m_mesh;
};

struct Outfit {
    bool female = false;
    bool barefoot = false;
    bool coat = false;  // winter coat or the guard's long coat
    bool guard = false; // wide trousers, a belt over the coat
};

Outfit outfitFor(std::string_view name)
{
    Outfit o;
    o.female = contains(name, "female");
    o.barefoot = contains(name, "barefoot");
    o.guard = contains(name, "guard");
    o.coat = o.guard || contains(name, "winter");
    return o;
}

void legs(CitizenMesh& m, const Outfit& o)
{
    for (int side : {0, 1}) {
        const int thigh = side ? kBoneRightThigh : kBoneLeftThigh;
        const int shin = thigh + 1, foot = thigh + 2;
        const float x = joint(thigh).x;
        const float footHalf = o.female ? 0.45f : 0.55f;
        m(o.barefoot ? kRegionSkin : kRegionShoes, foot).box({x - footHalf, 0, -0.7f}, {x + footHalf, 1.1f, 1.7f});
        if (o.female) {
            m(o.barefoot ? kRegionSkin : kRegionShoes, shin).tube({x, 1.0f, 0}, {x, 4.6f, 0}, 0.45f, 0.55f, 6);
            continue;
        }
        const bool boots = o.coat && !o.barefoot;
        m(boots ? kRegionShoes : kRegionTrousers, shin).tube({x, 1.0f, 0}, {x, 5.0f, 0}, 0.55f, 0.68f, 6);
        const float wide = o.guard ? 1.1f : 0.85f; // the guard's wide trousers
        m(kRegionTrousers, thigh).tube({x, 5.0f, 0}, {x, 9.3f, 0}, 0.7f, wide, 6);
    }
}

void hipsAndSkirt(CitizenMesh& m, const Outfit& o)
{
    if (!o.female) {
        m(kRegionTrousers, kBonePelvis).taperedBox({0, 8.4f, 0}, 1.95f, 1.15f, {0, 10.4f, 0}, 1.9f, 1.15f);
        return;
    }
    // The skirt is two halves, so it swings with the legs.
    for (int side : {1, -1}) {
        const int bone = side > 0 ? kBoneSkirtFront : kBoneSkirtBack;
        m(kRegionSkirt, bone).taperedBox({0, 2.6f, 1.0f * side}, 2.6f, 1.0f, {0, 10.8f, 0.6f * side}, 1.75f, 0.6f);
    }
    m(kRegionApron, kBoneSkirtFront).taperedBox({0, 3.4f, 2.08f}, 1.5f, 0.05f, {0, 10.4f, 1.25f}, 1.15f, 0.05f);
}

void torso(CitizenMesh& m, const Outfit& o)
{
    const float waist = o.female ? 1.55f : 1.85f, shoulders = o.female ? 1.8f : 2.15f;
    const CitizenRegion cloth = o.coat ? kRegionCoat : kRegionShirt;
    m(cloth, kBoneChest).taperedBox({0, 11.0f, 0}, waist, 1.1f, {0, 15.3f, 0}, shoulders, 1.2f);
    m(o.coat ? kRegionCoatTrim : kRegionShirtTrim, kBoneChest)
        .taperedBox({0, 15.2f, 0}, 1.0f, 0.8f, {0, 15.7f, 0}, 0.72f, 0.62f);
    if (o.coat) {
        // The coat's skirt hangs from the hips to the knees, fur at the hem.
        const float hem = o.female ? 3.4f : 5.4f;
        m(kRegionCoat, kBonePelvis).taperedBox({0, hem, 0}, 2.45f, 1.6f, {0, 11.1f, 0}, waist + 0.1f, 1.2f);
        m(kRegionCoatTrim, kBonePelvis).taperedBox({0, hem - 0.4f, 0}, 2.55f, 1.7f, {0, hem + 0.3f, 0}, 2.5f, 1.65f);
    }
    m(kRegionSash, kBonePelvis).taperedBox({0, 10.3f, 0}, waist + 0.2f, 1.25f, {0, 11.2f, 0}, waist + 0.15f, 1.25f);
    if (o.female) // the belly the game swells with pregnancy
        m(o.coat ? kRegionCoat : kRegionShirt, kBoneBelly).box({-1.1f, 10.9f, 0.5f}, {1.1f, 12.6f, 1.3f});
}

void arms(CitizenMesh& m, const Outfit& o)
{
    const CitizenRegion sleeve = o.coat ? kRegionCoat : kRegionShirt;
    const float r = o.coat ? 0.66f : 0.56f;
    for (int side : {0, 1}) {
        const int upper = side ? kBoneRightUpperArm : kBoneLeftUpperArm;
        // Held tools sit at the hand joint, so the hand stays close to it
        // even on the narrower female body.
        const float x = joint(upper).x;
        m(sleeve, upper).tube({x, 15.1f, 0}, {x, 12.0f, 0}, r + 0.04f, r - 0.04f, 6);
        m(sleeve, upper + 1).tube({x, 12.0f, 0}, {x, 10.3f, 0}, r - 0.06f, r - 0.1f, 6);
        m(o.coat ? kRegionCoatTrim : kRegionShirtTrim, upper + 1).tube({x, 10.5f, 0}, {x, 9.9f, 0}, r, r, 6);
        m(kRegionSkin, upper + 2).box({x - 0.33f, 8.7f, -0.4f}, {x + 0.33f, 9.95f, 0.45f});
    }
}

void head(CitizenMesh& m, const Outfit& o)
{
    m(kRegionSkin, kBoneChest).tube({0, 15.4f, 0}, {0, 16.4f, 0}, 0.55f, 0.5f, 6);
    m(kRegionSkin, kBoneHead).box({-1.0f, 16.1f, -1.1f}, {1.0f, 18.4f, 1.05f});
    m(kRegionFace, kBoneHead)
        .quad({-0.85f, 16.3f, 1.06f}, {0.85f, 16.3f, 1.06f}, {0.85f, 18.0f, 1.06f}, {-0.85f, 18.0f, 1.06f});
    MeshBuilder& hair = m(kRegionHair, kBoneHair);
    hair.box({-1.08f, 17.7f, -1.2f}, {1.08f, 18.65f, 0.9f});
    hair.box({-1.08f, o.female ? 15.9f : 16.6f, -1.22f}, {1.08f, 17.7f, -0.85f});
    if (o.female) // hair parted over the ears
        for (float x : {-1.1f, 1.1f}) hair.box({x - 0.1f, 16.9f, -0.9f}, {x + 0.1f, 18.2f, 0.3f});
}

// Women are a little smaller and narrower than men on the same skeleton.
void scaleBody(modelFile& model, float across, float up)
{
    for (auto& v : model.aVertices) {
        v.vPosition.x *= across;
        v.vPosition.z *= across;
        v.vPosition.y *= up;
    }
}

modelFile body(std::string_view name)
{
    modelFile model;
    const Outfit o = outfitFor(name);
    model.sTexture = o.guard ? "citizen_guard.png" : o.coat ? "citizen_winter1.png" : "citizen_var0.png";
    CitizenMesh m(model);
    legs(m, o);
    hipsAndSkirt(m, o);
    torso(m, o);
    arms(m, o);
    head(m, o);
    if (o.female) scaleBody(model, 0.94f, 0.96f);
    return model;
}

modelFile braid()
{
    modelFile model;
    model.sTexture = "citizen_var0.png";
    CitizenMesh m(model);
    float y = 17.2f, z = -1.25f, r = 0.42f;
    for (int i = 0; i < 6; ++i) {
        const float next = y - 1.0f, nextZ = z - 0.06f;
        m(kRegionHair, kBoneBraid).taperedBox({0, next, nextZ}, r * 0.8f, r * 0.7f, {0, y, z}, r, r * 0.8f);
        y = next, z = nextZ, r *= 0.93f;
    }
    m(kRegionScarf, kBoneBraid).box({-0.4f, y - 0.7f, z - 0.3f}, {0.4f, y, z + 0.3f}); // the ribbon
    scaleBody(model, 0.94f, 0.96f);
    return model;
}

// The headscarf, in the clothing layout like the body it is worn with.
modelFile headscarf()
{
    modelFile model;
    model.sTexture = "citizen_var0.png";
    CitizenMesh m(model);
    // Over the crown, the sides and the back, with a band across the
    // forehead; the face stays open.
    m(kRegionScarf, kBoneHead).taperedBox({0, 16.2f, -0.45f}, 1.22f, 0.9f, {0, 18.8f, -0.3f}, 1.02f, 0.95f);
    m(kRegionScarf, kBoneHead).box({-1.12f, 17.85f, -0.2f}, {1.12f, 18.6f, 1.14f});
    m(kRegionScarf, kBoneHead).taperedBox({0, 14.6f, -1.4f}, 0.2f, 0.1f, {0, 16.8f, -1.4f}, 1.0f, 0.1f);
    scaleBody(model, 0.94f, 0.96f);
    return model;
}

// Men's hats: straw, felt, a peaked cap and a wool cap; winter: fur hats, one
// of them the tall black hat the priest wears.
modelFile mensHat(std::string_view name)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setBone(kBoneHead);
    const int variant = name.empty() ? 1 : name[name.size() - 5] - '0';
    const fileVec3 top{0, 18.2f, -0.05f};
    if (contains(name, "winter")) {
        const float height = variant == 3 ? 3.0f : 2.2f;
        mesh.setSwatch(variant == 3 ? kSwatchBlack : variant == 2 ? kSwatchDarkWood : kSwatchFur);
        mesh.tube(top + fileVec3{0, -0.5f, 0}, top + fileVec3{0, height, 0}, 1.3f, variant == 1 ? 0.9f : 1.25f, 8);
        if (variant == 2) {
            mesh.setSwatch(kSwatchRed);
            mesh.tube(top + fileVec3{0, height, 0}, top + fileVec3{0, height + 0.4f, 0}, 1.1f, 0.3f, 8);
        } else if (variant == 4) {
            mesh.setSwatch(kSwatchWool);
            for (float x : {-1.35f, 1.35f}) mesh.box({x - 0.15f, 16.6f, -0.7f}, {x + 0.15f, 18.0f, 0.6f}); // ear flaps
        }
        return model;
    }
    switch (variant) {
    case 1: // straw hat with a wide brim
    case 2: // felt hat
        mesh.setSwatch(variant == 1 ? kSwatchHay : kSwatchBlack);
        mesh.tube(top, top + fileVec3{0, 0.15f, 0}, 2.6f, 2.6f, 10);
        mesh.tube(top, top + fileVec3{0, 1.4f, 0}, 1.2f, 1.05f, 10);
        if (variant == 1) {
            mesh.setSwatch(kSwatchRed);
            mesh.tube(top + fileVec3{0, 0.15f, 0}, top + fileVec3{0, 0.5f, 0}, 1.22f, 1.2f, 10);
        }
        break;
    case 3: // peaked cap
        mesh.setSwatch(kSwatchCloth);
        mesh.tube(top + fileVec3{0, -0.3f, 0}, top + fileVec3{0, 0.9f, 0}, 1.2f, 1.3f, 8);
        mesh.setSwatch(kSwatchBlack);
        mesh.box({-0.9f, 17.95f, 0.9f}, {0.9f, 18.05f, 2.0f});
        break;
    default: // wool cap
        mesh.setSwatch(kSwatchWool);
        mesh.tube(top + fileVec3{0, -0.4f, 0}, top + fileVec3{0, 1.3f, 0}, 1.25f, 0.8f, 8);
        break;
    }
    return model;
}

// Tools lie in the right hand of the bind pose, their shafts pointing forward.
modelFile tool(std::string_view name)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    const fileVec3 grip = joint(kBoneRightHand) + fileVec3{0, -0.3f, 0.05f};
    auto at = [&](float x, float y, float z) { return grip + fileVec3{x, y, z}; };
    mesh.setBone(kBoneRightHand);
    mesh.setSwatch(kSwatchWood);
    if (contains(name, "koromyslo")) {
        // The water yoke lies on the shoulders with a bucket at each end.
        mesh.setBone(kBoneChest);
        mesh.plank({-6.5f, 15.3f, -0.4f}, {0, 16.0f, -0.4f}, 0.35f, 0.2f);
        mesh.plank({0, 16.0f, -0.4f}, {6.5f, 15.3f, -0.4f}, 0.35f, 0.2f);
        for (float x : {-6.2f, 6.2f}) {
            mesh.setSwatch(kSwatchBlack);
            mesh.plank({x, 15.3f, -0.4f}, {x, 10.2f, -0.4f}, 0.06f, 0.06f);
            mesh.setSwatch(kSwatchWood);
            mesh.tube({x, 7.6f, -0.4f}, {x, 10.2f, -0.4f}, 1.0f, 1.2f, 8);
        }
        return model;
    }
    if (contains(name, "bucket")) {
        mesh.setSwatch(kSwatchIron);
        mesh.plank(at(0, 0, 0), at(0, -1.4f, 0.9f), 0.05f, 0.05f);
        mesh.plank(at(0, 0, 0), at(0, -1.4f, -0.9f), 0.05f, 0.05f);
        mesh.setSwatch(kSwatchWood);
        mesh.tube(at(0, -4.2f, 0), at(0, -1.4f, 0), 0.9f, 1.15f, 8);
        return model;
    }
    if (contains(name, "hammer")) {
        mesh.tube(at(0, 0, -0.8f), at(0, 0, 3.6f), 0.16f, 0.16f, 5);
        mesh.setSwatch(kSwatchIron);
        mesh.box(at(-0.28f, -0.3f, 3.3f), at(0.28f, 1.3f, 4.0f));
    } else if (contains(name, "axe")) {
        mesh.tube(at(0, 0, -1.0f), at(0, 0, 5.2f), 0.18f, 0.16f, 5);
        mesh.setSwatch(kSwatchIron);
        mesh.taperedBox(at(0, 0.2f, 4.7f), 0.12f, 0.45f, at(0, 1.9f, 4.9f), 0.06f, 0.9f);
    } else if (contains(name, "pickaxe")) {
        mesh.tube(at(0, 0, -1.0f), at(0, 0, 5.0f), 0.18f, 0.16f, 5);
        mesh.setSwatch(kSwatchIron);
        mesh.tube(at(0, 0, 5.0f), at(0, 2.0f, 4.2f), 0.25f, 0.05f, 5);
        mesh.tube(at(0, 0, 5.0f), at(0, -2.0f, 4.2f), 0.25f, 0.05f, 5);
    } else if (contains(name, "shovel")) {
        mesh.tube(at(0, 0, -2.0f), at(0, 0, 8.5f), 0.17f, 0.17f, 5);
        mesh.setSwatch(kSwatchIron);
        mesh.taperedBox(at(0, -0.1f, 8.3f), 0.75f, 0.06f, at(0, -0.1f, 11.0f), 0.6f, 0.06f);
    } else if (contains(name, "fork")) {
        mesh.tube(at(0, 0, -2.0f), at(0, 0, 9.0f), 0.16f, 0.16f, 5);
        mesh.plank(at(-0.7f, 0, 9.0f), at(0.7f, 0, 9.0f), 0.12f, 0.12f);
        mesh.setSwatch(kSwatchIron);
        for (float x : {-0.6f, 0.0f, 0.6f}) mesh.tube(at(x, 0, 9.0f), at(x, 0.15f, 11.2f), 0.09f, 0.04f, 4);
    } else if (contains(name, "sickle")) {
        mesh.tube(at(0, 0, -0.6f), at(0, 0, 1.4f), 0.2f, 0.2f, 5);
        mesh.setSwatch(kSwatchIron);
        // A half circle of blade ahead of the handle.
        constexpr float pi = 3.14159265f;
        fileVec3 previous = at(0, 0, 1.4f);
        for (int i = 1; i <= 6; ++i) {
            const float a = pi * i / 6;
            const fileVec3 next = at(-1.3f * std::sin(a), 0, 2.7f - 1.3f * std::cos(a));
            mesh.plank(previous, next, 0.2f, 0.04f);
            previous = next;
        }
    } else if (contains(name, "scythe")) {
        mesh.tube(at(0, 0, -3.0f), at(0, -0.5f, 9.5f), 0.17f, 0.17f, 5);
        mesh.plank(at(0, 0, 1.0f), at(0.9f, 0, 1.0f), 0.1f, 0.1f); // the grip
        mesh.setSwatch(kSwatchIron);
        mesh.plank(at(0, -0.5f, 9.5f), at(3.0f, -0.6f, 9.0f), 0.25f, 0.04f);
        mesh.plank(at(3.0f, -0.6f, 9.0f), at(5.5f, -0.7f, 7.8f), 0.18f, 0.04f);
    }
    return model;
}

} // namespace

modelFile citizenModel(std::string_view name)
{
    modelFile model;
    if (contains(name, "citizen_tool_"))
        model = tool(name);
    else if (contains(name, "female_hat"))
        model = headscarf();
    else if (contains(name, "_hat"))
        model = mensHat(name);
    else if (contains(name, "braid"))
        model = braid();
    else
        model = body(name);
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

} // namespace content
