/*
 * Checks the town's decorations and roads: scattered stones, arches in several models, and roads
 * that are drawn through link slots in the world's m_aLinks. Stones are tested for repeatable
 * random layouts, and arches for the model stem that gives their type name and must survive
 * saving. Road tests move the ends of a road and read back its slot, with a recorder in place of
 * the graphics upload. The last fixture runs arches and roads through the placement tool, using
 * the full building catalogue.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "buildings/catalogue.h"
#include "buildings/town/building_arc.h"
#include "buildings/town/building_paved_road.h"
#include "buildings/town/building_road.h"
#include "buildings/town/building_stones.h"
#include "buildings/town/road_links.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "tests/buildings/town/town_world.h"
#include "tests/support/captured_log.h"
#include "world/gpu_seam.h"
#include "world/map_view.h"

namespace {

using townTest::make;

// The y of each entry holds the part's angle, not its height, so a layout compares position on the
// ground and rotation.
std::vector<vec3> layout(const ent::building& b)
{
    std::vector<vec3> out;
    for (const buildingPart* p : b.m_aParts) out.push_back(vec3(p->m_vPos.x, p->m_flAngle, p->m_vPos.z));
    return out;
}

// Floats are compared exactly on purpose: the same draws must give the same values, part by part
// and in the same order.
bool sameLayout(const std::vector<vec3>& a, const std::vector<vec3>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}

TEST(Stones, AScatterFollowsTheGeneratorAndIsLaidAnewEachTime)
{
    headlessMapView hw;
    seedGameRandom(21);
    auto* stones = make<ent::building_stones>(hw, "building_stones");
    // Seeded again right before init, so the draws start from the same point no matter how many
    // were used while the stones were made.
    seedGameRandom(21);
    stones->init();
    const std::vector<vec3> first = layout(*stones);
    seedGameRandom(21);
    stones->init();
    EXPECT_TRUE(sameLayout(layout(*stones), first)) << "the same draws give the same scatter";
    // Not seeded this time: the generator goes on from where the last scatter left it.
    stones->init();
    EXPECT_FALSE(sameLayout(layout(*stones), first)) << "set up again, it lies differently";
    for (int seed = 0; seed < 30; ++seed) {
        seedGameRandom(static_cast<uint32_t>(seed));
        stones->init();
        EXPECT_GE(stones->m_aParts.size(), 15);
        // The upper limit also shows that init replaces the old parts, since adding to them would
        // exceed 17 on the second round.
        EXPECT_LE(stones->m_aParts.size(), 17);
        for (const buildingPart* p : stones->m_aParts) {
            EXPECT_LE(std::fabs(p->m_vPos.x), 100.0f);
            EXPECT_LE(std::fabs(p->m_vPos.z), 100.0f);
            EXPECT_LE(std::fabs(p->m_flAngle), 170.0f);
        }
    }
    EXPECT_TRUE(stones->isStones());
    EXPECT_TRUE(stones->isProp());
    EXPECT_TRUE(stones->m_bNoFootprint);
}

// The model's file name without its ending is the stem: arc01.tst gives the type name
// building_arc-arc01. The stem also decides how far apart the pillars stand.
TEST(Arch, ItsPillarsStandByItsStemAndTheStemTravelsWithTheSave)
{
    const struct {
        const char* model;
        const char* type;
        float apart;
    } cases[] = {
        {"arc01.tst", "building_arc-arc01", 80.0f},
        {"arc03.tst", "building_arc-arc03", 68.0f},
        {"arc02.tst", "building_arc-arc02", 40.0f},
    };
    tempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        headlessMapView hw;
        // Made through the creator directly, because the model part has to be added before
        // setTypeName can form the name from it.
        auto* arch = dynamic_cast<ent::building_arc*>(findEntityCreator(str("building_arc"))());
        ASSERT_TRUE(arch);
        arch->addPart(str(c.model));
        arch->setPosition(vec3(300, 0, 300));
        arch->setRotation(90.0f);
        arch->updateTransforms();
        hw.world().m_aNewEnts.push(arch);
        arch->setTypeName();
        hw.world().mergeNewEntities();
        EXPECT_EQ(arch->m_sTypeName, str(c.type));
        arch->startConstruction();
        ASSERT_EQ(arch->m_aAreaPolygon.size(), 2);
        // The area polygon holds one point for each pillar. Their distance on the ground does not
        // depend on the 90 degree turn made above.
        const vec3 d = arch->m_aAreaPolygon[0] - arch->m_aAreaPolygon[1];
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), c.apart, 0.01f);

        const std::vector<char> record = townTest::recordOf(*arch, hw.world(), folder.path() / "arch.rec");
        ent::building_arc loaded;
        townTest::readRecord(loaded, hw.world(), folder.path() / "arch.rec");
        // The type name is formed again from what was loaded, so it comes out right only if the
        // stem was in the record.
        loaded.setTypeName();
        EXPECT_EQ(loaded.m_sTypeName, str(c.type));
        EXPECT_EQ(loaded.m_aParts.size(), 1);
        // Saving the loaded arch must give the same bytes, which also covers fields not compared
        // one by one.
        EXPECT_EQ(townTest::recordOf(loaded, hw.world(), folder.path() / "again.rec"), record);
    }
}

TEST(Arch, AnArchSavedWithoutAStemComesBackAsTheFirstArch)
{
    tempFolder folder;
    headlessMapView hw;
    ent::building_arc stemless;
    {
        // What a damaged file holds: the framework's record, then an empty stem.
        archive out(townTest::widePath(folder.path() / "arch.rec"), FILE_WRITE);
        // The qualified call keeps the arch's own save from adding a stem; the zero written next
        // takes its place.
        stemless.ent::building::save(out);
        out.writeInt(int32_t(0));
        ASSERT_TRUE(out.close());
    }
    ent::building_arc loaded;
    const std::string log =
        capturedLogOf([&] { townTest::readRecord(loaded, hw.world(), folder.path() / "arch.rec"); });
    // The empty stem is no failure: the arch loads with a warning and falls back to arc01.
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    EXPECT_EQ(loaded.m_sVariant, str("arc01"));
}

class Roads : public ::testing::Test {
protected:
    uiMapView& w() { return hw.world(); }

    headlessMapView hw;
    recordingGpuSeam gpu;
    // Declared last so that it is destroyed first, while the world and the recorder it refers to
    // still exist.
    scopedSeam<gpuSeam> m_useGpu{hw.world().m_seams, gpu};
};

// With false, setEnds starts a segment at the given point; with true it moves the far end. A slot
// is taken only when the two ends first differ, and the road then keeps that slot through later
// moves.
TEST_F(Roads, ARoadTakesItsLinkOnItsFirstMoveAndFadesWhenRemoved)
{
    auto* road = make<ent::building_road>(hw, "building_road");
    road->setEnds(vec3(10, 0, 10), false);
    EXPECT_EQ(road->m_pLink, nullptr) << "a road never moved takes no slot";
    road->setEnds(vec3(10, 0, 10), true);
    EXPECT_EQ(w().m_iLinksCount, 0);

    road->setEnds(vec3(10, 0, 40), true);
    ASSERT_NE(road->m_pLink, nullptr);
    EXPECT_EQ(road->m_pLink, &w().m_aLinks[0]);
    EXPECT_EQ(w().m_iLinksCount, 1);
    EXPECT_EQ(gpu.m_aCalls.size(), 1u) << "the new link goes up at once";
    EXPECT_FLOAT_EQ(road->m_pLink->length, 30.0f);
    EXPECT_FLOAT_EQ(road->m_pLink->alpha, 0.3f);
    EXPECT_EQ(road->m_pLink->x, 10.0f) << "drawn from its near end";
    EXPECT_EQ(road->m_pLink->z, 10.0f);

    road->setEnds(vec3(10, 0, 10), true);
    EXPECT_FLOAT_EQ(road->m_pLink->length, 30.0f) << "back on its start it keeps the last link";
    road->setEnds(vec3(50, 0, 10), true);
    EXPECT_FLOAT_EQ(road->m_pLink->length, 40.0f);
    // Starting anew reuses the slot already held: the near end moves to (20, 30) and the count
    // stays at 1.
    road->setEnds(vec3(20, 0, 30), false);
    road->setEnds(vec3(60, 0, 30), true);
    EXPECT_EQ(road->m_pLink->x, 20.0f) << "a segment started anew is drawn from its new near end";
    EXPECT_EQ(road->m_pLink->z, 30.0f);
    EXPECT_EQ(w().m_iLinksCount, 1);

    // The slot belongs to the world, so it can still be read through this pointer after the tick
    // has removed the road.
    RoadLink* link = road->m_pLink;
    road->m_bTrash = true;
    hw.tick();
    EXPECT_FALSE(w().m_aEnts.contains(road));
    EXPECT_EQ(link->alpha, 0.0f);
    EXPECT_EQ(link->wear, 0.0);
}

// Each createNodes call takes the next slot of the paved section, which begins at PAVED_FIRST,
// even for a road of no length. A section that is full must refuse with a warning instead of
// writing into the slots behind it.
TEST_F(Roads, PavedRoadsWriteTheirLinkOnceAndAFullSectionRefusesWithAWarning)
{
    auto* paved = make<ent::building_paved_road>(hw, "building_paved_road", vec3(5, 0, 5));
    paved->m_vEnd = vec3(5, 0, 5);
    paved->createNodes();
    EXPECT_EQ(w().m_iPavedLinksCount, 1);
    const RoadLink& still = w().m_aLinks[roadLinks::PAVED_FIRST];
    EXPECT_EQ(still.length, 0.0f) << "a click on the same spot paves a point";
    EXPECT_EQ(still.alpha, 1.0f);
    ASSERT_EQ(gpu.m_aCalls.size(), 1u);
    // The upload offset is in bytes: the slot index times the size of one link.
    EXPECT_EQ(gpu.m_aCalls[0].m_iOffset, roadLinks::PAVED_FIRST * sizeof(RoadLink));

    paved->m_vEnd = vec3(5, 0, 25);
    paved->createNodes();
    EXPECT_FLOAT_EQ(w().m_aLinks[roadLinks::PAVED_FIRST + 1].length, 20.0f);

    // With this count the next paved link would land at index REGULAR_SLOTS, the first slot after
    // the paved section.
    w().m_iPavedLinksCount = RoadLink::REGULAR_SLOTS - roadLinks::PAVED_FIRST;
    const std::string log = capturedLogOf([&] { paved->createNodes(); });
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    EXPECT_EQ(w().m_iPavedLinksCount, RoadLink::REGULAR_SLOTS - roadLinks::PAVED_FIRST);
    EXPECT_EQ(w().m_aLinks[RoadLink::REGULAR_SLOTS].length, 0.0f) << "the plowed marks stay untouched";

    w().m_iLinksCount = RoadLink::REGULAR_LIMIT;
    auto* road = make<ent::building_road>(hw, "building_road");
    road->setEnds(vec3(0, 0, 0), false);
    const std::string full = capturedLogOf([&] { road->setEnds(vec3(0, 0, 9), true); });
    EXPECT_NE(full.find("WARNING"), std::string::npos);
    // A road refused at the limit stays without a link even though its ends differ, so code that
    // uses m_pLink has to allow for null.
    EXPECT_EQ(road->m_pLink, nullptr);
}

} // namespace

namespace {

// The world's placement tool with the whole catalogue.
class TownPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalogue is a global shared with other tests, so its contents are kept here and put
        // back in TearDown.
        m_savedCatalogue = gaCatalogue;
        gaCatalogue.clear();
        buildEntityCatalogue();
    }
    void TearDown() override
    {
        // The ghost is dropped first, while the catalogue it was started from is still in place.
        hw.world().cancelPlacement();
        gaCatalogue = m_savedCatalogue;
    }
    uiMapView& w() { return hw.world(); }

    headlessMapView hw;
    chunk_array<catalogue_entry> m_savedCatalogue;
};

// The text after the dash in the catalogue name becomes the variant, and the ghost has its model
// part as soon as placement starts.
TEST_F(TownPlacement, TheBuildBarsArchVariantGivesTheGhostItsStem)
{
    w().startHoverBuilding(str("building_arc-arc03"));
    auto* arch = dynamic_cast<ent::building_arc*>(w().m_pHover);
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->m_sVariant, str("arc03"));
    EXPECT_EQ(arch->m_sTypeName, str("building_arc-arc03"));
    EXPECT_EQ(arch->m_aParts.size(), 1);
}

// Before stage 2 the pointer moves the whole ghost, so both ends stay together and no slot is
// used. From stage 2 on it moves the far end: from z 100 to 160 gives a link of length 60.
TEST_F(TownPlacement, ARoadGhostFollowsThePointerAndTakesItsLinkOnceItsEndsPart)
{
    w().startHoverBuilding(str("building_road"));
    auto* road = dynamic_cast<ent::building_road*>(w().m_pHover);
    ASSERT_NE(road, nullptr);
    w().m_vIP = vec3(100, 0, 100);
    w().followPointer();
    EXPECT_EQ(road->m_vPos.x, 100.0f);
    EXPECT_EQ(road->m_pLink, nullptr);
    w().m_iHoverStage = 2;
    w().m_vIP = vec3(100, 0, 160);
    w().followPointer();
    ASSERT_NE(road->m_pLink, nullptr);
    EXPECT_FLOAT_EQ(road->m_pLink->length, 60.0f);
}

} // namespace
