/*
 * Gives tests ready-made pens, animals and carts, built on the herd town. Buildings are placed
 * first and animals then enter through the pens' own arrival methods, so the pens do their normal
 * bookkeeping.
 */
#pragma once
// The headless town of the herds with the small pens and the slaughterhouse:
// pigs and chickens spawned at an age, and hand carts standing idle.

#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "ent/cart.h"
#include "ent/livestock_chick.h"
#include "tests/buildings/farming/herd_world.h"

class PenTown : public HerdTown {
protected:
    ent::building_pigsty* pigsty(const vec3& at = vec3())
    {
        auto* b = placeKind<ent::building_pigsty>(room.hw, "building_pigsty", at);
        // Frame time is set to zero after placing, so updates that follow do not age or feed
        // anything until a test sets a time.
        world().m_dFrameTime = 0.0;
        return b;
    }
    ent::building_chick_farm* coop(const vec3& at = vec3())
    {
        auto* b = placeKind<ent::building_chick_farm>(room.hw, "building_chick_farm", at);
        world().m_dFrameTime = 0.0;
        return b;
    }
    ent::building_slaughterhouse* slaughterhouse(const vec3& at = vec3())
    {
        return placeKind<ent::building_slaughterhouse>(room.hw, "building_slaughterhouse", at);
    }
    ent::pig* pig(float age, bool male = false)
    {
        ent::pig* p = room.hw.spawn(new ent::pig());
        p->m_flAge = age;
        p->m_flLifeSpan = 20.0f;
        p->m_bMale = male;
        return p;
    }
    ent::chick* chicken(float age)
    {
        ent::chick* c = room.hw.spawn(new ent::chick());
        c->m_flAge = age;
        c->m_flLifeSpan = 20.0f;
        return c;
    }
    // A pen with its pigs, oldest first.
    ent::building_pigsty* pen(std::initializer_list<std::pair<float, bool>> pigs, const vec3& at = vec3())
    {
        ent::building_pigsty* b = pigsty(at);
        // Pigs arrive in the order given and are not sorted here, so the caller has to list the
        // oldest first.
        for (const auto& [age, male] : pigs) b->arriveAnimal(pig(age, male));
        return b;
    }
    ent::building_chick_farm* coopWith(int adults, int hatchlings, const vec3& at = vec3())
    {
        ent::building_chick_farm* b = coop(at);
        // Adults at age 1.0 enter before hatchlings at 0.1, so they come first in arrival order.
        for (int i = 0; i < adults; ++i) b->arriveEnt(chicken(1.0f), nullptr);
        for (int i = 0; i < hatchlings; ++i) b->arriveEnt(chicken(0.1f), nullptr);
        return b;
    }
    // An idle hand cart standing at the node.
    ent::cart* idleCart(NavNode* at)
    {
        ent::cart* c = room.hw.spawn(new ent::cart());
        c->m_bResident = false;
        c->m_pHomeNode = at;
        // A null node is accepted: the cart then has no home node and stays where it was spawned.
        if (at) c->setPosition(at->vPos);
        // The cart is added to the world's list only if it is not there yet, so it cannot be
        // listed twice and be found as two idle carts.
        if (!world().m_aCarts.contains(static_cast<ent::base*>(c))) world().m_aCarts.push(c);
        return c;
    }
    static std::vector<int> kindsOf(const ai::task& plan)
    {
        // Returns the step kinds in plan order, so a test can compare a whole plan with a plain
        // list of numbers.
        std::vector<int> kinds;
        for (const ai::action* step : plan.m_aActions) kinds.push_back(step->m_iKind);
        return kinds;
    }
};
