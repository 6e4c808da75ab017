/*
 * Checks what a pointer ray, a left click and a right click do on the map: which entity, building
 * or tree they pick, which panels follow, and how the pick of a destination ends. Tests place
 * buildings through the fixture, move the pointer, then read the map's state and the calls logged
 * by recording seams. A destination pick has two steps: a source is set, with stock held for
 * resource moves, and the next click answers it, while a right click cancels. The closing tests
 * cover move requests in a file, where the order is read, resolve references, then drop the
 * unusable ones.
 */
#include "tests/world/placement/placement_fixture.h"

#include "core/utf.h"
#include "ent/door_instance.h"
#include "ent/family.h"
#include "ent/resource.h"
#include "world/gpu_seam.h"
#include "world/move_requests.h"
#include "world/placement/selection.h"
#include "world/placement/world_input.h"

namespace {

using geometry_test::fmt;
using Strings = std::vector<std::string>;
using placement_test::ghostKind;

// Answers a ray with a fixed distance when the ray passes within 5 units
// of its position in x and z.
class pickableCitizen : public testEntity {
public:
    pickableCitizen() : testEntity(CITIZEN) {}
    bool intersectsRay(const vec3& a, const vec3& b, float& distance) override
    {
        // Follows the ray to the height of m_vPos and measures the miss there. The ray must not be
        // level, because d.y is the divisor.
        const vec3 d = b - a;
        const float t = (m_vPos.y - a.y) / d.y;
        const vec3 at = a + d * t;
        if (vec2(at.x - m_vPos.x, at.z - m_vPos.z).length() > 5.0f) return false;
        distance = m_flDistance;
        return true;
    }
    // Reported as it stands, whatever the geometry, so two entities on one spot can still be told
    // apart as nearer and farther.
    float m_flDistance = 100.0f;
};

// A building whose kind and storage answers follow its type name and flags.
class roleKind : public ghostKind {
public:
    using ghostKind::ghostKind;
    // The names are compared whole, so a plain "building_test" answers no to these four role
    // checks.
    bool isGranary() const override { return m_sKind == "building_granary"; }
    bool isGrainField() const override { return m_sKind == "building_grain_field"; }
    bool isTavern() const override { return m_sKind == "building_tavern"; }
    bool isHayBarrack() const override { return m_sKind == "building_hay_barrack"; }
    bool isBaseLiving() const override { return isHata() || isTavern(); }
    bool isStorageFull() override { return m_bFull; }
    // Ignores the resource and the amount. Unless m_bRefuses is set a building accepts everything
    // here, so a refusal must then come from the selection's own rules.
    bool canAcceptResource(const int&, const float&) override { return !m_bRefuses; }
    // Copies nothing and just remembers the source, which is enough to show that the call reached
    // the right building.
    void copySettingsFrom(building* from) override { m_pCopiedFrom = from; }
    bool m_bFull = false;
    bool m_bRefuses = false;
    building* m_pCopiedFrom = nullptr;
};

// Adds clickable buildings and a message log to the placement world. The panels, messages and tree
// popups a click causes are read back from m_messages and m_aLog.
class Selection : public placement_test::world {
protected:
    // Spawns a building and registers a 40 by 40 footprint centred on it. Clicks on bare
    // coordinates find the building through that outline, so tests space their buildings far
    // enough apart that the squares do not overlap.
    roleKind* building(const char* type, const vec3& at, int state = ent::building::ACTIVE)
    {
        auto* b = hw.spawn(new roleKind(type));
        b->m_vPos = at;
        b->m_eState = state;
        occupiedSpace space;
        for (const vec3& p :
             {at + vec3(-20, 0, -20), at + vec3(20, 0, -20), at + vec3(20, 0, 20), at + vec3(-20, 0, 20)})
            space.m_aPolygon.push(p);
        // Ties the outline to the building, so that a point inside the polygon can be answered
        // with its owner.
        space.m_pOwner = b;
        map().m_aOccupiedSpace.push(space);
        return b;
    }
    // Begins a resource move that goes by cart. The amount is held at the source from this call
    // on, and the next click decides what becomes of it.
    void armMove(ent::building* source, int resource, float amount)
    {
        moveChoice choice{resource, amount, 0};
        bool byWagon = false;
        map().startChooseDestination(source, choice, byWagon);
    }
    // Messages go into the log as their kind and text.
    class messageLog : public recordingFrontEnd {
    public:
        explicit messageLog(std::vector<std::string>& log) : m_log(log) {}
        void postMessage(int kind, const wstr& text, ent::base* target, int town) override
        {
            // The base recorder still runs first, so a message is kept both in its records and in
            // the readable log.
            recordingFrontEnd::postMessage(kind, text, target, town);
            m_log.push_back(std::to_string(kind) + " " + std::string(wideToUtf8(text).c_str()));
        }

