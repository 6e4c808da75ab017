/*
 * Checks the key hint rows, the choice of bottom panel and the reminders that are worked out from
 * the state of a map view. Each view test sets the public fields of a headless view, flattens the
 * resulting rows to plain strings and compares whole lists, so order and wording count as much as
 * content. Ghosts, tents and families live on the stack and are lent to the view by pointer, so
 * the tests take them out again before they end. The reminder test also replaces the global
 * building catalogue for its duration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "core/utf.h"
#include "ent/family.h"
#include "render/map_view_hints.h"
#include "tests/support/headless_map_view.h"

namespace {

// Answers with whatever type name and rotation ability it was given, so two ghosts of the same
// type can differ in rotation alone.
class hintGhost : public ent::building {
public:
    hintGhost(const char* type, bool rotates) : m_sType(type), m_bRotates(rotates) {}
    const char* className() const override { return m_sType; }
    bool canRotate() override { return m_bRotates; }
    // Only the pointer is kept, so the text must outlive the ghost; the string literals used here
    // do.
    const char* m_sType;
    bool m_bRotates;
};

std::string text(const wstr& w) { return wideToUtf8(w).c_str(); }

// "prefix keys | description", one string a row.
std::vector<std::string> rowsOf(const uiMapView& world)
{
    std::vector<std::string> out;
    // Empty parts still leave their separators: a row with neither prefix nor keys starts with two
    // spaces before the bar, and one with keys only starts with a single space.
    for (const placementHint& h : keyHintRows(world))
        out.push_back(text(h.m_sPrefix) + " " + text(h.keyText()) + " | " + text(h.m_sDescription) +
                      (h.m_bHighlighted ? " *" : ""));
    return out;
}

std::vector<std::string> remindersOf(uiMapView& world)
{
    std::vector<std::string> out;
    // The slash appears only when there is a sub text, so a plain reminder compares as its bare
    // sentence.
    for (const reminder& r : reminderList(world))
        out.push_back(text(r.m_sText) + (r.m_sSubText.isEmpty() ? "" : " / " + text(r.m_sSubText)));
    return out;
}

TEST(MapViewHints, KeysShowInBracketsWithACommaAfterTheFirstOfTwo)
{
    placementHint h;
    // Without keys the text is empty, not an empty pair of brackets.
    EXPECT_EQ(text(h.keyText()), "");
    h.m_aKeys = {wstr(u"T")};
    EXPECT_EQ(text(h.keyText()), "[T]");
    h.m_aKeys = {wstr(u"T"), wstr(u"R")};
    EXPECT_EQ(text(h.keyText()), "[T], [R]");
}

TEST(MapViewHints, TheRowsFollowTheGhostAndTheYard)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_bCampFounded = true;
    hintGhost turning("building_granary", true);
    hintGhost fixed("building_granary", false);
    w.m_pHover = &turning;
    w.m_iHoverStage = 1;
    EXPECT_EQ(bottomPanelOf(w), BOTTOM_KEY_HINTS);
    EXPECT_EQ(rowsOf(w), (std::vector<std::string>{
                             "Hold [Shift] | Place multiple buildings",
                             "Hold [T], [R] | Rotate building",
                             "Hold [Ctrl] | Rotate slower",
                             " [F] | Rotate building 90 degrees",
                         }));
    // The stage stays at 1 and the type is the same, so the refusal to rotate alone replaces the
    // three rotation rows with one explanation.
    w.m_pHover = &fixed;
    EXPECT_EQ(rowsOf(w), (std::vector<std::string>{"Hold [Shift] | Place multiple buildings",
                                                   "  | This building can't be rotated"}));
    // The fixed ghost is still hovering, so its rotation row stays while the row for placing
    // several gives way to the yard's own rows.
    w.m_bEditingYard = true;
    EXPECT_EQ(rowsOf(w),
              (std::vector<std::string>{"  | This building can't be rotated", "Click on points  | Modify placement",
                                        " [Enter] | Start construction", " [Esc] | Cancel"}));
    // Ghost, stage and yard flag are all reset, so that the destination source set next is the
    // only thing left to choose a panel.
    w.m_pHover = nullptr;
    w.m_iHoverStage = 0;
    w.m_bEditingYard = false;
    EXPECT_EQ(bottomPanelOf(w), BOTTOM_NONE);
    w.m_pDestinationSource = &turning;
    EXPECT_EQ(bottomPanelOf(w), BOTTOM_DESTINATION);
    w.m_pDestinationSource = nullptr;
}

struct hintTent : ent::building {
    bool isTent() const override { return true; }
};

TEST(MapViewHints, RemindersStartWithTheLevelAndTheCampComesFirst)
{
    headlessMapView h;
    uiMapView& w = h.world();
    // A forestry the player can build.
    const chunk_array<catalogue_entry> catalogue = gaCatalogue;
    // The catalogue is global: the copy taken above goes back in the last line. The checks in
    // between are EXPECTs, which do not leave the test on failure, so that line is still reached.
    gaCatalogue.clear();
    catalogue_entry forestryKind;
    forestryKind.m_sName = "building_forestry";
    // Having a creator at all is what matters here; setting it to null further down makes the
    // forestry count as one that cannot be built.
    forestryKind.m_fnCreator = [] { return static_cast<ent::base*>(nullptr); };
    gaCatalogue.push(forestryKind);
    EXPECT_TRUE(remindersOf(w).empty());
    w.m_bLevelStarted = true;
    EXPECT_EQ(remindersOf(w), (std::vector<std::string>{"Choose a location for your settlers camp"}));
    w.m_bCampFounded = true;
    EXPECT_EQ(remindersOf(w),
              (std::vector<std::string>{"Build a forestry for wood production",
                                        "You're running out of iron. Build a trading post to be able to import it / "
                                        "Iron left: 0"}));
    // With no totals listed iron counted as 0; an entry of 250.5 is enough to drop the iron
    // reminder.
    w.m_aResourceTotals.push(resourceTotal{ent::resource::IRON, 250.5f});
    EXPECT_EQ(remindersOf(w), (std::vector<std::string>{"Build a forestry for wood production"}));

    // Families in tents: the houses wait for the forestry while one can be
    // built, and come first while none can.
    ent::family family;
    hintTent tent;
    tent.m_pFamily = &family;
    w.m_aEnts.push(&tent);
    const std::string thatch = "Build a thatchery to produce thatch for your houses / Thatch left: 0";
    EXPECT_EQ(remindersOf(w), (std::vector<std::string>{"Build a forestry for wood production", thatch}));
    // The forestry reminder disappears and the houses reminder takes the first place, counting the
    // one tent that has a family.
    gaCatalogue[0].m_fnCreator = nullptr;
    EXPECT_EQ(
        remindersOf(w),
        (std::vector<std::string>{
            "Build houses for all families in the camp before winter comes / Families still in tents: 1", thatch}));
    // The tent is destroyed before the view, which was declared earlier, so its pointer must not
    // stay in the list.
    w.m_aEnts.clear();
    gaCatalogue = catalogue;
}

} // namespace
