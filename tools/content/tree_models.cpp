// Tree and bush models: a tapering trunk, branches reaching into the crown
// and alpha-tested leaf cards, all sampling the species' texture array (bark
// from its trunk rectangle, leaves and twigs from its card rectangle). The
// low-detail twin keeps the trunk and the crossed crown cards only.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/tree_art.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace tree_geometry {
namespace {

constexpr float kTau = 6.2831853f;
constexpr float kGoldenAngle = 2.3999632f;

// What a species' model is made of; lengths in model units, fractions of
// the height where so named.
struct TreeForm {
    const char* name;
    CrownShape shape;
    float height;      // top of the crown: the species' height
    float trunkRadius; // at the foot; 0 for a bush's cluster of stems
    float crownFrom;   // fraction of the height where the foliage starts
    float crownRadius;
    int branches;
};

// Bushes stay well below the smallest tree; the young and small forms below
// their grown species.
constexpr TreeForm kForms[] = {
    {"tree_apricot", CrownShape::Round, 72, 2.4f, 0.32f, 30, 7},
    {"tree_yasen", CrownShape::Tall, 132, 3.4f, 0.36f, 36, 9},
    {"tree_yasen_small", CrownShape::Round, 56, 1.8f, 0.3f, 22, 6},
    {"tree_klen", CrownShape::Round, 108, 3.2f, 0.28f, 42, 9},
    {"tree_shypshyna", CrownShape::Bush, 22, 0, 0.08f, 13, 7},
    {"tree_berizka", CrownShape::Tall, 118, 2.2f, 0.4f, 24, 8},
    {"tree_topolya", CrownShape::Tall, 148, 4.0f, 0.3f, 30, 9},
    {"tree_pine", CrownShape::Pine, 142, 2.8f, 0.6f, 28, 8},
    {"tree_pine_small", CrownShape::Pine, 82, 2.0f, 0.45f, 20, 7},
    {"tree_pine_bush", CrownShape::Cone, 36, 1.2f, 0.1f, 14, 6},
    {"tree_willow", CrownShape::Weeping, 86, 4.4f, 0.3f, 40, 8},
    {"tree_smereka", CrownShape::Cone, 150, 3.0f, 0.1f, 30, 10},
    {"tree_malyna", CrownShape::Bush, 17, 0, 0.15f, 10, 6},
    {"tree_smereka_bush", CrownShape::Cone, 40, 1.3f, 0.08f, 15, 6},
    {"tree_cherry", CrownShape::Round, 76, 2.5f, 0.3f, 31, 7},
    {"tree_apple", CrownShape::Round, 80, 2.8f, 0.3f, 35, 8},
    {"tree_kalyna", CrownShape::Bush, 30, 0, 0.1f, 15, 7},
};

const TreeForm& formOf(std::string_view name)
{
    std::string species(name.substr(0, name.rfind('.')));
    if (species.size() > 4 && species.compare(species.size() - 4, 4, "_lod") == 0) species.resize(species.size() - 4);
    if (species == "willow_test") species = "tree_willow";
    for (const TreeForm& f : kForms)
        if (species == f.name) return f;
    return kForms[0];
}

// Where the crown of each shape sits on the card picture, top (t = 0) to
// foot: the part of the card the crossed crown cards stretch over the crown.
struct CardSpan {
    float top, bottom;
};

CardSpan crownSpanOnCard(CrownShape shape)
{
    switch (shape) {
    case CrownShape::Round: return {0.04f, 0.96f};
    case CrownShape::Tall: return {0.01f, 0.95f};
    case CrownShape::Bush: return {0.14f, 0.98f};
    case CrownShape::Pine: return {0.03f, 0.69f};
    case CrownShape::Weeping: return {0.02f, 0.98f};
    case CrownShape::Cone: return {0.0f, 0.97f};
    }
    return {0.0f, 1.0f};
}

// The crown's radius at fraction f (0 its foot, 1 its top).
float crownRadiusAt(const TreeForm& form, float f)
{
    const float round = std::sqrt(std::max(0.0f, 1.0f - (2.0f * f - 1.0f) * (2.0f * f - 1.0f)));
    switch (form.shape) {
    case CrownShape::Cone: return form.crownRadius * (1.0f - 0.92f * f);
    case CrownShape::Bush: return form.crownRadius * std::sqrt(std::max(0.0f, 1.0f - f * f * 0.8f));
    case CrownShape::Weeping: return form.crownRadius * (0.55f + 0.45f * round);
    default: return form.crownRadius * (0.35f + 0.65f * round);
    }
}

class TreeBuilder {
public:
    TreeBuilder(modelFile& model, const TreeForm& form) : m_mesh(model), m_form(form) {}

