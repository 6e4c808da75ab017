/*
 * Holds the fixed table of tree and bush kinds and answers questions about them. A kind is a row
 * number, so the yes-or-no rules compare it with the constants in the trees namespace, while the
 * texture rules work from the model name. fillTreeSpecies copies the table into the caller's
 * species array and takes models and heights from the assets, which must be loaded by then.
 */
#include "world/tree_kinds.h"

#include <algorithm>

#include "assets/world_assets.h"

namespace {

struct kindRow {
    const char* m_szModel;
    const char* m_szTitle;
    bool m_bEvergreen;
};

// The row position is the kind number and must agree with the constants in the header: row 7 is
// tree_pine, which is PINE. Moving a row would give a kind another kind's model and rules.
constexpr kindRow kKinds[trees::KIND_COUNT] = {
    {"tree_apricot", "Apricot tree", false},       {"tree_yasen", "Ash tree", false},
    {"tree_yasen_small", "Small ash tree", false}, {"tree_klen", "Maple tree", false},
    {"tree_shypshyna", "tree_shypshyna", false},   {"tree_berizka", "Birch tree", false},
    {"tree_topolya", "Cottonwood tree", false},    {"tree_pine", "Pine tree", true},
    {"tree_pine_small", "Pine tree", true},        {"tree_pine_bush", "Pine tree", true},
    {"tree_willow", "Willow tree", true},          {"tree_smereka", "Spruce tree", true},
    {"tree_malyna", "tree_malyna", false},         {"tree_smereka_bush", "Spruce tree", true},
    {"tree_cherry", "Cherry tree", false},         {"tree_apple", "Apple tree", false},
    {"tree_kalyna", "tree_kalyna", false},
};

constexpr const char* kLayerSuffixes[trees::ARRAY_LAYERS] = {"_base",   "_green",    "_yellow", "_blossom",
                                                             "_fruits", "_distance", "_normal"};

bool isBush(const str& model) { return model == "tree_shypshyna" || model == "tree_malyna" || model == "tree_kalyna"; }

bool contains(std::initializer_list<int> kinds, int kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

float highestVertex(const model& m)
{
    // Starting from 0 means a model without vertices, or one wholly below its origin, gets height
    // 0 and not a negative one.
    float top = 0.0f;
    for (const modelVertex& v : m.m_aVertices) top = std::max(top, v.position.y);
    return top;
}

} // namespace

namespace trees {

bool isNeverFelled(int kind)
{
    return contains({SMALL_ASH, DOG_ROSE, PINE_BUSH, RASPBERRY, SPRUCE_BUSH, GUELDER_ROSE}, kind);
}
bool bearsFruitAtOnce(int kind) { return contains({DOG_ROSE, RASPBERRY, GUELDER_ROSE}, kind); }
uint8_t fruitsHarvestedWhenNew(int kind) { return bearsFruitAtOnce(kind) ? 0 : 1; }
bool isLowBush(int kind) { return kind == DOG_ROSE || kind == RASPBERRY; }
bool marksGroundFaintly(int kind) { return contains({PINE, SMALL_PINE, PINE_BUSH, SPRUCE, SPRUCE_BUSH}, kind); }

str textureNameOf(const str& modelName) { return isBush(modelName) ? str("tree_bushes") : modelName; }

str layerFileOf(const str& modelName, int layer)
{
    // The two smaller pines and the spruce bush borrow the base layer of the full-size tree; their
    // other layers keep their own names.
    if (layer == 0) {
        if (modelName == "tree_pine_small" || modelName == "tree_pine_bush") return str("models/tree_pine_base");
        if (modelName == "tree_smereka_bush") return str("models/tree_smereka_base");
    }
    // An index outside 0 to 6 takes the base suffix and so cannot read past the table. For
    // tree_malyna and layer 3 the result is models/tree_bushes_blossom.
    const int index = layer >= 0 && layer < ARRAY_LAYERS ? layer : 0;
    return str("models/") + textureNameOf(modelName) + kLayerSuffixes[index];
}

} // namespace trees

void fillTreeSpecies(treeSpecies (&species)[trees::KIND_COUNT], const worldAssets& assets)
{
    for (int k = 0; k < trees::KIND_COUNT; ++k) {
        treeSpecies& s = species[k];
        s.m_sModel = kKinds[k].m_szModel;
        s.m_sTitle = kKinds[k].m_szTitle;
        s.m_bEvergreen = kKinds[k].m_bEvergreen;
        s.m_bBerryBush = s.m_sModel == "tree_shypshyna" || s.m_sModel == "tree_kalyna";
        s.m_iModel = assets.getModelIndex(s.m_sModel + ".tst");
        // The small ash is always drawn full, whatever files exist.
        s.m_iLodModel = k == trees::SMALL_ASH ? -1 : assets.getModelIndex(s.m_sModel + "_lod.tst");
        // A missing model has index -1, which must not reach the model list.
        s.m_flHeight = s.m_iModel >= 0 ? highestVertex(*assets.m_aModels[s.m_iModel]) : 0.0f;
    }
}
