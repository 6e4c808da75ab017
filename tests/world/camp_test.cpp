/*
 * Checks the settlers' starting camp: where its tents, buildings, carts and node stand, what they
 * hold and who lives there. The usual path seeds the generator, spawns the camp at a fixed point
 * and merges the new entities, after which the tests read the world's lists. Random stock and ages
 * are held to ranges, while places and fixed stock are compared with set values. One test founds
 * the camp by releasing a placement ghost instead, and another builds a new world for each seed.
 */
#include <gtest/gtest.h>

#include "buildings/town/building_bench.h"

#include <cmath>
#include <vector>

#include "app/ui/ui_box.h"
#include "buildings/building.h"
#include "buildings/logistics/building_cart_parking.h"
#include "core/random.h"
#include "ent/cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "world/camp.h"
#include "world/hover_type.h"
#include "world/placement/ghost.h"
#include "world/world_seams.h"

namespace {

using ent::resource;

// Lies off the origin and above height zero, so a building placed without regard to the camp point
// would fail the offset checks.
const vec3 CAMP(1000.0f, 12.0f, -600.0f);

class Camp : public ::testing::Test {
protected:
    // Founds the camp with the generator seeded and every entity merged.
    void found(uint32_t seed)
    {
        seedGameRandom(seed);
        // Must be read before the spawn: nodes from this index on are taken to be the camp's own.
        nodesBefore = w().m_aNodes.size();
        w().spawnCamp(CAMP);
        w().mergeNewEntities();
    }
    uiMapView& w() { return hw.world(); }

    // Keeps the order of m_aBuildings, and callers rely on it: tent c is matched with angle 40 * c
    // and family c, and bench 1 is expected to be the turned one.
    std::vector<ent::building*> ofKind(const char* kind)
    {
        std::vector<ent::building*> found;
        for (ent::base* e : w().m_aBuildings)
            if (e->m_sTypeName == kind) found.push_back(static_cast<ent::building*>(e));
        return found;
    }
    static float held(const ent::base& e, resource::type t) { return e.getResourceAmount(t, true, false); }
    static vec3 offset(const ent::base& e) { return e.m_vPos - CAMP; }

    headlessMapView hw;
    int nodesBefore = 0;
};

// The tolerance absorbs rounding from the sines and cosines, and from adding the camp point to an
// offset and subtracting it again.
void expectNear(const vec3& a, const vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.z, b.z, 0.01f);
}

