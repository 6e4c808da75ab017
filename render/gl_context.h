#pragma once
// What the map view's start asks of GL, so that world/ needs no GL or SDL
// header: whether there is a context to draw with, and the state it sets
// once for the whole run (the limits it reads are uiMapView::logGLLimits,
// defined beside these).

// Whether a GL context is current on the calling thread; a headless world
// has none.
bool glContextCurrent();

// The size points are drawn at, in pixels.
void setGlPointSize(float pixels);

// The depth and stencil bits of the current context's window.
void windowDepthBits(int& depth, int& stencil);
