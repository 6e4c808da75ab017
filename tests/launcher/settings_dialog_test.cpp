/*
 * Drives the launcher's settings dialog through GTK widgets and events and compares what it shows
 * and saves with the settings file in the user folder. The fixture builds a home directory for the
 * test and points HOME at it; a test then either has the game's writer put a file there first or
 * starts the dialog with none. Controls are reached by numeric id, keys are sent as hand-made
 * events, and the GTK queue is drained before widgets, note or file bytes are checked. HOME and
 * the settings globals belong to the whole process, so the folder is set up before a dialog starts
 * and HOME is put back after it is gone.
 */
#include "launcher/launcher_entry.h"
#include "launcher/launcher_settings.h"
#include "launcher/settings_dialog.h"

#include "core/globals.h"
#include "core/utf.h"
#include "settings/settings_reader.h"
#include "settings/settings_writer.h"
#include "tests/settings/settings_fixture.h"

#include <gtk/gtk.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/test_paths.h"
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {
// Runs the dialog on a real (virtual) display: only under the display test
// entry, which starts an X server for it.
bool displayReady()
{
    // The answer is worked out once per process. Without the variable the && stops before
    // gtk_init_check, so an ordinary test run never initialises GTK here.
    static const bool ready = std::getenv("VADREL_DISPLAY_TESTS") && gtk_init_check(nullptr, nullptr);
    return ready;
}

wstr widePath(const std::filesystem::path& path)
{
    const std::string bytes = path.string();
    // The length is in bytes, not letters: "Документи" has nine letters but counts as 18 in UTF-8.
    return utf8ToWide(bytes.c_str(), static_cast<int32_t>(bytes.size()));
}

void runPendingEvents()
{
    // One drain is not enough, because timers, idle work and replies from the X server can arrive
    // after the queue runs empty. Five rounds with a 10 ms sleep give them about 50 ms; the FALSE
    // keeps an iteration from blocking when nothing is left.
    for (int round = 0; round < 5; ++round) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Hands a key press straight to GTK's dispatcher, so the test needs no window manager to give the
// dialog the keyboard. The event is addressed to the top-level window, which passes it on to the
// widget that has the focus.
void sendKey(GtkWidget* window, guint key, GdkModifierType state = GdkModifierType(0))
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free releases the event's window, so the event must own a reference. Without
    // g_object_ref the dialog's window would lose one with each key sent.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = key;
    event->key.state = state;
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    // GTK 3 warns about an input event that carries no device, so the seat's keyboard is attached.
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

std::string activeText(GtkWidget* list)
{
    // GTK returns a new string that the caller frees, or null when no entry is active. Null
    // becomes an empty string here, which is what the test with a scale of 1.25 expects.
    gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(list));
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

bool isChecked(GtkWidget* box) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)); }

// Finds the launcher's error box while it runs its own loop, remembers its
// text and dismisses it with its one button.
struct errorBoxWatch {
    std::string sText;
    bool bSeen = false;

    // A GLib timeout callback. The message box runs its own main loop inside the click on OK, and
    // that loop fires the timer too, so the box is found and answered while the click has not yet
    // returned.
    static gboolean look(gpointer self)
    {
        auto* watch = static_cast<errorBoxWatch*>(self);
        GList* windows = gtk_window_list_toplevels();
        for (GList* it = windows; it; it = it->next) {
            GtkWindow* window = GTK_WINDOW(it->data);
            if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_visible(GTK_WIDGET(window)) ||
                g_strcmp0(gtk_window_get_title(window), "Error") != 0)
                continue;
            gchar* text = nullptr;
            // g_object_get hands out a copy of the text, freed below after it has been stored.
            g_object_get(window, "text", &text, nullptr);
            watch->sText = text ? text : "";
            g_free(text);
            watch->bSeen = true;
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
        }
        // The list belongs to the caller but the windows in it do not, so the list alone is freed.
        g_list_free(windows);
        // After a hit the timer removes itself and no longer holds the pointer to the watch, a
        // local variable of the test. Until then it looks again at the next interval.
        return watch->bSeen ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    }
};

