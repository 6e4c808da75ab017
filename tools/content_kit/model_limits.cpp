/*
 * Checks a finished model and reports the first problem as text, an empty string meaning none.
 * Triangles are checked before build stages, then anchors and bones. The bone limit comes from the
 * caller, for which boneLimitFor derives a value from the file name and the anchors.
 */
#include "model_limits.h"

#include "rigs.h"

#include "assets/model_manifest.h"
#include "assets/model_rules.h"
#include "assets/skeleton_file.h"

#include <algorithm>

#include <cmath>

namespace content {
namespace {

std::string triangleProblem(const modelFile& m)
{
    const std::size_t vertices = m.aVertices.size();
    if (m.aIndices.empty() || m.aIndices.size() % 3 != 0) return "the index list is not whole triangles";
    // All indices are checked before the loop below uses them to reach vertices.
    for (std::int32_t index : m.aIndices)
        if (index < 0 || static_cast<std::size_t>(index) >= vertices)
            return "index " + std::to_string(index) + " is outside the " + std::to_string(vertices) + " vertices";
    for (std::size_t t = 0; t < m.aIndices.size(); t += 3) {
        const auto& a = m.aVertices[m.aIndices[t]];
        const auto& b = m.aVertices[m.aIndices[t + 1]];
        const auto& c = m.aVertices[m.aIndices[t + 2]];
        const float area = (b.flU - a.flU) * (c.flV - a.flV) - (b.flV - a.flV) * (c.flU - a.flU);
        // Written as a negation so that a NaN area fails too. The sign is ignored, so mirrored
        // texture mapping passes.
        if (!(std::fabs(area) > 1e-9f)) return "triangle " + std::to_string(t / 3) + " has no texture area";
    }
    return {};
}

std::string stageProblem(const modelFile& m)
{
    if (m.aStages.empty()) return {};
    int next = 0;
    for (std::size_t s = 0; s < m.aStages.size(); ++s) {
        // Stages must follow each other without gap or overlap: after one of 12 faces the next
        // starts at 12, and with 8 faces it ends at 20.
        if (m.aStages[s].iFirstFace != next || m.aStages[s].iFaceCount <= 0)
            return "build stage " + std::to_string(s) + " does not follow the one before it";
        next += m.aStages[s].iFaceCount;
    }
    const int triangles = static_cast<int>(m.aIndices.size() / 3);
    if (next != triangles)
        return "build stages cover " + std::to_string(next) + " of " + std::to_string(triangles) + " triangles";
    return {};
}

} // namespace

std::string modelLimitProblem(const modelFile& m, int boneLimit)
{
    if (std::string problem = triangleProblem(m); !problem.empty()) return problem;
    if (std::string problem = stageProblem(m); !problem.empty()) return problem;
    if (m.aAnchors.size() > static_cast<std::size_t>(kMaxHeightAnchors))
        return std::to_string(m.aAnchors.size()) + " height anchors, at most " + std::to_string(kMaxHeightAnchors);
    // A limit of 0 turns the bone check off.
    if (boneLimit > 0)
        for (const auto& v : m.aVertices)
            if (storedBone(v.iBone) >= boneLimit)
                return "vertex bone " + std::to_string(v.iBone) + " is not below " + std::to_string(boneLimit);
    return {};
}

int boneLimitFor(std::string_view fileName, const modelFile& model)
{
    // A joint limit takes precedence over the manifest radius and the anchors.
    if (const int joints = jointLimitForModel(fileName); joints > 0) return std::min(joints, kMaxSkeletonBones);
    if (manifestClusterRadius(fileName) > 0) return 0;
    // At least 1, because vertices carry bone 0 by default even in a model without anchors.
    return std::max<int>(1, static_cast<int>(model.aAnchors.size()));
}

} // namespace content
