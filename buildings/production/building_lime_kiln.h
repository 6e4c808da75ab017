#pragma once

#include <array>

#include "buildings/building.h"

class uiProgressBar;
class uiBuildingProperties;

namespace ent {

class particle_emitter;

// A lime kiln: laborers bring charcoal and limestone, which it lays in six
// alternating layers; the full charge burns into quicklime that other
// buildings fetch, and the kiln starts the next charge once it is empty
// unless the player switched it off. It has no workers of its own.
class building_lime_kiln : public building {
public:
    enum phase : int32_t {
        GATHER_CHARCOAL_1 = 0,
        GATHER_LIMESTONE_1,
        GATHER_CHARCOAL_2,
        GATHER_LIMESTONE_2,
        GATHER_CHARCOAL_3,
        GATHER_LIMESTONE_3,
        BURNING,
        BURNT,
    };
    // A layer is laid once this much of its input is there.
    static constexpr float CHARCOAL_LAYER = 2999.0f;
    static constexpr float LIMESTONE_LAYER = 4999.0f;
    // What the kiln asks for while it waits for a layer.
    static constexpr float CHARCOAL_TARGET = 3000.0f;
    static constexpr float LIMESTONE_TARGET = 5000.0f;
    // A burn yields from the first to just below the second.
    static constexpr float QUICKLIME_MIN = 9500.0f;
    static constexpr float QUICKLIME_MAX = 10500.0f;
    static constexpr int SMOKE_PARTICLES = 40;
    static constexpr int EXTRA_EMITTERS = 3;
    // The charge settles this far while it burns.
    static constexpr float BURN_SETTLING = 10.0f;

    int32_t m_ePhase = GATHER_CHARCOAL_1;
    bool m_bActive = true;
    float m_flBurnProgress = 0.0f;
    uiProgressBar* m_pProgressBar = nullptr;
    // The smoke besides the framework's emitter; they go on and off with it.
    std::array<particle_emitter*, EXTRA_EMITTERS> m_apExtraEmitters{};

    building_lime_kiln();
    const char* className() const override { return "building_lime_kiln"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    void clearResources(const bool& onlyFree) override;
    bool isSourceOf(const resource::type& type) override { return type == resource::QUICKLIME; }
    void createNodes() override;
    NavNode* getResourceNode(const int& type) override;
    bool hasContents() override;
    bool canDemolish(wstr& reason) override;
    wstr getStatusText() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    void startDemolish() override;
    void forgetFreed(base* freed) override;

    // The panel's switch: off, the kiln asks for nothing and starts no new
    // charge after a burn; on, it asks for the input of its layer.
    void toggleActive();

    // The gathering phases alternate: charcoal in the even ones, limestone in
    // the odd ones.
    static bool isGathering(int32_t phase) { return phase >= GATHER_CHARCOAL_1 && phase <= GATHER_LIMESTONE_3; }
    static bool isCharcoalPhase(int32_t phase) { return isGathering(phase) && phase % 2 == 0; }
    static resource::type phaseInput(int32_t phase)
    {
        return isCharcoalPhase(phase) ? resource::CHARCOAL : resource::LIMESTONE;
    }
    // The layers drawn now, and how far the charge is lowered.
    int shownLayers() const;
    float layersDrop() const;

private:
    void makeSmoke();
    void stepPhase();
    void layCharcoal();
    void layLimestone();
    void burn();
    void askForPhaseInput();
    void syncExtraSmoke();

    // The layers' model, looked up when first drawn.
    int m_iLayersModel = -1;
};

} // namespace ent
