#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/town/building_tree_plant.h"
#include "core/archive.h"
#include "core/utf.h"
#include "ent/nav_node.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_world.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> yardRecord(uiMapView& w, const fs::path& path, const std::function<void(archive&)>& save)
{
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
    {
        archive ar(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        save(ar);
        ar.close();
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct yardTail {
    std::vector<char> bytes;
    void flag(bool v) { bytes.push_back(v ? 1 : 0); }
    void i32(int32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    void raw(const void* p, size_t n)
    {
        const auto* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
    void corners(const chunk_array<vec2>& c)
    {
        i32(c.size());
        for (const vec2& p : c) {
            f32(p.x);
            f32(p.y);
        }
    }
};

std::vector<char> joined(std::vector<char> head, const std::vector<char>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace

// The orchard: its corner list, its seedling sites as references, its tree
// kind, the "Remove trees" flag and its counted tree indexes; the hopyard:
// its corner list and its counted 32-byte plants.
TEST(SavedGameLayout, OrchardAndHopyardFieldsFollowTheBuildingRecord)
{
    tempFolder folder;
    headlessWorld h;
    uiMapView& w = h.world();
    const fs::path scratch = folder / "record.bin";
    const chunk_array<vec2> corners = {vec2(-140, 140), vec2(-140, -140), vec2(140, -140), vec2(140, 140)};

    auto* site = h.spawn(new ent::building_tree_plant());
    auto* orchard = h.spawn(new ent::building_orchard());
    orchard->m_aCornerPoints = corners;
    orchard->m_aSeedlingSites.push(site);
    orchard->m_aSeedlingSites.push(nullptr);
    orchard->m_iTreeKind = ent::building_orchard::CHERRY;
    orchard->m_bRemoveTrees = true;
    orchard->m_aTreeIndexes = {4, 9};
    const std::vector<char> orchardFrame =
        yardRecord(w, scratch, [&](archive& ar) { orchard->ent::building::save(ar); });
    yardTail orchardFields;
    orchardFields.corners(corners);
    orchardFields.i32(2);
    orchardFields.i32(site->m_iSaveIndex);
    orchardFields.i32(-1);
    orchardFields.i32(14);
    orchardFields.flag(true);
    orchardFields.i32(2);
    orchardFields.i32(4);
    orchardFields.i32(9);
    EXPECT_EQ(yardRecord(w, scratch, [&](archive& ar) { orchard->save(ar); }),
              joined(orchardFrame, orchardFields.bytes));

    auto* hops = h.spawn(new ent::building_hopyard());
    hops->m_aCornerPoints = corners;
    ent::hopPlant plant{vec3(1, 2, 3), 0.95f};
    plant.m_flAngle = 120.0f;
    hops->m_aPlants.push(plant);
    const std::vector<char> hopFrame = yardRecord(w, scratch, [&](archive& ar) { hops->ent::building::save(ar); });
    yardTail hopFields;
    hopFields.corners(corners);
    hopFields.i32(1);
    for (float v : {1.0f, 2.0f, 3.0f, 0.95f, 0.0f, 120.0f, 0.0f, 0.0f}) hopFields.f32(v);
    EXPECT_EQ(yardRecord(w, scratch, [&](archive& ar) { hops->save(ar); }), joined(hopFrame, hopFields.bytes));
}
