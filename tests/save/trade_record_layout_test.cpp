/*
 * Checks the exact bytes a trading dock writes when it is saved, by comparing them with bytes put
 * together by hand. The building part is saved alone first and used as the prefix, so only the
 * fields after it are spelled out. Each save rewrites the same scratch file and reads it back
 * whole. The first save also numbers the entities and nodes, and the expected references are built
 * from those numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "buildings/logistics/building_trading_dock.h"
#include "core/archive.h"
#include "core/utf.h"
#include "ent/chumak_wagon.h"
#include "ent/nav_node.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_map_view.h"
#include "trade/building_trading_post.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> tradeRecord(uiMapView& w, const fs::path& path, const std::function<void(archive&)>& save)
{
    // References are expected in the record as the target's index, so entities and nodes must be
    // numbered before save runs.
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
    {
        // The archive is closed and its scope ended before the file is read, so buffered bytes
        // cannot be missing from the result.
        archive ar(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        ar.m_iVersion = SAVE_VERSION;
        save(ar);
        ar.close();
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct tradeTail {
    std::vector<char> bytes;
    // Values are copied in the machine's own byte order, with no padding between fields.
    void i32(int32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    void raw(const void* p, size_t n)
    {
        const auto* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
};

} // namespace

// The trading post's record is the building's record, then the served
// trader, its wait, its deal (none without a world map), the export rows of
// twelve bytes and the eight stock places; the trading dock adds its water
// node and the two ends of its pier wall.
TEST(SavedGameLayout, TradingPostAndDockFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessMapView h;
    uiMapView& w = h.world();
    auto* wagon = h.spawn(new ent::chumak_wagon());
    NavNode* place = h.addNode(vec3(5, 0, 5));
    auto* dock = h.spawn(new ent::building_trading_dock());
    dock->m_pServedTransport = wagon;
    dock->m_flWaitStart = 42.0f;
    dock->m_aExportList.push(ent::resource{ent::resource::WOOD, 250.0f, true, false});
    dock->m_aExportList.push(ent::resource{ent::resource::ONIONS, 30.0f, false, true});
    dock->m_aExportNodes[1] = place;
    dock->m_pWaterNode = place;
    dock->m_vPierWallStart = vec3(1, 2, 3);
    dock->m_vPierWallEnd = vec3(4, 5, 6);
    const fs::path scratch = folder / "record.bin";
    const std::vector<char> frame = tradeRecord(w, scratch, [&](archive& ar) { dock->ent::building::save(ar); });
    tradeTail tail;
    tail.i32(wagon->m_iSaveIndex);
    tail.f32(42.0f);
    // The missing world map deal is expected as -1, the same mark as an empty node slot below.
    tail.i32(-1);
    tail.i32(2);
    tail.i32(ent::resource::WOOD);
    tail.f32(250.0f);
    // The two flags take one byte each and two zero bytes fill the row: 4 + 4 + 4 = 12.
    const char woodFlags[4] = {1, 0, 0, 0};
    tail.raw(woodFlags, 4);
    tail.i32(ent::resource::ONIONS);
    tail.f32(30.0f);
    const char onionFlags[4] = {0, 1, 0, 0};
    tail.raw(onionFlags, 4);
    for (int i = 0; i < ent::building_trading_post::MAX_EXPORTS; ++i) tail.i32(i == 1 ? place->iSaveIndex : -1);
    // Taken before the dock's own fields are appended, so it marks where the trading post's part
    // ends.
    const size_t postEnd = frame.size() + tail.bytes.size();
    tail.i32(place->iSaveIndex);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) tail.f32(v);
    std::vector<char> expected = frame;
    expected.insert(expected.end(), tail.bytes.begin(), tail.bytes.end());
    const std::vector<char> written = tradeRecord(w, scratch, [&](archive& ar) { dock->save(ar); });
    EXPECT_EQ(written, expected);
    const std::vector<char> postOnly =
        tradeRecord(w, scratch, [&](archive& ar) { dock->ent::building_trading_post::save(ar); });
    // The qualified call bypasses the dock's override, so the post's record must equal the first
    // postEnd bytes.
    EXPECT_EQ(postOnly, std::vector<char>(expected.begin(), expected.begin() + long(postEnd)));
    dock->m_pServedTransport = nullptr;
}
