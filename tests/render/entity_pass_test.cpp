// The entity pass on a small world: which of the three loops draws which
// entity in each pass, when the construction loop runs, the ghost's snow and
// the selection mark. The GL state is recorded, the entities record what
// they were asked to draw and in which pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "render/entity_pass.h"
#include "render/frame_render.h"
#include "tests/support/headless_map_view.h"

namespace {

// What the entities were asked to draw, in order: "name:loop@pass".
using drawLog = std::vector<std::string>;

// The pass number is read from the world at gpMap, not from an argument, because the entities'
// draw calls are not told their pass. An entry is therefore right only if the entity pass has set
// m_iCurrentPass before it draws: a house drawn by the static loop in the main pass gives
// "house:static@1".
std::string entry(const std::string& name, const char* loop)
{
    return name + ":" + loop + "@" + std::to_string(gpMap->m_iCurrentPass);
}

// A plain entity that answers yes to at most one of the kind questions below, so a table row can
// pick the branch the pass takes for it. Its three draw calls write to the log and touch no GL.
class recordingEntity : public testEntity {
public:
    enum extra { NONE, BIRD, STONES, RESOURCE_STACK, CHICK, WELL, PARTICLE };
    recordingEntity(kind k, extra e, drawLog& log, std::string name)
        : testEntity(k, nullptr, std::move(name)), m_eExtra(e), m_log(log)
    {
    }
    bool isBird() const override { return m_eExtra == BIRD; }
    bool isStones() const override { return m_eExtra == STONES; }
    bool isResourceStack() const override { return m_eExtra == RESOURCE_STACK; }
    bool isChick() const override { return m_eExtra == CHICK; }
    bool isWell() const override { return m_eExtra == WELL; }
    bool isParticle() const override { return m_eExtra == PARTICLE; }
    void drawParts(const mat4&, const mat4&) override { m_log.push_back(entry(m_sName, "parts")); }
    void draw(const mat4&, const mat4&) override { m_log.push_back(entry(m_sName, "static")); }
    void drawAnimated(const mat4&, const mat4&) override { m_log.push_back(entry(m_sName, "animated")); }

