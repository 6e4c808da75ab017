/*
 * Pins the saved bytes of an orchard and a hopyard, field by field. For each one the building part
 * is saved first as a frame, the fields that follow are collected in a recordTail, and the full
 * save must equal the frame with that tail behind it. Both buildings share one world, one scratch
 * path and one corner list, whose expected bytes come from the same helper.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/town/building_tree_plant.h"
#include "core/archive.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/record_layout.h"

namespace {

namespace fs = std::filesystem;

// A yard's corners: their count, then each as x and z.
void appendCorners(recordTail& tail, const chunk_array<vec2>& corners)
{
    tail.i32(corners.size());
    for (const vec2& p : corners) {
        tail.f32(p.x);
        // The second component of the vec2 is the map's z, so it follows x directly without a
        // height between them.
        tail.f32(p.y);
    }
}

} // namespace

// The orchard: its corner list, its seedling sites as references, its tree
// kind, the "Remove trees" flag and its counted tree indexes; the hopyard:
// its corner list and its counted 32-byte plants.
TEST(SavedGameLayout, OrchardAndHopyardFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    const fs::path scratch = folder / "record.bin";
    const chunk_array<vec2> corners = {vec2(-140, 140), vec2(-140, -140), vec2(140, -140), vec2(140, 140)};

    auto* site = h.spawn(new ent::building_tree_plant());
    auto* orchard = h.spawn(new ent::building_orchard());
    orchard->m_aCornerPoints = corners;
    orchard->m_aSeedlingSites.push(site);
    // The empty site checks that a null reference keeps its place in the list: the count stays 2
    // and the second entry is -1.
    orchard->m_aSeedlingSites.push(nullptr);
    orchard->m_iTreeKind = ent::building_orchard::CHERRY;
    orchard->m_bRemoveTrees = true;
    orchard->m_aTreeIndexes = {4, 9};
    const std::vector<char> orchardFrame =
        savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { orchard->ent::building::save(ar); });
    recordTail orchardFields;
    appendCorners(orchardFields, corners);
    orchardFields.i32(2);
    orchardFields.i32(site->m_iSaveIndex);
    orchardFields.i32(-1);
    // The literal 14 pins the stored number of CHERRY, so renumbering the enum fails here instead
    // of changing the meaning of saved orchards.
    orchardFields.i32(14);
    orchardFields.flag(true);
    orchardFields.i32(2);
    orchardFields.i32(4);
    orchardFields.i32(9);
    EXPECT_EQ(savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { orchard->save(ar); }),
              orchardFields.after(orchardFrame));

    auto* hops = h.spawn(new ent::building_hopyard());
    hops->m_aCornerPoints = corners;
    ent::hopPlant plant{vec3(1, 2, 3), 0.95f};
    plant.m_flAngle = 120.0f;
    hops->m_aPlants.push(plant);
    const std::vector<char> hopFrame =
        savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { hops->ent::building::save(ar); });
    recordTail hopFields;
    appendCorners(hopFields, corners);
    hopFields.i32(1);
    // Eight floats of four bytes make the 32-byte plant: position, the 0.95 given at construction,
    // a zero, the angle 120 as the sixth value, then two more zeros.
    for (float v : {1.0f, 2.0f, 3.0f, 0.95f, 0.0f, 120.0f, 0.0f, 0.0f}) hopFields.f32(v);
    EXPECT_EQ(savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { hops->save(ar); }),
              hopFields.after(hopFrame));
}
