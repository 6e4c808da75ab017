#pragma once

#include "app/ui/ui_box.h"

#include <functional>

namespace ent {
class base;
}

// One message row: its text, when it was posted, and what a click opens.
class uiMessageQueueItem : public uiBox {
public:
    float m_flPostTime = 0.0f;
    ent::base* m_pTarget = nullptr; // not owned; cleared when the entity goes
    int m_iTown = -1;
    vec3 m_vColour;

    uiMessageQueueItem(const wstr& text, ent::base* target, int town, float postTime, const vec3& colour);
    void draw() override;
    bool onLeftUp() override;
};

// The stack of short messages at the top centre: at most five rows, each
// gone 15 seconds of real time after it was posted, paused game or not.
class uiMessageQueue : public uiBox {
public:
    static constexpr int kMostRows = 5;
    static constexpr float kLifetime = 15.0f;

    // Seconds of real time; the monotonic clock unless a test sets another.
    std::function<float()> m_fnNow;

    // The newest queue also shows the player a settings file that could not
    // be written, until it is destroyed.
    uiMessageQueue(const vec2& position, const vec2& size);
    ~uiMessageQueue() override;

    // Shows the text exactly as given (callers translate it). The kind only
    // picks the strip's colour.
    void addMessage(const int& kind, const wstr& text, ent::base* target, const int& town);
    // No row may keep pointing at an entity that is freed.
    void forgetTarget(const ent::base* target);
    int rowCount() const { return m_aChildren.size(); }
    uiMessageQueueItem* row(int i) const { return static_cast<uiMessageQueueItem*>(m_aChildren[i]); }

    void update() override;
    void draw() override;

private:
    float now() const;
};

// The strip colour of a message kind: information, good news, or else warning.
vec3 messageColour(int kind);
