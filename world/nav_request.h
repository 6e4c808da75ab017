#pragma once
// One record of the world's navigation request queue. Game code on the main
// thread posts changes to the navigation graph as requests; the navigation
// thread applies them one at a time in queue order. Exactly one payload is set
// per request. The record owns its payloads (the path request excepted, which
// the path worker frees), so a request can be moved through the queue but
// never copied into two owners.

#include "core/chunk_array.h"
#include "core/mat4.h"

#include <memory>

struct NavNode;
struct NavWall;
struct PathRequest;

struct interconnectRequest {
    NavNode* m_pNodeA = nullptr;
    NavNode* m_pNodeB = nullptr;
    bool m_bOneWay = false;
};

struct nodeAddRequest {
    NavNode* m_pNode = nullptr;
    bool m_bLink = false;     // link the node to its neighbours
    bool m_bRegister = false; // add it to the world's node list
};

struct wallAddRequest {
    NavWall* m_pWall = nullptr;
    bool m_bRestartPaths = false;
};

// The windmill's body turned: its nodes (all but the last 12 move) and walls
// turn about the pivot.
struct windmillUpdateRequest {
    chunk_array<NavNode*> m_aNodes;
    chunk_array<NavWall*> m_aWalls;
    chunk_array<NavNode*> m_aUnused;
    mat4 m_mRotation;
    vec3 m_vPivot;
    NavNode* m_pNodeA = nullptr;
    NavNode* m_pNodeB = nullptr;
};

struct NavRequest {
    std::unique_ptr<wallAddRequest> m_pWallAdd;
    std::unique_ptr<nodeAddRequest> m_pNodeAdd;
    std::unique_ptr<interconnectRequest> m_pInterconnect;
    std::unique_ptr<windmillUpdateRequest> m_pWindmillUpdate;
    NavNode* m_pSetIsland = nullptr;
    PathRequest* m_pPath = nullptr; // not owned
    NavNode* m_pNodeDelete = nullptr;
    std::unique_ptr<chunk_array<NavWall*>> m_pWallsDelete;
    bool m_bRecomputeIslands = false;
    // A node delete put back because its node was still held. It waits for
    // the end of a tick (which may let the node go) before it is tried
    // again, so the navigation thread does not spin on it meanwhile.
    bool m_bRetry = false;
};
