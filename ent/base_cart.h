#pragma once

#include <cstdint>

#include "ent/base.h"

class playingSound;

namespace ent {

class citizen;

// What hand carts and mining carts share: who pulls the cart and in which
// state it is, the parking node it goes back to, wear, snow and the tilt of
// its body. A cart never moves by itself: its master's update drags it
// along through followMaster.
class base_cart : public base {
public:
    enum state : int32_t { IDLE = 0, RESERVED = 1, IN_USE = 2, BROKEN = 3 };

    // Saves from this version on tell whether the cart stands in a shed.
    static constexpr int32_t VERSION_IN_SHED = 350;
    // Wear per time unit of pulling: worn out after half a game year of use.
    static constexpr float WEAR_PER_TIME = 0.0001f;

    bool m_bInShed = false;
    int32_t m_eState = IDLE;
    playingSound* m_pLoopSound = nullptr;
    float m_flCondition = 1.0f;
    bool m_bSheltered = true;
    citizen* m_pMaster = nullptr;
    NavNode* m_pHomeNode = nullptr;
    float m_flWheelAngle = 0.0f;
    float m_flHandleAngle = 20.0f;
    float m_flTargetHandleAngle = 20.0f;
    float m_flSnowCover = 1.0f;
    // Kept by a depot (a cart shed's own cart): the town's search for an
    // idle cart passes it by. Set by the building that keeps it.
    bool m_bResident = false;

    base_cart() = default;
    ~base_cart() override;

    const char* className() const override { return "base_cart"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void forgetFreedEntities(const std::function<bool(const base*)>& isFreed) override;
    void releaseFromMaster();
    bool isInFrustum() override;
    void update() override;
    void reserveResource(const resource::type&, const float&) override {}
    void reserveIncoming(const resource::type&, const float&) override {}
    base* getDriver() const override;
    void setCartMaster(agent* master, const int& newState) override;
    void setStandNode(NavNode* node) override { m_pHomeNode = node; }
    void setCondition(const float& condition) override { m_flCondition = condition; }

    // Called by the master's update after the master has moved.
    virtual void followMaster() {}
    // Where goods the master holds are drawn while he pulls the cart; false
    // leaves them where he holds them (the cart shows its own cargo).
    virtual bool loadTransform(mat4&) const { return false; }

    // Whether the cart's free stock holds this resource, and how much:
    // records marked incoming do not count, an unlimited one counts at once.
    bool carries(const resource::type& type, float& amount) const;

protected:
    // Drops a master who no longer points back at the cart.
    void checkMasterLink(const char* kindName);
    // Eases the snow cover towards a target at this rate.
    void easeSnow(const float& target, const float& rate);
    // Eases the body tilt towards its target; true while it moves.
    void easeHandle();
    bool needsPose() const;
    // Wear while pulled; an idle cart worn out to nothing is broken.
    void wear();
    // The rolling loop follows the master's speed.
    void updateSound();
    // Starts the rolling loop the carts share.
    void startRollingSound();
    // The master's deck height when he walks a bridge.
    bool bridgeHeight(float& height) const;
    // The wheel turns by the distance the master covered this frame.
    void followMasterWith(const float& degreesPerUnit);
    void finishUpdate();
    // The model of a name, looked up once and kept in `slot`.
    static int modelNamed(int& slot, const char* name);

private:
    // The saved master waits here until postLoad has seen it is a citizen.
    base* m_pSavedMaster = nullptr;
};

// The cart an entity is, or null.
base_cart* asCart(base* e);

// Eases `value` towards `target` by (target - value) * factor, the step
// clamped to +-limit, never passing the target.
float easeTowards(const float& value, const float& target, const float& factor, const float& limit);

// Degrees of asin, its argument kept within [-1, 1] so steep ground tilts a
// vehicle fully instead of giving no angle at all.
float asinDegrees(const float& ratio);

} // namespace ent
