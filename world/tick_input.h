#pragma once

#include "core/vec.h"

// What the world tick reads of the frame and the input devices. The running
// game answers from the UI system and the platform's key state; tests answer
// with chosen values, so the clock and the camera keys run without a window.
class tickInput {
public:
    virtual ~tickInput() = default;

    // Real seconds of this frame (already halved while the UI halves it).
    virtual double frameSeconds() const;
    // True while the key (a virtual-key code) is down and the window has focus.
    virtual bool isKeyHeld(int vk) const;
    virtual vec2 pointer() const;
    virtual vec2 screenSize() const;
    virtual float uiScale() const;
};

// A fixed set of answers, changed by the test between ticks.
class scriptedTickInput : public tickInput {
public:
    double m_dFrameSeconds = 1.0 / 60.0;
    bool m_abHeld[256] = {};
    vec2 m_vPointer;
    vec2 m_vScreen{1280.0f, 720.0f};
    float m_flScale = 1.0f;

    double frameSeconds() const override { return m_dFrameSeconds; }
    bool isKeyHeld(int vk) const override { return vk >= 0 && vk < 256 && m_abHeld[vk]; }
    vec2 pointer() const override { return m_vPointer; }
    vec2 screenSize() const override { return m_vScreen; }
    float uiScale() const override { return m_flScale; }
};
