#include "world/map_view.h"
#include "world/placement/ghost.h"

#include <cmath>

#include "app/localisation.h"
#include "app/morvena.h"
#include "hud/hud_drawing.h"
#include "hud/ui_agent_properties.h"
#include "hud/ui_build_bar.h"
#include "hud/ui_build_queue.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_control_panel.h"
#include "hud/ui_info_box.h"
#include "hud/ui_message_queue.h"
#include "hud/ui_mini_map.h"
#include "hud/ui_overlays_popup.h"
#include "hud/ui_state_bar.h"
#include "hud/ui_state_popups.h"
#include "hud/ui_tree_popup.h"
#include "menus/ui_help_dialog.h"
#include "menus/ui_main_menu.h"
#include "render/gl_context.h"
#include "settings/first_start.h"
#include "trade/ui_world_map.h"

namespace {

// One panel frame: where it sits on a screen of width W, height H and UI
// scale s, and what init does with it once it is made.
struct panelFrame {
    uiBox* uiMapView::*member;
    vec2 size;
    bool scaled;
    vec2 (*position)(float W, float H, float s);
    bool startsHidden; // what the panel's own constructor gives it
    bool hide;         // hidden by init after it is added
    bool toRoot;
    // The HUD class it is, when a UI system is there to make its buttons;
    // a plain frame otherwise (the front end needs the UI system's fonts).
    uiBox* (*hudMaker)(const vec2& position, const vec2& size) = nullptr;
};

uiBox* makeMainMenu(const vec2& p, const vec2& s) { return new uiMainMenu(p, s); }
uiBox* makeHelpDialog(const vec2& p, const vec2& s) { return new uiHelpDialog(p, s); }
uiBox* makeWorldMap(const vec2& p, const vec2& s) { return new uiWorldMap(p, s, *gpMap); }
uiBox* makeStateBar(const vec2& p, const vec2& s) { return new uiStateBar(p, s); }
uiBox* makeBuildQueue(const vec2& p, const vec2& s) { return new uiBuildQueue(p, s); }
uiBox* makeMessageQueue(const vec2& p, const vec2& s) { return new uiMessageQueue(p, s); }
uiBox* makeBuildingProperties(const vec2& p, const vec2& s) { return new uiBuildingProperties(p, s); }
uiBox* makeAgentProperties(const vec2& p, const vec2& s) { return new uiAgentProperties(p, s); }
uiBox* makeMiniMap(const vec2& p, const vec2& s) { return new uiMiniMap(p, s, nullptr); }
uiBox* makePopulationPopup(const vec2& p, const vec2& s) { return new uiPopulationPopup(p, s); }
uiBox* makeEconomyPopup(const vec2& p, const vec2& s) { return new uiEconomyPopup(p, s); }
uiBox* makeTreePopup(const vec2& p, const vec2& s) { return new uiTreePopup(p, s); }
uiBox* makeBuildBar(const vec2& p, const vec2& s)
{
    auto* bar = new uiBuildBar(p, s);
    bar->addCategories();
    return bar;
}

float r(float v) { return std::round(v); }

vec2 centred(float W, float H, float s, float halfW, float halfH)
{
    return vec2(W / 2 - r(halfW * s), H / 2 - r(halfH * s));
}

// Positions follow the panel art's anchors; the build bar and camp button
// are centred on unrounded offsets, the rest round to whole pixels.
// clang-format off
const panelFrame kWorldPanels[] = {
    {&uiMapView::m_pMainMenu, {503, 715}, true, [](float W, float H, float s) { return centred(W, H, s, 251.5f, 357.5f); }, false, false, false, makeMainMenu},
    {&uiMapView::m_pMiniMap, {hudFrame::kMiniMapWidth, hudFrame::kMiniMapHeight}, true, [](float, float H, float s) { return vec2(0, H - r(hudFrame::kMiniMapHeight * s)); }, false, true, false, makeMiniMap},
    {&uiMapView::m_pLevelEditorBar, {300, 42}, true, [](float W, float, float s) { return vec2(W / 2 - r(300 * s) / 2, r(60 * s)); }, false, true, false},
    {&uiMapView::m_pMessageLog, {503, 715}, true, [](float W, float H, float s) { return centred(W, H, s, 251.5f, 357.5f); }, false, true, false},
    {&uiMapView::m_pStateBar, {457, 42}, true, [](float W, float, float s) { return vec2(W / 2 - r(457 * s) / 2, 0); }, false, true, false, makeStateBar},
    {&uiMapView::m_pWorldMap, {1531, 886}, true, [](float W, float H, float s) { return centred(W, H, s, 765.5f, 443.0f); }, true, false, false, makeWorldMap},
    {&uiMapView::m_pBuildQueue, {84, 84}, true, [](float W, float, float s) { return vec2(W - r(110 * s), r(10 * s)); }, false, false, false, makeBuildQueue},
    {&uiMapView::m_pMessageQueue, {400, 0}, true, [](float W, float, float s) { return vec2(W / 2 - r(200 * s), r(50 * s)); }, false, false, false, makeMessageQueue},
    {&uiMapView::m_pBuildingProperties, {hudFrame::kBuildingPanelWidth, hudFrame::kBuildingPanelHeight}, true, [](float W, float H, float s) { return vec2(W, hudFrame::sidePanelTop(H, hudFrame::kBuildingPanelRise, s)); }, true, false, false, makeBuildingProperties},
    {&uiMapView::m_pAgentProperties, {hudFrame::kAgentPanelWidth, hudFrame::kAgentPanelHeight}, true, [](float W, float H, float s) { return vec2(W, hudFrame::sidePanelTop(H, hudFrame::kAgentPanelRise, s)); }, false, true, false, makeAgentProperties},
    // Centred, but on a narrow screen right of the minimap's button column.
    {&uiMapView::m_pBuildBar, {hudFrame::kBuildBarWidth, hudFrame::kBuildBarHeight}, true, [](float W, float H, float s) { return vec2(hudFrame::buildBarLeft(W, s), H - r(hudFrame::kBuildBarHeight * s)); }, false, true, false, makeBuildBar},
};
// clang-format on

// clang-format off
const panelFrame kLaterPanels[] = {
    {&uiMapView::m_pPopulationPopup, {390, 240}, true, [](float W, float, float s) { return vec2(W / 2 - r(100 * s), r(50 * s)); }, true, true, false, makePopulationPopup},
    {&uiMapView::m_pEconomyPopup, {230, 300}, true, [](float W, float, float s) { return vec2(W / 2 + r(100 * s), r(50 * s)); }, true, true, false, makeEconomyPopup},
    {&uiMapView::m_pTreePopup, {150, 80}, true, [](float, float, float) { return vec2(0, 0); }, true, true, false, makeTreePopup},
    {&uiMapView::m_pMilestoneDialog, {600, 400}, false, [](float W, float H, float) { return vec2(W / 2 - 300, H / 2 - 200); }, true, false, true},
    {&uiMapView::m_pHelpDialog, {715, 503}, true, [](float W, float H, float s) { return centred(W, H, s, 357.5f, 251.5f); }, true, false, true, makeHelpDialog},
};
// clang-format on

} // namespace

