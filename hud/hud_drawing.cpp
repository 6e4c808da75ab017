/*
 * Gives the HUD its scaled measures, textures, drawing calls and translated text on top of
 * gpMorvena. Without that object the scale is 1 and the measured sizes are 0. Drawing calls also
 * do nothing while the UI program is negative. Textures are looked up by name in one table, which
 * is valid for a single world and GL context.
 */
#include "hud/hud_drawing.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "platform/gl_functions.h"
#include "world/map_view.h"

#include <SDL.h>

#include <cmath>
#include <string>
#include <unordered_map>

namespace hud {
namespace {

// Textures by file name for the world that loaded them; a panel asks for its
// building icons every frame, so the lookup must not walk the world's list.
struct textureTable {
    const uiMapView* world = nullptr;
    SDL_GLContext context = nullptr;
    std::unordered_map<std::string, int> ids;
};

textureTable& table()
{
    static textureTable t;
    return t;
}

// Dereferences gpMorvena, so callers must have tested it.
font& fontOf(fontSize size)
{
    switch (size) {
    case BIG_FONT: return gpMorvena->m_fontBig;
    case TITLE_FONT: return gpMorvena->m_fontTitle;
    default: return gpMorvena->m_fontSmall;
    }
}

} // namespace

float scale() { return gpMorvena ? gpMorvena->m_flUIScale : 1.0f; }

// Whole pixels: 30 at scale 1.25 is 37.5 and becomes 38.
float scaled(float v) { return std::round(v * scale()); }

vec2 scaledSize(float w, float h) { return vec2(scaled(w), scaled(h)); }

float screenWidth() { return gpMorvena ? static_cast<float>(gpMorvena->getScreenWidth()) : 0.0f; }

float screenHeight() { return gpMorvena ? static_cast<float>(gpMorvena->getScreenHeight()) : 0.0f; }

void deleteBox(uiBox* box)
{
    if (!box) return;
    if (gpMorvena) {
        gpMorvena->deleteBox(box);
        return;
    }
    // The parent must let go of the box before it is deleted, or it would keep a dangling pointer.
    if (box->m_pParent) box->m_pParent->removeChild(box);
    delete box;
}

bool isHovered(const uiBox* box) { return gpMorvena && box && gpMorvena->m_pHovered == box; }

int texture(const str& name) { return texture(name.c_str()); }

int texture(const char* name)
{
    textureTable& t = table();
    const SDL_GLContext context = SDL_GL_GetCurrentContext();
    // Texture ids belong to the context that made them, so a change of world or context drops them
    // all.
    if (t.world != gpMap || t.context != context) {
        t.ids.clear();
        t.world = gpMap;
        t.context = context;
    }
    // Tested after the refresh, so old ids go even when there is no world. image and tinted skip
    // the -1.
    if (!gpMap || !context) return -1;
    const auto found = t.ids.find(name);
    if (found != t.ids.end()) return found->second;
    const int id = gpMap->loadTexture(str(name), false, true);
    // Whatever loadTexture answered is kept, so later frames do not load the name again.
    t.ids.emplace(name, id);
    return id;
}

// Forgets the world pointer as well; a new world at the same address would otherwise match the old
// ids.
void forgetTextures() { table() = textureTable{}; }

void image(int tex, const vec2& position, const vec2& size, float opacity)
{
    if (tex < 0 || !gpMorvena || gpMorvena->m_iUIProgram < 0) return;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex));
    gpMorvena->drawImage(position, size, 0, opacity);
}

void tinted(int tex, const vec2& position, const vec2& size, const vec3& colour)
{
    if (tex < 0 || !gpMorvena || gpMorvena->m_iUIProgram < 0) return;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex));
    gpMorvena->drawImageTinted(position, size, colour, 0);
}

void rect(const vec2& position, const vec2& size, const vec3& colour, float opacity, int skin)
{
    if (!gpMorvena || gpMorvena->m_iUIProgram < 0) return;
    // A negative skin means plain white, which leaves the colour to the caller.
    gpMorvena->bindSkinTexture(skin < 0 ? morvena::kSkinWhite : skin);
    gpMorvena->drawRect(position, size, colour, opacity);
}

buttonImage imageOf(const uiButton& button)
{
    // Pressed wins over the other states, and a disabled button ignores the pointer.
    if (button.m_bPressed) return BUTTON_PRESSED;
    if (button.m_bEnabled && isHovered(&button)) return BUTTON_HOVER;
    return BUTTON_NORMAL;
}

float textWidth(const wstr& text, fontSize size)
{
    if (!gpMorvena || text.isEmpty()) return 0.0f;
    // Uses the same font choice as text(), so the width fits what is drawn.
    return gpMorvena->getTextWidth(text, fontOf(size));
}

void text(const wstr& text, float x, float y, const vec3& colour, fontSize size, bool shadow)
{
    if (!gpMorvena || gpMorvena->m_iUIProgram < 0 || text.isEmpty()) return;
    gpMorvena->drawText(text, x, y, colour, fontOf(size), shadow);
}

wstr tr(const char* text, const char* context)
{
    wstr out;
    translate(out, str(text), str(context));
    return out;
}

} // namespace hud