class SettingsDialogOnDisplay : public settingsFolderTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns at once, before the base class is set up, but googletest still calls
        // TearDown. TearDown therefore makes the same check and leaves early, or it would undo
        // work that was never done.
        if (!displayReady()) GTEST_SKIP() << "needs a display; the display test entry runs it under a virtual X server";
        settingsFolderTest::SetUp();
        // A home of its own whose Documents folder has a Ukrainian name, so
        // the launcher finds the user folder exactly as the game does.
        m_Home = m_Folder / "home";
        const std::filesystem::path config = m_Home / ".config";
        std::filesystem::create_directories(config);
        // $HOME is written literally, for the reader of the file to expand. The temporary stream
        // closes at the end of the statement, so the file is complete before the launcher looks at
        // it. XDG_CONFIG_HOME is removed below because a value from outside would lead the lookup
        // away from this folder.
        std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Документи\"\n";
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // survive the change.
        m_sOldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", m_Home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        // This is just the path; the folder is not created here, so a test that calls startDialog
        // directly begins without it.
        m_UserFolder = m_Home / "Документи" / "Vadrel";
    }

    void TearDown() override
    {
        if (!displayReady()) return;
        // The dialog goes first, while HOME still names the test's home, and the drain lets GTK
        // finish with its widgets.
        m_pDialog.reset();
        runPendingEvents();
        ::setenv("HOME", m_sOldHome.c_str(), 1);
        // A test may have taken the write permission from this folder, and files can't be deleted
        // from a folder without it. The check for existence is needed because permissions() throws
        // for a missing path.
        if (std::filesystem::exists(m_UserFolder))
            std::filesystem::permissions(m_UserFolder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
        settingsFolderTest::TearDown();
    }

    std::filesystem::path userFile() const { return m_UserFolder / "settings.data"; }

    // The game writes the file into the user folder, then the launcher starts.
    void gameWritesThenLauncherStarts(const settings& values)
    {
        std::filesystem::create_directories(m_UserFolder);
        // saveSettings takes no arguments and works from globals, so the folder and the values
        // have to be in place before the call.
        gUserDirectory = widePath(m_UserFolder);
        gSavedSettings = values;
        saveSettings();
        gSettings = settings{};
        // With the game's folder cleared, the launcher has to find the user folder through HOME by
        // itself.
        gUserDirectory = wstr();
        startDialog();
    }

    void startDialog()
    {
        // On a repeated call the new dialog is built before the assignment destroys the previous
        // one.
        m_pDialog = std::make_unique<settingsDialog>();
        ASSERT_TRUE(startLauncher(*m_pDialog));
        runPendingEvents();
    }

    GtkWidget* control(int id) const { return m_pDialog->control(id); }

    std::string fileBytes() const
    {
        // A file that can't be opened yields an empty string, not a failure.
        std::ifstream in(userFile(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The time is kept beside the bytes so that a save which writes the same content again still
    // counts as a change.
    struct fileStamp {
        std::string sBytes;
        std::filesystem::file_time_type time;
        bool operator==(const fileStamp&) const = default;
    };
    fileStamp stamp() const { return {fileBytes(), std::filesystem::last_write_time(userFile())}; }

    std::filesystem::path m_Home;
    std::filesystem::path m_UserFolder;
    std::string m_sOldHome;
    std::unique_ptr<settingsDialog> m_pDialog;
};

TEST_F(SettingsDialogOnDisplay, ShowsTheFilesValues)
{
    settings values;
    values.bMultisampling = false;
    values.bConfineCursorToWindow = true;
    values.iTextureQuality = 4;
    values.iShadowQuality = 0;
    values.iFpsLimit = 144;
    values.flResolutionCoef = 0.75f;
    values.flUIScale = 1.25f;
    gameWritesThenLauncherStarts(values);

    EXPECT_TRUE(std::filesystem::is_directory(m_UserFolder / "save"));
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(m_pDialog->window())), "Vadrel Settings");
    EXPECT_TRUE(isChecked(control(1002)));
    EXPECT_FALSE(isChecked(control(1003)));
    EXPECT_TRUE(isChecked(control(1014)));
    EXPECT_EQ(activeText(control(1006)), "Even lower");
    EXPECT_EQ(activeText(control(1005)), "No shadows");
    // The file holds a limit of 144, which the list shows as 60.
    EXPECT_EQ(activeText(control(1008)), "60");
    EXPECT_EQ(activeText(control(1009)), "75%");
    EXPECT_EQ(activeText(control(1012)), "") << "no scale matches 1.25";
    EXPECT_EQ(m_pDialog->note(), "") << "the file's values need no note";
    EXPECT_TRUE(gtk_widget_has_focus(control(kLauncherOk)));

    // A picture of the dialog for a person to look at.
    GdkWindow* window = gtk_widget_get_window(m_pDialog->window());
    // The dialog must be on the screen by now, which the drain in startDialog sees to. The call
    // returns null on failure, and otherwise a picture that the test has to release.
    GdkPixbuf* picture =
        gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(gdk_pixbuf_save(picture, (std::string(testGameDir()) + "/../launcher_dialog.png").c_str(), "png",
                                nullptr, nullptr));
    g_object_unref(picture);
}

// With no settings file the dialog opens on what the game's first start
// takes on this display, asked of its GL driver and its screen, and says so;
// the display tests' virtual screen is 1280 x 800 with Mesa's software driver.
TEST_F(SettingsDialogOnDisplay, WithoutAFileItOpensOnTheFirstStartsValuesAndSaysWhy)
{
    startDialog();
    const std::string note = m_pDialog->note();
    EXPECT_NE(note.find("no settings file yet"), std::string::npos) << note;
    EXPECT_NE(note.find("draws on the processor"), std::string::npos) << note;
    EXPECT_NE(note.find("1280 x 800"), std::string::npos) << note;
    EXPECT_FALSE(isChecked(control(1003))) << "multisampling";
    EXPECT_EQ(activeText(control(1005)), "No shadows");
    EXPECT_EQ(activeText(control(1012)), "80%");
    EXPECT_FALSE(std::filesystem::exists(userFile())) << "nothing is written before OK";
}

TEST_F(SettingsDialogOnDisplay, EnterOnACheckBoxSavesTheControls)
{
    gameWritesThenLauncherStarts(settings{});
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control(1011)), FALSE);
    // Entry numbers are not the stored values. By the expectations below, entry 2 here saves a
    // texture quality of 4, entry 9 of the scale list saves 3.0 and entry 3 of the resolution list
    // saves 0.25.
    gtk_combo_box_set_active(GTK_COMBO_BOX(control(1006)), 2);
    gtk_combo_box_set_active(GTK_COMBO_BOX(control(1012)), 9);
    gtk_combo_box_set_active(GTK_COMBO_BOX(control(1009)), 3);
    gtk_widget_grab_focus(control(1004));
    sendKey(m_pDialog->window(), GDK_KEY_Return);
    runPendingEvents();

    EXPECT_FALSE(m_pDialog->isOpen());
    settings read;
    chunk_array<hotkey> bindings = initDefaultHotkeys();
    ASSERT_EQ(readSettingsFile(widePath(userFile()), read, bindings), settingsReadResult::complete);
    // The expected values start from the defaults, which were also written to the file, so the
    // comparison fails as well if Enter changed some other setting.
    settings expected;
    expected.bBloom = false;
    expected.iTextureQuality = 4;
    expected.flUIScale = 3.0f;
    expected.flResolutionCoef = 0.25f;
    EXPECT_EQ(read, expected);
}