    private:
        std::vector<std::string>& m_log;
    };
    // The panel calls among the front end's, in order.
    Strings panelCalls() const
    {
        // Filtering keeps the sequence, so a test can compare the exact order of panel calls
        // without listing unrelated front end calls.
        Strings out;
        for (const std::string& call : m_messages.m_aCalls)
            if (call == "showBuildingPanel" || call == "showAgentPanel" || call == "hidePanels" ||
                call == "hideTreePopup")
                out.push_back(call);
        return out;
    }
    messageLog m_messages{m_aLog};
    // Must stay below m_messages: members are destroyed in reverse order, so the seam is let go
    // while the object it uses still exists.
    scopedSeam<frontEndSeam> m_useMessages{map().m_seams, m_messages};
};

// A first, ordinary pointing sets known values. Rays that never reach the ground must then raise
// m_bMouseRayUp and leave both stored points as they were.
TEST_F(Selection, TheRayLeavesThePointsAloneWhenItDoesNotComeDown)
{
    pointAt(vec3(100, 0, 50));
    EXPECT_EQ(fmt(map().m_vIP), "(100,10,50)");
    EXPECT_EQ(fmt(map().m_vMouseTerrainPos), "(100,0,50)");
    const struct {
        const char* what;
        vec3 eye;
    } cameras[] = {{"upward", vec3(0, -1000, 0)}, {"level", vec3(-1000, 0, 0)}};
    for (const auto& c : cameras) {
        mat4 projection, view;
        makePerspective(&projection, 60.0f, 16.0f / 9.0f, 1.0f, 5000.0f);
        // The camera stands at the origin both times; the sign of eye.y merely chooses the target,
        // straight up or along x. The up vector is z because y would be parallel to the upward
        // view.
        makeLookAt(&view, vec3(0, 0, 0), c.eye.y < 0 ? vec3(0, 1000, 0) : vec3(1000, 0, 0), vec3(0, 0, 1));
        map().m_matViewProj = projection * view;
        map().updateMouseRay(vec2(640, 360));
        // A level ray counts as going up too, since it does not descend to the ground either.
        EXPECT_TRUE(map().m_bMouseRayUp) << c.what;
        EXPECT_EQ(fmt(map().m_vIP), "(100,10,50)") << c.what;
        EXPECT_EQ(fmt(map().m_vMouseTerrainPos), "(100,0,50)") << c.what;
    }
}

// Checks the hit against raised ground, then repeats the same ray with the hill's chunk left out
// of the drawn ones.
TEST_F(Selection, TheRayStopsAtTheNearestGroundAlongIt)
{
    // A hill of height 350 under x in (180, 260); the camera looks from the
    // west across it at a point in the next chunk.
    for (int i = 0; i < terrain::GRID_VERTICES; ++i) {
        // With a cell of about 19.53 the raised columns stand at x = 195.3 to 253.9, so the
        // western slope climbs from 10 to 350 between x = 175.8 and 195.3.
        const float x = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i);
        if (x > 180.0f && x < 260.0f)
            for (int j = 0; j < terrain::GRID_VERTICES; ++j)
                map().m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition.y = 350.0f;
    }
    // The heights were written straight into the vertices, so the chunk bounds have to be brought
    // up to date before a ray is tested against them.
    map().updateChunkHeightBounds();
    mat4 projection, view;
    makePerspective(&projection, 60.0f, 16.0f / 9.0f, 1.0f, 5000.0f);
    makeLookAt(&view, vec3(5, 400, 7), vec3(900, 10, 7), vec3(0, 1, 0));
    map().m_matViewProj = projection * view;
    // The ray falls about 0.436 per unit of x. It would meet the slope near x = 193.5 at a height
    // of about 318, which is where the limits below come from.
    map().updateMouseRay(vec2(640, 360));
    // The ray meets the hill's western slope, the first ground along it.
    EXPECT_GT(map().m_vIP.x, 175.0f);
    EXPECT_LT(map().m_vIP.x, 196.0f);
    EXPECT_GT(map().m_vIP.y, 300.0f);

