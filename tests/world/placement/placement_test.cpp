/*
 * Drives placement through the world's mouse and key handlers: a ghost is started by type name,
 * follows the pointer, and is then committed, kept or cancelled. Each pointer step recomputes the
 * problem flags and the validity, so tests change the ghost first and move the pointer afterwards.
 * Sounds, queued projects and the camp button share one log, which makes their order checkable.
 * The last test needs no world and checks how a type name is resolved.
 */
#include "tests/world/placement/placement_fixture.h"

#include "buildings/catalogue.h"
#include "ent/building_part.h"
#include "platform/virtual_keys.h"
#include "world/hover_type.h"
#include "world/placement/ghost.h"

namespace {

using geometry_test::fmt;
using Strings = std::vector<std::string>;

class Placement : public placement_test::world {};

// The ghost itself becomes the building. Its pointer is saved before the click because the commit
// clears m_pHover, so ghost() would return null afterwards.
TEST_F(Placement, AValidReleaseCommitsTheGhostAndQueuesItsConstruction)
{
    map().startHoverBuilding(str("building_test"));
    ASSERT_NE(ghost(), nullptr);
    EXPECT_EQ(map().m_iHoverStage, 1);
    pointAt(vec3(120, 0, -40));
    EXPECT_EQ(fmt(ghost()->m_vPos), "(120,0,-40)");
    EXPECT_TRUE(map().m_bPlacementValid);

    ent::building* placed = ghost();
    clickAt(vec3(130, 0, -50));
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(map().m_iHoverStage, 0);
    EXPECT_EQ(fmt(placed->m_vPos), "(130,0,-50)") << "the release acts on a fresh test at the pointer";
    EXPECT_EQ(placed->m_eState, ent::building::CONSTRUCTION);
    ASSERT_EQ(m_aLog.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the sound's name open.
    EXPECT_EQ(m_aLog[0].rfind("sound sounds/new_building_", 0), 0u) << m_aLog[0];
    EXPECT_EQ(m_aLog[1], "queued building_test");
    // New entities wait in a list of their own until this merge, so the lookup has to come after
    // it.
    map().mergeNewEntities();
    EXPECT_TRUE(map().m_aBuildings.contains(placed)) << "the committed ghost is an ordinary entity";
}

// While Shift is held, a commit is followed at once by a new ghost of the same type; the key must
// be released before the second click for the chain to end.
TEST_F(Placement, ShiftKeepsPlacingTheSameTypeAndWithoutItNoGhostRemains)
{
    map().startHoverBuilding(str("building_test"));
    hw.input().m_abHeld[VK_SHIFT] = true;
    clickAt(vec3(7, 0, 7));
    ASSERT_NE(ghost(), nullptr);
    EXPECT_EQ(map().m_iHoverStage, 1);
    EXPECT_EQ(map().m_sHoverType, str("building_test"));
    hw.input().m_abHeld[VK_SHIFT] = false;
    // Clear of the first one, which now claims its ground.
    clickAt(vec3(50, 0, 40));
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(std::count(m_aLog.begin(), m_aLog.end(), "queued building_test"), 2);
}

// The raised flags spoil otherwise clear ground, so the release keeps the same ghost on the
// pointer, plays no sound and queues nothing. The fixture's teardown removes the ghost.
TEST_F(Placement, AnInvalidReleaseOnlyTestsAgain)
{
    map().startHoverBuilding(str("building_test"));
    ghost()->m_aRaise = {placementFlags::SECOND_TOWN_HALL, placementFlags::OCCUPIED};
    ent::base* before = ghost();
    clickAt(vec3(10, 0, 10));
    EXPECT_EQ(map().m_pHover, before);
    EXPECT_FALSE(map().m_bPlacementValid);
    EXPECT_TRUE(m_aLog.empty());
    EXPECT_EQ(map().m_pSelected, nullptr) << "an invalid ghost takes the click from the selection";
}

// The flag and the outlines are separate results: a waterside kind over water is still flagged and
// invalid, only its outlines stay hidden.
TEST_F(Placement, GroundFlagsOfThePointerStep)
{
    // Water west of x = -100: the plane 10 + 0.1 x.
    planarGround(10.0f, 0.1f);
    map().startHoverBuilding(str("building_test"));
    // At x = -104 the ground is 10 - 10.4 = -0.4, while the dry row's lowest corner, at x = -4, is
    // at 9.6.
    const struct {
        const char* what;
        vec3 at;
        bool waterside;
        bool water, shown;
    } cases[] = {
        {"dry", vec3(0, 0, 7), false, false, false},
        // The default outline is 8 wide: a corner at x = -104 is wet.
        {"corner in water", vec3(-100, 0, 7), false, true, true},
        {"waterside kinds show no outlines for it", vec3(-100, 0, 7), true, true, false},
    };
    for (const auto& c : cases) {
        ghost()->m_bWaterside = c.waterside;
        pointAt(c.at);
        EXPECT_EQ(map().m_problems[placementFlags::ON_WATER], c.water) << c.what;
        EXPECT_EQ(map().m_bShowOccupiedSpace, c.shown) << c.what;
        EXPECT_EQ(map().m_bPlacementValid, !c.water) << c.what;
    }
}

// The spread is tested only when a part with a model stands on the ground itself. A yard raises
// the limit from 16 to 32, for the outline as well.
TEST_F(Placement, HeightSpreadCountsGroundedPartsAndAllowsMoreInAYard)
{
    // Ground rising 1 in 10 along x; the kind allows a spread of 2 x 8.
    planarGround(10.0f, 0.1f);
    const int wall = addModel("house_wall");
    const int fence = addModel("well02_fence_a");
    // A strip runs up the slope, so its spread is a tenth of its width: 170 gives 17, over 16, and
    // a yard of 300 gives 30, within 32.
    const auto strip = [](float width) {
        chunk_array<chunk_array<vec3>> polygons;
        chunk_array<vec3> p;
        for (const vec3& v : {vec3(0, 0, 0), vec3(width, 0, 0), vec3(width, 0, 20), vec3(0, 0, 20)}) p.push(v);
        polygons.push(p);
        return polygons;
    };
    const struct {
        const char* what;
        int model;
        int heightSource;
        float outline, yard; // widths; 0: none
        bool uneven;
    } cases[] = {
        {"outline spread 15", wall, -1, 150, 0, false},
        {"outline spread 17", wall, -1, 170, 0, true},
        {"a yard allows 16 more", wall, -1, 170, 300, false},
        {"yard spread 33", wall, -1, 20, 330, true},
        {"no model stands on the ground", -1, -1, 400, 0, false},
        {"a well's fence does not count", fence, -1, 400, 0, false},
        {"a part on another part's ground", wall, 0, 400, 0, false},
    };
    map().startHoverBuilding(str("building_test"));
    for (const auto& c : cases) {
        placement_test::ghostKind* g = ghost();
        // The parts are heap objects held by raw pointer, so they are deleted before the list is
        // emptied.
        for (buildingPart* part : g->m_aParts) delete part;
        g->m_aParts.clear();
        g->m_aParts.push(new buildingPart(c.model, -1, 1, vec3(), 0.0f, -1));
        g->m_aParts[0]->m_iHeightSource = c.heightSource;
        g->m_aOutlines = strip(c.outline);
        g->m_aYard = c.yard > 0 ? strip(c.yard) : chunk_array<chunk_array<vec3>>();
        // The place is the same for every row, but the move reruns the checks on the new parts and
        // outlines. From x = 0 upwards the ground is at least 10 high, so water cannot affect the
        // validity.
        pointAt(vec3(50, 0, 500));
        EXPECT_EQ(map().m_problems[placementFlags::UNEVEN], c.uneven) << c.what;
        EXPECT_EQ(map().m_bPlacementValid, !c.uneven) << c.what;
    }
}

// Both ghosts stand inside the taken square, which spans -20 to 40, and both raise OCCUPIED; for
// the prop the flag does not spoil the validity.
TEST_F(Placement, OverlapShowsTheOutlinesAndAPropStandsAnywhere)
{
    occupiedSpace taken;
    for (const vec3& p : {vec3(-20, 0, -20), vec3(40, 0, -20), vec3(40, 0, 40), vec3(-20, 0, 40)})
        taken.m_aPolygon.push(p);
    map().m_aOccupiedSpace.push(taken);
    registerKind("building_prop");
    map().startHoverBuilding(str("building_test"));
    pointAt(vec3(10, 0, 10));
    EXPECT_TRUE(map().m_problems[placementFlags::OCCUPIED]);
    EXPECT_TRUE(map().m_bShowOccupiedSpace);
    EXPECT_FALSE(map().m_bPlacementValid);
    // Starting another type replaces the current ghost, so no cancel is needed in between.
    map().startHoverBuilding(str("building_prop"));
    pointAt(vec3(10, 0, 10));
    EXPECT_TRUE(map().m_problems[placementFlags::OCCUPIED]);
    EXPECT_TRUE(map().m_bPlacementValid);
}

// The closing loop proves the setup: every corner lies above 0, so the flag can come only from
// points between the corners.
TEST_F(Placement, OnlyEdgeMidpointsInTheWaterStillCount)
{
    // A ditch along one grid column: the corners of an outline 80 wide stand
    // on land either side, the midpoints of the edges across it sink.
    const int column = 563;
    const float x = terrain::GRID_ORIGIN + terrain::CELL_SIZE * column;
    // Vertices are stored column by column, so this index walks the ditch along its whole length
    // in z.
    for (int j = 0; j < terrain::GRID_VERTICES; ++j)
        map().m_pTerrain[column * terrain::GRID_VERTICES + j].m_vPosition.y = -30.0f;
    map().startHoverBuilding(str("building_test"));
    chunk_array<vec3> square;
    for (const vec3& p : {vec3(x - 40, 0, 100), vec3(x + 40, 0, 100), vec3(x + 40, 0, 180), vec3(x - 40, 0, 180)})
        square.push(p);
    ghost()->m_aOutlines.push(square);
    // Sets the ground point directly, with no camera ray. The edges along x have their midpoints
    // on the ditch's centre line, at height -30.
    map().m_vIP = vec3(x, 0, 140);
    map().followPointer();
    EXPECT_TRUE(map().m_problems[placementFlags::ON_WATER]);
    for (const vec3& p : square) EXPECT_GT(map().getTerrainHeight(p, false), 0.0f);
}

// The camp kind is cancelled without a camp, then committed, then cancelled by Escape with a camp
// founded. Committing it plays its sound but queues no construction.
TEST_F(Placement, CancelRemovesTheGhostAndTheCampButtonReturnsOnlyWithoutACamp)
{
    map().startHoverBuilding(str("building_camp_hover"));
    map().cancelPlacement();
    EXPECT_EQ(map().m_pHover, nullptr);
    // No merge has run, so the cancel must take the ghost out of the list of new entities too.
    EXPECT_TRUE(map().m_aNewEnts.isEmpty());
    EXPECT_EQ(m_aLog, Strings{"camp button shown"});

    m_aLog.clear();
    map().startHoverBuilding(str("building_camp_hover"));
    clickAt(vec3(200, 0, 300));
    EXPECT_TRUE(map().m_bCampFounded);
    EXPECT_EQ(m_aLog, (Strings{"sound sounds/camp_start.wav"}));
    EXPECT_EQ(map().m_pHover, nullptr);

    map().m_bCampFounded = true;
    m_aLog.clear();
    map().startHoverBuilding(str("building_camp_hover"));
    map().onKeyDown(VK_ESCAPE);
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_TRUE(m_aLog.empty());
}

// The class is the text before the hyphen, and the catalogue has no such entry. The old ghost goes
// even though its replacement cannot be created.
TEST_F(Placement, AnUnknownClassLeavesNoGhost)
{
    map().startHoverBuilding(str("building_test"));
    map().startHoverBuilding(str("building_nothing-at_all"));
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_TRUE(map().m_aNewEnts.isEmpty()) << "the old ghost went, no new one came";
    EXPECT_EQ(createEnt(str("building_nothing")), nullptr);
}

// The commit takes the guardhouse from the ghost, so the owner must be set after the start and
// before the click.
TEST_F(Placement, AGuardPointJoinsTheGuardhouseThatOrderedIt)
{
    registerKind("building_guard_point");
    auto* guardhouse = hw.spawn(new placement_test::ghostKind("building_guardhouse"));
    const auto& added = m_kinds.m_aGuardPoints;
    map().startHoverBuilding(str("building_guard_point"));
    ghost()->m_pOwnerBuilding = guardhouse;
    ent::base* point = ghost();
    clickAt(vec3(30, 0, 30));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].first, guardhouse);
    EXPECT_EQ(added[0].second, point);
}

