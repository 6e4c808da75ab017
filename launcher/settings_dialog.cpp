/*
 * Builds a fixed-size GTK window from the launcher model's tables and carries its values between
 * gSettings and the widgets. build() creates every widget up front; fillDialogControls() then
 * loads the values, and pressOk() reads them back through readControls() and saves them. Widgets,
 * table entries and dialog state are matched by index, so the three must keep one order. Every way
 * of closing ends in onDestroy(), which clears the widget pointers before it calls onClosed; a
 * null m_pWindow is therefore the sign that the dialog is gone.
 */
#include "launcher/settings_dialog.h"

#include "launcher/launcher_settings.h"
#include "settings/settings.h"

#include <gtk/gtk.h>

namespace {
constexpr const char* kDialogTitle = "Vadrel Settings";
constexpr const char* kSaveFailed = "Can't save";
constexpr int kBorder = 11;
constexpr int kRowSpacing = 6;
constexpr int kColumnSpacing = 12;
constexpr int kListWidth = 150;
constexpr int kNoteWidthChars = 48;

template <typename Handler>
void connect(gpointer instance, const char* signal, Handler handler, gpointer data)
{
    // The cast hides the handler's type from the compiler, so its parameters must match the signal
    // by hand: the instance, the event if the signal has one, then the data pointer.
    g_signal_connect(instance, signal, reinterpret_cast<GCallback>(handler), data);
}

bool isEnter(guint key) { return key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter; }
} // namespace

void showLauncherError(GtkWidget* owner, const char* message, const char* detail)
{
    // The text goes in through "%s", so a percent sign inside a message is printed and not read as
    // a format.
    GtkWidget* box = gtk_message_dialog_new(owner ? GTK_WINDOW(owner) : nullptr,
                                            GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                            GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", message);
    if (detail) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", detail);
    gtk_window_set_title(GTK_WINDOW(box), "Error");
    gtk_dialog_add_button(GTK_DIALOG(box), "OK", GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    // Runs a main loop of its own, so other events of the program are still handled while the box
    // is up.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

settingsDialog::settingsDialog() { build(); }

settingsDialog::~settingsDialog()
{
    // Destroying the window calls onDestroy() at once; with the callback cleared first, nobody is
    // called back from a dialog that is being destructed.
    onClosed = nullptr;
    if (m_pWindow) gtk_widget_destroy(m_pWindow);
}

void settingsDialog::build()
{
    m_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(m_pWindow);
    gtk_window_set_title(window, kDialogTitle);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_container_set_border_width(GTK_CONTAINER(window), kBorder);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), kRowSpacing);
    gtk_grid_set_column_spacing(GTK_GRID(grid), kColumnSpacing);
    gtk_container_add(GTK_CONTAINER(window), grid);

    const auto boxes = launcherCheckBoxes();
    const auto lists = launcherLists();
    // The index in the model's table is also the index in the member array; control(),
    // fillDialogControls() and readControls() rely on that.
    for (size_t i = 0; i < boxes.size(); ++i) m_aCheckBoxes[i] = gtk_check_button_new_with_label(boxes[i].pText);
    for (size_t i = 0; i < lists.size(); ++i) {
        m_aLists[i] = gtk_combo_box_text_new();
        gtk_widget_set_size_request(m_aLists[i], kListWidth, -1);
    }

    m_pOk = gtk_button_new_with_label("OK");
    m_pCancel = gtk_button_new_with_label("Cancel");
    // A button must be able to be the default before the window can take it as such.
    gtk_widget_set_can_default(m_pOk, TRUE);
    gtk_window_set_default(window, m_pOk);
    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), kRowSpacing);
    gtk_container_add(GTK_CONTAINER(buttons), m_pOk);
    gtk_container_add(GTK_CONTAINER(buttons), m_pCancel);
    gtk_widget_set_margin_top(buttons, kBorder);

    m_pNote = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(m_pNote), 0.0f);
    gtk_label_set_line_wrap(GTK_LABEL(m_pNote), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(m_pNote), kNoteWidthChars);
    gtk_widget_set_margin_bottom(m_pNote, kBorder);
    // Shown only once a note is set.
    gtk_widget_set_no_show_all(m_pNote, TRUE);
    // The note owns grid row 0 across both columns, so the rows of controls start at 1.
    gtk_grid_attach(GTK_GRID(grid), m_pNote, 0, 0, 2, 1);

    int row = 1;
    for (int id : launcherRowOrder()) {
        // OK and Cancel share one button box, which is attached when the OK id comes up. Cancel is
        // skipped before the row is counted, so it leaves no empty row.
        if (id == kLauncherCancel) continue;
        if (id == kLauncherOk)
            gtk_grid_attach(GTK_GRID(grid), buttons, 0, row, 2, 1);
        else if (const launcherList* list = findLauncherList(id)) {
            // A list has its label in the left column and itself in the right; a check box carries
            // its own text and spans both.
            GtkWidget* label = gtk_label_new(list->pLabel);
            gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
            gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
            gtk_grid_attach(GTK_GRID(grid), control(id), 1, row, 1, 1);
        } else
            gtk_grid_attach(GTK_GRID(grid), control(id), 0, row, 2, 1);
        ++row;
    }

    connect(m_pWindow, "key-press-event", &settingsDialog::onKeyPress, this);
    connect(m_pWindow, "destroy", &settingsDialog::onDestroy, this);
    connect(m_pOk, "clicked", &settingsDialog::onOkClicked, this);
    connect(m_pCancel, "clicked", &settingsDialog::onCancelClicked, this);
}

