#pragma once
// The level's minimap: the paper-map image drawn once per level start, its
// cache file for the menus' level previews, and what the minimap panel draws
// over it (the buildings' ground and the camera's view wedge).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"
#include "render/programs/minimap_program.h"
#include "world/occupied_space.h"

class uiMapView;

constexpr int kMinimapImageSide = 1024;
constexpr int kMinimapCacheHeader = 20;
constexpr int kMinimapPixelBytes = kMinimapImageSide * kMinimapImageSide * 3;
// The map shot a saved game carries as its picture: RGBA, bottom row first.
constexpr int kMapShotImageSide = 512;
constexpr int kMapShotPixelBytes = kMapShotImageSide * kMapShotImageSide * 4;

// "maps/<level>.minimap" under the folder; empty when the level name is not
// a plain level name, so nothing outside the maps folder is ever written.
str minimapCachePath(const str& folder, const str& level);

enum minimapCacheResult { MINIMAP_CACHE_WRITTEN, MINIMAP_CACHE_KEPT, MINIMAP_CACHE_REFUSED, MINIMAP_CACHE_FAILED };

// Writes the cache (the int32 20, then the RGB rows bottom row first) when
// none exists yet, through a temporary name renamed into place. A bad level
// name writes nothing; a failed write leaves no file and an error text.
minimapCacheResult writeMinimapCache(const str& folder, const str& level, const std::vector<uint8_t>& pixels,
                                     std::string& error);

// Every ground outline of occupied space (paths left out) as triangles,
// each convex outline a fan from its first point.
void minimapOutlineTriangles(const chunk_array<occupiedSpace>& spaces, std::vector<minimapVertex>& out);

// The red triangle of what the camera sees: from the eye, 1000 units ahead,
// half as wide; opaque by half at the eye, clear at the far edge.
std::array<minimapVertex, 3> minimapViewWedge(const vec3& eye, float yawDegrees);

// Where the map area lies in GL's window coordinates (bottom-up): x, y,
// width, height.
std::array<int, 4> minimapViewport(const vec2& areaPosition, const vec2& areaSize, float windowHeight);

// Draws the buildings' ground and the view wedge into the map area; nothing
// without the minimap program.
void drawMinimapOverlay(uiMapView& world, const vec2& areaPosition, const vec2& areaSize, float windowHeight);

// The saved game's picture: the paper map with the buildings' ground over
// it, drawn into the map-shot frame buffer and read back into `pixels`.
// False, with nothing drawn, without a GL context or its targets; the frame
// buffer, viewport and culling of the caller come back.
bool drawMapShot(uiMapView& world, std::vector<uint8_t>& pixels);
