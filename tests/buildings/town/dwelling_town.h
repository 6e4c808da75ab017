#pragma once
// A small town for the households: a dwelling answering the kind tests the
// test sets, shops and wells with the prices, stock and wants the test
// gives, a family with members of given ages, and known roads between them.

#include <map>
#include <set>
#include <vector>

#include "buildings/town/building_base_living.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "world/map_view.h"
#include "world/nav/path_cache.h"

class fixtureDwelling : public ent::building_base_living {
public:
    const char* className() const override { return "fixture_dwelling"; }
    bool isHata() const override { return m_bHata; }
    bool isFenceless() const override { return m_bFenceless; }
    bool isTavern() const override { return m_bTavern; }
    bool isTent() const override { return m_bTent; }
    bool isRowhouseApartment() const override { return m_bFlat; }
    float getPlotArea() override { return m_flPlot; }
    vec3 getCenter() override { return m_vPos; }

    bool m_bHata = false, m_bFenceless = false, m_bTavern = false, m_bTent = false, m_bFlat = false;
    float m_flPlot = 0.0f;
};

// A shop, well or buyer: sells, is a source of and buys what the test lists.
class fixtureSupplier : public ent::building {
public:
    const char* className() const override { return m_bWell ? "fixture_well" : "fixture_shop"; }
    bool isWell() const override { return m_bWell; }
    bool isSourceOf(const ent::resource::type& t) override { return m_aSources.count(t) > 0; }
    bool sellsResource(const ent::resource::type& t) override { return m_aSells.count(t) > 0; }
    bool buysResource(const ent::resource::type& t) override { return m_aWants.count(t) > 0; }
    float getBuyAmount(const ent::resource::type& t) override
    {
        auto it = m_aWants.find(t);
        return it == m_aWants.end() ? 0.0f : it->second;
    }
    float getPrice(const ent::resource::type& t) override
    {
        auto it = m_aPrices.find(t);
        return it == m_aPrices.end() ? 0.1f : it->second;
    }
    void stock(ent::resource::type t, float amount, bool reserved = false, bool incoming = false)
    {
        m_aResources.push(ent::resource{t, amount, reserved, incoming});
    }

    bool m_bWell = false;
    std::set<int> m_aSources, m_aSells;
    std::map<int, float> m_aPrices, m_aWants;
};

struct dwellingTown {
    static constexpr int CHUNK = 5;
    // 1 July of the first year.
    static constexpr double SUMMER = 20000.0 + 6 * 1666.6667;

    headlessMapView hw;
    uiMapView& w = hw.world();

    explicit dwellingTown(uint32_t seed = 7)
    {
        seedGameRandom(seed);
        hw.setGameTime(SUMMER);
    }
    ~dwellingTown()
    {
        for (NavRequest& r : w.m_qNavRequests) delete r.m_pPath;
        w.m_qNavRequests.clear();
    }

    NavNode* node(const vec3& p)
    {
        NavNode* n = hw.addNode(p, 0);
        n->iChunk = CHUNK;
        return n;
    }
    // A known road between two nodes.
    void road(NavNode* a, NavNode* b, float length)
    {
        chunk_array<pathPoint> points;
        for (const vec3& p : {a->vPos, (a->vPos + b->vPos) * 0.5f, b->vPos}) {
            pathPoint q;
            q.m_vPos = p;
            points.push(q);
        }
        cachePath(w, a, b, points, vec2(), vec2(), length);
    }
    fixtureDwelling* dwelling(const vec3& pos = vec3())
    {
        auto* d = new fixtureDwelling;
        d->setPosition(pos);
        d->m_eState = ent::building::ACTIVE;
        d->m_pEntrance = node(pos);
        hw.spawn(d);
        return d;
    }
    // A shop (or a well) with both its entrance and its visitor node, the
    // road from the dwelling as long as the straight line.
    fixtureSupplier* supplier(const vec3& pos, fixtureDwelling* from = nullptr)
    {
        auto* s = new fixtureSupplier;
        s->setPosition(pos);
        s->m_eState = ent::building::ACTIVE;
        s->m_pEntrance = node(pos);
        s->m_pVisitorNode = node(pos + vec3(5, 0, 0));
        hw.spawn(s);
        if (from) road(from->getEntranceNode(), s->m_pEntrance, from->m_vPos.distance(pos));
        return s;
    }
    // A family with members of these ages (the first two are the couple),
    // formed long ago, living in the dwelling.
    ent::family* family(fixtureDwelling* home, std::vector<float> ages, float money = 100.0f)
    {
        auto* f = new ent::family();
        f->m_flMoney = money;
        f->m_iSurname = 0;
        f->m_flCreationTime = static_cast<float>(SUMMER - 20000.0);
        w.m_aFamilies.push(f);
        for (size_t i = 0; i < ages.size(); ++i) {
            auto* c = new ent::citizen();
            c->m_iSex = i == 0 ? ent::citizen::MALE : ent::citizen::FEMALE;
            c->m_flAge = ages[i];
            c->m_iFirstName = 0;
            c->m_pFamily = f;
            c->m_pHome = home;
            c->setPosition(home ? home->m_vPos : vec3());
            hw.spawn(c);
            f->m_aMembers.push(c);
            if (i == 0)
                f->m_pHusband = c;
            else if (i == 1)
                f->m_pWife = c;
            else
                f->m_aChildren.push(c);
        }
        f->m_pDwelling = home;
        if (home) home->setFamily(f);
        return f;
    }
};

// Every plan queued for the family's members, in member order.
inline std::vector<std::shared_ptr<ai::task>> queuedPlans(const ent::family& f)
{
    std::vector<std::shared_ptr<ai::task>> out;
    for (ent::citizen* c : f.m_aMembers) {
        if (c->m_pTask) out.push_back(c->m_pTask);
        for (const auto& t : c->m_aTaskQueue) out.push_back(t);
    }
    return out;
}

inline std::vector<int> actionKinds(const ai::task& t)
{
    std::vector<int> out;
    for (const ai::action* a : t.m_aActions) out.push_back(a->m_iKind);
    return out;
}
