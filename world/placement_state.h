#pragma once

#include "buildings/building_placement.h"
#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "world/occupied_space.h"
#include "world/world_state.h"

namespace ent {
class base;
class building;
} // namespace ent

// Selection, the placement ghost and the held input the placement reads
// (world/placement/). Part of the world object; simulation code that follows
// the selection or the ghost reads it through worldPlacement().
struct placementState {
    // Selection and placement.
    ent::base* m_pSelected = nullptr;
    ent::base* m_pPrevSelected = nullptr;
    // Where the last step through the buildings of one type stopped.
    int m_iBuildingCycleIndex = 0;
    ent::base* m_pDestinationSource = nullptr;
    // A vehicle or animal dragged from a panel: the building it comes from,
    // the accepting building under the pointer and every building that would
    // take it. Cleared by the drop and by a change of selection.
    ent::building* m_pDragSource = nullptr;
    ent::building* m_pDropTarget = nullptr;
    chunk_array<ent::building*> m_aDropTargets;
    vec3 m_vIP;
    vec3 m_vMouseTerrainPos;
    vec3 m_vPressPoint;
    vec3 m_vStartPoint;
    vec3 m_vEndPoint;
    bool m_bLeftDown = false;
    bool m_bRightDown = false;
    bool m_bLeftDragged = false;
    bool m_bRightDragged = false;
    bool m_bIgnoreNextLeftUp = false;
    bool m_bMouseRayUp = false;
    str m_sHoverType;
    int m_iHoverStage = 0;
    float m_flHoverAngle = 0.0f;
    int m_iFieldStage = -1;
    int m_iBridgeStage = -1;
    chunk_array<vec3> m_aFieldCorners;
    chunk_array<vec2> m_aYardPoints;
    int m_iDraggedYardPoint = -1;
    int m_iHighlightedYardPoint = -1;
    bool m_bEditingYard = false;
    bool m_bPlacementValid = true;
    wstr m_sRefusal;
    wstr m_sPrompt;
    int m_iMoveResource = 0;
    float m_flMoveAmount = 0.0f;
    bool m_bCopyTool = false;
    // Placement, selection and input (world/placement/).
    placementFlags m_problems;
    vec3 m_vMouseNdc{0.0f, 0.0f, 1.0f};
    chunk_array<occupiedSpace> m_aGhostOutlines;
    bool m_bMoveReserved = false;
    bool m_bMoveByWagon = false;
    int m_iMoveRecordField = 0;

    bool m_bShowOccupiedSpace = false;
    int m_iGhostTreeCount = 0;
    int m_iSelectedTree = -1;
    vec2 m_vBrushRadii{150.0f, 200.0f};

    // Placement overlays (render/placement_overlay_draw.cpp): whether every
    // tree under the ghost stands on the main island, counted with
    // m_iGhostTreeCount each frame.
    bool m_bTreesToRemoveReachable = true;

    // Held keys and screen edges, sampled at the start of each tick.
    bool m_bShiftDown = false;
    bool m_bAltDown = false;
    bool m_bCtrlDown = false;
    bool m_bKeyForward = false;
    bool m_bKeyLeft = false;
    bool m_bKeyBack = false;
    bool m_bKeyRight = false;
    bool m_bKeyTurnLeft = false;
    bool m_bKeyTurnRight = false;
    bool m_bKeyZoomIn = false;
    bool m_bKeyZoomOut = false;
    bool m_bKeyRotateCW = false;
    bool m_bKeyRotateCCW = false;
    bool m_bEdgeLeft = false;
    bool m_bEdgeTop = false;
    bool m_bEdgeBottom = false;
    bool m_bEdgeRight = false;
    int m_iEditorTool = 0;

    float m_flHoverTurnSpeed = 0.0f;
    ent::base* m_pHighlightEnt = nullptr;
};

// The world's placement state; null while gpMap is.
extern placementState* gpPlacement;

// The selection and the ghost as simulation code reads them: through the
// world, null with no world or one that nobody watches.
inline const placementState* worldPlacement() { return gpWorld ? gpWorld->placement() : nullptr; }
