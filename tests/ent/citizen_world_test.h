#pragma once

#include <memory>
#include <vector>

#include "buildings/building.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_world.h"

// A small portrait table: for every part, sex and age class the set-up
// draws from, `variants` records numbered 0 up; moustaches as male
// age-class-0 records, wrinkles with age class 35, babies male only.
inline void fillPortraitParts(chunk_array<facePart>& parts, int variants, int moustaches)
{
    auto add = [&](int kind, bool male, int age, int count) {
        for (int v = 0; v < count; ++v) parts.push(facePart{kind, male, age, v});
    };
    for (int kind = facePart::HEAD; kind <= facePart::LIPS; ++kind) add(kind, true, facePart::AGE_BABY, variants);
    for (bool male : {false, true}) {
        for (int kind = facePart::HEAD; kind <= facePart::LIPS; ++kind) {
            add(kind, male, facePart::AGE_CHILD, variants);
            add(kind, male, facePart::AGE_TEEN, variants);
        }
        for (int kind : {facePart::NECK, facePart::HEAD, facePart::HAIR, facePart::EYES, facePart::NOSE, facePart::LIPS,
                         facePart::EYEBROWS})
            add(kind, male, facePart::AGE_ADULT, kind == facePart::HAIR ? 10 : variants);
        add(facePart::WRINKLES, male, facePart::AGE_WRINKLES, variants);
    }
    add(facePart::MOUSTACHE, true, facePart::AGE_BABY, moustaches);
}

// A building of the test's choosing with an entrance node: answers the kind
// tests and the town services it is told to.
class testBuilding : public ent::building {
public:
    const char* className() const override { return "test_building"; }
    bool isHospital() const override { return m_bHospital; }
    bool isPrimarySchool() const override { return m_bSchool; }
    bool isChapel() const override { return m_bChapel; }
    bool isChurch() const override { return m_bChurch; }
    bool isTavern() const override { return m_bTavern; }
    bool isBench() const override { return m_bBench; }
    bool isHata() const override { return m_bHata; }
    bool isConstructionDepartment() const override { return m_bDepartment; }
    void update() override {}

    bool hasDrinks() override { return m_bHasDrinks; }
    int getFreePlaces() override { return m_iFreePlaces; }
    void takeFreePlace() override { --m_iFreePlaces; }
    chunk_array<ent::citizen*>* getPupils() override { return m_bSchool ? &m_aPupils : nullptr; }
    int getPupilCapacity() override { return m_iPupilCapacity; }
    NavNode* getFreeSeat(const int&) override { return m_bBench && m_bSeatFree ? m_pEntrance : nullptr; }
    std::shared_ptr<ai::task> getNextTask(ent::citizen*) override { return m_pNextTask; }
    std::shared_ptr<ai::task> getTransportTask(ent::citizen*) override { return m_pTransportTask; }
    std::shared_ptr<ai::task> getNextGardenTask(ent::citizen*) override { return m_pGardenTask; }
    void eatAndDrink(const double& amount, ent::citizen*) override { m_dEaten += amount; }

    bool m_bHospital = false, m_bSchool = false, m_bChapel = false, m_bChurch = false, m_bTavern = false;
    bool m_bBench = false, m_bHata = false, m_bDepartment = false, m_bHasDrinks = false, m_bSeatFree = true;
    int m_iFreePlaces = 0;
    int m_iPupilCapacity = 10;
    chunk_array<ent::citizen*> m_aPupils;
    std::shared_ptr<ai::task> m_pNextTask, m_pTransportTask, m_pGardenTask;
    double m_dEaten = 0.0;
};

// A headless world with names and portraits, where citizens and buildings
// are placed by the test; the clock moves only when the test says. The bare
// world state unless a test looks at the view (citizenWorldOf<headlessMapView>).
template <class Headless = headlessWorld>
struct citizenWorldOf {
    Headless h;
    double time = 5000.0;
    std::vector<std::unique_ptr<ent::family>> families;

    explicit citizenWorldOf(uint32_t seed = 7)
    {
        seedGameRandom(seed);
        ent::citizen::forgetModels();
        h.setGameTime(time);
        worldState& w = h.world();
        fillPortraitParts(w.m_aPortraitParts, 4, 6);
        for (const char16_t* n : {u"Ivan", u"Petro", u"Taras", u"Mykola"}) {
            w.m_aMaleNames.push(wstr(n));
            w.m_aMaleNameWeights.push(1);
        }
        for (const char16_t* n : {u"Olena", u"Maria", u"Oksana", u"Hanna"}) {
            w.m_aFemaleNames.push(wstr(n));
            w.m_aFemaleNameWeights.push(1);
        }
        w.m_aSurnames.push(surnameRecord{wstr(u"Koval"), wstr(u"Kovalova"), wstr(u"Kovaliv")});
        w.m_aSurnames.push(surnameRecord{wstr(u"Shevchenko"), wstr(u"Shevchenko"), wstr(u"Shevchenkiv")});
        uint32_t nameSeed = seed;
        w.m_fnNameSeed = [nameSeed]() mutable { return nameSeed = nameSeed * 1103515245u + 12345u; };
    }

    // Path requests nobody answered in the test are the test's to free.
    ~citizenWorldOf()
    {
        // A world brought up with its threads may still be at the queue.
        const std::lock_guard<std::mutex> lock(h.world().m_mtxNavQueue);
        for (NavRequest& r : h.world().m_qNavRequests) delete r.m_pPath;
        h.world().m_qNavRequests.clear();
    }

    ent::family* addFamily()
    {
        families.push_back(std::make_unique<ent::family>());
        return families.back().get();
    }

    testBuilding* addBuilding(const vec3& pos)
    {
        auto* b = new testBuilding();
        b->setPosition(pos);
        b->m_eState = ent::building::ACTIVE;
        b->m_pEntrance = h.addNode(pos);
        h.spawn(b);
        return b;
    }

    ent::citizen* addCitizen(int sex, float age, ent::building* home = nullptr, ent::family* family = nullptr,
                             const vec3& pos = vec3())
    {
        auto* c = new ent::citizen();
        c->m_pFamily = family;
        c->loadResources(pos, home, sex);
        c->m_flAge = age;
        c->setTypeName();
        h.world().m_aNewEnts.push(c);
        h.world().mergeNewEntities();
        return c;
    }

    void setTime(double t, double dt = 0.5)
    {
        time = t;
        h.setGameTime(t);
        h.world().m_dFrameTime = dt;
    }
};
using citizenWorld = citizenWorldOf<>;
