#pragma once
// The construction variants of a kind: one per loaded construction model,
// each with the total materials its stages call for.

#include "core/chunk_array.h"
#include "core/str.h"
#include "ent/resource.h"

class worldAssets;
struct catalogue_entry;

struct catalogue_variant {
    str m_sName;                             // the type name that selects it: "building_chapel-building_small_chapel1"
    chunk_array<ent::resource> m_aMaterials; // in order of first appearance
};

// Rebuilds the entry's variants from the loaded ".build" models; with no
// model list only the village house, whose materials are fixed, gets one.
void buildConstructionVariants(catalogue_entry& entry, const worldAssets* models);

// A copy of the materials of the variant a type name selects; empty when none.
chunk_array<ent::resource> getConstructionResources(const str& typeName);