    // Chunks the renderer did not draw are not hit.
    for (int chunk = 0; chunk < map().m_aChunks.size(); ++chunk)
        if (chunk != map().getTerrainChunkIndex(vec3(220, 0, 7))) m_draw.m_aVisibleChunks.insert(chunk);
    // With the hill's chunk left out, the same ray passes through it and lands on the flat ground
    // the camera is aimed at, (900, 10).
    map().updateMouseRay(vec2(640, 360));
    EXPECT_NEAR(map().m_vIP.y, 10.0f, 0.01f);
    EXPECT_NEAR(map().m_vIP.x, 900.0f, 1.0f);
}

// A building is hovered through its outline until something answers the ray itself. Among entities
// that answer, the smaller distance wins.
TEST_F(Selection, AnEntityOnTheRayBeatsTheOutlineUnderThePoint)
{
    ghostKind* house = building("building_test", vec3(5, 0, 5));
    pointAt(vec3(3, 0, 3));
    EXPECT_EQ(map().getHoveredBuilding(), house);
    auto* near = hw.spawn(new pickableCitizen);
    // The height 10 is that of the ground, so the ray crosses the citizen's plane exactly at the
    // pointed spot and the miss is zero.
    near->m_vPos = vec3(3, 10, 3);
    auto* far = hw.spawn(new pickableCitizen);
    far->m_vPos = vec3(3, 10, 3);
    // This one is spawned later and stands on the same spot, so neither spawn order nor position
    // can explain why the other is chosen.
    far->m_flDistance = 200.0f;
    EXPECT_EQ(map().getHoveredBuilding(), near);
    clickAt(vec3(3, 0, 3));
    EXPECT_EQ(map().m_pSelected, near);
    rightClick();
    EXPECT_EQ(map().m_pSelected, nullptr);
}

// Clicks a building, then a citizen, then empty ground. Each time the tree popup goes first and
// the panels change after it.
TEST_F(Selection, ChangingTheSelectionMovesThePanelsAndClearsDoorMarks)
{
    for (int i = 0; i < 3; ++i) {
        DoorInstance door;
        door.m_iIndex = i;
        // Door 1 alone is marked, so a correct update is a single write that starts one
        // DoorInstance into the buffer.
        door.m_iHighlight = i == 1;
        map().m_aDoors.push(door);
    }
    building("building_test", vec3(300, 0, 7));
    hw.spawn(new pickableCitizen)->m_vPos = vec3(600, 10, 7);
    recordingGpuSeam seam;
    scopedSeam<gpuSeam> use(hw.world().m_seams, seam);
    // Any index other than -1 will do: no tree exists here, and the test just needs a selection
    // that the click must reset.
    map().m_iSelectedTree = 4;
    clickAt(vec3(300, 0, 7));
    EXPECT_EQ(panelCalls(), (Strings{"hideTreePopup", "showBuildingPanel"}));
    EXPECT_EQ(map().m_iSelectedTree, -1);
    EXPECT_EQ(map().m_aDoors[1].m_iHighlight, 0);
    ASSERT_EQ(seam.m_aCalls.size(), 1u) << "only the marked door is written again";
    EXPECT_EQ(seam.m_aCalls[0].m_iOffset, sizeof(DoorInstance));
    // Emptied between clicks so that each comparison covers one click.
    m_messages.m_aCalls.clear();
    clickAt(vec3(600, 0, 7));
    EXPECT_EQ(panelCalls(), (Strings{"hideTreePopup", "showAgentPanel"}));
    m_messages.m_aCalls.clear();
    clickAt(vec3(900, 0, 7));
    EXPECT_EQ(panelCalls(), (Strings{"hideTreePopup", "hidePanels"}));
}

// Selecting a department ends with its owner building selected, and the camera goal moves to that
// building's centre.
TEST_F(Selection, SelectingBringsTheCameraAndTheDepartmentHandsOver)
{
    ghostKind* hall = building("building_test", vec3(300, 0, 400));
    auto* office = hw.spawn(new ghostKind("building_construction_department"));
    office->m_bDepartment = true;
    office->m_pOwnerBuilding = hall;
    // Closer than selection allows: the goal is raised from 20 to 56. The 300 set further down is
    // already above that and must stay.
    map().m_flZoomGoal = 20.0f;
    map().selectBuilding(office);
    EXPECT_EQ(map().m_pSelected, hall);
    EXPECT_EQ(fmt(map().m_vCameraTargetGoal), fmt(hall->getCenter()));
    EXPECT_EQ(map().m_flZoomGoal, 56.0f);
    map().m_flZoomGoal = 300.0f;
    map().selectBuilding(hall);
    EXPECT_EQ(map().m_flZoomGoal, 300.0f);
}

