/*
 * Paints the level's terrain once into an offscreen paper map, then draws the changing parts,
 * building ground and the view wedge, over the panel that shows it. One shader program does all of
 * this, switched by its mode uniform. generateMinimap must run before the paper is shown or used
 * in a map shot, and it also stores the image as a preview file if the level has none. The
 * geometry and file functions need no OpenGL context; the drawing functions return early without
 * one and put the caller's viewport back when done.
 */
#include "render/minimap.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>

#include "assets/asset_file_io.h"
#include "core/log.h"
#include "platform/gl_functions.h"
#include "render/programs/program_builder.h"
#include "save/level_settings.h"
#include "world/map_view.h"

namespace {

constexpr float kWedgeLength = 1000.0f;
constexpr float kWedgeEyeOpacity = 0.5f;

// The widget logs a missing uniform once, not on every frame.
int minimapUniform(uint32_t program, const char* name)
{
    const int location = glGetUniformLocation(program, name);
    static bool logged = false;
    if (location == -1 && !logged) {
        logged = true;
        logLine("uniform not found: %s", name);
    }
    // OpenGL ignores a value set at location -1, so callers can use the result without a check.
    return location;
}

void drawTerrainForMinimap(uiMapView& world)
{
    glBindVertexArray(world.m_iTerrainVAO);
    // The index buffer binding belongs to the vertex array, so the array has to be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, world.m_iTerrainIBO);
    for (const terrainChunk& chunk : world.m_aChunks) {
        if (chunk.m_iIndexCount <= 0) continue;
        // With an index buffer bound, the last argument is an offset in bytes and not an address:
        // a first index of 1000 becomes 4000.
        glDrawElements(GL_TRIANGLE_STRIP, chunk.m_iIndexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(chunk.m_iFirstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
}

// Loading a texture binds it to the active unit, so all three are loaded
// before any is bound: a first level start would otherwise paint the paper
// with the water.
void bindPaperImages(uiMapView& world)
{
    // The position in this list is the texture unit. generateMinimap sets the water sampler to 1
    // and the forest sampler to 2, so the order must match there.
    const char* const names[] = {"ui_minimap_paper_bg.png", "ui_minimap_water.png", "ui_minimap_forest.png"};
    int textures[3];
    for (int unit = 0; unit < 3; ++unit) textures[unit] = world.loadTexture(str(names[unit]), false, false);
    // A failed load gives a negative number; texture 0 is bound then, so no texture from earlier
    // drawing stays on the unit.
    for (int unit = 0; unit < 3; ++unit)
        bindTextureToUnit(unit, GL_TEXTURE_2D, textures[unit] < 0 ? 0u : static_cast<uint32_t>(textures[unit]));
}

// The buildings' ground in black, one draw for the whole town.
void drawBuildingsGround(uiMapView& world, int modeUniform)
{
    // Static to keep its memory from one call to the next; minimapOutlineTriangles clears the old
    // content.
    static std::vector<minimapVertex> outline;
    minimapOutlineTriangles(world.m_aOccupiedSpace, outline);
    if (outline.empty()) return;
    glUniform1i(modeUniform, MINIMAP_BLACK);
    glBindVertexArray(world.m_iMinimapOutlineVAO);
    glBindBuffer(GL_ARRAY_BUFFER, world.m_iMinimapOutlineVBO);
    // The buffer is allocated anew each time because the number of triangles changes with the
    // town. The array and the buffer stay bound, and both callers unbind them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(outline.size() * sizeof(minimapVertex)), outline.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(outline.size()));
}

} // namespace

// An empty path means that the name was refused, and callers must test for it. The folder has to
// end in a separator: "data/" and "river" give "data/maps/river.minimap".
str minimapCachePath(const str& folder, const str& level)
{
    if (!isSafeLevelName(level)) return str();
    return folder + str("maps/") + level + str(".minimap");
}

minimapCacheResult writeMinimapCache(const str& folder, const str& level, const std::vector<uint8_t>& pixels,
                                     std::string& error)
{
    const str path = minimapCachePath(folder, level);
    if (path.isEmpty()) {
        error = std::string("\"") + level.c_str() + "\" is not a level name";
        return MINIMAP_CACHE_REFUSED;
    }
    std::error_code ec;
    const std::filesystem::path target(path.c_str());
    // An existing file is kept before the image is even looked at, so an incomplete image is
    // reported just when there is something to write.
    if (std::filesystem::exists(target, ec)) return MINIMAP_CACHE_KEPT;
    if (pixels.size() != static_cast<size_t>(kMinimapPixelBytes)) {
        error = "the minimap image is not complete";
        return MINIMAP_CACHE_FAILED;
    }
    // The file is a four-byte header in the machine's own byte order, followed directly by the
    // pixels.
    std::vector<uint8_t> bytes(4 + pixels.size());
    const int32_t header = kMinimapCacheHeader;
    std::memcpy(bytes.data(), &header, 4);
    std::memcpy(bytes.data() + 4, pixels.data(), pixels.size());
    if (!writeFileReplacing(target, std::span<const uint8_t>(bytes), error)) return MINIMAP_CACHE_FAILED;
    return MINIMAP_CACHE_WRITTEN;
}

void minimapOutlineTriangles(const chunk_array<occupiedSpace>& spaces, std::vector<minimapVertex>& out)
{
    out.clear();
    for (const occupiedSpace& space : spaces) {
        if (space.m_bPath) continue;
        const chunk_array<vec3>& p = space.m_aPolygon;
        // Fans out from the first corner: four corners give the triangles 0-1-2 and 0-2-3, and
        // fewer than three corners give none. This fills the outline exactly when the polygon is
        // convex.
        for (int i = 1; i + 1 < p.size(); ++i) {
            out.push_back({p[0], 1.0f});
            out.push_back({p[i], 1.0f});
            out.push_back({p[i + 1], 1.0f});
        }
    }
}

// Yaw 0 looks towards negative z: an eye at the origin gives corners at x -500 and 500, both at z
// -1000. Yaw 90 looks towards negative x. The eye's height is dropped, and the opacity fades to 0
// at the far corners.
std::array<minimapVertex, 3> minimapViewWedge(const vec3& eye, float yawDegrees)
{
    const float a = yawDegrees * static_cast<float>(M_PI) / 180.0f;
    const float fx = -std::sin(a), fz = -std::cos(a);
    const float rx = std::cos(a), rz = -std::sin(a);
    const auto corner = [&](float side) {
        return vec3(eye.x + kWedgeLength * (fx + side * rx), 0.0f, eye.z + kWedgeLength * (fz + side * rz));
    };
    return {minimapVertex{vec3(eye.x, 0.0f, eye.z), kWedgeEyeOpacity}, minimapVertex{corner(-0.5f), 0.0f},
            minimapVertex{corner(0.5f), 0.0f}};
}

std::array<int, 4> minimapViewport(const vec2& areaPosition, const vec2& areaSize, float windowHeight)
{
    const int x = static_cast<int>(std::lround(areaPosition.x));
    const int w = static_cast<int>(std::lround(areaSize.x));
    const int h = static_cast<int>(std::lround(areaSize.y));
    // OpenGL counts y from the bottom of the window, the HUD from the top. In a window 1080 high,
    // an area at y 800 with height 200 starts at 1080 - 1000 = 80.
    const int y = static_cast<int>(std::lround(windowHeight - (areaPosition.y + areaSize.y)));
    return {x, y, w, h};
}

void uiMapView::generateMinimap()
{
    if (m_iMinimapProgram == 0 || m_iMinimapFBO == 0 || m_iTerrainVAO == 0 || !SDL_GL_GetCurrentContext()) return;
    GLint previous[4];
    glGetIntegerv(GL_VIEWPORT, previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_iMinimapFBO);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_iMinimapProgram);
    glUniform1i(findUniform(m_iMinimapProgram, "mode"), MINIMAP_PAPER);
    glUniform1i(findUniform(m_iMinimapProgram, "texture_water"), 1);
    glUniform1i(findUniform(m_iMinimapProgram, "texture_forest"), 2);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, kMinimapImageSide, kMinimapImageSide);
    bindPaperImages(*this);
    glActiveTexture(GL_TEXTURE0);
    drawTerrainForMinimap(*this);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    const str path = minimapCachePath(m_sMapFolder, m_sMapLevel);
    std::error_code ec;
    // Reading pixels back makes the program wait for the graphics card, so it is skipped when the
    // file is already there.
    if (!path.isEmpty() && !std::filesystem::exists(std::filesystem::path(path.c_str()), ec)) {
        std::vector<uint8_t> pixels(static_cast<size_t>(kMinimapPixelBytes));
        // Rows are packed without padding, so that the data fits the buffer exactly; 4 is OpenGL's
        // default and is set again afterwards. The offscreen buffer must still be bound for this
        // read.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kMinimapImageSide, kMinimapImageSide, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        std::string error;
        // The preview is a convenience for the level list: the level starts
        // whether or not it could be kept.
        if (writeMinimapCache(m_sMapFolder, m_sMapLevel, pixels, error) == MINIMAP_CACHE_FAILED)
            logLine("WARNING: the minimap of %s was not kept: %s", m_sMapLevel.c_str(), error.c_str());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(previous[0], previous[1], previous[2], previous[3]);
}

void drawMinimapOverlay(uiMapView& world, const vec2& areaPosition, const vec2& areaSize, float windowHeight)
{
    if (world.m_iMinimapProgram == 0 || !SDL_GL_GetCurrentContext()) return;
    GLint previous[4];
    glGetIntegerv(GL_VIEWPORT, previous);
    const std::array<int, 4> area = minimapViewport(areaPosition, areaSize, windowHeight);
    glViewport(area[0], area[1], area[2], area[3]);
    glDisable(GL_CULL_FACE);
    glUseProgram(world.m_iMinimapProgram);
    const int mode = minimapUniform(world.m_iMinimapProgram, "mode");

    drawBuildingsGround(world, mode);

    vec3 eye;
    world.getCameraEyePosition(eye);
    const std::array<minimapVertex, 3> wedge = minimapViewWedge(eye, world.m_vCameraAngles.y);
    glUniform1i(mode, MINIMAP_WEDGE);
    glBindVertexArray(world.m_iMinimapVAO);
    glBindBuffer(GL_ARRAY_BUFFER, world.m_iMinimapVBO);
    // Replaces the content without allocating, so the buffer must already have room for three
    // vertices.
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(wedge), wedge.data());
    // The wedge needs blending, as its opacity runs from 0.5 at the eye to 0 at its far edge.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glViewport(previous[0], previous[1], previous[2], previous[3]);
    glEnable(GL_CULL_FACE);
}

// Returns false without touching pixels when it cannot draw. On success pixels holds RGBA rows,
// the bottom row first, as OpenGL delivers them.
bool drawMapShot(uiMapView& world, std::vector<uint8_t>& pixels)
{
    if (world.m_iMapShotFBO == 0 || world.m_iMinimapProgram == 0 || !SDL_GL_GetCurrentContext()) return false;
    GLint previous[4];
    glGetIntegerv(GL_VIEWPORT, previous);
    // Remembered because the caller may be drawing into a framebuffer other than the window's.
    GLint previousFrameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFrameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, world.m_iMapShotFBO);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The buildings alone would be a few black specks on nothing: the level's
    // paper map goes under them, as the minimap panel shows it.
    if (world.m_iMinimapFBO != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, world.m_iMinimapFBO);
        glBlitFramebuffer(0, 0, kMinimapImageSide, kMinimapImageSide, 0, 0, kMapShotImageSide, kMapShotImageSide,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Binds the shot for reading again too; otherwise glReadPixels below would still read from
        // the minimap's buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, world.m_iMapShotFBO);
    }
    glViewport(0, 0, kMapShotImageSide, kMapShotImageSide);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(world.m_iMinimapProgram);
    drawBuildingsGround(world, minimapUniform(world.m_iMinimapProgram, "mode"));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    pixels.resize(static_cast<size_t>(kMapShotPixelBytes));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kMapShotImageSide, kMapShotImageSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFrameBuffer));
    glViewport(previous[0], previous[1], previous[2], previous[3]);
    return true;
}
