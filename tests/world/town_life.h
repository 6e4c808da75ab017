#pragma once
// A small town for the town rules: buildings that answer the kind tests and
// switches the test sets, families and their citizens on a headless world.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "world/map_view.h"

class townHouse : public ent::building {
public:
    // clang-format off
    enum kind : unsigned {
        HATA = 1u << 0, APARTMENT = 1u << 1, LIVING = 1u << 2, TAVERN = 1u << 3, WELL = 1u << 4,
        CHAPEL = 1u << 5, CHURCH = 1u << 6, RADA = 1u << 7,
    };
    // clang-format on
    townHouse(const char* type, unsigned kinds) : m_sType(type), m_iKinds(kinds) {}

    const char* className() const override { return m_sType.c_str(); }
    void setTypeName() override { m_sTypeName = str(m_sType.c_str()); }
    void update() override {}
    bool isHata() const override { return m_iKinds & HATA; }
    bool isRowhouseApartment() const override { return m_iKinds & APARTMENT; }
    bool isBaseLiving() const override { return m_iKinds & (LIVING | HATA | APARTMENT); }
    bool isTavern() const override { return m_iKinds & TAVERN; }
    bool isWell() const override { return m_iKinds & WELL; }
    bool isChapel() const override { return m_iKinds & CHAPEL; }
    bool isChurch() const override { return m_iKinds & CHURCH; }
    bool isRada() const override { return m_iKinds & RADA; }
    bool isOnHold() const override { return m_bOnHold; }
    bool hasDrinks() override { return m_bDrinks; }
    bool isForCitizens() override { return m_bForCitizens; }
    bool sellsResource(const ent::resource::type& t) override { return m_bShop && t != ent::resource::NONE; }
    int getLaborerVacancies() override { return m_iLaborerVacancies; }

    void stock(ent::resource::type t, float amount)
    {
        ent::resource r;
        r.m_eType = t;
        r.m_flAmount = amount;
        m_aResources.push(r);
    }

    std::string m_sType;
    unsigned m_iKinds;
    bool m_bOnHold = false;
    bool m_bDrinks = false;
    bool m_bForCitizens = true;
    bool m_bShop = false;
    int m_iLaborerVacancies = 0;
};

// Every test starts from one seed; the town's front end records what the
// rules ask of the message queue and the world map.
class townLife {
public:
    explicit townLife(uint32_t seed = 11)
    {
        seedGameRandom(seed);
        ent::citizen::forgetModels();
        hw.setGameTime(START);
        w().m_aSurnames.push(surnameRecord{wstr(u"Koval"), wstr(u"Kovalova"), wstr(u"Kovaliv")});
        w().m_aSurnames.push(surnameRecord{wstr(u"Bondar"), wstr(u"Bondarenko"), wstr(u"Bondariv")});
        w().m_aMaleNames.push(wstr(u"Ivan"));
        w().m_aFemaleNames.push(wstr(u"Maria"));
    }

    static constexpr double START = 10000.0;

    uiMapView& w() { return hw.world(); }

    townHouse* build(const char* type, unsigned kinds, int state = ent::building::ACTIVE)
    {
        auto* b = hw.spawn(new townHouse(type, kinds));
        b->m_eState = state;
        return b;
    }
    townHouse* hata() { return build("building_hata", townHouse::HATA); }

    // A family the world owns, formed long enough ago for its children to marry.
    ent::family* family(float money = 0.0f, int surname = 0, double formed = START - 5000.0)
    {
        auto* f = new ent::family();
        f->m_flMoney = money;
        f->m_iSurname = surname;
        f->m_flCreationTime = static_cast<float>(formed);
        w().m_aFamilies.push(f);
        return f;
    }
    // A grown child of the family, in town.
    ent::citizen* child(ent::family* f, int sex, float age)
    {
        ent::citizen* c = citizen(sex, age);
        c->m_pFamily = f;
        c->m_iSurname = f ? f->m_iSurname : -1;
        if (f) {
            f->m_aChildren.push(c);
            f->m_aMembers.push(c);
        }
        return c;
    }
    ent::citizen* citizen(int sex, float age)
    {
        auto* c = new ent::citizen();
        c->m_iSex = sex;
        c->m_flAge = age;
        c->m_iFirstName = 0;
        hw.spawn(c);
        return c;
    }
    // Counted citizens without families, to reach a population.
    void populate(int count)
    {
        for (int i = 0; i < count; ++i) citizen(i % 2, 30.0f);
    }

    // Trade visits the rules started on the world map.
    int townVisits() const
    {
        return static_cast<int>(std::count(frontEnd.m_aCalls.begin(), frontEnd.m_aCalls.end(), "startTownVisit"));
    }

    // Brings the town to this many citizens: newcomers are added, the last
    // ones go as the dead do. The count is the world's own.
    void setPopulation(int n)
    {
        while (hw.world().m_aCitizens.size() < n) citizen(n % 2, 30.0f);
        for (int i = n; i < hw.world().m_aCitizens.size(); ++i) hw.world().m_aCitizens[i]->m_bTrash = true;
        hw.world().removeTrash();
    }

    headlessMapView hw;
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd{hw.world().m_seams, frontEnd};
};

constexpr int MALE = 1;
constexpr int FEMALE = 0;
