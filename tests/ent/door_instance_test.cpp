/*
 * Drives door leaves through opening, waiting and closing, and checks how they are uploaded, saved
 * and loaded. Some tests let a headless world tick its door array; others call open() and update()
 * on bare doors with a time and a step length chosen by hand. A door's index ties it to its slot
 * in the array and to its place in the upload buffer, so the helper below and the load tests keep
 * the two equal.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/archive.h"
#include "ent/door_instance.h"
#include "tests/support/headless_world.h"
#include "tests/support/temp_path.h"
#include "world/gpu_seam.h"

namespace {

constexpr float kQuarter = 1.5707964f;

// A world with `count` closed leaves swinging from 0 to +90 degrees.
DoorInstance& addDoor(worldState& w, float closed = 0.0f, float open = kQuarter)
{
    // The index is read before the push, while the array size still equals the slot the door is
    // about to get.
    DoorInstance d;
    d.m_iIndex = w.m_aDoors.size();
    d.m_flClosedAngle = closed;
    d.m_flOpenAngle = open;
    d.m_flAngle = closed;
    w.m_aDoors.push(d);
    return w.m_aDoors.last();
}

} // namespace

TEST(Doors, FullSwingOnTheWorldClock)
{
    // The reversed pass swings from the larger angle down to 0, so a clamp that works in one
    // direction only would fail here.
    for (const bool reversed : {false, true}) {
        headlessWorld h;
        worldState& w = h.world();
        const float closed = reversed ? kQuarter : 0.0f;
        const float open = reversed ? 0.0f : kQuarter;
        h.setGameTime(1000.0);
        addDoor(w, closed, open).open();
        const DoorInstance& door = w.m_aDoors[0];

        // With steps of 0.25 the leaf covers half the swing per moving tick: about 0.785 after the
        // second tick, the full angle after the third.
        h.tick(1, 0.25); // the first tick only sets the step length
        h.tick(1, 0.25);
        EXPECT_EQ(door.m_eState, DoorInstance::OPENING);
        EXPECT_NEAR(door.m_flAngle, closed + (open - closed) * 0.5f, 1e-4);
        h.tick(1, 0.25);
        EXPECT_EQ(door.m_eState, DoorInstance::OPEN);
        // Compared exactly, because the last step must land on the limit itself and not on a sum
        // that is merely close to it.
        EXPECT_EQ(door.m_flAngle, open);
        const float openSince = door.m_flOpenSince;

        h.tick(4, 0.25); // waits one time unit
        EXPECT_EQ(door.m_eState, DoorInstance::CLOSING);
        EXPECT_GE(w.getGameTime(), openSince + 1.0);
        h.tick(40, 0.25);
        EXPECT_EQ(door.m_eState, DoorInstance::CLOSED);
        EXPECT_EQ(door.m_flAngle, closed) << (reversed ? "reversed" : "forward");
    }
}

TEST(Doors, ClosingSpeedRampsAndLargeStepsClamp)
{
    DoorInstance door;
    door.m_flOpenAngle = kQuarter;
    door.m_eState = DoorInstance::CLOSING;
    door.m_flAngle = kQuarter;
    // The first argument is the current time, the second the step length. A step of 0.75 from rest
    // brings the closing speed to half its maximum; the step of 10 after it must stop at the
    // maximum and at the closed angle.
    door.update(100.0, 0.75);
    EXPECT_NEAR(door.m_flClosingSpeed, DoorInstance::MAX_CLOSING_SPEED / 2, 1e-5);
    door.update(100.0, 10.0);
    EXPECT_EQ(door.m_flClosingSpeed, DoorInstance::MAX_CLOSING_SPEED);
    EXPECT_EQ(door.m_eState, DoorInstance::CLOSED);
    EXPECT_EQ(door.m_flAngle, 0.0f);

    door.open();
    door.update(200.0, 50.0); // one huge step opens it at once and starts the wait
    EXPECT_EQ(door.m_eState, DoorInstance::OPEN);
    EXPECT_EQ(door.m_flAngle, kQuarter);
    EXPECT_EQ(door.m_flOpenSince, 200.0f);
}

TEST(Doors, PartnersAndFreeSlots)
{
    DoorInstance a, b, c;
    a.m_pPartner = &b;
    b.m_pPartner = &a; // pointing back: the first opening ends the chain at b
    a.open();
    EXPECT_EQ(a.m_eState, DoorInstance::OPENING);
    EXPECT_EQ(b.m_eState, DoorInstance::OPENING);
    EXPECT_EQ(b.m_pPartner, nullptr);
    // The states are reset by hand but the links are not, so opening b now shows that its way back
    // to a is really cut.
    a.m_eState = b.m_eState = DoorInstance::CLOSED;
    b.open();
    EXPECT_EQ(a.m_eState, DoorInstance::CLOSED);

    c.m_pPartner = &c; // a self link is repaired
    c.open();
    EXPECT_EQ(c.m_pPartner, nullptr);
    EXPECT_EQ(c.m_eState, DoorInstance::OPENING);

    DoorInstance free;
    free.m_eState = DoorInstance::FREE;
    free.open();
    free.update(0.0, 1.0);
    EXPECT_EQ(free.m_eState, DoorInstance::FREE);
    EXPECT_EQ(free.m_flAngle, 0.0f);
}

TEST(Doors, UploadsGoThroughTheSeamOnlyWhenMoving)
{
    headlessWorld h;
    worldState& w = h.world();
    w.m_iDoorInstanceVBO = 7;
    addDoor(w);
    addDoor(w).open();
    recordingGpuSeam seam;
    scopedSeam<gpuSeam> use(w.m_seams, seam);
    h.tick(1, 0.1);
    h.tick(1, 0.1);
    // Stays null if no door upload was recorded. Without the later check for null, the loop could
    // skip each call and the test would still pass.
    const recordingGpuSeam::call* last = nullptr;
    for (const auto& call : seam.m_aCalls) {
        if (call.m_iTarget != 7) continue;
        EXPECT_EQ(call.m_iOffset, 56u); // only the moving leaf, at its own slot
        EXPECT_EQ(call.m_aBytes.size(), 56u);
        last = &call;
    }
    ASSERT_NE(last, nullptr);
    // The last upload has to match the door as it stands after the final tick, so the bytes must
    // be sent after the angle has moved.
    EXPECT_EQ(std::memcmp(last->m_aBytes.data(), w.m_aDoors.at(1), 56), 0);
}

TEST(Doors, SaveMidSwingResumes)
{
    headlessWorld h;
    worldState& w = h.world();
    addDoor(w);
    DoorInstance& second = addDoor(w, 1.0f, 2.5f);
    second.m_iKind = 3;
    second.m_iHighlight = 1;
    // A one-way link to slot 0. A pointer means nothing in a file, so load() hands back an index
    // for each door, and resolveDoorPartners() turns the indices into pointers once both doors are
    // loaded.
    second.m_pPartner = w.m_aDoors.at(0);
    second.open();
    second.update(10.0, 0.2);
    const std::string path = processTempFile("vadrel_doors", "doors.save");
    {
        archive out(wstr(path.c_str()), FILE_WRITE);
        for (const DoorInstance& d : w.m_aDoors) d.save(out);
        ASSERT_TRUE(out.close());
    }
    chunk_array<DoorInstance> loaded;
    loaded.resize(2);
    chunk_array<int32_t> partners;
    partners.resize(2);
    {
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        for (int i = 0; i < 2; ++i) loaded[i].load(in, i, partners[i]);
    }
    resolveDoorPartners(loaded, partners);
    EXPECT_EQ(loaded[1].m_eState, second.m_eState);
    EXPECT_EQ(loaded[1].m_flAngle, second.m_flAngle);
    EXPECT_EQ(loaded[1].m_iKind, 3);
    EXPECT_EQ(loaded[1].m_iHighlight, 0); // not saved
    EXPECT_EQ(loaded[1].m_pPartner, loaded.at(0));
    EXPECT_EQ(loaded[0].m_pPartner, nullptr);
    // One long step finishes the swing at 2.5, which works only if the state and the open angle
    // came back along with the current angle.
    loaded[1].update(11.0, 10.0);
    EXPECT_EQ(loaded[1].m_flAngle, 2.5f);
}

TEST(Doors, DamagedRecordsAreRefusedOrRepaired)
{
    headlessWorld h;
    const std::string path = processTempFile("vadrel_doors", "bad_door.save");
    // Writes a file holding a single door with the given index and state. The archive is closed
    // and checked before the callers open the same path for reading.
    const auto writeDoor = [&](int32_t index, int32_t state) {
        archive out(wstr(path.c_str()), FILE_WRITE);
        DoorInstance d;
        d.m_iIndex = index;
        d.m_eState = state;
        d.save(out);
        ASSERT_TRUE(out.close());
    };
    int32_t partner = 0;
    // The record claims index 9 but is loaded into slot 2, and the slot wins. The partner variable
    // starts at 0, so the -1 must have been written by load().
    writeDoor(9, DoorInstance::OPEN);
    {
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        DoorInstance d;
        d.load(in, 2, partner);
        EXPECT_EQ(d.m_iIndex, 2); // uploads address the buffer by it
        EXPECT_EQ(partner, -1);
    }
    // The index fits its slot this time, which leaves the state 5 as the reason for the throw.
    writeDoor(0, 5);
    {
        archive in(wstr(path.c_str()), FILE_READ_LOOSE);
        DoorInstance d;
        EXPECT_THROW(d.load(in, 0, partner), int);
    }
}
