#pragma once

#include "core/str.h"
#include "core/vec.h"

class morvena;

// Where the loading screen's parts go in a window of the given size: the
// frame and bar share one rectangle; the bar shows only the left part up to
// the progress (a scissor box over the whole height).
struct loadingScreenLayout {
    vec2 m_vBarPosition;
    vec2 m_vBarSize;
    int m_iScissorX = 0;
    int m_iScissorWidth = 0;
};

loadingScreenLayout layoutLoadingScreen(int width, int height, float progress);

// The background picture for a screen of this width: the 4K one above 3000 px.
const char16_t* loadingBackgroundFor(int screenWidth);

// A texture of the loading screen from a PNG (plain file or archive entry);
// 0 when the image cannot be read.
unsigned loadLoadingTexture(const wstr& path, bool withAlpha);

// The loading screen shown while the models load: background, progress frame
// and progress bar.
class loadingScreen {
public:
    void load(int screenWidth);
    void draw(morvena& ui, float progress) const;
    void release();

    unsigned m_iBackground = 0;
    unsigned m_iFrame = 0;
    unsigned m_iBar = 0;
};
