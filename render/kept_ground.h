#pragma once
// The sky, the sun, the ground and the far trees change only with the view,
// the seasons, the settings and what changes the ground in place (counted on
// the world: a site flattened, a pit dug, a road or a furrow marked), while
// the near trees sway, the people walk and the water ripples with the clock.
// Without shadows (those of the swaying trees and the walking people move
// over the ground) the frame keeps the picture of the sky, the ground and
// the far trees (drawn without their sway, a fraction of a pixel there),
// before any level with the wild plants (which never move), colour and
// depth, and as long as nothing they are drawn from changes it
// copies the picture back in place of drawing them, then draws what moves
// over it, the wells among it (their sweeps swing): on a software driver
// the ground and the far trees cost some forty full-screen quads, the copy
// a few.

#include <array>
#include <cstdint>

class uiMapView;

// What the sky, the sun and the ground of a frame are drawn from, as plain
// numbers: two frames with equal inputs draw the same picture of them, but
// for the seasons' and the trees' slow drift (less than a colour step, a
// small fraction of a pixel).
struct keptGroundInputs {
    static constexpr int CAPACITY = 256;
    std::array<float, CAPACITY> m_aValues{};
    int m_iCount = 0;
    // False when they may not be kept at all (shadows move over the ground).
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
