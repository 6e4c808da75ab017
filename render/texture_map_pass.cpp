// The terrain texture map: the whole map seen from above into two colour
// layers that the terrain program reads for roads, furrows, leaves and the
// trodden ground under buildings.

#include "platform/gl_functions.h"
#include "world/map_view.h"

namespace {
constexpr int TEXTURE_MAP_SIDE = 4096;
}

void uiMapView::renderTextureMap() {
    if (m_iTextureMapFBO == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_iTextureMapFBO);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, TEXTURE_MAP_SIDE, TEXTURE_MAP_SIDE);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