TEST_F(Camp, NineTentsInARingEachWithItsFamilyStocked)
{
    found(7);
    const std::vector<ent::building*> tents = ofKind("building_tent");
    ASSERT_EQ(tents.size(), 9u);
    ASSERT_EQ(w().m_aFamilies.size(), 9);
    // Nine couples make 18; each tent's children are added in the loop, and the sum must equal the
    // world's citizen count.
    int citizens = 18;
    for (int c = 0; c < 9; ++c) {
        SCOPED_TRACE(testing::Message() << "tent " << c);
        ent::building& tent = *tents[c];
        // Nine steps of 40 degrees close a circle of radius 210 around (0, -50) in x and z. Tent 0
        // stands at (210, -50), and tent 2, at 80 degrees, near (36.5, -256.8).
        const double a = 40.0 * c * M_PI / 180.0;
        expectNear(offset(tent), vec3(210.0f * std::cos(a), 0.0f, -50.0f - 210.0f * std::sin(a)));
        ent::family& f = *w().m_aFamilies[c];
        EXPECT_EQ(tent.m_pFamily, &f);
        EXPECT_EQ(f.m_pDwelling, &tent);
        EXPECT_TRUE(f.m_bInTent);
        EXPECT_FALSE(f.wantsToLeave()) << "settlers stay while the tent keeps their stock";
        ASSERT_TRUE(f.m_pHusband && f.m_pWife);
        EXPECT_EQ(f.m_pHusband->m_iSex, ent::citizen::MALE);
        EXPECT_EQ(f.m_pWife->m_iSex, ent::citizen::FEMALE);
        EXPECT_LE(f.m_aChildren.size(), 2);
        EXPECT_EQ(f.m_aMembers.size(), 2 + f.m_aChildren.size());
        for (ent::citizen* m : f.m_aMembers) {
            EXPECT_EQ(m->m_pFamily, &f);
            EXPECT_EQ(m->m_pHome, &tent);
        }
        citizens += f.m_aChildren.size();

        // Four portions of food per member, each drawn in its own range.
        const float n = static_cast<float>(f.m_aMembers.size());
        // The limits scale with the family: a childless couple gets 100 to 140 of each food, a
        // family of four 200 to 280, upper limits excluded.
        for (resource::type food : {resource::FLOUR, resource::POTATO}) {
            EXPECT_GE(held(tent, food), 50.0f * n);
            EXPECT_LT(held(tent, food), 70.0f * n);
        }
        // Milk and dried fish are added together, as are oil and salo, so the check holds
        // whichever of the two supplied the portion.
        const float dairy = held(tent, resource::MILK) + held(tent, resource::DRIED_FISH);
        const float fat = held(tent, resource::SUNFLOWER_OIL) + held(tent, resource::SALO);
        for (float portion : {dairy, fat}) {
            EXPECT_GE(portion, 30.0f * n);
            EXPECT_LT(portion, 60.0f * n);
        }
        EXPECT_GE(held(tent, resource::DRINKING_WATER), 20.0f);
        EXPECT_LT(held(tent, resource::DRINKING_WATER), 100.0f);
        EXPECT_GE(held(tent, resource::SHOES), 5.0f);
        EXPECT_LT(held(tent, resource::SHOES), 10.0f);
        EXPECT_GE(f.m_flMoney, 10.0f);
        EXPECT_LT(f.m_flMoney, 30.0f);
    }
    EXPECT_EQ(w().m_aCitizens.size(), citizens);
    EXPECT_TRUE(w().m_aFamilies[2]->m_pHusband->m_bEducated) << "the third tent's husband can read";
}

TEST_F(Camp, BuildingsStandAtTheirPlacesWithTheirStock)
{
    found(11);
    struct place {
        const char* kind;
        int count;
        vec3 offset;
    };
    for (const place& p : std::vector<place>{{"building_camp_center", 1, {-30, 0, -100}},
                                             {"building_camp_storage", 1, {60, 0, -140}},
                                             {"building_camp_parking", 1, {100, 0, -40}},
                                             {"building_camp_fire", 1, {0, 0, 60}},
                                             {"building_well", 1, {-100, 0, 50}},
                                             {"building_bench-building_bench", 2, {-30, 0, 60}},
                                             {"building_resource", 1, {230, 0, -180}}}) {
        SCOPED_TRACE(p.kind);
        const std::vector<ent::building*> found = ofKind(p.kind);
        ASSERT_EQ(static_cast<int>(found.size()), p.count);
        expectNear(offset(*found[0]), p.offset);
    }
    // Nine tents and the eight buildings of the table above, where the bench row counts twice. An
    // extra building of a kind not listed would show up here.
    EXPECT_EQ(w().m_aBuildings.size(), 9 + 8);
    // The benches flank the fire at x = -30 and x = 30, and the second is turned by half a circle.
    expectNear(offset(*ofKind("building_bench-building_bench")[1]), vec3(30, 0, 60));
    EXPECT_FLOAT_EQ(ofKind("building_bench-building_bench")[1]->m_flAngle, 180.0f);
    for (ent::building* bench : ofKind("building_bench-building_bench"))
        EXPECT_EQ(dynamic_cast<ent::building_bench&>(*bench).m_iVariant, ent::building_bench::LOG_BENCH);

    const ent::building& storage = *ofKind("building_camp_storage")[0];
    EXPECT_FLOAT_EQ(held(storage, resource::IRON), 1000.0f);
    EXPECT_FLOAT_EQ(held(storage, resource::NAIL), 1600.0f);
    EXPECT_FLOAT_EQ(held(storage, resource::THATCH), 4000.0f);
    EXPECT_FLOAT_EQ(held(*ofKind("building_resource")[0], resource::WOOD), 11000.0f);

    // The parking's three carts stand in the open, ready for the settlers.
    const auto& parking = dynamic_cast<const ent::building_camp_parking&>(*ofKind("building_camp_parking")[0]);
    int carts = 0;
    // Entries may be null or something other than a cart, so both are ruled out before counting.
    for (ent::base* e : w().m_aCarts) carts += e && e->isCart() ? 1 : 0;
    EXPECT_EQ(carts, 3);
    for (int i = 0; i < 3; ++i) {
        // An empty slot and a vehicle of another class both give null here, and the assertion then
        // stops the test before the pointer is used.
        const auto* cart = dynamic_cast<const ent::cart*>(parking.m_aVehicleSlots[i].m_pVehicle);
        ASSERT_TRUE(cart) << i;
        EXPECT_FALSE(cart->m_bSheltered);
        EXPECT_EQ(cart->m_pHomeNode, parking.m_aVehicleNodes[i]);
    }

    // The well works from the first day and the camp leaves nothing to build.
    const ent::building& well = *ofKind("building_well")[0];
    EXPECT_EQ(well.m_eState, ent::building::ACTIVE);
    EXPECT_TRUE(well.isWell());
    EXPECT_FLOAT_EQ(held(well, resource::DRINKING_WATER), 300.0f);
    EXPECT_TRUE(w().m_aProjects.isEmpty());

    // The camp's own node lies at the point, linked to nothing.
    bool campNode = false;
    for (int i = nodesBefore; i < w().m_aNodes.size(); ++i) {
        const NavNode* n = w().m_aNodes[i];
        // Other new nodes lie elsewhere and are passed over; the flag stays false if no node is
        // found at the point.
        if ((n->vPos - CAMP).length() < 0.01f) campNode = n->aNeighbours.isEmpty();
    }
    EXPECT_TRUE(campNode);
}

