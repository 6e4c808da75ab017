#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/str.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "tests/support/test_paths.h"
#include "world/gpu_seam.h"
#include "world/world_seams.h"

namespace {

using Strings = std::vector<std::string>;

// Everything the game's seams still answer silently: what the panels, pages
// and world map; the drawing of portraits; and the kinds whose
// classes are still to come will answer. Each of them leaves this list as it
// is built.
// clang-format off
const Strings kStillSilent = {
    "kinds::familyArrived", "kinds::makeNewcomerWagon", "kinds::makeTraderTransport",
};
// clang-format on

TEST(WorldSeams, TheGameStartsWithOnlyWhatIsStillToBeBuiltAnsweredSilently)
{
    headlessMapView h;
    h.world().init();
    EXPECT_EQ(h.world().m_seams.silentMethods(), kStillSilent);
}

// A front end that answers two methods itself: those two leave the list, the
// rest of the seam stays on it.
class partialFrontEnd : public silentFrontEnd {
public:
    void postMessage(int, const wstr&, ent::base*, int) override { ++m_iPosted; }
    void setCursor(const char*) override {}
    int m_iPosted = 0;
};

TEST(WorldSeams, AnImplementationIsListedOnlyForWhatItInherits)
{
    worldSeams seams;
    seams.ownFrontEnd(std::make_unique<partialFrontEnd>());
    const Strings& silent = seams.silentMethods();
    const auto listed = [&](const char* name) { return std::find(silent.begin(), silent.end(), name) != silent.end(); };
    EXPECT_FALSE(listed("frontEnd::postMessage"));
    EXPECT_FALSE(listed("frontEnd::setCursor"));
    EXPECT_TRUE(listed("frontEnd::hidePanels"));
    EXPECT_TRUE(listed("audio::playSound"));
    EXPECT_TRUE(listed("gpu::bufferSubData"));
    EXPECT_EQ(silent.size(), worldSeams().silentMethods().size() - 2);

    seams.frontEnd().postMessage(MESSAGE_INFO, wstr(u"x"), nullptr, NO_TOWN);
    EXPECT_EQ(static_cast<partialFrontEnd&>(seams.frontEnd()).m_iPosted, 1);
}

TEST(WorldSeams, AReplacementLastsItsScopeAndNestedOnesUnwindInOrder)
{
    headlessMapView h;
    uiMapView& w = h.world();
    frontEndSeam* own = &w.m_seams.frontEnd();
    recordingFrontEnd outer, inner;
    {
        scopedSeam<frontEndSeam> useOuter(w.m_seams, outer);
        {
            scopedSeam<frontEndSeam> useInner(w.m_seams, inner);
            seams::frontEnd().setCursor("inner");
        }
        seams::frontEnd().setCursor("outer");
    }
    EXPECT_EQ(inner.m_aCursors, Strings{"inner"});
    EXPECT_EQ(outer.m_aCursors, Strings{"outer"});
    EXPECT_EQ(&w.m_seams.frontEnd(), own);
}

TEST(WorldSeams, SimulationCodeWithoutAWorldReachesSilentSeams)
{
    uiMapView* running = gpMap;
    gpMap = nullptr;
    seams::frontEnd().postMessage(MESSAGE_WARNING, wstr(u"nobody"), nullptr, NO_TOWN);
    seams::audio().playSound("sounds/none.wav");
    EXPECT_TRUE(seams::draw().isChunkVisible(3));
    EXPECT_EQ(seams::kinds().makeTraderTransport(true), nullptr);
    EXPECT_FALSE(seams::gpu().hasContext());
    gpMap = running;
}

// A recorder in place of the front end still lets the view do its own part:
// the view reads its placement state, and a selected entity that is freed
// leaves the selection, the panels are hidden and the recorder keeps both asks.
TEST(WorldSeams, ARecorderPassesTheViewsOwnPartOnToTheWorld)
{
    headlessMapView h;
    uiMapView& w = h.world();
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> use(w.m_seams, frontEnd);
    EXPECT_EQ(w.placement(), static_cast<const placementState*>(&w));
    EXPECT_EQ(w.savedView(), static_cast<savedViewState*>(&w));
    auto* house = h.spawn(new testEntity(testEntity::BUILDING));
    w.m_pSelected = house;
    EXPECT_TRUE(w.isSelected(house));
    house->m_bTrash = true;
    h.tick();
    EXPECT_EQ(w.m_pSelected, nullptr);
    EXPECT_EQ(frontEnd.m_aCalls, Strings({"hideTreePopup", "hidePanels"}));
    EXPECT_EQ(frontEnd.m_aForgotten, std::vector<ent::base*>({house}));
}

// Code that runs without a world puts its GPU seam in place on the seams
// answered then; once a world runs, only the world's own answers, so the
// two can never both be "the" seam.
TEST(WorldSeams, TheGpuSeamIsTheRunningWorldsOrTheOneWithoutAWorld)
{
    recordingGpuSeam lone, owned;
    uiMapView* running = gpMap;
    gpMap = nullptr;
    {
        scopedSeam<gpuSeam> useLone(seams::withoutWorld(), lone);
        seams::gpu().bufferSubData(1, 0, 0, nullptr);
        headlessMapView h;
        EXPECT_FALSE(seams::gpu().hasContext()) << "the world's own writes through GL and there is no context";
        scopedSeam<gpuSeam> useOwned(h.world().m_seams, owned);
        seams::gpu().bufferSubData(2, 0, 0, nullptr);
    }
    EXPECT_EQ(&seams::gpu(), &seams::withoutWorld().gpu());
    EXPECT_FALSE(seams::gpu().hasContext()) << "the silent one is back once the scope ends";
    gpMap = running;
    ASSERT_EQ(lone.m_aCalls.size(), 1u);
    EXPECT_EQ(lone.m_aCalls[0].m_iTarget, 1u);
    ASSERT_EQ(owned.m_aCalls.size(), 1u);
    EXPECT_EQ(owned.m_aCalls[0].m_iTarget, 2u);
}

// The virtual methods a seam's interface declares, in order, read from its
// header; comments are skipped.
Strings declaredMethods(const char* header, const std::string& interface)
{
    std::ifstream in(std::string(testSourceDir()) + "/" + header);
    std::string code, line;
    while (std::getline(in, line)) code += line.substr(0, line.find("//")) + "\n";
    const size_t begin = code.find("class " + interface + " {");
    const size_t end = code.find("\n};", begin);
    Strings names;
    if (begin == std::string::npos || end == std::string::npos) return names;
    const std::string body = code.substr(begin, end - begin);
    for (size_t at = body.find("virtual "); at != std::string::npos; at = body.find("virtual ", at + 1)) {
        size_t name = body.find('(', at);
        while (name > at && std::isspace(static_cast<unsigned char>(body[name - 1]))) --name;
        size_t first = name;
        while (first > at && (std::isalnum(static_cast<unsigned char>(body[first - 1])) || body[first - 1] == '_'))
            --first;
        if (body[first - 1] != '~') names.push_back(body.substr(first, name - first));
    }
    return names;
}

#define VADREL_METHOD_NAME(method) #method,

// Each seam's method list names every method of its interface, in order, so
// a method added to an interface is reported when the game leaves it silent.
TEST(WorldSeams, EachMethodListNamesEveryMethodOfItsInterface)
{
    struct row {
        const char* header;
        const char* interface;
        Strings listed;
    };
    const row rows[] = {
        {"world/front_end_seam.h", "frontEndSeam", {VADREL_FRONT_END_METHODS(VADREL_METHOD_NAME)}},
        {"world/audio_seam.h", "audioSeam", {VADREL_AUDIO_METHODS(VADREL_METHOD_NAME)}},
        {"world/draw_seam.h", "drawSeam", {VADREL_DRAW_METHODS(VADREL_METHOD_NAME)}},
        {"world/kind_seam.h", "kindSeam", {VADREL_KIND_METHODS(VADREL_METHOD_NAME)}},
        {"world/gpu_seam.h", "gpuSeam", {VADREL_GPU_METHODS(VADREL_METHOD_NAME)}},
    };
    for (const row& r : rows) {
        const Strings declared = declaredMethods(r.header, r.interface);
        EXPECT_FALSE(declared.empty()) << r.interface;
        EXPECT_EQ(declared, r.listed) << r.interface;
    }
}

#undef VADREL_METHOD_NAME

// The town's own messages reach whatever front end the world has.
TEST(WorldSeams, MessagesOfTheTownReachTheFrontEnd)
{
    headlessMapView h;
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> use(h.world().m_seams, frontEnd);
    h.world().postMessage(wstr(u"found second"), nullptr, NO_TOWN, false);
    h.world().postPlainMessage(wstr(u"plain"));
    ASSERT_EQ(frontEnd.m_aMessages.size(), 2u);
    EXPECT_EQ(frontEnd.texts(), (Strings{"found second", "plain"}));
    EXPECT_EQ(frontEnd.m_aMessages[0].m_iKind, MESSAGE_WARNING);
    EXPECT_EQ(frontEnd.m_aMessages[1].m_iKind, MESSAGE_INFO);
}

// Anisotropy is the player's own choice; without it, lowered textures take
// the nearest mipmap level alone, as a software driver's first start has:
// the ground's layers and the trees' arrays follow the one rule.
TEST(LayerFiltering, FollowsAnisotropyThenTextureQuality)
{
    const struct {
        bool anisotropic;
        int quality;
        layerFiltering expected;
    } cases[] = {{true, 1, layerFiltering::anisotropic},   {true, 2, layerFiltering::anisotropic},
                 {false, 1, layerFiltering::trilinear},    {false, 0, layerFiltering::trilinear},
                 {false, 2, layerFiltering::nearestLevel}, {false, 8, layerFiltering::nearestLevel}};
    for (const auto& c : cases)
        EXPECT_EQ(layerFilteringFor(c.anisotropic, c.quality), c.expected) << c.anisotropic << " " << c.quality;
}

} // namespace
