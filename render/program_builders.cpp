#include "world/map_view.h"

// Every program is built once, in this order: the object program makes the
// shared model buffers that the crop, door, plant and grass programs attach.
void uiMapView::createPrograms()
{
    createMapProgram();
    createTerrainProgram();
    createOverlayProgram();
    createObjectProgram();
    m_buildingRenderer.install();
    createDoorProgram();
    createDotsProgram();
    createStripProgram();
    createSkyProgram();
    createSpriteProgram();
    createFoamProgram();
    createWaterProgram();
    createTreesProgram();
    createRoadMapProgram();
    createTreeMapProgram();
    createFieldProgram();
    createPlantsProgram();
    createGrassProgram();
    createMinimapProgram();
    createScreenOverlayProgram();
}
