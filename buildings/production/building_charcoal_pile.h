#pragma once

#include "buildings/building.h"

class uiProgressBar;
class uiBuildingProperties;

namespace ent {

// A charcoal pile: laborers heap firewood until a charge lies there; it is
// covered with clay and burns into charcoal, which other buildings fetch.
// It stands without builders and has no workers; a switch stops it asking
// for firewood.
class building_charcoal_pile : public building {
public:
    enum phase : int32_t { GATHERING = 0, BURNING = 1, BURNT = 2 };
    static constexpr float FIREWOOD_CHARGE = 10000.0f;
    // A burn yields from the first to just below the second.
    static constexpr float CHARCOAL_MIN = 8000.0f;
    static constexpr float CHARCOAL_MAX = 9000.0f;
    static constexpr int SMOKE_PARTICLES = 60;
    static constexpr float SMOKE_HEIGHT = 20.0f;
    // The heaps of firewood and charcoal show at most this many layers.
    static constexpr int MAX_LAYERS = 37;

    bool m_bActive = true;
    float m_flBurnProgress = 0.0f;
    int32_t m_iPhase = GATHERING;
    uiProgressBar* m_pProgressBar = nullptr;

    building_charcoal_pile();
    const char* className() const override { return "building_charcoal_pile"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    bool isSourceOf(const resource::type& type) override { return type == resource::CHARCOAL && m_iPhase == BURNT; }
    void createNodes() override;
    bool canDemolish(wstr& reason) override;
    float getMaxHeightDifference() override { return 6.0f; }
    wstr getStatusText() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // The panel's switch: on, the pile asks for firewood while it gathers;
    // off, it asks for nothing and does not start again after a burn.
    void toggleActive();

    // Layers of a heap drawn for an amount: the model's groups share out the
    // full heap, at most MAX_LAYERS of them.
    static int heapLayers(float amount, float fullHeap, int groups);
    // Pieces of the clay shell left while the charcoal is taken away.
    static int clayShellLayers(float charcoal);

private:
    void stepPhase();
    void askForFirewood();

    // The three models, looked up when first drawn.
    int m_iFirewoodModel = -1;
    int m_iClayModel = -1;
    int m_iCharcoalModel = -1;
};

} // namespace ent
