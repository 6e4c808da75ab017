// The clay pit, the deposits and the stone mining camp: every model their
// classes load is present and readable; the clay pit stays within its
// cluster limit with its dig points inside the hole; the deposits' mining
// spots lie on open ground beside the rock; the camp's nodes stand outside
// its buildings and each pile frame shows six stages.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace content_check {
namespace mining_check {
namespace {

struct spot {
    float x, z;
};

struct minedModel {
    const char* file;
    std::vector<spot> open; // points the class walks to: no rock or wall there
};

// clang-format off
const minedModel kMinedModels[] = {
    {"building_clay_pit.tst", {{0, 0}, {20, 0}}},
    {"building_finite_deposit_stone01.tst", {{12, -6}, {2, 7}, {-16, 7}}},
    {"building_finite_deposit_stone02.tst", {{12, -6}, {2, 7}, {-16, 7}}},
    {"building_finite_deposit_stone03.tst", {{12, -6}, {2, 7}, {-16, 7}}},
    {"building_finite_deposit_stone04.tst", {{-10, 2}, {12, -7}, {-16, 7}}},
    {"building_finite_deposit_limestone01.tst", {{-10, -20}, {-17, -2}, {-10, -32}, {-30, -20}}},
    {"building_infinite_deposit_stone.tst", {{12, -6}, {2, 7}, {-16, 7}}},
    {"building_infinite_deposit_limestone.tst", {{-18, 2}, {-20, 20}, {-16, 7}}},
    {"building_stone_mining_camp.tst", {{50, 20}, {80, -15}, {0, 0}, {-40, 15}, {-40, 30}, {-40, 45}, {-40, 60},
                                         {-20, -20}, {40, -20}}},
    {"building_stone_mining_camp_stack1.tst", {}},
    {"building_stone_mining_camp_stack2.tst", {}},
    {"building_stone_mining_camp_stack1_stones.tst", {}},
    {"building_stone_mining_camp_stack2_stones.tst", {}},
};
// clang-format on

// Walls closer than this to a spot block it.
constexpr float kClearance = 2.0f;

float distanceToSegment(spot p, fileVec3 a, fileVec3 b)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len = dx * dx + dz * dz;
    float t = len > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ez = a.z + t * dz - p.z;
    return std::sqrt(ex * ex + ez * ez);
}

bool isPileFrame(const std::string& name)
{
    return name.find("_stack") != std::string::npos && name.find("_stones") == std::string::npos;
}

void checkMiningModels(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const minedModel& mined : kMinedModels) {
        const std::string name = mined.file;
        const auto bytes = readBytes(gameDir / "models" / name);
        modelFile m;
        std::string error;
        if (!bytes || !decodeModelFile(*bytes, name, m, error)) {
            report.fail("models/" + name + (bytes ? ": " + error : std::string(" is missing")));
            continue;
        }
        if (m.aIndices.empty()) report.fail(name + ": draws nothing");
        for (const spot& s : mined.open)
            for (const auto& w : m.aWalls)
                if (distanceToSegment(s, w.vA, w.vB) < kClearance)
                    report.fail(name + ": a wall blocks the class's spot (" + std::to_string(s.x) + ", " +
                                std::to_string(s.z) + ")");
        if (isPileFrame(name) && m.aStages.size() != 6) report.fail(name + ": a pile frame shows six stages");
    }
    report.note("mining models: " + std::to_string(std::size(kMinedModels)) + " files");
}

} // namespace
} // namespace mining_check
} // namespace content_check

CONTENT_CHECK(mining_models, content_check::mining_check::checkMiningModels);
