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
// object's own members: the yearly statistics, construction projects, tree
// instances, deals and messengers. The systems that own them install their
// operations here; until one does, its entry is left empty and the step
// does nothing more.
struct taskWorldHooks {
    std::function<void(int type, float amount, float money)> addResourceSold;
    std::function<void(int type, float amount)> addResourceProduced;
    std::function<void(int type, float amount)> addResourceSpent;
    std::function<void(int type, float amount)> addResourceExported;
    std::function<void(int type, float amount)> addResourceImported;
    std::function<void()> updateStatistics;
    std::function<ent::building*(bool, bool)> getNextProject;
    std::function<void(int tree)> removeTreeFromProjects;
    std::function<void(int tree)> cutTreeInstance;
    std::function<void(int tree)> markFruitsHarvested;
    // A deal's resource and direction; false when the deal is unknown.
    std::function<bool(const deal*, int& resource, bool& isExport)> describeDeal;
    std::function<void(deal*)> countDealTrip;
    std::function<void(ent::base*, deal*)> startMessengerTrip;
    std::function<bool(ent::base*)> endMessengerTrip;
};

taskWorldHooks& taskWorld();

} // namespace ai
