/*
 * Checks which placement flags checkPlacement leaves set and whether it accepts the spot, for
 * plain buildings, kinds with their own access point, fences and fields. The fixture's SetUp lays
 * out two separate islands, ghost() puts a building kind among them, and a case passes flags in,
 * then compares the answer and the resulting flags as text. The last test needs no islands: it
 * turns a set of flags into texts and compares them in English and Ukrainian.
 */
#include "app/localisation.h"
#include "app/morvena.h"
#include "buildings/building_placement.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "text/translation_table.h"

namespace {

using geometry_test::kind;
using F = placementFlags;

// Two islands in one chunk split by a wall along x = 200: the town's island
// west of it, another island east of it listed first.
class Placement : public geometry_test::world {
protected:
    void SetUp() override
    {
        allChunks();
        map().m_iMainIsland = 1;
        // The second argument is the island number, so with m_iMainIsland at 1 the east node
        // counts as cut off and the west node as reachable.
        hw.addNode(vec3(300, 0, 300), 2)->iChunk = map().getTerrainChunkIndex(vec3(300, 0, 300));
        hw.addNode(vec3(100, 0, 300), 1)->iChunk = map().getTerrainChunkIndex(vec3(100, 0, 300));
        hw.addWall(vec3(200, 0, 0), vec3(200, 0, 600));
    }

