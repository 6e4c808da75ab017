/*
 * Saves an agent to a file, reads it back into a new one and compares the two, then does the same
 * with older layouts, damaged values and cut files. The record names other objects by index, so
 * saving and loading in savedAgentWorld rely on the same entity, node and door lists. Loading
 * reads the record, resolves the references, runs postLoad and spawns the agent, in that order.
 * Tests that patch bytes count their offsets from the end of the base record.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/log.h"
#include "ent/door_instance.h"
#include "tests/ent/agent_world_test.h"
#include "tests/ent/test_helpers.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_path.h"

namespace {

// A world with a walking agent in every saved field, numbered for saving.
struct savedAgentWorld : agentWorld {
    NavNode* from = h.addNode(vec3(0, 0, 0));
    NavNode* to = h.addNode(vec3(90, 0, 40));
    testEntity* bridge = h.spawn(new testEntity(testEntity::PLAIN));
    testAgent* leader = spawnAgent(vec3(3, 0, 3));
    testAgent* a = spawnAgent(vec3(10, 2, 20));
    chunk_array<DoorInstance*> doors;

    savedAgentWorld()
    {
        // Sized once before any address is taken: doors keeps pointers into this array, and a
        // later growth could move its elements.
        h.world().m_aDoors.resize(2);
        for (int i = 0; i < 2; ++i) {
            h.world().m_aDoors[i].m_iIndex = i;
            doors.push(&h.world().m_aDoors[i]);
        }
        // onPathEnd makes the pending node the current one. The agent thus stands on the first
        // node, and the pending field is free for the second, set further down.
        a->m_pPendingNode = from;
        a->onPathEnd();
        a->m_flAge = 23.5f;
        a->m_flLifeSpan = 70.0f;
        a->m_eMode = 9;
        a->m_eIdleMode = 3;
        a->m_iVariant = 2;
        a->m_flSize = 0.8f;
        a->m_flAnimTime = 1.5f;
        a->m_flAnimStart = 4900.0f;
        a->m_flNextIdleTime = 5100.0f;
        a->setRotation(30.0f);
        a->m_flCurSpeed = 12.0f;
        a->m_flWalkSpeed = 0.9f;
        a->m_flActionSpeed = 0.5f;
        a->m_bResident = false;
        a->m_pPendingNode = to;
        a->m_pLeader = leader;
        a->m_pWorkSite = bridge;
        a->m_pLastPathEnt = bridge;
        a->m_aPath.push(pathPoint{vec3(0, 0, 0), nullptr, nullptr, 0.0f, -1});
        a->m_aPath.push(pathPoint{vec3(30, 1, 0), doors[1], bridge, 0.0f, 6});
        a->m_aPath.push(pathPoint{to->vPos, nullptr, nullptr, 0.0f, -1});
        // Runs once all three points are in, since the length depends on the whole path. Progress
        // and index are set after it to put the agent partway.
        a->measurePath();
        a->m_flPathProgress = 0.25f;
        a->m_iPathIndex = 1;
        auto plan = std::make_shared<ai::task>();
        plan->addWalkAndWait(to, 3.0f, 11);
        plan->m_iType = 41;
        a->m_pTask = plan;
        // The index equals the position in the list, and load hands over the same lists, so a
        // saved index leads back to the same object.
        for (int i = 0; i < h.world().m_aEnts.size(); ++i) h.world().m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < h.world().m_aNodes.size(); ++i) h.world().m_aNodes[i]->iSaveIndex = i;
    }

    void save(const std::string& path)
    {
        archive out(widePath(path), FILE_WRITE);
        a->save(out);
        ASSERT_TRUE(out.close());
    }

    testAgent* load(const std::string& path, int32_t version = SAVE_VERSION)
    {
        auto* loaded = new testAgent();
        loaded->setTypeName();
        archive in(widePath(path), FILE_READ_LOOSE);
        in.m_iVersion = version;
        in.setEntList(&h.world().m_aEnts);
        in.m_nodeRefs.setList(&h.world().m_aNodes);
        in.m_doorRefs.setList(&doors);
        // A short read throws an int. The agent is not in the world yet, so it is freed here
        // before the throw goes on to the test.
        try {
            loaded->load(in);
        } catch (int) {
            delete loaded;
            throw;
        }
        // References are filled in after the whole record is read, and postLoad comes later still
        // so that it can follow them. atEnd shows that load used up the file; a field it failed to
        // read would leave bytes over.
        in.resolveRefs();
        EXPECT_TRUE(in.atEnd());
        loaded->postLoad();
        return h.spawn(loaded);
    }

    // The bytes of the base record, after which the agent's own begin.
    size_t baseRecordSize()
    {
        const std::string path = processTempFile("vadrel_agent_record", "base_only.save");
        {
            archive out(widePath(path), FILE_WRITE);
            // The qualified name calls the base version directly instead of the agent's override,
            // so the file ends where the agent's own part would begin.
            a->ent::base::save(out);
            EXPECT_TRUE(out.close());
        }
        return fileBytesOf(path).size();
    }
};

} // namespace

TEST(AgentRecord, RoundTrip)
{
    savedAgentWorld w;
    const std::string path = processTempFile("vadrel_agent_record", "agent.save");
    w.save(path);
    const int16_t fromCount = w.from->_iRefCount.load();
    testAgent* b = w.load(path);
    const testAgent* a = w.a;
    EXPECT_EQ(b->m_vPos, a->m_vPos);
    EXPECT_EQ(b->m_flAge, 23.5f);
    EXPECT_EQ(b->m_flLifeSpan, 70.0f);
    EXPECT_EQ(b->m_eMode, 9);
    EXPECT_EQ(b->m_eIdleMode, 3);
    EXPECT_EQ(b->m_iVariant, 2);
    EXPECT_EQ(b->m_flSize, 0.8f);
    EXPECT_EQ(b->m_flAnimTime, 1.5f);
    EXPECT_EQ(b->m_flAnimStart, 4900.0f);
    EXPECT_EQ(b->m_iAnimation, -1);
    EXPECT_EQ(b->m_flNextIdleTime, 5100.0f);
    EXPECT_FLOAT_EQ(b->m_flAngle, a->m_flAngle);
    EXPECT_NEAR(b->m_vHeading.x, a->m_vHeading.x, 1e-6f);
    EXPECT_NEAR(b->m_vHeading.z, a->m_vHeading.z, 1e-6f);
    EXPECT_EQ(b->m_flCurSpeed, 12.0f);
    EXPECT_EQ(b->m_flWalkSpeed, 0.9f);
    EXPECT_EQ(b->m_flActionSpeed, 0.5f);
    EXPECT_FALSE(b->m_bResident);
    EXPECT_EQ(b->m_pCurrentNode, w.from);
    EXPECT_EQ(b->m_pPendingNode, w.to);
    EXPECT_EQ(b->m_pLeader, w.leader);
    EXPECT_EQ(b->m_pWorkSite, w.bridge);
    EXPECT_EQ(b->m_pLastPathEnt, w.bridge);
    EXPECT_EQ(b->m_flPathProgress, 0.25f);
    EXPECT_EQ(b->m_flPathLength, a->m_flPathLength);
    EXPECT_EQ(b->m_iPathIndex, 1);
    ASSERT_EQ(b->m_aPath.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b->m_aPath[i].m_vPos, a->m_aPath[i].m_vPos);
        EXPECT_EQ(b->m_aPath[i].m_pDoor, a->m_aPath[i].m_pDoor);
        EXPECT_EQ(b->m_aPath[i].m_pEnt, a->m_aPath[i].m_pEnt);
        EXPECT_EQ(b->m_aPath[i].t, a->m_aPath[i].t);
        EXPECT_EQ(b->m_aPath[i].m_iPlant, a->m_aPath[i].m_iPlant);
    }
    ASSERT_NE(b->m_pTask, nullptr);
    EXPECT_EQ(b->m_pTask->m_iType, 41);
    ASSERT_EQ(b->m_pTask->m_aActions.size(), 1);
    EXPECT_EQ(b->m_pTask->m_aActions[0]->m_pNode, w.to);
    // The fixture sets no held model on the agent itself; the 11 comes from the plan's first step.
    EXPECT_EQ(b->m_iHeldModel, 11);
    // The counts are saved with the nodes; the agent's record leaves them.
    EXPECT_EQ(w.from->_iRefCount.load(), fromCount);
}

// Saves of versions 310 to 349 carry one more int after the age.
TEST(AgentRecord, VersionWindowWithTheExtraInt)
{
    savedAgentWorld w;
    const std::string plain = processTempFile("vadrel_agent_record", "plain.save");
    w.save(plain);
    const std::vector<char> bytes = fileBytesOf(plain);
    // The age is the first field of the agent's own part, so the size of the base record is also
    // its offset.
    const size_t ageAt = w.baseRecordSize();
    // Base records before version 350 have no weekly clock (bytes 24 to 28).
    const size_t weeklyClockAt = 24;
    // Read as a float these bytes are NaN, so a reader that failed to skip them would not find 70
    // as the life span.
    const int32_t extra = 0x7fff1234;
    struct versionCase {
        int32_t version;
        bool extraInt;
    };
    for (const versionCase c : {versionCase{309, false}, versionCase{310, true}, versionCase{320, true},
                                versionCase{349, true}, versionCase{350, false}}) {
        std::vector<char> fixture = bytes;
        size_t afterAge = ageAt + 4;
        // The cut comes before the insert and moves all later bytes 4 towards the start. If the
        // base part had 100 bytes, the age would end at 104 in the plain file and at 100 after the
        // cut, which is where the extra int then goes.
        if (c.version < 350) {
            fixture.erase(fixture.begin() + weeklyClockAt, fixture.begin() + weeklyClockAt + 4);
            afterAge -= 4;
        }
        if (c.extraInt)
            fixture.insert(fixture.begin() + static_cast<long>(afterAge), reinterpret_cast<const char*>(&extra),
                           reinterpret_cast<const char*>(&extra) + 4);
        const std::string path = processTempFile("vadrel_agent_record", "version.save");
        writeFileBytes(path, fixture);
        testAgent* b = w.load(path, c.version);
        EXPECT_EQ(b->m_flAge, 23.5f) << c.version;
        EXPECT_EQ(b->m_flLifeSpan, 70.0f) << c.version;
        EXPECT_EQ(b->m_iPathIndex, 1) << c.version;
        EXPECT_EQ(b->m_iHeldModel, -1) << c.version; // held models before 477 are none
    }
}

TEST(AgentRecord, DamagedValuesAreRepairedAndLogged)
{
    savedAgentWorld w;
    // These values go into the file as they are and are repaired on load. The path has three
    // points, so index 10 becomes 3, one past the last. A negative age and a NaN speed become 0,
    // while a NaN progress becomes 1, the end of the path.
    w.a->m_flAge = -2.0f;
    w.a->m_flCurSpeed = std::numeric_limits<float>::quiet_NaN();
    w.a->m_flPathProgress = std::numeric_limits<float>::quiet_NaN();
    w.a->m_iPathIndex = 10;
    w.a->m_pTask = std::make_shared<ai::task>(); // a plan without steps
    w.a->m_pTask->m_iType = 7;
    const std::string path = processTempFile("vadrel_agent_record", "damaged.save");
    w.save(path);

    const bool verbose = gbVerbose;
    gbVerbose = true;
    testing::internal::CaptureStdout();
    testAgent* b = w.load(path);
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = verbose;

    EXPECT_EQ(b->m_flAge, 0.0f);
    EXPECT_EQ(b->m_flCurSpeed, 0.0f);
    EXPECT_EQ(b->m_flPathProgress, 1.0f);
    EXPECT_EQ(b->m_iPathIndex, 3);
    ASSERT_NE(b->m_pTask, nullptr);
    EXPECT_EQ(b->m_pTask->m_iType, 7);
    EXPECT_EQ(b->m_iHeldModel, -1);
    EXPECT_NE(log.find("WARNING: age was -2.000000. setting 0.0 (test_agent)"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: m_flCurSpeed was NaN"), std::string::npos);
    EXPECT_NE(log.find("WARNING: m_flPathProgress was NaN"), std::string::npos);
}

// Indexes from the file are kept inside what the agent has; every cut of the
// record fails like a short read.
TEST(AgentRecord, BadIndexesAndCutRecords)
{
    savedAgentWorld w;
    const std::string path = processTempFile("vadrel_agent_record", "indexes.save");
    w.a->m_iPathIndex = -4;
    w.save(path);
    std::vector<char> bytes = fileBytesOf(path);
    // Eight 4-byte values of the agent's own part come before the animation, so it lies 32 bytes
    // past the base record.
    const size_t animationAt = w.baseRecordSize() + 8 * 4;
    const int32_t animation = 3;
    std::memcpy(bytes.data() + animationAt, &animation, 4);
    writeFileBytes(path, bytes);
    testAgent* b = w.load(path);
    EXPECT_EQ(b->m_iAnimation, -1);
    EXPECT_EQ(b->m_iPathIndex, 0);

    const std::string cut = processTempFile("vadrel_agent_record", "cut.save");
    // The first cut holds the whole base record and nothing of the agent's own; the last lacks a
    // single byte. Both of these and all lengths between have to throw.
    for (size_t n = w.baseRecordSize(); n < bytes.size(); ++n) {
        writeFileBytes(cut, std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        EXPECT_THROW(w.load(cut), int) << n << " bytes";
    }
    // A point count beyond the bytes left fails before anything is made.
    const size_t countAt = w.baseRecordSize() + 4 * 10 + 12 + 4 * 4 + 1 + 4 * 5 + 4 * 3;
    int32_t stored;
    std::memcpy(&stored, bytes.data() + countAt, 4);
    // The sum above is 101 bytes past the base record. Checking for the 3 path points makes a
    // changed layout fail here, before the patch lands in some other field.
    ASSERT_EQ(stored, 3);
    const int32_t huge = 50000000;
    std::memcpy(bytes.data() + countAt, &huge, 4);
    writeFileBytes(cut, bytes);
    EXPECT_THROW(w.load(cut), int);
}

// A damaged save may name any entity as the leader; only an agent is taken.
// Before, a building or a plain entity became the leader, and the walk read
// its speed and called through it as if it were an agent.
TEST(AgentRecord, ALeaderThatIsNoAgentIsDropped)
{
    savedAgentWorld w;
    testEntity* building = w.h.spawn(new testEntity(testEntity::BUILDING));
    // Spawned after the constructor numbered the entities, so it needs its index set here.
    building->m_iSaveIndex = w.h.world().m_aEnts.indexOf(building);
    for (ent::base* notAnAgent : {static_cast<ent::base*>(w.bridge), static_cast<ent::base*>(building)}) {
        // The leader's save index names the wrong entity in the file.
        const int32_t leaderIndex = w.leader->m_iSaveIndex;
        // The record stores the leader by save index, so lending the leader another entity's index
        // for one save makes the file point at that entity.
        w.leader->m_iSaveIndex = notAnAgent->m_iSaveIndex;
        const std::string path = processTempFile("vadrel_agent_record", "leader.save");
        w.save(path);
        w.leader->m_iSaveIndex = leaderIndex;
        testAgent* b = nullptr;
        const std::string log = capturedLogOf([&] { b = w.load(path); });
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_pLeader, nullptr);
        // The work site still accepts a plain entity, so the demand for an agent falls on the
        // leader alone; in the first round both references name the bridge.
        EXPECT_EQ(b->m_pWorkSite, w.bridge);
        EXPECT_NE(log.find("WARNING: test_agent leader is not another agent; dropped"), std::string::npos) << log;
        w.step(b); // walks on its own
    }
}