// A tree popup opens for a click that hits no building or entity. The popups are recorded as
// indexes into m_aTrees.
TEST_F(Selection, EmptyGroundOpensTheNearestStandingTreeInsideTheSquare)
{
    const std::vector<int>& shown = m_messages.m_aTreePopups;
    // Tree 0 is nearest to the first click, 1 unit away, but it is cut, so tree 1 at 2 units is
    // expected instead.
    const vec3 spots[] = {vec3(100, 0, 100), vec3(103, 0, 100), vec3(4995, 0, 100), vec3(5003, 0, 100)};
    const int states[] = {TreeInstance::CUT, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        auto* t = new TreeInstance;
        t->m_vPos = spots[i];
        t->m_iState = states[i];
        map().m_aTrees.push(t);
    }
    clickAt(vec3(101, 0, 100));
    // Trees 2 and 3 are both 4 units from this click, one on each side of x = 5000, and tree 2 is
    // the one expected.
    clickAt(vec3(4999, 0, 100));
    EXPECT_EQ(map().m_iSelectedTree, 2);
    // Tree 3 is just 2 units away, yet no popup is added: this click lies beyond x = 5000.
    clickAt(vec3(5001, 0, 100));
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
    EXPECT_EQ(map().m_iSelectedTree, -1) << "the next click closes the popup";
    // The trees were allocated by this test, so it frees them and empties the list rather than
    // leave dangling pointers in the map.
    for (TreeInstance* t : map().m_aTrees) delete t;
    map().m_aTrees.clear();
}

// Runs the whole two-step move once per row and checks message, stock, pending state and the order
// itself. The kind before the text is 1 for success and 0 for refusal.
TEST_F(Selection, ResourceMovesAreOrderedOnlyToBuildingsThatTakeThem)
{
    const int clay = 3, hay = 23, stone = 65, limestone = 41;
    // Separate bits, so that a row could combine several conditions.
    enum flag { NONE = 0, NO_STOCK = 1, EMPTYING = 2, FULL = 4, REFUSES = 8 };
    const char* ordered = "1 Resource relocation successfully ordered";
    const char* refused = "0 Can't move to this destination";
    const struct {
        const char* what;
        // A null type means that the source is clicked, and an empty one that nothing stands at
        // the clicked point.
        const char* type;
        int state;
        int resource;
        int flags;
        const char* message;
    } cases[] = {
        {"a store", "building_test", ent::building::ACTIVE, clay, NONE, ordered},
        {"stone to a stone camp", "building_stone_mining_camp", ent::building::ACTIVE, stone, NONE, ordered},
        {"limestone to a stone camp", "building_stone_mining_camp", ent::building::ACTIVE, limestone, NONE, ordered},
        {"clay to a stone camp", "building_stone_mining_camp", ent::building::ACTIVE, clay, NONE, refused},
        {"hay to a hay barrack", "building_hay_barrack", ent::building::ACTIVE, hay, NONE, ordered},
        {"clay to a hay barrack", "building_hay_barrack", ent::building::ACTIVE, clay, NONE, refused},
        {"hay to a store that does not take it", "building_test", ent::building::ACTIVE, hay, REFUSES, refused},
        {"a site", "building_test", ent::building::CONSTRUCTION, clay, NONE, refused},
        {"a fence", "building_test", ent::building::ACTIVE, clay, NO_STOCK, refused},
        {"a store being emptied", "building_test", ent::building::ACTIVE, clay, EMPTYING, refused},
        {"a full store", "building_test", ent::building::ACTIVE, clay, FULL, refused},
        {"a dwelling", "building_house", ent::building::ACTIVE, clay, NONE, refused},
        {"the source itself", nullptr, ent::building::ACTIVE, clay, NONE, refused},
        {"empty ground", "", ent::building::ACTIVE, clay, NONE, refused},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each row gets its own strip 200 units along x, since buildings from earlier rows stay on
        // the map.
        const vec3 at(200.0f * static_cast<float>(++n), 0, 7);
        // The source normally stands 100 units aside. For the null type it stands on the clicked
        // point itself.
        roleKind* source = building("building_test", c.type ? at + vec3(0, 0, 100) : at);
        const auto kind = static_cast<ent::resource::type>(c.resource);
        source->addResource(kind, 30.0f);
        roleKind* target = source;
        if (c.type && *c.type) {
            target = building(c.type, at, c.state);
            target->m_bNoStorage = c.flags & NO_STOCK;
            target->m_bEmptying = c.flags & EMPTYING;
            target->m_bFull = c.flags & FULL;
            target->m_bRefuses = c.flags & REFUSES;
        }
        m_aLog.clear();
        // Orders from earlier rows remain in the list, so a new one shows as growth over this
        // count.
        const int orders = map().m_aMoveRequests.size();
        armMove(source, c.resource, 10.0f);
        // Of the 30 in stock 10 are held as soon as the pick starts, before any destination is
        // known.
        EXPECT_EQ(source->getResourceAmount(kind, false, false), 20.0f) << c.what;
        clickAt(at);
        EXPECT_EQ(m_aLog, Strings{c.message}) << c.what;
        const bool made = map().m_aMoveRequests.size() > orders;
        // This compares pointers, not text. It works because the rows use the same two variables,
        // ordered and refused.
        EXPECT_EQ(made, c.message == ordered) << c.what;
        // A refused move gives the amount back at once; an order keeps it.
        EXPECT_EQ(source->getResourceAmount(kind, false, false), made ? 20.0f : 30.0f) << c.what;
        EXPECT_EQ(map().m_pDestinationSource, nullptr) << c.what;
        EXPECT_FALSE(map().m_bMoveReserved) << c.what;
        if (made) {
            const moveRequest& order = map().m_aMoveRequests.last();
            EXPECT_EQ(order.m_iVehicle, moveRequest::BY_CART);
            EXPECT_EQ(order.m_iResource, c.resource);
            EXPECT_EQ(order.m_flAmount, 10.0f);
            // The order takes over the stock already held for the pick.
            EXPECT_EQ(order.m_iReserved, 1);
            EXPECT_EQ(order.m_pSource, source);
            EXPECT_EQ(order.m_pDestination, target);
        }
    }
}

