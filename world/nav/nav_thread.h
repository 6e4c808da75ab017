#pragma once
// The navigation thread and the path workers. The navigation thread applies
// queued graph changes one at a time and hands path requests to the workers;
// each worker searches under its own graph mutex, and a graph change waits
// until the searches handed out before it are answered, so every search
// sees the graph as it stood when its question came up. What the threads
// work out reaches the town only at the tick's hand-over, in asking order.

struct NavNode;
struct PathRequest;
struct navWaitStats;
struct worldState;

void navThreadMain(worldState& world);
void pathWorkerThread(worldState& world, int slot);
// Hands a request to a free worker, or solves it here when the asker stands
// between nodes.
void handlePathRequest(worldState& world, PathRequest* request);
// Makes the world run these as its thread bodies.
void installNavThreads(worldState& world);
// The temporary start node goes with the graph it was in; the next request
// that needs one makes a new one. Only while no thread runs.
void forgetTemporaryStartNode();
// Whether the node is that temporary start node. It joins the graph under the
// graph lock, so the answer holds while the caller holds it too.
bool isTemporaryStartNode(const NavNode* node);
// Requests solved through the temporary start node since the install.
int temporaryStartNodeUses();
// Main thread. Waits until the navigation thread and the workers have done
// everything asked of them so far (deletes of nodes still held aside), then
// holds them: until releaseNavThreads they take no request and leave the
// road wear alone. False, without waiting, when they are held already. The
// wait is counted in stats when given.
bool holdNavThreads(worldState& world, navWaitStats* stats);
void releaseNavThreads(worldState& world);
// Main thread: the threads held for a scope (holdNavThreads) and let go at
// its end, unless they were held already: within a tick, or by a scope
// around it.
class heldNavThreads {
public:
    explicit heldNavThreads(worldState& world);
    ~heldNavThreads();
    heldNavThreads(const heldNavThreads&) = delete;
    heldNavThreads& operator=(const heldNavThreads&) = delete;

private:
    worldState& m_world;
    bool m_bHeld;
};
// Main thread: gives the askers the answers that are in, in the order they
// asked, up to the first still missing: their result lists, their road wear,
// their pending counts.
void handOverPathAnswers(worldState& world);
// Empties the request queue once the threads have ended: path requests are
// freed without touching their askers (they go with the world), and walls and nodes that were still waiting to join
// the graph are freed with their requests.
void discardQueuedNavRequests(worldState& world);
