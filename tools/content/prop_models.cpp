// Props, parts, goods, plants, vehicles and markers: small solids in colours
// that tell them apart, with the few exact properties the game's code reads
// (layer counts, the door leaf's texture strip, the pit's outline).
#include "model_shapes.h"
#include "tools/content_kit/mesh_builder.h"
#include "tools/content_kit/palette.h"

#include "assets/model_manifest.h"

#include <cmath>
#include <string>

namespace content {
namespace {

// Builds low-detail models from nothing but their file names. propModel first hands a few names to
// builders of their own; for the rest it looks up a colour by substring and a size by prefix, then
// picks a shape by further tests on the name. Models that grow in layers go through layeredModel
// instead, with counts of the kind layerCountFor lists. No state outlives a call: each builder
// fills a local model through a MeshBuilder, whose current swatch colours the geometry added after
// it, so the swatch has to be set first.
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Picks the palette colour for a model by the first table entry found anywhere in its name.
int swatchFor(std::string_view name)
{
    struct Rule {
        std::string_view part;
        int swatch;
    };
    // Order matters, because the search stops at the first hit: "sunflower.tst" also contains
    // "flower", and is yellow rather than purple only because "sunflower" comes earlier. Put a
    // longer word before any shorter one it contains.
    static constexpr Rule rules[] = {
        {"stone", kSwatchStone},      {"limestone", kSwatchWhite},  {"clay", kSwatchClay},
        {"brick", kSwatchBrick},      {"iron", kSwatchIron},        {"hay", kSwatchHay},
        {"thatch", kSwatchThatch},    {"reed", kSwatchThatch},      {"wheat", kSwatchYellow},
        {"sunflower", kSwatchYellow}, {"flour", kSwatchLinen},      {"sack", kSwatchLinen},
        {"fish", kSwatchBlue},        {"beef", kSwatchRed},         {"salo", kSwatchPink},
        {"pig", kSwatchPink},         {"milk", kSwatchWhite},       {"egg", kSwatchWhite},
        {"chicken", kSwatchWhite},    {"honey", kSwatchOrange},     {"oil", kSwatchOrange},
        {"potato", kSwatchClay},      {"carrot", kSwatchOrange},    {"pumpkin", kSwatchOrange},
        {"marrow", kSwatchYellow},    {"beet", kSwatchPurple},      {"onion", kSwatchLinen},
        {"garlic", kSwatchWhite},     {"cabbage", kSwatchGrass},    {"cucumber", kSwatchLeaf},
        {"peas", kSwatchGrass},       {"raspberr", kSwatchRed},     {"cherr", kSwatchRed},
        {"appl", kSwatchRed},         {"apricot", kSwatchOrange},   {"cloth", kSwatchCloth},
        {"shoe", kSwatchDarkWood},    {"horilka", kSwatchWhite},    {"plant", kSwatchGrass},
        {"grass", kSwatchGrass},      {"flower", kSwatchPurple},    {"lopuh", kSwatchLeaf},
        {"latattya", kSwatchLeaf},    {"hemp", kSwatchLeaf},        {"flax", kSwatchBlue},
        {"buckwheat", kSwatchPink},   {"hops", kSwatchLeaf},        {"charcoal", kSwatchBlack},
        {"foam", kSwatchWhite},       {"stencil", kSwatchWater},    {"marker", kSwatchRed},
        {"beehive", kSwatchYellow},   {"flowerbed", kSwatchPurple}, {"namet", kSwatchLinen},
        {"vatra", kSwatchOrange},     {"wood", kSwatchWood},        {"log", kSwatchWood},
        {"crate", kSwatchWood},       {"barrel", kSwatchDarkWood},  {"bucket", kSwatchWood},
    };
    for (const Rule& rule : rules)
        if (contains(name, rule.part)) return rule.swatch;
    // A name that matches nothing takes one of these five by its hash modulo 5, so adding or
    // reordering entries can recolour such models.
    static constexpr int fallback[] = {kSwatchWood, kSwatchDarkWood, kSwatchPlaster, kSwatchStone, kSwatchClay};
    return fallback[nameHash(name) % std::size(fallback)];
}

// Extents around the vertical axis: the first two are half-widths, the height is the full one. The
// "shop_" entry {3.5, 2.5, 2} is thus 7 wide, 5 deep and 2 high.
struct Size {
    float halfX;
    float halfZ;
    float height;
};

// Matches the start of the name, unlike swatchFor, and again the first hit wins. "building_"
// therefore has to stay behind the window and doorway entries, which would otherwise all become 20
// by 20 by 10 blocks.
Size sizeFor(std::string_view name)
{
    struct Rule {
        std::string_view prefix;
        Size size;
    };
    // clang-format off
    static constexpr Rule rules[] = {
        {"carry_", {1.5f, 1.5f, 3}},      {"shop_", {3.5f, 2.5f, 2}},      {"citizen_", {1, 1, 2}},
        {"stone0", {6, 5, 5}},            {"plant_", {2, 2, 6}},           {"grass_cluster", {3, 3, 3}},
        {"wheat", {2, 2, 8}},             {"sunflower", {2, 2, 12}},       {"potato", {2, 2, 4}},
        {"hemp", {2, 2, 10}},             {"cart", {5, 10, 6}},            {"viz_", {8, 18, 10}},
        {"chumak_viz", {8, 20, 10}},      {"fishing_boat", {6, 18, 4}},    {"baidak", {12, 40, 8}},
        {"bridge_seg", {20, 12, 4}},      {"bridge_end", {20, 12, 5}},     {"bridge_support", {3, 10, 12}},
        {"arc0", {3, 3, 30}},             {"namet02", {12, 10, 12}},       {"vatra", {4, 4, 3}},
        {"well02_", {3, 3, 6}},           {"marker", {1, 1, 8}},           {"building_hata_window_s", {0.8f, 2.5f, 6}},
        {"building_hata_window_m", {0.8f, 3.5f, 8}}, {"building_hata_doorway", {1, 7, 16}}, {"flowerbed", {6, 3, 2}},   {"beehive", {2.5f, 2.5f, 5}},
        {"stone_cart", {4, 8, 5}},        {"stack_", {6, 6, 6}},           {"stook", {2, 2, 7}},
        {"flax_stook", {2, 2, 7}},        {"sack", {1.5f, 1, 2.5f}},       {"prop_barrel", {2.5f, 2.5f, 5}},
        {"latattya", {3, 3, 0.5f}},       {"foam", {8, 8, 0.3f}},          {"harvest_log", {1.5f, 8, 1.5f}},
        {"windmill02_wings", {2, 40, 40}}, {"building_", {10, 10, 10}},
    };
    // clang-format on
    for (const Rule& rule : rules)
        if (name.starts_with(rule.prefix)) return rule.size;
    // Unlisted names get a block 8 by 8 and 4 high.
    return {4, 4, 4};
}

// One leaf of a door, hinged at the origin; its texture holds five door kinds
// side by side, so the leaf uses only the first fifth.
modelFile doorLeaf()
{
    modelFile model;
    model.sTexture = "door01.png";
    MeshBuilder mesh(model);
    // A fifth of the texture ends at u = 0.2; stopping at 0.19 leaves a small margin, so that
    // filtering does not pull in the neighbouring door.
    mesh.setUvRect(0.01f, 0.02f, 0.19f, 0.98f);
    // The leaf runs from x = 0 to 11 instead of being centred, so a turn about the origin swings
    // it on its edge.
    mesh.box({0, 0, -0.4f}, {11, 15, 0.4f});
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// A shallow rim around the dug square; the vertices' bounding rectangle is
// the pit's outline.
modelFile pitHole()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchClay);
    // Half the side and the rim's width: the outline is 80 by 80, with an opening of 74 by 74.
    const float h = 40, w = 3;
    mesh.box({-h, -1, -h}, {h, 1, -h + w});
    mesh.box({-h, -1, h - w}, {h, 1, h});
    // The two side strips stop at z = -37 and 37, where the first two begin, so the corners are
    // not covered twice.
    mesh.box({-h, -1, -h + w}, {-h + w, 1, h - w});
    mesh.box({h - w, -1, -h + w}, {h, 1, h - w});
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// Two crossed strips lying on the ground.
modelFile markerX()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchRed);
    // About 45 degrees either way, in radians.
    for (float a : {0.785f, -0.785f}) {
        // (c, s) is half the strip's length, 5, along its direction; (cw, sw) is half its width,
        // 0.8, at right angles to that. At 0.785 they are about (3.54, 3.54) and (-0.57, 0.57),
        // giving a strip 10 long and 1.6 wide.
        const float c = std::cos(a) * 5, s = std::sin(a) * 5, cw = -std::sin(a) * 0.8f, sw = std::cos(a) * 0.8f;
        // The height of 0.2 keeps the strips from flickering against ground at y = 0. The corners
        // run in the same order for both angles, so both strips face the same way.
        mesh.quad({-c - cw, 0.2f, -s - sw}, {-c + cw, 0.2f, -s + sw}, {c + cw, 0.2f, s + sw}, {c - cw, 0.2f, s - sw});
    }
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// A surveyor's stake with a red flag, for ghosts, fields and fences.
modelFile markerStake()
{
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setSwatch(kSwatchWood);
    mesh.taperedBox({0, 0, 0}, 0.3f, 0.3f, {0, 9, 0}, 0.25f, 0.25f);
    mesh.setSwatch(kSwatchRed);
    // With a half-width of 1.35 around x = 1.6 the flag starts at x = 0.25, against the stake, and
    // its top at 8.8 stays just below the stake's at 9.
    mesh.card({1.6f, 6.2f, 0}, 1.35f, 2.6f, 0);
    model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// Uses the colour the caller has set and ignores halfZ, since the cards are turned copies of one
// width.
void plantShape(MeshBuilder& mesh, const Size& s)
{
    // Steps of 60 degrees give 0, 60 and 120; three cards spread evenly because a card turned by
    // 180 would lie on the first again.
    for (int i = 0; i < 3; ++i) mesh.card({0, 0, 0}, s.halfX, s.height, 1.0472f * i);
}

// Sets its own colours and leaves dark wood as the current swatch, so anything added after it
// needs a new one.
void vehicleShape(MeshBuilder& mesh, std::string_view name, const Size& s)
{
    mesh.setSwatch(swatchFor(name));
    // The body starts at 0.4 of the height to leave room beneath: a "cart" 6 high has its body
    // from 2.4 to 6.
    mesh.box({-s.halfX, s.height * 0.4f, -s.halfZ}, {s.halfX, s.height, s.halfZ});
    mesh.setSwatch(kSwatchDarkWood);
    // Only names containing "wheel" get wheels, one block on each side, 1 thick and straddling the
    // body's edge.
    if (contains(name, "wheel"))
        for (float x : {-s.halfX, s.halfX}) mesh.box({x - 0.5f, 0, -3}, {x + 0.5f, 6, 3});
}

} // namespace

// Compares the whole name, extension included: "cart_wood.tst" gives 4, while "cart_wood" gives 0,
// the answer for any name not listed.
int layerCountFor(std::string_view name)
{
    struct Rule {
        std::string_view name;
        int layers;
    };
    // clang-format off
    static constexpr Rule rules[] = {
        {"wood_stack.tst", 21}, {"clay_stack.tst", 10}, {"crate_stack.tst", 9}, {"thatch_stack.tst", 6},
        {"stone_stack.tst", 6}, {"brick_stack.tst", 6}, {"building_forestry_logs.tst", 19},
        {"building_lime_kiln_layers.tst", 7}, {"building_charcoal_pile_firewood.tst", 37},
        {"building_charcoal_pile_charcoal.tst", 37}, {"building_charcoal_pile_clay.tst", 3},
        {"building_stone_mining_camp_stack1.tst", 6}, {"building_stone_mining_camp_stack2.tst", 6},
        {"sack_stack.tst", 12}, {"cart_wood.tst", 4}, {"cart_firewood.tst", 4},
        {"cart_clay.tst", 4}, {"cart_charcoal.tst", 4}, {"cart_brick.tst", 4}, {"cart_limestone.tst", 4},
        {"cart_fish.tst", 4}, {"cart_crates.tst", 7}, {"cart_hay.tst", 5}, {"cart_sacks.tst", 4},
        {"cart_thatch.tst", 4}, {"cart_dried_fish.tst", 4}, {"cart_beef.tst", 4}, {"cart_iron.tst", 6},
        {"cart_potato.tst", 4}, {"cart_pig.tst", 4}, {"viz_wood.tst", 6}, {"viz_clay.tst", 6},
        {"viz_brick.tst", 6}, {"viz_back_cargo_generic.tst", 6}, {"baidak_cargo.tst", 6}, {"viz_build.tst", 8},
        {"plough_build.tst", 8}, {"cart_build.tst", 8}, {"chumak_viz_build.tst", 8},
        {"fishing_boat_build.tst", 8},
    };
    // clang-format on
    for (const Rule& rule : rules)
        if (rule.name == name) return rule.layers;
    return 0;
}

// One stage per layer, bottom up, so drawing the first n stages shows n layers.
modelFile layeredModel(std::string_view name, int layers)
{
    if (isMaterialStack(name)) return materialStack(name, layers);
    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    mesh.setSwatch(swatchFor(name));
    // Up to 12 layers form a single column; from 13 on they lie four to a row, which keeps tall
    // counts low.
    const bool wide = layers > 12;
    const float halfX = wide ? 12 : 5, halfZ = wide ? 8 : 4, step = wide ? 1.2f : 1.5f;
    const int perRow = wide ? 4 : 1;
    // In the wide form layer 5 is row 1, column 1: its cell spans x from -6 to 0 at y = 1.2, and
    // the box is inset by 0.1 at each end. A last row may be partly filled, as with 37 layers,
    // where row 9 holds one box.
    for (int i = 0; i < layers; ++i) {
        const int row = i / perRow, col = i % perRow;
        const float y0 = row * step;
        const float x0 = -halfX + 2 * halfX * col / perRow, x1 = -halfX + 2 * halfX * (col + 1) / perRow;
        // Exactly one box goes between beginStage and endStage; a second would break the match
        // between stages and layers.
        mesh.beginStage({(x0 + x1) / 2, y0, 0});
        mesh.box({x0 + 0.1f, y0, -halfZ}, {x1 - 0.1f, y0 + step * 0.9f, halfZ});
        mesh.endStage();
    }
    // The origin anchor is left out when the manifest gives the name a positive cluster radius.
    // propModel ends with the same test, so keep the two in step.
    if (manifestClusterRadius(name) <= 0) model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

// The order of the tests decides the shape: names with builders of their own return before the
// shared model is set up, and whatever no branch claims becomes a plain box standing on y = 0.
modelFile propModel(std::string_view name)
{
    if (name == "door01.tst") return doorLeaf();
    if (name == "pit_hole.tst") return pitHole();
    if (name == "marker_x.tst") return markerX();
    if (name == "marker.tst") return markerStake();
    if (name.starts_with("carry_")) return carriedGoods(name);

    modelFile model;
    model.sTexture = kPaletteTexture;
    MeshBuilder mesh(model);
    const Size s = sizeFor(name);
    mesh.setSwatch(swatchFor(name));
    // The crops are compared by full name, so a longer name that merely begins with "wheat" does
    // not become crossed cards here.
    if (name.starts_with("plant") || name.starts_with("grass") || name == "wheat.tst" || name == "sunflower.tst" ||
        name == "potato.tst" || name == "hemp.tst" || name == "latattya.tst") {
        plantShape(mesh, s);
    } else if (name.starts_with("cart") || name.starts_with("viz_") || name.starts_with("chumak_") ||
               name.starts_with("stone_cart")) {
        vehicleShape(mesh, name, s);
    } else if (name.starts_with("carry_") || name.starts_with("shop_") || name.starts_with("citizen_")) {
        // Carried goods centre on the hand; stall goods sit on the counter.
        const float base = name.starts_with("carry_") ? -s.height / 2 : 0;
        mesh.box({-s.halfX, base, -s.halfZ}, {s.halfX, base + s.height, s.halfZ});
    } else if (name.starts_with("building_hata_window")) {
        // Set into a wall facing -x at heading 0, above the ground.
        mesh.box({-s.halfX, 8, -s.halfZ}, {s.halfX, 8 + s.height, s.halfZ});
    } else if (name.starts_with("namet02.tst")) {
        // The size's height goes in as the roof's rise; the base beneath it is only 0.5 thick.
        mesh.gableRoof({-s.halfX, 0, -s.halfZ}, {s.halfX, 0.5f, s.halfZ}, s.height);
    } else if (name.starts_with("prop_barrel") || name.starts_with("vatra") || name.starts_with("beehive")) {
        // halfX serves as the radius and halfZ is not read, so sizes for these names should keep
        // both equal.
        mesh.prism({0, 0, 0}, s.halfX, s.height, 8);
    } else {
        mesh.box({-s.halfX, 0, -s.halfZ}, {s.halfX, s.height, s.halfZ});
    }
    if (manifestClusterRadius(name) <= 0) model.aAnchors.push_back({{0, 0, 0}, -1});
    return model;
}

bool isTree(std::string_view name) { return name.starts_with("tree_") || name == "willow_test.tst"; }

// Maps a tree model's file name to its texture's base name, without an extension; several species
// share one texture.
std::string treeBaseTexture(std::string_view tree)
{
    std::string species(tree.substr(0, tree.rfind('.')));
    // The suffix has to go before the renames below, which compare whole names:
    // "tree_pine_small_lod.tst" becomes "tree_pine_small", then "tree_pine", and returns
    // "tree_pine_base". The length check keeps size() - 4 from wrapping round on short names.
    if (species.size() > 4 && species.compare(species.size() - 4, 4, "_lod") == 0) species.resize(species.size() - 4);
    if (species == "willow_test") species = "tree_willow";
    if (species == "tree_shypshyna" || species == "tree_malyna" || species == "tree_kalyna") species = "tree_bushes";
    if (species == "tree_pine_small" || species == "tree_pine_bush") species = "tree_pine";
    if (species == "tree_smereka_bush") species = "tree_smereka";
    return species + "_base";
}

} // namespace content
