#pragma once

// The player's eye on a manager's place he opened. The place takes only a
// grown-up who went to school, and a young town's may all hold posts: once
// the place has waited long enough, the player lets one of them go from a
// post the town can spare, once, so that the freed hand takes it.

#include <string>
#include <utility>
#include <vector>

#include "tests/support/scenario_town.h"

namespace ent {
class building;
} // namespace ent

class managerWatch {
public:
    // How long the player waits for a manager before he frees a hand.
    static constexpr double AWAITED = scenarioTown::GAME_MONTH / 2;

    // `spareKinds`: the posts the town can spare, the likeliest first; by
    // default a young town's builders, clay diggers and thatchers.
    explicit managerWatch(scenarioTown& town, std::vector<std::string> spareKinds = youngTownSpares())
        : m_town(town), m_aSpareKinds(std::move(spareKinds))
    {
    }
    static std::vector<std::string> youngTownSpares()
    {
        return {"building_construction_department", "building_clay_pit", "building_thatchery"};
    }

    // Looks at b's manager's place, open since the first look; whether b
    // has its manager. `label` names the suite in the printed day.
    bool managed(const ent::building& b, const char* label);

private:
    scenarioTown& m_town;
    std::vector<std::string> m_aSpareKinds;
    double m_flOpenedAt = -1.0;
    bool m_bFreed = false;
};
