#pragma once

#include "core/chunk_array.h"

class font;
class uiBox;
class uiMessengerButton;

// The HUD panels, dialogs and skins the world makes in init (hud/). Part of
// the world object.
struct hudPanels {
    // Messenger buttons above the minimap, left to right (the world owns them
    // as children).
    chunk_array<uiMessengerButton*> m_aMessengerButtons;

    // The UI system's italic face (the regular one when the file is missing).
    font* m_pItalicFont = nullptr;

    // HUD panels (owned by the box tree once init has made them).
    uiBox* m_pMainMenu = nullptr;
    uiBox* m_pMiniMap = nullptr;
    uiBox* m_pLevelEditorBar = nullptr;
    uiBox* m_pMessageLog = nullptr;
    uiBox* m_pCampButton = nullptr;
    uiBox* m_pCopyButton = nullptr;
    uiBox* m_pStateBar = nullptr;
    uiBox* m_pBuildBar = nullptr;
    uiBox* m_pWorldMap = nullptr;
    uiBox* m_pBuildQueue = nullptr;
    uiBox* m_pMessageQueue = nullptr;
    uiBox* m_pBuildingProperties = nullptr;
    uiBox* m_pAgentProperties = nullptr;
    uiBox* aControlPanels[3] = {};
    // The standard button skin (normal, hover, pressed), loaded on first use.
    int m_aiStandardSkin[3] = {-1, -1, -1};
    bool m_bStandardSkinLoaded = false;
    uiBox* m_pPopulationPopup = nullptr;
    uiBox* m_pEconomyPopup = nullptr;
    uiBox* m_pTreePopup = nullptr;
    uiBox* m_pMilestoneDialog = nullptr;
    uiBox* m_pHelpDialog = nullptr;
    // Where the dialogs that live outside the world go: the UI system's root
    // box unless a test gives one. Without either they are not made.
    uiBox* m_pRootBox = nullptr;
};
