#include "launcher/launcher_entry.h"

#include "core/globals.h"
#include "core/log.h"
#include "core/user_folder.h"
#include "core/utf.h"
#include "launcher/launcher_settings.h"
#include "launcher/machine_probe.h"
#include "launcher/settings_dialog.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
// The launcher keeps no log file: its only lines, warnings about a damaged
// settings file, go to standard error beside GTK's own.
void logToStandardError()
{
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    gbVerbose = true;
}

// The user folder, created with its "save" folder, goes into gUserDirectory.
// Without a home folder it stays empty and nothing is read or written.
bool setUpLauncherUserFolder(GtkWidget* dialog)
{
    const std::string folder = resolveUserFolder();
    if (folder.empty()) {
        logLine("WARNING: no home folder is known; the settings can't be read or saved");
        return true;
    }
    if (!createUserFolders(folder)) {
        gchar* shown = g_utf8_make_valid(folder.c_str(), -1);
        showLauncherError(dialog, "Can't create the user folder", shown);
        g_free(shown);
        return false;
    }
    gUserDirectory = utf8ToWide(folder.c_str(), static_cast<int32_t>(folder.size()));
    return true;
}
} // namespace

bool startLauncher(settingsDialog& dialog)
{
    if (!setUpLauncherUserFolder(dialog.window())) return false;
    // Without a file the player should see, and may save, what the game
    // itself would start with here.
    if (!loadSettings()) dialog.setNote(applyFirstStartValues(gSettings, probeMachine(dialog.window())));
    dialog.fillDialogControls();
    dialog.show();
    return true;
}

int runLauncher()
{
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("vadrel_s: no display to show the settings dialog on\n", stderr);
        return 1;
    }
    logToStandardError();

    settingsDialog dialog;
    dialog.onClosed = [] { gtk_main_quit(); };
    if (!startLauncher(dialog)) return 1;
    gtk_main();
    return 0;
}
