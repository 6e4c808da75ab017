/*
 * Paints the world map from back to front each frame: the darkened surround and map picture, the
 * route strips, the town markers and names with the trip pins over them, the panel texts, and last
 * whatever the base box draws. Nearly everything goes through the hud helpers in screen pixels.
 * The route strips instead use their own GL program, vertex array and buffer, made on the first
 * frame that can draw them and refilled when a flag says the vertices changed. Colours, texts and
 * icon kinds are asked of the map's const queries, so drawing leaves towns, deals and trips as
 * they were.
 */
#include "trade/ui_world_map.h"

#include <SDL.h>

#include "app/gl_program.h"
#include "app/morvena.h"
#include "hud/hud_drawing.h"
#include "platform/gl_functions.h"
#include "settings/settings.h"
#include "world/world_seams.h"

namespace {

// The strips are sent as raw bytes and read with a stride of one vec2, so padding or a wider
// member would shift every vertex after the first.
static_assert(sizeof(vec2) == 2 * sizeof(float), "route vertices are two floats");

// Screen pixels placed by MVP at depth 0, filled with one colour a route.
const char* const kRouteVertexSource =
    "#version 430 core\nuniform mat4 MVP; in vec2 in_vPosition; void main() { gl_Position = MVP * "
    "vec4(in_vPosition, 0.0, 1.0); }";
const char* const kRouteFragmentSource =
    "#version 430 core\nuniform vec3 u_vColor; out vec4 outColor; void main() { outColor = vec4(u_vColor, 1.0); }";

const vec3 kSelectedTownName{0.7f, 0.0f, 0.0f};
const vec3 kHoveredTownName{0.5f, 0.0f, 0.0f};

// Indexed by worldMapRouteIcon, so the order must follow that enum; a new kind also needs the
// upper bound in drawRouteIcon raised.
const char* const kRouteIconImages[] = {
    "ui_worldmap_messenger.png",    "ui_worldmap_wagon.png", "ui_worldmap_shepherd.png",
    "ui_worldmap_horse_trader.png", "ui_worldmap_boat.png",  "ui_worldmap_sheep_trader.png",
};

// The large picture is chosen once, by the scale of the first frame drawn.
const char* mapPictureName(float scale)
{
    // A scale of exactly 1 still takes the smaller picture, while 1.25 takes the large one.
    static const char* const name = scale <= 1.0f ? "ui_worldmap1080.png" : "ui_worldmap4k.png";
    return name;
}

} // namespace

void uiWorldMap::draw()
{
    if (!m_bVisible) return;
    drawMap();
    drawRoutes();
    drawTownsAndTrips();
    drawPanel();
    uiBox::draw();
}

void uiWorldMap::drawMap()
{
    // The black rectangle spans the whole box but the picture only the frame, so what lies around
    // the frame stays darkened.
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.5f);
    hud::image(hud::texture(mapPictureName(hud::scale())), m_vFramePosition, m_vFrameSize);
}

void uiWorldMap::drawTownsAndTrips()
{
    const int marker = hud::texture("ui_worldmap_town.png");
    const int selectedMarker = hud::texture("ui_worldmap_town_selected.png");
    for (const worldMapTown& town : m_aTowns) {
        const vec2 point = m_vFramePosition + town.m_vPosition;
        const bool selected = town.m_iIndex == m_iSelectedTown;
        // The offset is about half the marker's size, which centres it on the town: at scale 1 a
        // town at (500, 300) gets a picture from (460, 270) to (539, 331).
        hud::image(selected ? selectedMarker : marker, point - vec2(scaled(40), scaled(30)),
                   vec2(scaled(79), scaled(61)));
    }
    // Names take a second pass so that no neighbouring town's marker can cover them.
    for (const worldMapTown& town : m_aTowns) {
        const vec2 point = m_vFramePosition + town.m_vPosition;
        // Selection is tested first, so a selected town keeps its colour while the pointer is over
        // it.
        const vec3 colour = town.m_iIndex == m_iSelectedTown  ? kSelectedTownName
                            : town.m_iIndex == m_iHoveredTown ? kHoveredTownName
                                                              : hud::kBlack;
        hud::text(town.m_sName, point.x - hud::textWidth(town.m_sName) * 0.5f, point.y - scaled(3), colour);
    }
    // A trip without a route has no place on the map.
    for (const worldMapTrip& trip : m_aMessengers) {
        if (!hasRoute(trip)) continue;
        const worldMapRoute& route = m_aRoutes[trip.m_iRoute];
        drawRouteIcon(route.getPointAt(trip.m_flProgress), route.m_bRiver ? ROUTE_ICON_BOAT : ROUTE_ICON_MESSENGER);
    }
    for (const worldMapTrip& trip : m_aCaravans) {
        // The icon depends on the deal, so a caravan needs one as well as a route.
        // getCaravanTooltip makes the same test, which keeps undrawn caravans from answering the
        // pointer.
        if (!trip.m_pDeal || !hasRoute(trip)) continue;
        drawRouteIcon(m_aRoutes[trip.m_iRoute].getPointAt(trip.m_flProgress), caravanIconKind(*trip.m_pDeal));
    }
}

