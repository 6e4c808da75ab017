/*
 * Passes messages to the front end, keeps the row of messenger buttons above the minimap, shows
 * one large panel at a time and steps the selection through buildings of one type. A message that
 * names a town also makes a button, which stays until updateMessengerButtons finds that the town's
 * messenger is no longer visiting. The button list and the world's child boxes both refer to the
 * same buttons, so a removal has to take care of both.
 */
#include "world/map_messages.h"

#include <algorithm>
#include <cmath>

#include "app/morvena.h"
#include "buildings/building.h"
#include "world/map_view.h"
#include "world/world_seams.h"

namespace {

// Messenger buttons: their side and the step from one to the next, before
// the UI scale.
constexpr float MESSENGER_SIDE = 70.0f;
// With a side of 70 this leaves a gap of 4 between neighbours.
constexpr float MESSENGER_STEP = 74.0f;
constexpr float MESSENGER_MARGIN = 4.0f;

constexpr int ECONOMY_PAGE = 0;
constexpr int POPULATION_PAGE = 1;

// The order is normal, hover, pressed; makeStandardButton picks them by index.
const char* const STANDARD_SKIN[3] = {"ui_button_280_60.png", "ui_button_280_60_hover.png",
                                      "ui_button_280_60_pressed.png"};

float uiScale() { return gpMap && gpMap->m_pInput ? gpMap->m_pInput->uiScale() : 1.0f; }

// Rounds to whole pixels after scaling: at a scale of 1.25 a step of 74 is 92.5 and becomes 93.
// Placing and closing up the row both use this value, so the buttons stay aligned.
float scaled(float length) { return std::round(length * uiScale()); }

// UI images are never shrunk by the texture quality and are clamped at the
// edges. Without a GPU there is nothing to load them on.
int loadButtonTexture(const char* name) { return gpMap->loadTexture(str(name), false, true); }

bool canLoadTextures() { return gpMap && gpMap->m_seams.gpu().hasContext(); }

bool isVisitingTown(int town)
{
    // A button restored from a save may name a town the map does not have.
    if (town < 0 || town >= worldMapTownCount()) return false;
    return seams::frontEnd().contactState(town) == CONTACT_VISITING;
}

void deleteButton(uiBox* button)
{
    if (gpMorvena) {
        gpMorvena->deleteBox(button);
        return;
    }
    // Without the application object the button is taken from its parent by hand, or the parent
    // would keep a pointer to freed memory.
    if (button->m_pParent) button->m_pParent->removeChild(button);
    delete button;
}

void post(int kind, const wstr& text, ent::base* target, int town)
{
    seams::frontEnd().postMessage(kind, text, target, town);
}

void showAlone(uiMapView& world, uiBox* box)
{
    if (!box) return;
    // A panel already open is closed, which makes the same call work as a toggle.
    if (box->m_bVisible) {
        box->setVisible(false);
        return;
    }
    // Hides the other panels first; the box may be among them, so it is shown afterwards.
    world.closePanels();
    box->setVisible(true);
}

} // namespace

int worldMapTownCount() { return std::max(0, seams::frontEnd().townCount()); }

uiMessengerButton::uiMessengerButton(const vec2& position, const vec2& size, int town)
    : uiButton(position, size, wstr()), m_iTown(town)
{
}

uiMessengerButton* createMessengerButton(const wstr& text, const int& town)
{
    if (!gpMap || !gpMorvena) return nullptr;
    uiMapView& world = *gpMap;
    // The number of buttons before this one is its place in the row. At scale 1 the third button
    // has two before it and starts at x = 2 * 74 + 4 = 152.
    const float before = static_cast<float>(world.m_aMessengerButtons.size());
    const float minimapTop = world.m_pMiniMap ? world.m_pMiniMap->m_vPosition.y : world.m_pInput->screenSize().y;
    const float side = scaled(MESSENGER_SIDE);
    const vec2 position(before * scaled(MESSENGER_STEP) + scaled(MESSENGER_MARGIN),
                        minimapTop - scaled(MESSENGER_STEP));

    auto* button = new uiMessengerButton(position, vec2(side, side), town);
    button->setTooltip(text, wstr());
    if (canLoadTextures()) {
        button->setTexture(loadButtonTexture("ui_btn_messenger.png"));
        button->setHoverTexture(loadButtonTexture("ui_btn_messenger_hover.png"));
    }
    // The cast holds because this handler is set on a uiMessengerButton and nothing else.
    button->setOnClick([](uiBox* clicked) { openWorldMapAt(static_cast<uiMessengerButton*>(clicked)->m_iTown); });
    world.m_aMessengerButtons.push(button);
    world.addChild(button);
    return button;
}

