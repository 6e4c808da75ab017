/*
 * Asks SDL and GL about the current context and sets the point size; apart from glContextCurrent,
 * the calls here expect a context to be current.
 */
#include "render/gl_context.h"

#include <SDL.h>

#include "core/log.h"
#include "platform/gl_functions.h"
#include "world/map_view.h"

bool glContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

void setGlPointSize(float pixels) { glPointSize(pixels); }

void uiMapView::logGLLimits()
{
    // The texture unit limit is kept in the map view; the other two are only logged.
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &m_iMaxTextureUnits);
    logLine("GL_MAX_TEXTURE_IMAGE_UNITS: %d", m_iMaxTextureUnits);
    GLint value = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
    logLine("GL_MAX_VERTEX_ATTRIBS: %d", value);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &value);
    logLine("GL_MAX_ARRAY_TEXTURE_LAYERS: %d", value);
}

void windowDepthBits(int& depth, int& stencil)
{
    // Cleared first, so a failed query leaves a defined value.
    depth = stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
}
