#pragma once

#include <functional>

#include "core/str.h"
#include "core/vec.h"

struct NavNode;
struct deal;

namespace ent {
class base;
class building;
} // namespace ent

namespace ai {

// What completing steps asks of the town and the world map beyond the world
// object's own members: the yearly statistics, the treasury, construction
// projects, fishing spots, tree instances, deals, messengers and sound. The
// systems that own them install their operations here; until one does, its
// entry is left empty and the step does nothing more (the treasury keeps its
// plain form: the amount goes to the treasury and this year's record).
struct taskWorldHooks {
    std::function<void(int type, float amount, float money)> addResourceSold;
    std::function<void(int type, float amount)> addResourceProduced;
    std::function<void(int type, float amount)> addResourceSpent;
    std::function<void(int type, float amount)> addResourceExported;
    std::function<void(int type, float amount)> addResourceImported;
    std::function<void(float amount, int kind)> addMoneyFlow;
    std::function<void()> updateStatistics;
    std::function<ent::building*(bool, bool)> getNextProject;
    std::function<void(NavNode*)> releaseFishingSpot;
    std::function<void(int tree)> removeTreeFromProjects;
    std::function<int()> treeInstanceCount;
    std::function<void(int tree)> cutTreeInstance;
    std::function<void(int tree)> markFruitsHarvested;
    // A deal's resource and direction; false when the deal is unknown.
    std::function<bool(const deal*, int& resource, bool& isExport)> describeDeal;
    std::function<void(deal*)> countDealTrip;
    std::function<void(ent::base*, deal*)> startMessengerTrip;
    std::function<bool(ent::base*)> endMessengerTrip;
    std::function<void(const str& file, const vec3& pos, float volume, float distance)> playSoundEffect3D;
};

taskWorldHooks& taskWorld();

// The world's money flow: through the installed operation, else straight
// into the treasury and this year's record of that kind.
void addMoneyFlow(float amount, int kind);

} // namespace ai
