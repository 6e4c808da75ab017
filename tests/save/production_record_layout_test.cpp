#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "buildings/production/building_thatchery.h"
#include "buildings/production/building_well.h"
#include "core/archive.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_world.h"

namespace {

namespace fs = std::filesystem;

// A record as one save call writes it, in the world's numbering.
std::vector<char> productionRecord(uiMapView& w, const fs::path& path, int32_t version,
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

// The fields a kind appends, put together by hand in little-endian order.
struct tailBytes {
    std::vector<char> bytes;
    void flag(bool v) { bytes.push_back(v ? 1 : 0); }
    void i32(int32_t v) { raw(&v); }
    void f32(float v) { raw(&v); }
    void raw(const void* p)
    {
        const auto* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + 4);
    }
};

std::vector<char> joined(std::vector<char> head, const std::vector<char>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// The well's and the thatchery's records are the building's record and then
// their own fields in the format's order; the well's quality flag is there
// from version 350 on.
TEST(SavedGameLayout, WellAndThatcheryFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessWorld h;
    uiMapView& w = h.world();
    auto* user = h.spawn(new ent::citizen());
    NavNode* first = h.addNode(vec3(10, 0, 0));
    NavNode* third = h.addNode(vec3(30, 0, 0));
    auto* well = h.spawn(new ent::building_well());
    well->m_bBucketLowering = true;
    well->m_bInUse = true;
    well->m_flSweepAngle = 12.5f;
    well->m_pUser = user;
    well->m_bForProduction = false;
    well->m_bLowQuality = true;
    auto* thatchery = h.spawn(new ent::building_thatchery());
    thatchery->m_apReedPoints = {first, nullptr, third};
    thatchery->m_aNodes.push(first);
    thatchery->m_aNodes.push(third);

    for (int32_t version : {SAVE_VERSION, ent::building_well::VERSION_LOW_QUALITY - 1}) {
        SCOPED_TRACE(version);
        const fs::path scratch = folder / "record.bin";
        // The frame is written first: it numbers the entities and nodes the
        // tails refer to.
        const std::vector<char> frame =
            productionRecord(w, scratch, version, [&](archive& ar) { well->ent::building::save(ar); });
        tailBytes wellTail;
        wellTail.flag(true);
        wellTail.flag(true);
        wellTail.f32(12.5f);
        wellTail.i32(user->m_iSaveIndex);
        wellTail.flag(true);
        wellTail.flag(false);
        if (version >= ent::building_well::VERSION_LOW_QUALITY) wellTail.flag(true);
        EXPECT_EQ(productionRecord(w, scratch, version, [&](archive& ar) { well->save(ar); }),
                  joined(frame, wellTail.bytes));

        const std::vector<char> thatcheryFrame =
            productionRecord(w, scratch, version, [&](archive& ar) { thatchery->ent::building::save(ar); });
        tailBytes reedTail;
        reedTail.i32(first->iSaveIndex);
        reedTail.i32(-1);
        reedTail.i32(third->iSaveIndex);
        EXPECT_EQ(productionRecord(w, scratch, version, [&](archive& ar) { thatchery->save(ar); }),
                  joined(thatcheryFrame, reedTail.bytes));
    }
    well->m_pUser = nullptr;
}
