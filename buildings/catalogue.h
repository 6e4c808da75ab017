#pragma once
// The registry of every kind of world entity: its type name (the class name
// without the namespace, also the save key), the texts the interface shows,
// the creator that makes one and its construction variants. Built once at
// start-up, after the models are loaded and the language is chosen; read-only
// afterwards.

#include "buildings/construction_variants.h"
#include "buildings/entity_creators.h"
#include "core/chunk_array.h"
#include "core/str.h"

namespace ent {
class base;
}

struct catalogue_entry {
    str m_sName;
    wstr m_sTitle;       // translated once when the catalogue is finished
    wstr m_sDescription; // likewise
    entityCreator m_fnCreator;
    chunk_array<catalogue_variant> m_aVariants;
    wstr m_sHelpTextEn;
    wstr m_sHelpTextUk;
};

extern chunk_array<catalogue_entry> gaCatalogue;

// Registers every kind in order, translates titles and descriptions and
// builds the construction variants from the world's loaded models. Building
// it again starts from an empty catalogue.
void buildEntityCatalogue();

// Help texts of the first entry named exactly `name`; no such entry, no change.
void setCatalogueHelpTextEn(const str& name, const wstr& text);
void setCatalogueHelpTextUk(const str& name, const wstr& text);

// Texts by type name; some kinds also match type names that carry a variant
// suffix ("building_hata-fenceless"). No match gives an empty text.
wstr getCatalogueTitle(const str& typeName);
wstr getCatalogueDescription(const str& typeName);
// In Ukrainian when that is the current language, else in English.
wstr getCatalogueHelpText(const str& typeName);

// The first entry named exactly `name`, null when none. Type names come from
// saved games: they are only compared, never used to build paths.
const catalogue_entry* findCatalogueEntry(const str& name);
// The first entry that matches `typeName` exactly, or whose name is one of
// `prefixKinds` and starts `typeName`.
const catalogue_entry* matchCatalogueEntry(const str& typeName, std::initializer_list<const char*> prefixKinds);

// A new entity of the catalogue's class, not initialised and in no list;
// null (with a log line) for a class the catalogue cannot make.
ent::base* createEnt(const str& className);
