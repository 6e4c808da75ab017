/*
 * Plays the world map through clicks and key messages, running frames after most clicks so that
 * the interface can react before its state is read. The map has to be open, through open(), before
 * a town is selected, and both sendMessenger() and makeDeal() start by selecting the town. Towns
 * are passed around as indices into the map's m_aTowns, and the results are read back from the map
 * and its dialog.
 */
#include "tests/support/world_map_player.h"

#include "app/ui/ui_edit_box.h"
#include "app/window_procedure.h"
#include "hud/ui_mini_map.h"
#include "hud/ui_resource_button.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "tests/support/scenario_town.h"
#include "text/translated.h"
#include "trade/deal.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_world_map.h"
#include "trade/world_map_town.h"
#include "world/map_view.h"

namespace {

vec2 middleOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }

// Searches depth first, testing a box before its children, and returns null for a null root or
// when no minimap is found.
uiMiniMap* miniMapUnder(uiBox* root)
{
    if (!root) return nullptr;
    if (auto* found = dynamic_cast<uiMiniMap*>(root)) return found;
    for (uiBox* child : root->m_aChildren)
        if (uiMiniMap* found = miniMapUnder(child)) return found;
    return nullptr;
}

// Calls the window procedure directly with a null window, so the key is handled before this
// returns, without waiting in a message queue.
void sendKey(unsigned message, uint64_t wParam) { wndProc(nullptr, message, wParam, 0); }

} // namespace

uiWorldMap& worldMapPlayer::map() { return *dynamic_cast<uiWorldMap*>(m_town.world().m_pWorldMap); }

void worldMapPlayer::frames(int count)
{
    for (int i = 0; i < count; ++i) m_town.frame();
}

bool worldMapPlayer::open()
{
    if (map().m_bVisible) return true;
    uiMiniMap* mini = miniMapUnder(&m_town.world());
    // The "World map" button is the third of the minimap's column.
    if (!mini || !mini->m_apButtons[2]) return false;
    m_town.click(middleOf(mini->m_apButtons[2]));
    frames(2);
    return map().m_bVisible;
}

// Compares with the translated name, so `name` is the untranslated text; -1 means no match and
// must not be passed on to selectTown().
int worldMapPlayer::townNamed(const char* name)
{
    for (int t = 0; t < map().m_aTowns.size(); ++t)
        if (map().m_aTowns[t].m_sName == translated(name)) return t;
    return -1;
}

// Town positions are relative to the map's frame: a frame at (200, 100) and a town at (50, 30)
// give a click at (250, 130). The index is not checked.
void worldMapPlayer::selectTown(int town)
{
    m_town.click(map().m_vFramePosition + map().m_aTowns[town].m_vPosition);
    frames(1);
}

float worldMapPlayer::offered(const worldMapTown& town, ent::resource::type kind)
{
    for (const ent::resource& r : town.m_aOffers)
        if (r.m_eType == kind) return r.m_flAmount;
    return 0.0f;
}

bool worldMapPlayer::sendMessenger(int town)
{
    selectTown(town);
    // The click may not have selected this town, and the button would then act for another one, so
    // the selection is checked before the button is used.
    if (map().m_iSelectedTown != town || !map().m_pSendMessengerButton->m_bVisible) return false;
    m_town.click(middleOf(map().m_pSendMessengerButton));
    return true;
}

void worldMapPlayer::typeAmount(int row, int amount)
{
    uiEditBox* box = map().m_pDealDialog->amountEdit(row);
    m_town.click(middleOf(box));
    sendKey(WM_KEYDOWN, VK_END);
    // From the end of the text, six backspaces clear an amount of up to six characters; a longer
    // one would keep its leading characters in front of the new digits.
    for (int i = 0; i < 6; ++i) sendKey(WM_KEYDOWN, VK_BACK);
    for (const char c : std::to_string(amount)) sendKey(WM_CHAR, static_cast<uint64_t>(c));
}

bool worldMapPlayer::makeDeal(int town, ent::resource::type kind, bool buy, const std::vector<int>& rows)
{
    selectTown(town);
    uiResourceButton* button = nullptr;
    // Without a break the last button of this kind wins; a good that the town does not list leaves
    // the pointer null.
    for (uiResourceButton* b : buy ? map().m_aOfferButtons : map().m_aDemandButtons)
        if (b->m_eResource == kind) button = b;
    if (!button) return false;
    m_town.click(middleOf(button));
    frames(1);
    uiDealDialog& dialog = *map().m_pDealDialog;
    if (!dialog.m_bVisible) return false;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) typeAmount(row, rows[row]);
    m_town.click(middleOf(dialog.m_pDealButton));
    frames(1);
    // A dialog still visible after the click means the deal was not taken.
    return !dialog.m_bVisible;
}

// Gives one line of text for a failure message, deals first and then caravans; it is empty when
// the map has neither.
std::string worldMapPlayer::dealsOnTheMap()
{
    std::string out;
    for (const deal* d : map().m_aDeals)
        out += "deal of " + std::to_string(d->m_iAmount) + " of kind " + std::to_string(d->m_iResource) +
               (d->m_bRiver ? " by river" : "") + ": trips " + std::to_string(d->m_iTrips) + ", to send " +
               std::to_string(d->m_iTripsToSend) + ", arrived " + std::to_string(d->m_iTripsArrived) + ", done " +
               std::to_string(d->m_iTripsDone) + ", failures " + std::to_string(d->m_iFailures) + ", timer " +
               std::to_string(d->m_flDispatchTimer) + "; ";
    for (const worldMapTrip& t : map().m_aCaravans)
        out += "caravan at " + std::to_string(t.m_flProgress) + (t.m_bOutbound ? " out; " : " back; ");
    return out;
}
