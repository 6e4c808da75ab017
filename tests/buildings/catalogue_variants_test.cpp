/*
 * Checks which variants the catalogue gives a kind and which construction materials it reports for
 * a type name. The tests put models into the world's asset list first and call
 * buildEntityCatalogue afterwards, because the variants depend on the models present at that
 * point. The order of variants and of materials is part of what is checked. Two tests write and
 * load small model files; the last uses bare models that have little more than a name.
 */
#include "buildings/catalogue.h"

#include "assets/model_loader.h"
#include "tests/assets/model_folder.h"
#include "tests/support/headless_map_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ent::resource;

// A construction model with one triangle per stage, each stage of the given
// material; the loader gives each stage its standard amount (100 here).
modelFile constructionModel(const std::vector<std::string>& materials)
{
    modelFile m;
    m.iVersion = 1;
    m.sTexture = "quad.png";
    for (const fileVec3& corner : {fileVec3{0, 0, 0}, fileVec3{10, 0, 0}, fileVec3{10, 0, 10}}) {
        modelFileVertex v;
        v.vPosition = corner;
        m.aVertices.push_back(v);
    }
    // All stages reuse the same three corners, so the material is what tells them apart. Two
    // materials give stages 0 and 1.
    for (size_t i = 0; i < materials.size(); ++i) {
        m.aIndices.insert(m.aIndices.end(), {0, 1, 2});
        m.aStages.push_back({1, static_cast<std::int32_t>(i), {0, 0, 0}, materials[i], 0});
    }
    return m;
}

struct material {
    resource::type type;
    float amount;
};

std::vector<material> materialsOf(const char* typeName)
{
    std::vector<material> out;
    const chunk_array<resource> list = getConstructionResources(str(typeName));
    for (const resource& r : list) {
        EXPECT_FALSE(r.m_bReserved || r.m_bIncoming) << typeName;
        out.push_back({r.m_eType, r.m_flAmount});
    }
    return out;
}

void expectMaterials(const char* typeName, const std::vector<material>& expected)
{
    SCOPED_TRACE(typeName);
    const std::vector<material> got = materialsOf(typeName);
    // Guards the indexing below. A fatal assertion leaves only this helper, so the calling test
    // goes on with its next type name.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].type) << i;
        EXPECT_FLOAT_EQ(got[i].amount, expected[i].amount) << i;
    }
}

// An unknown kind and a known kind without variants both give an empty list, so an empty result
// does not prove that the kind exists.
std::vector<std::string> variantNamesOf(const char* kind)
{
    std::vector<std::string> names;
    if (const catalogue_entry* entry = findCatalogueEntry(str(kind)))
        for (const catalogue_variant& v : entry->m_aVariants) names.push_back(v.m_sName.c_str());
    return names;
}

class CatalogueVariants : public ::testing::Test {
protected:
    // Writes the construction models with the model writer and loads them
    // into the world's model list, as start-up does.
    void load(const std::vector<std::pair<std::string, std::vector<std::string>>>& files)
    {
        modelManifest manifest;
        for (const auto& [name, materials] : files) {
            // The file has to be written before loadModelLists works through the manifest that
            // names it.
            m_folder.writeModel(name, constructionModel(materials));
            manifest.m_aLists[3].add(str(name.c_str()), 0.0f);
        }
        modelLoadFailure failure;
        ASSERT_TRUE(loadModelLists(m_world.world().m_assets, manifest, failure)) << failure.m_sReason;
    }

    modelFolder m_folder;
    headlessMapView m_world;
};

} // namespace

// Equal materials are summed at the place where they first appear. The tailor's two wood stages
// make 200 with 4 nails right behind, so 2 nails per 100 wood, and 100 brick brings 2 lime. The
// stage of material none adds nothing.
TEST_F(CatalogueVariants, WoodBringsNailsAndBrickLimeInFirstAppearanceOrder)
{
    load({{"building_tailor.build", {"wood", "brick", "wood", "none", "thatch"}},
          {"building_weaver.build", {"wood", "clay", "stone"}}});
    model* weaver = m_world.world().getModel(m_world.world().m_assets.getModelIndex(str("building_weaver.build")));
    ASSERT_NE(weaver, nullptr);
    // Stages of zero or less are dropped along with their companions: wood at 0 and clay at -5
    // leave the weaver with its 100 stone and no nails.
    weaver->m_aBuildStages[0].m_flAmount = 0.0f;
    weaver->m_aBuildStages[1].m_flAmount = -5.0f;
    buildEntityCatalogue();

    expectMaterials("building_tailor", {{resource::WOOD, 200},
                                        {resource::NAIL, 4},
                                        {resource::BRICK, 100},
                                        {resource::LIME, 2},
                                        {resource::THATCH, 100}});
    expectMaterials("building_weaver", {{resource::STONE, 100}});
    EXPECT_EQ(variantNamesOf("building_tailor"), std::vector<std::string>{"building_tailor"});
}

