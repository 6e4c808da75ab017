#pragma once

#include "core/mat4.h"
#include "core/vec.h"
#include "world/field_instances.h"

class uiMapView;

// What one owner's crops look like in a draw.
struct cropLook {
    int m_iModel = -1; // the crop model; -1 draws nothing
    int m_iGreenTexture = 0;
    int m_iRipeTexture = 0;
    int m_iBlossomTexture = 0;
    vec3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_flRipeness = 0.0f;
    float m_flBlossom = 0.0f;
};
// Draws the crop model once per plant of the run: for an owner's draw in
// the ground cover pass, which has made the crop program current.
void drawCropRun(const uiMapView& world, const cropLook& look, int first, int count, const mat4& viewProj,
                 const mat4& shadowBias);
