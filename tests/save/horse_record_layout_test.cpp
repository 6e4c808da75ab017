/*
 * Builds the expected bytes of a saved stable and a saved wagon shed by hand and compares them
 * with what the buildings really write. Each test sets fields on a spawned building, records the
 * base building part alone as the frame, lists the building's own fields in order through
 * recordTail, and requires the full record to equal the frame followed by that tail. A field
 * added, dropped, moved or resized in either save method therefore fails here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "core/archive.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/record_layout.h"

namespace {

namespace fs = std::filesystem;

} // namespace

// The stable: countdown, deadline, the breeding switch, then the bought,
// kept and incoming horses as counted reference lists.
TEST(SavedGameLayout, StableFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* bought = h.spawn(new ent::horse());
    auto* kept = h.spawn(new ent::horse());
    auto* coming = h.spawn(new ent::horse());
    auto* stable = h.spawn(new ent::building_stable());
    stable->m_flBreedingCountdown = 0.5f;
    stable->m_flShortageDeadline = 99.0f;
    stable->m_bBreedHorses = false;
    stable->m_aBoughtHorses = {bought};
    stable->m_aHorses = {kept};
    stable->m_aIncomingAnimals = {coming};
    const fs::path scratch = folder / "record.bin";
    // The qualified call skips virtual dispatch, so only the base part is written. It has to run
    // on the same stable with the fields already set, so that both records start alike.
    const std::vector<char> frame =
        savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { stable->ent::building::save(ar); });
    recordTail tail;
    tail.f32(0.5f);
    tail.f32(99.0f);
    tail.flag(false);
    // Each list holds one horse, so each is written as the count 1 and then that horse's save
    // index.
    for (ent::horse* one : {bought, kept, coming}) {
        tail.i32(1);
        tail.i32(one->m_iSaveIndex);
    }
    EXPECT_EQ(savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { stable->save(ar); }), tail.after(frame));
    // Lets go of the horses before the world is destroyed at the end of the scope.
    stable->m_aBoughtHorses.clear();
    stable->m_aHorses.clear();
    stable->m_aIncomingAnimals.clear();
}

// The wagon shed: three slot records, the deadline, the incoming horses,
// the three switches and the minimum fullness.
TEST(SavedGameLayout, WagonShedFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* wagon = h.spawn(new ent::horse_wagon());
    auto* coming = h.spawn(new ent::horse());
    auto* shed = h.spawn(new ent::building_wagon_shed());
    shed->m_aVehicleSlots[1].m_pVehicle = wagon;
    shed->m_aVehicleSlots[2].m_bAwaitingVehicle = true;
    shed->m_flShortageDeadline = 12.0f;
    shed->m_aIncomingAnimals = {coming};
    shed->m_bRegularDeliveries = false;
    shed->m_flMinWagonFullness = 0.75f;
    const fs::path scratch = folder / "record.bin";
    const std::vector<char> frame =
        savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { shed->ent::building::save(ar); });
    recordTail tail;
    for (int slot = 0; slot < 3; ++slot) {
        // Each slot differs in one place: slot 0 is empty, slot 1 holds the wagon and slot 2 has
        // the waiting flag, so swapped slots would show. A missing reference is written as -1.
        tail.i32(slot == 1 ? wagon->m_iSaveIndex : -1);
        tail.i32(-1);
        tail.flag(slot == 2);
        tail.flag(false);
        tail.flag(false);
        tail.i32(-1);
        tail.i32(-1);
    }
    tail.f32(12.0f);
    tail.i32(1);
    tail.i32(coming->m_iSaveIndex);
    // The test sets only the switch that is false here; the two true ones are what a new shed
    // starts with.
    tail.flag(true);
    tail.flag(false);
    tail.flag(true);
    tail.f32(0.75f);
    EXPECT_EQ(savedRecordBytes(w, scratch, SAVE_VERSION, [&](archive& ar) { shed->save(ar); }), tail.after(frame));
    shed->m_aVehicleSlots[1].m_pVehicle = nullptr;
    shed->m_aIncomingAnimals.clear();
}