TEST_F(CatalogueVariants, ExtraModelsLayersAndFixedVillageHouse)
{
    // The saltworks gets a base model and layers 2 and 4. Their stone adds up to 200 and is listed
    // before clay, because layer 2 comes first.
    load({{"building_small_chapel1.build", {"stone"}},
          {"building_church1.build", {"brick"}},
          {"building_gazebo.build", {"wood"}},
          {"building_gazebo2.build", {"clay"}},
          {"building_saltworks.build", {"wood"}},
          {"building_saltworks_layer2_industrial.build", {"stone"}},
          {"building_saltworks_layer4_industrial.build", {"clay", "stone"}},
          {"building_hata_walls.build", {"brick"}}});
    buildEntityCatalogue();

    // No building_chapel.build was loaded, so the kind has no variant under its own name. The
    // variant's name joins the kind, a dash and the model name without .build.
    EXPECT_EQ(variantNamesOf("building_chapel"), std::vector<std::string>{"building_chapel-building_small_chapel1"});
    EXPECT_EQ(variantNamesOf("building_church"), std::vector<std::string>{"building_church-building_church1"});
    EXPECT_EQ(variantNamesOf("building_gazebo"),
              (std::vector<std::string>{"building_gazebo", "building_gazebo-building_gazebo2"}));
    EXPECT_EQ(variantNamesOf("building_hata"), std::vector<std::string>{"building_hata"});
    EXPECT_TRUE(variantNamesOf("building_dairy").empty());
    EXPECT_TRUE(variantNamesOf("cow").empty());

    const std::vector<material> house = {
        {resource::WOOD, 4200}, {resource::NAIL, 90}, {resource::CLAY, 1200}, {resource::THATCH, 400}};
    // A fixed list, unaffected by the brick model loaded above. Its 90 nails do not follow the
    // rule of 2 per 100 wood, which would give 84 for 4200.
    expectMaterials("building_hata", house);
    expectMaterials("building_hata-fenceless", house);
    // Both entries stay in the list with amount 0, unlike the weaver's zero stage.
    expectMaterials("building_bridge", {{resource::WOOD, 0}, {resource::NAIL, 0}});
    expectMaterials("building_chapel-building_small_chapel1", {{resource::STONE, 100}});
    expectMaterials("building_church-building_church1", {{resource::BRICK, 100}, {resource::LIME, 2}});
    expectMaterials("building_gazebo", {{resource::WOOD, 100}, {resource::NAIL, 2}});
    expectMaterials("building_gazebo-building_gazebo2", {{resource::CLAY, 100}});
    // The missing third layer adds nothing.
    expectMaterials("building_saltworks",
                    {{resource::WOOD, 100}, {resource::NAIL, 2}, {resource::STONE, 200}, {resource::CLAY, 100}});
    // building_chapel and building_church are known kinds, but only their suffixed variants have
    // models here. An invented suffix does not fall back to the kind: building_bridge-long gives
    // nothing although building_bridge gives two entries.
    for (const char* none : {"building_chapel", "building_church", "building_chapel-other", "building_dairy",
                             "building_grain_field-wheat", "cow", "no_such_kind", "", "building_bridge-long"})
        expectMaterials(none, {});
}

// With every construction model the game lists, the catalogue has exactly
// these variants, in this order.
TEST(CatalogueManifestVariants, VariantsOfTheGamesConstructionModels)
{
    headlessMapView world;
    // These models are never loaded from files; their names alone are enough to decide the
    // variants.
    for (const str& name : builtInManifest().m_aLists[3].m_aNames)
        if (name.endsWith(str(".build"))) world.world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), name));
    buildEntityCatalogue();

    std::vector<std::string> names;
    for (const catalogue_entry& entry : gaCatalogue)
        for (const catalogue_variant& v : entry.m_aVariants) names.push_back(v.m_sName.c_str());
    // clang-format off
    const std::vector<std::string> expected = {
        "building_hata", "building_well", "building_platform", "building_windmill", "building_grain_farm",
        "building_orchard", "building_chick_farm", "building_primary_school", "building_gazebo",
        "building_gazebo-building_gazebo2", "building_tavern", "building_granary", "building_warehouse",
        "building_brewery", "building_distillery", "building_clay_pit", "building_limeworks", "building_lime_kiln",
        "building_tailor", "building_shoemaker", "building_thatchery", "building_weaver", "building_fulling_mill",
        "building_brickworks", "building_cowshed", "building_sheep_farm", "building_hay_barrack",
        "building_hay_barrack_big", "building_stable", "building_saddlery", "building_tannery",
        "building_wagon_shed", "building_cart_shed", "building_cart_parking", "building_carpenter",
        "building_smithy", "building_slaughterhouse", "building_trading_post", "building_trading_dock",
        "building_shop", "building_forestry", "building_pigsty", "building_chapel-building_small_chapel1",
        "building_church-building_church1", "building_stone_mining_camp", "building_saltworks",
        "building_smeltery", "building_rada", "building_construction_office", "building_fishery",
        "building_boatyard", "building_oil_workshop"};
    // clang-format on
    EXPECT_EQ(names, expected);
}
