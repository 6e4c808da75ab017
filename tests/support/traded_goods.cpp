/*
 * Plays a whole purchase in one blocking call: buy() runs the town until the post is staffed, then
 * until the seller's contact opens, and then clicks the deal through a worldMapPlayer. placePost()
 * has to succeed first, because buy() works on the post it stores. A step that stops leaves its
 * reason through fail(), and that text is not cleared by a later success.
 */
#include "tests/support/traded_goods.h"

#include "buildings/building.h"
#include "tests/support/manager_watch.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_town.h"
#include "tests/support/world_map_player.h"
#include "trade/ui_world_map.h"
#include "trade/world_map_town.h"
#include "world/map_view.h"

// Returns false so that a caller can store the reason and leave in one expression, as in `done ||
// fail(...)`.
bool tradedGoods::fail(const std::string& why)
{
    m_sProblem = why;
    return false;
}

bool tradedGoods::placePost()
{
    m_pPost = m_town.placeFromBuildBar("building_trading_post");
    return m_pPost != nullptr || fail("no valid place for a trading post: " + m_town.ghostProblems());
}

int tradedGoods::landTownSelling(ent::resource::type kind)
{
    worldMapPlayer player(m_town);
    for (const worldMapTown& t : player.map().m_aTowns) {
        // An offer below one whole unit does not count: 0.9 is passed over, 1.0 is taken.
        if (t.m_bOurTown || t.m_bRiver) continue;
        for (const ent::resource& offer : t.m_aOffers)
            if (offer.m_eType == kind && offer.m_flAmount >= 1.0f) return t.m_iIndex;
    }
    return -1;
}

bool tradedGoods::buy(ent::resource::type kind, int amount, double most, int lookEvery,
                      const std::function<void()>& look)
{
    if (!m_pPost) return fail("no trading post was placed");
    ent::building& post = *m_pPost;
    bool opened = false;
    managerWatch manager(m_town);
    const bool staffed = m_town.runUntil(most, lookEvery, look, [&] {
        // `opened` stays false until both panel steps succeed, so a failed try is repeated at the
        // next check; it also picks the failure text below.
        if (!opened && post.m_eState == ent::building::ACTIVE)
            opened = openManagerPostAsThePanelDoes(post) && openPostsAsThePanelDoes(post, 1) == 1;
        return opened && manager.managed(post, "traded goods") && !post.m_aWorkers.isEmpty();
    });
    if (!staffed)
        return fail(opened ? "the trading post's manager or carrier never came"
                           : "the trading post was never finished");

    worldMapPlayer player(m_town);
    uiWorldMap& map = player.map();
    m_iSeller = landTownSelling(kind);
    if (m_iSeller < 0) return fail("no land town sells the good");
    if (!player.open()) return fail("the minimap's button opened no world map");
    if (map.m_aTowns[m_iSeller].m_iContactState == CONTACT_NONE && !player.sendMessenger(m_iSeller))
        return fail("the town's panel offered no messenger");
    // The map was open for the messenger, so this toggle closes it while the town runs on; `most`
    // applies afresh to this second wait.
    m_town.world().toggleWorldMap();
    if (!m_town.runUntil(most, lookEvery, look,
                         [&] { return map.m_aTowns[m_iSeller].m_iContactState == CONTACT_OPEN; }))
        return fail("the seller's contact never opened");

    if (!player.open()) return fail("the minimap's button opened no world map");
    // makeDeal() reports just that the dialog closed, so the count of deals before it is what
    // proves that one was added.
    const int before = map.m_aDeals.size();
    const bool dealt = player.makeDeal(m_iSeller, kind, true, {amount});
    if (map.m_bVisible) m_town.world().toggleWorldMap();
    if (!dealt) return fail("the deal dialog did not take the deal");
    return map.m_aDeals.size() > before || fail("the deal dialog closed without a deal on the map");
}
