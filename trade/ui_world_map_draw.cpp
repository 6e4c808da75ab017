#include "trade/ui_world_map.h"

#include "app/morvena.h"
#include "hud/hud_drawing.h"

namespace {

const vec3 kSelectedTownName{0.7f, 0.0f, 0.0f};
const vec3 kHoveredTownName{0.5f, 0.0f, 0.0f};

const char* const kRouteIconImages[] = {
    "ui_worldmap_messenger.png",    "ui_worldmap_wagon.png", "ui_worldmap_shepherd.png",
    "ui_worldmap_horse_trader.png", "ui_worldmap_boat.png",  "ui_worldmap_sheep_trader.png",
};

// The large picture is chosen once, by the scale of the first frame drawn.
const char* mapPictureName(float scale)
{
    static const char* const name = scale <= 1.0f ? "ui_worldmap1080.png" : "ui_worldmap4k.png";
    return name;
}

} // namespace

void uiWorldMap::draw()
{
    if (!m_bVisible) return;
    drawMap();
    drawTownsAndTrips();
    drawPanel();
    uiBox::draw();
}

void uiWorldMap::drawMap()
{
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
        hud::image(selected ? selectedMarker : marker, point - vec2(scaled(40), scaled(30)),
                   vec2(scaled(79), scaled(61)));
    }
    for (const worldMapTown& town : m_aTowns) {
        const vec2 point = m_vFramePosition + town.m_vPosition;
        const vec3 colour = town.m_iIndex == m_iSelectedTown  ? kSelectedTownName
                            : town.m_iIndex == m_iHoveredTown ? kHoveredTownName
                                                              : hud::kBlack;
        hud::text(town.m_sName, point.x - hud::textWidth(town.m_sName) * 0.5f, point.y - scaled(3), colour);
    }
    // A trip without a route has no place on the map.
    for (const worldMapTrip& trip : m_aMessengers) {
        if (trip.m_iRoute < 0 || trip.m_iRoute >= m_aRoutes.size()) continue;
        const worldMapRoute& route = m_aRoutes[trip.m_iRoute];
        drawRouteIcon(route.getPointAt(trip.m_flProgress), route.m_bRiver ? ROUTE_ICON_BOAT : ROUTE_ICON_MESSENGER);
    }
    for (const worldMapTrip& trip : m_aCaravans) {
        if (!trip.m_pDeal || trip.m_iRoute < 0 || trip.m_iRoute >= m_aRoutes.size()) continue;
        drawRouteIcon(m_aRoutes[trip.m_iRoute].getPointAt(trip.m_flProgress), caravanIconKind(*trip.m_pDeal));
    }
}

void uiWorldMap::drawRouteIcon(const vec2& point, const int& kind)
{
    if (kind < 0 || kind > ROUTE_ICON_SHEEP_TRADER) return;
    hud::image(hud::texture("ui_worldmap_location.png"), point - vec2(scaled(40), scaled(78)),
               vec2(scaled(80), scaled(80)));
    hud::image(hud::texture(kRouteIconImages[kind]), point - vec2(scaled(15), scaled(67)),
               vec2(scaled(30), scaled(30)));
}

void uiWorldMap::drawPanel()
{
    for (const worldMapPanelText& t : panelTexts())
        hud::text(t.m_sText, t.m_vAt.x, t.m_vAt.y, t.m_vColour, static_cast<hud::fontSize>(t.m_iFont));
}
