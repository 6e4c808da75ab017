/*
 * Builds the portrait program, its quad and the texture array of face layers. Each record of
 * m_aPortraitParts supplies the image for the layer of the same index: the drawing and its mask
 * are read from PNG files, reduced to two channels by faceLayerTexels and uploaded. The array is
 * cleared before the uploads and its mipmaps are made after them. The fragment stage then composes
 * a face from the layer numbers given as uniforms.
 */
#include "render/programs/portrait_program.h"

#include <memory>

#include "core/log.h"
#include "core/png.h"
#include "platform/gl_functions.h"
#include "platform/gl_texture_arrays.h"
#include "render/face_parts.h"
#include "render/programs/program_builder.h"
#include "render/programs/shader_common.h"
#include "world/map_view.h"

namespace {

// The quad's corners are at -1 and 1, so u_vRect holds the centre in xy and half the size in zw,
// in clip space. A centre x of 0.5 with a z of 0.25 spans 0.25 to 0.75.
constexpr const char* kPortraitVertex = R"(
layout(location = 0) in vec3 in_vPos;
layout(location = 1) in vec2 in_vTexcoord;
uniform vec4 u_vRect;
out vec2 vTexcoord;
void main()
{
    gl_Position = vec4(in_vPos.x * u_vRect.z + u_vRect.x, in_vPos.y * u_vRect.w + u_vRect.y, 0.0, 1.0);
    vTexcoord = in_vTexcoord;
}
)";

// Neck, eyebrows, wrinkles and moustache are left out when their layer is -1; the other layers are
// sampled unconditionally and need a real number. The order matters: a cover mask removes only ink
// added before it, so hair hides neck and head but not the eyes. With 0.8 ink so far, a hair mask
// of 0.5 and hair ink of 0.3, the result is 0.3 + 0.3 = 0.6.
constexpr const char* kPortraitFragment = R"(
in vec2 vTexcoord;
uniform sampler2DArray u_textureArray;
uniform int u_iNeck;
uniform int u_iHead;
uniform int u_iHair;
uniform int u_iEyes;
uniform int u_iNose;
uniform int u_iLips;
uniform int u_iMoustache;
uniform int u_iWrinkles;
uniform int u_iEyebrows;
uniform float u_flWrinklesAmt;
uniform float u_flOpacity;
out vec4 outColor;
vec2 layer(int n)
{
    return texture(u_textureArray, vec3(vTexcoord, float(n))).rg;
}
void main()
{
    float i = 0.0;
    if (u_iNeck != -1)
        i += layer(u_iNeck).r;
    i += layer(u_iHead).r;
    vec2 hair = layer(u_iHair);
    i = max(0.0, i - hair.g);
    i += hair.r;
    i += layer(u_iEyes).r;
    if (u_iEyebrows != -1)
        i += layer(u_iEyebrows).r;
    i += layer(u_iNose).r;
    if (u_iWrinkles != -1)
        i += layer(u_iWrinkles).r * u_flWrinklesAmt;
    i += layer(u_iLips).r;
    if (u_iMoustache != -1) {
        vec2 moustache = layer(u_iMoustache);
        i = max(0.0, i - moustache.g * 0.9);
        i += moustache.r;
    }
    outColor = vec4(0.0, 0.0, 0.0, i * u_flOpacity);
}
)";

// Indexed by face part kind, so the order must follow facePart's kinds; a swapped pair would send
// one part's layer number to another part's uniform.
const char* const kLayerUniforms[facePart::KIND_COUNT] = {
    "u_iNeck", "u_iHead", "u_iHair", "u_iEyes", "u_iNose", "u_iLips", "u_iMoustache", "u_iWrinkles", "u_iEyebrows"};

// Position and texture coordinates of the quad's corners, one strip.
constexpr float kQuad[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};

// Owns the pixels of one decoded image and frees them with delete[], so loadPng has to hand over
// an array made with new[]. The pointer stays null unless loading succeeds.
struct pngPixels {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char[]> pixels;
    bool load(const std::string& path)
    {
        unsigned char* raw = nullptr;
        if (!loadPng(wstr(path.c_str()), width, height, channels, raw)) return false;
        pixels.reset(raw);
        return true;
    }
};

bool isFaceImage(int width, int height, int channels, const unsigned char* pixels)
{
    return pixels && width == kFaceSide && height == kFaceSide && channels == 4;
}

