#pragma once

#include <functional>
#include <memory>

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/str.h"
#include "core/vec.h"
#include "ent/resource.h"
#include "world/bounding_volume.h"

class archive;
struct buildingPart;
struct NavNode;

namespace ai {
class task;
}

namespace ent {

class agent;
class building;

// The root of every object that lives in the world. The world owns every
// entity and frees it only in its trash sweep; everything here runs on the
// main thread.
class base {
public:
    // A week of game time: 7 of the 360 days of a 20000-unit year.
    static constexpr double WEEK = 388.8888888888889;
    // Saves from this version on carry the time of the last weekly update.
    static constexpr int VERSION_WEEKLY_TICK = 350;

    bool m_bVisible = true;
    bool m_bInShadow = true;
    bool m_bInLowShadow = true;
    float m_flCameraDistance = 0.0f;
    bool m_bMirrored = false;
    str m_sTypeName;
    bool m_bTrash = false;
    // Read from a saved game: init() finishes the set-up around what the
    // record holds and rolls none of it again.
    bool m_bRestored = false;
    int32_t m_iSaveIndex = -1;
    vec3 m_vPos;
    mat4 m_matWorld;
    float m_flAngle = 0.0f;
    chunk_array<buildingPart*> m_aParts;
    bounding_volume m_BoundingVolume;
    vec3 m_vBoxMin;
    vec3 m_vBoxMax;
    chunk_array<resource> m_aResources;
    float m_flFade = 0.0f;
    float m_flFadeEndTime = -1.0f;
    bool m_bFadeHeld = false;
    bool m_bFirstUpdate = true;
    float m_flLastWeeklyTick = -1.0f;
    chunk_array<std::shared_ptr<ai::task>> m_aTaskQueue;

    base();
    base(const base&) = delete;
    base& operator=(const base&) = delete;

    // The class name without its namespace; every class states its own, so
    // saves, the catalogue and isType never depend on compiler type names.
    virtual const char* className() const { return "base"; }

    virtual void setTypeName();
    virtual void init() {}
    virtual void postLoad() {}
    virtual ~base();
    virtual bool canBeDeleted() { return true; }
    // Drops every pointer this entity keeps to one that is about to be
    // freed; the world calls it on every survivor before it frees any.
    virtual void forgetFreedEntities(const std::function<bool(const base*)>& /*isFreed*/) {}
    virtual void save(archive& ar);
    virtual void load(archive& ar);
    virtual void draw(const mat4&, const mat4&) {}
    virtual void drawParts(const mat4&, const mat4&) {}
    virtual void drawAnimated(const mat4&, const mat4&) {}
    virtual void drawFoam(const mat4&, const mat4&) {}
    virtual void drawAlternate(const mat4& a, const mat4& b) { draw(a, b); }
    // What an owner draws in the ground cover pass: a grain field's crops,
    // a homestead's garden, a hop garden's plants, a windmill's extra parts.
    virtual void drawCrops(const mat4&, const mat4&) {}
    virtual void drawGarden(const mat4&, const mat4&) {}
    virtual void drawHopPlants(const mat4&, const mat4&) {}
    virtual void drawWindmillExtras(const mat4&, const mat4&) {}
    // The door-to-gate path a ghost with a yard shows while its yard is
    // reshaped: false when it has none; `routeFound` false leaves the two
    // ends the route could not join.
    virtual bool getYardPath(chunk_array<vec3>& /*points*/, bool& /*routeFound*/) { return false; }
    virtual bool isInFrustum() { return true; }
    // Called when the view's check finds the entity in view after a frame
    // out of it, before that frame is drawn.
    virtual void onCameIntoView() {}
    virtual void update();
    virtual void updateWeekly(const float&) {}
    virtual void setRotation(const float& angle);

