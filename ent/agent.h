#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"
#include "ent/base.h"
#include "ent/nav_node_hold.h"

class animation;
struct DoorInstance;
struct NavNode;

namespace ai {
class task;
}
namespace ent {
class agent;
}

// One point of a path: where, the door to open on passing it, the entity
// under it (a bridge) and how far along the path it lies (0 first, 1 last).
struct pathPoint {
    vec3 m_vPos;
    DoorInstance* m_pDoor = nullptr;
    ent::base* m_pEnt = nullptr;
    float t = 0.0f;
    int32_t m_iPlant = -1;
};

// A path question for the navigation threads. Without a start node the
// navigation finds the node nearest the start position itself. A path worker
// keeps the route in m_aAnswer; the next tick copies it into the result list
// and lowers the agent's pending count, so when an answer arrives never
// depends on how fast a thread was. The request holds both its nodes from
// posting until it is freed: a node removed while the question waits or is
// searched stays whole until the answer is handed over.
struct PathRequest {
    vec3 m_vStart;
    navNodeHold m_pStart;
    navNodeHold m_pTarget;
    chunk_array<pathPoint>* m_pResult = nullptr;
    ent::agent* m_pAgent = nullptr;
    bool m_bExact = false;
    // The asker's road wear when the request was posted: the agent's own
    // value changes on the main thread while a worker searches.
    float m_flRoadWear = 0.0f;

    // Filled by the thread that answers.
    chunk_array<pathPoint> m_aAnswer{};
    vec2 m_vBoxMin{};
    vec2 m_vBoxMax{};
    float m_flLength = 0.0f;
    // Searched by a worker between two nodes: the route is cached and wears
    // the roads it takes.
    bool m_bSearched = false;
    std::atomic<bool> m_bAnswered{false};
};

namespace ent {

// Everything that walks, swims or drives. Paths come from the navigation
// threads: the agent posts a request, and the tick after the threads found
// the path it fills m_aPathResult and then lowers m_iPendingPaths; the agent
// reads the result only once it has seen the counter at 0, and is never
// freed while the counter is above 0.
class agent : public base {
public:
    enum mode : int32_t { MODE_IDLE = 0, MODE_WORKING = 1, MODE_SEATED = 2, MODE_QUEUED = 8 };

    // Corner rounding of fresh paths.
    static constexpr float SMOOTH_RADIUS = 3.0f;
    static constexpr float TRANSPORT_SMOOTH_RADIUS = 9.0f;
    static constexpr int SMOOTH_PASSES = 2;
    // Walking speed in units per time unit at speed factors of 1.
    static constexpr float BASE_SPEED = 20.0f;
    // Saves of these versions carry one more int after the age.
    static constexpr int32_t VERSION_EXTRA_AGE_INT_FIRST = 310;
    static constexpr int32_t VERSION_EXTRA_AGE_INT_LAST = 349;

    // Counted in the town's population; traders, drovers and the families
    // leaving clear it, and for vehicles and animals it means kept by a
    // building. Saved with the agent.
    bool m_bResident = true;
    base* m_pLastPathEnt = nullptr;
    base* m_pWorkSite = nullptr;
    bool m_bWithCart = false;
    NavNode* m_pCurrentNode = nullptr;
    NavNode* m_pPendingNode = nullptr;
    mat4 m_matScale;
    agent* m_pLeader = nullptr;
    float m_flRoadWear = 0.0f;
    float m_flAge = 0.0f;
    float m_flLifeSpan = 0.0f;
    int32_t m_iVariant = 0;
    std::atomic<int32_t> m_iPendingPaths{0};
    chunk_array<pathPoint> m_aPath;
    float m_flPathProgress = 0.0f;
    float m_flPathLength = 0.0f;
    chunk_array<pathPoint> m_aPathResult;
    std::shared_ptr<ai::task> m_pTask;
    int32_t m_iPathIndex = 0;
    bool m_bPathRequested = false;
    bool m_bDropPathResult = false;
    double m_dPathRequestTime = 0.0;
    float m_flCatchUp = 1.0f;
    int32_t m_iAnimation = -1;
    // The animation index as the saved record held it, unchecked.
    int32_t m_iSavedAnimation = -1;
    animation* m_pAnimation = nullptr;
    chunk_array<animation*> m_aAnimations;
    chunk_array<animation*> m_aIdleAnimations;
    float m_flNextIdleTime = -1.0f;
    chunk_array<mat4> m_aBoneMatrices;
    chunk_array<mat4> m_aPrevBoneMatrices;
    chunk_array<vec3> m_aBoneVectors;
    float m_flAnimTime = 0.0f;
    float m_flAnimStart = 0.0f;
    vec3 m_vDirection;
    vec3 m_vHeading{0.0f, 0.0f, 1.0f};
    float m_flCurSpeed = 0.0f;
    float m_flWalkSpeed = 1.0f;
    float m_flActionSpeed = 1.0f;
    int32_t m_eIdleMode = MODE_IDLE;
    int32_t m_eMode = MODE_IDLE;
    float m_flSize = 1.0f;
    // Where the ground's height was last taken: an idle agent standing there
    // keeps it, one set down anywhere else takes the ground's height there.
    vec3 m_vHeightTakenAt;
    bool m_bHeightTaken = false;
    int32_t m_iHeldModel = -1;
    mat4 m_matCarry;

