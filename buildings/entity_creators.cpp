#include "buildings/entity_creators.h"

#include "buildings/building_resource.h"
#include "buildings/catalogue.h"
#include "core/log.h"
#include "ent/bird.h"
#include "ent/cart.h"
#include "ent/chumak_wagon.h"
#include "ent/citizen.h"
#include "ent/duck.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "ent/messenger.h"
#include "ent/particle_emitter.h"
#include "ent/particle_once.h"
#include "ent/stone_cart.h"
#include "ent/trading_boat.h"

namespace {

template <class T>
ent::base* create() {
    return new T();
}

struct creatorRow {
    const char* m_szKind;
    ent::base* (*m_fnCreate)();
};

// One row per kind whose class exists; each class adds its own row.
const creatorRow kCreators[] = {
    {"building_resource", &create<ent::building_resource>},
    {"particle_emitter", &create<ent::particle_emitter>},
    {"particle_once", &create<ent::particle_once>},
    {"citizen", &create<ent::citizen>},
    {"cow", &create<ent::cow>},
    {"chick", &create<ent::chick>},
    {"pig", &create<ent::pig>},
    {"horse", &create<ent::horse>},
    {"sheep", &create<ent::sheep>},
    {"bird", &create<ent::bird>},
    {"duck", &create<ent::duck>},
    {"messenger", &create<ent::messenger>},
    {"cart", &create<ent::cart>},
    {"stone_cart", &create<ent::stone_cart>},
    {"horse_wagon", &create<ent::horse_wagon>},
    {"chumak_wagon", &create<ent::chumak_wagon>},
    {"trading_boat", &create<ent::trading_boat>},
};

} // namespace

entityCreator findEntityCreator(const str& kind) {
    for (const creatorRow& row : kCreators)
        if (kind == row.m_szKind) return row.m_fnCreate;
    return {};
}

ent::base* createCatalogueEntity(const str& kind) {
    const catalogue_entry* entry = findCatalogueEntry(kind);
    if (!entry) {
        logLine("ERROR: unknown entity class \"%s\"", kind.c_str());
        return nullptr;
    }
    if (!entry->m_fnCreator) {
        logLine("ERROR: entity class \"%s\" cannot be created yet", kind.c_str());
        return nullptr;
    }
    return entry->m_fnCreator();
}