    virtual bool isCitizen() const { return false; }
    virtual bool isAgent() const { return false; }
    virtual bool isBuilding() const { return false; }
    // The building behind this entity, or null: a virtual call where the
    // searches over every building would otherwise pay for a dynamic_cast.
    virtual building* toBuilding() { return nullptr; }
    virtual bool isProp() const { return false; }
    virtual bool isHata() const { return false; }
    virtual bool isRowhouseApartment() const { return false; }
    virtual bool isOrchard() const { return false; }
    virtual bool isTent() const { return false; }
    virtual bool isBaseLiving() const { return false; }
    virtual bool isShop() const { return false; }
    virtual bool isTavern() const { return false; }
    virtual bool isGrainField() const { return false; }
    virtual bool isFence() const { return false; }
    virtual bool isBench() const { return false; }
    virtual bool isTransport() const { return false; }
    // The one who drives this vehicle (a cart's puller); none for the rest.
    virtual base* getDriver() const { return nullptr; }
    virtual bool isHorseWagon() const { return false; }
    virtual bool isCart() const { return false; }
    virtual bool isStoneCart() const { return false; }
    virtual bool isWindmill() const { return false; }
    virtual bool isWell() const { return false; }
    virtual bool isFishingBoat() const { return false; }
    virtual bool isTradingBoat() const { return false; }
    virtual bool isPloughWagon() const { return false; }
    virtual bool isBird() const { return false; }
    virtual bool isStones() const { return false; }
    virtual bool isRada() const { return false; }
    virtual bool isParticle() const { return false; }
    virtual bool isBridge() const { return false; }
    virtual bool isChapel() const { return false; }
    virtual bool isChurch() const { return false; }
    virtual bool isPit() const { return false; }
    // A pit's run of pit patches moves down when an earlier run is removed.
    virtual void onPitPatchesRemoved(int /*first*/, int /*count*/) {}
    virtual bool isHospital() const { return false; }
    virtual bool isPrimarySchool() const { return false; }
    virtual bool isGranary() const { return false; }
    virtual bool isWarehouse() const { return false; }
    virtual bool isHayBarrack() const { return false; }
    virtual bool isHayDryer() const { return false; }
    virtual bool isDeposit() const { return false; }
    virtual bool isResourceStack() const { return false; }
    virtual bool isChick() const { return false; }
    virtual bool isForestry() const { return false; }
    virtual bool isTreePlant() const { return false; }
    virtual bool isTradingDock() const { return false; }
    virtual bool isConstructionDepartment() const { return false; }
    virtual bool isConstructionOffice() const { return false; }

    virtual bool isType(const str& name) const;
    virtual bool isHopyard() const { return false; }
    virtual str getTypeName() const { return m_sTypeName; }
    virtual bool hasWaterMask() const { return false; }
    virtual void drawWaterMask(const mat4&, const mat4&) {}
    virtual bool intersectsRay(const vec3&, const vec3&, float&) { return false; }
    virtual void reserveResource(const resource::type& type, const float& amount);
    virtual void reserveIncoming(const resource::type& type, const float& amount);
    virtual void clearResources(const bool& onlyFree);
    virtual void addResource(const resource::type& type, const float& amount);
    virtual bool isSourceOf(const resource::type&) { return false; }
    virtual bool sellsResource(const resource::type&) { return false; }
    virtual bool buysResource(const resource::type&) { return false; }
    virtual float getBuyAmount(const resource::type&) { return 0.0f; }
    virtual float getPrice(const resource::type&) { return 0.0f; }
    virtual void onNewYear() {}
    // Vehicles as work-plan steps use them: who pulls a hand cart and in
    // which state it is, the node it is left at, and its wear.
    virtual void setCartMaster(agent*, const int&) {}
    virtual void setStandNode(NavNode*) {}
    virtual void setCondition(const float&) {}

    void setPosition(const vec3& pos);
    vec3 getPosition() const { return m_vPos; }
    bool hasQueuedTaskFor(const base* ent) const;
    bool hasQueuedTaskAtNode(const NavNode* node) const;
    bool hasQueuedTaskOfType(int type) const;
    // Gives back what every queued plan reserved, then empties the queue.
    void cancelQueuedTasks();

    float getResourceAmount(const resource::type& type, bool withReserved, bool withIncoming) const;
    float getTotalResourceAmount(bool withReserved, bool withIncoming, bool storageMeasure) const;
    float getFoodAmount(bool eggsAsHundredths) const;
    resource getFirstResource() const;
    chunk_array<resource> getResourceSummary(chunk_array<float>& reservedOut, chunk_array<float>& incomingOut) const;
    bool hasIncomingReservation() const;
    void cancelIncoming(const resource::type& type, const float& amount);
    void cancelReservation(const resource::type& type, const float& amount);
    void appendInventory(base* target) const;
};

// The building behind an entity, or null for anything else (and for null).
inline building* asBuilding(base* e) { return e ? e->toBuilding() : nullptr; }

} // namespace ent