    agent() = default;
    ~agent() override;

    const char* className() const override { return "agent"; }
    bool canBeDeleted() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void forgetFreedEntities(const std::function<bool(const base*)>& isFreed) override;
    bool isInFrustum() override;
    void onCameIntoView() override;
    void update() override;
    void updateWeekly(const float& elapsed) override;
    void setRotation(const float& angle) override;
    bool isAgent() const override { return true; }
    virtual void onPathEnd();
    virtual void setHeldModel(const int& model);
    // A walk that found no way was given up; a kind that is sent to work
    // again rests first, so it is not sent off again at once.
    virtual void onWalkGivenUp() {}
    // The agent this one leads (a led animal, a second log carrier); only
    // citizens lead.
    virtual agent* getFollower() const { return nullptr; }
    virtual void setFollower(agent*) {}

    // A transport as work-plan steps drive it: its driver, the building it
    // serves, the wear of a horse's tack and shoes, and the stop where the
    // driver takes the plan back.
    virtual void setDriver(agent*) {}
    virtual void setLinkBuilding(base*) {}
    virtual void setTackCondition(const float&) {}
    virtual void setHorseshoeCondition(const float&) {}
    virtual void assignToBuilding(NavNode*, const bool&) {}
    // Where a transport goes back to between jobs; none for anything else.
    virtual NavNode* getHomeNode() const { return nullptr; }
    virtual void releasePassengers() {}
    // A passenger takes a seat at this offset; transports keep the list.
    virtual void addPassenger(agent*, const vec3&) {}
    // The citizen who drives this transport; none for everything else.
    agent* getDriver() const override { return nullptr; }
    // Put at once on a node (the count moving with it), standing on its spot.
    void placeOnNode(NavNode* node);
    // Stands on the node where it is now, the count moving with it (an
    // animal born in its shed, one led away from its field).
    void setCurrentNode(NavNode* node);
    // Gives back the node the agent stands on; it stands nowhere then.
    void releaseCurrentNode();
    // Walks a field's work path (one row, or the whole path for -1) from
    // where the agent stands.
    void startFieldPath(base* site, const int& row);

    void startPathTo(NavNode* target);
    static chunk_array<pathPoint> smoothPath(const chunk_array<pathPoint>& path, const float& radius,
                                             const int& passes);
    void measurePath();
    vec3 getPathPosition(const float& extra) const;
    float getCurSpeed() const { return m_flCurSpeed; }
    float getSmoothRadius() const;

    // Work plans.
    std::shared_ptr<ai::task> getTask() const { return m_pTask; }
    void setTask(std::shared_ptr<ai::task> task, const bool& keepQueue);
    void queueTask(std::shared_ptr<ai::task> task);
    void startWaiting();
    // Points the current and the queued plans from one entity to another
    // (a family moving house).
    void retargetTasks(base* from, base* to, const bool& moveIncoming);

protected:
    bool isFrozen() const;
    // The first update after a path answer: take it, round it and measure it.
    void takePathAnswer();
    // Whether an empty answer means that no way leads to the site the
    // current walk-to-site step is bound for.
    bool foundNoWayToSite() const;
    void dropWalkWithoutWay();
    void startNextStep();
    void takeQueuedPlan();
    void followPath(const double& dt);
    void steerTowards(const vec3& next, const double& dt);
    void turnTowards(const float& target, const double& dt);
    void updateHeight();
    void placeBody();
    bool needsGroundHeight() const;
    void walkStraightTo(NavNode* node);
    void clearPath();
    bool pathIsEmpty() const;
    // A request from the agent's position, for an agent between nodes.
    void postPathRequest();

private:
    // A new walk was asked for while an answer was still on its way: that
    // answer is dropped and the new request goes out once it has come, so
    // two answers never share the result list.
    bool m_bRepathAfterAnswer = false;
    // The saved leader waits here as a plain entity until postLoad has seen
    // that it is an agent: a damaged file may name any entity.
    base* m_pSavedLeader = nullptr;
};

} // namespace ent
