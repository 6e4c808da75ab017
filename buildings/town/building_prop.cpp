/*
 * Resolves the fixed list of prop models to indices and starts the prop as the first of them,
 * unless it already has a part.
 */
#include "buildings/town/building_prop.h"

#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent {

namespace {

const char* const kPropModels[building_prop::MODEL_COUNT] = {
    "cube.tst",        "prop_plant1.tst",  "prop_plant2.tst",  "prop_plant3.tst",       "prop_plant4.tst",
    "latattya.tst",    "stone06.tst",      "stone07.tst",      "stone08.tst",           "stone09.tst",
    "baidak.tst",      "market01.tst",     "market02.tst",     "market03.tst",          "market04.tst",
    "market05.tst",    "market06.tst",     "market07.tst",     "prop_basket.tst",       "prop_crate.tst",
    "prop_crate2.tst", "prop_barrel1.tst", "prop_barrel2.tst", "prop_chicken_cell.tst", "citizen_fake_plough.tst",
    "plough_cows.tst", "plough.tst",
};

} // namespace

void building_prop::init()
{
    m_iVariant = 0;
    m_bNoConstruction = true;
    m_aModels.clear();
    // Without a world each entry becomes -1, so m_aModels still has MODEL_COUNT entries in table
    // order. Clearing it first keeps a second init from doubling the list.
    for (const char* name : kPropModels) m_aModels.push(gpWorld ? gpWorld->m_assets.getModelIndex(str(name)) : -1);
    if (m_aParts.isEmpty()) m_aParts.push(new buildingPart(m_aModels[0], -1, 1, vec3(), 0.0f, -1));
}

} // namespace ent
