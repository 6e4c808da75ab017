// vadrel_content: writes the default content of the game folder.
//   vadrel_content <game folder>
#include "content_step.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace content {

std::vector<Step>& steps()
{
    static std::vector<Step> list;
    return list;
}

} // namespace content

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vadrel_content <game folder>\n");
        return 2;
    }
    const std::filesystem::path gameDir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(gameDir, ec);
    if (ec) {
        std::fprintf(stderr, "vadrel_content: cannot create %s: %s\n", gameDir.c_str(), ec.message().c_str());
        return 1;
    }
    // Registration order depends on link order; run the steps in name order so
    // every run writes the same folder the same way.
    auto& list = content::steps();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& step : list) {
        if (!step.run(gameDir)) {
            std::fprintf(stderr, "vadrel_content: step '%s' failed\n", step.name.c_str());
            return 1;
        }
    }
    return 0;
}
