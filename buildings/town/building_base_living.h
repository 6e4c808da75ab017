#pragma once

#include <memory>

#include "buildings/building.h"
#include "core/chunk_array.h"
#include "core/str.h"

class archive;
class uiBox;
class uiTextLink;

namespace ai {
class task;
}

namespace ent {

class citizen;
class family;

// The base of every building a family lives in. The family is its larder's
// owner: food, water, firewood, drinks and clothing are delivered into the
// building's own stock and used up from there. Every few time units it
// sends one member on one household chore, and every frame it tells the
// family when the home last held each kind of supply. The family is held,
// never owned: the world's family list owns it, and after a load the
// family links itself back here.
class building_base_living : public building {
public:
    // Saves from this version on carry the hold flag.
    static constexpr int32_t VERSION_HOLD_FLAG = 440;
    // Chores in their rotation.
    enum chore : int32_t {
        CHORE_WATER = 0,
        CHORE_SHOPPING = 1,
        CHORE_FIREWOOD = 2,
        CHORE_CLOTHES = 3,
        CHORE_SELL_PRODUCE = 4,
    };
    static constexpr int32_t CHORE_COUNT = 5;
    // Members this old or younger get no clothes handed out.
    static constexpr float CLOTHING_AGE = 3.0f;

    bool m_bOnHold = false;
    // The spouses' occupation links on the open panel; the panel's box tree
    // owns them.
    uiTextLink* m_pHusbandLink = nullptr;
    uiTextLink* m_pWifeLink = nullptr;

    building_base_living();

    // Overrides of the entity and building bases.
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void updateWeekly(const float& elapsed) override;
    bool isBaseLiving() const override { return true; }
    void drawFamilyLinks(const mat4& viewProj) override { drawFamilyLinks(viewProj, nullptr); }
    bool canDemolish(wstr& reason) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    void setFamily(family* f) override;
    bool allMembersHome() override;
    bool isOnHold() const override { return m_bOnHold; }
    void eatAndDrink(const double& amount, citizen* eater) override;
    void goShopping(std::shared_ptr<ai::task>& plan, citizen*) override { goShopping(plan); }

    family* getFamily() const { return m_pFamily; }
    // The building the panel's "up" button goes to: a flat's rowhouse.
    virtual building* getRowhouse() { return nullptr; }
    // One arc from the centre to each member, or to the one citizen given.
    void drawFamilyLinks(const mat4& viewProj, citizen* only);

    // The household step: a chore when its time has come, the family's
    // supply times, the clothes handed out.
    void runHouseholdStep();

    // The chores.
    void fetchWater();
    void goShopping(std::shared_ptr<ai::task>& plan);
    void buyFirewood();
    void buyClothes();
    void sellProduce();

    // The family tree on the panel box; creates its buttons and links
    // while the spouses' links are not there yet.
    void drawFamilyTree(uiBox* panel);

    // Free stock: records set aside for a taker left out, announced
    // deliveries counted only when asked.
    float freeAmount(const resource::type& type, bool withIncoming) const;

private:
    void runChore(int32_t which);
    void recordSupplyTimes(double now);
    void handOutClothes();
    void recordClothingTimes(double now);
    // A purchase of up to `cap` of the resource at the seller, paid now and
    // carried home by the least busy member. False when nothing was planned.
    bool planPurchase(building* seller, const resource::type& type, float cap, NavNode* sellerNode, int homeModel,
                      int planType);
    void buyClothing(const resource::type& type, float wanted, float radius, int planType);
    // The family's wages this month as the panel shows them.
    float monthlyIncome() const;
    void updateOccupationLink(uiTextLink* link, citizen* spouse, bool husband);
    void addFamilyButtons(uiBox* panel);

    chunk_array<vec3> m_aLinkPoints;
};

// Whether the family can spare money for clothing: clothes are not worth
// worrying about below this money or while food runs short.
bool canAffordClothing(const family& f);
// The firewood a home wants in stock at this time: the winter months still
// ahead, at 50 units a year of them, plus a reserve of 20.
float wantedFirewood(double gameTime);

} // namespace ent
