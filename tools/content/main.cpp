// vadrel_content: writes the default content of the game folder.
//   vadrel_content <game folder>
#include "content_step.h"
#include "tools/content_kit/output_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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
        // A second writer of a file would replace the first one's content
        // only because its step sorts later.
        const std::vector<std::string> twice = content::filesWrittenTwice();
        if (!twice.empty()) {
            std::fprintf(stderr, "vadrel_content: step '%s' writes %s, which was already written\n", step.name.c_str(),
                         twice.front().c_str());
            return 1;
        }
    }
    return 0;
}
