#pragma once

#include "launcher/gtk_forward.h"
#include "launcher/launcher_model.h"

#include <array>
#include <functional>
#include <string>

// The launcher's one window, "Vadrel Settings": the check boxes and lists of
// launcher_model in a grid with OK and Cancel at the bottom right. OK saves
// and closes, even when saving failed; Cancel, Escape and the close box close
// without writing anything. It is built hidden; GTK must be initialised.
class settingsDialog {
public:
    settingsDialog();
    ~settingsDialog();
    settingsDialog(const settingsDialog&) = delete;
    settingsDialog& operator=(const settingsDialog&) = delete;

    // Sets the check boxes and fills and selects the lists from gSettings.
    void fillDialogControls();
    // A note above the controls saying where their values come from; an
    // empty one hides it.
    void setNote(const std::string& text);
    std::string note() const;
    // Shows the window with the focus on OK.
    void show();

    launcherDialogState readControls() const;
    // The OK action: stores the controls into gSettings and writes the file;
    // a failure shows the modal "Can't save" box. Then the window closes.
    void pressOk();
    void close();
    bool isOpen() const { return m_pWindow != nullptr; }

    GtkWidget* window() const { return m_pWindow; }
    // The control of a launcher_model id (OK and Cancel included); null for
    // none or once the window is gone.
    GtkWidget* control(int id) const;

    // Runs once when the window has gone, however it was closed.
    std::function<void()> onClosed;

private:
    static int onKeyPress(GtkWidget* window, GdkEventKey* event, void* self);
    static void onDestroy(GtkWidget* window, void* self);
    static void onOkClicked(GtkWidget* button, void* self);
    static void onCancelClicked(GtkWidget* button, void* self);

    void build();
    // The control of the tab order that holds the focus, or -1.
    int focusedTabIndex() const;
    void moveFocus(int step);

    GtkWidget* m_pWindow = nullptr;
    GtkWidget* m_pNote = nullptr;
    GtkWidget* m_pOk = nullptr;
    GtkWidget* m_pCancel = nullptr;
    std::array<GtkWidget*, kLauncherCheckBoxCount> m_aCheckBoxes{};
    std::array<GtkWidget*, kLauncherListCount> m_aLists{};
};

// The modal error box the launcher shows: caption "Error", the message and
// one "OK" button. Returns when the player has dismissed it.
void showLauncherError(GtkWidget* owner, const char* message, const char* detail = nullptr);