void openWorldMapAt(int town)
{
    // The town is selected even when the map is already open or there is none, and before the map
    // is shown.
    seams::frontEnd().selectTown(town);
    if (gpMap && gpMap->m_pWorldMap && !gpMap->m_pWorldMap->m_bVisible) gpMap->m_pWorldMap->setVisible(true);
}

void makeStandardButton(uiButton& button)
{
    if (!gpMap) return;
    uiMapView& world = *gpMap;
    // Without a GPU the flag stays false, so a later call can still load the skin.
    if (!world.m_bStandardSkinLoaded && canLoadTextures()) {
        for (int i = 0; i < 3; ++i) world.m_aiStandardSkin[i] = loadButtonTexture(STANDARD_SKIN[i]);
        world.m_bStandardSkinLoaded = true;
    }
    button.setTexture(world.m_aiStandardSkin[0]);
    button.setHoverTexture(world.m_aiStandardSkin[1]);
    button.setPressedTexture(world.m_aiStandardSkin[2]);
}

void uiMapView::postMessage(const wstr& text, ent::base* target, const int& town, const bool& bFlag)
{
    post(bFlag ? MESSAGE_GOOD : MESSAGE_WARNING, text, target, town);
    if (town != NO_TOWN) createMessengerButton(text, town);
}

void uiMapView::postPlainMessage(const wstr& text) { post(MESSAGE_INFO, text, nullptr, NO_TOWN); }

void uiMapView::updateMessengerButtons()
{
    float shift = 0.0f;
    // Removes buttons whose messenger has left and closes the gaps in one pass. The shift grows by
    // one step per removal: with buttons at 4, 78 and 152, losing the first moves the others to 4
    // and 78. The index stays put after an erase, since the next button has slid into that place.
    for (int i = 0; i < m_aMessengerButtons.size();) {
        uiMessengerButton* button = m_aMessengerButtons[i];
        if (!isVisitingTown(button->m_iTown)) {
            // Leaves the list before it is deleted, so the list does not hold a dead pointer.
            m_aMessengerButtons.erase(i, 1);
            deleteButton(button);
            shift += scaled(MESSENGER_STEP);
            continue;
        }
        if (shift > 0.0f) button->setPosition(vec2(button->m_vPosition.x - shift, button->m_vPosition.y));
        ++i;
    }
}

void uiMapView::removeMessengerButtons()
{
    for (uiMessengerButton* button : m_aMessengerButtons) deleteButton(button);
    m_aMessengerButtons.clear();
}

void uiMapView::closePanels()
{
    for (uiBox* page : aControlPanels)
        if (page) page->setVisible(false);
    if (m_pWorldMap) m_pWorldMap->setVisible(false);
}

void uiMapView::toggleEconomyPanel() { showAlone(*this, aControlPanels[ECONOMY_PAGE]); }

void uiMapView::togglePopulationPanel() { showAlone(*this, aControlPanels[POPULATION_PAGE]); }

// A world map without towns has nothing to show: until the front end has
// some, the button and the key open nothing, so no empty panel takes the
// camera keys. An open map still closes.
void uiMapView::toggleWorldMap()
{
    if (m_pWorldMap && !m_pWorldMap->m_bVisible && worldMapTownCount() == 0) return;
    showAlone(*this, m_pWorldMap);
}

void uiMapView::selectNextBuildingOfType(const int& step, const str& typeName)
{
    chunk_array<ent::base*> ofType;
    for (ent::base* e : m_aBuildings) {
        const auto* b = ent::asBuilding(e);
        if (b && b->m_eState == ent::building::ACTIVE && b->getTypeName() == typeName) ofType.push(e);
    }
    // Counting starts from the selected building when it is in the list, otherwise from 0.
    m_iBuildingCycleIndex = 0;
    if (m_pSelected && m_pSelected->getTypeName() == typeName) {
        const int at = ofType.indexOf(m_pSelected);
        if (at >= 0) m_iBuildingCycleIndex = at;
    }
    m_iBuildingCycleIndex += step;
    // A step past one end lands on the other, whatever its size: of three buildings, one step on
    // from index 2 gives 0 and one step back from 0 gives 2. With an empty list the index is not
    // used for a selection.
    if (m_iBuildingCycleIndex < 0) m_iBuildingCycleIndex = ofType.size() - 1;
    if (m_iBuildingCycleIndex >= ofType.size()) m_iBuildingCycleIndex = 0;
    if (!ofType.isEmpty()) selectBuilding(ofType[m_iBuildingCycleIndex]);
}