    extra m_eExtra;
    // Held by reference: all entities of a test and its pass state append to one log, which is
    // what makes their relative order testable.
    drawLog& m_log;
};

// A real building, so that its construction state counts.
class recordingBuilding : public ent::building {
public:
    recordingBuilding(drawLog& log, std::string name) : m_log(log), m_sName(std::move(name)) {}
    void drawParts(const mat4&, const mat4&) override { m_log.push_back(entry(m_sName, "parts")); }
    void draw(const mat4&, const mat4&) override { m_log.push_back(entry(m_sName, "static")); }
    void drawAnimated(const mat4&, const mat4&) override { m_log.push_back(entry(m_sName, "animated")); }
    // Written down on request alone. A selected building is asked for its links in the main pass,
    // and the tests that compare the whole log would otherwise find an additional entry.
    void drawVehicleLinks(const mat4&) override
    {
        if (m_bLogsLinks) m_log.push_back(entry(m_sName, "vehicle links"));
    }
    bool m_bLogsLinks = false;
    // The centre is simply the position, so a test that sets m_vPos knows where the lines to this
    // building start and end.
    vec3 getCenter() override { return m_vPos; }
    drawLog& m_log;
    std::string m_sName;
};

// The GL state the pass would set, as a list of what happened.
class recordingPassState : public entityPassState {
public:
    explicit recordingPassState(drawLog& log) : m_log(log) {}
    // The begin calls leave no entry, so the logs compared in full hold just draws, marks, snow
    // switches and the end of the pass.
    void beginPass(int) override {}
    void beginLoop(entityLoop, int) override {}
    void markSelected(bool on) override { m_log.push_back(on ? "mark on" : "mark off"); }
    void ghostWithoutSnow(bool on) override { m_log.push_back(on ? "no snow" : "snow again"); }
    void endPass(int pass) override { m_log.push_back("end@" + std::to_string(pass)); }
    drawLog& m_log;
};

// One entity and what is expected of it. A string such as "ps" means that the construction and
// static loops drew it once each and the animated loop did not; an empty string means that no loop
// drew it in that pass.
struct entityCase {
    const char* name;
    testEntity::kind kind;
    recordingEntity::extra extra;
    bool visible, inShadow, inLowShadow;
    float distance;
    // The loops that draw it in passes 1, 0, 5 and 3: "s" static, "a"
    // animated, "p" construction parts (run here: a building is rising).
    const char* main;
    const char* nearShadow;
    const char* farShadow;
    const char* reflection;
};

using K = testEntity::kind;
using X = recordingEntity;
// The rows differ in few fields so that a failure points at one condition. Between "house near"
// and "house far" just the distance changes, from 100 to 3100: the shadow moves from the near map
// to the far one and the reflection loses the animated draw. "house unseen" keeps its construction
// parts in the far shadow and the reflection although all three flags are off. The well is left to
// the animated loop in the main pass but casts its near shadow from all three.
const entityCase kCases[] = {
    {"house near", K::BUILDING, X::NONE, true, true, true, 100.0f, "psa", "psa", "", "psa"},
    {"house far", K::BUILDING, X::NONE, true, true, true, 3100.0f, "psa", "", "psa", "ps"},
    {"house unseen", K::BUILDING, X::NONE, false, false, false, 600.0f, "", "", "pa", "p"},
    {"house only in wide view", K::BUILDING, X::NONE, false, true, false, 600.0f, "", "psa", "psa", "p"},
    {"citizen near", K::CITIZEN, X::NONE, true, true, true, 100.0f, "psa", "psa", "", "psa"},
    {"citizen far", K::CITIZEN, X::NONE, true, true, true, 3100.0f, "psa", "", "", "ps"},
    {"bird", K::PLAIN, X::BIRD, true, true, true, 600.0f, "psa", "psa", "", "psa"},
    {"stones", K::PLAIN, X::STONES, true, true, true, 600.0f, "psa", "psa", "", "psa"},
    {"resource stack", K::PLAIN, X::RESOURCE_STACK, true, true, true, 600.0f, "psa", "psa", "pa", "psa"},
    {"chick", K::PLAIN, X::CHICK, true, true, true, 600.0f, "psa", "psa", "ps", "psa"},
    {"well", K::BUILDING, X::WELL, true, true, true, 100.0f, "a", "psa", "", "psa"},
    {"particle", K::PLAIN, X::PARTICLE, true, true, true, 100.0f, "", "", "", ""},
};

// The letters come out in the order parts, static, animated whatever the order in the log, so this
// checks which loops ran, not when. A double draw shows as a doubled letter, for example "ss".
// Whole entries are compared, so "house" does not pick up those of "house near".
std::string loopsOf(const drawLog& log, const std::string& name, int pass)
{
    std::string loops;
    const std::string suffix = "@" + std::to_string(pass);
    for (const char* loop : {"parts", "static", "animated"})
        for (const std::string& line : log)
            if (line == name + ":" + loop + suffix) loops += loop[0];
    return loops;
}

class EntityPass : public ::testing::Test {
protected:
    // Appends to the log without clearing it. The world's depth flag is left as it is: a test that
    // wants a shadow pass as the frame runs it sets m_bDepthPass before the call and resets it
    // afterwards.
    void draw(int pass)
    {
        recordingPassState state(m_log);
        mat4 viewProj, bias;
        runEntityPass(m_world.world(), viewProj, bias, pass, state);
    }
    void drawEveryPass()
    {
        for (int pass : {RENDER_PASS_MAIN, RENDER_PASS_SHADOW, RENDER_PASS_LOW_SHADOW, RENDER_PASS_REFLECTION})
            draw(pass);
    }
    // The building is visible but in neither shadow view, and its camera distance keeps its
    // default; a test that needs other values sets them on the returned pointer.
    recordingBuilding* spawnBuilding(const char* name, int state)
    {
        auto* b = m_world.spawn(new recordingBuilding(m_log, name));
        b->m_eState = state;
        b->m_bVisible = true;
        b->m_bInShadow = false;
        b->m_bInLowShadow = false;
        return b;
    }

