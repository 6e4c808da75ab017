/*
 * Exercises the popup that belongs to a selected tree: which boxes it offers in each state, what
 * they write to the tree and the manual chop list, and when it lets go of its tree. Trees are put
 * straight into the world's list and named by their index there, which both the selection and the
 * popup hold. The popup catches up with a changed tree during a frame, so most checks follow one.
 */
#include "tests/hud/hud_world.h"

#include "app/ui/ui_check_box.h"
#include "core/geometry.h"
#include "hud/ui_tree_popup.h"
#include "world/placement/selection.h"
#include "world/tree_instance.h"

namespace {

class TreePopup : public hudWorld {
protected:
    // The world holds the popup under a more general type, so the cast relies on m_pTreePopup
    // being a uiTreePopup.
    uiTreePopup& popup() { return *static_cast<uiTreePopup*>(world().m_pTreePopup); }
    // A tree where the camera looks unless told.
    int plant(int state, float birthTime = -50000.0f, vec3 at = vec3(1e9f, 0, 0))
    {
        auto* t = new TreeInstance; // the world frees it
        t->m_iState = state;
        t->m_flBirthTime = birthTime;
        t->m_vPos = at.x == 1e9f ? inView() : at;
        world().m_aTrees.push(t);
        return world().m_aTrees.size() - 1;
    }
    // Some way beyond the camera's target, well inside the view.
    vec3 inView()
    {
        vec3 eye;
        world().getCameraEyePosition(eye);
        const vec3 target = world().m_vCameraTargetGoal;
        return target + (target - eye).normalized() * 300.0f;
    }
    // A check box's click: it toggles itself, then its action runs (the
    // popup follows a tree the test camera may put off screen).
    static void toggle(uiCheckBox* box)
    {
        box->m_bChecked = !box->m_bChecked;
        box->m_fnOnClick(box);
    }
    TreeInstance& tree(int index) { return *world().m_aTrees[index]; }
    // Selection and popup are set separately, as both hold the index, and the frame then lets the
    // popup place itself or close.
    void pick(int index)
    {
        world().m_iSelectedTree = index;
        world().m_seams.frontEnd().showTreePopup(index);
        frame();
    }
};

TEST_F(TreePopup, TheBoxesFollowTheTreeState)
{
    struct stateCase {
        int state;
        bool shown;
        bool boxes;
        bool remove;
        bool protect;
    };
    // States 3 and 4 keep the popup but offer no boxes, while 5 closes it and clears the
    // selection. The values 99 and -7 are no known state and must behave like 0, with both boxes
    // shown and unchecked.
    const stateCase cases[] = {
        {0, true, true, false, false},  {1, true, true, false, true},   {2, true, true, true, false},
        {3, true, false, false, false}, {4, true, false, false, false}, {5, false, false, false, false},
        {99, true, true, false, false}, {-7, true, true, false, false},
    };
    for (const stateCase& c : cases) {
        const int index = plant(c.state);
        pick(index);
        EXPECT_EQ(popup().m_bVisible, c.shown) << c.state;
        EXPECT_EQ(popup().m_pRemoveBox->m_bVisible, c.boxes) << c.state;
        EXPECT_EQ(popup().m_pProtectBox->m_bVisible, c.boxes) << c.state;
        if (c.boxes) {
            EXPECT_EQ(popup().m_pRemoveBox->m_bChecked, c.remove) << c.state;
            EXPECT_EQ(popup().m_pProtectBox->m_bChecked, c.protect) << c.state;
        }
        EXPECT_EQ(world().m_iSelectedTree, c.shown ? index : -1) << c.state;
    }
}

TEST_F(TreePopup, RemoveAndProtectWriteTheTreeAndTheChopList)
{
    const int old = plant(TreeInstance::WILD);
    pick(old);
    uiMapView& w = world();
    toggle(popup().m_pRemoveBox);
    EXPECT_EQ(tree(old).m_iState, TreeInstance::MARKED);
    ASSERT_EQ(w.m_aManualChopList.size(), 1);
    EXPECT_EQ(w.m_aManualChopList[0], old);

    toggle(popup().m_pProtectBox);
    EXPECT_EQ(tree(old).m_iState, 1);
    EXPECT_FALSE(popup().m_pRemoveBox->m_bChecked);
    EXPECT_EQ(w.m_aManualChopList.size(), 1) << "protecting leaves the list alone";

    // Marking again has to undo the protection. The push adds an extra copy of the index, so that
    // unmarking is shown to clear duplicates too.
    toggle(popup().m_pRemoveBox);
    w.m_aManualChopList.push(old);
    EXPECT_FALSE(popup().m_pProtectBox->m_bChecked);
    toggle(popup().m_pRemoveBox);
    EXPECT_EQ(tree(old).m_iState, TreeInstance::WILD);
    EXPECT_EQ(w.m_aManualChopList.size(), 0) << "every copy leaves";

    // A tree younger than a year goes at once and the popup closes.
    const int young = plant(TreeInstance::WILD, static_cast<float>(w.getGameTime()) - 100.0f);
    pick(young);
    toggle(popup().m_pRemoveBox);
    EXPECT_EQ(tree(young).m_iState, TreeInstance::CUT);
    EXPECT_EQ(w.m_aManualChopList.size(), 0);
    frame();
    EXPECT_FALSE(popup().m_bVisible);
    EXPECT_EQ(popup().m_iTree, -1);
}

TEST_F(TreePopup, FellingHidesTheBoxesAndTheCameraCanLoseTheTree)
{
    const int index = plant(TreeInstance::MARKED);
    pick(index);
    const vec3 over = worldToScreen(tree(index).m_vPos, world().m_matViewProj, 1280, 720);
    EXPECT_EQ(popup().m_vPosition, vec2(over.x, over.y)) << "over the tree";
    tree(index).m_iState = TreeInstance::FELLED;
    frame();
    EXPECT_FALSE(popup().m_pRemoveBox->m_bVisible);
    EXPECT_TRUE(popup().m_bVisible);

    // Back to a state that shows the popup, so that only the tree's position can close it.
    tree(index).m_iState = TreeInstance::WILD;
    vec3 eye;
    world().getCameraEyePosition(eye);
    // Mirrors the target through the eye, which puts the tree straight behind the viewer.
    tree(index).m_vPos = eye + (eye - world().m_vCameraTarget); // behind the camera
    frame();
    EXPECT_FALSE(popup().m_bVisible);
    EXPECT_EQ(world().m_iSelectedTree, -1);
}

TEST_F(TreePopup, ABoundIndexOutsideTheListUnbinds)
{
    const int index = plant(TreeInstance::WILD);
    pick(index);
    // More trees come: the popup still finds its own.
    for (int i = 0; i < 40; ++i) plant(TreeInstance::WILD);
    frame();
    EXPECT_TRUE(popup().m_bVisible);
    EXPECT_EQ(popup().tree(), world().m_aTrees[index]);
    popup().setTree(world().m_aTrees.size() + 3);
    EXPECT_EQ(popup().m_iTree, -1);
    EXPECT_EQ(popup().tree(), nullptr);
}

TEST_F(TreePopup, AClickPicksTheFirstTreeInReach)
{
    // The first tree is far out of reach. The second lies 4 from the clicked point and the third
    // only 1, yet the second wins: list order decides, not distance.
    plant(TreeInstance::WILD, 0.0f, vec3(500, 0, 500));
    const int first = plant(TreeInstance::WILD, 0.0f, vec3(104, 0, 100));
    plant(TreeInstance::WILD, 0.0f, vec3(100, 0, 101));
    world().m_vIP = vec3(100, 0, 100);
    selectionClick(world());
    EXPECT_EQ(world().m_iSelectedTree, first);
    EXPECT_TRUE(popup().m_bVisible);
    EXPECT_EQ(popup().m_iTree, first);
}

} // namespace
