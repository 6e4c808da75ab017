#pragma once

#include <cstdint>

#include "core/chunk_array.h"
#include "core/vec.h"
#include "ent/agent.h"

class playingSound;

namespace ent {
struct wagonPoseKind;
}

namespace ent {

class citizen;

// A passenger and the seat he sits on, in the coordinates of the
// transport's trailer (part 2).
struct passengerSlot {
    citizen* m_pPassenger = nullptr;
    vec3 m_vSeat;
};

// What every driven vehicle shares: wagons and boats never plan; a citizen
// boards one as driver and hands it the rest of his plan, which it drives
// with him on board until a parking step hands the plan back.
class transport : public agent {
public:
    // Agent modes of vehicles besides idle (parked at home) and working.
    static constexpr int32_t MODE_PARKED_AWAY = 3;
    static constexpr int32_t MODE_BROKEN = 7;

    float m_flCondition = 1.0f;
    NavNode* m_pHomeNode = nullptr;
    bool m_bHomeFlag = false;
    citizen* m_pDriver = nullptr;
    chunk_array<passengerSlot, 64> m_aPassengers;
    vec3 m_vDriverSeat;
    float m_flTrailerAngle = 90.0f;
    playingSound* m_pLoopSound = nullptr;
    str m_sLoopFile;
    float m_flLoopOffset = 0.0f;
    float m_flLoopRange = 0.0f;
    // The building a shed's wagon serves on its current trip.
    base* m_pLinkBuilding = nullptr;

    transport();
    ~transport() override;

    const char* className() const override { return "transport"; }
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void forgetFreedEntities(const std::function<bool(const base*)>& isFreed) override;
    void update() override;
    bool isTransport() const override { return true; }
    agent* getDriver() const override;

    void setDriver(agent* driver) override;
    void setLinkBuilding(base* building) override { m_pLinkBuilding = building; }
    void setCondition(const float& condition) override { m_flCondition = condition; }
    void assignToBuilding(NavNode* node, const bool& bHome) override;
    NavNode* getHomeNode() const override { return m_pHomeNode; }
    void releasePassengers() override;
    void addPassenger(agent* passenger, const vec3& seat) override;

    // The draft animals and their gear as the slot buttons show them: how
    // many of the harness places hold an animal, and the horseshoes' and the
    // tack's wear (1 new, 0 worn out). A vehicle without draft animals has
    // none, and nothing of theirs wears.
    virtual int countHarnessedAnimals() const { return 0; }
    virtual float getShoeCondition() const { return 1.0f; }
    virtual float getTackCondition() const { return 1.0f; }

    // Puts the driver and the passengers on their seats.
    void placeDriver();
    // The heading the seated driver faces.
    virtual float getDriverAngle() const { return m_flAngle; }

protected:
    // The looping driving sound: chosen here, started silent on the first
    // update, its level set every update. A vehicle read from a saved game
    // is made before the loader clears the level, which stops every sound
    // then playing: a loop started at once would be freed under it.
    void startLoop(const char* file, float offsetSpan, float range);
    void setLoopLevel(float levelWhileDriving);
    // Wear per time unit while on a task, never below 0.
    void wearWhileWorking(float lossPerTime);
    // The model part of this name with its own matrix.
    void addPart(const char* model);
    static vec3 rotateSeat(const mat4& m, const vec3& seat);
    // Lays a wagon over the ground by its kind's numbers, its wheel angles
    // carried in and out.
    void poseOverGround(const wagonPoseKind& kind, bool harnessed, float& frontWheel, float& backWheel);

private:
    // Saved driver and passengers wait here until postLoad has seen that
    // they are citizens.
    base* m_pSavedDriver = nullptr;
    chunk_array<base*> m_aSavedPassengers;
};

} // namespace ent
