/*
 * Turns raw values from model files into cleaned names, resource ids, amounts, bone numbers,
 * height-anchor clusters and tangents. The functions keep no state between calls and can be used
 * in any order, except that stageAmount expects the resource that stageResourceForMaterial
 * returns. Odd input leads to a fallback value rather than an error.
 */
#include "assets/model_rules.h"

#include <cmath>
#include <utility>

namespace {

fileVec3 sub(const fileVec3& a, const fileVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

fileVec3 normalised(const fileVec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negation so that NaN fails it too. A zero, NaN or overflowed length yields the
    // zero vector instead of a division that spreads NaN.
    if (!(length > 0.0f) || !std::isfinite(length)) return {};
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

std::string relativeTextureName(std::string name)
{
    static const std::string_view kPrefixes[] = {
        "D:\\Modeling\\_strategy\\", "D:\\strategy\\models\\", "C:\\strategy\\models\\",
        "D:/strategy/models/",       "d:/Modeling/_strategy/",
    };
    for (std::string_view prefix : kPrefixes)
        if (name.starts_with(prefix)) {
            name.erase(0, prefix.size());
            break;
        }
    // The empty test must come first, because back() on an empty string is undefined; a name that
    // was only a prefix is empty by now.
    if (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

int stageResourceForMaterial(std::string_view material)
{
    static const std::pair<std::string_view, int> kMaterials[] = {
        {"none", kStageResourceNone},         {"wood", kStageResourceWood},
        {"stone", kStageResourceStone},       {"wood_with_nails", kStageResourceWood},
        {"clay", kStageResourceClay},         {"brick", kStageResourceBrick},
        {"roof_shingle", kStageResourceNone}, {"roof_tile", kStageResourceRoofTile},
        {"thatch", kStageResourceThatch},
    };
    for (const auto& [name, resource] : kMaterials)
        if (material == name) return resource;
    // Differs from the listed "none" and "roof_shingle", which give None: an empty or misspelt
    // material still costs wood.
    return kStageResourceWood;
}

float stageAmount(std::string_view f, int resource)
{
    const bool wood = resource == kStageResourceWood;
    const bool thatch = resource == kStageResourceThatch;
    float amount = 100.0f;
    // This assigns where the later rules multiply, so it has to stay first or it would discard
    // their factors. A windmill stage needs 1000 wood or 200 of anything else; building_well.build
    // ends at 100 * 5 = 500.
    if (f.starts_with("building_windmill")) amount = wood ? 1000.0f : 200.0f;
    if (f.starts_with("building_wagon_shed") && wood) amount *= 0.5f;
    if (f.starts_with("building_smeltery") && (wood || resource == kStageResourceStone)) amount *= 0.5f;
    if (f.starts_with("building_tavern") && (wood || thatch)) amount *= 0.5f;
    if (f.starts_with("building_well")) amount *= 5.0f;
    if (f.starts_with("building_hata_")) amount *= 0.3f;
    if (f.starts_with("building_cowshed") && thatch) amount *= 0.3125f;
    if (f.starts_with("building_pigsty") && thatch) amount *= 0.375f;
    if (f.starts_with("bridge_")) amount *= 5.0f;
    if (f.starts_with("building_fishery") && thatch) amount *= 10.0f;
    return amount;
}

// Bone 0 and "none" both end up as 0 and can't be told apart afterwards; 261 becomes 5.
int storedBone(int boneFromFile) { return boneFromFile == -1 ? 0 : (boneFromFile & 0xff); }

std::vector<int> clusterVertices(const std::vector<fileVec3>& positions, float radius, std::vector<fileVec3>& centres)
{
    std::vector<int> clusters;
    clusters.reserve(positions.size());
    for (const auto& p : positions) {
        int found = -1;
        // Takes the first centre in range, not the nearest, so vertex order affects the result.
        // With radius 3 and z equal, x = 0, 2, 4 gives clusters 0, 0, 1. Centres already in the
        // vector on entry take part and keep their numbers.
        for (std::size_t c = 0; c < centres.size() && found < 0; ++c) {
            const float dx = p.x - centres[c].x;
            const float dz = p.z - centres[c].z;
            if (std::sqrt(dx * dx + dz * dz) < radius) found = static_cast<int>(c);
        }
        if (found < 0) {
            found = static_cast<int>(centres.size());
            centres.push_back({p.x, 0.0f, p.z});
        }
        clusters.push_back(found);
    }
    return clusters;
}

tangentFrame triangleTangents(const fileVec3 corners[3], const fileVec3 uvs[3])
{
    const fileVec3 e1 = sub(corners[1], corners[0]);
    const fileVec3 e2 = sub(corners[2], corners[0]);
    const fileVec3 d1 = sub(uvs[1], uvs[0]);
    const fileVec3 d2 = sub(uvs[2], uvs[0]);
    // Twice the signed area in texture space. Mirrored coordinates make it negative, and k carries
    // that sign into both vectors.
    const float det = d1.x * d2.y - d1.y * d2.x;
    if (det == 0.0f) return {};
    const float k = 1.0f / det;
    tangentFrame t;
    t.vTangent =
        normalised({k * (e1.x * d2.y - e2.x * d1.y), k * (e1.y * d2.y - e2.y * d1.y), k * (e1.z * d2.y - e2.z * d1.y)});
    t.vBitangent =
        normalised({k * (e2.x * d1.x - e1.x * d2.x), k * (e2.y * d1.x - e1.y * d2.x), k * (e2.z * d1.x - e1.z * d2.x)});
    return t;
}
