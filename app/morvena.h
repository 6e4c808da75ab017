#pragma once

#include "app/debug_draw.h"
#include "app/glyph_cache.h"
#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "platform/cursor_file.h"

#include <SDL_mouse.h>
#include <SDL_video.h>

#include <cstdint>
#include <vector>

class uiBox;
class uiMainFrame;
class uiModalDialog;
class uiDebugTool;

// A mouse cursor loaded from "cursors\cursor_<name>.cur". The picture is
// empty when the file could not be loaded (setting the cursor then hides the
// pointer); the handle is also null where the video driver has no cursors.
struct namedCursor {
    str m_sName;
    SDL_Cursor* m_hCursor = nullptr;
    cursorImage m_image;

    bool isLoaded() const { return !m_image.aPixels.empty(); }
};

// The window icon as RGBA pixels, top row first; empty for none.
struct windowIcon {
    int iSize = 0;
    std::vector<uint8_t> aPixels;
};

// The one UI system object: the window and its GL context, the cursors, the
// root of the box tree and the interaction state the window procedure keeps.
// Further parts (fonts, skin, the UI program, the tick) are added by the code
// that draws the interface.
class morvena {
public:
    morvena();
    ~morvena();
    morvena(const morvena&) = delete;
    morvena& operator=(const morvena&) = delete;

    void setEditBoxColors();

    // Opens the window (in the mode the settings ask for) with its GL context
    // and loads the GL entry points, then builds what the interface needs. On
    // failure it shows the OpenGL error message and ends the process.
    void create(const wstr& title, const int& width, const int& height, const windowIcon& icon,
                const float& uiScale);

    void swapBuffers();

    void getScreenSize(int& width, int& height, const bool& render = false) const;
    int getScreenWidth(const bool& render = false) const;
    int getScreenHeight(const bool& render = false) const;

    double getFrameTime() const { return m_dFrameTime; }
    uiBox* getMainFrame() const;
    float scale(const float& v) const { return v * m_flUIScale; }
    // The UI scale times a length, rounded half away from zero.
    float scaled(float v) const;
    vec2 scaledSize(const vec2& v) const { return vec2(scaled(v.x), scaled(v.y)); }

    // Sum of the advances of the text in the font; 0 for an empty text.
    float getTextWidth(const wstr& text, font& f);

    // Hover, focus and drag (morvena_interaction.cpp).
    bool handleMouseMove(const vec2& position);
    void updateHover(const vec2& position);
    void setFocus(uiBox* box);
    void refocus();
    void deleteBox(uiBox* box);

    // Cursors (morvena_cursors.cpp).
    void addCursor(const str& name);
    void setCursor(const str& name);
    void setArrowCursor();
    void reloadCursors();
    void confineCursor(const bool& confine);
    // The cursor size in pixels the settings ask for: 48 with the big cursor.
    int cursorLoadSize() const;

    debugLineState m_debugLines;

    uiBox* m_pTopBar = nullptr;
    float m_flUIScale = 1.0f;
    uiDebugTool* m_pDebugTool = nullptr;
    namedCursor* m_pCursor = nullptr;
    chunk_array<namedCursor> m_aCursors;
    bool m_bScissorActive = false;
    int m_iMaxTextureSize = 0;
    int m_iMaxSamples = 0;
    int m_iHardwareThreads = 0;
    vec3 m_vEditBoxColor;
    vec3 m_vEditBoxBackColor;
    bool m_bIgnoreNextQuit = false;
    SDL_Window* m_hWnd = nullptr;
    SDL_GLContext m_hGLRC = nullptr;
    int m_iScreenWidth = 0;
    int m_iScreenHeight = 0;
    int m_iRenderWidth = 0;
    int m_iRenderHeight = 0;
    vec2 m_vPointer;
    vec2 m_vPrevPointer;
    bool m_bLeftHeld = false;
    bool m_bRightHeld = false;
    bool m_bMiddleHeld = false;
    int m_iCursorSize = 32;
    // Button presses minus releases; the pointer stays captured while above 0.
    int m_iCaptureCount = 0;
    uiModalDialog* m_pModalDialog = nullptr;
    chunk_array<uiModalDialog*> m_aModalStack;
    uiMainFrame* m_pRoot = nullptr;
    uiBox* m_pFocused = nullptr;
    uiBox* m_pHovered = nullptr;
    bool m_bDragging = false;
    vec2 m_vPressPos;
    float m_flBlinkTimer = 0;
    float m_flTime = 0;
    double m_dFrameTime = 0;
    font m_fontSmall;
    font m_fontBig;
    font m_fontTitle;
    font m_fontHeading;

private:
    // The box under a point, searched from the modal dialog when one is shown.
    uiBox* boxAt(const vec2& position) const;
    // Window, context and GL entry points; false when any of them failed.
    bool createWindowAndContext(const wstr& title, const windowIcon& icon);
    void logContextDetails();
    void showOpenGLFailure();
    void loadCursor(namedCursor& cursor) const;
};

extern morvena* gpMorvena;
