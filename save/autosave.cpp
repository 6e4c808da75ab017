#include "save/autosave.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "save/save_folder.h"
#include "save/saved_view.h"
#include "settings/settings.h"
#include "world/world_state.h"

namespace {

bool renameSave(const char16_t* from, const char16_t* to, wstr& problem)
{
    if (!saveFileExists(wstr(from))) return true;
    if (std::rename(nativeSavePath(wstr(from)).c_str(), nativeSavePath(wstr(to)).c_str()) == 0) return true;
    logLine("ERROR: cannot rename %s: %s", nativeSavePath(wstr(from)).c_str(), std::strerror(errno));
    problem = wstr(from) + wstr(u": could not be renamed to ") + wstr(to);
    return false;
}

} // namespace

bool rotateAutosaves(wstr& problem)
{
    if (saveFileExists(wstr(AUTOSAVE_NAME))) {
        const wstr oldest(u"autosave_previous4.save");
        if (saveFileExists(oldest) && std::remove(nativeSavePath(oldest).c_str()) != 0) {
            problem = oldest + wstr(u": could not be deleted");
            return false;
        }
        static const char16_t* const chain[][2] = {
            {u"autosave_previous3.save", u"autosave_previous4.save"},
            {u"autosave_previous2.save", u"autosave_previous3.save"},
            {u"autosave_previous.save", u"autosave_previous2.save"},
            {AUTOSAVE_NAME, u"autosave_previous.save"},
        };
        for (const auto& step : chain)
            if (!renameSave(step[0], step[1], problem)) return false;
    }
    return renameSave(AUTOSAVE_NEXT_NAME, AUTOSAVE_NAME, problem);
}

void runAutosaveStep(worldState& w)
{
    const int minutes = gSettings.iAutosaveInterval;
    if (w.m_pHover || minutes <= 0 || !w.m_bLevelStarted) return;
    if (const savedViewState* view = w.savedView(); view && view->holdsAutosaveBack()) return;
    const float now = static_cast<float>(w.m_pInput->realSeconds());
    if (now - w.m_flLastAutosaveTime <= static_cast<float>(minutes) * 60.0f) return;
    w.saveGame(wstr(AUTOSAVE_NAME));
    w.m_flLastAutosaveTime = now;
}
