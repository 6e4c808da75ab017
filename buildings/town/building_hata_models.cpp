/*
 * Keeps the fixed measures of the house bodies and roof chimneys, and turns model file names into
 * indexes of the current world's model list. hataModels::get() fills one shared table through
 * lookUpNumbered() and lookUp(), then returns that same table until the world or its model count
 * changes. Without a world the entries are -1, which modelAt() answers with null, so a table entry
 * can be passed on to it unchecked.
 */
#include "buildings/town/building_hata_models.h"

#include <cstdio>

#include "assets/model.h"
#include "world/world_state.h"

namespace {

// clang-format off
const hataBody kBodies[5] = {
    {1.0f, {-43, 0, 24}, {-42, 0, -38},
     {{{-28.88f, 0, -35.65f}, 0, true}, {{-28.88f, 0, 10.54f}, 0, false}, {{-28.88f, 0, 30.92f}, 0, false},
      {{-16.69f, 0, 49.22f}, 90, false}, {{10.21f, 0, 49.22f}, 90, false}, {{29.21f, 0, -4.95f}, 180, true}},
     6, {-55, 0, -10}, {{-55, 0, 61}, {-55, 0, -61}, {40, 0, -61}, {40, 0, 61}}},
    {1.0f, {-42, 0, 30}, {-42, 0, -38},
     {{{-29.5f, 0, 17.55f}, 0, false}, {{-29.5f, 0, 36.03f}, 0, false}, {{-15.64f, 0, 50.34f}, 90, false},
      {{8.48f, 0, 50.34f}, 90, false}, {{29.5f, 0, 0.88f}, 180, true}, {}},
     5, {-70, 0, -3}, {{-50, 0, 60}, {-50, 0, -60}, {40, 0, -60}, {40, 0, 60}}},
    {1.15f, {-48, 0, 30}, {-48, 0, -30},
     {{{-21.93f, 0, 26.98f}, 0, false}, {{-7.52f, 0, 50.48f}, 90, false}, {{14.7f, 0, 50.48f}, 90, false},
      {{36.91f, 0, 33.34f}, 180, true}, {{36.91f, 0, 2.07f}, 180, true}, {}},
     5, {-60, 0, 0}, {{-55, 0, 64}, {-55, 0, -62}, {50, 0, -62}, {50, 0, 64}}},
    {1.13f, {-48, 0, 32}, {-48, 0, -28},
     {{{-22.81f, 0, -34.22f}, 0, false}, {{-2.47f, 0, 49.31f}, 90, true}, {{36.04f, 0, 5.22f}, 180, true},
      {{36.04f, 0, -27.85f}, 180, true}, {{10.99f, 0, -51.26f}, 270, false}, {}},
     5, {-60, 0, 2}, {{-55, 0, 62}, {-55, 0, -61}, {50, 0, -61}, {50, 0, 62}}},
    {0.97f, {-42, 0, 30}, {-42, 0, -38},
     {{{-29.21f, 0, 13.38f}, 0, false}, {{-29.21f, 0, 37.46f}, 0, false}, {{-15.25f, 0, 50.31f}, 90, false},
      {{8.84f, 0, 50.31f}, 90, false}, {{29.67f, 0, 0.32f}, 180, true}, {}},
     5, {-70, 0, -3}, {{-50, 0, 62}, {-50, 0, -65}, {40, 0, -65}, {40, 0, 62}}},
};
// clang-format on

const vec3 kChimneys[7] = {{9.3f, 75.5f, 5.65f}, {4.9f, 83.0f, -0.2f}, {-0.2f, 77.4f, -0.2f}, {-0.3f, 77.5f, 0.2f},
                           {0.0f, 75.6f, -2.2f}, {6.0f, 77.5f, 27.3f}, {-0.2f, 76.2f, 4.6f}};

// The position here is the position in m_aiPlant, so the null entries at 5 and 6 must stay to keep
// the later names in their slots; both are stored as -1.
const char* const kPlantModels[12] = {"plant_onion.tst",
                                      "plant_cucumber.tst",
                                      "plant_beet.tst",
                                      "plant_cabbage.tst",
                                      "plant_carrot.tst",
                                      nullptr,
                                      nullptr,
                                      "plant_garlic.tst",
                                      "plant_horseradish.tst",
                                      "plant_marrow.tst",
                                      "plant_peas.tst",
                                      "plant_pumpkin.tst"};

// The name is tested before a str is made from it, because kPlantModels holds null entries.
int lookUp(const char* name) { return name && gpWorld ? gpWorld->m_assets.getModelIndex(str(name)) : -1; }

// N is deduced from the table, so the loop fills exactly its length. With first = 1 and %02d slot
// 0 asks for number 01; with first = 0 and %03d it asks for 000.
template <int N>
void lookUpNumbered(int (&out)[N], const char* pattern, int first)
{
    char name[96];
    for (int i = 0; i < N; ++i) {
        std::snprintf(name, sizeof(name), pattern, i + first);
        out[i] = lookUp(name);
    }
}

} // namespace

// The pointer carries no length, so the caller must keep its index within 0 to 4, as
// houseOutline() does by clamping.
const hataBody* hataBodies() { return kBodies; }
const vec3* hataChimneys() { return kChimneys; }

const hataModels& hataModels::get()
{
    static hataModels tables;
    static const void* lookedUpFor = nullptr;
    // No real count is -1, so the first call fills the table even when there is no world and count
    // is 0.
    static int modelCount = -1;
    const int count = gpWorld ? gpWorld->m_assets.m_aModels.size() : 0;
    // The count is compared as well as the pointer: models added later, or a new world at an old
    // one's address with another number of models, would otherwise leave stale indexes.
    if (lookedUpFor == gpWorld && modelCount == count) return tables;
    lookedUpFor = gpWorld;
    modelCount = count;
    lookUpNumbered(tables.m_aiBase, "building_hata_base_%02d.tst", 1);
    lookUpNumbered(tables.m_aiBaseLod, "building_hata_base_%02d_lod.tst", 1);
    lookUpNumbered(tables.m_aiBaseBuild, "building_hata_base_%02d.build", 1);
    lookUpNumbered(tables.m_aiRoof, "building_hata_roof_%02d.tst", 1);
    lookUpNumbered(tables.m_aiRoofBuild, "building_hata_roof_%02d.build", 1);
    lookUpNumbered(tables.m_aiDoor, "building_hata_doorway_%03d.tst", 0);
    lookUpNumbered(tables.m_aiSmallWindow, "building_hata_window_s_%03d.tst", 0);
    lookUpNumbered(tables.m_aiMediumWindow, "building_hata_window_m_%03d.tst", 0);
    lookUpNumbered(tables.m_aiFlowerbed, "flowerbed%02d.tst", 1);
    lookUpNumbered(tables.m_aiBeehive, "beehive%02d.tst", 1);
    tables.m_iFenceShards = lookUp("fence_cherepok.tst");
    for (int i = 0; i < 12; ++i) tables.m_aiPlant[i] = lookUp(kPlantModels[i]);
    return tables;
}

const model* hataModels::modelAt(int index)
{
    if (!gpWorld || index < 0 || index >= gpWorld->m_assets.m_aModels.size()) return nullptr;
    return gpWorld->m_assets.m_aModels[index];
}
