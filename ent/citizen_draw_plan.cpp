/*
 * Decides which model, textures, hat, braid and tool a citizen's body shows, as plain data worked
 * out from the input alone. planCitizenBody picks the outfit first, with guard before adviser,
 * priest and winter clothing, then adds the tool and passes the same plan to planHeadwear unless
 * this is the low shadow pass. An everyday outfit leaves the model name empty and fills the four
 * texture variants instead.
 */
#include "ent/citizen_draw_plan.h"

#include <algorithm>
#include <cstdio>

namespace {

// Tools and the braid are too small to matter beyond these distances.
constexpr float TOOL_DISTANCE = 2000.0f;
constexpr float BRAID_DISTANCE = 1000.0f;
constexpr float FULL_SNOW = 0.9999f;

str numbered(const char* pattern, int n)
{
    char name[64];
    std::snprintf(name, sizeof(name), pattern, n);
    return str(name);
}

void planHeadwear(const citizenDrawInput& in, citizenDrawPlan& plan)
{
    const bool male = in.m_iSex == 1;
    const int h = in.m_iHatVariant;
    if (in.m_bPriest) {
        plan.m_sHat = str("citizen_male_winter_hat3.tst");
        return;
    }
    if (in.m_flAge < 18.0f) {
        if (in.m_bWinter) {
            if (male) {
                // Boys' hats are shifted by two and held to 1..4: variant 0 gives hat 2, variant 1
                // gives hat 3, and 2 or more gives hat 4.
                plan.m_sHat = numbered("citizen_male_winter_hat%d.tst", std::clamp(h + 2, 1, 4));
            } else {
                plan.m_sHat = str("citizen_female_hat1.tst");
                plan.m_bHatWithClothes = true;
            }
        } else if (male && h == 1) {
            plan.m_sHat = str("citizen_male_hat1.tst");
        }
        return;
    }
    if (h > 0) {
        if (male) {
            plan.m_sHat = numbered(in.m_bWinter ? "citizen_male_winter_hat%d.tst" : "citizen_male_hat%d.tst",
                                   std::clamp(h, 1, 4));
        } else {
            plan.m_sHat = str("citizen_female_hat1.tst");
            plan.m_bHatWithClothes = true;
        }
        return;
    }
    // Only grown citizens with no hat variant get this far, so a braid and a hat never appear
    // together.
    if (!male && !in.m_bWinter && in.m_flCameraDistance < BRAID_DISTANCE) plan.m_bBraid = true;
}

} // namespace

str everydayTextureFile(int variant) { return numbered("citizen_var%d.png", std::clamp(variant, 0, 4)); }

citizenDrawPlan planCitizenBody(const citizenDrawInput& in)
{
    citizenDrawPlan plan;
    const bool male = in.m_iSex == 1;
    plan.m_bWaterFogOff = in.m_bSeated && in.m_flSnowAmount < FULL_SNOW && !in.m_bSkipWaterFogSwitch;
    if (in.m_bGuard) {
        plan.m_sModel = str("citizen_guard.tst2");
        plan.m_sTexture = str("citizen_guard.png");
    } else if (in.m_bGuardAdvisor) {
        plan.m_sModel = str("citizen_guard.tst2");
        plan.m_sTexture = str("citizen_guard_advisor.png");
    } else if (in.m_bPriest) {
        plan.m_sModel = str("citizen_male_winter.tst2");
        plan.m_sTexture = str("citizen_priest.png");
    } else if (in.m_bWinter) {
        plan.m_sModel = str(male ? "citizen_male_winter.tst2" : "citizen_female_winter.tst2");
        // Variants count from 0 but the files from 1, so variant 3 loads citizen_winter4.png.
        plan.m_sTexture = numbered("citizen_winter%d.png", std::clamp(in.m_iWinterVariant, 0, 3) + 1);
    } else {
        plan.m_aiTextures[0] = in.m_aiTextureVariants[0];
        // The test is strict: a citizen of exactly 18 still gets texture 2 here, although
        // planHeadwear already treats that age as grown.
        plan.m_aiTextures[1] = in.m_flAge > 18.0f ? in.m_aiTextureVariants[1] : 2;
        plan.m_aiTextures[2] = in.m_aiTextureVariants[2];
        plan.m_aiTextures[3] = in.m_aiTextureVariants[3];
    }
    plan.m_bTool = in.m_bHoldingTool && in.m_flCameraDistance < TOOL_DISTANCE && !in.m_bLowShadowPass;
    if (!in.m_bLowShadowPass) planHeadwear(in, plan);
    return plan;
}
