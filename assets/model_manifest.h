#pragma once
// The game has no manifest file: every model and point file it loads at
// start-up is named here, in four lists that each fill their own vertex and
// index arrays, loaded in the order of manifestList.

#include <span>
#include <string_view>

enum class manifestList { models, trees, animated, build };

constexpr manifestList kManifestLists[] = {manifestList::models, manifestList::trees, manifestList::animated,
                                           manifestList::build};

// File names relative to the models folder, in loading order.
std::span<const char* const> manifestNames(manifestList list);

// The models that get a rendered snow map; the index is the model's layer.
std::span<const char* const> manifestSnowMapModels();

// Cluster radius of a static model's height anchors; 0 means none.
float manifestClusterRadius(std::string_view name);

// ".floor" and ".snowblock" names are point lists, not models.
bool isPointFileName(std::string_view name);
