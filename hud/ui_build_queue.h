#pragma once

#include "app/ui/ui_box.h"

namespace ent {
class building;
}

class language;
class uiBuildQueue;

// One construction or demolition site in the queue: its icon, progress and
// what holds it up; a click selects it, its pause button pauses it, and a
// drag moves it to another place in the builders' order.
class uiBuildQueueItem : public uiBox {
public:
    ent::building* m_pBuilding = nullptr; // not owned
    int m_iTexture = -1;
    bool m_bDragging = false;
    vec2 m_vDragStart;
    bool m_bPausePressed = false;
    float m_flAnimation = 0.0f;

    uiBuildQueueItem(uiBuildQueue& queue, ent::building* site, const vec2& position, const vec2& size);

    bool isOverPauseButton(const vec2& pointer) const;
    // The site's own work is done: built up, or cleared away with nobody
    // working there and nothing on its way.
    bool isFinished() const;

    bool onLeftDown() override;
    bool onLeftUp() override;
    bool onLeftDragBegin(const vec2& pressPos) override;
    bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement) override;
    bool onLeftDragEnd(const vec2& pointer) override;
    void update() override;
    void draw() override;
    void drawTooltip(const vec2& position, const vec2& size) override;
    bool hasTooltip() override { return true; }

    // Where the custom tooltip frame goes: under the item, kept on screen.
    vec2 tooltipFramePosition() const;

private:
    uiBuildQueue& m_queue;
    // What the pause tooltip was last written for.
    bool m_bTooltipWritten = false;
    bool m_bTooltipPaused = false;
    const language* m_pTooltipLanguage = nullptr;

    void togglePause();
    void updatePauseTooltip();
};

// The row of sites at the top right, in the order builders serve them.
class uiBuildQueue : public uiBox {
public:
    uiBuildQueueItem* m_pDragged = nullptr;
    int m_iDropIndex = 0;

    uiBuildQueue(const vec2& position, const vec2& size);

    void addItem(ent::building* site);
    // The world dropped the project: its item goes, ending a drag of it first.
    void removeItem(ent::building* site);
    void layout();
    void commitDrag();
    void update() override;

    int itemCount() const { return m_aChildren.size(); }
    uiBuildQueueItem* item(int i) const { return static_cast<uiBuildQueueItem*>(m_aChildren[i]); }
    uiBuildQueueItem* findItem(const ent::building* site) const;
    // round(v x scale) x the fit factor that squeezes the row into its room.
    float fitted(float v) const;

private:
    void finish(uiBuildQueueItem* done);
    void releaseDrag(uiBuildQueueItem* item);
};

// Room for the row right of the state bar, set when the queue is made, and
// the fit factor the last fitted length used.
extern float gflBuildQueueWidth;
extern float gflBuildQueueFit;
// A fitted length for the world's queue (k = 1 without one).
float buildQueueScaled(const float& v);
// The building icon of a site's type name ("buildbar_buildings/<type>.png").
str buildingIconName(const str& typeName);
