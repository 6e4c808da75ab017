#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "core/archive.h"
#include "core/utf.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "ent/nav_node.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_world.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> penRecord(uiMapView& w, const fs::path& path, int32_t version,
                            const std::function<void(archive&)>& save)
{
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
    {
        archive ar(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        ar.m_iVersion = version;
        save(ar);
        ar.close();
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct penTail {
    std::vector<char> bytes;
    void flag(bool v) { bytes.push_back(v ? 1 : 0); }
    void i32(int32_t v) { put(&v); }
    void f32(float v) { put(&v); }
    void put(const void* p)
    {
        const auto* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + 4);
    }
    std::vector<char> after(std::vector<char> head) const
    {
        head.insert(head.end(), bytes.begin(), bytes.end());
        return head;
    }
};

} // namespace

// The pigsty: countdown, deadline, limit, the delivering trader, the pigs as
// a counted reference list and the pigs ordered; the incoming pigs follow
// from version 460 only.
TEST(SavedGameLayout, PigstyFieldsFollowTheBuildingRecordWithTheIncomingListFrom460)
{
    tempFolder folder;
    headlessWorld h;
    uiMapView& w = h.world();
    auto* kept = h.spawn(new ent::pig());
    auto* coming = h.spawn(new ent::pig());
    auto* pen = h.spawn(new ent::building_pigsty());
    pen->m_flBreedingCountdown = 0.25f;
    pen->m_flShortageDeadline = 300.0f;
    pen->m_iLivestockLimit = 12;
    pen->m_aPigs = {kept};
    pen->m_iPigsOrdered = 2;
    pen->m_aIncomingAnimals = {coming};
    const fs::path scratch = folder / "record.bin";
    for (const int32_t version : {ent::building_pigsty::VERSION_INCOMING - 1, ent::building_pigsty::VERSION_INCOMING}) {
        SCOPED_TRACE(version);
        const std::vector<char> frame =
            penRecord(w, scratch, version, [&](archive& ar) { pen->ent::building::save(ar); });
        penTail tail;
        tail.f32(0.25f);
        tail.f32(300.0f);
        tail.i32(12);
        tail.i32(-1);
        tail.i32(1);
        tail.i32(kept->m_iSaveIndex);
        tail.i32(2);
        if (version >= ent::building_pigsty::VERSION_INCOMING) {
            tail.i32(1);
            tail.i32(coming->m_iSaveIndex);
        }
        EXPECT_EQ(penRecord(w, scratch, version, [&](archive& ar) { pen->save(ar); }), tail.after(frame));
    }
    pen->m_aPigs.clear();
    pen->m_aIncomingAnimals.clear();
}

// The chicken coop: its two timers, the limits, the relocation numbers and
// target, the delivering trader, the chickens and the chickens ordered.
TEST(SavedGameLayout, ChickFarmFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessWorld h;
    uiMapView& w = h.world();
    auto* hen = h.spawn(new ent::chick());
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
    const std::vector<char> frame =
        penRecord(w, scratch, SAVE_VERSION, [&](archive& ar) { coop->ent::building::save(ar); });
    penTail tail;
    tail.f32(40.0f);
    tail.f32(50.0f);
    for (int32_t n : {20, 6, 3, 1, 2}) tail.i32(n);
    tail.i32(target->m_iSaveIndex);
    tail.i32(-1);
    tail.i32(1);
    tail.i32(hen->m_iSaveIndex);
    tail.i32(5);
    EXPECT_EQ(penRecord(w, scratch, SAVE_VERSION, [&](archive& ar) { coop->save(ar); }), tail.after(frame));
    coop->m_aChickens.clear();
    coop->m_pRelocationTarget = nullptr;
}

// The slaughterhouse's four boxes: sheep from version 440, horses from 340.
TEST(SavedGameLayout, SlaughterhouseBoxesFollowTheirVersionGates)
{
    tempFolder folder;
    headlessWorld h;
    uiMapView& w = h.world();
    auto* house = h.spawn(new ent::building_slaughterhouse());
    house->m_bTakeCows = true;
    house->m_bTakeSheep = false;
    house->m_bTakePigs = true;
    house->m_bTakeHorses = true;
    const fs::path scratch = folder / "record.bin";
    const struct {
        int32_t version;
        std::vector<char> flags;
    } cases[] = {{339, {1, 1}}, {340, {1, 1, 1}}, {440, {1, 0, 1, 1}}, {SAVE_VERSION, {1, 0, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<char> frame =
            penRecord(w, scratch, c.version, [&](archive& ar) { house->ent::building::save(ar); });
        penTail tail;
        tail.bytes = c.flags;
        EXPECT_EQ(penRecord(w, scratch, c.version, [&](archive& ar) { house->save(ar); }), tail.after(frame));
    }
}