    headlessMapView m_world;
    drawLog m_log;
};

TEST_F(EntityPass, EachLoopDrawsWhatItsPassTakes)
{
    // All rows stand in the same world, so their names must be unique: the name is what finds a
    // row's entries again.
    for (const entityCase& c : kCases) {
        auto* e = m_world.spawn(new recordingEntity(c.kind, c.extra, m_log, c.name));
        e->m_bVisible = c.visible;
        e->m_bInShadow = c.inShadow;
        e->m_bInLowShadow = c.inLowShadow;
        e->m_flCameraDistance = c.distance;
    }
    // Something under construction, so the construction loop runs.
    spawnBuilding("site", ent::building::CONSTRUCTION)->m_flCameraDistance = 100.0f;
    drawEveryPass();
    for (const entityCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loopsOf(m_log, c.name, RENDER_PASS_MAIN), c.main);
        EXPECT_EQ(loopsOf(m_log, c.name, RENDER_PASS_SHADOW), c.nearShadow);
        EXPECT_EQ(loopsOf(m_log, c.name, RENDER_PASS_LOW_SHADOW), c.farShadow);
        EXPECT_EQ(loopsOf(m_log, c.name, RENDER_PASS_REFLECTION), c.reflection);
    }
}

TEST_F(EntityPass, TheConstructionLoopRunsOnlyWhileSomethingRises)
{
    recordingBuilding* b = spawnBuilding("house", ent::building::ACTIVE);
    // The house is the only building here, so its own state decides whether the construction loop
    // runs.
    for (int state : {int(ent::building::ACTIVE), int(ent::building::CONSTRUCTION), int(ent::building::FADE_IN),
                      int(ent::building::FADE_OUT)}) {
        SCOPED_TRACE(state);
        // Without this the entries of the previous state would be counted again and "sa" would
        // become "ssaa".
        m_log.clear();
        b->m_eState = state;
        drawEveryPass();
        // Fading in counts as rising, fading out does not.
        const bool rising = state == ent::building::CONSTRUCTION || state == ent::building::FADE_IN;
        EXPECT_EQ(loopsOf(m_log, "house", RENDER_PASS_MAIN), rising ? "psa" : "sa");
        EXPECT_EQ(loopsOf(m_log, "house", RENDER_PASS_REFLECTION), rising ? "p" : "");
    }
}

// The placement ghost is drawn without snow and the next building has the
// season's snow again; it is not counted among the buildings drawn.
TEST_F(EntityPass, TheGhostIsDrawnWithoutSnowAndNotCounted)
{
    spawnBuilding("house", ent::building::ACTIVE);
    spawnBuilding("ghost", ent::building::PLACING);
    spawnBuilding("shed", ent::building::ACTIVE);
    draw(RENDER_PASS_MAIN);
    // Within each loop the entities come in the order they were spawned. The snow is switched
    // around the ghost's static draw and not around its animated one, and with nothing rising
    // there are no parts entries.
    const drawLog expected = {"house:static@1",   "no snow",          "ghost:static@1",  "snow again", "shed:static@1",
                              "house:animated@1", "ghost:animated@1", "shed:animated@1", "end@1"};
    EXPECT_EQ(m_log, expected);
    // Three buildings were drawn by the static loop, but the ghost is left out of the count.
    EXPECT_EQ(staticDrawCount(RENDER_PASS_MAIN), 2);

    // A depth pass draws the ghost as any other, without touching the snow.
    m_log.clear();
    m_world.world().m_bDepthPass = true;
    // spawnBuilding took them all out of the shadow view, so they have to be put back for the
    // shadow pass to draw them.
    for (ent::base* e : m_world.world().m_aEnts) e->m_bInShadow = true;
    draw(RENDER_PASS_SHADOW);
    m_world.world().m_bDepthPass = false;
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "no snow"), 0);
    // Here the ghost does count, unlike in the main pass.
    EXPECT_EQ(staticDrawCount(RENDER_PASS_SHADOW), 3);
}

// The mark goes on just before the selected entity in each loop and off
// after it; depth passes have no mark.
TEST_F(EntityPass, TheSelectionIsMarkedAroundItsOwnDraws)
{
    // One rising building makes the construction loop run for the finished one too, so the mark
    // can be checked in all three loops. The site comes first and must stay unmarked.
    spawnBuilding("site", ent::building::CONSTRUCTION);
    recordingBuilding* chosen = spawnBuilding("chosen", ent::building::ACTIVE);
    m_world.world().m_pSelected = chosen;
    draw(RENDER_PASS_MAIN);
    const drawLog expected = {
        "site:parts@1",      "mark on",         "chosen:parts@1", "mark off",        "site:static@1",
        "mark on",           "chosen:static@1", "mark off",       "site:animated@1", "mark on",
        "chosen:animated@1", "mark off",        "end@1"};
    EXPECT_EQ(m_log, expected);

    m_log.clear();
    m_world.world().m_bDepthPass = true;
    // The chosen building has to be drawn in the shadow pass, or the missing mark would prove
    // nothing.
    chosen->m_bInShadow = true;
    draw(RENDER_PASS_SHADOW);
    m_world.world().m_bDepthPass = false;
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "mark on"), 0);
    m_world.world().m_pSelected = nullptr;
}