// The class is compared whole: building_tree_plant is PLAIN although it begins with building_tree.
// The suffix after the hyphen becomes a variant, a text or a crop, depending on the kind; fence
// and arch texts gain .tst, tree texts do not. An empty suffix counts as none, and a field without
// one is PLAIN.
TEST(HoverTypes, TypeNamesSelectTheirKindAndVariant)
{
    // Resolving a stone deposit advances this global, so it is reset for the sequence below to
    // start at 0; no row of the table is a deposit.
    giStoneDepositModel = 0;
    const struct {
        const char* name;
        const char* cls;
        hoverType::kind kind;
        int variant;
        const char* text;
        int crop;
    } cases[] = {
        {"building_hata", "building_hata", hoverType::HOUSE, 0, "", 0},
        {"building_hata-fenceless", "building_hata", hoverType::HOUSE, 1, "", 0},
        {"building_bench-building_bench2", "building_bench", hoverType::BENCH, 2, "", 0},
        {"building_bench", "building_bench", hoverType::BENCH, 0, "", 0},
        {"building_bench-", "building_bench", hoverType::BENCH, 0, "", 0},
        {"building_gazebo", "building_gazebo", hoverType::GAZEBO, 1, "", 0},
        {"building_gazebo-building_gazebo2", "building_gazebo", hoverType::GAZEBO, 2, "", 0},
        {"building_fence-fence_wood", "building_fence", hoverType::FENCE, 0, "fence_wood.tst", 0},
        {"building_fence", "building_fence", hoverType::FENCE, 0, "", 0},
        {"building_arc-arc_stone", "building_arc", hoverType::ARCH, 0, "arc_stone.tst", 0},
        {"building_tree-tree_yasen", "building_tree", hoverType::TREE, 0, "tree_yasen", 0},
        {"building_tree_plant", "building_tree_plant", hoverType::PLAIN, 0, "", 0},
        {"building_tree_harvest", "building_tree_harvest", hoverType::PLAIN, 0, "", 0},
        {"building_grain_field-wheat", "building_grain_field", hoverType::FIELD, 0, "", 6},
        {"building_grain_field-flax", "building_grain_field", hoverType::FIELD, 0, "", 83},
        {"building_grain_field-reforestation", "building_grain_field", hoverType::FIELD, 0, "", 62},
        {"building_grain_field", "building_grain_field", hoverType::PLAIN, 0, "", 0},
        {"building_bridge", "building_bridge", hoverType::BRIDGE, 0, "", 0},
        {"building_well", "building_well", hoverType::PLAIN, 0, "", 0},
    };
    for (const auto& c : cases) {
        const hoverType t = resolveHoverType(str(c.name));
        EXPECT_EQ(t.m_sClass, str(c.cls)) << c.name;
        EXPECT_EQ(t.m_eKind, c.kind) << c.name;
        EXPECT_EQ(t.m_iVariant, c.variant) << c.name;
        EXPECT_EQ(t.m_sText, str(c.text)) << c.name;
        EXPECT_EQ(t.m_iCrop, c.crop) << c.name;
    }

    std::vector<int> stone, limestone;
    // Stone cycles through four variants. The calls alternate to show that limestone does not
    // advance the counter; if it did, stone would read 0, 2, 0, 2, 0.
    for (int i = 0; i < 5; ++i) {
        stone.push_back(resolveHoverType(str("building_finite_deposit_stone")).m_iVariant);
        limestone.push_back(resolveHoverType(str("building_finite_deposit_limestone")).m_iVariant);
    }
    EXPECT_EQ(stone, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(limestone, (std::vector<int>{0, 0, 0, 0, 0}));
}

} // namespace
