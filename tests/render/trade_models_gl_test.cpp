// The trading post and the trading dock drawn from the game's own generated
// models through the world's entity pass: each as a site and finished, and
// finished with its export stock empty, part-filled and full, the crate
// stacks at the export places growing with the stock. Each frame is kept
// under the build tree for a person to look at.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "buildings/entity_creators.h"
#include "buildings/logistics/building_trading_dock.h"
#include "core/tables.h"
#include "ent/building_part.h"
#include "platform/gl_functions.h"
#include "tests/render/model_picture_fixture.h"
#include "trade/building_trading_post.h"

namespace {

constexpr int TRADE_VIEW_SIDE = 128;

// Seen from the front (along -z), a little from above (`tilt` lifts what
// stands farther away): `centre` lies at the picture's middle across and a
// fifth up from its foot. Only what stands
// within `depth` of the centre along z is drawn, so a close view of one
// crate place leaves out the places in front of it and behind it.
mat4 tradeView(float span, const vec3& centre, float depth = 400.0f, float tilt = 0.4f)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    m[9] = tilt / span;
    m[10] = 1.0f / depth;
    m[12] = -2.0f * centre.x / span;
    m[13] = -0.6f - 2.0f * centre.y / span - tilt * centre.z / span;
    m[14] = -centre.z / depth;
    return m;
}

// Seen from straight above, x across and z up the picture, `centre` (x, z)
// in the middle.
mat4 tradeViewFromAbove(float span, const vec3& centre)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 0.0f;
    m[6] = -1.0f / 400.0f;
    m[9] = 2.0f / span;
    m[10] = 0.0f;
    m[12] = -2.0f * centre.x / span;
    m[13] = -2.0f * centre.z / span;
    return m;
}

// One crate place seen close: its stack of nine fills about half the picture.
mat4 crateView(const vec3& slot) { return tradeView(40.0f, slot, 20.0f); }

// Where the export rows' crate stacks stand, in the building's frame, and how
// high over the building's foot.
struct crateYard {
    std::vector<vec3> slots;
    float height;
};

// clang-format off
const crateYard kPostCrates{{{115, 0, 65}, {115, 0, 25}, {160, 0, 65}, {160, 0, 25},
                             {115, 0, -40}, {115, 0, -80}, {160, 0, -40}, {160, 0, -80}}, 0.0f};
const crateYard kDockCrates{{{-45, 0, 9}, {-18, 0, 9}, {-45, 0, -20}, {-18, 0, -20},
                             {-45, 0, -50}, {-18, 0, -50}, {-45, 0, -80}, {-18, 0, -80}}, 17.0f};
// clang-format on

// The stock each export row holds in the three pictures: none, a part (one
// to eight crates, row by row) and full (well over the nine crates a stack
// shows).
enum class exportStock { EMPTY, PART, FULL };

float exportStockOfRow(exportStock s, int row)
{
    switch (s) {
    case exportStock::EMPTY: return 0.0f;
    case exportStock::PART: return 100.0f * static_cast<float>(row + 1);
    case exportStock::FULL: return 2000.0f;
    }
    return 0.0f;
}

const char* exportStockName(exportStock s)
{
    switch (s) {
    case exportStock::EMPTY: return "empty";
    case exportStock::PART: return "part";
    case exportStock::FULL: return "full";
    }
    return "";
}

class TradeModelsGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return TRADE_VIEW_SIDE; }

    // Whether the last frame covers the point of the building's frame that
    // `view` shows at (x, z) from above, or any pixel within two of it.
    static bool coversFromAbove(const mat4& view, float x, float z)
    {
        const int side = TRADE_VIEW_SIDE;
        const int px = static_cast<int>((view[0] * x + view[12] + 1.0f) * 0.5f * side) - 2;
        const int py = static_cast<int>((view[9] * z + view[13] + 1.0f) * 0.5f * side) - 2;
        float depth[25];
        glReadPixels(px, py, 5, 5, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
        for (float d : depth)
            if (d < 1.0f) return true;
        return false;
    }

    // The building finished and as a site, from the front and from above:
    // the site rises where the finished body stands, so from above both
    // cover each of the body's `corners` (x, z in the building's frame).
    void expectSiteAndFinished(ent::building& b, const std::string& build, const mat4& front, const mat4& above,
                               std::initializer_list<vec3> corners, const std::string& name)
    {
        ASSERT_GE(b.m_aParts[0]->m_iModel, 0);
        ASSERT_GE(b.m_aParts[0]->m_iBuildModel, 0);
        EXPECT_GT(drawnPixels(front, name), TRADE_VIEW_SIDE * TRADE_VIEW_SIDE / 50);
        drawnPixels(above, name + "_above");
        for (const vec3& c : corners)
            EXPECT_TRUE(coversFromAbove(above, c.x, c.z)) << "the finished body covers " << c.x << ", " << c.z;
        ASSERT_NO_FATAL_FAILURE(standHalfBuilt(b, build));
        EXPECT_GT(drawnPixels(front, name + "_site"), 0);
        drawnPixels(above, name + "_site_above");
        for (const vec3& c : corners)
            EXPECT_TRUE(coversFromAbove(above, c.x, c.z)) << "the site covers " << c.x << ", " << c.z;
    }

    // Lists a good on each of the eight export rows, as the panel does.
    static void listEightExports(ent::building_trading_post& post)
    {
        for (int32_t i = 0; post.m_aExportList.size() < ent::building_trading_post::MAX_EXPORTS; ++i) {
            ASSERT_LT(i, gaTradeableResources.size());
            post.addExport(static_cast<ent::resource::type>(gaTradeableResources[i]));
        }
    }

    static void stockRows(ent::building_trading_post& post, exportStock s)
    {
        post.m_aResources.clear();
        for (int32_t i = 0; i < post.m_aExportList.size(); ++i)
            if (exportStockOfRow(s, i) > 0.0f) post.addResource(post.m_aExportList[i].m_eType, exportStockOfRow(s, i));
    }

    // The whole building with each stock, and each crate place seen close:
    // nothing stands on an empty place beyond what the building itself shows
    // there, one to eight crates stand in a part-filled row and nine in a
    // full one, so every place's picture grows from empty to part to full.
    void expectStacksFollowStock(ent::building_trading_post& post, const crateYard& yard, const mat4& whole,
                                 const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(listEightExports(post));
        int wholeDrawn[3] = {};
        std::vector<int> placeDrawn[3];
        for (exportStock s : {exportStock::EMPTY, exportStock::PART, exportStock::FULL}) {
            SCOPED_TRACE(exportStockName(s));
            stockRows(post, s);
            const int k = static_cast<int>(s);
            wholeDrawn[k] = drawnPixels(whole, name + "_" + exportStockName(s));
            for (size_t i = 0; i < yard.slots.size(); ++i) {
                vec3 at = yard.slots[i];
                at.y = yard.height;
                const std::string keep = i == 0 ? name + "_crates_" + exportStockName(s) : std::string();
                placeDrawn[k].push_back(drawnPixels(crateView(at), keep));
            }
        }
        EXPECT_LT(wholeDrawn[0], wholeDrawn[1]) << "the part-filled stock adds crate stacks";
        EXPECT_LT(wholeDrawn[1], wholeDrawn[2]) << "the full stock shows taller stacks";
        for (size_t i = 0; i < yard.slots.size(); ++i) {
            SCOPED_TRACE("export row " + std::to_string(i));
            const int crate = TRADE_VIEW_SIDE * TRADE_VIEW_SIDE / 100;
            EXPECT_GT(placeDrawn[1][i], placeDrawn[0][i] + crate) << "a part-filled row shows its crates";
            EXPECT_GT(placeDrawn[2][i], placeDrawn[1][i] + (i == 7 ? 0 : crate)) << "a full row shows nine";
        }
        // A stack shows nine crates at most: 900 looks as 2000 does.
        post.addResource(post.m_aExportList[0].m_eType, 900.0f - exportStockOfRow(exportStock::FULL, 0));
        vec3 first = yard.slots[0];
        first.y = yard.height;
        EXPECT_EQ(drawnPixels(crateView(first), ""), placeDrawn[2][0]);
    }

    // A site shows no crate stacks, whatever stock it holds.
    void expectNoCratesOnSite(ent::building_trading_post& post, const crateYard& yard, const std::string& build)
    {
        vec3 at = yard.slots[0];
        at.y = yard.height;
        ASSERT_NO_FATAL_FAILURE(standHalfBuilt(post, build));
        stockRows(post, exportStock::EMPTY);
        const int bare = drawnPixels(crateView(at), "");
        stockRows(post, exportStock::FULL);
        EXPECT_EQ(drawnPixels(crateView(at), ""), bare) << "the site shows no crates at its export places";
    }
};

