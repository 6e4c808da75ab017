#pragma once

#include "app/debug_draw.h"
#include "app/glyph_cache.h"
#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "platform/cursor_file.h"
#include "platform/frame_clock.h"

#include <cstdint>
#include <vector>

// The window, cursor and GL context are SDL's; only their handles are held
// here, so the town's code that reads the UI state needs no SDL header.
struct SDL_Cursor;
struct SDL_Window;
typedef void* SDL_GLContext;

class uiBox;
class uiMainFrame;
class uiModalDialog;
class uiDebugTool;
class language;
struct textRecord;

// The range of UI scales the fonts and the layout are made for; a scale from
// the settings file outside it is brought to its nearest end.
constexpr float kMinUIScale = 0.5f;
constexpr float kMaxUIScale = 3.0f;
float boundUIScale(float requested);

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
    void create(const wstr& title, const int& width, const int& height, const windowIcon& icon, const float& uiScale);

    void swapBuffers();

    void getScreenSize(int& width, int& height, const bool& render = false) const;
    int getScreenWidth(const bool& render = false) const;
    int getScreenHeight(const bool& render = false) const;

    double getFrameTime() const { return m_bHalveFrameTime ? m_dFrameTime * 0.5 : m_dFrameTime; }
    uiBox* getMainFrame() const;
    float scale(const float& v) const { return v * m_flUIScale; }
    // The UI scale times a length, rounded half away from zero.
    float scaled(float v) const;
    vec2 scaledSize(const vec2& v) const { return vec2(scaled(v.x), scaled(v.y)); }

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

    // Per frame (morvena_tick.cpp): frame time, blink timer, the tree's update
    // and draw, then the tooltip of the hovered box.
    void tick();
    // The same at a given time of the monotonic clock, in seconds.
    void tickAt(double now);
    // Where a tooltip of that size goes: below the cursor, inside the window.
    vec2 tooltipPosition(const vec2& size) const;

    // While one is alive, a box deleted with deleteBox is taken out of the
    // tree (and out of hover and focus) at once but freed only when the
    // outermost one ends, so a box may delete itself or an ancestor from its
    // own input operation or callback. Input dispatch and the tick hold one.
    class dispatchScope {
    public:
        explicit dispatchScope(morvena& ui);
        ~dispatchScope();
        dispatchScope(const dispatchScope&) = delete;
        dispatchScope& operator=(const dispatchScope&) = delete;

    private:
        morvena& m_ui;
    };

    // Interface resources (morvena_interface.cpp): languages, fonts, skin,
    // theme colours, the unit quad and the UI program, then the root box.
    // Ends the process with a message when the fonts cannot be loaded.
    void createInterface();
    bool loadFonts();
    void loadSkin();
    void setThemeColors();
    void createUnitQuad();
    void createUIProgram();
    // A further font other parts need (the world's italic one), kept in
    // m_aExtraFonts and freed with the system object. A file that cannot be
    // read is logged and gives a font without glyphs.
    font* addExtraFont(const char* path, int pixelWidth, int pixelHeight, int nominalSize);

    // Skin textures by index; index 14 is plain white.
    static constexpr int kSkinButton = 0;
    static constexpr int kSkinButtonHover = 1;
    static constexpr int kSkinImageCount = 14;
    static constexpr int kSkinWhite = 14;
    int loadSkinTexture(const wstr& path);
    void bindSkinTexture(int index);

    // Text (text_drawing.cpp). Positions are the top-left corner of the line.
    int drawChar(const int& character, const float& x, const float& y, font& f, const bool& measureOnly);
    // Sum of the advances of the text in the font; 0 for an empty text.
    float getTextWidth(const wstr& text, font& f);
    int drawText(const wstr& text, const float& x, const float& y, const vec3& colour, font& f,
                 const bool& shadow = false);
    void drawTextShadow(const wstr& text, const float& x, const float& y, const vec3& colour, font& f);
    void drawTextRight(const wstr& text, const float& x, const float& y, const vec3& colour, font& f,
                       const bool& shadow = false);
    void drawTextCentered(const wstr& text, const float& x, const float& y, const float& width, const vec3& colour,
                          font& f, const bool& shadow = false);
    void drawTextSized(const wstr& text, const float& x, const float& y, const vec3& colour, const bool& big,
                       const bool& title = false);
    void drawTextRightSized(const wstr& text, const float& x, const float& y, const vec3& colour, const bool& big);
    float drawTextBox(const wstr& text, const vec2& position, const float& maxWidth, const bool& justify,
                      const vec3& colour, font& f, const bool& paragraphGap, const bool& measureOnly);
    void drawTextWrapped(const wstr& text, const float& x, const float& y, const float& maxWidth, const vec3& colour,
                         font& f, const bool& shadow = false);
    void drawEditText(const wstr& text, const vec2& position, const vec3& colour, const vec3& selectionColour,
                      const int& selectionStart, const int& selectionEnd, const int& caret);

    // Images (image_drawing.cpp); the caller binds the texture first.
    void drawImage(const vec2& position, const vec2& size, const int& border, const float& opacity);
    void drawImageTinted(const vec2& position, const vec2& size, const vec3& colour, const int& border);
    void drawRect(const vec2& position, const vec2& size, const vec3& colour, const float& opacity);
    // The two panel frames: a back layer and a half-transparent front layer.
    void drawDarkFrame(const vec2& position, const vec2& size);
    void drawLightFrame(const vec2& position, const vec2& size);

    // Localisation (morvena_localisation.cpp).
    void translate(wstr& out, const str& text, const str& context) const;
    str getLanguageName() const;
    void selectLanguage(const str& name);
    void loadLanguage(const str& name, const chunk_array<textRecord>& table);
    language* findLanguage(const str& name) const;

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

    vec3 m_vButtonColor;
    vec3 m_vButtonHoverColor;
    vec3 m_vButtonPressedColor;
    vec3 m_vButtonTextColor;
    vec3 m_vButtonDisabledTextColor;
    vec3 m_vCheckBoxTextColor;
    vec3 m_vRadioTextColor;
    chunk_array<font*> m_aExtraFonts; // owned
    FT_Library m_ftLibrary = nullptr;
    unsigned m_iQuadVBO = 0;
    unsigned m_iQuadVAO = 0;
    int m_iColorLoc = -1;
    int m_iOpacityLoc = -1;
    int m_iRectLoc = -1;
    int m_iSizeLoc = -1;
    int m_iBorderLoc = -1;
    int m_iTypeLoc = -1;
    int m_iUIProgram = -1;
    chunk_array<int> m_aSkinTextures;
    chunk_array<language*> m_aLanguages; // owned
    language* m_pLanguage = nullptr;     // null: English
    // Halves the frame time every animation and simulation step reads.
    bool m_bHalveFrameTime = false;
    // Monotonic time of the previous tick; below 0 before the first.
    double m_dLastTickTime = -1.0;
    int m_iDispatchDepth = 0;
    chunk_array<uiBox*> m_aDeferredDeletes;

private:
    class textSink;
    friend class textSink;
    int drawUnits(std::u16string_view text, float x, float y, const vec3& colour, font& f, bool shadow);
    void setTextColour(const vec3& colour);
    void drawUnitQuad();
    void drawQuad(const vec2& position, const vec2& size, const int& border, const int& type);
    void drawFrame(const vec2& position, const vec2& size, const vec3& back, const vec3& front);
    void freeInterface();
    void freeDeferredBoxes();

    // The box under a point, searched from the modal dialog when one is shown.
    uiBox* boxAt(const vec2& position) const;
    // Window, context and GL entry points; false when any of them failed.
    bool createWindowAndContext(const wstr& title, const windowIcon& icon);
    void logContextDetails();
    void showOpenGLFailure();
    void loadCursor(namedCursor& cursor) const;
};

extern morvena* gpMorvena;
