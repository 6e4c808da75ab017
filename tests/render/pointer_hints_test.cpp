#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building_placement.h"
#include "buildings/town/building_bridge.h"
#include "ent/base.h"
#include "render/pointer_hints.h"
#include "tests/support/headless_map_view.h"

namespace {

struct hintWell : ent::base {
    bool isWell() const override { return true; }
};
struct hintDwelling : ent::base {
    bool isBaseLiving() const override { return true; }
};
struct hintShop : ent::base {
    bool isShop() const override { return true; }
};

// Copies each line into a std::u16string, so that gtest can compare whole lists by value.
std::vector<std::u16string> linesOf(const pointerHints& h)
{
    std::vector<std::u16string> out;
    for (const wstr& line : h.m_aLines) out.emplace_back(line.c_str());
    return out;
}

// Widens the expected text through wstr, the same type the hints hold, so both sides of a
// comparison have the same encoding.
std::vector<std::u16string> widened(const std::vector<std::string>& lines)
{
    std::vector<std::u16string> out;
    for (const std::string& line : lines) out.emplace_back(wstr(line.c_str()).c_str());
    return out;
}

} // namespace

TEST(PointerHints, TheBoxListsRefusalsOrWhatThePlayerShouldKnow)
{
    headlessMapView h;
    uiMapView& w = h.world();
    ent::base plain;
    hintWell well;
    hintDwelling dwelling;
    hintShop farShop;
    // 3000 from the origin, while the near shop below is 1500 off on two axes, about 2121 in a
    // straight line.
    farShop.m_vPos = vec3(3000, 0, 0);
    hintShop nearShop;
    nearShop.m_vPos = vec3(1500, 0, -1500);

    struct state {
        const char* what;
        ent::base* ghost;
        bool valid;
        int trees;
        std::vector<ent::base*> shops;
        pointerHints::kind kind;
        std::vector<std::string> lines;
    };
    const std::vector<state> cases = {
        {"a ghost that fits, nothing to say", &plain, true, 0, {}, pointerHints::NONE, {}},
        {"refused: the reasons in display order",
         &plain,
         false,
         2,
         {},
         pointerHints::REFUSALS,
         {"Uneven terrain", "Place is occupied"}},
        {"trees under the ghost", &plain, true, 3, {}, pointerHints::INFORMATION, {"Need to remove 3 trees"}},
        {"a well on low ground",
         &well,
         true,
         0,
         {},
         pointerHints::INFORMATION,
         {"Only low-quality water available here"}},
        {"a dwelling in a town without shops", &dwelling, true, 0, {}, pointerHints::INFORMATION, {}},
        {"a dwelling far from the only shop",
         &dwelling,
         true,
         0,
         {&farShop},
         pointerHints::INFORMATION,
         {"Warning: no market stalls nearby"}},
        {"a dwelling with a shop near", &dwelling, true, 0, {&farShop, &nearShop}, pointerHints::INFORMATION, {}},
    };
    for (const state& c : cases) {
        w.m_pHover = c.ghost;
        w.m_iHoverStage = 1;
        w.m_bPlacementValid = c.valid;
        w.m_iGhostTreeCount = c.trees;
        w.m_problems.clear();
        // Both problems are set in every case, even the valid ones, so a ghost that fits must stay
        // silent despite them. OCCUPIED is set first although the refusal lists the uneven ground
        // first.
        w.m_problems[placementFlags::OCCUPIED] = true;
        w.m_problems[placementFlags::UNEVEN] = true;
        w.m_aBuildings.clear();
        for (ent::base* s : c.shops) w.m_aBuildings.push(s);
        const pointerHints hints = pointerHintLines(w);
        EXPECT_EQ(hints.m_eKind, c.kind) << c.what;
        EXPECT_EQ(linesOf(hints), widened(c.lines)) << c.what;
    }
    // The shops are locals that die before the world does, so their pointers are taken out.
    w.m_aBuildings.clear();

    // A bridge's cost shows once its far end is out: wood for the ends and
    // each span, nails for a fiftieth of the wood.
    ent::building_bridge bridge;
    bridge.m_iSegments = 3;
    w.m_pHover = &bridge;
    w.m_iHoverStage = 0;
    w.m_iGhostTreeCount = 0;
    w.m_bPlacementValid = true;
    w.m_iBridgeStage = 0;
    EXPECT_EQ(pointerHintLines(w).m_eKind, pointerHints::NONE) << "the near end alone";
    w.m_iBridgeStage = 1;
    // Three spans and the ends come to 7000 wood, and 7000 / 50 = 140 nails.
    EXPECT_EQ(linesOf(pointerHintLines(w)), widened({"Wood: 7000; Nails: 140"}));
    w.m_iBridgeStage = -1;

    w.m_pHover = nullptr;
    w.m_iHoverStage = 0;
    w.m_bPlacementValid = false;
    EXPECT_EQ(pointerHintLines(w).m_eKind, pointerHints::NONE) << "no placement, no box, whatever the flags";
}