    // An open tapering tube of bark (no caps: its ends hide in the ground and the crown).
    void limb(fileVec3 from, fileVec3 to, float radiusFrom, float radiusTo, int sides)
    {
        m_mesh.setUvRect(kTreeTrunkUv.u0, kTreeTrunkUv.v0, kTreeTrunkUv.u1, kTreeTrunkUv.v1);
        const fileVec3 axis = normalised(to - from);
        const fileVec3 reference = std::fabs(axis.y) > 0.9f ? fileVec3{1, 0, 0} : fileVec3{0, 1, 0};
        const fileVec3 u = normalised(cross(reference, axis));
        const fileVec3 v = cross(axis, u);
        const auto rim = [&](fileVec3 centre, float radius, int i) {
            const float angle = kTau * static_cast<float>(i) / static_cast<float>(sides);
            return centre + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle));
        };
        for (int i = 0; i < sides; ++i)
            m_mesh.quad(rim(from, radiusFrom, i), rim(from, radiusFrom, i + 1), rim(to, radiusTo, i + 1),
                        rim(to, radiusTo, i));
    }

    // A leaf card seen from both sides: its foot's middle at foot, reaching
    // half of `across` either way and `up` upwards.
    void leafCard(fileVec3 foot, fileVec3 across, fileVec3 up)
    {
        m_mesh.setUvRect(kTreeCardUv.u0, kTreeCardUv.v0, kTreeCardUv.u1, kTreeCardUv.v1);
        const fileVec3 half = across * 0.5f;
        m_mesh.quad(foot - half, foot + half, foot + half + up, foot - half + up);
        m_mesh.quad(foot + half, foot - half, foot - half + up, foot + half + up);
    }

    // Upright cards through the axis, each showing the whole crown.
    void crossedCrown(int cards, float turn)
    {
        const CardSpan span = crownSpanOnCard(m_form.shape);
        const float bottom = m_form.height * m_form.crownFrom, top = m_form.height;
        const float cardHeight = (top - bottom) / (span.bottom - span.top);
        const float foot = top - (1.0f - span.top) * cardHeight;
        const float width = 2.0f * m_form.crownRadius;
        for (int i = 0; i < cards; ++i) {
            const float a = turn + 3.14159265f * static_cast<float>(i) / static_cast<float>(cards);
            leafCard({0, foot, 0}, {std::cos(a) * width, 0, -std::sin(a) * width}, {0, cardHeight, 0});
        }
    }

    void trunk(int sides)
    {
        if (m_form.trunkRadius <= 0) return;
        // Spruces and pines carry their stem nearly to the tip, broad crowns
        // part into branches about their middle.
        const bool leader =
            m_form.shape == CrownShape::Cone || m_form.shape == CrownShape::Pine || m_form.shape == CrownShape::Tall;
        const float top = m_form.height * (leader ? 0.92f : m_form.crownFrom + 0.5f * (1.0f - m_form.crownFrom));
        limb({0, -1.0f, 0}, {0, top, 0}, m_form.trunkRadius, m_form.trunkRadius * 0.35f, sides);
    }

    // Branches from the stem into the crown, a cluster of leaves at each tip.
    void branchesWithClusters(float turn)
    {
        const float bottom = m_form.height * m_form.crownFrom, top = m_form.height;
        const int n = m_form.branches;
        const bool bush = m_form.shape == CrownShape::Bush;
        for (int i = 0; i < n; ++i) {
            const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            const float y = bottom + (top - bottom) * (bush ? 0.15f + 0.55f * f : 0.1f + 0.72f * f);
            const float radius = crownRadiusAt(m_form, f);
            const float a = turn + kGoldenAngle * static_cast<float>(i);
            const fileVec3 out{std::cos(a), 0, -std::sin(a)};
            const fileVec3 tip = fileVec3{0, y, 0} + out * (radius * 0.8f);
            fileVec3 start{0, y - radius * 0.45f, 0};
            if (m_form.shape == CrownShape::Cone || m_form.shape == CrownShape::Pine)
                start.y = y + radius * 0.08f; // conifer limbs droop from the stem
            if (bush) start = out * 1.2f;     // stems of a bush rise from one root
            const float stem = bush ? 0.5f : std::max(0.3f, m_form.trunkRadius * 0.32f);
            limb(start, tip, stem, stem * 0.45f, 3);
            cluster(tip, out, radius, y);
        }
    }

    // A leafy card at a branch tip, facing outwards and leaning out a little.
    void cluster(fileVec3 tip, fileVec3 out, float radius, float y)
    {
        const fileVec3 across{-out.z, 0, out.x};
        if (m_form.shape == CrownShape::Weeping) {
            // Hanging curtains of twigs from the tip nearly to the ground.
            const float hang = std::max(8.0f, y - m_form.height * 0.12f);
            leafCard(tip + out * 2.0f - fileVec3{0, hang * 0.9f, 0}, across * (radius * 0.8f),
                     fileVec3{0, hang, 0} + out * 2.0f);
            return;
        }
        const float size = std::max(0.45f * radius, 0.3f * m_form.crownRadius);
        const fileVec3 up = normalised(fileVec3{0, 1, 0} + out * 0.25f) * (size * 0.9f);
        leafCard(tip - up * 0.45f, across * size, up);
    }

private:
    MeshBuilder m_mesh;
    const TreeForm& m_form;
};

} // namespace
} // namespace tree_geometry

modelFile treeModel(std::string_view name)
{
    using namespace tree_geometry;
    modelFile model;
    model.sTexture = treeBaseTexture(name) + ".png";
    const TreeForm& form = formOf(name);
    const bool lod = name.find("_lod") != std::string_view::npos;
    // Each species turns its cards its own way, so neighbours of two kinds differ.
    const float turn = static_cast<float>(nameHash(form.name) % 628) / 100.0f;
    TreeBuilder tree(model, form);
    if (lod) {
        tree.trunk(3);
        tree.crossedCrown(2, turn);
    } else {
        tree.trunk(6);
        tree.crossedCrown(3, turn);
        tree.branchesWithClusters(turn);
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

} // namespace content
