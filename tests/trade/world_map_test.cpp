/*
 * Checks the world map's model and its simulation by calling the map directly on a headless world,
 * without clicks in between. mapWorld builds the map at a chosen scale in May and records messages
 * and sounds; run() sets the length of a frame in game time and updates the map, so a case decides
 * exactly how much time passes. The model cases cover positions, routes, trip counts and the town
 * lists that deals lower. The simulation cases follow messengers, visits, caravans and deals over
 * time, and how the map is emptied or loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "buildings/logistics/building_trading_dock.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/hud_rig.h"
#include "tests/support/recording_seams.h"
#include "trade/building_trading_post.h"
#include "trade/ui_world_map.h"
#include "trade/world_map_table.h"

namespace {

using res = ent::resource;

// One level's worth of time units in a month and a day.
constexpr double kMonth = 20000.0 / 12.0;
// A month is about 1666.7 units and a day about 55.6, which makes 30 days to the month.
constexpr double kDay = 20000.0 / 360.0;

// The map as the world makes it, on a headless world at a chosen UI scale,
// with the messages and sounds recorded.
struct mapWorld {
    hudRig rig;
    headlessMapView h;
    recordingFrontEnd front;
    recordingAudio audio;
    scopedSeam<frontEndSeam> useFront{h.world().m_seams, front};
    scopedSeam<audioSeam> useAudio{h.world().m_seams, audio};
    // Declared last and so destroyed first: the map goes while the world and both recording seams
    // are still in place. It is a pointer because the scale and the month have to be set before it
    // is built.
    std::unique_ptr<uiWorldMap> map;

    explicit mapWorld(float scale = 1.0f, vec2 frame = vec2(10, 20))
    {
        h.input().m_flScale = scale;
        rig.ui.m_flUIScale = scale;
        // A fixed seed makes the random draws, such as which town comes to visit, the same on each
        // run.
        seedGameRandom(7);
        setMonth(4);
        map = std::make_unique<uiWorldMap>(frame, vec2(1531, 886) * scale, h.world());
    }
    uiMapView& w() { return h.world(); }
    void setMonth(int month) { h.setGameTime(3 * 20000.0 + (month + 0.5) * kMonth); }
    // Frames of the given game time each, as the world would run them.
    void run(double frameTime, int frames = 1)
    {
        // The map takes the time passed from the world, so a frame time of 0 plays a paused game.
        w().m_dFrameTime = frameTime;
        for (int i = 0; i < frames; ++i) map->update();
    }
    // Runs frames of a day until the condition holds or the days run out.
    template <class F>
    int runDaysUntil(F done, int days = 400)
    {
        for (int d = 0; d < days; ++d) {
            if (done()) return d;
            run(kDay);
        }
        return -1;
    }
    // A deal at price 1 that the town's side carries, an import unless buy is false. It has no
    // item list, so a mixed herd goes through addDeal() directly.
    deal* goodsDeal(int town, res::type r, int amount, bool buy = true)
    {
        return map->addDeal(town, r, amount, 1.0f, false, buy, chunk_array<res>());
    }
    ent::building* staffed(ent::building* b)
    {
        h.spawn(b);
        b->m_eState = ent::building::ACTIVE;
        b->m_pManager = h.spawn(new ent::citizen());
        return b;
    }
};

// Gives -1 for a kind the list does not hold, which keeps a missing row apart from one traded down
// to 0.
float amountOf(const chunk_array<res>& list, res::type r)
{
    for (const res& item : list)
        if (item.m_eType == r) return item.m_flAmount;
    return -1.0f;
}

TEST(WorldMapModel, TownsAndRoutesFollowTheTableAtEachScale)
{
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // The frame is off the origin, so mixing up frame and screen positions shows: towns count
        // from the frame's corner, while route points include it.
        const vec2 frame(10, 20);
        mapWorld m(scale, frame);
        const uiWorldMap& map = *m.map;
        const auto& table = worldMapTownTable();
        ASSERT_EQ(map.m_aTowns.size(), 6);
        for (int i = 0; i < 6; ++i) {
            const worldMapTown& t = map.m_aTowns[i];
            EXPECT_EQ(t.m_iIndex, i);
            EXPECT_EQ(t.m_bOurTown, i == 0);
            EXPECT_EQ(t.m_bRiver, i >= 4);
            EXPECT_EQ(t.m_vPosition.x, std::round(table[i].m_flX * scale));
            EXPECT_EQ(t.m_vPosition.y, std::round(table[i].m_flY * scale));
            EXPECT_EQ(t.m_aBaseOffers.size(), static_cast<int>(table[i].m_aOffers.size()));
            for (const chunk_array<res>* list : {&t.m_aYearlyOffers, &t.m_aOffers})
                for (int g = 0; g < t.m_aBaseOffers.size(); ++g) {
                    EXPECT_EQ((*list)[g].m_eType, t.m_aBaseOffers[g].m_eType);
                    EXPECT_EQ((*list)[g].m_flAmount, t.m_aBaseOffers[g].m_flAmount);
                }
            EXPECT_EQ(t.m_aDemands.size(), t.m_aBaseDemands.size());
            EXPECT_EQ(t.m_iContactState, CONTACT_NONE);
        }
        EXPECT_EQ(map.m_aTowns[0].m_aDemands.size() + map.m_aTowns[0].m_aOffers.size(), 0);
        EXPECT_EQ(amountOf(map.m_aTowns[3].m_aOffers, res::IRON_ORE), 2000.0f);
        EXPECT_EQ(amountOf(map.m_aTowns[2].m_aOffers, res::CHARCOAL), 5000.0f);

        ASSERT_EQ(map.m_aRoutes.size(), 5);
        // Routes are not in town order: route 1 leads to town 3 and route 2 to town 2, so an index
        // into one list must not be used for the other.
        const int ends[] = {1, 3, 2, 4, 5};
        for (int r = 0; r < 5; ++r) {
            const worldMapRoute& route = map.m_aRoutes[r];
            EXPECT_EQ(route.m_iFrom, 0);
            EXPECT_EQ(route.m_iTo, ends[r]);
            EXPECT_EQ(route.m_bRiver, r >= 3);
            // Cut corners keep both ends: our town and the far town, on the frame.
            EXPECT_EQ(route.m_aPoints[0], map.m_aTowns[0].m_vPosition + frame);
            EXPECT_EQ(route.m_aPoints.last(), map.m_aTowns[ends[r]].m_vPosition + frame);
        }
        const struct {
            // No route ends at our own town, so town 0 gives -1, the same as the indices just
            // outside the list.
            int town, route;
        } lookups[] = {{0, -1}, {4, 3}, {3, 1}, {1, 0}, {5, 4}, {6, -1}, {-1, -1}};
        for (const auto& l : lookups) EXPECT_EQ(map.routeOf(l.town), l.route) << l.town;
    }
}

TEST(WorldMapModel, TheBarvinkoveRouteBendsAtScaledOffsetsFromOurTown)
{
    // With the frame at the origin, route points and town positions share one coordinate space and
    // can be subtracted directly.
    mapWorld m(2.0f, vec2(0, 0));
    const worldMapRoute& river = m.map->m_aRoutes[4];
    const vec2 ours = m.map->m_aTowns[0].m_vPosition;
    // The corner cut moves inner points, so look for the bends near the
    // scaled offsets (160, 100) and (530, 136).
    for (const vec2 offset : {vec2(160, 100), vec2(530, 136)}) {
        float nearest = 1e9f;
        for (const vec2& p : river.m_aPoints)
            nearest = std::min(nearest, std::hypot(p.x - ours.x - offset.x, p.y - ours.y - offset.y));
        EXPECT_LT(nearest, 40.0f);
    }
}

TEST(WorldMapModel, RouteStripsLieOneAfterAnotherInTheSharedBuffer)
{
    for (const float scale : {1.0f, 2.0f}) {
        mapWorld m(scale);
        const uiWorldMap& map = *m.map;
        // Runs along the shared buffer: a route of 20 points takes 40 vertices, and the next one
        // has to start right after them.
        int next = 0;
        for (const worldMapRoute& route : map.m_aRoutes) {
            EXPECT_EQ(route.m_iFirstVertex, next) << scale;
            // A left and a right vertex for every point of the line.
            ASSERT_EQ(route.m_iVertexCount, 2 * route.m_aPoints.size()) << scale;
            const vec2 left = map.m_aRouteVertices[route.m_iFirstVertex];
            const vec2 right = map.m_aRouteVertices[route.m_iFirstVertex + 1];
            EXPECT_NEAR(std::hypot(left.x - right.x, left.y - right.y), 3.0f * scale, 1e-3f) << "3 pixels wide";
            const vec2 start = route.m_aPoints[0];
            EXPECT_NEAR((left.x + right.x) / 2, start.x, 1e-3f);
            EXPECT_NEAR((left.y + right.y) / 2, start.y, 1e-3f);
            next += route.m_iVertexCount;
        }
        EXPECT_EQ(map.m_aRouteVertices.size(), next);
        EXPECT_LE(next, uiWorldMap::ROUTE_VERTEX_CAPACITY);
        EXPECT_EQ(map.m_iRouteProgram, -1) << "no GL objects without a context";
    }
}

// The wood cases fit loads of 1000 by land and 3000 by river, with a small rest not worth a trip:
// 2010 makes two and 2011 three, and 10 by itself none. HORSE_TACK fits 20 to a caravan and 60 to
// a boat, so 41 needs three and 61 two. The 5000 pigs still go in one.
TEST(WorldMapModel, TripsFollowTheLoadOfEachKind)
{
    const struct {
        int resource, amount;
        bool river, items;
        int trips;
    } cases[] = {
        {res::WOOD, 2500, false, false, 3},
        {res::WOOD, 2005, false, false, 2},
        {res::WOOD, 2010, false, false, 2},
        {res::WOOD, 2011, false, false, 3},
        {res::WOOD, 2500, true, false, 1},
        {res::WOOD, 3000, true, false, 1},
        {res::WOOD, 10, false, false, 0},
        {res::WOOD, 30, true, false, 0},
        {res::LIVE_CHICKEN, 21, false, false, 1},
        {res::PIG, 5000, false, false, 1},
        {res::COW, 3, false, true, 1},
        {res::HORSE_TACK, 41, false, false, 3},
        {res::HORSE_TACK, 61, true, false, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uiWorldMap::tripsFor(c.resource, c.amount, c.river, c.items), c.trips)
            << c.resource << " x" << c.amount << (c.river ? " by river" : " by land");
}

// The measures double at scale 2: the picture's corner lies 30 and 134 pixels from the pin's tip
// instead of 15 and 67, and the tooltip is 40 high and 20 wider than its text.
TEST(WorldMapModel, TheCaravanTooltipsBoxAndSizeFollowTheScale)
{
    mapWorld m(2.0f);
    worldMapTrip caravan;
    caravan.m_iRoute = m.map->routeOf(2);
    caravan.m_flProgress = 0.25f;
    caravan.m_pDeal = m.goodsDeal(2, res::CHARCOAL, 10);
    m.map->m_aCaravans.push(caravan);
    // A 60-pixel picture 134 pixels above the pin's tip.
    const vec2 corner = m.map->m_aRoutes[caravan.m_iRoute].getPointAt(0.25f) - vec2(30, 134);
    const struct {
        vec2 offset;
        bool shown;
    } points[] = {{{0, 0}, true}, {{60, 60}, true}, {{45, 20}, true}, {{60.5f, 20}, false}, {{20, -0.5f}, false}};
    for (const auto& p : points) {
        m.map->m_vPointerPos = corner + p.offset;
        EXPECT_EQ(m.map->hasTooltip(), p.shown) << p.offset.x << " " << p.offset.y;
    }
    m.map->m_vPointerPos = corner;
    wstr text;
    ASSERT_TRUE(m.map->getCaravanTooltip(&text));
    EXPECT_EQ(m.map->getTooltipSize(), vec2(hud::textWidth(text, hud::BIG_FONT) + 20, 40));
}

TEST(WorldMapModel, AddDealLowersTheTownsListsAndRemoveDealTakesItsCaravans)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    chunk_array<res> herd;
    for (const auto& [kind, count] : {std::pair{res::COW, 3.0f}, {res::BULL, 1.0f}, {res::OX, 0.0f}}) {
        res item;
        item.m_eType = kind;
        item.m_flAmount = count;
        herd.push(item);
    }
    // The herd goes in as items while 3 is also passed as the amount. Were both taken off, cows
    // would drop from 20 to 14; they drop to 17.
    deal* cows = map.addDeal(2, res::COW, 3, 40.0f, false, true, herd);
    ASSERT_TRUE(cows);
    EXPECT_EQ(cows->m_iTrips, 1);
    EXPECT_FALSE(cows->m_bKeep);
    EXPECT_EQ(cows->m_aItems.size(), 3);
    const worldMapTown& balakliya = map.m_aTowns[2];
    EXPECT_EQ(amountOf(balakliya.m_aOffers, res::COW), 17.0f) << "the species row is lowered once, by its item";
    EXPECT_EQ(amountOf(balakliya.m_aOffers, res::BULL), 9.0f);
    EXPECT_EQ(amountOf(balakliya.m_aOffers, res::OX), 12.0f);

    // By river, 9000 makes three boats of 3000. The offer is used up by it and has to stop at 0
    // instead of going negative.
    deal* ore = m.goodsDeal(5, res::IRON_ORE, 9000, true);
    EXPECT_TRUE(ore->m_bRiver);
    EXPECT_EQ(ore->m_iTrips, 3);
    EXPECT_EQ(amountOf(map.m_aTowns[5].m_aOffers, res::IRON_ORE), 0.0f) << "never below nothing";
    deal* charcoal = m.goodsDeal(3, res::CHARCOAL, 1500, false);
    EXPECT_EQ(amountOf(map.m_aTowns[3].m_aDemands, res::CHARCOAL), 6500.0f);
    EXPECT_FALSE(map.addDeal(0, res::WOOD, 10, 1.0f, false, true, {})) << "our town makes no deals";

    m.run(1.0);
    ASSERT_EQ(map.m_aCaravans.size(), 3) << "each deal sends its first caravan or boat at once in May";
    map.removeDeal(charcoal);
    // From here on charcoal may point at a deal that is gone, so it is compared as an address and
    // not read.
    EXPECT_FALSE(map.hasDeal(charcoal));
    for (const worldMapTrip& trip : map.m_aCaravans) EXPECT_NE(trip.m_pDeal, charcoal);
    EXPECT_TRUE(map.hasDeal(cows));
    EXPECT_TRUE(map.hasDeal(ore));
}

TEST(WorldMapSimulation, AMessengerCostsFivePerDayAndOpensTheContact)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    map.selectTown(1);
    const float cost = static_cast<float>(map.getTravelDays()) * 5.0f;
    ASSERT_GT(cost, 0.0f);
    // One short of the price is refused with a message and no messenger; exactly the price is
    // enough and leaves 0.
    m.w().m_flTreasury = cost - 1.0f;
    map.sendMessenger();
    EXPECT_EQ(m.front.texts(), std::vector<std::string>{"Not enough money"});
    EXPECT_EQ(map.m_aMessengers.size(), 0);

    m.w().m_flTreasury = cost;
    map.sendMessenger();
    EXPECT_FLOAT_EQ(m.w().m_flTreasury, 0.0f);
    EXPECT_EQ(map.m_aTowns[1].m_iContactState, CONTACT_MESSENGER_SENT);
    ASSERT_EQ(map.m_aMessengers.size(), 1);

    // A one-way journey takes twice the route's unscaled length in time.
    const float length = map.m_aRoutes[0].getLength();
    // Nine tenths of the journey leave the town waiting, and eleven tenths are past the arrival.
    // At exactly ten, rounding could tip the result either way.
    m.run(length * 2.0 / 10.0, 9);
    EXPECT_EQ(map.m_aTowns[1].m_iContactState, CONTACT_MESSENGER_SENT);
    m.run(length * 2.0 / 10.0, 2);
    EXPECT_EQ(map.m_aTowns[1].m_iContactState, CONTACT_OPEN);
    EXPECT_EQ(m.front.texts().back(), "Messenger arrived at Merefa");
    EXPECT_EQ(m.front.m_aMessages.back().m_iTown, 1);
    EXPECT_EQ(m.audio.files(), std::vector<std::string>{"sounds/messenger_2.wav"});

    // One month of contact; then the selection follows the town that left.
    map.selectTown(3);
    // The contact lasts one month: still open after 0.9, over after 1.1. The timer has to end at
    // exactly 0 without the overshoot. Town 3 is selected meanwhile, so the jump back to town 1
    // can be seen.
    m.run(kMonth * 0.9);
    EXPECT_EQ(map.m_aTowns[1].m_iContactState, CONTACT_OPEN);
    m.run(kMonth * 0.2);
    EXPECT_EQ(map.m_aTowns[1].m_iContactState, CONTACT_NONE);
    EXPECT_EQ(map.m_aTowns[1].m_flContactTimer, 0.0f);
    EXPECT_EQ(map.m_aMessengers.size(), 0);
    EXPECT_EQ(map.m_iSelectedTown, 1);
}

TEST(WorldMapSimulation, RiverTownsRestInWinter)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    // Ample money rules out the price as the reason for the refusal below.
    m.w().m_flTreasury = 1e6f;
    m.staffed(new ent::building_trading_dock());
    m.setMonth(0);
    map.selectTown(4);
    map.sendMessenger();
    EXPECT_EQ(m.front.texts(), std::vector<std::string>{"Trade by river is suspended until the next spring"});
    map.startTownVisit();
    EXPECT_EQ(map.m_aMessengers.size(), 0) << "no river town visits in January, and no land town without a post";

    // A boat of a deal made in January leaves in March; a land caravan at once.
    deal* boat = m.goodsDeal(4, res::SALT, 500);
    deal* wagon = m.goodsDeal(3, res::SALT, 500);
    // A single unit of time, far less than a day, is enough for a first trip to leave, as the
    // wagon shows, so it is the month that holds the boat back.
    m.run(1.0);
    EXPECT_EQ(boat->m_iTripsToSend, 1);
    EXPECT_EQ(wagon->m_iTripsToSend, 0);
    m.setMonth(2);
    m.run(1.0);
    EXPECT_EQ(boat->m_iTripsToSend, 0);

    m.setMonth(4);
    map.startTownVisit();
    ASSERT_EQ(map.m_aMessengers.size(), 1);
    // With just a dock staffed, the visitor is one of the two river towns, and the case accepts
    // either. The stay may be 0.4 up to 1 month, that is 12 to 30 days.
    const int visitor = map.m_aRoutes[map.m_aMessengers[0].m_iRoute].m_iTo;
    EXPECT_TRUE(visitor == 4 || visitor == 5);
    EXPECT_EQ(map.m_aTowns[visitor].m_iContactState, CONTACT_OPEN);
    EXPECT_GE(map.m_aTowns[visitor].m_flContactTimer, 0.4f);
    EXPECT_LT(map.m_aTowns[visitor].m_flContactTimer, 1.0f);
    EXPECT_EQ(m.front.m_aMessages.back().m_iTown, visitor);
    EXPECT_EQ(m.audio.files().back(), "sounds/messenger_1.wav");
}

TEST(WorldMapSimulation, VisitsComeOnlyToAStaffedPostOrDock)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    auto* post = m.h.spawn(new ent::building_trading_post());
    post->m_eState = ent::building::ACTIVE;
    map.startTownVisit();
    EXPECT_EQ(map.m_aMessengers.size(), 0) << "a post without its manager";
    post->m_pManager = m.h.spawn(new ent::citizen());
    // Each call opens a contact, which takes that town out of the next draw, so three calls reach
    // three different towns.
    for (int i = 0; i < 3; ++i) map.startTownVisit();
    ASSERT_EQ(map.m_aMessengers.size(), 3) << "the three land towns, each once";
    for (const worldMapTrip& trip : map.m_aMessengers) {
        EXPECT_FALSE(map.m_aTowns[map.m_aRoutes[trip.m_iRoute].m_iTo].m_bRiver);
        // A visitor has no journey to make: the trip begins at the town's end of the route, with
        // the contact already open.
        EXPECT_EQ(trip.m_flProgress, 1.0f);
    }
    map.startTownVisit();
    EXPECT_EQ(map.m_aMessengers.size(), 3) << "every land town is in contact already";
}

// The refill is the base amount times the elapsed share of a 20000-unit year, capped at the base:
// 1000 * 55.56 / 20000 is 2.778, and two years still give 1000.
TEST(WorldMapSimulation, ReplenishingRefillsByTheShareOfAYear)
{
    const struct {
        float elapsed;
        float expected; // Merefa's honey after a deal took all 1000
    } cases[] = {{0.0f, 0.0f}, {55.56f, 2.778f}, {10000.0f, 500.0f}, {20000.0f, 1000.0f}, {40000.0f, 1000.0f}};
    for (const auto& c : cases) {
        mapWorld m;
        m.goodsDeal(1, res::HONEY, 1000);
        m.map->replenishTowns(c.elapsed);
        EXPECT_NEAR(amountOf(m.map->m_aTowns[1].m_aOffers, res::HONEY), c.expected, 0.001f) << c.elapsed;
        EXPECT_EQ(amountOf(m.map->m_aTowns[1].m_aOffers, res::WHEAT), 1000.0f) << "full lists stay at the cap";
    }
}

TEST(WorldMapSimulation, CaravansLeaveFiveDaysApartAndStandStillWhilePaused)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    deal* d = m.goodsDeal(3, res::IRON_ORE, 2000); // two trips
    // Even a frame of no length sends the first caravan. The dispatch timer then stands at 1, and
    // the second trip waits for it.
    m.run(0.0);
    EXPECT_EQ(d->m_iTripsToSend, 1);
    EXPECT_EQ(map.m_aCaravans.size(), 1);
    const float started = map.m_aCaravans[0].m_flProgress;
    m.run(0.0, 1000);
    EXPECT_EQ(d->m_flDispatchTimer, 1.0f) << "paused: the timer waits";
    EXPECT_EQ(map.m_aCaravans[0].m_flProgress, started);
    m.run(kDay, 4);
    EXPECT_EQ(d->m_iTripsToSend, 1);
    // Together with the four days before, this passes the five by a hundredth of a day, which
    // leaves room for rounding.
    m.run(kDay * 1.01);
    EXPECT_EQ(d->m_iTripsToSend, 0);
}

TEST(WorldMapSimulation, FailedArrivalsTerminateTheDealAndEndedTripsComplete)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    deal* failing = m.goodsDeal(3, res::SALT, 3000);
    deal* finished = m.goodsDeal(1, res::HONEY, 500);
    m.run(1.0);
    failing->m_iFailures = 2;
    // 500 of honey is a single trip, so one done completes the deal. It ends without a message;
    // the one expected below belongs to the failing deal.
    finished->m_iTripsDone = 1;
    m.run(1.0);
    EXPECT_EQ(map.m_aDeals.size(), 0);
    EXPECT_EQ(map.m_aCaravans.size(), 0);
    EXPECT_EQ(m.front.texts(), std::vector<std::string>{"A trade deal is terminated"});

    // A kept deal stays listed with every trip done.
    deal* kept = m.goodsDeal(1, res::WHEAT, 100);
    kept->m_bKeep = true;
    kept->m_iTripsDone = 5;
    m.run(1.0);
    EXPECT_TRUE(map.hasDeal(kept));
}

TEST(WorldMapSimulation, OwnTransportsGoToTheTownAndWaitToBeCollected)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    auto* wagon = m.h.spawn(new ent::citizen());
    // The first flag hands the carrying to our side: the map sends nothing by itself, and a
    // caravan appears when startDealTrip() is called for the agent.
    deal* d = map.addDeal(2, res::CHARCOAL, 500, 1.0f, true, false, {});
    map.startDealTrip(wagon, d);
    m.run(1.0);
    EXPECT_EQ(d->m_iTripsToSend, 1) << "the town sends nothing for our own transports";
    ASSERT_EQ(map.m_aCaravans.size(), 1);
    EXPECT_FALSE(map.endDealTrip(wagon)) << "still on the road";
    const float length = map.m_aRoutes[map.routeOf(2)].getLength();
    // Out and back are two journeys, which is eight frames of a quarter each; the ninth is spare.
    m.run(length * 2.0 / 4.0, 9);
    EXPECT_FALSE(map.m_aCaravans[0].m_bOutbound);
    EXPECT_EQ(map.m_aCaravans[0].m_flProgress, 0.0f);
    m.run(1.0, 3);
    ASSERT_EQ(map.m_aCaravans.size(), 1) << "it waits at home for its agent";
    EXPECT_TRUE(map.endDealTrip(wagon));
    EXPECT_EQ(map.m_aCaravans.size(), 0);

    // Its deal removed on the road, the agent waits for nothing.
    map.startDealTrip(wagon, d);
    // Removing the deal drops its caravan too. endDealTrip() then has to answer true with nothing
    // left to find, or the agent would wait forever.
    map.removeDeal(d);
    EXPECT_TRUE(map.endDealTrip(wagon));
}

TEST(WorldMapSimulation, TripsWithoutARouteStandStill)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    worldMapTrip lost;
    lost.m_flProgress = 0.5f;
    map.m_aMessengers.push(lost);
    deal* d = m.goodsDeal(1, res::HONEY, 500);
    lost.m_pDeal = d;
    lost.m_bOutbound = false;
    // Pushed before the first update, so it keeps index 0 when the deal sends a caravan of its
    // own.
    map.m_aCaravans.push(lost);
    m.run(kDay, 10);
    EXPECT_EQ(map.m_aMessengers[0].m_flProgress, 0.5f);
    EXPECT_EQ(map.m_aCaravans[0].m_flProgress, 0.5f);
    // Drawn, the screen passes over them instead of reading a route before the first.
    map.setVisible(true);
    map.draw();
    // Loaded, a messenger without a route keeps no town waiting for it.
    worldMapBlock block;
    // The block is filled by hand and marked as read. install() replaces the messengers instead of
    // adding to them, so one remains and not two.
    block.m_bRead = true;
    block.m_aMessengers.push(map.m_aMessengers[0]);
    map.install(block);
    ASSERT_EQ(map.m_aMessengers.size(), 1);
    for (const worldMapTown& town : map.m_aTowns) EXPECT_EQ(town.m_iContactState, CONTACT_NONE) << town.m_iIndex;
}

TEST(WorldMapSimulation, ALevelClearEmptiesTheMap)
{
    mapWorld m;
    uiWorldMap& map = *m.map;
    auto* post = m.h.spawn(new ent::building_trading_post());
    // 800 off 1000 leaves 200 of honey, so finding 1000 after clear() shows that the stock was
    // refilled.
    deal* d = m.goodsDeal(1, res::HONEY, 800);
    // The post points at the deal, and clear() has to reset that pointer, or it would dangle once
    // the deals are gone.
    post->m_pServedDeal = d;
    map.m_aTowns[1].m_iContactState = CONTACT_OPEN;
    map.m_aTowns[1].m_flContactTimer = 0.5f;
    map.m_aMessengers.push(worldMapTrip{});
    map.selectTown(1);
    map.clear();
    EXPECT_EQ(map.m_aDeals.size() + map.m_aMessengers.size() + map.m_aCaravans.size(), 0);
    EXPECT_EQ(post->m_pServedDeal, nullptr);
    EXPECT_EQ(map.m_aTowns[1].m_iContactState, CONTACT_NONE);
    EXPECT_EQ(amountOf(map.m_aTowns[1].m_aOffers, res::HONEY), 1000.0f);
    EXPECT_EQ(map.m_iSelectedTown, -1);
}

} // namespace
