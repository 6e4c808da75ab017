/*
 * Builds and tears down what the interface draws with: fonts, skin textures, theme colours, a
 * shared quad and the shader program. createInterface runs the steps in a fixed order, because the
 * fonts use the bounded scale and the shader setup uses the quad's buffers; a failed font load
 * ends the program. The GL calls need a current context. freeInterface releases postponed boxes,
 * languages and fonts, and shuts FreeType down last.
 */
#include "app/morvena.h"

#include "app/gl_program.h"
#include "app/localisation.h"
#include "app/ui/ui_main_frame.h"
#include "app/ui_gl.h"
#include "app/ui_program.h"
#include "core/log.h"
#include "core/number_text.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// clang-format off
const char* const kSkinFiles[morvena::kSkinImageCount] = {
    "morvena/button.png",           "morvena/button_hover.png",     "morvena/button_pressed.png",
    "morvena/radio0.png",           "morvena/radio0_hover.png",     "morvena/radio1.png",
    "morvena/check.png",            "morvena/checkbox.png",         "morvena/checkbox_pressed.png",
    "morvena/checkbox_hover.png",   "morvena/slidebar.png",         "morvena/scrollbar_bg.png",
    "morvena/scrollbar_handle.png", "morvena/scrollbar_decor.png",
};
// clang-format on

const char* const kRegularFont = "fonts/Arsenal-Regular.ttf";
const char* const kTitleFont = "fonts/Vollkorn-SemiBold.ttf";

int pixels(float size) { return static_cast<int>(size); }

} // namespace

float boundUIScale(float requested)
{
    // Every comparison with NaN is false, so clamp would let it through and it would spread into
    // all scaled sizes.
    if (std::isnan(requested)) return 1.0f;
    return std::clamp(requested, kMinUIScale, kMaxUIScale);
}

void morvena::createInterface()
{
    m_flUIScale = boundUIScale(m_flUIScale);
    // The language starts without records; loadLanguage fills it later and finds it by this name.
    // English has no object, a null m_pLanguage stands for it.
    m_aLanguages.push(new language(str("Ukrainian")));
    // Core texts (ages and the like) translate through the current language.
    setTranslateHook(&::translate);
    if (!loadFonts()) {
        showErrorMessage("Error", "The game's fonts could not be loaded from the folder \"fonts\". "
                                  "Reinstall the game and start it again.");
        std::exit(1);
    }
    loadSkin();
    setThemeColors();
    createUnitQuad();
    createUIProgram();
    m_pRoot =
        new uiMainFrame(vec2(0, 0), vec2(static_cast<float>(m_iScreenWidth), static_cast<float>(m_iScreenHeight)));
}

void morvena::freeInterface()
{
    freeDeferredBoxes();
    // Unhooked before the languages go, so core code no longer translates through them while they
    // are deleted.
    setTranslateHook(nullptr);
    for (language* lang : m_aLanguages) delete lang;
    m_aLanguages.clear();
    m_pLanguage = nullptr;
    for (font* f : m_aExtraFonts) delete f;
    m_aExtraFonts.clear();
    // FreeType destroys its remaining faces together with the library, so the fonts must be closed
    // before FT_Done_FreeType.
    for (font* f : {&m_fontHeading, &m_fontTitle, &m_fontBig, &m_fontSmall}) f->close();
    if (m_ftLibrary) FT_Done_FreeType(m_ftLibrary);
    m_ftLibrary = nullptr;
}

bool morvena::loadFonts()
{
    logLine("FT_Init_FreeType");
    if (!m_ftLibrary && FT_Init_FreeType(&m_ftLibrary) != 0) {
        m_ftLibrary = nullptr;
        logLine("ERROR: FreeType could not be initialised");
        return false;
    }
    const float s = m_flUIScale;
    bool ok = m_fontSmall.load(m_ftLibrary, kRegularFont, pixels(12 * s), pixels(12 * s), 12, s);
    // Pixel sizes are cut to whole numbers: at scale 1.5 this font gets 15 * 1.5 + 2 = 24.5, so
    // 24, and the title font gets 36 by 39. The load stands before "&& ok" so that each font is
    // still tried after an earlier one failed.
    ok = m_fontBig.load(m_ftLibrary, kRegularFont, pixels(15 * s + 2), pixels(15 * s + 2), 15, s) && ok;
    ok = m_fontTitle.load(m_ftLibrary, kTitleFont, pixels(23 * s + 2), pixels(25 * s + 2), 25, s) && ok;
    ok = m_fontHeading.load(m_ftLibrary, kTitleFont, pixels(18 * s), pixels(18 * s), 18, s) && ok;
    if (ok) logLine("fonts loaded");
    return ok;
}