    kind* ghost(const char* typeName, const vec3& pos, bool waterside = false)
    {
        const int body = addModel("body.tst");
        kind* b = place(pos, {body}, typeName);
        b->m_bWaterside = waterside;
        return b;
    }
};

// Lists the indexes of the set flags in rising order, separated by spaces: flags 0 and 3 give "0
// 3", and no flags give an empty text.
std::string flagText(const F& flags)
{
    std::string text;
    for (int i = 0; i < F::COUNT; ++i)
        if (flags[i]) text += (text.empty() ? "" : " ") + std::to_string(i);
    return text;
}

TEST_F(Placement, TheAnswerAndFlagsFollowTheAccessPointAndTheFlagsGiven)
{
    // East lies beyond the wall at x = 200, west on the main island's side. In the expected texts
    // 0 is occupied, 1 inaccessible, 2 access waived, 3 on water, 4 too long and 7 uneven.
    const vec3 east(310, 0, 300), west(100, 0, 310);
    const struct {
        const char* what;
        const char* typeName;
        vec3 pos;
        bool waterside;
        std::initializer_list<int> given;
        bool answer;
        const char* flags;
    } cases[] = {
        {"reachable", "building_test", west, false, {}, true, ""},
        {"other island", "building_test", east, false, {}, false, "1"},
        {"occupied skips the island test", "building_test", east, false, {F::OCCUPIED}, false, "0"},
        {"waived access clears inaccessible",
         "building_test",
         east,
         false,
         {F::ACCESS_WAIVED, F::INACCESSIBLE},
         true,
         "2"},
        {"waived but uneven", "building_test", west, false, {F::ACCESS_WAIVED, F::UNEVEN}, false, "2 7"},
        {"on water is not tested for access", "building_test", east, false, {F::ON_WATER}, false, "3"},
        {"a waterside kind on water is", "building_test", east, true, {F::ON_WATER}, false, "1 3"},
        {"uneven alone refuses", "building_test", west, false, {F::UNEVEN}, false, "7"},
        {"too long alone is the kind's to refuse", "building_test", west, false, {F::TOO_LONG}, true, "4"},
        {"inaccessible given stays refused", "building_test", west, false, {F::INACCESSIBLE}, false, "1"},
        // The fishery reaches from (223, 0, 269) back to (100, 0, 300).
        {"fishery by its access point", "building_fishery", vec3(223, 0, 269), true, {}, true, ""},
        {"plain building at the same place", "building_test", vec3(223, 0, 269), false, {}, false, "1"},
        {"smeltery point on the far side", "building_smeltery", vec3(390, 0, 300), true, {}, false, "1"},
    };
    // Several cases share a spot and nothing here removes the earlier ghosts, yet flag 0 is
    // expected only where it was given.
    for (const auto& c : cases) {
        kind* b = ghost(c.typeName, c.pos, c.waterside);
        F flags;
        for (int f : c.given) flags[f] = true;
        EXPECT_EQ(b->checkPlacement(flags), c.answer) << c.what;
        EXPECT_EQ(flagText(flags), c.flags) << c.what;
    }
}

TEST_F(Placement, AFencePostInWaterRefusesFirst)
{
    planarGround(0.0f, 0.1f); // water west of x = 0
    kind* b = ghost("building_test", vec3(100, 0, 310));
    b->m_aFenceSections.resize(1);
    // The section runs from x = 50 to x = -50, so its far post stands in water while the building
    // at x = 100 is on land.
    b->m_aFenceSections[0].place(vec3(50, 0, 310), vec3(-50, 0, 310));
    F flags;
    flags[F::OCCUPIED] = true;
    EXPECT_FALSE(b->checkPlacement(flags));
    // The water flag joins the occupied flag that was passed in, so the fence is examined even on
    // a spot that is already refused.
    EXPECT_EQ(flagText(flags), "0 3");

    // With both posts on land the same ghost is accepted. Fresh flags are needed because the first
    // set still holds its refusals.
    b->m_aFenceSections[0].place(vec3(50, 0, 310), vec3(60, 0, 310));
    F clear;
    EXPECT_TRUE(b->checkPlacement(clear));
}

TEST_F(Placement, AFieldWaitingForItsFirstCornerIsReachedWhereThePointerIs)
{
    kind* field = ghost("building_grain_field", vec3(310, 0, 300));
    // The ghost stands on the east island and the pointer is over the west one. At stage 0 the
    // pointer's place counts, so the field is accepted; at stage 1 its own place counts and it is
    // refused.
    map().m_vMouseTerrainPos = vec3(100, 0, 300);
    map().m_iFieldStage = 0;
    F flags;
    EXPECT_TRUE(field->checkPlacement(flags));
    map().m_iFieldStage = 1;
    EXPECT_FALSE(field->checkPlacement(flags));
}

TEST(PlacementTexts, ComeInTheirOrderAndInTheChosenLanguage)
{
    // Eight flags give six texts, since ACCESS_WAIVED and KIND_SPECIFIC have none. The order is
    // not that of the indexes: uneven (7) comes before inaccessible (1) and occupied (0).
    F flags;
    for (int f : {F::OCCUPIED, F::INACCESSIBLE, F::ACCESS_WAIVED, F::ON_WATER, F::UNEVEN, F::KIND_SPECIFIC,
                  F::BUILDING_OUTSIDE_YARD, F::ENTRANCE_BLOCKED})
        flags[f] = true;
    auto texts = [&] {
        std::vector<std::u16string> out;
        for (const wstr& t : placementTexts(flags)) out.emplace_back(t.c_str(), static_cast<size_t>(t.length()));
        return out;
    };
    EXPECT_EQ(texts(), (std::vector<std::u16string>{
                           u"Uneven terrain", u"Inaccessible", u"Place is occupied", u"Can't build on water",
                           u"The building should be inside the fenced area", u"The entrance is blocked"}));
    morvena ui;
    ui.m_aLanguages.push(new language(str("Ukrainian")));
    gpMorvena = &ui;
    loadLanguage(str("Ukrainian"), gaTranslationTable);
    selectLanguage(str("Ukrainian"));
    const auto uk = texts();
    // The pointer refers to a local, so it is cleared before the ASSERT below, which returns from
    // the test when it fails.
    gpMorvena = nullptr;
    ASSERT_EQ(uk.size(), 6u);
    EXPECT_EQ(uk[2], u"Місце зайняте");
    EXPECT_EQ(uk[5], u"Вхід заблоковано");
}

} // namespace
