#pragma once
// Before any level the main menu shows the landscape its maps were first
// read into, and a level the player paused by opening the menu over it
// ticks no more: the sky, the sun and the ground change only with the view,
// the season, the settings and what changes the ground in place (counted on
// the world), while the near trees sway and the water ripples with the
// clock. The frame keeps the picture of the sky, the ground and the far
// trees (drawn without their sway, a fraction of a pixel there), colour and
// depth, and as long as nothing they are drawn from changes it copies the
// picture back in place of drawing them, then draws what moves over it: on
// a software driver the ground and the far trees cost some thirty
// full-screen quads, the copy a few.

#include <array>
#include <cstdint>

class uiMapView;

// What the sky, the sun and the ground of a frame are drawn from, as plain
// numbers: two frames with equal inputs draw the same picture of them.
struct keptGroundInputs {
    static constexpr int CAPACITY = 256;
    std::array<float, CAPACITY> m_aValues{};
    int m_iCount = 0;
    // False when they may not be kept at all (a level runs, whose ground
    // changes as the town grows, and no menu holds it still).
    bool m_bKeepable = false;

    void add(float value);
    bool operator==(const keptGroundInputs& other) const;
};

// The kept picture's own target, of the main target's size and samples.
struct keptGround {
    uint32_t m_iFBO = 0;
    uint32_t m_iColour = 0;
    uint32_t m_iDepth = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iSamples = 0;
    // The picture it holds, valid while m_bHeld.
    keptGroundInputs m_drawnFrom;
    bool m_bHeld = false;
    // The driver refused to copy between the main target and this one
    // (their depth formats differ): the frame draws its ground every time.
    bool m_bRefused = false;
};

keptGroundInputs keptGroundInputsOf(uiMapView& world, bool post);

// Copies the kept picture into the main target, bound for drawing as
// `target`, when it was drawn from `inputs`; false when the frame has to
// draw its ground itself.
bool restoreKeptGround(keptGround& kept, const keptGroundInputs& inputs, uint32_t target, int width, int height);
// Keeps the picture the main target holds, drawn from `inputs`, for the
// next frames.
void keepGround(keptGround& kept, const keptGroundInputs& inputs, uint32_t target, int width, int height);