TEST_F(Camp, FirstHusbandLeadsTheCampAndTheToolsAppear)
{
    uiBox buildBar, copyButton;
    // Both boxes start hidden, so finding them visible later proves that the founding showed them.
    buildBar.setVisible(false);
    copyButton.setVisible(false);
    w().m_pBuildBar = &buildBar;
    w().m_pCopyButton = &copyButton;
    found(3);
    // The boxes are locals while the world belongs to the fixture, so the pointers are cleared
    // before the boxes go out of scope.
    w().m_pBuildBar = w().m_pCopyButton = nullptr;

    ent::citizen* leader = w().m_aFamilies[0]->m_pHusband;
    ent::building* centre = ofKind("building_camp_center")[0];
    EXPECT_EQ(w().m_pCampLeader, leader);
    EXPECT_TRUE(leader->m_bEducated);
    EXPECT_EQ(leader->m_pWorkplace, centre);
    EXPECT_EQ(centre->m_pManager, leader);
    EXPECT_TRUE(w().m_bCampFounded);
    EXPECT_TRUE(buildBar.m_bVisible);
    EXPECT_TRUE(copyButton.m_bVisible);
}

// Releasing the camp tool's ghost founds the world's own camp where it stands.
TEST_F(Camp, TheCampToolFoundsTheCampThroughTheWorld)
{
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(w().m_seams, audio);
    // The ghost is handed to the world through m_aNewEnts, and the test does not delete it. The
    // generator is not seeded here, so only results that do not depend on the draw are checked.
    auto* ghost = new ent::building();
    ghost->m_sTypeName = str("building_camp_hover");
    w().m_aNewEnts.push(ghost);
    w().m_pHover = ghost;
    w().m_iHoverStage = 1;
    w().m_bPlacementValid = true;
    w().m_vIP = CAMP;
    ASSERT_TRUE(releaseGhost(w()));
    EXPECT_TRUE(w().m_bCampFounded);
    EXPECT_EQ(w().m_aFamilies.size(), 9);
    EXPECT_EQ(w().m_pHover, nullptr);
    EXPECT_EQ(audio.files(), std::vector<std::string>{"sounds/camp_start.wav"});
    // Families can be counted before the merge, but ofKind searches m_aBuildings, which needs the
    // new entities merged first.
    w().mergeNewEntities();
    ASSERT_EQ(ofKind("building_camp_center").size(), 1u);
    const vec3 centre = offset(*ofKind("building_camp_center")[0]);
    EXPECT_NEAR(centre.x, -30.0f, 0.01f) << "the camp stands at the pointer";
    EXPECT_NEAR(centre.z, -100.0f, 0.01f);
}