GtkWidget* settingsDialog::control(int id) const
{
    // After onDestroy() every stored pointer is null, so any id gives null from here on.
    if (!m_pWindow) return nullptr;
    if (id == kLauncherOk) return m_pOk;
    if (id == kLauncherCancel) return m_pCancel;
    const auto boxes = launcherCheckBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].iId == id) return m_aCheckBoxes[i];
    const auto lists = launcherLists();
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i].iId == id) return m_aLists[i];
    return nullptr;
}

void settingsDialog::fillDialogControls()
{
    const launcherDialogState state = dialogStateFromSettings(gSettings);
    for (size_t i = 0; i < m_aCheckBoxes.size(); ++i)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m_aCheckBoxes[i]), state.aChecked[i]);
    const auto lists = launcherLists();
    for (size_t i = 0; i < lists.size(); ++i) {
        GtkComboBoxText* list = GTK_COMBO_BOX_TEXT(m_aLists[i]);
        // Emptying the list first lets this method run again without doubling the items.
        gtk_combo_box_text_remove_all(list);
        for (const char* item : lists[i].items) gtk_combo_box_text_append_text(list, item);
        // The state holds an index into the items just appended, so the selection has to follow
        // the filling; -1 would leave nothing selected.
        gtk_combo_box_set_active(GTK_COMBO_BOX(list), state.aSelected[i]);
    }
}

void settingsDialog::setNote(const std::string& text)
{
    if (!m_pNote) return;
    gtk_label_set_text(GTK_LABEL(m_pNote), text.c_str());
    gtk_widget_set_visible(m_pNote, !text.empty());
}

std::string settingsDialog::note() const
{
    // This asks for the label's own visible flag, not whether it is on screen, so a note set
    // before show() is already returned.
    if (!m_pNote || !gtk_widget_get_visible(m_pNote)) return "";
    return gtk_label_get_text(GTK_LABEL(m_pNote));
}

void settingsDialog::show()
{
    // The note is exempt from show_all, so an empty one stays hidden here.
    gtk_widget_show_all(m_pWindow);
    gtk_widget_grab_focus(m_pOk);
    gtk_window_present(GTK_WINDOW(m_pWindow));
}

