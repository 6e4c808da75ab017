// Trees, grass, wild plants and crops over the visible chunks. The frame calls it in
// every pass that shows them; it draws once the ground cover programs exist.

#include "world/map_view.h"

void uiMapView::drawGroundCover(const mat4& viewProj, const mat4& shadowBias, int pass) {
    if (m_bDrawTrees) drawTrees(viewProj, shadowBias, pass);
}