// Where each bench's log model was asked for: it must come before placing.
class benchKinds : public silentKinds {
public:
    bool applyVariant(ent::base* b, int kind, int variant, const str&) override
    {
        EXPECT_EQ(kind, hoverType::BENCH);
        m_aAsked.emplace_back(b->m_vPos, variant);
        return true;
    }
    std::vector<std::pair<vec3, int>> m_aAsked;
};

TEST_F(Camp, BenchesTakeTheLogModelBeforeTheyArePlaced)
{
    benchKinds kinds;
    {
        // The seam has to be in place while the camp is founded, since that is when the variants
        // are asked for.
        scopedSeam<kindSeam> useKinds(w().m_seams, kinds);
        found(2);
    }
    ASSERT_EQ(kinds.m_aAsked.size(), 2u);
    for (const auto& [at, variant] : kinds.m_aAsked) {
        EXPECT_EQ(variant, 1);
        // A first bench already placed would be at (970, 12, -540), the camp point plus (-30, 0,
        // 60), and not at a default vec3.
        EXPECT_EQ(at, vec3()) << "the variant comes first";
    }
}

TEST_F(Camp, WithoutSurnamesFamiliesTakeNone)
{
    // The headless world starts with an empty surname list, the case under test: founding must
    // cope with having nothing to draw from, and -1 marks a family without a surname.
    ASSERT_TRUE(w().m_aSurnames.isEmpty());
    found(5);
    for (ent::family* f : w().m_aFamilies) EXPECT_EQ(f->m_iSurname, -1);
}

// Over many camps: parents' ages in their ranges, children at least half a
// year old and a year and a half apart, a toddler the youngest, and every
// child under three starting at its tent's door.
TEST_F(Camp, FamiliesKeepTheirAgeRulesOverManySeeds)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // A new world for each seed keeps the families of earlier camps out of m_aFamilies.
        headlessMapView fresh;
        uiMapView& world = fresh.world();
        seedGameRandom(seed);
        world.spawnCamp(CAMP);
        world.mergeNewEntities();
        for (ent::family* f : world.m_aFamilies) {
            // Names the seed in a failure, so that one camp can be spawned again by itself.
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            const float husband = f->m_pHusband->m_flAge, wife = f->m_pWife->m_flAge;
            EXPECT_GE(husband, 23.0f);
            EXPECT_LT(husband, 40.0f);
            EXPECT_GE(wife, 19.5f);
            EXPECT_LT(wife, 35.0f);
            // Larger than any age, so the first child passes both comparisons with an older
            // sibling.
            float previous = 1e9f;
            for (ent::citizen* child : f->m_aChildren) {
                const float age = child->m_flAge;
                EXPECT_GE(age, 0.5f);
                EXPECT_LT(age, std::min(husband, wife));
                EXPECT_LE(age, previous);
                // Children are listed oldest first, so one aged two or less must be the last.
                // After ages 5 and 1.5, a further child would find previous at 1.5 and fail.
                EXPECT_GT(previous, 2.0f) << "a toddler is the youngest";
                EXPECT_FALSE(child->m_bEducated);
                if (age < 3.0f) {
                    NavNode* door = f->m_pDwelling->getEntranceNode();
                    ASSERT_NE(door, nullptr);
                    expectNear(child->m_vPos, door->vPos);
                }
                previous = age;
            }
        }
    }
}

} // namespace