TEST_F(TradeModelsGL, TheTradingPostStandsAsSiteAndFinishedWithItsCratesByStock)
{
    auto* post = standing<ent::building_trading_post>("building_trading_post");
    // The storehouse round (-45, 0, -12) and the crate places east of it.
    const mat4 whole = tradeView(300.0f, vec3(30.0f, 0.0f, 0.0f));
    const mat4 above = tradeViewFromAbove(300.0f, vec3(30.0f, 0.0f, 0.0f));
    ASSERT_NO_FATAL_FAILURE(
        expectSiteAndFinished(*post, "building_trading_post.build", whole, above,
                              {vec3(-90, 0, -50), vec3(0, 0, -50), vec3(-90, 0, 25), vec3(0, 0, 25)}, "trade_post"));
    post->m_eState = ent::building::ACTIVE;
    ASSERT_NO_FATAL_FAILURE(expectStacksFollowStock(*post, kPostCrates, whole, "trade_post"));
    // The post's empty places stand on bare ground: nothing at all shows there.
    stockRows(*post, exportStock::EMPTY);
    for (const vec3& slot : kPostCrates.slots) EXPECT_EQ(drawnPixels(crateView(slot), ""), 0);
    expectNoCratesOnSite(*post, kPostCrates, "building_trading_post.build");
}

TEST_F(TradeModelsGL, TheTradingDockStandsAsSiteAndFinishedWithItsCratesOnTheDeck)
{
    auto* dock = standing<ent::building_trading_dock>("building_trading_dock");
    // The pier from x -60 to 40 with the tally hut at its upstream end, seen
    // nearly level: from higher up the crates would hide only deck behind them.
    const mat4 whole = tradeView(240.0f, vec3(0.0f, 0.0f, 0.0f), 400.0f, 0.05f);
    const mat4 above = tradeViewFromAbove(240.0f, vec3());
    ASSERT_NO_FATAL_FAILURE(
        expectSiteAndFinished(*dock, "building_trading_dock.build", whole, above,
                              {vec3(-30, 0, -90), vec3(30, 0, -90), vec3(-30, 0, 90), vec3(30, 0, 90)}, "trade_dock"));
    dock->m_eState = ent::building::ACTIVE;
    ASSERT_NO_FATAL_FAILURE(expectStacksFollowStock(*dock, kDockCrates, whole, "trade_dock"));
    // The stacks stand on the deck: it reaches under each whole bottom row.
    stockRows(*dock, exportStock::EMPTY);
    drawnPixels(above, "");
    for (const vec3& slot : kDockCrates.slots)
        for (float side : {-10.0f, 10.0f})
            EXPECT_TRUE(coversFromAbove(above, slot.x + side, slot.z))
                << "deck under " << slot.x + side << ", " << slot.z;
    expectNoCratesOnSite(*dock, kDockCrates, "building_trading_dock.build");
}

} // namespace
