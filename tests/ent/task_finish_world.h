/*
 * Sets the stage on which tests complete task steps one at a time: a headless world with an active
 * workplace, a citizen with a family and two nodes. The workplace overrides operations that steps
 * call on a building, so that a call leaves its name in a log and gets an answer chosen by the
 * test. A test gives the citizen a plan, finishes a step and compares the log with the calls it
 * expects. Buildings made through finishWorld write to its one list, so the order of calls between
 * them is kept too.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/task.h"
#include "tests/support/headless_world.h"
#include "tests/support/recording_seams.h"

// A building that records the step operations called on it and answers
// them as the test says.
class hookBuilding : public ent::building {
public:
    // Both pointers are kept as given, not copied, so the log and the type string must outlive the
    // building; a string literal will do for the type.
    explicit hookBuilding(std::vector<std::string>* log, const char* type = "hook_building")
        : m_pLog(log), m_szType(type)
    {
    }
    const char* className() const override { return m_szType; }

    void note(const std::string& call)
    {
        // Without a log the building still answers, it just records nothing.
        if (m_pLog) m_pLog->push_back(call);
    }
    bool answer(const std::string& call)
    {
        // Logged before the answer is returned, so a step that is refused shows up just like one
        // that is accepted.
        note(call);
        return m_bAnswer;
    }

    bool turnToWindStep(ent::agent*) override { return answer("turnToWindStep"); }
    bool grindStep() override { return answer("grindStep"); }
    void toggleRunning() override { note("toggleRunning"); }
    bool drawWaterStep(ent::agent*) override { return answer("drawWaterStep"); }
    // The count is fixed and asking for it is not logged. A caller that visits both slots leaves
    // only "advanceDrying 0" and "advanceDrying 1".
    int getDryingSlotCount() override { return 2; }
    bool advanceDrying(const int& slot) override { return answer("advanceDrying " + std::to_string(slot)); }
    bool advanceBoatBuild() override { return answer("advanceBoatBuild"); }
    bool carpentryStep() override { return answer("carpentryStep"); }
    bool advanceDig(ent::agent*) override { return answer("advanceDig"); }
    void queueBatch() override { note("queueBatch"); }
    void finishBatch() override { note("finishBatch"); }
    void advanceForming() override { note("advanceForming"); }
    void loadCharcoal() override { note("loadCharcoal"); }
    void loadIronOre() override { note("loadIronOre"); }
    void takeOutIron() override { note("takeOutIron"); }
    bool advanceWheel(ent::agent*) override { return answer("advanceWheel"); }
    void depositStep(NavNode*) override { note("depositStep"); }
    void onWorkUnitDone() override { note("onWorkUnitDone"); }
    void releaseAllPastureAnimals() override { note("releaseAllPastureAnimals"); }
    void releasePastureAnimalsOf(ent::base*) override { note("releasePastureAnimalsOf"); }
    int getGardenBedCount() override { return 3; }
    void startGardenBedWork(const int& bed) override { note("startGardenBedWork " + std::to_string(bed)); }
    void resetGardenBed(const int& bed) override { note("resetGardenBed " + std::to_string(bed)); }
    void markSheepShorn() override { note("markSheepShorn"); }
    void stopFullingWheel() override { note("stopFullingWheel"); }
    void freeChapelPlace() override { note("freeChapelPlace"); }
    bool isVisitOver(ent::agent*, NavNode*) override { return answer("isVisitOver"); }
    bool allMembersHome() override { return answer("allMembersHome"); }
    bool addIdleWorker(ent::agent*) override { return answer("addIdleWorker"); }
    void chooseHarvestSite() override { note("chooseHarvestSite"); }
    void removeIdleWorker(ent::agent*) override { note("removeIdleWorker"); }
    void plantSeedling() override { note("plantSeedling"); }
    void addToWaitingList(ent::agent*) override { note("addToWaitingList"); }
    void arriveAnimal(ent::base*) override { note("arriveAnimal"); }
    void setWaiting(ent::agent*) override { note("setWaiting"); }
    void addCow(ent::agent*) override { note("addCow"); }
    void addOx(ent::agent*) override { note("addOx"); }
    void addHorse(ent::agent*) override { note("addHorse"); }
    void addAnimal(ent::agent*) override { note("addAnimal"); }
    bool acceptTrader(ent::base*, deal*) override { return answer("acceptTrader"); }
    bool receivePigs(ent::base*, deal*) override { return answer("receivePigs"); }
    bool receiveChickens(ent::base*, deal*) override { return answer("receiveChickens"); }
    void completeBuildStep(const int& part, const int& step) override
    {
        // Both numbers go into the entry: part 3 and step 4 give "completeBuildStep 3 4", so
        // mixing up the two arguments changes the log.
        note("completeBuildStep " + std::to_string(part) + " " + std::to_string(step));
    }
    void removeBuildStep(const int& part, const int& step) override
    {
        note("removeBuildStep " + std::to_string(part) + " " + std::to_string(step));
    }
    void arriveEnt(ent::base*, NavNode*) override { note("arriveEnt"); }
    void removeEnt(ent::base*, NavNode*) override { note("removeEnt"); }
    // The cast drops the fraction, so a delay of 2.9 is logged as "startFadeOut 2"; expected
    // strings need whole numbers.
    void startFadeOut(const float& delay) override { note("startFadeOut " + std::to_string(static_cast<int>(delay))); }
    std::shared_ptr<ai::task> getNextTask(ent::citizen*) override
    {
        // The entry is made before the test's function runs, so it is there even when no function
        // is set and the answer is no task.
        note("getNextTask");
        return m_fnNextTask ? m_fnNextTask() : nullptr;
    }
    std::shared_ptr<ai::task> getManagerTask(ent::citizen*) override
    {
        // All three task getters draw on the same function, so the logged name is what tells a
        // test which of them was asked.
        note("getManagerTask");
        return m_fnNextTask ? m_fnNextTask() : nullptr;
    }
    std::shared_ptr<ai::task> getTransportTask(ent::citizen*) override
    {
        note("getTransportTask");
        return m_fnNextTask ? m_fnNextTask() : nullptr;
    }

    std::vector<std::string>* m_pLog;
    const char* m_szType;
    // One flag answers for all the yes-or-no hooks; a test that needs a yes and then a no has to
    // change it between steps.
    bool m_bAnswer = true;
    std::function<std::shared_ptr<ai::task>()> m_fnNextTask;
};

// A small town for completing steps: a workplace that records its hooks, a
// citizen with a family, nodes to walk between, and the front end, sound and
// drawing recorded.
struct finishWorld {
    // The order of these members matters. The world comes first because the seams bind to it, and
    // each recorder stands before the seam that takes it, so it is built earlier and destroyed
    // later.
    headlessWorld h;
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd{h.world().m_seams, frontEnd};
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio{h.world().m_seams, audio};
    recordingDraw draw;
    scopedSeam<drawSeam> useDraw{h.world().m_seams, draw};
    std::vector<std::string> calls;
    hookBuilding* work;
    ent::citizen* citizen;
    ent::family family;
    NavNode* a;
    NavNode* b;

    finishWorld()
    {
        h.setGameTime(5000.0);
        a = h.addNode(vec3(0, 0, 0));
        b = h.addNode(vec3(100, 0, 0));
        work = h.spawn(new hookBuilding(&calls));
        work->m_eState = ent::building::ACTIVE;
        work->m_pEntrance = b;
        citizen = h.spawn(new ent::citizen());
        // The citizen points at a member of this struct, so the struct must stay where it was
        // built.
        citizen->m_pFamily = &family;
        citizen->setPosition(a->vPos);
    }
    ~finishWorld()
    {
        // Requests still queued hold paths that are freed here. This has to happen before the
        // clear, which would lose the pointers, and in the destructor's body, while the world
        // still exists.
        for (NavRequest& r : h.world().m_qNavRequests) delete r.m_pPath;
        h.world().m_qNavRequests.clear();
    }

    hookBuilding* building(const char* type)
    {
        // A further building on the same log and with the same entrance as the workplace; its type
        // lets a step that looks at className see another kind of building.
        auto* b2 = h.spawn(new hookBuilding(&calls, type));
        b2->m_eState = ent::building::ACTIVE;
        b2->m_pEntrance = b;
        return b2;
    }

    // A plan of one step of the kind, held by the citizen.
    std::shared_ptr<ai::task> planOf(int kind, NavNode* node, ent::base* target, ent::base* second = nullptr,
                                     float param = 0.0f)
    {
        // Only builds and returns the plan. The caller passes it to setTask before finishing the
        // step through the citizen's current task.
        auto plan = std::make_shared<ai::task>();
        plan->addAction(node, 0.0f, target, kind, false, -1, second, param);
        return plan;
    }
};
