#pragma once
// What every HUD panel shares: the UI scale and screen as the UI system has
// them, the HUD images by file name and the few ways they are drawn.

#include "core/str.h"
#include "core/vec.h"

class uiBox;
class uiButton;
class font;

namespace hud {

// The UI scale, 1 without a UI system.
float scale();
// round(v x scale), each length rounded on its own.
float scaled(float v);
vec2 scaledSize(float w, float h);
float screenWidth();
float screenHeight();
// Takes the box out of the tree and frees it through the UI system, which
// waits until the running input or frame is over; at once without one.
void deleteBox(uiBox* box);
// True while the box is the one under the pointer.
bool isHovered(const uiBox* box);

// GL texture of "models/" + name, loaded once through the world and kept by
// name in a hashed table; the checkerboard for a missing file, -1 without a
// world or a GL context.
int texture(const str& name);
int texture(const char* name);
// Forgets every texture looked up (a new world or GL context).
void forgetTextures();

// Draws the texture over the rectangle; nothing for -1 or without a UI system.
void image(int tex, const vec2& position, const vec2& size, float opacity = 1.0f);
// The texture's shape in one colour.
void tinted(int tex, const vec2& position, const vec2& size, const vec3& colour);
// A flat rectangle through the UI system's skin texture `skin` (the white
// one unless told), tinted.
void rect(const vec2& position, const vec2& size, const vec3& colour, float opacity, int skin = -1);

// Which of a textured button's three images shows: pressed while held, the
// hover image only while hovered and enabled, else the normal one.
enum buttonImage { BUTTON_NORMAL, BUTTON_HOVER, BUTTON_PRESSED };
buttonImage imageOf(const uiButton& button);

// Text in the UI system's fonts; without a UI system nothing is drawn and
// widths are 0.
enum fontSize { SMALL_FONT, BIG_FONT, TITLE_FONT };
float textWidth(const wstr& text, fontSize size = SMALL_FONT);
void text(const wstr& text, float x, float y, const vec3& colour, fontSize size = SMALL_FONT, bool shadow = false);

// The text through the current language, with an optional context.
wstr tr(const char* text, const char* context = "");

// The colours the panels share.
inline const vec3 kParchment{0.8125f, 0.6640625f, 0.4765625f};
inline const vec3 kBlack{0.0f, 0.0f, 0.0f};

} // namespace hud
