/*
 * Exercises the table of door leaves in a headless level: how slots are handed out, freed and
 * reused, which records are sent to the GPU, and how the table is saved and loaded. The fixture
 * puts a recorder in place of the level's GPU seam, so each test can ask which slots were uploaded
 * and compare the bytes sent with the table. Slots are identified by their index, and a leaf may
 * point to a partner leaf that is freed along with it. Uploads pile up in the recorder until a
 * test clears them or reads them through the fixture, so a test that counts uploads must first
 * drop those made by its own setup.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/archive.h"
#include "ent/door_instance.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/temp_path.h"
#include "world/door_instances.h"
#include "world/gpu_seam.h"

namespace {

// An arbitrary buffer id. Uploads are only recorded, so it just has to match the target that the
// recorded calls carry.
constexpr uint32_t kDoorBuffer = 7;
// Radians in one degree. Doors are created with angles in degrees but hold them in radians, so
// dividing a stored angle by this gives degrees again.
constexpr float kDeg = static_cast<float>(M_PI / 180.0);

// A level whose door uploads are recorded instead of sent.
class DoorTable : public ::testing::Test {
protected:
    // The id must be in place before the first leaf is added, because uploadedSlots() expects it
    // as the target of each recorded upload.
    void SetUp() override { w().m_iDoorInstanceVBO = kDoorBuffer; }

    uiMapView& w() { return h.world(); }
    DoorInstance* add(bool secondLeaf = false) { return addDoorInstance(vec3(1, 2, 3), 0.0f, secondLeaf, 0); }
    // A null leaf shows up as -1, so a refused add fails a comparison with readable output instead
    // of crashing.
    std::vector<int> slotsOf(const std::vector<DoorInstance*>& leaves)
    {
        std::vector<int> slots;
        for (const DoorInstance* d : leaves) slots.push_back(d ? d->m_iIndex : -1);
        return slots;
    }
    // The slots uploaded since the last look, in order; the last upload of
    // each slot must have sent the record as the table now holds it.
    std::vector<int> uploadedSlots()
    {
        std::vector<int> slots;
        // Holds pointers into the recorder's call list, so the comparison below has to finish
        // before that list is cleared.
        std::map<int, const recordingGpuSeam::call*> last;
        for (const recordingGpuSeam::call& c : seam.m_aCalls) {
            EXPECT_EQ(c.m_iTarget, kDoorBuffer);
            EXPECT_EQ(c.m_aBytes.size(), sizeof(DoorInstance));
            // Uploads are one whole record each, so the byte offset divided by the record size
            // gives the slot: an offset of two records is slot 2.
            const int slot = static_cast<int>(c.m_iOffset / sizeof(DoorInstance));
            slots.push_back(slot);
            // A later upload of the same slot replaces the earlier one, since an older upload may
            // rightly differ from what the table holds now.
            last[slot] = &c;
        }
        for (const auto& [slot, c] : last)
            EXPECT_EQ(std::memcmp(c->m_aBytes.data(), w().m_aDoors.at(slot), sizeof(DoorInstance)), 0)
                << "slot " << slot;
        seam.m_aCalls.clear();
        return slots;
    }

    headlessMapView h;
    recordingGpuSeam seam;
    // Declared last because it refers to both members above: it is built after them and destroyed
    // before them, so the seam is taken out while world and recorder still exist.
    scopedSeam<gpuSeam> installed{h.world().m_seams, seam};
};

struct slotCase {
    const char* name;
    // Runs on a level that has handed out five leaves (slots 0 to 4).
    std::function<void(uiMapView&, std::vector<DoorInstance*>&)> before;
    // The slots expected from the adds that follow; its length also sets how many leaves are
    // added.
    std::vector<int> nextSlots;
    // The count is a high-water mark, not the number of live leaves. With slots 3 and 4 freed out
    // of five, three adds take 3, 4 and 5, and the count goes from 5 to 6 only.
    int usedAfter;
};

TEST_F(DoorTable, SlotsAreHandedOutInOrderAndFreedOnesAreTakenFirst)
{
    // clang-format off
    const slotCase cases[] = {
        {"nothing freed", [](uiMapView&, std::vector<DoorInstance*>&) {}, {5, 6}, 7},
        {"a building's leaves in 3 and 4 freed",
         [](uiMapView&, std::vector<DoorInstance*>& leaves) {
             // Linking the two leaves makes the single removal of leaf 3 free slot 4 as well.
             leaves[3]->m_pPartner = leaves[4];
             removeDoorInstance(leaves[3]);
         },
         {3, 4, 5}, 6},
        {"freed out of order", [](uiMapView&, std::vector<DoorInstance*>& leaves) {
             // Slot 4 is freed before slot 1, yet 1 is expected back first: the lowest free slot
             // wins, not the one freed first or last.
             removeDoorInstance(leaves[4]);
             removeDoorInstance(leaves[1]);
         },
         {1, 4, 5}, 6},
        {"a new level after freeing", [](uiMapView& world, std::vector<DoorInstance*>& leaves) {
             removeDoorInstance(leaves[2]);
             resetDoorSlots(world);
         },
         {0, 1, 2}, 3},
    };
    // clang-format on
    for (const slotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one level, so each must start with numbering back at slot 0.
        resetDoorSlots(w());
        std::vector<DoorInstance*> leaves;
        for (int i = 0; i < 5; ++i) {
            leaves.push_back(add());
            // An opened leaf lets the later checks catch a reused slot that still carries its
            // former leaf's state.
            leaves.back()->open();
        }
        EXPECT_EQ(slotsOf(leaves), (std::vector<int>{0, 1, 2, 3, 4}));
        // Opening moves nothing yet, so it sends nothing.
        seam.m_aCalls.clear();
        c.before(w(), leaves);
        std::vector<DoorInstance*> next;
        // Position, angle and kind all differ from those of add(), so leftovers from the earlier
        // leaf would show.
        for (size_t i = 0; i < c.nextSlots.size(); ++i) next.push_back(addDoorInstance(vec3(7, 8, 9), 45.0f, false, 2));
        EXPECT_EQ(slotsOf(next), c.nextSlots);
        EXPECT_EQ(w().m_iDoorSlotsUsed, c.usedAfter);
        for (const DoorInstance* d : next) {
            EXPECT_EQ(d->m_eState, DoorInstance::CLOSED);
            EXPECT_EQ(d->m_flAngle, d->m_flClosedAngle);
            EXPECT_EQ(d->m_pPartner, nullptr);
            EXPECT_EQ(d->m_vPos.y, 8.0f);
        }
        // Called for its own checks and to empty the recorder for the next case; the slot list is
        // not needed here.
        uploadedSlots();
    }
    EXPECT_EQ(w().m_aDoors.size(), DOOR_SLOTS);
}

TEST_F(DoorTable, ALeafOpensAQuarterTurnAwayFromItsClosedAngle)
{
    // The closed angle is 30 degrees for both leaves. The first opens by adding 90, to 120, and
    // the second by subtracting 90, to -60.
    DoorInstance* first = addDoorInstance(vec3(10, 0, 20), 30.0f, false, 3);
    DoorInstance* second = addDoorInstance(vec3(10, 0, 38), 30.0f, true, 3);
    EXPECT_NEAR(first->m_flClosedAngle / kDeg, 30.0f, 1e-4);
    EXPECT_NEAR(first->m_flAngle / kDeg, 30.0f, 1e-4);
    EXPECT_NEAR(first->m_flOpenAngle / kDeg, 120.0f, 1e-4);
    EXPECT_NEAR(second->m_flOpenAngle / kDeg, -60.0f, 1e-4);
    EXPECT_EQ(second->m_iKind, 3);
    EXPECT_EQ(uploadedSlots(), (std::vector<int>{0, 1}));
}

TEST_F(DoorTable, AUsedUpLevelGivesNoLeafEvenWithFreedSlots)
{
    DoorInstance* spare = add();
    removeDoorInstance(spare);
    // Sets the count by hand instead of filling the table. The spare slot stays free, which shows
    // that a full count refuses an add before any free slot is considered.
    w().m_iDoorSlotsUsed = DOOR_SLOTS;
    uploadedSlots();
    EXPECT_EQ(add(), nullptr);
    EXPECT_EQ(w().m_iDoorSlotsUsed, DOOR_SLOTS);
    EXPECT_EQ(spare->m_eState, DoorInstance::FREE);
    EXPECT_TRUE(uploadedSlots().empty());
}

TEST_F(DoorTable, RemovingADoubleDoorFreesBothLeavesAndLaysThemFarBelow)
{
    DoorInstance* first = add();
    // An unrelated leaf between the two partners, so the pair sits in slots 0 and 2 and freeing by
    // neighbouring index would be noticed.
    DoorInstance* other = add();
    DoorInstance* second = add(true);
    first->m_pPartner = second;
    seam.m_aCalls.clear();

    removeDoorInstance(first);
    for (const DoorInstance* d : {first, second}) {
        EXPECT_EQ(d->m_eState, DoorInstance::FREE);
        EXPECT_EQ(d->m_vPos.y, FREED_DOOR_HEIGHT);
        EXPECT_EQ(d->m_pPartner, nullptr);
    }
    EXPECT_EQ(other->m_eState, DoorInstance::CLOSED);
    EXPECT_EQ(uploadedSlots(), (std::vector<int>{2, 0})) << "the partner goes first";
    EXPECT_EQ(w().m_iDoorSlotsUsed, 3) << "freed slots stay in the drawn count";
}

TEST_F(DoorTable, RecordsOutsideTheTableAreLeftAlone)
{
    DoorInstance* inTable = add();
    // A record on the stack with a valid position but no slot in the table; removal must neither
    // change it nor send an upload.
    DoorInstance stray;
    stray.m_vPos = vec3(4, 5, 6);
    removeDoorInstance(&stray);
    removeDoorInstance(nullptr);
    EXPECT_EQ(stray.m_eState, DoorInstance::CLOSED);
    EXPECT_EQ(stray.m_vPos.y, 5.0f);
    EXPECT_EQ(inTable->m_eState, DoorInstance::CLOSED);
    EXPECT_EQ(uploadedSlots(), (std::vector<int>{0}));
}

// Partner links come from saved games too, where two leaves can name each
// other; taking such a pair down must end.
TEST_F(DoorTable, LeavesThatNameEachOtherAreFreedOnce)
{
    DoorInstance* a = add();
    DoorInstance* b = add();
    DoorInstance* c = add();
    a->m_pPartner = b;
    b->m_pPartner = c;
    // Closes a ring of a, b, c and back to a. Each record is sent after its partner's, so the
    // expected order is 2, 1, 0, with the walk ending at the leaf already being freed.
    c->m_pPartner = a;
    seam.m_aCalls.clear();
    removeDoorInstance(a);
    for (const DoorInstance* d : {a, b, c}) EXPECT_EQ(d->m_eState, DoorInstance::FREE);
    EXPECT_EQ(uploadedSlots(), (std::vector<int>{2, 1, 0}));
}

TEST(DoorDemolition, ADemolishedBuildingGivesBackEveryLeaf)
{
    constructionWorld w;
    testSite* b = w.site({{{ent::resource::WOOD, 100}}});
    b->m_eState = ent::building::ACTIVE;
    b->m_pDoor = addDoorInstance(vec3(0, 0, 0), 0.0f, false, 1);
    b->m_pDoor->m_pPartner = addDoorInstance(vec3(0, 0, 18), 180.0f, true, 1);
    b->m_pSecondDoor = addDoorInstance(vec3(50, 0, 0), 90.0f, false, 1);
    // The pointers are copied now because demolition clears the building's own, while the records
    // stay in the table and can still be inspected.
    DoorInstance* leaves[] = {b->m_pDoor, b->m_pDoor->m_pPartner, b->m_pSecondDoor};
    DoorInstance* neighbour = addDoorInstance(vec3(90, 0, 0), 0.0f, false, 1);
    releaseQueuedRequests(w.hw.world());

    b->startDemolish();
    ASSERT_TRUE(b->m_bDemolishing);
    EXPECT_EQ(b->m_pDoor, nullptr);
    EXPECT_EQ(b->m_pSecondDoor, nullptr);
    for (const DoorInstance* d : leaves) EXPECT_EQ(d->m_eState, DoorInstance::FREE);
    EXPECT_EQ(neighbour->m_eState, DoorInstance::CLOSED);
    // The next leaf takes the lowest freed slot, which proves that the slots are really available
    // again.
    EXPECT_EQ(addDoorInstance(vec3(), 0.0f, false, 0), leaves[0]);
}

TEST_F(DoorTable, ASavedTableComesBackIntoTheFirstSlotsWithItsCount)
{
    DoorInstance* first = addDoorInstance(vec3(1, 2, 3), 30.0f, false, 4);
    first->m_pPartner = addDoorInstance(vec3(1, 2, 21), 150.0f, true, 4);
    // Added and freed at once, this leaves a free record in slot 2 while the count stays at 3, so
    // the save includes a hole.
    removeDoorInstance(add());
    first->open();
    // Moves the leaf partway, so the saved angle and the OPENING state differ from those of a new
    // leaf.
    first->update(5.0, 0.1);
    const std::string path = processTempFile("vadrel_door_table", "doors.save");
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        saveDoorTable(w(), out);
        ASSERT_TRUE(out.close());
    }
    // A raw copy of the three used records, with slot 3 as the end. The final check compares just
    // the first 48 bytes of each.
    const std::vector<uint8_t> saved(reinterpret_cast<const uint8_t*>(w().m_aDoors.data()),
                                     reinterpret_cast<const uint8_t*>(w().m_aDoors.at(3)));

    headlessMapView other;
    other.world().m_iDoorInstanceVBO = kDoorBuffer;
    scopedSeam<gpuSeam> otherInstalled{other.world().m_seams, seam};
    seam.m_aCalls.clear();
    {
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        loadDoorTable(other.world(), in);
    }
    uiMapView& loaded = other.world();
    EXPECT_EQ(loaded.m_iDoorSlotsUsed, 3);
    ASSERT_EQ(loaded.m_aDoors.size(), DOOR_SLOTS);
    // The link must point into the loaded table, not back to the first world's record.
    EXPECT_EQ(loaded.m_aDoors[0].m_pPartner, loaded.m_aDoors.at(1));
    EXPECT_EQ(loaded.m_aDoors[0].m_eState, DoorInstance::OPENING);
    EXPECT_EQ(loaded.m_aDoors[0].m_flAngle, first->m_flAngle);
    EXPECT_EQ(loaded.m_aDoors[2].m_eState, DoorInstance::FREE);
    ASSERT_EQ(seam.m_aCalls.size(), 1u) << "one transfer for the whole section";
    EXPECT_EQ(seam.m_aCalls[0].m_iOffset, 0u);
    EXPECT_EQ(seam.m_aCalls[0].m_aBytes.size(), 3 * sizeof(DoorInstance));
    EXPECT_EQ(std::memcmp(seam.m_aCalls[0].m_aBytes.data(), loaded.m_aDoors.data(), 3 * sizeof(DoorInstance)), 0);
    // Partner pointers differ between the worlds; the rest of each record does not.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(saved.data() + i * sizeof(DoorInstance), loaded.m_aDoors.at(i), 48), 0) << i;
}

TEST_F(DoorTable, ASavedCountBeyondTheTableIsRefusedAndTheTableKept)
{
    add();
    add();
    const std::string path = processTempFile("vadrel_door_table", "too_many_doors.save");
    // One above the largest allowed count and one below zero, the nearest bad values on both
    // sides.
    for (const int32_t count : {DOOR_SLOTS + 1, -1}) {
        {
            archive out(wstr(path.c_str()), FILE_WRITE);
            out.writeInt(count);
            ASSERT_TRUE(out.close());
        }
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        EXPECT_THROW(loadDoorTable(w(), in), int) << count;
        EXPECT_EQ(w().m_iDoorSlotsUsed, 2);
    }
    // A section that ends early throws before the table changes.
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        // A valid count of one with no record after it, so the failure comes from reading the
        // record and not from the count check.
        out.writeInt(int32_t{1});
        ASSERT_TRUE(out.close());
    }
    archive in(wstr(path.c_str()), FILE_READ_LOOSE);
    EXPECT_THROW(loadDoorTable(w(), in), int);
    EXPECT_EQ(w().m_iDoorSlotsUsed, 2);
    // The height given by add(), showing that slot 0 was not overwritten by the failed load.
    EXPECT_EQ(w().m_aDoors[0].m_vPos.y, 2.0f);
}

} // namespace