// Needs the face texture array bound, as the upload goes to the current GL_TEXTURE_2D_ARRAY.
// Records beyond FACE_LAYER_COUNT are ignored.
void uploadFaceLayers(const chunk_array<facePart>& parts)
{
    std::vector<unsigned char> texels;
    // Every record has its own layer, so a drawing that cannot be used
    // leaves only its own layer empty.
    for (int n = 0; n < parts.size() && n < FACE_LAYER_COUNT; ++n) {
        const std::string name = "models/faces/" + facePartName(parts[n]);
        pngPixels drawing, mask;
        const bool drawn = drawing.load(name + ".png");
        const bool masked = mask.load(name + "-mask.png");
        std::string error;
        if (!drawn) {
            logLine("WARNING: face drawing %s.png cannot be read; its layer stays empty", name.c_str());
            continue;
        }
        // A mask that cannot be read counts as no mask, without a warning: the drawing is still
        // used and covers nothing. A mask that loads with the wrong size or channels rejects the
        // drawing too.
        if (!faceLayerTexels(drawing.width, drawing.height, drawing.channels, drawing.pixels.get(),
                             masked ? mask.width : 0, masked ? mask.height : 0, masked ? mask.channels : 0,
                             masked ? mask.pixels.get() : nullptr, texels, error)) {
            logLine("WARNING: face drawing %s: %s; its layer stays empty", name.c_str(), error.c_str());
            continue;
        }
        // The record's index is the layer offset, so the layer numbers set for the shader are
        // indices into the parts.
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, n, kFaceSide, kFaceSide, 1, GL_RG, GL_UNSIGNED_BYTE,
                        texels.data());
    }
}

} // namespace

// Both images are checked before texels is touched, so a refusal leaves the previous contents
// there and the caller must not upload them. Only the alpha channels are used; the colours of the
// drawing and mask are ignored.
bool faceLayerTexels(int width, int height, int channels, const unsigned char* pixels, int maskWidth, int maskHeight,
                     int maskChannels, const unsigned char* mask, std::vector<unsigned char>& texels,
                     std::string& error)
{
    if (!isFaceImage(width, height, channels, pixels)) {
        error = "not a 256 x 256 image with alpha";
        return false;
    }
    if (mask && !isFaceImage(maskWidth, maskHeight, maskChannels, mask)) {
        error = "its mask is not a 256 x 256 image with alpha";
        return false;
    }
    const size_t count = static_cast<size_t>(kFaceSide) * kFaceSide;
    // Zeroing also resets a vector reused from the last drawing, so green reads as no cover when
    // there is no mask.
    texels.assign(count * 2, 0);
    for (size_t i = 0; i < count; ++i) {
        // Four bytes per pixel go in and two come out: texel 10 takes byte 43 of each image and
        // fills bytes 20 and 21.
        texels[i * 2] = pixels[i * 4 + 3];
        if (mask) texels[i * 2 + 1] = mask[i * 4 + 3];
    }
    return true;
}

void uiMapView::createPortraitProgram()
{
    logProgramBuilder("createPortraitProgram");
    m_iPortraitProgram = buildProgram("portrait", std::string(shader::kVersion) + kPortraitVertex,
                                      std::string(shader::kVersion) + kPortraitFragment);
    setSamplerUnit(m_iPortraitProgram, "u_textureArray", 0);
    for (int k = 0; k < facePart::KIND_COUNT; ++k)
        m_portraitLocations.m_aiLayers[k] = findUniform(m_iPortraitProgram, kLayerUniforms[k]);
    m_portraitLocations.m_iRect = findUniform(m_iPortraitProgram, "u_vRect");
    m_portraitLocations.m_iWrinklesAmount = findUniform(m_iPortraitProgram, "u_flWrinklesAmt");
    m_portraitLocations.m_iOpacity = findUniform(m_iPortraitProgram, "u_flOpacity");

    glGenVertexArrays(1, &m_iPortraitVAO);
    glBindVertexArray(m_iPortraitVAO);
    glGenBuffers(1, &m_iPortraitVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iPortraitVBO);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    // Five floats make a 20-byte record, with the texture coordinates starting at byte 12.
    constexpr GLsizei stride = 5 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &m_iPortraitTextureArray);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_iPortraitTextureArray);
    // A row of 256 two-byte texels is 512 bytes, so the rows are read without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    // Layers without a drawing must read as no ink, not as whatever the
    // driver left there.
    const std::vector<unsigned char> empty(static_cast<size_t>(kFaceSide) * kFaceSide * 2 * FACE_LAYER_COUNT, 0);
    allocateMipmappedArray(GL_RG8, kFaceSide, FACE_LAYER_COUNT);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, kFaceSide, kFaceSide, FACE_LAYER_COUNT, GL_RG, GL_UNSIGNED_BYTE,
                    empty.data());
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at one edge of a drawing from picking up ink at the opposite edge.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    uploadFaceLayers(m_aPortraitParts);
    // Has to follow the uploads: the smaller levels are computed from level 0, and the minifying
    // filter reads them. A layer replaced later would need this again.
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    // Back to GL's default, which other texture uploads may count on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}
