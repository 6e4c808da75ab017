#include "save/saved_game_writer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "app/localisation.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "save/autosave.h"
#include "save/save_folder.h"
#include "save/save_folder_tidy.h"
#include "save/saved_game_items.h"
#include "save/saved_view.h"
#include "trade/world_map_block.h"
#include "world/nav/nav_requests.h"
#include "world/nav/nav_thread.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace {

// Works off the navigation queue on this thread so that the graph written is
// the graph the requests asked for. Path requests, deletes of nodes still
// held and island recomputations wait in the queue for after the save.
void finishNavRequests(worldState& w)
{
    logLine("finishNavRequests finishing nav requests");
    std::deque<NavRequest> kept;
    for (;;) {
        NavRequest r;
        {
            std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
            if (w.m_qNavRequests.empty()) {
                w.m_qNavRequests.swap(kept);
                w.m_iNavRequests.store(static_cast<int>(w.m_qNavRequests.size()));
                return;
            }
            r = std::move(w.m_qNavRequests.front());
            w.m_qNavRequests.pop_front();
        }
        if (r.m_bRetry) {
            kept.push_back(std::move(r));
        } else if (r.m_pWallAdd) {
            handleWallAddRequest(w, *r.m_pWallAdd);
        } else if (r.m_pNodeAdd) {
            handleNodeAddRequest(w, *r.m_pNodeAdd);
        } else if (r.m_pInterconnect) {
            handleInterconnectRequest(w, *r.m_pInterconnect);
        } else if (r.m_pWindmillUpdate) {
            handleWindmillUpdateRequest(w, *r.m_pWindmillUpdate);
        } else if (r.m_pSetIsland) {
            handleSetIslandRecursiveRequest(w, r.m_pSetIsland);
        } else if (r.m_pPath) {
            kept.push_back(std::move(r));
        } else if (r.m_pNodeDelete) {
            // A node still held comes back to the queue marked for a retry.
            handleNodeDeleteRequest(w, r.m_pNodeDelete);
        } else if (r.m_pWallsDelete) {
            handleWallsDeleteRequest(w, *r.m_pWallsDelete);
        } else {
            kept.push_back(std::move(r));
        }
    }
}

// Holds the 16 graph mutexes and the wait cursor for the writing; whatever
// ends it releases both.
class savingScope {
public:
    explicit savingScope(worldState& w) : m_world(w)
    {
        m_world.m_seams.frontEnd().setCursor("wait");
        m_pLock = std::make_unique<navGraphLock>(w);
    }
    ~savingScope()
    {
        m_pLock.reset();
        m_world.m_seams.frontEnd().setCursor("arrow");
    }
    savingScope(const savingScope&) = delete;
    savingScope& operator=(const savingScope&) = delete;

private:
    worldState& m_world;
    std::unique_ptr<navGraphLock> m_pLock;
};

void assignSaveIndexes(worldState& w)
{
    for (int i = 0; i < w.m_aOrders.size(); ++i) w.m_aOrders[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
    for (int i = 0; i < w.m_aWalls.size(); ++i) w.m_aWalls[i]->iSaveIndex = i;
    // Trading posts and plan steps name their deals by this number.
    worldMapBlock worldMap;
    if (w.savedView() && w.savedView()->savedWorldMap(worldMap)) numberDealsForSave(worldMap.m_aDeals);
}

void post(worldState& w, int kind, const wstr& text) { w.m_seams.frontEnd().postMessage(kind, text, nullptr, NO_TOWN); }

} // namespace

bool writeSavedGame(worldState& w, const wstr& name, const saveOptions& options)
{
    logLine("writeSavedGame");
    if (!isSafeSaveName(name)) {
        logLine("ERROR: saving %s refused: not a file name of the save folder", nativePath(name).c_str());
        post(w, MESSAGE_WARNING, name + translated(": failed to open file for writing"));
        return false;
    }
    tidySaveFolder();
    // An autosave stays under its temporary name until it is complete and
    // the older ones have moved up, so neither a failed write nor a crash
    // on the way costs an older autosave or the name "autosave.save".
    const bool autosave = name == wstr(AUTOSAVE_NAME);

    const auto after = [&](const char* group, archive& ar) {
        if (options.m_fnAfterGroup) options.m_fnAfterGroup(group, ar);
    };
    bool written = false;
    str completed;
    // While the graph mutexes are held the save only fills memory; the disk
    // gets it when the file is closed, after they are released. The buffer
    // outlives the stream, which writes from it until its close, and is not
    // zeroed: the stream fills what it writes out.
    static size_t lastBytes = 0;
    const size_t pendingBytes = std::max<size_t>(size_t(8) << 20, lastBytes + lastBytes / 4);
    const auto pending = std::make_unique_for_overwrite<char[]>(pendingBytes);
    try {
        archive ar(savePath(name), FILE_WRITE);
        if (!ar.isOpen()) {
            const int error = errno;
            logLine("ERROR: saving %s refused: cannot open a file beside it for writing: %s",
                    nativeSavePath(name).c_str(), std::strerror(error));
            post(w, MESSAGE_WARNING, name + translated(": failed to open file for writing"));
            return false;
        }
        std::setvbuf(ar.m_pFile, pending.get(), _IOFBF, pendingBytes);
        ar.m_iVersion = options.m_iVersion;
        // A ghost in the file would load as a building in placement that
        // nobody holds: the placement ends before anything is written.
        savedViewState* view = w.savedView();
        if (view) view->endPlacementForSave();
        w.removeTrash();
        w.mergeNewEntities();
        // The navigation thread finishes what it took, then stays held until
        // the game is written: the two never apply requests side by side, and
        // the path cache and the road wear stand still while they are written.
        const heldNavThreads held(w);
        finishNavRequests(w);
        // Drawn before the graph is held: the picture needs none of it.
        std::vector<uint8_t> picture;
        const bool pictured = view && view->drawSavedPicture(picture);
        {
            const auto lockedFrom = std::chrono::steady_clock::now();
            savingScope scope(w);
            const auto reportLocked = [&] {
                if (options.m_pdLockedSeconds)
                    *options.m_pdLockedSeconds =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - lockedFrom).count();
            };
            saved::writeHeader(ar, w);
            saved::writeThumbnail(ar, pictured ? picture.data() : nullptr);
            after("header", ar);
            saved::writeSettings(ar, w);
            after("settings", ar);
            assignSaveIndexes(w);
            saved::writeEntities(ar, w);
            after("ents", ar);
            saved::writeWorldLists(ar, w);
            after("lists", ar);
            saved::writeGraphTail(ar, w);
            after("tail", ar);
            lastBytes = static_cast<size_t>(ar.position());
            reportLocked();
        }
        written = autosave ? ar.finishTemporary(completed) : ar.close();
    } catch (int) {
        written = false;
    }
    if (!written) {
        logLine("ERROR: saving %s failed", nativePath(name).c_str());
        post(w, MESSAGE_WARNING, name + translated(": failed to write the saved game"));
        return false;
    }
    if (autosave) {
        wstr problem;
        if (!rotateAutosaveIn(completed, problem)) {
            logLine("ERROR: saving %s failed: the autosaves could not be rotated", nativePath(name).c_str());
            post(w, MESSAGE_WARNING, problem);
            return false;
        }
    }
    logLine("writeSavedGame all done");
    post(w, MESSAGE_INFO, name + translated(": saved"));
    return true;
}

void worldState::saveGame(const wstr& name) { writeSavedGame(*this, name); }