TEST_F(SettingsDialogOnDisplay, ClosingWithoutOkWritesNothing)
{
    const struct {
        const char* pWhat;
        // The dialog is a parameter and not captured, because the loop below makes a new one for
        // each way.
        std::function<void(settingsDialog&)> close;
    } ways[] = {
        {"Cancel", [](settingsDialog& d) { gtk_button_clicked(GTK_BUTTON(d.control(kLauncherCancel))); }},
        {"Escape", [](settingsDialog& d) { sendKey(d.window(), GDK_KEY_Escape); }},
        {"Enter on Cancel",
         [](settingsDialog& d) {
             gtk_widget_grab_focus(d.control(kLauncherCancel));
             sendKey(d.window(), GDK_KEY_Return);
         }},
        {"close box",
         [](settingsDialog& d) {
             // This is the event GTK receives when the close box is pressed. As in sendKey, the
             // event needs its own reference to the window.
             GdkEvent* event = gdk_event_new(GDK_DELETE);
             event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(d.window())));
             gtk_main_do_event(event);
             gdk_event_free(event);
         }},
    };
    settings values;
    values.iFpsLimit = 144; // would become 60 on OK
    gameWritesThenLauncherStarts(values);
    const fileStamp before = stamp();
    m_pDialog.reset();
    // The pause moves the clock on from the first save, so that a second write gets a different
    // time even where file times are coarse.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const auto& way : ways) {
        startDialog();
        // The box starts out checked, so the dialog now holds a change that a stray save would put
        // into the file.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control(1002)), FALSE);
        bool closed = false;
        m_pDialog->onClosed = [&closed] { closed = true; };
        way.close(*m_pDialog);
        runPendingEvents();
        EXPECT_TRUE(closed) << way.pWhat;
        EXPECT_TRUE(stamp() == before) << way.pWhat;
    }
}

