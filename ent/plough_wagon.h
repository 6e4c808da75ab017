#pragma once

#include "ent/transport.h"

class playingSound;

namespace ent {

// The grain farm's plough: one body pulled by two oxen that are not
// entities while harnessed (the wagon keeps their ages and coats and draws
// them itself). While it works a field the blade goes down and the
// ploughing loop takes over from the rolling one.
class plough_wagon : public transport {
public:
    static constexpr int SKINS = 10;
    static constexpr float WEAR = 0.00012f;
    // How long after the last furrow the plough still counts as ploughing.
    static constexpr float PLOUGHING_WINDOW = 0.3f;
    static constexpr float BLADE_LIFTED = 45.0f;
    static constexpr float UNHARNESSED_DRAWBAR = 15.0f;

    float m_aflHarnessedAge[2] = {-1.0f, -1.0f};
    int32_t m_aiAnimalSkin[2] = {0, 0};
    float m_flWheelAngle = 0.0f;
    float m_flLastPloughTime = 0.0f;
    bool m_bPloughing = false;
    float m_flBladeAngle = 0.0f;
    float m_flBladeTarget = 0.0f;
    playingSound* m_pPloughSound = nullptr;
    float m_flPloughOffset = 0.0f;

    plough_wagon();
    ~plough_wagon() override;

    const char* className() const override { return "plough_wagon"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void draw(const mat4& view, const mat4& projection) override;
    void drawAnimated(const mat4& view, const mat4& projection) override;
    bool isPloughWagon() const override { return true; }

    int countHarnessedAnimals() const override;
    // Eases the blade toward its target over one step of s time units.
    void easeBlade(float s);
    // The drawbar and blade bones as the body is drawn.
    void bodyBones(mat4& drawbar, mat4& blade) const;

private:
    int m_iOxModel = -1;
};

} // namespace ent
