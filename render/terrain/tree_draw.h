#pragma once
// Which tree groups a pass draws, with which model and at what opacity: the
// full model near the camera, the low-detail one far away, cross-faded
// between. uiMapView::drawTrees makes these draws.

#include <vector>

class model;

class uiMapView;
struct terrainChunk;

// Low-detail models in use; with them off every kind draws full everywhere.
extern bool gbUseTreeLods;
// Each run of trees drawn with the program compiled for its case; off, every
// run takes the general program, which draws the same pixels at a higher cost.
extern bool gbTreeCasePrograms;

// Which of a pass's tree draws are made. The far share is every draw of
// the chunks from where the low-detail models fade in, and the runs of the
// nearer trees marked still: there a tree's sway is less than a pixel, and
// the far share is drawn without it. With the ground kept between frames
// (render/kept_ground.*) those trees are kept with it; the near share, drawn
// every frame, is the rest, each swaying tree tested against the kept
// depth of the still ones.
enum class treeShare { all, far, near };

struct treeDraw {
    int m_iKind = 0;
    int m_iChunk = 0;
    int m_iGroup = 0; // in the chunk's group list
    bool m_bLod = false;
    float m_flOpacity = 1.0f;
    // The run of the group's trees drawn: all of them unless a share splits
    // the group between the still trees and the swaying ones.
    int m_iFirst = 0;
    int m_iCount = 0;
};

// t^2 (3 - 2t) with t clamped to 0..1.
float treeFade(float t);
// The draws of one pass in the order they are made: every full model kind
// by kind, then the low-detail models. Kinds without a model draw nothing.
// A share keeps the order of the draws it takes.
void planTreeDraws(const uiMapView& world, int pass, bool useLods, std::vector<treeDraw>& draws,
                   treeShare share = treeShare::all);
// Whether any of the chunk's trees belong to the far share: all of a chunk
// from the fade outward, those marked still of a nearer one.
bool chunkTreesFar(const uiMapView& world, int chunk);

// How far a model's vertices sway at scale 1, at most (the tree program's
// sway over the model's own vertices; negative for a model whose vertices
// are not held here), and how far they reach from the trunk and up.
struct treeMotion {
    float m_flSway = -1.0f;
    float m_flReach = 0.0f;
    float m_flHeight = 0.0f;
};
treeMotion treeModelMotion(const model& m);
// Marks the trees of the chunks in view nearer than the fade that sway by
// less than a pixel, seen from the camera at the render height, and the
// chunks holding them: those trees join the far share. Clears the marks
// when `keep` is false.
void markStillTrees(uiMapView& world, bool keep);
