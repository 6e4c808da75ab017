// The tree models as the tree programs draw them: low-detail twins lighter
// than their full models, species standing in their expected order of
// height, every face inside the bark or leaf-card part of the species' array,
// and the foot still under the wind while the crown sways.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "assets/model_manifest.h"
#include "tools/content_kit/tree_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace content_check {
namespace tree_model_checks {
namespace {

struct TreeShape {
    int triangles = 0;
    float height = 0;
    bool inLayout = true;
    bool swaysAtFoot = false;
    bool crownAwayFromAxis = false;
};

bool inRect(const modelFileVertex& v, const content::TreeUvRect& r)
{
    constexpr float slack = 0.001f;
    return v.flU >= r.u0 - slack && v.flU <= r.u1 + slack && v.flV >= r.v0 - slack && v.flV <= r.v1 + slack;
}

TreeShape shapeOf(const modelFile& m)
{
    TreeShape s;
    s.triangles = static_cast<int>(m.aIndices.size() / 3);
    for (const modelFileVertex& v : m.aVertices) {
        s.height = std::max(s.height, v.vPosition.y);
        s.inLayout = s.inLayout && (inRect(v, content::kTreeTrunkUv) || inRect(v, content::kTreeCardUv));
        const float fromAxis = std::hypot(v.vPosition.x, v.vPosition.z);
        // The wind moves what lies more than 5 from the axis or above 10.
        if (v.vPosition.y < 1.0f && fromAxis > 5.0f) s.swaysAtFoot = true;
        if (fromAxis > 8.0f) s.crownAwayFromAxis = true;
    }
    return s;
}

// Pairs of species: the first stands lower than the second.
// clang-format off
constexpr std::pair<const char*, const char*> kLowerThan[] = {
    {"tree_pine_bush", "tree_pine_small"}, {"tree_pine_small", "tree_pine"},
    {"tree_smereka_bush", "tree_smereka"}, {"tree_yasen_small", "tree_yasen"},
};
// clang-format on
constexpr const char* kBushes[] = {"tree_shypshyna", "tree_malyna", "tree_kalyna", "tree_pine_bush",
                                   "tree_smereka_bush"};

void checkTreeModels(const std::filesystem::path& gameDir, CheckReport& report)
{
    std::map<std::string, TreeShape> shapes;
    for (const char* listed : manifestNames(manifestList::trees)) {
        const std::string name = listed;
        const auto bytes = readBytes(gameDir / "models" / name);
        modelFile m;
        std::string error;
        if (!bytes || !decodeModelFile(*bytes, name, m, error)) continue; // the model check reports it
        const TreeShape s = shapeOf(m);
        if (!s.inLayout) report.fail(name + ": a face samples outside the bark and leaf-card parts of the tree array");
        if (s.swaysAtFoot) report.fail(name + ": reaches out at its foot, where the wind would move the ground line");
        if (!s.crownAwayFromAxis) report.fail(name + ": its crown keeps to the axis, so the wind never sways it");
        shapes[name.substr(0, name.rfind('.'))] = s;
    }
    for (const auto& [species, s] : shapes) {
        const auto lod = shapes.find(species + "_lod");
        if (lod != shapes.end() && lod->second.triangles >= s.triangles)
            report.fail(species + "_lod.tst: " + std::to_string(lod->second.triangles) +
                        " triangles, no fewer than its full model's " + std::to_string(s.triangles));
    }
    const auto heightOf = [&](const std::string& species) {
        const auto found = shapes.find(species);
        return found == shapes.end() ? -1.0f : found->second.height;
    };
    for (const auto& [lower, higher] : kLowerThan)
        if (heightOf(lower) >= heightOf(higher)) report.fail(std::string(lower) + " must stand lower than " + higher);
    float tallestBush = 0;
    for (const char* bush : kBushes) tallestBush = std::max(tallestBush, heightOf(bush));
    for (const auto& [species, s] : shapes) {
        const bool bush = std::any_of(std::begin(kBushes), std::end(kBushes),
                                      [&](const char* b) { return species.rfind(b, 0) == 0; });
        if (!bush && species.find("_lod") == std::string::npos && s.height <= tallestBush)
            report.fail(species + ": a tree no taller than the tallest bush");
    }
    report.note("tree models: " + std::to_string(shapes.size()) + " checked, bushes up to " +
                std::to_string(static_cast<int>(tallestBush)) + " high");
}

} // namespace
} // namespace tree_model_checks
} // namespace content_check

CONTENT_CHECK(tree_models, content_check::tree_model_checks::checkTreeModels);
