#pragma once

#include "ent/transport.h"

namespace ent {

// The land traders' caravan wagon, pulled by a pair of oxen, with its own
// driver figure. It does not belong to the town and never wears out.
class chumak_wagon : public transport {
public:
    static constexpr int SKINS = 10;

    bool m_bShowDriverFigure = true;
    int32_t m_aiAnimalSkin[2] = {0, 1};
    float m_flFrontWheelAngle = 0.0f;
    float m_flBackWheelAngle = 0.0f;

    chumak_wagon();

    const char* className() const override { return "chumak_wagon"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& view, const mat4& projection) override;
    void drawAnimated(const mat4& view, const mat4& projection) override;
    void update() override;
    float getDriverAngle() const override { return 90.0f - m_flTrailerAngle; }

    void updatePose();

private:
    int m_iOxModel = -1;
};

} // namespace ent
