#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ent/base.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "world/tick_input.h"
#include "world/world_clock.h"
#include "world/world_state.h"

class uiMapView;

// Appends every chunk of the map, laid out in order with its cell numbers
// and nothing in it. The list grows once: pushed one by one, it would build
// every chunk it holds again at each step of its growth, a second's work
// under the sanitizers for every world a test makes.
void addBareChunks(chunk_array<terrainChunk>& chunks);

// What both headless worlds share: the world's state, a scripted frame and
// keyboard, the two entry nodes of a level and whatever entities and nodes a
// test adds.
class headlessWorldBase {
public:
    headlessWorldBase(const headlessWorldBase&) = delete;
    headlessWorldBase& operator=(const headlessWorldBase&) = delete;

    scriptedTickInput& input() { return *m_pInput; }
    // The world's real time: the frames ticked so far times their length.
    // Autosave is off while the world stands, as a player may have it: a
    // long run would save every two minutes of its frames, and a test world
    // has no save folder. A test of the autosave sets its interval.
    frameClock& clock() { return *m_pClock; }

    // Sets the clock to a game time (year counter and time of year).
    void setGameTime(double gameTime);
    // Adds an entity as the game does: queued among the new entities and
    // merged by the next tick (or at once with `merge`).
    template <class T>
    T* spawn(T* entity, bool merge = true)
    {
        entity->setTypeName();
        entity->init();
        queueEntity(entity, merge);
        return entity;
    }
    // Nodes and walls owned by the world's graph lists.
    NavNode* addNode(const vec3& pos, int island = -1);
    NavWall* addWall(const vec3& a, const vec3& b, int chunk = -1);

    // Gives the level its ground: the full vertex grid with heights from the
    // function (x, z) and the 32 x 32 chunks. Worlds without it have none.
    void buildGround(const std::function<float(float, float)>& height = heightAt);
    // Only the chunks, for tests that need chunk numbers but no heights.
    void buildChunks();

    // Terrain height of the synthetic level: a gentle slope with a river
    // valley below height 0 along z = 0.
    static float heightAt(float x, float z);

protected:
    headlessWorldBase() = default;
    ~headlessWorldBase();
    // Gives the state its scripted input and entry nodes.
    void setUp(worldState& state);
    void queueEntity(ent::base* entity, bool merge);

    worldState* m_pState = nullptr;
    scriptedTickInput* m_pInput = nullptr;
    frameClock* m_pClock = nullptr;
};

// A small real world without a window, GL context or audio, nothing in it a
// stand-in for the world itself. `headlessWorld` is the bare simulation: the
// world's state with its seams, ticked by worldState::tick, gpWorld on it and
// no world object (gpMap stays null). `headlessMapView`
// (tests/support/headless_map_view.h) is the whole world object, ticked by its
// frame, for tests of the view, the HUD or the level's life.
template <class World>
class headlessWorldOf : public headlessWorldBase {
public:
    headlessWorldOf();
    ~headlessWorldOf();

    World& world() { return *m_pWorld; }

    // Runs the world's frame `count` times with this frame length in seconds.
    void tick(int count = 1, double seconds = 1.0 / 60.0);

private:
    worldState* m_pPreviousState;
    uiMapView* m_pPreviousMap;
    std::unique_ptr<World> m_pWorld;
};

extern template class headlessWorldOf<worldState>;
using headlessWorld = headlessWorldOf<worldState>;

// An entity of the test's choosing: it answers the kind tests it is told
// to, records its updates and can refuse deletion or spawn others.
class testEntity : public ent::base {
public:
    enum kind { PLAIN, BUILDING, AGENT, CITIZEN, CART, STONE_CART };

    explicit testEntity(kind k = PLAIN, std::vector<std::string>* log = nullptr, std::string name = {})
        : m_eKind(k), m_pLog(log), m_sName(std::move(name))
    {
    }
    ~testEntity() override
    {
        if (m_pDestroyed) *m_pDestroyed = true;
    }

    const char* className() const override { return "test_entity"; }
    bool isBuilding() const override { return m_eKind == BUILDING; }
    bool isAgent() const override { return m_eKind == AGENT || m_eKind == CITIZEN; }
    bool isCitizen() const override { return m_eKind == CITIZEN; }
    bool isCart() const override { return m_eKind == CART; }
    bool isStoneCart() const override { return m_eKind == STONE_CART; }
    bool canBeDeleted() override { return m_bDeletable; }
    void update() override
    {
        base::update();
        ++m_iUpdates;
        if (m_pLog) m_pLog->push_back(m_sName);
        if (m_fnOnUpdate) m_fnOnUpdate(*this);
    }
    void updateWeekly(const float& elapsed) override { m_aWeekly.push_back(elapsed); }

    kind m_eKind;
    std::vector<std::string>* m_pLog;
    std::string m_sName;
    bool m_bDeletable = true;
    bool* m_pDestroyed = nullptr;
    int m_iUpdates = 0;
    std::vector<float> m_aWeekly;
    std::function<void(testEntity&)> m_fnOnUpdate;
};