// Needs the window to be open, since the widget arrays hold null afterwards. A list without a
// selection is reported as -1.
launcherDialogState settingsDialog::readControls() const
{
    launcherDialogState state;
    for (size_t i = 0; i < m_aCheckBoxes.size(); ++i)
        state.aChecked[i] = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(m_aCheckBoxes[i]));
    for (size_t i = 0; i < m_aLists.size(); ++i)
        state.aSelected[i] = gtk_combo_box_get_active(GTK_COMBO_BOX(m_aLists[i]));
    return state;
}

void settingsDialog::pressOk()
{
    if (!m_pWindow) return;
    // The controls are read while they still exist. The error box is modal over this window, so
    // the window stays up behind it and closes only after the box is answered.
    if (!saveDialogState(readControls())) showLauncherError(m_pWindow, kSaveFailed);
    close();
}

void settingsDialog::close()
{
    // The pointer is not reset here: onDestroy() does it during this call. A second close() then
    // finds null and does nothing.
    if (m_pWindow) gtk_widget_destroy(m_pWindow);
}

int settingsDialog::focusedTabIndex() const
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_pWindow));
    if (!focus) return -1;
    const auto order = launcherTabOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        GtkWidget* candidate = control(order[i]);
        // A list takes the focus on a button inside it.
        if (focus == candidate || gtk_widget_is_ancestor(focus, candidate)) return static_cast<int>(i);
    }
    return -1;
}

void settingsDialog::moveFocus(int step)
{
    const auto order = launcherTabOrder();
    const int count = static_cast<int>(order.size());
    const int from = focusedTabIndex();
    // Adding count keeps the sum from going negative when stepping back: with 5 controls, from 0
    // by -1 gives (0 - 1 + 5) % 5 = 4, the last one. With no known focus both directions start at
    // the first control.
    const int to = from < 0 ? 0 : (from + step + count) % count;
    gtk_widget_grab_focus(control(order[static_cast<size_t>(to)]));
}

// Returning TRUE ends the handling of the key, so GTK's own Enter and Tab behaviour does not run
// as well; keys not handled here return FALSE and reach the focused control.
int settingsDialog::onKeyPress(GtkWidget*, GdkEventKey* event, void* self)
{
    auto* dialog = static_cast<settingsDialog*>(self);
    const guint key = event->keyval;
    if (key == GDK_KEY_Escape) {
        dialog->close();
        return TRUE;
    }
    if (isEnter(key)) {
        // Enter is OK's, the default button, unless Cancel holds the focus.
        const int focused = dialog->focusedTabIndex();
        if (focused >= 0 && launcherTabOrder()[static_cast<size_t>(focused)] == kLauncherCancel)
            dialog->close();
        else
            dialog->pressOk();
        return TRUE;
    }
    if (key == GDK_KEY_Tab || key == GDK_KEY_KP_Tab || key == GDK_KEY_ISO_Left_Tab) {
        // Shift+Tab can arrive as its own key, ISO_Left_Tab, or as Tab with the Shift bit set;
        // both mean backwards.
        const bool back = key == GDK_KEY_ISO_Left_Tab || (event->state & GDK_SHIFT_MASK) != 0;
        dialog->moveFocus(back ? -1 : 1);
        return TRUE;
    }
    return FALSE;
}

void settingsDialog::onDestroy(GtkWidget*, void* self)
{
    auto* dialog = static_cast<settingsDialog*>(self);
    // The pointers go first, so isOpen() is already false and control() gives null inside
    // onClosed.
    dialog->m_pWindow = nullptr;
    dialog->m_pNote = dialog->m_pOk = dialog->m_pCancel = nullptr;
    dialog->m_aCheckBoxes.fill(nullptr);
    dialog->m_aLists.fill(nullptr);
    if (dialog->onClosed) dialog->onClosed();
}

void settingsDialog::onOkClicked(GtkWidget*, void* self) { static_cast<settingsDialog*>(self)->pressOk(); }

void settingsDialog::onCancelClicked(GtkWidget*, void* self) { static_cast<settingsDialog*>(self)->close(); }