// The returned font belongs to m_aExtraFonts and is deleted by freeInterface, so callers must not
// delete it. The pixel sizes are used as given; unlike in loadFonts, the caller has to apply the
// UI scale to them.
font* morvena::addExtraFont(const char* path, int pixelWidth, int pixelHeight, int nominalSize)
{
    if (!m_ftLibrary && FT_Init_FreeType(&m_ftLibrary) != 0) m_ftLibrary = nullptr;
    font* f = new font();
    f->load(m_ftLibrary, path, pixelWidth, pixelHeight, nominalSize, m_flUIScale);
    m_aExtraFonts.push(f);
    return f;
}

void morvena::loadSkin()
{
    m_aSkinTextures.clear();
    for (const char* file : kSkinFiles) m_aSkinTextures.push(loadSkinTexture(wstr(file)));
    // Plain rectangles, the selection and the caret sample this one white
    // texel; without mipmaps it must not ask for a mipmap filter.
    static const unsigned char white[4] = {255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Pushed after the loop, so the white texture has index kSkinImageCount, right behind the skin
    // images. Reordering kSkinFiles changes the index of the images.
    m_aSkinTextures.push(static_cast<int>(texture));
}

void morvena::setThemeColors()
{
    m_vButtonColor = vec3(0.7421875f, 0.68359375f, 0.58203125f);
    m_vButtonHoverColor = vec3(0.7421875f, 0.68359375f, 0.58203125f);
    m_vButtonPressedColor = vec3(0.3671875f, 0.27734375f, 0.15234375f);
    m_vButtonTextColor = vec3(0.0390625f, 0.0390625f, 0.0390625f);
    m_vButtonDisabledTextColor = vec3(0.3125f, 0.3125f, 0.3125f);
    m_vCheckBoxTextColor = vec3(0.0f, 0.0f, 0.0f);
    m_vRadioTextColor = vec3(0.0f, 0.0f, 0.0f);
}

void morvena::createUnitQuad()
{
    logLine("m_iQuadVAO");
    // Only the buffer is filled here. The attribute layout waits for createUIProgram, because the
    // attribute locations come from the linked program.
    glGenVertexArrays(1, &m_iQuadVAO);
    glBindVertexArray(m_iQuadVAO);
    glGenBuffers(1, &m_iQuadVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iQuadVBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof kUnitQuad, kUnitQuad, GL_STATIC_DRAW);
}

void morvena::createUIProgram()
{
    unsigned program = 0;
    createShaderProgram(program, kUIVertexShader, kUIFragmentShader);
    m_iUIProgram = static_cast<int>(program);
    m_iColorLoc = getUniformLocation(program, str("color"));
    m_iOpacityLoc = getUniformLocation(program, str("opacity"));
    m_iRectLoc = getUniformLocation(program, str("rect"));
    m_iSizeLoc = getUniformLocation(program, str("size"));
    m_iBorderLoc = getUniformLocation(program, str("border"));
    m_iTypeLoc = getUniformLocation(program, str("type"));
    // glVertexAttribPointer records the bound array buffer in the bound vertex array, so both must
    // be the quad's own here.
    glBindVertexArray(m_iQuadVAO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iQuadVBO);
    const int position = getAttribLocation(program, str("position"));
    const int texcoord = getAttribLocation(program, str("texcoord"));
    // Each vertex is five floats, 20 bytes: three for the position, then two for the texture
    // coordinates, which therefore start at byte 12.
    constexpr GLsizei stride = 5 * sizeof(float);
    // GL reports -1 for an attribute the linked shader does not use; cast to GLuint it would
    // become an invalid index.
    if (position >= 0) {
        glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(position));
    }
    if (texcoord >= 0) {
        glVertexAttribPointer(static_cast<GLuint>(texcoord), 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(static_cast<GLuint>(texcoord));
    }
    // glUniform calls write to the program in use, so this must come before them. The sampler
    // reads texture unit 0, and opacity starts at fully opaque.
    glUseProgram(program);
    glUniform1i(getUniformLocation(program, str("u_texture")), 0);
    glUniform1f(m_iOpacityLoc, 1.0f);
}
