// Goods citizens carry, centred on the hand that holds them: sacks, baskets,
// bundles, crates, vessels and the odd carcass, each in its material's colour.
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

namespace content {
namespace {

// Turns a goods name into a small palette-coloured mesh to be carried. A rule table maps a piece
// of the name to a shape and a colour, and the lookup hands the first matching rule to the builder
// function, which starts with the rule's colour and then switches on the shape. The mesh builder
// keeps one current swatch, so the order of colour changes and shapes decides what is painted how.
// Names without a match still get a model, a plain sack.
enum class Carried { Sack, Basket, Bundle, Logs, Planks, Crate, Bucket, Jug, Fish, Carcass, Bird, Cloth };

struct CarriedRule {
    // Matched anywhere in the name, not just at its start.
    std::string_view part;
    Carried shape;
    int swatch; // the goods' colour; baskets hold lumps of it
};

// Order matters, as the first hit wins: "firewood" must stay ahead of "wood", or firewood would
// come out as planks. "buckwheat" is already caught by "wheat", harmlessly, since both rows give
// the same sack.
constexpr CarriedRule kRules[] = {
    {"basket", Carried::Basket, kSwatchYellow}, {"eggs", Carried::Basket, kSwatchWhite},
    {"potato", Carried::Basket, kSwatchClay},   {"charcoal", Carried::Basket, kSwatchBlack},
    {"clay", Carried::Basket, kSwatchClay},     {"limestone", Carried::Basket, kSwatchWhite},
    {"iron", Carried::Basket, kSwatchIron},     {"flour", Carried::Sack, kSwatchLinen},
    {"wheat", Carried::Sack, kSwatchLinen},     {"buckwheat", Carried::Sack, kSwatchLinen},
    {"sunflower", Carried::Sack, kSwatchLinen}, {"firewood", Carried::Logs, kSwatchWood},
    {"log", Carried::Logs, kSwatchDarkWood},    {"wood", Carried::Planks, kSwatchWood},
    {"crate", Carried::Crate, kSwatchWood},     {"bucket", Carried::Bucket, kSwatchWood},
    {"milk", Carried::Bucket, kSwatchWhite},    {"honey", Carried::Jug, kSwatchOrange},
    {"oil", Carried::Jug, kSwatchYellow},       {"fish", Carried::Fish, kSwatchBlue},
    {"beef", Carried::Carcass, kSwatchRed},     {"salo", Carried::Carcass, kSwatchPink},
    {"pig", Carried::Carcass, kSwatchPink},     {"chicken", Carried::Bird, kSwatchWhite},
    {"hay", Carried::Bundle, kSwatchHay},       {"thatch", Carried::Bundle, kSwatchThatch},
    {"reed", Carried::Bundle, kSwatchThatch},   {"hemp", Carried::Bundle, kSwatchLeaf},
    {"clothes", Carried::Cloth, kSwatchCloth},
};

const CarriedRule& ruleFor(std::string_view name)
{
    for (const CarriedRule& rule : kRules)
        if (name.find(rule.part) != std::string_view::npos) return rule;
    // Static, because the function returns a reference that must outlive the call.
    static constexpr CarriedRule sack{"", Carried::Sack, kSwatchLinen};
    return sack;
}

void basket(MeshBuilder& mesh, int contents)
{
    mesh.setSwatch(kSwatchHay);
    mesh.tube({0, -1.4f, 0}, {0, 0.6f, 0}, 1.5f, 2.0f, 8);
    mesh.plank({-1.8f, 0.6f, 0}, {0, 2.6f, 0}, 0.15f, 0.12f); // the handle
    mesh.plank({0, 2.6f, 0}, {1.8f, 0.6f, 0}, 0.15f, 0.12f);
    mesh.setSwatch(contents);
    for (int i = 0; i < 5; ++i) {
        // Integer division and remainder lay the lumps in two rows: i = 0 to 2 give x = -0.9, 0,
        // 0.9 at z = -0.4, and i = 3 and 4 give x = -0.9, 0 at z = 0.6.
        const float x = (i % 3 - 1) * 0.9f, z = (i / 3) * 1.0f - 0.4f;
        // The lumps start at 0.4, below the rim at 0.6, so no gap shows under them; odd ones rise
        // 0.1 higher for an uneven heap.
        mesh.block(x, z, 0.45f, 0.45f, 0.4f, 1.1f + 0.1f * (i % 2));
    }
}

} // namespace

modelFile carriedGoods(std::string_view name)
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    const CarriedRule& rule = ruleFor(name);
    mesh.setSwatch(rule.swatch);
    // There is no default case: a new shape without its own case would yield a model with an
    // anchor but no mesh.
    switch (rule.shape) {
    case Carried::Sack:
        mesh.taperedBox({0, -1.6f, 0}, 1.4f, 1.0f, {0, 1.2f, 0}, 1.0f, 0.75f);
        mesh.tube({0, 1.2f, 0}, {0, 1.9f, 0}, 0.35f, 0.5f, 6);
        break;
    case Carried::Basket: basket(mesh, rule.swatch); break;
    case Carried::Bundle:
        mesh.tube({-3.5f, 0, 0}, {3.5f, 0, 0}, 1.6f, 1.2f, 7);
        mesh.setSwatch(kSwatchDarkWood);
        // The bundle tapers from 1.6 to 1.2, about 1.4 in the middle, so a band of 1.5 just stands
        // proud of it.
        mesh.tube({-0.3f, 0, 0}, {0.3f, 0, 0}, 1.5f, 1.5f, 7);
        break;
    case Carried::Logs:
        // Two by two: i / 2 picks the height and i % 2 the depth, each -0.5 or 0.5, so logs of
        // radius 0.5 touch.
        for (int i = 0; i < 4; ++i)
            mesh.tube({-3, (i / 2) * 1.0f - 0.5f, (i % 2) * 1.0f - 0.5f},
                      {3, (i / 2) * 1.0f - 0.5f, (i % 2) * 1.0f - 0.5f}, 0.5f, 0.45f, 6);
        break;
    case Carried::Planks:
        for (int i = 0; i < 3; ++i)
            mesh.plank({-0.4f, i * 0.45f - 0.45f, -5}, {-0.4f, i * 0.45f - 0.45f, 5}, 1.0f, 0.2f);
        break;
    case Carried::Crate:
        mesh.box({-1.5f, -1.2f, -1.5f}, {1.5f, 1.2f, 1.5f});
        mesh.setSwatch(kSwatchDarkWood);
        mesh.box({-1.6f, 1.2f, -0.4f}, {1.6f, 1.4f, 0.4f});
        break;
    case Carried::Bucket:
        // The vessel is wooden whatever it carries; the rule's colour returns only for the
        // contents.
        mesh.setSwatch(kSwatchWood);
        mesh.tube({0, -2.8f, 0}, {0, -0.4f, 0}, 1.0f, 1.2f, 8);
        mesh.setSwatch(rule.swatch);
        mesh.tube({0, -0.4f, 0}, {0, -0.3f, 0}, 1.1f, 1.1f, 8); // what it holds, brimming
        mesh.setSwatch(kSwatchIron);
        mesh.plank({-1.1f, -0.4f, 0}, {0, 0.4f, 0}, 0.06f, 0.06f);
        mesh.plank({0, 0.4f, 0}, {1.1f, -0.4f, 0}, 0.06f, 0.06f);
        break;
    case Carried::Jug:
        mesh.setSwatch(kSwatchClay);
        mesh.tube({0, -2.4f, 0}, {0, -0.4f, 0}, 0.8f, 1.2f, 8);
        mesh.tube({0, -0.4f, 0}, {0, 0.6f, 0}, 1.2f, 0.45f, 8);
        mesh.setSwatch(rule.swatch);
        mesh.tube({0, 0.6f, 0}, {0, 0.9f, 0}, 0.4f, 0.35f, 6);
        break;
    case Carried::Fish:
        for (float x : {-0.8f, 0.0f, 0.8f}) {
            // Both tubes of a fish share the radius 0.55 at y = -2.6, so body and tail join
            // without a step.
            mesh.tube({x, 0.3f, 0}, {x, -2.6f, 0}, 0.35f, 0.55f, 5);
            mesh.tube({x, -2.6f, 0}, {x, -3.6f, 0}, 0.55f, 0.15f, 5);
        }
        mesh.setSwatch(kSwatchBlack);
        mesh.plank({-1.2f, 0.3f, 0}, {1.2f, 0.3f, 0}, 0.08f, 0.08f);
        break;
    case Carried::Carcass: mesh.tube({0, 0, -2.5f}, {0, 0, 2.5f}, 1.1f, 1.3f, 7); break;
    case Carried::Bird:
        mesh.box({-0.8f, -1.0f, -1.2f}, {0.8f, 0.6f, 1.0f});
        mesh.setSwatch(kSwatchRed);
        mesh.box({-0.3f, 0.6f, 0.5f}, {0.3f, 1.4f, 1.1f});
        break;
    case Carried::Cloth:
        for (int i = 0; i < 3; ++i) {
            static constexpr int colours[] = {kSwatchCloth, kSwatchRed, kSwatchLinen};
            mesh.setSwatch(colours[i]);
            // Each fold is 0.55 high on a step of 0.6, leaving a gap of 0.05: the first spans -0.9
            // to -0.35, the next starts at -0.3.
            mesh.box({-1.6f, -0.9f + i * 0.6f, -1.2f}, {1.6f, -0.35f + i * 0.6f, 1.2f});
        }
        break;
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

} // namespace content