void uiMapView::onCampFounded()
{
    if (m_pBuildBar) m_pBuildBar->setVisible(true);
    if (m_pCopyButton) m_pCopyButton->setVisible(true);
}

void uiMapView::createPanels()
{
    const vec2 screen = m_pInput->screenSize();
    const float s = m_pInput->uiScale();
    const float W = screen.x, H = screen.y;
    uiBox* root = m_pRootBox ? m_pRootBox : (gpMorvena ? gpMorvena->getMainFrame() : nullptr);
    const bool withGL = glContextCurrent();

    const auto make = [&](const panelFrame& f) {
        uiBox* parent = f.toRoot ? root : this;
        if (!parent) return;
        const vec2 size = f.scaled ? vec2(r(f.size.x * s), r(f.size.y * s)) : f.size;
        const vec2 position = f.position(W, H, s);
        uiBox* box = f.hudMaker && gpMorvena ? f.hudMaker(position, size) : new uiBox(position, size);
        if (f.startsHidden) box->setVisible(false);
        parent->addChild(box);
        if (f.hide) box->setVisible(false);
        this->*f.member = box;
    };

    // The alerts float over the town, under every panel.
    if (gpMorvena) addChild(new uiAlertLayer(*this));
    for (const panelFrame& f : kWorldPanels) make(f);
    // The overlays popup follows the minimap but belongs to the world.
    if (auto* miniMap = dynamic_cast<uiMiniMap*>(m_pMiniMap)) addChild(miniMap->m_pOverlaysPopup);
    // The main menu keeps the state bar out of it; other dialogs take it in.
    m_pMainMenu->m_bCoverTopBar = true;
    if (gpMorvena) gpMorvena->m_pTopBar = m_pStateBar;
    m_pMessageQueue->m_bNoAutoScrollBars = true;

    // The two tool buttons are frames with their image and tooltip; their
    // clicks start the camp ghost and arm the copy tool.
    const vec2 campAt(W / 2 - 40 * s, H - r(84 * s)), campSize(r(80 * s), r(80 * s));
    uiBox* camp = nullptr;
    if (gpMorvena) {
        auto* button = new uiBuildBarButton(campAt, campSize, wstr());
        button->m_iIcon = hud::texture("buildbar_icons/camp_160.png");
        camp = button;
    } else {
        camp = new uiBox(campAt, campSize);
        if (withGL) camp->m_iTexture = loadTexture(str("buildbar_icons/camp_160.png"), false, true);
    }
    camp->setVisible(false);
    camp->setTooltip(translated("Choose a camp location"), wstr());
    camp->setOnClick([this](uiBox*) { pressCampButton(*this); });
    addChild(camp);
    m_pCampButton = camp;

    // The copy button stands left of the build bar; where the screen is so
    // narrow that the minimap's button column is there, right of it.
    const vec2 barPos = m_pBuildBar->m_vPosition;
    float copyX = barPos.x - r(41 * s);
    const float miniMapRight = m_pMiniMap->m_vPosition.x + m_pMiniMap->m_vSize.x;
    if (copyX < miniMapRight + r(5 * s)) copyX = barPos.x + m_pBuildBar->m_vSize.x + r(5 * s);
    auto* copy = new uiBox(vec2(copyX, barPos.y + r(3 * s)), vec2(r(36 * s), r(36 * s)));
    copy->setTooltip(translated("Copy a building"), wstr());
    if (withGL) copy->m_iTexture = loadTexture(str("ui_eyedrop.png"), false, false);
    copy->setOnClick([this](uiBox*) { toggleCopyTool(*this); });
    addChild(copy);
    copy->setVisible(false);
    m_pCopyButton = copy;

    // Economy, population, and a third page that is a frame for now.
    for (int page = 0; page < 3; ++page) {
        const vec2 framePosition = centred(W, H, s, 540.5f, 354.5f), frameSize(r(1081 * s), r(709 * s));
        uiBox* panel = nullptr;
        if (gpMorvena) {
            auto* control = new uiControlPanel(framePosition, frameSize);
            control->m_iPage = page;
            if (page == uiControlPanel::ECONOMY) control->build();
            panel = control;
        } else {
            panel = new uiBox(framePosition, frameSize);
        }
        panel->setVisible(false);
        addChild(panel);
        aControlPanels[page] = panel;
    }

    for (const panelFrame& f : kLaterPanels) make(f);
    // The game opens on the menu, above every panel; no level runs until it
    // starts one.
    if (auto* menu = dynamic_cast<uiMainMenu*>(m_pMainMenu)) menu->setVisible(true);
}
