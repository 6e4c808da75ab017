#pragma once

#include "app/ui/ui_box.h"

class uiCheckBox;
struct TreeInstance;

// The small box that follows a clicked tree: its kind, and "Remove" (mark it
// for the foresters, or take a young tree away at once) and "Protect".
class uiTreePopup : public uiBox {
public:
    // The tree is kept by its index and looked up every frame, so a tree list
    // that grows meanwhile never leaves the popup holding a stale record.
    int m_iTree = -1;
    uiCheckBox* m_pRemoveBox = nullptr;
    uiCheckBox* m_pProtectBox = nullptr;
    // The tree's state at the last update.
    int m_iSeenState = -1;

    uiTreePopup(const vec2& position, const vec2& size);
    // Binds the popup to a tree of the world's list, or unbinds it with -1.
    void setTree(const int& index);
    // The bound tree, none when unbound or when the index left the list.
    TreeInstance* tree() const;
    void update() override;
    void draw() override;

private:
    void onRemove();
    void onProtect();
};

// How the popup reads a tree state: what stands outside the known ones reads
// as a wild tree.
enum treePopupView { TREE_NORMAL, TREE_PROTECTED, TREE_MARKED, TREE_BEING_REMOVED, TREE_GONE };
treePopupView treePopupViewOf(int state);
