#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/animation.h"
#include "buildings/building.h"
#include "core/random.h"
#include "ent/cart.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"

namespace {

// Broken: nobody finds one.
class benchCart : public ent::cart {
public:
    benchCart() { m_eState = BROKEN; }
};

// Serves as dwelling for the families and as pen for the animals. Its empty update keeps building
// work out of the figures.
class benchHouse : public ent::building {
public:
    const char* className() const override { return "bench_house"; }
    void update() override {}
};

// Adds the citizen to the family's member list, but leaves the husband or wife pointer to the
// caller. The spawn is not merged here, so the caller must run mergeNewEntities once everybody has
// been added.
ent::citizen* addCitizen(headlessMapView& h, ent::family* f, ent::building* home, int sex, float age)
{
    auto* c = new ent::citizen();
    c->m_pFamily = f;
    c->loadResources(home->m_vPos, home, sex);
    c->m_flAge = age;
    h.spawn(c, false);
    f->m_aMembers.push(c);
    return c;
}

// Every skeleton gets a chain of bones and every animation set two frames,
// so a pose costs what a real one does.
void giveAnimationsBones(uiMapView& w, int bones)
{
    worldAssets& a = w.m_assets;
    // The three arrays run in parallel, one entry per skeleton, and must keep equal lengths inside
    // each skeleton.
    a.m_aSkeletonBones.resize(kSkeletonCount);
    a.m_aSkeletonOffsets.resize(kSkeletonCount);
    a.m_aSkeletonParents.resize(kSkeletonCount);
    for (int s = 0; s < kSkeletonCount; ++s) {
        a.m_aSkeletonBones[s].clear();
        a.m_aSkeletonOffsets[s].clear();
        a.m_aSkeletonParents[s].clear();
        for (int b = 0; b < bones; ++b) {
            a.m_aSkeletonBones[s].push(vec3(0, float(b), 0));
            a.m_aSkeletonOffsets[s].push(vec3(0, 1, 0));
            // Each bone hangs from the one before it: bone 0 gets parent -1 and is the root, bone
            // 1 gets parent 0, and with 24 bones the last gets parent 22.
            a.m_aSkeletonParents[s].push(b - 1);
        }
    }
    for (animation* anim : w.m_aAnimSets) {
        for (int f = 0; f < 2; ++f) {
            animationFrame frame;
            // The two frames fall at times 0 and 0.5, each with one key per bone.
            frame.m_flTime = float(f) / 2.0f;
            frame.m_aKeys.resize(bones);
            anim->addFrame(frame);
        }
    }
}

} // namespace

// One world update of 300 households, 20 of them waiting for a cart to
// fetch their luggage: their search runs every tick over busy carts.
static void BM_FamiliesTick(benchmark::State& state)
{
    seedGameRandom(1);
    headlessMapView h;
    h.setGameTime(20000.0 * 3 + 9000.0); // summer
    uiMapView& w = h.world();
    for (int i = 0; i < 40; ++i) {
        auto* cart = h.spawn(new benchCart(), false);
        cart->m_bResident = false;
        cart->m_pHomeNode = h.addNode(vec3(float(i) * 30.0f, 0, -100));
        w.m_aCarts.push(cart);
    }
    // The families are owned here, not by the world. Being declared after h, they are destroyed
    // before it and the entities they point to.
    std::vector<std::unique_ptr<ent::family>> families;
    for (int i = 0; i < 300; ++i) {
        auto* house = h.spawn(new benchHouse(), false);
        // Houses stand in rows of 20, 80 units apart: house 45 lands at x 400, z 160.
        house->setPosition(vec3(float(i % 20) * 80.0f, 0, float(i / 20) * 80.0f));
        house->m_pEntrance = h.addNode(house->m_vPos);
        families.push_back(std::make_unique<ent::family>());
        ent::family* f = families.back().get();
        f->m_iSurname = -1;
        f->m_pDwelling = house;
        f->m_flMoney = 200.0f;
        f->m_flCreationTime = float(w.getGameTime());
        f->setNeedsMet();
        f->m_pHusband = addCitizen(h, f, house, 1, 30.0f);
        f->m_pWife = addCitizen(h, f, house, 0, 28.0f);
        // An old dwelling is what sets the 20 waiting households apart from the other 280.
        if (i < 20) f->m_pOldDwelling = house;
    }
    w.mergeNewEntities();
    for (auto _ : state) {
        // The clock is not moved inside the loop, so every round updates the families at the same
        // game time.
        for (auto& f : families) f->update();
        benchmark::ClobberMemory();
    }
    state.counters["families"] = 300;
}
BENCHMARK(BM_FamiliesTick)->Unit(benchmark::kMillisecond);

// One frame of 500 animals at home, every one near the camera so each
// computes its pose.
static void BM_AnimalsTick(benchmark::State& state)
{
    seedGameRandom(2);
    headlessMapView h;
    h.setGameTime(20000.0 * 3 + 9000.0);
    uiMapView& w = h.world();
    // Matches the 0.1 added to the game time in each round below.
    w.m_dFrameTime = 0.1;
    auto* pen = h.spawn(new benchHouse(), false);
    std::vector<ent::agent*> animals;
    for (int i = 0; i < 500; ++i) {
        ent::agent* a = nullptr;
        // The five kinds take turns, giving 100 of each. They keep their owner in different
        // fields, pasture, home or farm, but all of them point at the same pen.
        switch (i % 5) {
        case 0: {
            auto* c = new ent::cow();
            c->m_pPasture = pen;
            a = c;
            break;
        }
        case 1: {
            auto* c = new ent::horse();
            c->m_pHome = pen;
            a = c;
            break;
        }
        case 2: {
            auto* c = new ent::sheep();
            c->m_pPasture = pen;
            a = c;
            break;
        }
        case 3: {
            auto* c = new ent::pig();
            c->m_pHome = pen;
            a = c;
            break;
        }
        default: {
            auto* c = new ent::chick();
            c->m_pFarm = pen;
            c->m_flAge = 1.0f;
            a = c;
            break;
        }
        }
        a->setPosition(vec3(float(i % 25) * 10.0f, 0, float(i / 25) * 10.0f));
        a->m_eMode = ent::ANIMAL_MODE_AT_HOME;
        h.spawn(a, false);
        animals.push_back(a);
    }
    w.mergeNewEntities();
    // The bone count must agree with the 24 matrices given to each animal below.
    giveAnimationsBones(w, 24);
    for (ent::agent* a : animals) {
        a->m_aBoneMatrices.resize(24);
        a->m_bVisible = true;
        a->m_flCameraDistance = 100.0f;
    }
    double t = w.getGameTime();
    for (auto _ : state) {
        // Time moves on each round, so the animals are not updated twice for the same moment.
        t += 0.1;
        h.setGameTime(t);
        for (ent::agent* a : animals) a->update();
        benchmark::ClobberMemory();
    }
    state.counters["animals"] = 500;
}
BENCHMARK(BM_AnimalsTick)->Unit(benchmark::kMillisecond);