// 15 is half of ROUTE_ICON_SIZE, which centres the picture over the tip. At scale 1 a tip at (200,
// 300) gives the corner (185, 233).
vec2 uiWorldMap::routeIconCorner(const vec2& point) const { return point - vec2(scaled(15), scaled(67)); }

void uiWorldMap::drawRouteIcon(const vec2& point, const int& kind)
{
    // Keeps the index inside kRouteIconImages; an unknown kind draws neither pin nor picture.
    if (kind < 0 || kind > ROUTE_ICON_SHEEP_TRADER) return;
    hud::image(hud::texture("ui_worldmap_location.png"), point - vec2(scaled(40), scaled(78)),
               vec2(scaled(80), scaled(80)));
    hud::image(hud::texture(kRouteIconImages[kind]), routeIconCorner(point),
               vec2(scaled(ROUTE_ICON_SIZE), scaled(ROUTE_ICON_SIZE)));
}

void uiWorldMap::drawPanel()
{
    for (const worldMapPanelText& t : panelTexts())
        hud::text(t.m_sText, t.m_vAt.x, t.m_vAt.y, t.m_vColour, static_cast<hud::fontSize>(t.m_iFont));
}

void uiWorldMap::createRouteProgram()
{
    unsigned program = 0;
    createShaderProgram(program, kRouteVertexSource, kRouteFragmentSource);
    m_iRouteProgram = static_cast<int>(program);
    glGenVertexArrays(1, &m_iRouteVAO);
    glBindVertexArray(m_iRouteVAO);
    glGenBuffers(1, &m_iRouteVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_iRouteVBO);
    // Reserves 1000 vertices of 8 bytes, 8000 bytes in all, without contents; uploadRouteVertices
    // fills them later.
    glBufferData(GL_ARRAY_BUFFER, ROUTE_VERTEX_CAPACITY * sizeof(vec2), nullptr, GL_STATIC_DRAW);
    const int position = getAttribLocation(program, str("in_vPosition"));
    if (position >= 0) {
        // The vertex array records whichever buffer is bound at this call, so the buffer has to be
        // bound before it.
        glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, sizeof(vec2), nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(position));
    }
    glBindVertexArray(0);
    // A new buffer starts empty.
    m_bRouteUploadDue = true;
}

void uiWorldMap::deleteRouteProgram()
{
    // The names belong to the context they were made in; without one they went with it.
    if (m_iRouteProgram < 0 || !SDL_GL_GetCurrentContext()) return;
    glDeleteBuffers(1, &m_iRouteVBO);
    glDeleteVertexArrays(1, &m_iRouteVAO);
    glDeleteProgram(static_cast<GLuint>(m_iRouteProgram));
    // Back to -1, so a second call does nothing and the next drawRoutes builds everything anew.
    m_iRouteProgram = -1;
    m_iRouteVAO = m_iRouteVBO = 0;
}

void uiWorldMap::uploadRouteVertices()
{
    // Replaces the start of the buffer without resizing it, so the strips together must stay
    // within ROUTE_VERTEX_CAPACITY.
    seams::gpu().bufferSubData(m_iRouteVBO, 0, static_cast<size_t>(m_aRouteVertices.size()) * sizeof(vec2),
                               m_aRouteVertices.data());
    m_bRouteUploadDue = false;
}

void uiWorldMap::drawRoutes()
{
    // When this returns early the upload flag keeps its value, so a pending upload waits for a
    // frame that can draw.
    if (!gpMorvena || gpMorvena->m_iUIProgram < 0 || !SDL_GL_GetCurrentContext()) return;
    if (m_iRouteProgram < 0) createRouteProgram();
    // Comes after the creation above, which raises the flag for its empty buffer.
    if (m_bRouteUploadDue) uploadRouteVertices();
    const auto program = static_cast<GLuint>(m_iRouteProgram);
    glUseProgram(program);
    glBindVertexArray(m_iRouteVAO);
    // Screen pixels, y down, to clip space.
    const float w = hud::screenWidth(), h = hud::screenHeight();
    // Column by column, as GL reads it. On a 1920 by 1080 screen pixel (480, 270) becomes x = 480
    // * 2 / 1920 - 1 = -0.5 and y = 1 - 270 * 2 / 1080 = 0.5.
    const float mvp[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(getUniformLocation(program, str("MVP")), 1, GL_FALSE, mvp);
    const int colourAt = getUniformLocation(program, str("u_vColor"));
    if (gSettings.bMultisampling) glEnable(GL_MULTISAMPLE);
    for (int i = 0; i < m_aRoutes.size(); ++i) {
        const worldMapRoute& route = m_aRoutes[i];
        if (route.m_iVertexCount <= 0) continue;
        const vec3 colour = routeColour(i);
        glUniform3f(colourAt, colour.x, colour.y, colour.z);
        // All strips share one buffer, so each is drawn from its own first vertex; separate calls
        // also keep neighbouring strips from being joined.
        glDrawArrays(GL_TRIANGLE_STRIP, route.m_iFirstVertex, route.m_iVertexCount);
    }
    glDisable(GL_MULTISAMPLE);
    glBindVertexArray(0);
}
