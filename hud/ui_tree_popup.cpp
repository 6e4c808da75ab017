/*
 * Binds a popup to one tree of the map and keeps its two check boxes in step with that tree's
 * state. setTree sets up the boxes for a tree index, and update looks the tree up again, rebinds
 * when its state has changed and moves the popup to the tree's place on the screen. Clicks on the
 * boxes write the new state into the tree and keep the map's manual chop list in line with removal
 * marks. The index is the only link to the tree, so every use goes through tree(), which may
 * return null.
 */
#include "hud/ui_tree_popup.h"

#include "app/morvena.h"
#include "app/ui/ui_check_box.h"
#include "core/geometry.h"
#include "hud/hud_drawing.h"
#include "world/map_view.h"
#include "world/tree_instance.h"

#include <cmath>

namespace {

// onProtect stores this value in the tree, so it must stay distinct from the TreeInstance states
// handled in the same switch.
constexpr int kProtected = 1;
constexpr int kBeingRemoved = 3;
const vec3 kRemovingColour{1.0f, 0.7f, 0.7f};

// The box is placed in screen coordinates from the popup's current position, so the popup must
// have its position before its boxes are made.
uiCheckBox* makeBox(uiBox& popup, float y, const char* caption, const char* tooltip)
{
    auto* box = new uiCheckBox(popup.m_vPosition + hud::scaledSize(10, y), hud::tr(caption));
    box->m_bLightLabel = true;
    box->setTooltip(hud::tr(tooltip), wstr());
    popup.addChild(box);
    return box;
}

} // namespace

treePopupView treePopupViewOf(int state)
{
    switch (state) {
    case kProtected: return TREE_PROTECTED;
    case TreeInstance::MARKED: return TREE_MARKED;
    case kBeingRemoved:
    case TreeInstance::FELLED: return TREE_BEING_REMOVED;
    case TreeInstance::CUT: return TREE_GONE;
    default: return TREE_NORMAL;
    }
}

uiTreePopup::uiTreePopup(const vec2& position, const vec2& size) : uiBox(position, size)
{
    // Both click handlers read m_bChecked as the state after the click.
    m_pRemoveBox = makeBox(*this, 30, "Remove", "Give foresters task to chop this tree");
    m_pRemoveBox->setOnClick([this](uiBox*) { onRemove(); });
    m_pProtectBox = makeBox(*this, 50, "Protect", "Foresters will not chop protected trees");
    m_pProtectBox->setOnClick([this](uiBox*) { onProtect(); });
}

TreeInstance* uiTreePopup::tree() const
{
    if (!gpMap || m_iTree < 0 || m_iTree >= gpMap->m_aTrees.size()) return nullptr;
    return gpMap->m_aTrees[m_iTree];
}

void uiTreePopup::setTree(const int& index)
{
    // Hidden first, so that every early return below leaves a popup without boxes.
    m_pRemoveBox->setVisible(false);
    m_pProtectBox->setVisible(false);
    m_iTree = index;
    TreeInstance* t = tree();
    if (!t) {
        m_iTree = -1;
        return;
    }
    const treePopupView view = treePopupViewOf(t->m_iState);
    // A tree that is gone also clears the map's selection, so a later rebind through
    // m_iSelectedTree finds nothing.
    if (view == TREE_GONE) {
        m_iTree = -1;
        if (gpMap) gpMap->m_iSelectedTree = -1;
        setVisible(false);
        return;
    }
    // During removal both boxes stay hidden, and draw puts its "Removing now" line where the first
    // one would be.
    if (view != TREE_BEING_REMOVED) {
        m_pRemoveBox->setVisible(true);
        m_pProtectBox->setVisible(true);
    }
    // One view sets both boxes, so they can't be checked together here.
    m_pRemoveBox->m_bChecked = view == TREE_MARKED;
    m_pProtectBox->m_bChecked = view == TREE_PROTECTED;
}

void uiTreePopup::onRemove()
{
    TreeInstance* t = tree();
    if (!t || !gpMap) return;
    uiMapView& w = *gpMap;
    // Unchecking takes out every entry of this index, so a tree listed twice does not stay on the
    // chop list.
    if (!m_pRemoveBox->m_bChecked) {
        w.m_aManualChopList.removeAll(m_iTree);
        t->m_iState = TreeInstance::WILD;
        return;
    }
    // A tree younger than one game year is cut at once and never enters the chop list.
    if (w.getGameTime() - static_cast<double>(t->m_flBirthTime) < uiMapView::YEAR_LENGTH) {
        w.cutTreeInstance(m_iTree);
        return;
    }
    // Marking overwrites a protected state, since both live in m_iState; the other box is cleared
    // to match.
    t->m_iState = TreeInstance::MARKED;
    m_pProtectBox->m_bChecked = false;
    w.m_aManualChopList.push(m_iTree);
}

void uiTreePopup::onProtect()
{
    TreeInstance* t = tree();
    if (!t) return;
    if (m_pProtectBox->m_bChecked) {
        t->m_iState = kProtected;
        m_pRemoveBox->m_bChecked = false;
    } else {
        t->m_iState = TreeInstance::WILD;
    }
}

void uiTreePopup::update()
{
    if (m_bVisible && m_iTree >= 0) {
        const TreeInstance* t = tree();
        if (!t) {
            setTree(-1);
            setVisible(false);
        } else {
            if (t->m_iState != m_iSeenState) {
                // Rebinds to the map's selected tree. The tree is fetched again because setTree
                // may have unbound the popup. A null map needs no check here, as tree() has just
                // found a record through it.
                setTree(gpMap->m_iSelectedTree);
                t = tree();
            }
            if (t) {
                m_iSeenState = t->m_iState;
                // Behind the eye the projection's divide flips the depth's sign,
                // so the clip w tells which side of the camera the tree is on.
                const vec4 clip = gpMap->m_matViewProj.transform(t->m_vPos);
                const vec3 p = worldToScreen(t->m_vPos, gpMap->m_matViewProj, hud::screenWidth(), hud::screenHeight());
                // The negated comparisons also catch NaN, so a point that can't be projected hides
                // the popup instead of moving it.
                if (!(clip.w > 0.0f) || !(p.z > 0.0f)) {
                    setVisible(false);
                    gpMap->onSelectionChanged();
                } else {
                    setPosition(vec2(p.x, p.y));
                }
            }
        }
    }
    uiBox::update();
}

void uiTreePopup::draw()
{
    if (!m_bVisible) return;
    const TreeInstance* t = tree();
    if (!t) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.7f, morvena::kSkinButtonHover);
    // The kind indexes the species table, so a kind out of range only costs the title.
    if (gpMap && t->m_iKind >= 0 && t->m_iKind < trees::KIND_COUNT) {
        const str& title = gpMap->m_aTreeSpecies[t->m_iKind].m_sTitle;
        hud::text(hud::tr(title.c_str()), m_vPosition.x + hud::scaled(10), m_vPosition.y + hud::scaled(10),
                  vec3(1, 1, 1));
    }
    if (treePopupViewOf(t->m_iState) == TREE_BEING_REMOVED)
        hud::text(hud::tr("Removing now"), m_vPosition.x + hud::scaled(10), m_vPosition.y + hud::scaled(30),
                  kRemovingColour);
    uiBox::draw();
}
