#pragma once

// A founded camp on a road grid with the navigation thread and path workers,
// whose department raises what the player places and whose families take
// the posts the player opens: the set-up of the logistics scenarios that
// run on the world's own tick.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/catalogue.h"
#include "buildings/town/town_parts.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/panel_hiring.h"
#include "world/nav/nav_thread.h"
#include "world/placement/ghost.h"

namespace wired_test {

using buildStages = std::vector<std::pair<ent::resource::type, float>>;

class wiredCampBase {
public:
    headlessMapView h;
    uiMapView& w = h.world();
    std::vector<NavNode*> m_aGrid;

    explicit wiredCampBase(unsigned seed)
    {
        h.buildGround([](float, float) { return 20.0f; });
        w.m_fnProcessorCount = [] { return 4; };
        seedGameRandom(seed);
        for (const char* name : {"citizen_tool_shovel.tst2", "citizen_tool_hammer.tst2"}) addModel(name, {});
        constexpr int SIDE = 17;
        for (int z = 0; z < SIDE; ++z)
            for (int x = 0; x < SIDE; ++x) {
                NavNode* n = h.addNode(vec3(-800.0f + x * 100.0f, 20.0f, -800.0f + z * 100.0f));
                n->iChunk = w.getTerrainChunkIndex(n->vPos);
                m_aGrid.push_back(n);
            }
        for (int z = 0; z < SIDE; ++z)
            for (int x = 0; x < SIDE; ++x) {
                if (x + 1 < SIDE) linkNavNodes(m_aGrid[z * SIDE + x], m_aGrid[z * SIDE + x + 1]);
                if (z + 1 < SIDE) linkNavNodes(m_aGrid[z * SIDE + x], m_aGrid[(z + 1) * SIDE + x]);
            }
        w.m_pLandEntryNode = m_aGrid[0];
        installNavThreads(w);
        w.init();
        w.spawnCamp(vec3(0.0f, 20.0f, 0.0f));
        w.mergeNewEntities();
    }

    // A model whose build stages take the given materials, 20 units apart.
    int addModel(const char* name, const buildStages& stages)
    {
        auto* m = new model(0, 0, 0, str(""), str(name));
        float x = 0.0f;
        for (const auto& [material, amount] : stages) {
            buildStage stage;
            stage.m_iResource = material;
            stage.m_flAmount = amount;
            stage.m_vWorkPos = vec3(x, 0.0f, 0.0f);
            x += 20.0f;
            m->m_aBuildStages.push(stage);
        }
        w.m_assets.m_aModels.push(m);
        return w.m_assets.m_aModels.size() - 1;
    }

    // The road node nearest to a point.
    NavNode* road(const vec3& at) const
    {
        NavNode* best = nullptr;
        for (NavNode* n : m_aGrid)
            if (!best || (n->vPos - at).length() < (best->vPos - at).length()) best = n;
        return best;
    }

    template <class Kind>
    Kind* ofKind(const char* type)
    {
        for (ent::base* e : w.m_aBuildings)
            if (e->m_sTypeName == type) return dynamic_cast<Kind*>(e);
        return nullptr;
    }

    // A building of the catalogue put down as the player does, on a small
    // build model of the given materials.
    template <class Kind>
    Kind* place(const char* type, const vec3& at, const buildStages& stages)
    {
        auto* b = dynamic_cast<Kind*>(createEnt(str(type)));
        EXPECT_NE(b, nullptr) << type;
        b->setPosition(at);
        b->init();
        townParts::deleteParts(*b);
        b->m_aParts.push(
            new buildingPart(-1, addModel((std::string(type) + ".build").c_str(), stages), 1, vec3(), 0.0f, -1));
        b->updateTransforms();
        b->setTypeName();
        w.m_aNewEnts.push(b);
        b->startConstruction();
        w.mergeNewEntities();
        return b;
    }

    // Frames of a tenth of a second on the world's tick until done; frames
    // that wait for a path sleep so a busy machine's workers still answer.
    bool runUntil(const std::function<bool()>& done, int frames)
    {
        for (int frame = 0; frame < frames && !done(); ++frame) {
            h.tick(1, 0.1);
            if (w.m_iPathRequests.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Opens posts in the building's panel as the player does and runs the
    // town until its unemployed have taken them through their own job
    // search. The building's staff, last hired last.
    std::vector<ent::citizen*> hire(ent::building& workplace, int count, int frames = 3000)
    {
        const int wanted = workplace.m_aWorkers.size() + count;
        EXPECT_EQ(openPostsAsThePanelDoes(workplace, count), count) << workplace.m_sTypeName.c_str();
        EXPECT_TRUE(runUntil([&] { return workplace.m_aWorkers.size() >= wanted; }, frames))
            << workplace.m_sTypeName.c_str() << " has " << workplace.m_aWorkers.size() << " of " << wanted;
        std::vector<ent::citizen*> staff;
        for (ent::citizen* c : workplace.m_aWorkers) staff.push_back(c);
        return staff;
    }
};

// Whether a step of the plan names the building, as its work loop and the
// plans it makes for its staff do.
inline bool namesBuilding(const ai::task& plan, const ent::building& b)
{
    for (const ai::action* step : plan.m_aActions)
        if (step->_pEnt == &b || step->m_pSecondEnt == &b) return true;
    return false;
}

// A worker on his shift: his daily plan brought him to his post, the work
// loop set him at work and he works off a plan of his workplace.
inline bool onShiftAt(const ent::citizen& c, const ent::building& workplace)
{
    return c.m_pWorkplace == &workplace && c.m_bAtWork && c.m_pTask && namesBuilding(*c.m_pTask, workplace);
}

} // namespace wired_test
