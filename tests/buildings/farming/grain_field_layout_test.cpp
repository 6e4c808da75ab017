/*
 * Checks how a grain field is placed and laid out: the refusals at each drawing stage, the size
 * text, then the rows, plants, work units, plough route and furrows that result. Fields come from
 * the town's drawField, which takes corners and optionally a crop and a farm. Plants and furrows
 * occupy runs of buffers shared through the world, so the layout test compares with counts read
 * beforehand. The world's field stage is shared too and is set back to -1 after use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "buildings/building_placement.h"
#include "core/utf.h"
#include "tests/buildings/farming/grain_field_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "world/nav/plowed_links.h"
#include "world/road_link.h"

namespace {

using ent::building_grain_field;

// gtest builds a new fixture, and with it a new town, for each test.
class GrainFieldLayout : public ::testing::Test {
protected:
    grainFieldTown t;
};

// A ghost at the stage with its corners, tested as the field tool tests it.
struct placementCase {
    const char* what;
    int stage;
    chunk_array<vec3> corners;
    std::vector<int> flags; // the refusals expected, nothing else of the six
};

TEST(GrainFieldPlacement, EachStageIsTestedForItsOwnEdges)
{
    grainFieldTown t(true);
    const auto corners = [](std::initializer_list<vec3> c) {
        chunk_array<vec3> out;
        for (const vec3& v : c) out.push(v);
        return out;
    };
    using F = placementFlags;
    // Corners not yet drawn repeat the last one, giving edges of length 0 that must not count as
    // too short at stages 1 and 2. Edges of 510 and 600 are too long, 140 and 100 too short, while
    // 200 and 300 pass. In the crossed case the second and fourth edges are diagonals of about
    // 424, so only the crossing is refused.
    const placementCase cases[] = {
        {"a good square", 3, squareCorners(0, 300, 300, 300), {}},
        {"first edge too long", 1, corners({{0, 0, 300}, {510, 0, 300}, {510, 0, 300}, {510, 0, 300}}), {F::TOO_LONG}},
        {"first edge too short",
         1,
         corners({{0, 0, 300}, {140, 0, 300}, {140, 0, 300}, {140, 0, 300}}),
         {F::TOO_SHORT}},
        {"second edge too short",
         2,
         corners({{0, 0, 300}, {200, 0, 300}, {200, 0, 400}, {200, 0, 400}}),
         {F::TOO_SHORT}},
        {"closing edge too long",
         3,
         corners({{0, 0, 300}, {200, 0, 300}, {200, 0, 500}, {-400, 0, 500}}),
         {F::TOO_LONG}},
        {"crossed", 3, corners({{0, 0, 300}, {300, 0, 300}, {0, 0, 600}, {300, 0, 600}}), {F::CONCAVE}},
        {"off the map", 3, squareCorners(4900, 300, 200, 200), {F::INACCESSIBLE}},
        {"over the river", 3, squareCorners(0, -100, 200, 200), {F::ON_WATER}},
    };
    // Each of the six is compared both ways, so a refusal that the case does not name fails as
    // well.
    const int six[] = {F::OCCUPIED, F::INACCESSIBLE, F::ON_WATER, F::TOO_LONG, F::TOO_SHORT, F::CONCAVE};
    auto* ghost = t.room.hw.spawn(new building_grain_field());
    ghost->m_eState = ent::building::PLACING;
    for (const placementCase& c : cases) {
        SCOPED_TRACE(c.what);
        t.world().m_iFieldStage = c.stage;
        ghost->m_aAreaPolygon = c.corners;
        placementFlags flags;
        // With access waived a good square has to pass: the result is expected true exactly when
        // the case names no refusal.
        flags[F::ACCESS_WAIVED] = true;
        const bool ok = ghost->checkPlacement(flags);
        EXPECT_EQ(ok, c.flags.empty());
        for (int f : six) {
            const bool expected = std::find(c.flags.begin(), c.flags.end(), f) != c.flags.end();
            EXPECT_EQ(flags[f], expected) << placementFlagText(f);
        }
    }
    t.world().m_iFieldStage = -1;
}

TEST_F(GrainFieldLayout, TheSizeTextFollowsTheStageAndNeverTakesTheRootOfANegative)
{
    auto* ghost = t.room.hw.spawn(new building_grain_field());
    ghost->m_eState = ent::building::PLACING;
    // Lengths are shown in tens, rounded: 304 gives 30 and 305 gives 31. For the sliver the
    // diagonal is about 300.007, slightly more than 30 tens and 0 tens added, so an area worked
    // out from the rounded sides would need the root of a negative number; the text must show 0.
    const struct {
        int stage;
        chunk_array<vec3> corners;
        const char* text;
    } cases[] = {
        {0, squareCorners(0, 300, 300, 200), ""},
        {1, squareCorners(0, 300, 304, 200), "Size: 30 units"},
        {2, squareCorners(0, 300, 305, 200), "Size: 31 x 20 units"},
        {3, squareCorners(0, 300, 300, 200), "Size: 30 x 20 x 30 x 20 = 600 units"},
        // A sliver whose diagonal is longer than its sides together.
        {3, squareCorners(0, 300, 300, 2), "Size: 30 x 0 x 30 x 0 = 0 units"},
    };
    for (const auto& c : cases) {
        t.world().m_iFieldStage = c.stage;
        ghost->m_aAreaPolygon = c.corners;
        EXPECT_EQ(wideToUtf8(ghost->getSizeText()), str(c.text)) << c.stage;
    }
    // Once placed, the text no longer depends on the stage: at -1 an active field still shows its
    // four sides and the area.
    t.world().m_iFieldStage = -1;
    ghost->m_eState = ent::building::ACTIVE;
    ghost->m_aAreaPolygon = squareCorners(0, 300, 300, 200);
    EXPECT_EQ(wideToUtf8(ghost->getSizeText()), str("Size: 30 x 20 x 30 x 20 = 600 units")) << "a placed field";
}

// A 300 x 300 field: rows 10 apart over its working area, a plant every
// 10 along each, the rows walked in a zigzag, every second row ploughed.
TEST_F(GrainFieldLayout, ALaidOutFieldHasRowsPlantsUnitsRouteAndFurrowsAndJoinsItsFarm)
{
    // Both counters run on across fields, so the new field's runs must begin at these values and
    // end where its own plants and furrows do.
    const int linksBefore = t.world().m_iPlowedLinksCount;
    const int cropsBefore = t.world().m_iFieldInstanceCount;
    building_grain_field* f = t.drawField(squareCorners(0, 300, 300, 300), 6, t.farm);

    // 285 wide working area: 29 rows (0.01 .. 280.01) of 29 spaces, 30 plants.
    EXPECT_EQ(f->m_iPlantCount, 29 * 30);
    EXPECT_EQ(f->m_aCropInstances.size(), f->m_iPlantCount);
    EXPECT_EQ(f->m_iPlantsLeft, f->m_iPlantCount);
    EXPECT_EQ(f->m_iFirstInstance, cropsBefore);
    EXPECT_EQ(t.world().m_iFieldInstanceCount, cropsBefore + f->m_iPlantCount);
    // Rows alternate: the first runs along +x, the second back.
    EXPECT_LT(f->m_aCropInstances[0].m_vPos.x, f->m_aCropInstances[29].m_vPos.x);
    EXPECT_GT(f->m_aCropInstances[30].m_vPos.x, f->m_aCropInstances[59].m_vPos.x);

    // 870 plants in units of 100 would leave 70 over; these join the eighth unit, which holds 870
    // - 700 = 170. Units cut the plants in index order, so entry 7 of unit 3 is plant 3 * 100 + 7
    // = 307.
    ASSERT_EQ(f->m_aWorkUnits.size(), 8);
    EXPECT_EQ(f->m_aWorkUnits[0].size(), 100);
    EXPECT_EQ(f->m_aWorkUnits.last().size(), f->m_iPlantCount - 700) << "the last unit takes the rest";
    EXPECT_EQ(f->m_aWorkUnits[3][7].m_iPlant, 307);

    // 15 ploughed row pairs: two route points and one furrow each.
    EXPECT_EQ(f->m_aPloughPath.size(), 30);
    // Of the 29 rows, numbers 0, 2 and so on up to 28 are ploughed, which makes 15 furrows and 30
    // route points. The points carry -1 because they stand for no plant.
    EXPECT_EQ(f->m_aPlowedRowLengths.size(), 15);
    EXPECT_EQ(f->m_iFirstPlowedLink, linksBefore);
    EXPECT_EQ(t.world().m_iPlowedLinksCount, linksBefore + 15);
    for (const pathPoint& p : f->m_aPloughPath) EXPECT_EQ(p.m_iPlant, -1);

    EXPECT_EQ(f->m_pFarm, t.farm);
    // Field numbers count from 1, so the newest field's number equals the size of the farm's list
    // after it joined.
    EXPECT_EQ(f->m_iFieldNumber, t.farm->m_aFields.size());
    EXPECT_EQ(t.farm->m_aFields.last(), f);
    EXPECT_EQ(f->m_vNutrients, vec3(1.0f, 1.0f, 1.0f));

    // Without a selected farm the field stays on its own.
    building_grain_field* alone = t.drawField(squareCorners(400, 300, 200, 200));
    EXPECT_EQ(alone->owner(), nullptr);
}

TEST_F(GrainFieldLayout, TheOutlineStaysFourCornersHoweverOftenTheFootprintIsMade)
{
    building_grain_field* f = t.drawField(squareCorners(0, 300, 200, 200));
    // Making the footprint again must replace the outline; appending would give more than four
    // corners. The same holds after a load, where the outline comes from the record.
    for (int i = 0; i < 3; ++i) f->updateFootprint();
    EXPECT_EQ(f->m_aOutline2D.size(), 4);
    auto* loaded = t.room.load<building_grain_field>(t.room.save(*f));
    loaded->updateFootprint();
    EXPECT_EQ(loaded->m_aOutline2D.size(), 4);
}

// When the crop buffer has no room the field keeps its plants but shows
// none, and the player is told; nothing is written past the buffer.
TEST_F(GrainFieldLayout, AFieldTheCropBufferCannotHoldDrawsNoPlantsAndSaysSo)
{
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(t.world().m_seams, frontEnd);
    // Leaves room for 10 plants. The run is taken whole or not at all: the field has more than 10,
    // so its first instance is -1 and the count stays put.
    t.world().m_iFieldInstanceCount = FIELD_INSTANCE_CAPACITY - 10;
    building_grain_field* f = nullptr;
    capturedLogOf([&] { f = t.drawField(squareCorners(0, 300, 200, 200)); });
    EXPECT_GT(f->m_iPlantCount, 10);
    EXPECT_EQ(f->m_iFirstInstance, -1);
    EXPECT_EQ(t.world().m_iFieldInstanceCount, FIELD_INSTANCE_CAPACITY - 10);
    ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
    EXPECT_EQ(frontEnd.m_aMessages[0].m_iKind, MESSAGE_WARNING);
    t.world().m_iFieldInstanceCount = 0;
}

// The furrows appear row pair by row pair as the plough gets along.
TEST_F(GrainFieldLayout, FurrowsFollowThePloughProgress)
{
    building_grain_field* f = t.drawField(squareCorners(0, 300, 200, 200));
    // Four furrows of 100 make a way of 400, so progress 0.6 is 240, which fills two furrows and
    // leaves 40 for the third. A furrow that has been started has alpha 0.5, an untouched one 0.
    f->m_aPlowedRowLengths.resize(4);
    for (float& l : f->m_aPlowedRowLengths) l = 100.0f;
    f->m_iPlowedLinkCount = 4;
    const struct {
        float progress;
        float lengths[4];
        float alphas[4];
    } cases[] = {
        {0.5f, {100, 100, 0, 0}, {0.5f, 0.5f, 0, 0}},
        {0.6f, {100, 100, 40, 0}, {0.5f, 0.5f, 0.5f, 0}},
        {0.0f, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {1.0f, {100, 100, 100, 100}, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        f->m_flPloughProgress = c.progress;
        f->updatePlowedLinks();
        for (int i = 0; i < 4; ++i) {
            const RoadLink* l = plowedLinkAt(t.world(), f->m_iFirstPlowedLink + i);
            ASSERT_NE(l, nullptr);
            EXPECT_NEAR(l->length, c.lengths[i], 0.01f) << c.progress << " row " << i;
            EXPECT_EQ(l->alpha, c.alphas[i]) << c.progress << " row " << i;
        }
    }
    // Links beyond the region handed out are never written.
    f->m_iFirstPlowedLink = t.world().m_iPlowedLinksCount - 2;
    // After the shift only two of the four furrows fit below the count. Progress is still 1 from
    // the last case, so a write for the third would set the slot just past the count, the one
    // saved here, to 100.
    const RoadLink beyond = t.world().m_aLinks[RoadLink::REGULAR_SLOTS + t.world().m_iPlowedLinksCount];
    f->updatePlowedLinks();
    EXPECT_EQ(t.world().m_aLinks[RoadLink::REGULAR_SLOTS + t.world().m_iPlowedLinksCount].length, beyond.length);
}

} // namespace
