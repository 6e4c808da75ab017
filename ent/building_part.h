#pragma once

#include <cstdint>

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"

struct buildStage;
struct NavNode;

// One stage of a part that is built step by step.
struct buildStep {
    // 0 not built, 1 done and rising into place, 2 standing, 3 being removed
    // by a builder, 4 being built by a builder.
    enum state : int32_t { NOT_BUILT = 0, RISING = 1, BUILT = 2, REMOVING = 3, BUILDING = 4 };

    float m_flProgress = 0.0f;
    int32_t m_iState = NOT_BUILT;
    const buildStage* m_pStage = nullptr;
    NavNode* m_pBuilderNode = nullptr;
};

// One placed model of an entity: its models, its transform inside the
// entity, the per-instance values the renderer reads and, when it is built in
// stages, its build steps. The owning entity deletes it.
struct buildingPart {
    int32_t m_iModel = -1;
    int32_t m_iLowModel = -1;
    int32_t m_iBuildModel = -1;
    int32_t m_iFloorList = -1;
    int32_t m_iSnowList = -1;
    int32_t m_iHeightSource = -1;
    mat4 m_matWorld;
    mat4 m_matInverse;
    vec3 m_vPos;
    vec3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_flAngle = 0.0f;
    chunk_array<float> m_aInstances;
    bool m_bVisible = true;
    bool m_bPickable = false;
    float m_flShade = 1.0f;
    int32_t m_iStagesDrawn = -1;
    float m_flLodDistance = 0.0f;
    chunk_array<buildStep> m_aBuildSteps;

    buildingPart(const int& model, const int& buildModel, int instanceCount, const vec3& position, const float& angle,
                 int heightSource);
    buildingPart(const buildingPart&) = delete;
    buildingPart& operator=(const buildingPart&) = delete;
};
