#pragma once
// The sky box around the camera, blending the summer panorama into the
// winter one, and the foam around objects standing in water.
// uiMapView::createSkyProgram and createFoamProgram build them.

#include <string>

// The 14 vertices of the sky box's one triangle strip: x, y, z and the wall
// count w that runs the picture twice around the walls.
extern const float kSkyBoxVertices[14][4];

std::string skyVertexSource();
std::string skyFragmentSource();
std::string foamVertexSource();
std::string foamFragmentSource();
