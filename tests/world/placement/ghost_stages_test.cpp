/*
 * Tests ghosts that are placed in several stages: fields drawn corner by corner, bridges laid by
 * two ends, and the copy tool starting a field. Clicks fix a point and move the stage on, right
 * clicks take it back, and a further right click at stage 0 cancels. The field and bridge kinds
 * are registered in the catalogue for the map to create, and a kind seam keeps crops, outlines and
 * anchors where the tests can read them. Stage counters return to -1 once a placement is finished
 * or cancelled.
 */
#include "tests/world/placement/placement_fixture.h"

#include <map>

#include "world/placement/field_stages.h"
#include "world/placement/ghost.h"

namespace {

using geometry_test::fmt;
using Strings = std::vector<std::string>;
using placement_test::ghostKind;

// Key codes passed to onKeyDown. The first steps a field's anchor forward through its corners, the
// second steps it back.
constexpr int kRotateCW = 84;
constexpr int kRotateCCW = 82;

class fieldKind : public ghostKind {
public:
    fieldKind() : ghostKind("building_grain_field") {}
    bool isGrainField() const override { return true; }
    // A field judges its place by its outline, as the grain field does.
    bool checkPlacement(placementFlags& flags) override
    {
        // Remembers the first corner as it was when the test ran. If the outline were updated only
        // after the check, this would show the previous pointer position; (-1, -1, -1) means there
        // was no outline.
        m_vJudgedAt = m_aOutline.isEmpty() ? vec3(-1, -1, -1) : m_aOutline[0];
        return ghostKind::checkPlacement(flags);
    }
    int m_iAnchor = 0;
    chunk_array<vec3> m_aOutline;
    vec3 m_vJudgedAt{-1, -1, -1};
};

class bridgeKind : public ghostKind {
public:
    bridgeKind() : ghostKind("building_bridge") { m_bBridge = true; }
};

// Fields and bridges as the farming and transport kinds will give them:
// the crop, outline and anchor of a field and a bridge's second end are
// kept here.
class GhostStages : public placement_test::world {
protected:
    void SetUp() override
    {
        placement_test::world::SetUp();
        registerKind<fieldKind>("building_grain_field");
        registerKind<bridgeKind>("building_bridge");
    }
    // The trees are deleted here and the list emptied before the base tears down the world, so no
    // dangling pointers are left in it.
    void TearDown() override
    {
        for (TreeInstance* t : map().m_aTrees) delete t;
        map().m_aTrees.clear();
        placement_test::world::TearDown();
    }
    // Adds a catalogue entry that creates a new K on each call. The name carries no crop:
    // building_grain_field-flax is started from the entry building_grain_field.
    template <class K>
    void registerKind(const char* name)
    {
        catalogue_entry entry;
        entry.m_sName = str(name);
        entry.m_fnCreator = []() -> ent::base* { return new K; };
        gaCatalogue.push(entry);
    }
    // The cast is unchecked, so this may be called only while the ghost under the pointer is a
    // field.
    fieldKind* field() { return static_cast<fieldKind*>(map().m_pHover); }
    // Joins the corners into one string, so a single comparison covers their number, order and
    // positions.
    std::string corners()
    {
        std::string out;
        for (const vec3& c : map().m_aFieldCorners) out += fmt(c);
        return out;
    }
    int count(const std::string& line) { return static_cast<int>(std::count(m_aLog.begin(), m_aLog.end(), line)); }

    // Fields keep their crop, outline and anchor as the field kind would.
    class fieldKinds : public recordingKinds {
    public:
        explicit fieldKinds(GhostStages& test) : m_test(test) {}
        void startFieldCrop(ent::base*, int crop) override { m_test.m_aLog.push_back("crop " + std::to_string(crop)); }
        // Copies the outline twice: into the fixture for its size to be checked, and into the
        // field, whose checkPlacement reads it.
        void setFieldOutline(ent::base* f, const chunk_array<vec3>& corners) override
        {
            m_test.m_outline = corners;
            static_cast<fieldKind*>(f)->m_aOutline = corners;
        }
        // Gives out the address of the field's own anchor, so the caller can change it in place.
        // The pointer is valid only while the field lives.
        int* fieldAnchor(ent::base* f) override { return &static_cast<fieldKind*>(f)->m_iAnchor; }
        void finishFieldPlacement(ent::base*) override { m_test.m_aLog.push_back("field finished"); }
        ent::base* fieldOwner(ent::base* f) override { return static_cast<ghostKind*>(f)->m_pOwnerBuilding; }

    private:
        GhostStages& m_test;
    };

