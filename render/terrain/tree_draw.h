#pragma once
// Which tree groups a pass draws, with which model and at what opacity: the
// full model near the camera, the low-detail one far away, cross-faded
// between. uiMapView::drawTrees makes these draws.

#include <vector>

class uiMapView;

// Low-detail models in use; with them off every kind draws full everywhere.
extern bool gbUseTreeLods;
// Each run of trees drawn with the program compiled for its case; off, every
// run takes the general program, which draws the same pixels at a higher cost.
extern bool gbTreeCasePrograms;

struct treeDraw {
    int m_iKind = 0;
    int m_iChunk = 0;
    int m_iGroup = 0; // in the chunk's group list
    bool m_bLod = false;
    float m_flOpacity = 1.0f;
};

// t^2 (3 - 2t) with t clamped to 0..1.
float treeFade(float t);
// The draws of one pass in the order they are made: every full model kind
// by kind, then the low-detail models. Kinds without a model draw nothing.
void planTreeDraws(const uiMapView& world, int pass, bool useLods, std::vector<treeDraw>& draws);