// The pass state with the link lines written down as well.
class linkRecordingState : public recordingPassState {
public:
    using recordingPassState::recordingPassState;
    // Silenced, because the selected building's marks would otherwise mix with the link lines.
    void markSelected(bool) override {}
    // A first component below a quarter is written as blue, which leaves the exact shade free to
    // change.
    void beginLinkLines(const vec3& c) override { m_log.push_back(c.x < 0.25f ? "lines blue" : "lines other"); }
    void endLinkLines() override { m_log.push_back("lines end"); }
    // Whole x coordinates are enough to tell the ends apart, as the test places its buildings
    // along x: a line from 10 to 900 under the pointer reads "drop 10>900 lit".
    void drawDropLine(const vec3& from, const vec3& to, bool highlighted) override
    {
        m_log.push_back("drop " + std::to_string(static_cast<int>(from.x)) + ">" +
                        std::to_string(static_cast<int>(to.x)) + (highlighted ? " lit" : ""));
    }
};

TEST_F(EntityPass, TheMainViewDrawsTheSelectionsVehicleLinksAndADragsCandidates)
{
    recordingBuilding* source = spawnBuilding("source", ent::building::ACTIVE);
    recordingBuilding* near = spawnBuilding("near", ent::building::ACTIVE);
    recordingBuilding* far = spawnBuilding("far", ent::building::ACTIVE);
    source->m_bLogsLinks = true;
    source->m_vPos = vec3(10, 0, 0);
    near->m_vPos = vec3(200, 0, 0);
    far->m_vPos = vec3(900, 0, 0);
    uiMapView& w = m_world.world();
    // Runs one pass on a clean log and returns what remains without the ordinary draws and the end
    // of the pass. Construction parts are not filtered out, so no building in this test may be
    // rising.
    const auto linksOf = [&](int pass) {
        m_log.clear();
        linkRecordingState state(m_log);
        mat4 viewProj, bias;
        runEntityPass(w, viewProj, bias, pass, state);
        drawLog links;
        for (const std::string& line : m_log)
            if (line.find("static") == std::string::npos && line.find("animated") == std::string::npos &&
                line.rfind("end@", 0) != 0)
                links.push_back(line);
        return links;
    };

    EXPECT_TRUE(linksOf(RENDER_PASS_MAIN).empty()) << "nothing selected, no drag";
    w.m_pSelected = source;
    EXPECT_EQ(linksOf(RENDER_PASS_MAIN), (drawLog{"lines blue", "source:vehicle links@1", "lines end"}));
    // It stays off for the drag below while the source is still selected, so the drop lines are
    // shown not to depend on this overlay and no vehicle links mix with them.
    w.aOverlays[uiMapView::OVERLAY_VEHICLES] = false;
    EXPECT_TRUE(linksOf(RENDER_PASS_MAIN).empty()) << "the vehicles overlay is off";

    // A slot button's drag: a line to each candidate, the one under the pointer lit.
    w.m_pDragSource = source;
    // The lines are expected in the order in which the candidates are pushed.
    w.m_aDropTargets.push(near);
    w.m_aDropTargets.push(far);
    w.m_pDropTarget = far;
    EXPECT_EQ(linksOf(RENDER_PASS_MAIN), (drawLog{"drop 10>200", "drop 10>900 lit"}));
    EXPECT_TRUE(linksOf(RENDER_PASS_SHADOW).empty()) << "only the main view draws lines";
    EXPECT_TRUE(linksOf(RENDER_PASS_REFLECTION).empty());

    // The world is left without pointers to the buildings and with the overlay on again.
    w.m_pDragSource = nullptr;
    w.m_pDropTarget = nullptr;
    w.m_aDropTargets.clear();
    w.m_pSelected = nullptr;
    w.aOverlays[uiMapView::OVERLAY_VEHICLES] = true;
}

} // namespace
