#pragma once
// Which tree groups a pass draws, with which model and at what opacity: the
// full model near the camera, the low-detail one far away, cross-faded
// between. uiMapView::drawTrees makes these draws.

#include <vector>

class uiMapView;
struct terrainChunk;

// Low-detail models in use; with them off every kind draws full everywhere.
extern bool gbUseTreeLods;
// Each run of trees drawn with the program compiled for its case; off, every
// run takes the general program, which draws the same pixels at a higher cost.
extern bool gbTreeCasePrograms;

// Which of a pass's tree draws are made. The far share is the low-detail
// models beyond the cross-fade, which neither sway nor fade: with the ground
// kept between frames they are kept with it (render/kept_ground.*), and the
// near share, drawn every frame, is the rest.
enum class treeShare { all, far, near };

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
// A share keeps the order of the draws it takes.
void planTreeDraws(const uiMapView& world, int pass, bool useLods, std::vector<treeDraw>& draws,
                   treeShare share = treeShare::all);
// Whether the chunk's trees are far enough to be drawn from the low-detail
// models alone, and whether a draw of the plan belongs to the far share.
bool chunkTreesFar(const terrainChunk& chunk);
bool isFarTreeDraw(const uiMapView& world, const treeDraw& draw);
