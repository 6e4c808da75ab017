// vadrel_content_check: reads the generated game folder back and checks the
// rules the game's readers rely on.
//   vadrel_content_check <game folder>
#include "check_report.h"

#include <algorithm>
#include <cstdio>

namespace content_check {

std::vector<NamedCheck>& checks()
{
    // A function-local static is built at the first call, so the list is ready even for a static
    // initialiser that asks for it before main.
    static std::vector<NamedCheck> list;
    return list;
}

} // namespace content_check

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vadrel_content_check <game folder>\n");
        return 2;
    }
    const std::filesystem::path gameDir = argv[1];
    if (!std::filesystem::is_directory(gameDir)) {
        std::fprintf(stderr, "ERROR: %s is not a folder\n", gameDir.c_str());
        return 1;
    }
    auto& list = content_check::checks();
    // Sorting by name makes the output independent of the order in which checks entered the list.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    content_check::CheckReport report;
    for (const auto& check : list) {
        // One report collects the failures of all checks, so a check's own result is the change in
        // the count: 3 before and 5 after prints FAILED.
        const int before = report.failures();
        check.run(gameDir, report);
        std::printf("%s: %s\n", check.name.c_str(), report.failures() == before ? "ok" : "FAILED");
    }
    if (report.failures() > 0) {
        std::fprintf(stderr, "content check: %d problem(s)\n", report.failures());
        return 1;
    }
    return 0;
}
