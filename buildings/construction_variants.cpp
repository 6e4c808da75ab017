/*
 * Works out which construction variants a catalogue entry offers and what materials they need.
 * Loaded models supply build stages, whose amounts are summed by resource type into a variant's
 * list, with nails and lime added in proportion to wood and brick. The results are stored in the
 * entry, and the lookup by type name reads them from gaCatalogue, so an entry must be built before
 * its materials can be found. The village house and the bridge bypass the models.
 */
#include "buildings/construction_variants.h"

#include "assets/world_assets.h"
#include "buildings/catalogue.h"

#include <cstring>

namespace {

using ent::resource;

// Kinds that have a construction model besides the one under their own name.
const char* extraModelOf(const str& kind)
{
    if (kind == "building_chapel") return "building_small_chapel1";
    if (kind == "building_church") return "building_church1";
    if (kind == "building_gazebo") return "building_gazebo2";
    return nullptr;
}

// The village house's materials do not depend on its models.
chunk_array<resource> villageHouseMaterials()
{
    return {{resource::WOOD, 4200.0f, false, false},
            {resource::NAIL, 90.0f, false, false},
            {resource::CLAY, 1200.0f, false, false},
            {resource::THATCH, 400.0f, false, false}};
}

// Merges by type, so a type occurs once in the list and keeps the place where it first appeared.
void addMaterial(chunk_array<resource>& materials, resource::type type, float amount)
{
    for (resource& record : materials)
        if (record.m_eType == type) {
            record.m_flAmount += amount;
            return;
        }
    materials.push(resource{type, amount, false, false});
}

// Wood brings its nails and brick its lime: 2 % of the stage's amount each.
float companionShare(float amount) { return static_cast<float>(static_cast<double>(amount * 2.0f) * 0.01); }

// Adds to what the list already holds, so several model files can feed one variant. Wood stages of
// 100 and 50 give 150 wood and 2 + 1 = 3 nails.
void addStages(chunk_array<resource>& materials, const model& m)
{
    // The negated comparison also drops a NaN amount, which would otherwise spoil the running
    // total.
    for (const buildStage& stage : m.m_aBuildStages) {
        // Stage materials come from model files; only known types count.
        if (!(stage.m_flAmount > 0.0f) || stage.m_iResource == resource::NONE ||
            !resource::isValidType(stage.m_iResource))
            continue;
        const auto type = static_cast<resource::type>(stage.m_iResource);
        addMaterial(materials, type, stage.m_flAmount);
        if (type == resource::WOOD) addMaterial(materials, resource::NAIL, companionShare(stage.m_flAmount));
        if (type == resource::BRICK) addMaterial(materials, resource::LIME, companionShare(stage.m_flAmount));
    }
}

const model* findModel(const worldAssets* models, const str& file)
{
    if (!models) return nullptr;
    const int index = models->getModelIndex(file);
    return index < 0 ? nullptr : models->m_aModels[index];
}

// The saltworks is spread over four files whose stages add up to one variant.
chunk_array<str> modelFilesOf(const str& kind, const str& candidate)
{
    chunk_array<str> files{candidate + str(".build")};
    if (kind == "building_saltworks") {
        files.push(str("building_saltworks_layer2_industrial.build"));
        files.push(str("building_saltworks_layer3_buildings.build"));
        files.push(str("building_saltworks_layer4_industrial.build"));
    }
    return files;
}

} // namespace

void buildConstructionVariants(catalogue_entry& entry, const worldAssets* models)
{
    const str& kind = entry.m_sName;
    const bool villageHouse = kind == "building_hata";
    chunk_array<str> candidates{kind};
    if (const char* extra = extraModelOf(kind)) candidates.push(str(extra));

    entry.m_aVariants = chunk_array<catalogue_variant>();
    for (int i = 0; i < candidates.size(); ++i) {
        // The candidate's main file decides whether the variant exists; a saltworks layer that is
        // not loaded merely adds nothing.
        if (!villageHouse && !findModel(models, candidates[i] + str(".build"))) continue;
        catalogue_variant variant;
        // getConstructionResources compares against this exact spelling, so both must change
        // together.
        variant.m_sName = i == 0 ? kind : kind + str("-") + candidates[i];
        if (villageHouse) {
            variant.m_aMaterials = villageHouseMaterials();
        } else {
            for (const str& file : modelFilesOf(kind, candidates[i]))
                if (const model* m = findModel(models, file)) addStages(variant.m_aMaterials, *m);
        }
        entry.m_aVariants.push(variant);
    }
}

chunk_array<ent::resource> getConstructionResources(const str& typeName)
{
    // A bridge's amounts follow its length; the site works them out itself.
    if (typeName == "building_bridge")
        return {{resource::WOOD, 0.0f, false, false}, {resource::NAIL, 0.0f, false, false}};

    // Whatever follows the prefix, such a name gets the house's single variant.
    const bool villageHouse = typeName.startsWith(str("building_hata"));
    for (const catalogue_entry& entry : gaCatalogue) {
        // The prefix test admits names with a suffix, such as that of the chapel's extra model.
        // The variant's full name must still match below, so an unknown suffix ends in the empty
        // list.
        bool candidate = entry.m_sName == typeName;
        for (const char* kind : {"building_hata", "building_chapel", "building_gazebo", "building_church"})
            candidate = candidate || (entry.m_sName == kind && typeName.startsWith(entry.m_sName));
        if (!candidate) continue;
        for (const catalogue_variant& variant : entry.m_aVariants)
            if (variant.m_sName == typeName || (villageHouse && variant.m_sName == "building_hata"))
                return variant.m_aMaterials;
    }
    return {};
}
