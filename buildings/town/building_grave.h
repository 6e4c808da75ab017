#pragma once

#include "buildings/building.h"

namespace ent {

// The gravestone models a taken plot chooses from, filled by the first plot
// made in the run.
extern chunk_array<int> gaGraveModels;

// A burial plot: placed ahead, it takes the oldest waiting burial in the
// first update it is in use, shows a gravestone from then on and names the
// buried citizen and his years in its panel. One burial per plot, ever.
class building_grave : public building {
public:
    static constexpr int GRAVE_MODELS = 12;

    int32_t m_iFirstName = -1;
    int32_t m_iSurname = -1;
    int32_t m_iSex = 1;
    int32_t m_iBirthYear = 0;
    int32_t m_iDeathYear = 0;
    int32_t m_iCause = 0;
    int32_t m_iGraveModel = -1;

    building_grave();
    const char* className() const override { return "building_grave"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void createNodes() override;
    bool checkPlacement(placementFlags& flags) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    bool isTaken() const { return m_iGraveModel != -1; }
    // The buried citizen's name in the form of his sex, and his years.
    wstr getBuriedName() const;
    wstr getYearsText() const;

private:
    void showGravestone();
};

} // namespace ent
