/*
 * Checks that a task written to an archive comes back with the same steps, and that a damaged
 * record makes the load throw. Entities, nodes and deals are saved as numbers, so they must be
 * numbered before the save, and the loading archive needs the matching lists to turn the numbers
 * back into pointers. The usual path is to build a three-step plan, save it to a temporary file,
 * close it, load it with the lists handed over, resolve the references and compare. Pointers are
 * compared only after resolveRefs.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/archive.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/ent/test_helpers.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/headless_world.h"
#include "tests/support/temp_path.h"
#include "trade/deal.h"

namespace {

using ai::action;
using ai::task;

// A world whose entities and nodes carry their save indexes, as the saved
// game numbers them before writing.
template <class Headless = headlessWorld>
struct numberedWorldOf {
    // The world must stay the first member, since the initializers below spawn into it. The
    // template parameter lets the deal test use a world with a map view.
    Headless h;
    testEntity* store = h.spawn(new testEntity(testEntity::BUILDING));
    testEntity* home = h.spawn(new testEntity(testEntity::BUILDING));
    NavNode* a = h.addNode(vec3(10, 0, 10));
    NavNode* b = h.addNode(vec3(50, 0, 10));

    numberedWorldOf()
    {
        // An index has to equal the position in the list, because prepare hands these same lists
        // to the reader; a spawn after this loop would go unnumbered.
        for (int i = 0; i < h.world().m_aEnts.size(); ++i) h.world().m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < h.world().m_aNodes.size(); ++i) h.world().m_aNodes[i]->iSaveIndex = i;
        // Stock for the first step of fullTask, which plans a transfer of -12 clay at this
        // building.
        store->addResource(ent::resource::CLAY, 50.0f);
    }

    void prepare(archive& in)
    {
        // Called before the load and with the lists that gave the numbers; with others, a saved
        // number would lead to a different entity or node.
        in.setEntList(&h.world().m_aEnts);
        in.m_nodeRefs.setList(&h.world().m_aNodes);
    }

    std::shared_ptr<task> readBack(const std::string& path, int32_t version = SAVE_VERSION)
    {
        archive in(widePath(path), FILE_READ_LOOSE);
        // The file holds a bare task, so the version is set by hand. That also lets a test read
        // the same bytes as an older save.
        in.m_iVersion = version;
        prepare(in);
        std::shared_ptr<task> loaded = task::load(in);
        in.resolveRefs();
        // Catches a loader that reads fewer bytes than save wrote, which comparing the fields
        // alone could miss.
        EXPECT_TRUE(in.atEnd());
        return loaded;
    }
};
using numberedWorld = numberedWorldOf<>;

// Three unlike steps, so that fields swapped or skipped by the record show up: a resource
// transfer, a step with two entities and a negative parameter, and a step without an entity. The
// work loop flag is set to false, against its default, to show that it is not saved.
template <class World>
std::shared_ptr<task> fullTask(World& w)
{
    auto t = std::make_shared<task>();
    t->m_bLowPriority = true;
    t->m_bWorkLoop = false;
    t->m_iType = 52;
    t->addResourceTransfer(w.a, 2.5f, 7, w.store, ent::resource{ent::resource::CLAY, 0, false, false}, -12.0f, 4.0f,
                           action::STAT_SPENT);
    t->addAction(w.b, 1.0f, w.home, action::REMOVE_BUILD_STEP, false, -2003, w.store, 1002.0f);
    t->addEntAction(nullptr, action::NEXT_WORK_TASK);
    t->m_aActions[1]->m_flFactor = 0.25f;
    t->m_aActions[1]->m_bWalkStraight = true;
    t->m_aActions[2]->m_iStatMode = action::STAT_SOLD;
    t->m_aActions[2]->m_flStatValue = -3.0f;
    // Sets the released flag that the round trip expects to find again after loading.
    t->releaseReservations();
    return t;
}

void expectSameSteps(const task& a, const task& b)
{
    // Ends only this function, not the calling test, but it keeps the loop from indexing past the
    // shorter list.
    ASSERT_EQ(a.m_aActions.size(), b.m_aActions.size());
    for (int i = 0; i < a.m_aActions.size(); ++i) {
        const action& x = *a.m_aActions[i];
        const action& y = *b.m_aActions[i];
        SCOPED_TRACE(i);
        // Pointers are compared by identity, so both tasks must refer to the same world. Floats
        // are compared exactly, as saving should not round them.
        EXPECT_EQ(x.m_pNode, y.m_pNode);
        EXPECT_EQ(x.m_flWait, y.m_flWait);
        EXPECT_EQ(x.m_pSecondEnt, y.m_pSecondEnt);
        EXPECT_EQ(x.m_iHeldModel, y.m_iHeldModel);
        EXPECT_EQ(x.m_iResource, y.m_iResource);
        EXPECT_EQ(x.m_flAmount, y.m_flAmount);
        EXPECT_EQ(x.m_flStatValue, y.m_flStatValue);
        EXPECT_EQ(x.m_flParam, y.m_flParam);
        EXPECT_EQ(x.m_iParam, y.m_iParam);
        EXPECT_EQ(x.m_iKind, y.m_iKind);
        EXPECT_EQ(x.m_iStatMode, y.m_iStatMode);
        EXPECT_EQ(x._pEnt, y._pEnt);
        EXPECT_EQ(x.m_flFactor, y.m_flFactor);
        EXPECT_EQ(x.m_pDeal, y.m_pDeal);
        EXPECT_EQ(x.m_bWalkStraight, y.m_bWalkStraight);
    }
}

} // namespace

TEST(TaskRecord, RoundTripKeepsEveryStepField)
{
    numberedWorld w;
    const std::string path = processTempFile("vadrel_task_record", "task.save");
    std::shared_ptr<task> original = fullTask(w);
    {
        archive out(widePath(path), FILE_WRITE);
        original->save(out);
        ASSERT_TRUE(out.close());
    }
    // Taken while the original still holds its nodes, so a loader that counted them again would
    // give a higher number below.
    const int16_t countA = w.a->_iRefCount.load();
    const int16_t countB = w.b->_iRefCount.load();

    std::shared_ptr<task> loaded = w.readBack(path);
    EXPECT_TRUE(loaded->m_bLowPriority);
    EXPECT_TRUE(loaded->m_bReservationsReleased);
    EXPECT_TRUE(loaded->m_bWorkLoop); // not saved: back to its default
    EXPECT_EQ(loaded->m_iType, 52);
    EXPECT_EQ(loaded->m_flStartTime, original->m_flStartTime);
    expectSameSteps(*original, *loaded);
    // Three steps were saved, yet the loaded list must have room for 64.
    EXPECT_EQ(loaded->m_aActions.capacity(), 64);
    // The node counts are part of the saved nodes; reading a task leaves them.
    EXPECT_EQ(w.a->_iRefCount.load(), countA);
    EXPECT_EQ(w.b->_iRefCount.load(), countB);
}

TEST(TaskRecord, OldSavesLoadHeldModelsAsNone)
{
    numberedWorld w;
    const std::string path = processTempFile("vadrel_task_record", "old_task.save");
    {
        archive out(widePath(path), FILE_WRITE);
        fullTask(w)->save(out);
        ASSERT_TRUE(out.close());
    }
    // Both reads use one file, in which the first step's held model is 7. One version too early it
    // must load as -1, but its bytes still have to be consumed, or the end check in readBack
    // fails.
    std::shared_ptr<task> old = w.readBack(path, task::VERSION_HELD_MODELS - 1);
    for (const action* step : old->m_aActions) EXPECT_EQ(step->m_iHeldModel, -1);
    std::shared_ptr<task> current = w.readBack(path, task::VERSION_HELD_MODELS);
    EXPECT_EQ(current->m_aActions[0]->m_iHeldModel, 7);
}

// References the lists do not hold come back as none.
TEST(TaskRecord, UnknownReferencesBecomeNone)
{
    numberedWorld w;
    const std::string path = processTempFile("vadrel_task_record", "refs.save");
    {
        archive out(widePath(path), FILE_WRITE);
        fullTask(w)->save(out);
        ASSERT_TRUE(out.close());
    }
    // The record itself is whole and names real nodes and entities; only the lists are withheld,
    // so the null pointers come from the lookup.
    archive in(widePath(path), FILE_READ_LOOSE);
    std::shared_ptr<task> loaded = task::load(in); // no lists handed over
    in.resolveRefs();
    for (const action* step : loaded->m_aActions) {
        EXPECT_EQ(step->m_pNode, nullptr);
        EXPECT_EQ(step->_pEnt, nullptr);
        EXPECT_EQ(step->m_pSecondEnt, nullptr);
    }
}

// Every cut of a record fails like a short read, and so do a resource type
// outside the table and a step count the file cannot hold.
TEST(TaskRecord, DamagedRecordsFailTheLoad)
{
    numberedWorld w;
    const std::string path = processTempFile("vadrel_task_record", "damaged.save");
    {
        archive out(widePath(path), FILE_WRITE);
        fullTask(w)->save(out);
        ASSERT_TRUE(out.close());
    }
    const std::vector<char> bytes = fileBytesOf(path);
    const std::string cut = processTempFile("vadrel_task_record", "cut.save");
    // Runs from an empty file to one byte short of the whole. The full length is left out because
    // that record loads.
    for (size_t n = 0; n < bytes.size(); ++n) {
        writeFileBytes(cut, bytes, n);
        archive in(widePath(cut), FILE_READ_LOOSE);
        w.prepare(in);
        // The loader reports failure by throwing an int; an exception of another type would fail
        // the test too.
        EXPECT_THROW(task::load(in), int) << n << " bytes";
    }

    struct patch {
        size_t offset;
        int32_t value;
        const char* what;
    };
    // Header: two flags, start time, type, count; each step starts with its
    // node, wait, held model and resource.
    const size_t firstStep = 2 + 4 + 4 + 4;
    // The header takes 14 bytes, so the count lies at 14 - 4 = 10. In the first step the node is
    // at 14, the wait at 18, the held model at 22 and the resource at 26, which is 14 + 12. A
    // change to the record's layout has to be followed here, or the patches hit other fields.
    const std::vector<patch> patches = {
        {firstStep + 12, 105, "resource past the table"},
        {firstStep + 12, -1, "negative resource"},
        {firstStep - 4, 1000000, "more steps than bytes"},
        {firstStep - 4, -1, "negative step count"},
    };
    for (const patch& p : patches) {
        // A fresh copy for each patch, so that a throw can only come from the one value changed.
        std::vector<char> damaged = bytes;
        // Copied bytewise because offsets 10 and 26 are not multiples of four.
        std::memcpy(damaged.data() + p.offset, &p.value, 4);
        writeFileBytes(cut, damaged, damaged.size());
        archive in(widePath(cut), FILE_READ_LOOSE);
        w.prepare(in);
        EXPECT_THROW(task::load(in), int) << p.what;
    }
}

// Entities save their queued plans through the hooks the task code installs.
TEST(TaskRecord, QueuedPlansTravelWithTheirEntity)
{
    numberedWorld w;
    const std::string path = processTempFile("vadrel_task_record", "queue.save");
    // The queue holds one plan of type 52, which the three lookups below search for by type,
    // entity and node.
    w.home->m_aTaskQueue.push(fullTask(w));
    {
        archive out(widePath(path), FILE_WRITE);
        w.home->save(out);
        ASSERT_TRUE(out.close());
    }
    EXPECT_TRUE(w.home->hasQueuedTaskOfType(52));
    EXPECT_TRUE(w.home->hasQueuedTaskFor(w.store));
    // Node b belongs to the second step, not the first, so the lookup has to go beyond the front
    // of the plan.
    EXPECT_TRUE(w.home->hasQueuedTaskAtNode(w.b));

    // This entity is never spawned and is in no list; the plan it loads still points at the
    // entities and nodes of the world, which is why the steps can be compared.
    testEntity loaded(testEntity::BUILDING);
    archive in(widePath(path), FILE_READ_LOOSE);
    w.prepare(in);
    loaded.load(in);
    in.resolveRefs();
    ASSERT_EQ(loaded.m_aTaskQueue.size(), 1);
    expectSameSteps(*w.home->m_aTaskQueue[0], *loaded.m_aTaskQueue[0]);
}

// The world map numbers its deals before a save; a step names its deal by
// that number through the game's front end, and the loader's list of deals
// gives the same deal back. A deal no list holds is saved as none.
TEST(TaskRecord, AStepsDealIsSavedByItsNumberAndComesBack)
{
    numberedWorldOf<headlessMapView> w;
    deal other, traded, unlisted;
    // The numbers match the positions in the list below. The traded deal is second, so a loader
    // that fell back to the first entry would return the wrong deal and be noticed.
    other.m_iSaveIndex = 0;
    traded.m_iSaveIndex = 1;
    traded.m_iResource = ent::resource::SALT;
    chunk_array<deal*> deals;
    deals.push(&other);
    deals.push(&traded);
    std::shared_ptr<task> original = fullTask(w);
    original->m_aActions[0]->m_pDeal = &traded;
    // This deal gets no number and is not pushed to the list, so the step must come back without
    // one.
    original->m_aActions[1]->m_pDeal = &unlisted;
    const std::string path = processTempFile("vadrel_task_record", "deal_task.save");
    {
        archive out(widePath(path), FILE_WRITE);
        original->save(out);
        ASSERT_TRUE(out.close());
    }
    archive in(widePath(path), FILE_READ_LOOSE);
    in.m_iVersion = SAVE_VERSION;
    w.prepare(in);
    // The deal list is handed over separately, as prepare covers only entities and nodes.
    in.m_dealRefs.setList(&deals);
    std::shared_ptr<task> loaded = task::load(in);
    in.resolveRefs();
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(loaded->m_aActions.size(), 3);
    EXPECT_EQ(loaded->m_aActions[0]->m_pDeal, &traded);
    EXPECT_EQ(loaded->m_aActions[1]->m_pDeal, nullptr);
    // The third step never had a deal, and must not pick up one from the steps before it.
    EXPECT_EQ(loaded->m_aActions[2]->m_pDeal, nullptr);
}
