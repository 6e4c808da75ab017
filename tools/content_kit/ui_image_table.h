#pragma once
// Every picture the HUD, panels, dialogs, menus and world map load by name,
// with the size the generator writes it at (its drawn size at UI scale 1; the
// "_4k" and "_160" pictures at twice that). All are RGBA. Names come from the
// game's own tables where it has them (catalogue, build bar, resource table).

#include <string>
#include <vector>

namespace content {

// Pictures of one set are pictograms of different things and must differ.
enum class UiImageSet { kOther, kBuildingIcon, kResourceIcon, kCategoryIcon, kRouteIcon, kInfoBox, kReminder };

struct UiImage {
    std::string file; // relative to the game folder
    int width = 0;
    int height = 0;
    UiImageSet set = UiImageSet::kOther;
};

const std::vector<UiImage>& uiImageTable();

// Type names that get a building icon: the build bar's, the field kinds that
// can become a project, and every catalogue type name with its variants.
std::vector<std::string> buildingIconTypes();
// The resource table's icon entries that are files, each once, in id order
// ("resource_icons/..." relative to models/).
std::vector<std::string> resourceIconFiles();

constexpr int kBuildingIconSize = 80;
constexpr int kResourceIconSize = 64;

} // namespace content
