#pragma once

#include "app/ui/ui_modal_dialog.h"
#include "app/ui/ui_tree_item.h"
#include "core/str.h"

#include <cstdint>

class uiButton;
class uiHotkeysList;

// One binding of the key-bindings page: its action name and its key button.
// Every row stands at the list's scrolled origin and its children keep their
// own offsets, so the rows need not advance the running y.
class uiHotkeyItem : public uiTreeItem {
public:
    using uiTreeItem::uiTreeItem;
    void drawRow(float& y) override;
};

// Covers the screen and waits for one key, mouse button or wheel step to bind
// to the row it was opened for; Escape or an input without a name cancels.
// Hiding it deletes it.
class uiListenerBox : public uiModalDialog {
public:
    uiButton* m_pButton = nullptr;
    wstr m_wsPrevText;
    int32_t* m_piKey = nullptr;

    uiListenerBox(uiButton* button, int32_t* key);

    bool onKeyDown(const int& key) override;
    bool onLeftUp() override;
    bool onRightUp() override;
    bool onMiddleUp() override;
    bool onWheel(const float& notches) override;

    // True shows the box; false takes the captured code from every other
    // action, rebuilds the menu's rows and closes (and so deletes) the box.
    virtual void setListening(const bool& listening);

private:
    void bind(int32_t code, const char* caption);
    void cancel();
};

// Builds one row per binding shown on the page, "Rotate building 180 degrees"
// left out; a row's button opens the capture box for its binding.
void fillHotkeysList(uiHotkeysList& list);

// Takes the code of the given binding from every other binding of gHotkeys.
void unbindOthers(const int32_t* kept);
