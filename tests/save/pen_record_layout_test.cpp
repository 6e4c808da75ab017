/*
 * Pins the saved layout of three farm buildings, two of them across save versions. As the expected
 * record, each test takes the building part saved alone and appends the farm's own values through
 * recordTail. Both saves use the same version, so whatever the building part does for that version
 * is the same on either side. Only the order, the number and the version limits of the farm's own
 * fields are left to differ.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "core/archive.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/record_layout.h"

namespace {

namespace fs = std::filesystem;

} // namespace

// The pigsty: countdown, deadline, limit, the delivering trader, the pigs as
// a counted reference list and the pigs ordered; the incoming pigs follow
// from version 460 only.
TEST(SavedGameLayout, PigstyFieldsFollowTheBuildingRecordWithTheIncomingListFrom460)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* kept = h.spawn(new ent::pig());
    auto* coming = h.spawn(new ent::pig());
    auto* pen = h.spawn(new ent::building_pigsty());
    // The numbers all differ, so two fields written in the wrong order cannot pass unnoticed.
    pen->m_flBreedingCountdown = 0.25f;
    pen->m_flShortageDeadline = 300.0f;
    pen->m_iLivestockLimit = 12;
    pen->m_aPigs = {kept};
    pen->m_iPigsOrdered = 2;
    pen->m_aIncomingAnimals = {coming};
    const fs::path scratch = folder / "record.bin";
    // The last version without the incoming list and the first one with it. The tail has seven
    // values at 459 and nine at 460.
    for (const int32_t version : {ent::building_pigsty::VERSION_INCOMING - 1, ent::building_pigsty::VERSION_INCOMING}) {
        SCOPED_TRACE(version);
        // Saved anew for each version, and with the base class named so that the pigsty's own save
        // is not called.
        const std::vector<char> frame =
            savedRecordBytes(w, scratch, version, [&](archive& ar) { pen->ent::building::save(ar); });
        recordTail tail;
        tail.f32(0.25f);
        tail.f32(300.0f);
        tail.i32(12);
        // No trader is delivering, and an absent reference is saved as -1.
        tail.i32(-1);
        tail.i32(1);
        // The test never assigns this index itself, so it reads it only after the frame has been
        // saved.
        tail.i32(kept->m_iSaveIndex);
        tail.i32(2);
        // The incoming list comes last, so an older record is the same up to this point and just
        // ends earlier.
        if (version >= ent::building_pigsty::VERSION_INCOMING) {
            tail.i32(1);
            tail.i32(coming->m_iSaveIndex);
        }
        EXPECT_EQ(savedRecordBytes(w, scratch, version, [&](archive& ar) { pen->save(ar); }), tail.after(frame));
    }
    // Drops the references to the pigs while they are still alive, before the world goes away.
    pen->m_aPigs.clear();
    pen->m_aIncomingAnimals.clear();
}

// The chicken coop: its two timers, the limits, the relocation numbers and
// target, the delivering trader, the chickens and the chickens ordered.
TEST(SavedGameLayout, ChickFarmFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* hen = h.spawn(new ent::chick());
    // The target is a second coop in the same world, so that it has an index the record can refer
    // to.
    auto* target = h.spawn(new ent::building_chick_farm());
    auto* coop = h.spawn(new ent::building_chick_farm());
    coop->m_flShortageDeadline = 40.0f;
    coop->m_flNextLayTime = 50.0f;
    coop->m_iLivestockLimit = 20;
    coop->m_iHatchlingsLimit = 6;
    coop->m_iRelocateAdults = 3;
    coop->m_iRelocateHatchlings = 1;
    coop->m_iExpectedChickens = 2;
    coop->m_pRelocationTarget = target;
    coop->m_aChickens = {hen};
    coop->m_iChickensOrdered = 5;
    const fs::path scratch = folder / "record.bin";
    // Only the current version is used, as this test is about the order of the fields and not
    // about version limits.
    const std::vector<char> frame =
        savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { coop->ent::building::save(ar); });
    recordTail tail;
    tail.f32(40.0f);
    tail.f32(50.0f);
    // In order: the livestock limit, the hatchling limit, the adults and hatchlings to relocate,
    // and the chickens expected.
    for (int32_t n : {20, 6, 3, 1, 2}) tail.i32(n);
    tail.i32(target->m_iSaveIndex);
    // The trader's place is kept with -1 even when there is none, so the chicken count that
    // follows does not move.
    tail.i32(-1);
    tail.i32(1);
    tail.i32(hen->m_iSaveIndex);
    tail.i32(5);
    EXPECT_EQ(savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { coop->save(ar); }), tail.after(frame));
    coop->m_aChickens.clear();
    coop->m_pRelocationTarget = nullptr;
}

// The slaughterhouse's four boxes: sheep from version 440, horses from 340.
TEST(SavedGameLayout, SlaughterhouseBoxesFollowTheirVersionGates)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* house = h.spawn(new ent::building_slaughterhouse());
    house->m_bTakeCows = true;
    // The one box left off. Its 0 shows where the sheep flag sits among the ones.
    house->m_bTakeSheep = false;
    house->m_bTakePigs = true;
    house->m_bTakeHorses = true;
    const fs::path scratch = folder / "record.bin";
    const struct {
        int32_t version;
        // One byte for each box. Version 339 has two, 340 adds the horses, and from 440 the sheep
        // flag is second, not last: 1, 0, 1, 1. Code reading an older record must therefore skip
        // that place and not just stop early.
        std::vector<char> flags;
    } cases[] = {{339, {1, 1}}, {340, {1, 1, 1}}, {440, {1, 0, 1, 1}}, {SAVE_VERSION, {1, 0, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<char> frame =
            savedRecordBytes(w, scratch, c.version, [&](archive& ar) { house->ent::building::save(ar); });
        recordTail tail;
        // The bytes are given directly, since each box is saved as a single 0 or 1.
        tail.bytes = c.flags;
        EXPECT_EQ(savedRecordBytes(w, scratch, c.version, [&](archive& ar) { house->save(ar); }), tail.after(frame));
    }
}