TEST_F(SettingsDialogOnDisplay, AFailedSaveShowsTheErrorBoxAndKeepsTheFile)
{
    gameWritesThenLauncherStarts(settings{});
    const std::string before = fileBytes();
    // Read permission alone still lets the dialog load the file, while opening it for writing
    // fails.
    std::filesystem::permissions(userFile(), std::filesystem::perms::owner_read);

    errorBoxWatch watch;
    // The timer has to run before the click: gtk_button_clicked does not return until the error
    // box is dismissed, so nothing placed after it could dismiss the box.
    g_timeout_add(20, &errorBoxWatch::look, &watch);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control(1002)), FALSE);
    gtk_button_clicked(GTK_BUTTON(control(kLauncherOk)));
    runPendingEvents();

    EXPECT_TRUE(watch.bSeen);
    EXPECT_EQ(watch.sText, "Can't save");
    EXPECT_FALSE(m_pDialog->isOpen()) << "the dialog closes after OK in every case";
    EXPECT_EQ(fileBytes(), before);

    // The folder itself can't be written (not testable as the superuser).
    std::filesystem::permissions(userFile(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The file is writable again by now, so a failure can come from the folder alone. Read and
    // search permission stay, because the dialog still has to find and load the file.
    std::filesystem::permissions(m_UserFolder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access(m_UserFolder.c_str(), W_OK) == 0) return;
    startDialog();
    errorBoxWatch second;
    g_timeout_add(20, &errorBoxWatch::look, &second);
    gtk_button_clicked(GTK_BUTTON(control(kLauncherOk)));
    runPendingEvents();
    EXPECT_TRUE(second.bSeen);
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(SettingsDialogOnDisplay, TabWalksTheControlsFromOk)
{
    startDialog();
    std::vector<int> walked;
    // The loop takes one step more than there are controls. With n controls it records n + 1 ids,
    // the last of which shows that Tab leads back to OK.
    for (size_t i = 0; i <= launcherTabOrder().size(); ++i) {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_pDialog->window()));
        int id = 0;
        // A combo box gives the focus to a button inside it, so a control also counts when the
        // focused widget lies within it. The id stays 0 if no listed control matches.
        for (int candidate : launcherTabOrder())
            if (focus == control(candidate) || gtk_widget_is_ancestor(focus, control(candidate))) id = candidate;
        walked.push_back(id);
        // The key follows the record, so the last Tab moves on from OK and leaves the focus on
        // Cancel, where the Shift+Tab part begins.
        sendKey(m_pDialog->window(), GDK_KEY_Tab);
    }
    std::vector<int> expected(launcherTabOrder().begin(), launcherTabOrder().end());
    expected.push_back(kLauncherOk); // and round again
    EXPECT_EQ(walked, expected);

    // From Cancel, Shift+Tab goes back over OK to the last control.
    sendKey(m_pDialog->window(), GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    sendKey(m_pDialog->window(), GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(m_pDialog->window())), control(1014));
}
} // namespace