    chunk_array<vec3> m_outline;
    // Declared ahead of the seam and the map reference below, which both refer to it. It keeps a
    // reference to the fixture and uses it only when called.
    fieldKinds m_fields{*this};
    scopedSeam<kindSeam> m_useFields{map().m_seams, m_fields};
    std::map<ent::base*, vec3>& m_ends = m_fields.m_aEnds;
};

TEST_F(GhostStages, AFieldIsDrawnCornerByCornerAndQueuedOnlyAmongTrees)
{
    map().startHoverBuilding(str("building_grain_field-flax"));
    fieldKind* first = field();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(map().m_iFieldStage, 0);
    EXPECT_EQ(map().m_iHoverStage, 0);
    EXPECT_TRUE(map().m_aEnts.contains(first)) << "a field ghost joins the entities at once";
    EXPECT_EQ(m_aLog, Strings{"crop 83"});

    // Two moves, far apart: a check made with the outline of the move before would report
    // (300,0,300).
    pointAt(vec3(300, 0, 300));
    pointAt(vec3(7, 0, 7));
    // Before the first click no corner is fixed, so all four lie under the pointer.
    EXPECT_EQ(corners(), "(7,0,7)(7,0,7)(7,0,7)(7,0,7)");
    EXPECT_EQ(fmt(first->m_vJudgedAt), "(7,0,7)") << "judged at the pointer, not where the last move left it";
    clickAt(vec3(7, 0, 7));
    EXPECT_EQ(map().m_iFieldStage, 1);
    EXPECT_EQ(fmt(map().m_vStartPoint), "(7,0,7)");
    pointAt(vec3(100, 0, 7));
    // With one corner fixed the other three follow the pointer together; each later click leaves
    // one fewer moving.
    EXPECT_EQ(corners(), "(7,0,7)(100,0,7)(100,0,7)(100,0,7)");
    EXPECT_EQ(m_outline.size(), 4);
    EXPECT_TRUE(map().m_problems[placementFlags::ACCESS_WAIVED]);
    EXPECT_EQ(fmt(first->m_vPos), "(7,0,7)") << "the field stays at its anchor corner";

    // While the button is down the corner waits for the release.
    map().onLeftDown();
    pointAt(vec3(120, 0, 7));
    EXPECT_EQ(corners(), "(7,0,7)(100,0,7)(100,0,7)(100,0,7)");
    // The corner is fixed where the button comes up, at 120, and not at 100, where the outline
    // stood when it went down.
    map().onLeftUp();
    EXPECT_EQ(map().m_iFieldStage, 2);
    EXPECT_EQ(corners(), "(7,0,7)(120,0,7)(120,0,7)(120,0,7)") << "the release tests afresh at the pointer";

    clickAt(vec3(120, 0, 100));
    EXPECT_EQ(map().m_iFieldStage, 3);
    clickAt(vec3(7, 0, 100));
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(map().m_iFieldStage, -1);
    EXPECT_EQ(first->m_eState, ent::building::CONSTRUCTION);
    // One sound for each of the four corners, the closing one included.
    EXPECT_EQ(count("sound sounds/new_point.wav"), 4);
    EXPECT_EQ(count("field finished"), 1);
    EXPECT_EQ(count("queued building_grain_field"), 0) << "a field on open ground needs no builders";

    // The next field covers a grown tree: it must be felled first.
    hw.setGameTime(100000.0);
    // Born at time 0 with the clock at 100000, so the tree is full grown. Its place (250, 50) lies
    // inside the field drawn next, from x = 200 to 300 and z = 7 to 100.
    auto* tree = new TreeInstance;
    tree->m_vPos = vec3(250, 10, 50);
    tree->m_flBirthTime = 0.0f;
    map().m_aTrees.push(tree);
    map().startHoverBuilding(str("building_grain_field-wheat"));
    for (const vec3& p : {vec3(200, 0, 7), vec3(300, 0, 7), vec3(300, 0, 100), vec3(200, 0, 100)}) clickAt(p);
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(count("queued building_grain_field"), 1);
}

// Follows the anchor, the corner that gives the field its position, as the keys cycle it and right
// clicks lower the stage. The corners themselves must not move when the anchor changes.
TEST_F(GhostStages, TheAnchorCyclesOverFixedCornersAndStepsBackWithTheStage)
{
    map().startHoverBuilding(str("building_grain_field-wheat"));
    fieldKind* f = field();
    clickAt(vec3(7, 0, 7));
    map().onKeyDown(kRotateCW);
    EXPECT_EQ(f->m_iAnchor, 0) << "one fixed corner anchors alone";
    clickAt(vec3(100, 0, 7));
    pointAt(vec3(100, 0, 100));

    // At stage 2 there are two fixed corners and the free one, so the anchor runs 0, 1, 2 and back
    // to 0; stepping back from 0 leads to 2.
    const struct {
        int key;
        int anchor;
        const char* at;
    } steps[] = {
        {kRotateCW, 1, "(100,0,7)"},    {kRotateCW, 2, "(100,0,100)"}, {kRotateCW, 0, "(7,0,7)"},
        {kRotateCCW, 2, "(100,0,100)"}, {kRotateCCW, 1, "(100,0,7)"},
    };
    for (const auto& s : steps) {
        map().onKeyDown(s.key);
        EXPECT_EQ(f->m_iAnchor, s.anchor) << s.anchor;
        EXPECT_EQ(fmt(f->m_vPos), s.at) << s.anchor;
    }

    // Fixes the third corner and opens index 3. The table left the anchor at 1, so two steps
    // forward reach 3, the free corner.
    clickAt(vec3(100, 0, 100));
    map().onKeyDown(kRotateCW);
    map().onKeyDown(kRotateCW);
    EXPECT_EQ(f->m_iAnchor, 3);
    pointAt(vec3(7, 0, 120));
    EXPECT_EQ(fmt(f->m_vPos), "(7,0,120)") << "the anchor on the free corner follows the pointer";

    // Stage 2 has no anchor 3, so it falls back to 0. An anchor still within range would be kept.
    rightClick();
    EXPECT_EQ(map().m_iFieldStage, 2);
    EXPECT_EQ(f->m_iAnchor, 0) << "an anchor beyond the stage goes back to the first corner";
    EXPECT_EQ(corners(), "(7,0,7)(100,0,7)(7,0,120)(7,0,120)");
    // Two right clicks go from stage 2 to stage 0 and the ghost stays; the one after them removes
    // it from the map and the entities.
    rightClick();
    rightClick();
    EXPECT_EQ(map().m_iFieldStage, 0);
    EXPECT_EQ(map().m_pHover, f);
    rightClick();
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(map().m_iFieldStage, -1);
    EXPECT_FALSE(map().m_aEnts.contains(f));

    // An anchor above the stage becomes 0 and -1 wraps to the highest, which equals the stage: (3,
    // 2) gives 0 and (-1, 3) gives 3. At stage 0 only 0 is left.
    const struct {
        int anchor, stage, expected;
    } rule[] = {{3, 1, 0}, {-1, 2, 2}, {3, 2, 0}, {2, 3, 2}, {-1, 3, 3}, {2, 0, 0}};
    for (const auto& r : rule) EXPECT_EQ(fieldAnchorFor(r.anchor, r.stage), r.expected) << r.anchor << " " << r.stage;
}

TEST_F(GhostStages, FieldRefusalsAndWhereAnInvalidClickGoes)
{
    auto* barn = hw.spawn(new ghostKind("building_test"));
    occupiedSpace space;
    // The barn's ground runs from x = 40 to 60 and z = -10 to 10, so it contains the first click
    // at (50, 7) and lies across the edge drawn along z = 7.
    for (const vec3& p : {vec3(40, 0, -10), vec3(60, 0, -10), vec3(60, 0, 10), vec3(40, 0, 10)})
        space.m_aPolygon.push(p);
    space.m_pOwner = barn;
    map().m_aOccupiedSpace.push(space);

    map().startHoverBuilding(str("building_grain_field-wheat"));
    clickAt(vec3(50, 0, 7));
    EXPECT_EQ(map().m_iFieldStage, 0) << "no corner on occupied ground";
    EXPECT_EQ(map().m_pSelected, barn) << "an invalid first corner is an ordinary click";

    clickAt(vec3(7, 0, 7));
    pointAt(vec3(100, 0, 7));
    EXPECT_TRUE(map().m_bPlacementValid) << "the first edge through the barn is not yet refused";
    clickAt(vec3(100, 0, 7));

    // The third corner gives the outline an area. The same edge that passed before now makes the
    // field overlap the barn.
    pointAt(vec3(100, 0, 100));
    EXPECT_TRUE(map().m_problems[placementFlags::OCCUPIED]);
    EXPECT_TRUE(map().m_bShowOccupiedSpace);
    // Cleared so that a selection made by the next click would show; at a later corner an invalid
    // click must not select the barn.
    map().m_pSelected = nullptr;
    clickAt(vec3(100, 0, 100));
    EXPECT_EQ(map().m_iFieldStage, 2) << "an invalid later corner does nothing";
    EXPECT_EQ(map().m_pSelected, nullptr);

    map().m_aOccupiedSpace.clear();
    // The result changes only when the place is tested again, so the pointer has to move after the
    // ground is freed.
    pointAt(vec3(100, 0, 100));
    EXPECT_TRUE(map().m_bPlacementValid);
    EXPECT_FALSE(map().m_bShowOccupiedSpace);
}

TEST_F(GhostStages, ABridgeIsLaidByItsTwoEnds)
{
    map().startHoverBuilding(str("building_bridge"));
    ghostKind* bridge = ghost();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(map().m_iBridgeStage, 0);
    EXPECT_EQ(map().m_iHoverStage, 0);
    EXPECT_TRUE(map().m_aNewEnts.contains(bridge));
    EXPECT_EQ(m_ends.count(bridge), 1u) << "the bridge knows its second end from the start";

    // While the first end is free both ends follow the pointer and lie on the same point.
    pointAt(vec3(10, 0, 20));
    EXPECT_EQ(fmt(bridge->m_vPos), "(10,10,20)");
    EXPECT_EQ(fmt(m_ends[bridge]), "(10,10,20)");
    clickAt(vec3(10, 0, 20));
    EXPECT_EQ(map().m_iBridgeStage, 1);
    pointAt(vec3(90, 0, 20));
    EXPECT_EQ(fmt(bridge->m_vPos), "(10,10,20)") << "the first end stays";
    EXPECT_EQ(fmt(m_ends[bridge]), "(90,10,20)");
    EXPECT_EQ(fmt(map().m_vEndPoint), "(90,10,20)");

    // Takes back the first end without dropping the bridge, so the next move shifts both ends
    // again.
    rightClick();
    EXPECT_EQ(map().m_iBridgeStage, 0);
    pointAt(vec3(30, 0, 40));
    EXPECT_EQ(fmt(bridge->m_vPos), "(30,10,40)") << "the first end is free again";
    clickAt(vec3(30, 0, 40));

    bridge->m_aRaise = {placementFlags::ON_WATER};
    // Emptied so that the log checks below see only what the last clicks add.
    m_aLog.clear();
    clickAt(vec3(130, 0, 40));
    EXPECT_EQ(map().m_pHover, bridge);
    EXPECT_EQ(map().m_iBridgeStage, 1);
    EXPECT_TRUE(m_aLog.empty()) << "an invalid end does nothing";

    bridge->m_aRaise.clear();
    clickAt(vec3(140, 0, 40));
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(map().m_iBridgeStage, -1);
    EXPECT_EQ(bridge->m_eState, ent::building::CONSTRUCTION);
    // Exactly two entries, the sound first. Its file name varies after the prefix, so only the
    // start is compared; rfind from position 0 returns 0 just when the line begins with it.
    ASSERT_EQ(m_aLog.size(), 2u);
    EXPECT_EQ(m_aLog[0].rfind("sound sounds/new_building_", 0), 0u) << m_aLog[0];
    EXPECT_EQ(m_aLog[1], "queued building_bridge");

    map().startHoverBuilding(str("building_bridge"));
    clickAt(vec3(10, 0, 20));
    // This ground covers x from 0 to 20 and z from 10 to 30, around the fixed end at (10, 20). The
    // pointer at x = 90 is well outside, so the refusal comes from the first end.
    occupiedSpace taken;
    // Across the fixed first end, where the bridge's outline stays.
    for (const vec3& p : {vec3(0, 0, 10), vec3(20, 0, 10), vec3(20, 0, 30), vec3(0, 0, 30)}) taken.m_aPolygon.push(p);
    map().m_aOccupiedSpace.push(taken);
    pointAt(vec3(90, 0, 20));
    EXPECT_TRUE(map().m_problems[placementFlags::OCCUPIED]);
    EXPECT_TRUE(map().m_bShowOccupiedSpace);
    rightClick();
    rightClick();
    EXPECT_EQ(map().m_pHover, nullptr) << "a right click with a free first end cancels";
    EXPECT_EQ(map().m_iBridgeStage, -1);
}

TEST_F(GhostStages, TheCopyToolStartsAFieldForTheSameOwner)
{
    // The farm occupies no ground of its own here, so it can become the previous selection only
    // through the copied field's owner.
    auto* farm = hw.spawn(new ghostKind("building_grain_farm"));
    auto* copied = hw.spawn(new fieldKind);
    // The full type name carries the crop. The copy takes it over, and the crop logged at the end
    // follows from it.
    copied->m_sTypeName = str("building_grain_field-hemp");
    copied->m_pOwnerBuilding = farm;
    occupiedSpace space;
    // A square around the origin that contains the click at (7, 7), so the tool finds the field
    // under the pointer.
    for (const vec3& p : {vec3(-20, 0, -20), vec3(20, 0, -20), vec3(20, 0, 20), vec3(-20, 0, 20)})
        space.m_aPolygon.push(p);
    space.m_pOwner = copied;
    map().m_aOccupiedSpace.push(space);

    map().m_bCopyTool = true;
    clickAt(vec3(7, 0, 7));
    EXPECT_FALSE(map().m_bCopyTool);
    EXPECT_EQ(map().m_sHoverType, str("building_grain_field-hemp"));
    EXPECT_EQ(map().m_iFieldStage, 0);
    EXPECT_EQ(map().m_pPrevSelected, farm) << "the new field goes to the copied one's farm";
    EXPECT_EQ(m_aLog, Strings{"crop 9"});
}

} // namespace