// The helper armMove fixes the vehicle to a cart, so this test starts the pick itself with byWagon
// set.
TEST_F(Selection, AMoveByWagonIsOrderedForTheWagonSheds)
{
    roleKind* source = building("building_test", vec3(0, 0, 100));
    building("building_test", vec3(0, 0, 0));
    source->addResource(static_cast<ent::resource::type>(3), 30.0f);
    moveChoice choice{3, 10.0f, 0};
    bool byWagon = true;
    map().startChooseDestination(source, choice, byWagon);
    clickAt(vec3(0, 0, 0));
    ASSERT_EQ(map().m_aMoveRequests.size(), 1);
    EXPECT_EQ(map().m_aMoveRequests[0].m_iVehicle, moveRequest::BY_WAGON);
}

// Covers destination picks that carry no resource. What happens depends on the kind of the source
// together with the kind and state of the clicked building.
TEST_F(Selection, DestinationsForFieldsSettingsChickensAndFamilies)
{
    // What the kinds were asked to do with the picked destination.
    class newHomes : public recordingKinds {
    public:
        // Logs the owner and the kind number the selection chose: 0 for a farm, 1 for a cowshed
        // and 2 for a sheep farm.
        void assignField(ent::base*, ent::building* owner, int kind) override
        {
            m_aDone.push_back("field to " + std::string(owner->m_sTypeName.c_str()) + " as " + std::to_string(kind));
        }
        void relocateChickens(ent::base*, ent::building*) override { m_aDone.push_back("chickens"); }
        void familyArrived(ent::building*) override { m_aDone.push_back("family arrived"); }
        Strings m_aDone;
    } homes;
    scopedSeam<kindSeam> useHomes(map().m_seams, homes);
    Strings& done = homes.m_aDone;
    // Rows with an empty message and effect end silently, unlike refused resource moves, which are
    // announced. Families move from house to house or tavern to tavern, not from one kind to the
    // other.
    const struct {
        const char* what;
        const char* source;
        const char* destination; // null: the source itself; "": empty ground
        int state;
        bool occupied;
        const char* message;
        const char* effect;
    } cases[] = {
        {"field to farm", "building_grain_field", "building_grain_farm", ent::building::ACTIVE, false,
         "1 Farm assigned", "field to building_grain_farm as 0"},
        {"field to a farm being built", "building_grain_field", "building_grain_farm", ent::building::CONSTRUCTION,
         false, "", ""},
        {"granary settings", "building_granary", "building_granary", ent::building::ACTIVE, false,
         "1 Resource list applied", "copied"},
        {"field to cowshed", "building_grain_field", "building_cowshed", ent::building::ACTIVE, false,
         "1 Cowshed assigned", "field to building_cowshed as 1"},
        {"field to sheep farm", "building_grain_field", "building_sheep_farm", ent::building::ACTIVE, false,
         "1 Sheep farm assigned", "field to building_sheep_farm as 2"},
        {"chickens", "building_chick_farm", "building_chick_farm", ent::building::ACTIVE, false, "1 Relocating",
         "chickens"},
        {"chickens to their own farm", "building_chick_farm", nullptr, ent::building::ACTIVE, false, "", ""},
        {"family to an occupied house", "building_house", "building_house", ent::building::ACTIVE, true,
         "0 This house is occupied", ""},
        {"family to an empty house", "building_house", "building_house", ent::building::ACTIVE, false, "1 Relocating",
         "family arrived"},
        {"family to an empty tavern", "building_tavern", "building_tavern", ent::building::ACTIVE, false,
         "1 Relocating", "family arrived"},
        {"family from a house to a tavern", "building_house", "building_tavern", ent::building::ACTIVE, false, "", ""},
        {"field to a store", "building_grain_field", "building_test", ent::building::ACTIVE, false, "", ""},
        {"field to empty ground", "building_grain_field", "", ent::building::ACTIVE, false, "", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const vec3 at(200.0f * static_cast<float>(++n), 0, 300);
        roleKind* source = building(c.source, c.destination ? at + vec3(0, 0, 100) : at);
        // Every source gets a family, whatever its kind, so rows about fields or chickens also
        // show that the residents are left alone.
        auto movers = std::make_unique<ent::family>();
        source->setFamily(movers.get());
        movers->m_pDwelling = source;
        auto settled = std::make_unique<ent::family>();
        roleKind* target = source;
        if (c.destination && *c.destination) {
            target = building(c.destination, at, c.state);
            if (c.occupied) target->setFamily(settled.get());
        }
        // Set directly, because these picks hold no stock and need no amount.
        map().m_pDestinationSource = source;
        m_aLog.clear();
        done.clear();
        clickAt(at);
        EXPECT_EQ(m_aLog, *c.message ? Strings{c.message} : Strings{}) << c.what;
        // Copying settings is a call on the building, not on the kinds seam, so it is looked up on
        // the target rather than in done.
        if (std::string(c.effect) == "copied") {
            EXPECT_EQ(target->m_pCopiedFrom, source) << c.what;
        } else {
            EXPECT_EQ(done, *c.effect ? Strings{c.effect} : Strings{}) << c.what;
        }
        // Moving in must change both ends: the target receives the family and the source is left
        // empty.
        if (std::string(c.effect) == "family arrived") {
            EXPECT_EQ(target->m_pFamily, movers.get()) << c.what;
            EXPECT_EQ(source->m_pFamily, nullptr) << c.what;
        } else if (target != source) {
            EXPECT_EQ(source->m_pFamily, movers.get()) << c.what;
        }
        EXPECT_EQ(map().m_pDestinationSource, nullptr) << c.what << ": one click ends the wait";
        // The buildings outlive this pass of the loop but the families do not, so the raw pointers
        // are cleared before the unique_ptrs delete them.
        source->setFamily(nullptr);
        target->setFamily(nullptr);
    }
}

// Cancelling restores the full 30, ends the wait and removes the prompt, without any message.
TEST_F(Selection, ARightClickGivesAPendingReservationBack)
{
    ghostKind* source = building("building_test", vec3(0, 0, 0));
    source->addResource(static_cast<ent::resource::type>(3), 30.0f);
    armMove(source, 3, 12.0f);
    EXPECT_FALSE(map().m_sPrompt.isEmpty());
    rightClick();
    EXPECT_EQ(source->getResourceAmount(static_cast<ent::resource::type>(3), false, false), 30.0f);
    EXPECT_EQ(map().m_pDestinationSource, nullptr);
    EXPECT_TRUE(map().m_sPrompt.isEmpty());
    EXPECT_TRUE(m_aLog.empty());
}

// Asks for 40 when 30 are in stock and 5 of them belong to another taker. The move must shrink to
// the free 25, and undoing it must release those 25 and never the other 5.
TEST_F(Selection, AMoveWorthMoreThanTheFreeStockHoldsAndGivesBackOnlyThatStock)
{
    const auto clay = static_cast<ent::resource::type>(3);
    // Stock counted with reservations minus stock free to take, which leaves the reserved amount.
    const auto held = [&](const ent::base& b) {
        return b.getResourceAmount(clay, true, false) - b.getResourceAmount(clay, false, false);
    };
    // The last argument adds goods on their way, so the difference is what has been promised to
    // the building.
    const auto announced = [&](const ent::base& b) {
        return b.getResourceAmount(clay, false, true) - b.getResourceAmount(clay, false, false);
    };
    const struct {
        const char* what;
        bool order; // else the pick is cancelled with a right click
    } cases[] = {{"cancelled pick", false}, {"ordered move released", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const vec3 at(200.0f * static_cast<float>(++n), 0, 7);
        roleKind* source = building("building_test", at + vec3(0, 0, 100));
        roleKind* target = building("building_test", at);
        source->addResource(clay, 30.0f);
        source->reserveResource(clay, 5.0f); // another taker's
        armMove(source, 3, 40.0f);
        EXPECT_EQ(map().m_flMoveAmount, 25.0f);
        // The other taker's 5 plus the 25 of this move: the whole stock is now spoken for.
        EXPECT_EQ(held(*source), 30.0f);
        if (c.order) {
            clickAt(at);
            ASSERT_EQ(map().m_aMoveRequests.size(), 1) << ::testing::PrintToString(m_aLog);
            // A copy, so that it stays valid when the list is cleared below.
            const moveRequest order = map().m_aMoveRequests[0];
            EXPECT_EQ(order.m_flAmount, 25.0f);
            EXPECT_EQ(order.m_iReserved, 1);
            EXPECT_EQ(announced(*target), 25.0f);
            // Releasing undoes the hold at the source and the promise at the target; the list
            // entry is removed separately.
            releaseMoveRequest(order);
            map().m_aMoveRequests.clear();
        } else {
            rightClick();
        }
        EXPECT_EQ(held(*source), 5.0f);
        EXPECT_EQ(source->getResourceAmount(clay, false, false), 25.0f);
        EXPECT_EQ(announced(*target), 0.0f);
    }

    // With nothing free there is nothing to move and nothing to pick.
    roleKind* spent = building("building_test", vec3(0, 0, 900));
    spent->addResource(clay, 5.0f);
    spent->reserveResource(clay, 5.0f);
    m_aLog.clear();
    armMove(spent, 3, 10.0f);
    EXPECT_EQ(m_aLog, Strings{"0 No amount specified"});
    EXPECT_EQ(map().m_pDestinationSource, nullptr);
    EXPECT_TRUE(map().m_sPrompt.isEmpty());
    EXPECT_EQ(held(*spent), 5.0f);
}

// Applies one table twice: to the check of a single request, and to the sweep that removes the
// failing ones from the map's list.
TEST_F(Selection, RestoredMoveRequestsAreCheckedBeforeUse)
{
    ghostKind* a = building("building_test", vec3(0, 0, 0));
    ghostKind* b = building("building_test", vec3(100, 0, 0));
    // Two good rows come first, then rows that spoil one thing each: the vehicle, a resource above
    // or below the range, the amount, the source and the destination. Resource 104 passes while
    // 105 and 0 do not.
    const struct {
        moveRequest request;
        bool kept;
    } cases[] = {
        {{moveRequest::BY_CART, 3, 5.0f, 1, a, b}, true},
        {{moveRequest::BY_WAGON, 104, 5.0f, 0, a, b}, true},
        {{7, 3, 5.0f, 1, a, b}, false},
        {{moveRequest::BY_CART, 105, 5.0f, 1, a, b}, false},
        {{moveRequest::BY_CART, 0, 5.0f, 1, a, b}, false},
        {{moveRequest::BY_CART, 3, std::nanf(""), 1, a, b}, false},
        {{moveRequest::BY_CART, 3, 5.0f, 1, nullptr, b}, false},
        {{moveRequest::BY_CART, 3, 5.0f, 1, a, nullptr}, false},
    };
    std::vector<int> kept;
    for (const auto& c : cases) {
        EXPECT_EQ(isRestorableMoveRequest(c.request), c.kept);
        if (c.kept) kept.push_back(c.request.m_iResource);
        map().m_aMoveRequests.push(c.request);
    }
    dropUnusableMoveRequests(map());
    std::vector<int> left;
    // The survivors must also keep their order, since the two lists are compared element by
    // element.
    for (const moveRequest& r : map().m_aMoveRequests) left.push_back(r.m_iResource);
    EXPECT_EQ(left, kept);
}

} // namespace

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/archive.h"
#include "core/utf.h"
#include "tests/support/temp_path.h"

namespace {

// Saves and reloads through a real file, then feeds hand-made files to the same reader. Buildings
// travel as save indexes and become pointers again in resolveRefs.
TEST_F(Selection, SavedMoveRequestsComeBackWithTheirBuildingsOrNotAtAll)
{
    roleKind* a = building("building_test", vec3(0, 0, 0));
    roleKind* b = building("building_test", vec3(100, 0, 0));
    auto* walker = hw.spawn(new testEntity(testEntity::AGENT));
    // The index written for a building has to equal its place in m_aEnts, because the reader looks
    // it up in that list.
    for (int i = 0; i < map().m_aEnts.size(); ++i) map().m_aEnts[i]->m_iSaveIndex = i;
    const std::filesystem::path path = processTempPath("vadrel_move_requests");
    const wstr widePath = utf8ToWide(str(path.string().c_str()));
    map().m_aMoveRequests.push({moveRequest::BY_CART, 3, 5.0f, 1, a, b});
    map().m_aMoveRequests.push({moveRequest::BY_WAGON, 104, 2.0f, 0, b, a});
    // The vehicle 9 is written without complaint; it is dropped after loading.
    map().m_aMoveRequests.push({9, 3, 5.0f, 1, a, b});
    {
        archive out(widePath, FILE_WRITE);
        writeMoveRequests(out, map());
        ASSERT_TRUE(out.close());
    }

    map().m_aMoveRequests.clear();
    {
        archive in(widePath, FILE_READ_LOOSE);
        in.setEntList(&map().m_aEnts);
        readMoveRequests(in, map());
        // The building pointers may be used only after this step, so it comes before the sweep
        // that checks them.
        in.resolveRefs();
    }
    dropUnusableMoveRequests(map());
    ASSERT_EQ(map().m_aMoveRequests.size(), 2) << "an unknown vehicle is dropped";
    EXPECT_EQ(map().m_aMoveRequests[0].m_pSource, a);
    EXPECT_EQ(map().m_aMoveRequests[0].m_pDestination, b);
    // Saved as 1 but read back as 0: a reservation does not survive the file.
    EXPECT_EQ(map().m_aMoveRequests[0].m_iReserved, 0);
    EXPECT_EQ(map().m_aMoveRequests[1].m_iResource, 104);
    EXPECT_EQ(map().m_aMoveRequests[1].m_iVehicle, moveRequest::BY_WAGON);
    EXPECT_EQ(map().m_aMoveRequests[1].m_pDestination, a);

    // A file is a count followed by five words per request, the last two being the source and
    // destination indexes. Impossible counts make the read fail, while a bad building reference
    // reads normally and costs just that request.
    const struct {
        const char* what;
        std::vector<int32_t> words;
        bool readable;
    } files[] = {
        {"a negative count", {-1}, false},
        {"a count beyond the file", {3, 1, 3, 0, 0, 1}, false},
        {"a count beyond the limit", {2000000000}, false},
        {"a building index beyond the list", {1, 1, 3, 0x40a00000, a->m_iSaveIndex, 99}, true},
        {"a destination that is no building", {1, 1, 3, 0x40a00000, a->m_iSaveIndex, walker->m_iSaveIndex}, true},
    };
    for (const auto& f : files) {
        {
            // The inner block closes this stream, so the words are on disk before the archive
            // opens the same path.
            std::ofstream raw(path, std::ios::binary);
            raw.write(reinterpret_cast<const char*>(f.words.data()), static_cast<std::streamsize>(f.words.size() * 4));
        }
        map().m_aMoveRequests.clear();
        archive in(widePath, FILE_READ_LOOSE);
        in.setEntList(&map().m_aEnts);
        bool read = true;
        try {
            readMoveRequests(in, map());
            in.resolveRefs();
        } catch (int) {
            // The reader reports an unreadable file by throwing an int.
            read = false;
        }
        EXPECT_EQ(read, f.readable) << f.what;
        dropUnusableMoveRequests(map());
        EXPECT_TRUE(map().m_aMoveRequests.isEmpty()) << f.what;
    }
    std::filesystem::remove(path);
}

} // namespace
