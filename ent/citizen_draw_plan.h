#pragma once

#include "core/str.h"

// What a citizen's body draw shows, decided from its state without any GL:
// the body model and its textures, the tool, the headwear and the braid.
// The renderer turns a plan into draw calls.
struct citizenDrawInput {
    float m_flAge = 30.0f;
    int m_iSex = 1;
    bool m_bGuard = false;
    bool m_bGuardAdvisor = false;
    bool m_bPriest = false;
    bool m_bWinter = false;
    int m_iWinterVariant = 0; // 0..3
    int m_aiTextureVariants[4] = {0, 1, 2, 3};
    int m_iHatVariant = 0;
    bool m_bHoldingTool = false;
    float m_flCameraDistance = 0.0f;
    bool m_bLowShadowPass = false;
    bool m_bSeated = false;
    float m_flSnowAmount = 0.0f;
    bool m_bSkipWaterFogSwitch = false;
};

struct citizenDrawPlan {
    // Empty: the body part's own model (barefoot or shod) with the four
    // everyday textures of m_aiTextures; otherwise this model with the one
    // texture m_sTexture.
    str m_sModel;
    str m_sTexture;
    int m_aiTextures[4] = {-1, -1, -1, -1};
    bool m_bWaterFogOff = false;
    bool m_bTool = false;
    str m_sHat;
    // Women's hats and the braid are drawn with the clothing textures.
    bool m_bHatWithClothes = false;
    bool m_bBraid = false;
};

citizenDrawPlan planCitizenBody(const citizenDrawInput& in);
// File name of an everyday clothing texture variant 0..4.
str everydayTextureFile(int variant);
