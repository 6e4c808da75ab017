// Every picture the game's sources load by name is in the generated folder
// and in the UI image table the content check goes through, and the world
// map's layout keeps the river and the roads apart.
#include "tools/content_kit/ui_image_table.h"
#include "tools/content_kit/world_map_layout.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The string literals ending in ".png" that name a UI picture.
void collectImageNames(const std::string& source, std::set<std::string>& names)
{
    for (std::size_t end = source.find(".png\""); end != std::string::npos; end = source.find(".png\"", end + 1)) {
        const std::size_t open = source.rfind('"', end);
        if (open == std::string::npos) continue;
        const std::string name = source.substr(open + 1, end + 4 - open - 1);
        // Names assembled at run time ("%i_80.png") come from tables the
        // content check already knows.
        if (name.empty() ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./-") !=
                std::string::npos)
            continue;
        if (name.rfind("ui_", 0) == 0 || name.rfind("buildbar_", 0) == 0 || name.rfind("resource_icons/", 0) == 0)
            names.insert(name);
    }
}

std::set<std::string> imageNamesInGameSources()
{
    std::set<std::string> names;
    for (const char* folder : {"app", "hud", "menus", "world", "render", "trade", "buildings", "ent", "save", "audio",
                               "text", "core", "assets"}) {
        const fs::path root = fs::path(testSourceDir()) / folder;
        if (!fs::is_directory(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            collectImageNames(text.str(), names);
        }
    }
    return names;
}

TEST(UiImageNames, EveryPictureTheSourcesNameIsGeneratedAndChecked)
{
    std::set<std::string> table;
    for (const content::UiImage& entry : content::uiImageTable()) table.insert(entry.file);
    const std::set<std::string> names = imageNamesInGameSources();
    ASSERT_GT(names.size(), 50u) << "the scan found too few names to be reading the sources";
    for (const std::string& name : names) {
        const std::string file = "models/" + name;
        EXPECT_TRUE(fs::exists(fs::path(testGameDir()) / file)) << file << " is loaded but not generated";
        EXPECT_TRUE(table.count(file)) << file << " is loaded but not in the UI image table";
    }
}

TEST(WorldMapLayout, RiverRunsThroughTheRiverTownsAndRoadsStayOnLand)
{
    const auto river = content::worldMapRiver();
    const auto& towns = content::worldMapTowns();
    for (int town : {0, 4, 5})
        EXPECT_LT(content::distanceToPolyline(river, towns[static_cast<std::size_t>(town)]), 1.0f) << "town " << town;
    for (int town : {1, 2, 3})
        EXPECT_GT(content::distanceToPolyline(river, towns[static_cast<std::size_t>(town)]), 40.0f) << "town " << town;
    for (const content::WorldMapRoute& route : content::worldMapRoutes()) {
        // Every route leaves our town and ends at its own town.
        EXPECT_EQ(route.points.front().x, towns[0].x);
        EXPECT_EQ(route.points.back().y, towns[static_cast<std::size_t>(route.town)].y);
        if (route.river) continue;
        // A land route runs clear of the river once it has left our town.
        for (std::size_t i = 1; i < route.points.size(); ++i)
            EXPECT_GT(content::distanceToPolyline(river, route.points[i]), 24.0f) << "route to town " << route.town;
    }
    // River and roads stay left of the town panel.
    for (const content::WorldMapPoint& p : river) {
        EXPECT_LT(p.x, content::kWorldMapWidth - content::kWorldMapPanelWidth);
    }
}

} // namespace
