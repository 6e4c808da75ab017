// One frame of 1,000 citizens on a world of 200 buildings: their decisions
// with timers at their normal rate, animation, pose evaluation on a
// 20-bone skeleton and the walk. Goal on a 2-core machine of this class:
// under 3 ms per frame. Measured 2.5 ms while other builds loaded the
// machine, where it measured 5.7 ms before matrix keys were turned into
// quaternions once as their animation is read, and before the buildings
// here had footprints (without one a building is asked for its floor by
// every walker).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/animation.h"
#include "buildings/building.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"

namespace {

constexpr int BONES = 20;

class benchBuilding : public ent::building {
public:
    const char* className() const override { return "bench_building"; }
    void update() override {}
};

void addSkeletonAndAnimations(uiMapView& w)
{
    auto& assets = w.m_assets;
    while (assets.m_aSkeletonBones.size() <= kSkeletonCitizen) {
        assets.m_aSkeletonBones.push({});
        assets.m_aSkeletonOffsets.push({});
        assets.m_aSkeletonParents.push({});
    }
    for (int b = 0; b < BONES; ++b) {
        assets.m_aSkeletonBones[kSkeletonCitizen].push(vec3(0, static_cast<float>(b), 0));
        assets.m_aSkeletonOffsets[kSkeletonCitizen].push(vec3(0, 1, 0));
        assets.m_aSkeletonParents[kSkeletonCitizen].push(b - 1);
    }
    // Every set the citizens ask for, with eight keyframes.
    for (int i = 0; i < ent::citizen::ANIM_COUNT; ++i) {
        for (int sex : {0, 1}) {
            const str name(ent::citizen::animationFile(i, sex));
            bool known = false;
            for (animation* a : w.m_aAnimSets) known = known || a->m_sName == name;
            if (known) continue;
            auto* a = new animation();
            a->m_sName = name;
            a->m_iSkeleton = kSkeletonCitizen;
            for (int f = 0; f < 8; ++f) {
                animationFrame frame;
                frame.m_flTime = static_cast<float>(f) / 8.0f;
                for (int b = 0; b < BONES; ++b) {
                    boneKey key;
                    key.m_mRotation.setRotation(static_cast<float>(f * 5), static_cast<float>(b), 0.0f);
                    frame.m_aKeys.push(key);
                }
                a->addFrame(frame);
            }
            w.m_aAnimSets.push(a);
        }
    }
}

struct town {
    headlessMapView h;
    std::vector<std::unique_ptr<ent::family>> families;

    town()
    {
        seedGameRandom(3);
        ent::citizen::forgetModels();
        h.setGameTime(5000.0);
        uiMapView& w = h.world();
        addSkeletonAndAnimations(w);
        w.m_aMaleNames.push(wstr(u"Ivan"));
        w.m_aMaleNameWeights.push(1);
        w.m_aFemaleNames.push(wstr(u"Olena"));
        w.m_aFemaleNameWeights.push(1);
        std::vector<benchBuilding*> buildings;
        for (int i = 0; i < 200; ++i) {
            auto* b = new benchBuilding();
            const vec3 at(static_cast<float>(i % 20) * 60.0f, 0.0f, static_cast<float>(i / 20) * 60.0f);
            b->setPosition(at);
            // A footprint, as every placed building has: the floor lookup
            // then asks only the buildings whose footprint holds the walker.
            b->m_vFootprintMin = at - vec3(15.0f, 0.0f, 15.0f);
            b->m_vFootprintMax = at + vec3(15.0f, 0.0f, 15.0f);
            b->m_eState = ent::building::ACTIVE;
            b->m_pEntrance = h.addNode(at);
            h.spawn(b, false);
            buildings.push_back(b);
        }
        for (int i = 0; i < 1000; ++i) {
            if (i % 4 == 0) {
                families.push_back(std::make_unique<ent::family>());
                families.back()->m_flMoney = 50.0f;
            }
            auto* c = new ent::citizen();
            c->m_pFamily = families.back().get();
            benchBuilding* home = buildings[static_cast<size_t>(i / 5)];
            c->loadResources(home->m_vPos + vec3(5, 0, 5), home, i % 2);
            c->m_flAge = static_cast<float>(5 + i % 60);
            c->m_flCameraDistance = 500.0f;
            if (i % 3 == 0) {
                benchBuilding* work = buildings[static_cast<size_t>((i * 7) % 200)];
                c->m_pWorkplace = work;
                work->addWorker(c);
            }
            c->setTypeName();
            w.m_aNewEnts.push(c);
        }
        w.mergeNewEntities();
    }

    // No navigation thread answers here: the posted path requests are ours.
    ~town()
    {
        for (NavRequest& r : h.world().m_qNavRequests) delete r.m_pPath;
        h.world().m_qNavRequests.clear();
    }
};

void BM_CitizensFrame(benchmark::State& state)
{
    town t;
    uiMapView& w = t.h.world();
    double time = 5000.0;
    for (auto _ : state) {
        time += 0.3;
        t.h.setGameTime(time);
        w.m_dFrameTime = 0.3;
        for (ent::base* e : w.m_aEnts)
            if (e->isCitizen()) e->update();
    }
    state.counters["citizens"] = 1000;
}
BENCHMARK(BM_CitizensFrame)->Unit(benchmark::kMicrosecond);

} // namespace
