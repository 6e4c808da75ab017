#include "save/autosave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/file.h"
#include "core/log.h"
#include "save/save_folder.h"
#include "save/saved_view.h"
#include "settings/settings.h"
#include "world/world_state.h"

namespace {

// The autosaves from the newest (the one the game continues from) to the
// oldest.
const char16_t* const kAutosaveSlots[] = {AUTOSAVE_NAME, u"autosave_previous.save", u"autosave_previous2.save",
                                          u"autosave_previous3.save", u"autosave_previous4.save"};
constexpr int kSlotCount = 5;

str slotPath(int slot) { return nativeSavePath(wstr(kAutosaveSlots[slot])); }

bool sameFile(const str& a, const str& b)
{
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The steps of one rotation: the caller's hook is asked before each, and a
// step the file system refuses names its file in `problem`.
class autosaveRotation {
public:
    autosaveRotation(wstr& problem, const std::function<bool(int)>& goOn) : m_problem(problem), m_goOn(goOn) {}

    // False when the caller's hook stopped the rotation before this step.
    bool next()
    {
        const bool going = !m_goOn || m_goOn(m_iStep);
        ++m_iStep;
        m_bStopped = !going;
        return going;
    }
    bool stopped() const { return m_bStopped; }

    bool refused(int slot, const char16_t* what)
    {
        const int error = errno;
        logLine("ERROR: the autosave rotation stopped at %s: %s", slotPath(slot).c_str(), std::strerror(error));
        m_problem = wstr(kAutosaveSlots[slot]) + wstr(what);
        return false;
    }

private:
    wstr& m_problem;
    const std::function<bool(int)>& m_goOn;
    int m_iStep = 0;
    bool m_bStopped = false;
};

// Frees "autosave_previous.save" for the autosave about to be replaced. Only
// the slots below the first free one move, so a rotation cut short between
// its moves leaves its gap where the next one goes on from, and nothing is
// pushed out twice.
bool makeRoom(autosaveRotation& r)
{
    // Cut short after the newest was kept: the previous one is the newest.
    if (sameFile(slotPath(0), slotPath(1))) return true;
    int gap = 1;
    while (gap < kSlotCount && saveFileExists(wstr(kAutosaveSlots[gap]))) ++gap;
    if (gap == kSlotCount) {
        gap = kSlotCount - 1;
        if (!r.next()) return false;
        if (std::remove(slotPath(gap).c_str()) != 0) return r.refused(gap, u": could not be deleted");
    }
    for (int slot = gap - 1; slot >= 1; --slot) {
        if (!r.next()) return false;
        if (std::rename(slotPath(slot).c_str(), slotPath(slot + 1).c_str()) != 0)
            return r.refused(slot, u": could not be renamed");
    }
    // The newest keeps its name until the new file takes it: a second name
    // for it, where the file system allows one; else it moves, and for that
    // moment there is no autosave.save.
    if (!r.next()) return false;
    if (::link(slotPath(0).c_str(), slotPath(1).c_str()) == 0) return true;
    if (std::rename(slotPath(0).c_str(), slotPath(1).c_str()) == 0) return true;
    return r.refused(0, u": could not be renamed");
}

} // namespace

bool rotateAutosaveIn(const str& completeFile, wstr& problem, const std::function<bool(int)>& goOn)
{
    autosaveRotation r(problem, goOn);
    if (saveFileExists(wstr(AUTOSAVE_NAME)) && !makeRoom(r)) {
        if (!r.stopped()) std::remove(completeFile.c_str());
        return false;
    }
    if (!r.next()) return false;
    if (std::rename(completeFile.c_str(), slotPath(0).c_str()) != 0) {
        r.refused(0, u": could not be replaced");
        std::remove(completeFile.c_str());
        return false;
    }
    syncFolderOf(slotPath(0));
    return true;
}

void runAutosaveStep(worldState& w)
{
    const int minutes = gSettings.iAutosaveInterval;
    if (w.m_pHover || minutes <= 0 || !w.m_bLevelStarted) return;
    if (const savedViewState* view = w.savedView(); view && view->holdsAutosaveBack()) return;
    const float now = static_cast<float>(w.realSeconds());
    if (now - w.m_flLastAutosaveTime <= static_cast<float>(minutes) * 60.0f) return;
    w.saveGame(wstr(AUTOSAVE_NAME));
    w.m_flLastAutosaveTime = now;
}
