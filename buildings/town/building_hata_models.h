#pragma once
// The village house's model sets and the measures of each body, looked up
// by file name the first time a world asks for them.

#include "core/vec.h"

class model;

struct hataWindow {
    vec3 m_vPos;
    float m_flHeading = 0.0f;
    bool m_bSmall = false;
};

struct hataBody {
    float m_flRoofScale = 1.0f;
    vec3 m_vFlowerbed1;
    vec3 m_vFlowerbed2;
    hataWindow m_aWindows[6];
    int m_iWindowCount = 0;
    // The point in front of the doorway and the four corners of the house
    // (front right, front left, back left, back right), door side at -x.
    vec3 m_vDoorPoint;
    vec3 m_aCorners[4];
};

// The five bodies, in model order.
const hataBody* hataBodies();
// The chimney of each of the seven roofs, in the roof's frame.
const vec3* hataChimneys();

struct hataModels {
    int m_aiBase[5];
    int m_aiBaseLod[5];
    int m_aiBaseBuild[5];
    int m_aiRoof[7];
    int m_aiRoofBuild[7];
    int m_aiDoor[6];
    int m_aiSmallWindow[10];
    int m_aiMediumWindow[19];
    int m_aiFlowerbed[5];
    int m_iFenceShards = -1;
    int m_aiBeehive[6];
    int m_aiPlant[12];

    // The indexes of the current world's models; looked up again for a new
    // world (tests build several).
    static const hataModels& get();
    // The model record of an index, null for -1 or an index out of the list.
    static const model* modelAt(int index);
};
