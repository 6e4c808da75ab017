/*
 * Pins the byte layout of the records that four production buildings save. For each one the test
 * saves the building part alone, appends the expected fields built by hand in millTail, and
 * compares the result with the full save. The building part thus needs no description here, and a
 * change to it does not disturb these checks. Every save goes through millRecord, which also gives
 * out the index numbers that references are written as.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "buildings/production/building_fulling_mill.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_watermill.h"
#include "buildings/production/building_windmill.h"
#include "core/archive.h"
#include "core/utf.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"

namespace {

namespace fs = std::filesystem;

// A mill's record as one save call writes it, in the world's numbering.
std::vector<char> millRecord(uiMapView& w, const fs::path& path, const std::function<void(archive&)>& save)
{
    // References are saved as these numbers, so they must be set before save runs. An index is
    // simply the position in the world's list, which makes repeated saves of an unchanged world
    // agree.
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
    for (int i = 0; i < w.m_aWalls.size(); ++i) w.m_aWalls[i]->iSaveIndex = i;
    {
        // The inner scope ends the archive before the file is opened for reading, so no bytes are
        // still waiting to be written.
        archive ar(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        save(ar);
        ar.close();
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fields a mill appends, put together by hand in little-endian order.
struct millTail {
    // Grows in call order, so the calls in the test have to follow the order in which save writes
    // its fields.
    std::vector<char> bytes;
    // A flag takes a single byte, with no padding before the next field.
    void flag(bool v) { bytes.push_back(v ? 1 : 0); }
    void i32(int32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    void v3(const vec3& v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    // Copies the value as it lies in memory, so the little-endian order comes from the machine: 1
    // becomes 1, 0, 0, 0.
    void raw(const void* p, size_t n)
    {
        const auto* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
};

// The head is taken by value, so the caller's copy of the building part stays unchanged.
std::vector<char> followedBy(std::vector<char> head, const std::vector<char>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// The windmill: its eight floats, its three flags, its sail, stairs and tail
// nodes and the counted turning walls after the building's record; the
// fulling mill: its wall ends and its wheel's two flags; the smeltery: its
// wall ends, its working flag, its furnace node and the furnace's iron, ore
// and charcoal. The watermill's record is the building's alone.
TEST(SavedGameLayout, MillFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    NavNode* a = h.addNode(vec3(0, 5, 0), 1);
    NavNode* b = h.addNode(vec3(10, 5, 0), 1);
    NavWall* wall = h.addWall(vec3(0, 0, 5), vec3(10, 0, 5));
    const fs::path scratch = folder / "record.bin";

    auto* mill = h.spawn(new ent::building_windmill());
    // Fields not set here keep the values they have after spawning. The ones that are set differ
    // from one another, so two swapped fields would show.
    mill->m_flWingSpeed = 12.0f;
    mill->m_flCapAngle = 30.0f;
    mill->m_flBatchProgress = 0.5f;
    mill->m_bSailsSet = true;
    mill->m_pSailNode = a;
    mill->m_pTailNode = b;
    mill->m_aTurningWalls.push(wall);
    auto* fulling = h.spawn(new ent::building_fulling_mill());
    fulling->m_vWallStart = vec3(1, 2, 3);
    fulling->m_vWallEnd = vec3(4, 5, 6);
    fulling->m_bWheelRunning = true;
    auto* smeltery = h.spawn(new ent::building_smeltery());
    smeltery->m_vWallEnd = vec3(7, 8, 9);
    smeltery->m_pFurnaceNode = b;
    smeltery->m_flIron = 40.0f;
    smeltery->m_flIronOre = 300.0f;
    smeltery->m_flCharcoal = 200.0f;
    auto* watermill = h.spawn(new ent::building_watermill());

    // Naming ent::building in the call bypasses the virtual save, so only the base part is
    // written. Nothing changes before the full save further down, so both have the same beginning.
    const std::vector<char> millFrame = millRecord(w, scratch, [&](archive& ar) { mill->ent::building::save(ar); });
    millTail windmillFields;
    // Speed, cap angle and batch progress are the 12, 30 and 0.5 set above; the other five are
    // untouched. With three flags, three node indexes, the wall count and one wall, the tail comes
    // to 55 bytes.
    for (float v : {12.0f, 0.0f, 30.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f}) windmillFields.f32(v);
    windmillFields.flag(false);
    windmillFields.flag(true);
    windmillFields.flag(false);
    // The index is valid by now because millRecord has already run once and numbered the nodes.
    windmillFields.i32(a->iSaveIndex);
    // No stairs node was set, and a missing reference is written as -1.
    windmillFields.i32(-1);
    windmillFields.i32(b->iSaveIndex);
    // The count comes before the indexes, so a reader knows how many walls follow.
    windmillFields.i32(1);
    windmillFields.i32(wall->iSaveIndex);
    EXPECT_EQ(millRecord(w, scratch, [&](archive& ar) { mill->save(ar); }),
              followedBy(millFrame, windmillFields.bytes));

    const std::vector<char> fullingFrame =
        millRecord(w, scratch, [&](archive& ar) { fulling->ent::building::save(ar); });
    millTail fullingFields;
    fullingFields.v3(vec3(1, 2, 3));
    fullingFields.v3(vec3(4, 5, 6));
    // Both flags are expected to be true although the test sets only one of them; the other has
    // that value after spawning.
    fullingFields.flag(true);
    fullingFields.flag(true);
    EXPECT_EQ(millRecord(w, scratch, [&](archive& ar) { fulling->save(ar); }),
              followedBy(fullingFrame, fullingFields.bytes));

    const std::vector<char> smelteryFrame =
        millRecord(w, scratch, [&](archive& ar) { smeltery->ent::building::save(ar); });
    millTail smelteryFields;
    // The wall start was never set, so it is expected as a default vector, followed by the end
    // point.
    smelteryFields.v3(vec3());
    smelteryFields.v3(vec3(7, 8, 9));
    smelteryFields.flag(false);
    smelteryFields.i32(b->iSaveIndex);
    smelteryFields.f32(40.0f);
    smelteryFields.f32(300.0f);
    smelteryFields.f32(200.0f);
    EXPECT_EQ(millRecord(w, scratch, [&](archive& ar) { smeltery->save(ar); }),
              followedBy(smelteryFrame, smelteryFields.bytes));

    // A field added to the watermill's own save would make its record longer than the base part
    // and fail here.
    EXPECT_EQ(millRecord(w, scratch, [&](archive& ar) { watermill->save(ar); }),
              millRecord(w, scratch, [&](archive& ar) { watermill->ent::building::save(ar); }));
    // Lets go of the wall while it still exists, before the world is torn down at the end of the
    // test.
    mill->m_aTurningWalls.clear();
}
