#pragma once

#include "ent/transport.h"

class animation;

namespace ent {

// The town's large goods wagon: a front part with the draft horse and a
// trailer with the load. Newcomer families arrive on one.
class horse_wagon : public transport {
public:
    // Saves from this version on carry the tack and horseshoes.
    static constexpr int32_t VERSION_TACK = 310;
    static constexpr int SKINS = 4;
    static constexpr float WEAR = 0.00012f;
    static constexpr float SHOE_WEAR = 0.00015f;
    static constexpr float TACK_WEAR = 8.571428571428571e-5f;

    float m_aflHarnessedAge[2] = {-1.0f, -1.0f};
    int32_t m_aiAnimalSkin[2] = {0, 0};
    bool m_bShowDriverFigure = false;
    float m_flTackCondition = 1.0f;
    float m_flHorseshoesCondition = 1.0f;
    float m_flFrontWheelAngle = 0.0f;
    float m_flBackWheelAngle = 0.0f;

    horse_wagon();

    const char* className() const override { return "horse_wagon"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& view, const mat4& projection) override;
    void drawAnimated(const mat4& view, const mat4& projection) override;
    void update() override;
    bool isHorseWagon() const override { return true; }
    void setTackCondition(const float& condition) override { m_flTackCondition = condition; }
    void setHorseshoeCondition(const float& condition) override { m_flHorseshoesCondition = condition; }
    float getDriverAngle() const override { return 90.0f - m_flTrailerAngle; }

    // Lays the wagon and its trailer over the ground.
    void updatePose();
    int countHarnessedAnimals() const override;
    float getShoeCondition() const override { return m_flHorseshoesCondition; }
    float getTackCondition() const override { return m_flTackCondition; }
    // The load the trailer shows: a model name and its layers out of the
    // model's layer count as `layersOf` answers it; null for none.
    const char* chooseLoad(int (*layersOf)(const char* model), int& layers) const;

private:
    // The constructor adds these parts in order; a load shown on the trailer
    // is one of parts 5 to 7, found again by its name.
    static constexpr const char* PART_MODELS[] = {"viz_forward.tst",     "viz_forward_wheels.tst", "viz_back.tst",
                                                  "viz_back_wheels.tst", "viz_back_driver.tst",    "viz_wood.tst",
                                                  "viz_clay.tst",        "viz_brick.tst"};

    void chooseAnimation(double now);
    bool carriesFree(const resource::type& type, float& amount) const;

    float m_flNextVariationTime = -1.0f;
    int m_iHorseModel = -1;
    int m_iGenericLoadModel = -1;
};

} // namespace ent
