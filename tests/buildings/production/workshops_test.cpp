/*
 * Puts the workshop kinds into a test world and checks their setup, nodes, choice of recipe,
 * status texts, offers and records. The Workshops fixture places buildings, stocks them, sets
 * limits and reads from a plan what it takes and makes. A typical test hires a worker, fills the
 * store from a table row, compares getStatusText() and getNextTask() with the row, and clears the
 * buildings so the next row starts alike. Plans refer to their building, so they have to be
 * released before it is removed. The smithy has tests of its own for its longer plan and its
 * chimney.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buildings/production/building_oil_workshop.h"
#include "buildings/production/building_saddlery.h"
#include "buildings/production/building_shoemaker.h"
#include "buildings/production/building_smithy.h"
#include "buildings/production/building_tailor.h"
#include "buildings/production/building_weaver.h"
#include "core/utf.h"
#include "ent/nav_node.h"
#include "ent/particle_emitter.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::resource;
using ent::workshop;
namespace production = ent::production;

// The record test picks the class to load by name and takes building_oil_workshop for a name it
// does not recognise, so a kind added here needs a branch there too.
constexpr const char* kWorkshopKinds[] = {"building_weaver",   "building_tailor",       "building_shoemaker",
                                          "building_saddlery", "building_oil_workshop", "building_smithy"};

// Turns the building's wide text into a std::string, so that a row can give the expected text as a
// plain literal.
std::string statusOf(const wstr& text) { return std::string(wideToUtf8(text).c_str()); }

class Workshops : public ::testing::Test {
protected:
    // Each building is noted in placed, so that clearPlaced() can take it away. It stands away
    // from the origin, so expected positions have to be worked out from m_vPos.
    template <class Kind = workshop>
    Kind* place(const char* kind, int32_t state = building::ACTIVE)
    {
        Kind* b = placeKind<Kind>(room.hw, kind, vec3(500.0f, 0.0f, 500.0f), state);
        placed.push_back(b);
        return b;
    }

    // Removes every building placed so far, so a table's rows start alike.
    void clearPlaced()
    {
        // The buildings are only marked here and go in removeTrash(). The list is emptied before
        // that, so it does not keep pointers to buildings that are gone.
        for (building* b : placed) b->m_bTrash = true;
        placed.clear();
        room.hw.world().removeTrash();
    }

    static void stock(building& b, resource::type type, float amount)
    {
        // An amount of 0 makes no call at all, so the building stays as it was placed.
        if (amount != 0.0f) b.addResource(type, amount);
    }
    static void setLimit(building& b, resource::type type, float amount)
    {
        // Changes a limit the building already has; a type without one is passed over in silence.
        for (resource& limit : b.m_aStockLimits)
            if (limit.m_eType == type) limit.m_flAmount = amount;
    }
    // What a plan turns out: the product put into the building, NONE for
    // the framework's task (or nothing).
    static resource::type productOf(const std::shared_ptr<ai::task>& plan, const building& b)
    {
        // Amounts are signed: a take is negative and a put positive. A weaver's plan with -50 hemp
        // and +10 textile therefore gives TEXTILE. Transfers at another building do not count.
        if (!plan) return resource::NONE;
        for (const ai::action* a : plan->m_aActions)
            if (a->m_iKind == ai::action::TRANSFER_RESOURCE && a->_pEnt == &b && a->m_flAmount > 0.0f)
                return static_cast<resource::type>(a->m_iResource);
        return resource::NONE;
    }
    static resource::type firstTaken(const std::shared_ptr<ai::task>& plan)
    {
        // Reads the first action without checking its kind, so the answer means something only for
        // a plan that productOf() has already recognised as a recipe.
        if (!plan || plan->m_aActions.isEmpty()) return resource::NONE;
        return static_cast<resource::type>(plan->m_aActions[0]->m_iResource);
    }

    townRecordRoom room;
    std::vector<building*> placed;
};

// The catalogue's creator makes each building here, not place(), so the values come from the class
// itself. Limits and requests are compared by position, which makes their order part of the setup.
// The rows stay standing, and the smithy has to be the last one, because the check after the loop
// takes placed.back() for it.
TEST_F(Workshops, EachKindIsSetUpWithItsJobsLimitsAndRequests)
{
    const struct {
        const char* kind;
        int workers, sex, skill;
        bool byHands, byCart;
        std::vector<std::pair<resource::type, float>> limits;
        std::vector<std::pair<resource::type, float>> requests;
        float capacity;
        int doorKind;
    } rows[] = {
        {"building_weaver",
         4,
         2,
         10,
         true,
         true,
         {{resource::TEXTILE, 500}},
         {{resource::HEMP, 500}, {resource::FLAX, 500}},
         5000,
         0},
        {"building_tailor",
         4,
         2,
         9,
         true,
         true,
         {{resource::CLOTHES, 500}, {resource::WARM_CLOTHES, 500}},
         {{resource::TEXTILE, 500}, {resource::BROADCLOTH, 500}, {resource::SHEEPSKIN, 500}},
         5000,
         0},
        {"building_shoemaker", 2, 2, 11, true, true, {{resource::SHOES, 500}}, {{resource::LEATHER, 500}}, 5000, 0},
        {"building_saddlery",
         2,
         2,
         0,
         true,
         true,
         {{resource::HORSE_TACK, 10}},
         {{resource::METAL_PARTS, 50}, {resource::LEATHER, 500}},
         5000,
         0},
        {"building_oil_workshop",
         2,
         1,
         0,
         false,
         true,
         {{resource::SUNFLOWER_OIL, 1000}},
         {{resource::SUNFLOWER, 500}},
         5000,
         3},
        {"building_smithy",
         3,
         1,
         7,
         true,
         true,
         {{resource::NAIL, 1000}, {resource::METAL_PARTS, 100}, {resource::HORSESHOE, 0}},
         {{resource::IRON, 500}, {resource::CHARCOAL, 4500}},
         6000,
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const entityCreator create = findEntityCreator(str(row.kind));
        ASSERT_TRUE(create) << "the catalogue's creator";
        ent::base* made = create();
        auto* w = dynamic_cast<workshop*>(made);
        ASSERT_NE(w, nullptr);
        room.hw.spawn(w);
        placed.push_back(w);
        EXPECT_STREQ(w->className(), row.kind);
        EXPECT_EQ(w->m_iMaxWorkers, row.workers);
        EXPECT_EQ(w->m_iVacancySex, row.sex);
        EXPECT_EQ(w->m_iSkill, row.skill);
        EXPECT_EQ(w->m_bWorkerByHands, row.byHands);
        EXPECT_EQ(w->m_bWorkerByCart, row.byCart);
        EXPECT_FLOAT_EQ(w->m_flStorageCapacity, row.capacity);
        EXPECT_EQ(w->m_iDoorKind, row.doorKind);
        EXPECT_TRUE(w->m_bHasTransportOptions);
        EXPECT_TRUE(w->m_bHasSupplyRequests);
        EXPECT_TRUE(w->m_bHideWorkersAtEntrance);
        ASSERT_EQ(w->m_aStockLimits.size(), static_cast<int>(row.limits.size()));
        for (int i = 0; i < w->m_aStockLimits.size(); ++i) {
            EXPECT_EQ(w->m_aStockLimits[i].m_eType, row.limits[i].first);
            EXPECT_FLOAT_EQ(w->m_aStockLimits[i].m_flAmount, row.limits[i].second);
            EXPECT_EQ(w->m_aDefaultStockLimits[i].m_eType, row.limits[i].first);
            EXPECT_GE(w->m_aStockLimitRanges[i].m_flAmount, w->m_aDefaultStockLimits[i].m_flAmount);
        }
        ASSERT_EQ(w->m_aSupplyRequests.size(), static_cast<int>(row.requests.size()));
        for (int i = 0; i < w->m_aSupplyRequests.size(); ++i) {
            EXPECT_EQ(w->m_aSupplyRequests[i].m_eType, row.requests[i].first);
            EXPECT_FLOAT_EQ(w->m_aSupplyRequests[i].m_flAmount, row.requests[i].second);
            EXPECT_FLOAT_EQ(w->m_aSupplyRequests[i].m_flLimit, 0.0f);
            EXPECT_FLOAT_EQ(w->m_aSupplyRequests[i].m_flReceived, 0.0f);
        }
    }
    // The smithy's horseshoe slider still reaches its default.
    auto* smithy = dynamic_cast<workshop*>(placed.back());
    // Index 2 is the horseshoe limit, which the table shows starting at 0 although its default is
    // 50.
    EXPECT_FLOAT_EQ(smithy->m_aDefaultStockLimits[2].m_flAmount, 50.0f);
    EXPECT_FLOAT_EQ(smithy->m_aStockLimitRanges[2].m_flAmount, 50.0f);
}

// Offsets count from the building's position: a weaver at 500, 500 has its cart node at 495, 565.
// The yard is one polygon of four corners, and corners 0 and 2 hold its low and high ends. Where
// hasCart or hasWork is false, the row says nothing about that node.
TEST_F(Workshops, NodesAndYardsStandWhereTheKindPutsThem)
{
    const struct {
        const char* kind;
        vec3 entrance;
        bool hasCart;
        vec3 cart;
        bool hasWork;
        vec3 work;
        vec3 yardLo, yardHi;
    } rows[] = {
        {"building_weaver", {0, 0, 0}, true, {-5, 0, 65}, false, {}, {-50, 0, -50}, {90, 0, 55}},
        {"building_tailor", {20, 0, -20}, false, {}, false, {}, {-50, 0, -45}, {50, 0, 50}},
        {"building_shoemaker", {0, 0, 0}, false, {}, true, {0, 0, 0}, {-50, 0, -40}, {50, 0, 40}},
        {"building_saddlery", {-25, 0, 5}, true, {35, 0, 45}, false, {}, {-50, 0, -40}, {50, 0, 40}},
        {"building_oil_workshop", {-20, 0, 60}, false, {}, false, {}, {-130, 0, -70}, {0, 0, 90}},
        {"building_smithy", {0, 0, 20}, true, {40, 0, -40}, true, {-20, 0, -25}, {-45, 0, -85}, {70, 0, 80}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        workshop* w = place(row.kind);
        const vec3 o = w->m_vPos;
        expectNodeAt(w->m_pEntrance, o.x + row.entrance.x, o.z + row.entrance.z);
        if (row.hasCart) {
            expectNodeAt(w->m_pCartNode, o.x + row.cart.x, o.z + row.cart.z);
        }
        if (row.hasWork) {
            expectNodeAt(w->m_pWorkNode, o.x + row.work.x, o.z + row.work.z);
            // The shoemaker's work node has the same offset as its entrance, so comparing places
            // would not tell them apart; the pointers do.
            EXPECT_NE(w->m_pWorkNode, w->m_pEntrance) << "two nodes, even at one place";
        }
        const chunk_array<chunk_array<vec3>> yard = w->getYardPolygons();
        ASSERT_EQ(yard.size(), 1);
        ASSERT_EQ(yard[0].size(), 4);
        EXPECT_NEAR(yard[0][0].x, o.x + row.yardLo.x, 0.01f);
        EXPECT_NEAR(yard[0][0].z, o.z + row.yardLo.z, 0.01f);
        EXPECT_NEAR(yard[0][2].x, o.x + row.yardHi.x, 0.01f);
        EXPECT_NEAR(yard[0][2].z, o.z + row.yardHi.z, 0.01f);
        clearPlaced();
    }
}

// A recipe takes 50 of a single input and the two are not added together: 40 hemp and 40 flax
// start nothing, while 40 hemp and 100 flax use the flax. The text says there is none only when
// both are at 0, otherwise that there is not enough. Once textile reaches its limit of 500,
// missing inputs are not mentioned.
TEST_F(Workshops, TheWeaverTakesHempBeforeFlaxAndSaysWhatIsMissing)
{
    const struct {
        float hemp, flax, textile;
        resource::type takes; // NONE: the framework's task
        const char* status;   // "": the framework's text
    } rows[] = {
        {60, 100, 0, resource::HEMP, ""},
        {40, 100, 0, resource::FLAX, ""},
        {40, 40, 0, resource::NONE, "Not enough hemp or flax to start production"},
        {0, 0, 0, resource::NONE, "No hemp or flax for textile production"},
        {0, 30, 0, resource::NONE, "Not enough hemp or flax to start production"},
        {0, resource::UNLIMITED, 0, resource::FLAX, "Storage is full"}, // the framework's text
        {100, 100, 500, resource::NONE, ""},
        {0, 0, 500, resource::NONE, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.hemp) + " hemp, " + std::to_string(row.flax) + " flax");
        workshop* w = place("building_weaver");
        ent::citizen* worker = hireWorker(room.hw, *w);
        stock(*w, resource::HEMP, row.hemp);
        stock(*w, resource::FLAX, row.flax);
        stock(*w, resource::TEXTILE, row.textile);
        EXPECT_EQ(statusOf(w->getStatusText()), row.status);
        std::shared_ptr<ai::task> plan = w->getNextTask(worker);
        EXPECT_EQ(productOf(plan, *w), row.takes == resource::NONE ? resource::NONE : resource::TEXTILE);
        if (row.takes != resource::NONE) {
            EXPECT_EQ(firstTaken(plan), row.takes);
        }
        plan.reset(); // given back before its building goes
        clearPlaced();
    }
}

TEST_F(Workshops, TheTailorKeepsBothProductsEquallyFull)
{
    const struct {
        const char* name;
        float clothes, warm, textile, broadcloth, sheepskin;
        float clothesLimit, warmLimit;
        resource::type makes;
        const char* status;
    } rows[] = {
        {"warm clothes emptier", 100, 50, 100, 100, 100, 500, 500, resource::WARM_CLOTHES, ""},
        {"a tie goes to clothes", 50, 50, 100, 100, 100, 500, 500, resource::CLOTHES, ""},
        {"no sheepskin: clothes alone", 300, 0, 100, 100, 0, 500, 500, resource::CLOTHES, ""},
        {"no sheepskin and clothes full", 500, 0, 100, 100, 0, 500, 500, resource::NONE,
         "No sheepskin for warm clothes production"},
        {"few sheepskins", 500, 0, 100, 100, 5, 500, 500, resource::NONE,
         "Not enough sheepskin to start warm clothes production"},
        {"no broadcloth", 500, 0, 100, 0, 100, 500, 500, resource::NONE, "No broadcloth for warm clothes production"},
        {"little broadcloth", 500, 0, 100, 5, 100, 500, 500, resource::NONE,
         "Not enough broadcloth to start warm clothes production"},
        {"no textile", 0, 0, 0, 0, 0, 500, 500, resource::NONE, "No textile for clothes production"},
        {"little textile", 0, 0, 5, 0, 0, 500, 500, resource::NONE, "Not enough textile to start production"},
        {"no textile, warm inputs there", 0, 100, 0, 100, 100, 500, 500, resource::WARM_CLOTHES,
         "No textile for clothes production"},
        {"warm limit 0 counts as full", 400, 0, 100, 100, 100, 500, 0, resource::CLOTHES, ""},
        {"both at their limits", 500, 500, 100, 100, 100, 500, 500, resource::NONE, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        workshop* w = place("building_tailor");
        ent::citizen* worker = hireWorker(room.hw, *w);
        setLimit(*w, resource::CLOTHES, row.clothesLimit);
        setLimit(*w, resource::WARM_CLOTHES, row.warmLimit);
        stock(*w, resource::CLOTHES, row.clothes);
        stock(*w, resource::WARM_CLOTHES, row.warm);
        stock(*w, resource::TEXTILE, row.textile);
        stock(*w, resource::BROADCLOTH, row.broadcloth);
        stock(*w, resource::SHEEPSKIN, row.sheepskin);
        // A text does not mean that work stops. With no textile but all the warm inputs, the
        // tailor makes warm clothes and still reports the textile.
        EXPECT_EQ(statusOf(w->getStatusText()), row.status);
        std::shared_ptr<ai::task> plan = w->getNextTask(worker);
        EXPECT_EQ(productOf(plan, *w), row.makes);
        if (row.makes == resource::WARM_CLOTHES) {
            ASSERT_EQ(plan->m_aActions.size(), 3);
            EXPECT_EQ(plan->m_aActions[0]->m_iResource, resource::BROADCLOTH) << "broadcloth is taken first";
            EXPECT_EQ(plan->m_aActions[1]->m_iResource, resource::SHEEPSKIN);
        }
        plan.reset(); // given back before its building goes
        clearPlaced();
    }
}

// A recipe needs 25 leather or seeds, and the saddlery 5 metal parts as well. Amounts a hair short
// still pass: 24.999 makes shoes and 24.99 does not, so the allowance lies between 0.001 and 0.01.
// The oil workshop has no text for too few seeds, hence the empty status at 20.
TEST_F(Workshops, OneRecipeKindsStartAtTheirThresholdsAndNameTheMissingInput)
{
    const struct {
        const char* kind;
        float leather, parts, seeds;
        resource::type makes;
        const char* status;
    } rows[] = {
        {"building_shoemaker", 25, 0, 0, resource::SHOES, ""},
        {"building_shoemaker", 24.999f, 0, 0, resource::SHOES, ""},
        {"building_shoemaker", 24.99f, 0, 0, resource::NONE, "Not enough leather to start production"},
        {"building_shoemaker", 0, 0, 0, resource::NONE, "No leather for shoes production"},
        {"building_saddlery", 25, 5, 0, resource::HORSE_TACK, ""},
        {"building_saddlery", 24.99f, 5, 0, resource::NONE, "Not enough leather to start production"},
        {"building_saddlery", 0, 5, 0, resource::NONE, "No leather for horse tack production"},
        {"building_saddlery", 25, 0, 0, resource::NONE, "No metal parts for horse tack production"},
        {"building_saddlery", 25, 4.9f, 0, resource::NONE, "Not enough metal parts to start production"},
        {"building_oil_workshop", 0, 0, 25, resource::SUNFLOWER_OIL, ""},
        {"building_oil_workshop", 0, 0, 20, resource::NONE, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.leather) + " " + std::to_string(row.parts));
        workshop* w = place(row.kind);
        ent::citizen* worker = hireWorker(room.hw, *w);
        stock(*w, resource::LEATHER, row.leather);
        stock(*w, resource::METAL_PARTS, row.parts);
        stock(*w, resource::SUNFLOWER, row.seeds);
        EXPECT_EQ(statusOf(w->getStatusText()), row.status);
        // The plan is a temporary that is let go at the end of this statement, before
        // clearPlaced() removes the building it refers to.
        EXPECT_EQ(productOf(w->getNextTask(worker), *w), row.makes);
        clearPlaced();
    }
}

// The first action is a take with a negative amount and the last is the put, which carries the
// working time as its wait. A weaver's plan opens with -50 hemp and closes with +10 textile after
// 222.7778. Of these kinds only the shoemaker puts at its work node.
TEST_F(Workshops, RecipesTakeAndMakeTheirAmountsWhereTheKindWorks)
{
    const struct {
        const char* kind;
        resource::type input;
        float taken, firstWait;
        resource::type product;
        float made, duration;
        bool atWorkNode;
    } rows[] = {
        {"building_weaver", resource::HEMP, 50, 0, resource::TEXTILE, 10, 222.7778f, false},
        {"building_tailor", resource::TEXTILE, 10, 0, resource::CLOTHES, 10, 222.7778f, false},
        {"building_shoemaker", resource::LEATHER, 25, 0, resource::SHOES, 50, 222.7778f, true},
        {"building_saddlery", resource::LEATHER, 25, 0, resource::HORSE_TACK, 1, 40, false},
        {"building_oil_workshop", resource::SUNFLOWER, 25, 1, resource::SUNFLOWER_OIL, 50, 50, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        workshop* w = place(row.kind);
        ent::citizen* worker = hireWorker(room.hw, *w);
        // 100 of each requested input covers each recipe in the table, so preference decides what
        // comes first: hemp before flax, and clothes before warm clothes, since both stand at 0.
        for (const supply_request& r : w->m_aSupplyRequests) stock(*w, r.m_eType, 100);
        std::shared_ptr<ai::task> plan = w->getNextTask(worker);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, 0);
        const ai::action& take = *plan->m_aActions[0];
        EXPECT_EQ(take.m_iResource, row.input);
        EXPECT_FLOAT_EQ(take.m_flAmount, -row.taken);
        EXPECT_FLOAT_EQ(take.m_flWait, row.firstWait);
        EXPECT_EQ(take.m_pNode, w->m_pEntrance);
        const ai::action& put = *plan->m_aActions[plan->m_aActions.size() - 1];
        EXPECT_EQ(put.m_iResource, row.product);
        EXPECT_FLOAT_EQ(put.m_flAmount, row.made);
        EXPECT_FLOAT_EQ(put.m_flWait, row.duration);
        EXPECT_EQ(put.m_pNode, row.atWorkNode ? w->m_pWorkNode : w->m_pEntrance);
        plan.reset(); // given back before its building goes
        clearPlaced();
    }
}

// Both weavers lack hemp and flax, but one is still a site and the other has no worker, and
// neither may give the weaver's own text. A site asked with a null worker must also come back
// without a recipe.
TEST_F(Workshops, OnlyActiveBuildingsWithWorkersSpeakForThemselves)
{
    workshop* site = place("building_weaver", building::CONSTRUCTION);
    hireWorker(room.hw, *site);
    EXPECT_NE(statusOf(site->getStatusText()), "No hemp or flax for textile production");
    workshop* idle = place("building_weaver");
    EXPECT_EQ(statusOf(idle->getStatusText()), "") << "nobody hired: the framework's text";
    EXPECT_EQ(productOf(site->getNextTask(nullptr), *site), resource::NONE);
}

// The weaver, the shoemaker and the saddlery offer a product only once there is some, the others
// from the start. Goods announced by reserveIncoming() change neither answer, while 5 in real
// stock make each kind offer. The three checks build on each other, so their order matters.
TEST_F(Workshops, ProductsAreOfferedAsEachKindOffersThem)
{
    const struct {
        const char* kind;
        resource::type product;
        bool whenEmpty;
    } rows[] = {
        {"building_weaver", resource::TEXTILE, false},      {"building_tailor", resource::CLOTHES, true},
        {"building_tailor", resource::WARM_CLOTHES, true},  {"building_shoemaker", resource::SHOES, false},
        {"building_saddlery", resource::HORSE_TACK, false}, {"building_oil_workshop", resource::SUNFLOWER_OIL, true},
        {"building_smithy", resource::NAIL, true},          {"building_smithy", resource::METAL_PARTS, true},
        {"building_smithy", resource::HORSESHOE, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.product));
        workshop* w = place(row.kind);
        EXPECT_EQ(w->isSourceOf(row.product), row.whenEmpty);
        w->reserveIncoming(row.product, 10);
        EXPECT_EQ(w->isSourceOf(row.product), row.whenEmpty) << "announced output is not there yet";
        stock(*w, row.product, 5);
        EXPECT_TRUE(w->isSourceOf(row.product));
        // Offering products while empty must not turn into offering goods the building does not
        // make.
        EXPECT_FALSE(w->isSourceOf(resource::TOOLS));
        clearPlaced();
    }
}

// The limit of 7, the request of 123 and the flipped flag differ from what the kind is set up
// with, so a load that fell back to the setup would show. Comparing the bytes of a second save
// covers the rest of the record.
TEST_F(Workshops, RecordsRoundTripKeepingThePlayersLimitsAndCutRecordsFail)
{
    for (const char* kind : kWorkshopKinds) {
        SCOPED_TRACE(kind);
        workshop* w = place(kind);
        w->m_aStockLimits[0].m_flAmount = 7.0f;
        w->m_aSupplyRequests[0].m_flAmount = 123.0f;
        w->m_bWorkerByHands = !w->m_bWorkerByHands;
        const std::vector<char> bytes = room.save(*w);
        ent::base* fresh = findEntityCreator(str(kind))();
        ASSERT_NE(fresh, nullptr);
        // The creator is only tried out here. The object was not spawned into the world, so the
        // test has to delete it itself.
        delete fresh;
        workshop* back = nullptr;
        if (std::string(kind) == "building_smithy")
            back = room.load<ent::building_smithy>(bytes);
        else if (std::string(kind) == "building_weaver")
            back = room.load<ent::building_weaver>(bytes);
        else if (std::string(kind) == "building_tailor")
            back = room.load<ent::building_tailor>(bytes);
        else if (std::string(kind) == "building_shoemaker")
            back = room.load<ent::building_shoemaker>(bytes);
        else if (std::string(kind) == "building_saddlery")
            back = room.load<ent::building_saddlery>(bytes);
        else
            back = room.load<ent::building_oil_workshop>(bytes);
        placed.push_back(back);
        EXPECT_FLOAT_EQ(back->m_aStockLimits[0].m_flAmount, 7.0f) << "the player's limit is kept";
        EXPECT_EQ(back->m_aDefaultStockLimits.size(), w->m_aDefaultStockLimits.size()) << "defaults rebuilt";
        EXPECT_FLOAT_EQ(back->m_aDefaultStockLimits[0].m_flAmount, w->m_aDefaultStockLimits[0].m_flAmount);
        EXPECT_FLOAT_EQ(back->m_aSupplyRequests[0].m_flAmount, 123.0f);
        EXPECT_EQ(back->m_bWorkerByHands, w->m_bWorkerByHands);
        EXPECT_EQ(room.save(*back), bytes) << "byte for byte";
        // Each length from 0 to one byte short of the whole has to throw. The cut bytes are read
        // as a weaver, whichever kind wrote them.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            std::vector<char> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            EXPECT_ANY_THROW(room.load<ent::building_weaver>(shorter)) << "cut at " << cut;
        }
        clearPlaced();
    }
}

// 30 is neither the 0 a new smithy starts with nor the default of 50, so after loading it can only
// have come from the record.
TEST_F(Workshops, ASmithyLoadedWithItsHorseshoesOffKeepsThemOff)
{
    auto* s = place<ent::building_smithy>("building_smithy");
    setLimit(*s, resource::HORSESHOE, 30.0f);
    auto* back = room.load<ent::building_smithy>(room.save(*s));
    placed.push_back(back);
    EXPECT_FLOAT_EQ(back->getStockLimit(resource::HORSESHOE), 30.0f) << "only a new smithy starts at 0";
}

// An old record is imitated by cutting both lists to their first entry before saving. Loading
// appends what is missing, the broadcloth and sheepskin requests and the warm clothes limit with
// its range, and leaves the first limit at its 200.
TEST_F(Workshops, AnOldTailorGainsItsWarmClothesRequestsAndLimit)
{
    auto* t = place<ent::building_tailor>("building_tailor");
    t->m_aSupplyRequests.resize(1);
    t->m_aStockLimits.resize(1);
    t->m_aStockLimits[0].m_flAmount = 200.0f;
    auto* old = room.load<ent::building_tailor>(room.save(*t));
    placed.push_back(old);
    ASSERT_EQ(old->m_aSupplyRequests.size(), 3);
    EXPECT_EQ(old->m_aSupplyRequests[1].m_eType, resource::BROADCLOTH);
    EXPECT_EQ(old->m_aSupplyRequests[2].m_eType, resource::SHEEPSKIN);
    EXPECT_FLOAT_EQ(old->m_aSupplyRequests[2].m_flAmount, 500.0f);
    ASSERT_EQ(old->m_aStockLimits.size(), 2);
    EXPECT_FLOAT_EQ(old->m_aStockLimits[0].m_flAmount, 200.0f);
    EXPECT_EQ(old->m_aStockLimits[1].m_eType, resource::WARM_CLOTHES);
    EXPECT_FLOAT_EQ(old->m_aStockLimits[1].m_flAmount, 500.0f);
    EXPECT_FLOAT_EQ(old->m_aStockLimitRanges[1].m_flAmount, 500.0f);

    // A tailor with its three requests is left as it was.
    auto* t2 = place<ent::building_tailor>("building_tailor");
    // 40 differs from the 500 that an added request gets, so an upgrade that also ran on a
    // complete tailor would be noticed.
    t2->m_aSupplyRequests[2].m_flAmount = 40.0f;
    auto* kept = room.load<ent::building_tailor>(room.save(*t2));
    placed.push_back(kept);
    EXPECT_EQ(kept->m_aSupplyRequests.size(), 3);
    EXPECT_EQ(kept->m_aStockLimits.size(), 2);
    EXPECT_FLOAT_EQ(kept->m_aSupplyRequests[2].m_flAmount, 40.0f);
}

// The choice goes by share of the limit: 500 of 1000 nails is 0.5 and 20 of 100 metal parts is
// 0.2, so metal parts are forged. 100 of 1000 and 10 of 100 are both 0.1, and nails win the tie. A
// horseshoe limit of 0 counts as full. When both inputs are short only iron is named, and when all
// products are at their limits neither is.
TEST_F(Workshops, TheSmithyForgesWhateverIsEmptiestAndSaysWhatIsShort)
{
    const struct {
        const char* name;
        float nails, nailLimit, parts, partsLimit, shoes, shoeLimit;
        float iron, charcoal;
        resource::type makes;
        const char* status;
    } rows[] = {
        {"new smithy: nails first on a tie", 0, 1000, 0, 100, 0, 0, 10, 1000, resource::NAIL, ""},
        {"metal parts emptier", 500, 1000, 20, 100, 0, 0, 10, 1000, resource::METAL_PARTS, ""},
        {"a tie goes to nails", 100, 1000, 10, 100, 0, 0, 10, 1000, resource::NAIL, ""},
        {"horseshoes emptiest", 500, 1000, 20, 100, 0, 50, 10, 1000, resource::HORSESHOE, ""},
        {"no horseshoes while their limit is 0", 1000, 1000, 100, 100, 0, 0, 10, 1000, resource::NONE, ""},
        {"one iron", 0, 1000, 0, 100, 0, 0, 1, 1000, resource::NONE, "Not enough iron"},
        {"little charcoal", 0, 1000, 0, 100, 0, 0, 5, 150, resource::NONE, "Not enough charcoal"},
        {"nothing at all", 0, 1000, 0, 100, 0, 0, 0, 0, resource::NONE, "Not enough iron"},
        {"unlimited inputs", 0, 1000, 0, 100, 0, 0, resource::UNLIMITED, resource::UNLIMITED, resource::NAIL,
         "Storage is full"}, // the framework's text
        {"all at their limits", 1000, 1000, 100, 100, 50, 50, 1, 0, resource::NONE, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* s = place<ent::building_smithy>("building_smithy");
        ent::citizen* worker = hireWorker(room.hw, *s);
        setLimit(*s, resource::NAIL, row.nailLimit);
        setLimit(*s, resource::METAL_PARTS, row.partsLimit);
        setLimit(*s, resource::HORSESHOE, row.shoeLimit);
        stock(*s, resource::NAIL, row.nails);
        stock(*s, resource::METAL_PARTS, row.parts);
        stock(*s, resource::HORSESHOE, row.shoes);
        stock(*s, resource::IRON, row.iron);
        stock(*s, resource::CHARCOAL, row.charcoal);
        EXPECT_EQ(statusOf(s->getStatusText()), row.status);
        EXPECT_EQ(productOf(s->getNextTask(worker), *s), row.makes);
        clearPlaced();
    }
}

// Follows one batch of nails from a cold chimney to the finished goods. The building makes the
// emitter in update(), and the plan's START_EMITTER and STOP_EMITTER actions then turn it on and
// off.
TEST_F(Workshops, TheSmithHammersWithTheChimneySmoking)
{
    auto* s = place<ent::building_smithy>("building_smithy");
    ent::citizen* smith = hireWorker(room.hw, *s);
    EXPECT_EQ(s->m_pEmitter, nullptr);
    s->update();
    auto* smoke = dynamic_cast<ent::particle_emitter*>(s->m_pEmitter);
    ASSERT_NE(smoke, nullptr) << "made at its first ACTIVE update";
    EXPECT_FALSE(smoke->m_bActive) << "a new chimney is cold";
    EXPECT_FLOAT_EQ(smoke->m_aflColor[0], 0.0f);
    EXPECT_FLOAT_EQ(smoke->m_vPos.y - s->m_vPos.y, ent::building_smithy::SMOKE_Y);
    s->update();
    EXPECT_EQ(s->m_pEmitter, smoke) << "one chimney";

    // Just enough for one batch, so after the plan both inputs must stand at 0 beside 10 nails.
    stock(*s, resource::IRON, 2);
    stock(*s, resource::CHARCOAL, 200);
    std::shared_ptr<ai::task> plan = s->getNextTask(smith);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_SMITH_NAILS);
    // The two takes happen at the entrance and the rest at the anvil, which is m_pWorkNode. The
    // smoke has to last through the hammering and the wait of 40, and to stop with the last
    // action.
    const struct {
        int kind;
        bool atAnvil;
        float wait;
        bool smokeAfter;
    } steps[] = {
        {ai::action::TRANSFER_RESOURCE, false, 0, false}, {ai::action::TRANSFER_RESOURCE, false, 0, false},
        {ai::action::START_EMITTER, true, 0, true},       {ai::action::ANIMATE_HAMMER, true, 1, true},
        {ai::action::TRANSFER_RESOURCE, true, 40, true},  {ai::action::ANIMATE_STAND, true, 0, true},
        {ai::action::STOP_EMITTER, true, 1, false},
    };
    ASSERT_EQ(plan->m_aActions.size(), 7);
    for (const auto& step : steps) {
        // finishAction() moves the plan on, so index 0 is the current step in each round. The
        // reference belongs to the step being finished and is not read after that call.
        const ai::action& a = *plan->m_aActions[0];
        EXPECT_EQ(a.m_iKind, step.kind);
        EXPECT_EQ(a.m_pNode, step.atAnvil ? s->m_pWorkNode : s->m_pEntrance);
        EXPECT_FLOAT_EQ(a.m_flWait, step.wait);
        plan->finishAction(smith);
        EXPECT_EQ(smoke->m_bActive, step.smokeAfter) << "after action kind " << step.kind;
    }
    EXPECT_FLOAT_EQ(production::availableStock(*s, resource::NAIL), 10.0f);
    EXPECT_FLOAT_EQ(production::availableStock(*s, resource::IRON), 0.0f);
    EXPECT_FLOAT_EQ(production::availableStock(*s, resource::CHARCOAL), 0.0f);
}

// The record refers to the emitter, and the loaded smithy has to end up with that same one.
// Without the link its next ACTIVE update would find no chimney and make a second.
TEST_F(Workshops, ALoadedSmithyUsesItsSavedChimney)
{
    auto* s = place<ent::building_smithy>("building_smithy");
    s->update();
    room.hw.world().mergeNewEntities();
    ent::base* smoke = s->m_pEmitter;
    ASSERT_NE(smoke, nullptr);
    const std::vector<char> bytes = room.save(*s);
    auto* back = room.load<ent::building_smithy>(bytes);
    placed.push_back(back);
    back->postLoad();
    EXPECT_EQ(back->m_pEmitter, smoke) << "linked back, not a second chimney";
    // Set by hand so that update() takes the path that makes a chimney when there is none; the
    // count of new entities shows whether it did.
    back->m_eState = building::ACTIVE;
    const int before = room.hw.world().m_aNewEnts.size();
    back->update();
    EXPECT_EQ(room.hw.world().m_aNewEnts.size(), before) << "no orphan made";
    EXPECT_EQ(room.save(*back), bytes);

    // Something that is not an emitter under the reference is dropped.
    back->m_pEmitter = s;
    // The reference now leads to the first smithy, a real entity but no particle emitter, so a
    // check for null alone would keep it.
    const std::string log = capturedLogOf([&] { back->postLoad(); });
    EXPECT_EQ(back->m_pEmitter, nullptr);
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    back->m_pEmitter = smoke;
}

} // namespace
