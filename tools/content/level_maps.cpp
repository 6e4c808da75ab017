// The six default levels: height, forest, plants and distant-scenery maps and
// the level file of each, all grown from the river of its layout. Every town
// gets a dry plateau, a low bank its waterside buildings can use, forest
// patches within reach and stone and limestone to quarry.
#include "content_step.h"
#include "tools/content_kit/level_layouts.h"
#include "tools/content_kit/noise.h"
#include "tools/content_kit/output_file.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/river_geometry.h"

#include "world/level_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace content {
namespace {

// Grows each level from its layout and a seed, holds the finished files in memory and then writes
// them under maps/. LevelBuilder works in a fixed order: distances to the river centre line give
// heights, heights give the town island, the island limits where patches and objects may go, and
// those places steer the forest. Heights are kept as the red bytes of the height map, so later
// stages see the same rounded ground that ends up in the picture. encodeLevel runs on the level's
// thread, and writeLevelMaps writes only after the threads have joined. A failing layout carries
// an error text, which stops the step.
constexpr float kPi = 3.14159265f;
constexpr float kCurveStep = 20.0f;
constexpr float kDistanceCap = 1300.0f;    // past this the river no longer shapes the ground
constexpr float kHillsFromStart = 2500.0f; // the town's surroundings stay gentle
constexpr float kTreelessAroundStart = 700.0f;
constexpr float kOpenBank = kRiverHalfWidth + 200.0f; // waterside buildings need the bank free of trees
// The dense core of a patch. The thin ring adds another 250 around it, so a whole patch reaches
// 600 from its centre.
constexpr float kPatchRadius = 350.0f;
constexpr float kThinForestRing = 250.0f;
constexpr float kClearingAroundObjects = 250.0f;
constexpr float kSpotSpacing = 750.0f;
constexpr float kFlowVectorLength = 350.0f;
constexpr float kPlayableMargin = 100.0f;
constexpr std::uint8_t kShorePlants = 220;
// Noise levels above which wild forest grows: they keep the forested share of
// the map well under the 40 % past which the tree budget runs out.
constexpr float kWildForest = 0.63f;
constexpr float kWildThinForest = 0.58f;

// Eases from 0 at edge0 to 1 at edge1 with a flat slope at both ends, so blended ground shows no
// crease. A quarter of the way gives 0.0625 * 2.5 = 0.156. The edges must differ, because their
// difference is the divisor.
float smoothStep(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float distanceBetween(MapPoint a, MapPoint b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Cells with the same xi lie next to each other, so zi is the fast index. All the per-cell vectors
// share this layout and can be read with one index.
std::size_t gridIndex(int xi, int zi) { return static_cast<std::size_t>(xi) * kMapSize + zi; }

// Tests a square, not a circle, and counts its edge as inside. The margin moves every side inwards
// by that much.
bool insidePlayable(MapPoint p, float margin)
{
    const float limit = kPlayableHalfExtent - margin;
    return std::abs(p.x) <= limit && std::abs(p.z) <= limit;
}

struct Circle {
    MapPoint centre;
    float radius;
};

// What build() hands to the encoder. When error is set, building stopped before drawMaps and the
// pictures hold nothing of the level.
struct BuiltLevel {
    Image height{kMapSize, kMapSize, 3};
    Image forest{kMapSize, kMapSize, 3};
    Image plants{kMapSize, kMapSize, 3};
    Image background{kBackgroundMapSize, kBackgroundMapSize, 3};
    levelFile file;
    std::string error; // set when the layout cannot give a playable level
};

class LevelBuilder {
public:
    // The layout is kept by reference, so it must outlive the builder. The curve gets the same cap
    // as m_distance, and measureRiverDistances relies on the two agreeing.
    LevelBuilder(const LevelLayout& layout, std::uint32_t seed)
        : m_layout(layout), m_seed(seed), m_curve(riverCentreLine(layout.riverControls, kCurveStep), kDistanceCap)
    {
    }

    // Call it once per builder: m_patches and m_clearings are appended to and never cleared, so a
    // second run would add to the first one's places.
    BuiltLevel build()
    {
        BuiltLevel out;
        measureRiverDistances();
        shapeGround();
        // Marks the land connected to the start point. It needs finished heights, and an empty
        // result means there is no such land.
        m_townIsland = landIsland(m_heights, worldToGrid(m_layout.start));
        if (m_townIsland.empty()) {
            out.error = "the start point is under water";
            return out;
        }
        // Patches come first because objects must keep clear of them. Both must be settled before
        // paintForest, which fills the patches and leaves clearings around the objects.
        if (!choosePatches(out.error) || !chooseObjects(out.file, out.error)) return out;
        paintForest();
        paintPlants();
        drawMaps(out);
        placeRiverRecords(out.file);
        return out;
    }

private:
    // Distances only matter up to the cap, and they change by at most the
    // block's radius inside a block, so blocks far from the river are skipped.
    void measureRiverDistances()
    {
        // Measured from the middle of a block, its farthest vertex is 3.5 spacings away on each
        // axis, about 4.95 diagonally. The assertion allows for 8, so it holds with room to spare.
        constexpr int block = 8;
        static_assert(kDistanceCap - block * kMapSpacing > kPlateauFromCentre + 500.0f,
                      "a skipped block would have been shaped by the river");
        // Vertices in skipped blocks keep this value. Past kPlateauFromCentre + 500 the hill blend
        // is already at 1, so the exact distance makes no difference to it.
        m_distance.assign(static_cast<std::size_t>(kMapSize) * kMapSize, kDistanceCap);
        for (int bx = 0; bx < kMapSize; bx += block)
            for (int bz = 0; bz < kMapSize; bz += block) {
                const MapPoint centre = gridToWorld(bx, bz);
                const MapPoint mid{centre.x + (block - 1) * kMapSpacing / 2, centre.z + (block - 1) * kMapSpacing / 2};
                // One query for the middle stands in for 64 vertex queries when the whole block is
                // far away.
                if (m_curve.nearest(mid).distance >= kDistanceCap) continue;
                for (int xi = bx; xi < bx + block; ++xi)
                    for (int zi = bz; zi < bz + block; ++zi)
                        m_distance[gridIndex(xi, zi)] = m_curve.nearest(gridToWorld(xi, zi)).distance;
            }
    }

    void shapeGround()
    {
        m_heights.assign(m_distance.size(), 0);
        for (int xi = 0; xi < kMapSize; ++xi)
            for (int zi = 0; zi < kMapSize; ++zi) {
                const MapPoint p = gridToWorld(xi, zi);
                const float d = m_distance[gridIndex(xi, zi)];
                float h = bankHeight(d);
                // Both factors must be above 0 for hills to rise: one keeps the river plateau
                // flat, the other keeps the town flat. The second is 0 up to 2000 from the start,
                // 0.5 at 2500 and 1 from 3000 on.
                const float hills =
                    smoothStep(kPlateauFromCentre, kPlateauFromCentre + 500.0f, d) *
                    smoothStep(kHillsFromStart - 500.0f, kHillsFromStart + 500.0f, distanceBetween(p, m_layout.start));
                if (hills > 0.0f) {
                    // Low hills in the playable square, higher ones in the scenery around it.
                    const float scenery = smoothStep(kPlayableHalfExtent, kPlayableHalfExtent + 2000.0f,
                                                     std::max(std::abs(p.x), std::abs(p.z)));
                    // Hills rise at most 85 inside the playable square, growing to 215 from 2000
                    // beyond its edge.
                    const float amplitude = 85.0f + 130.0f * scenery;
                    const float n =
                        fractalNoise(m_seed, static_cast<float>(zi), static_cast<float>(xi), 128, 3, kMapSize);
                    // Noise up to 0.3 adds nothing, which leaves flat ground between hills, and
                    // 0.8 or more gives the full amplitude. Noise of 0.55 in the playable square
                    // at full blend adds 0.5 * 85 = 42.5.
                    h += hills * amplitude * std::clamp((n - 0.3f) / 0.5f, 0.0f, 1.0f);
                }
                // Rounded to the map's red steps here, before anything reads the heights back.
                m_heights[gridIndex(xi, zi)] = redForHeight(h);
            }
    }

    // Gives the height of the grid vertex that worldToGrid picks, without blending between
    // neighbours.
    float heightAt(MapPoint p) const
    {
        const GridCell c = worldToGrid(p);
        return heightFromRed(m_heights[gridIndex(c.xi, c.zi)]);
    }

    bool onTownIsland(MapPoint p) const
    {
        const GridCell c = worldToGrid(p);
        return m_townIsland[gridIndex(c.xi, c.zi)] != 0;
    }

    // Candidate places on rings around the start, in a fixed order.
    template <typename Accept>
    std::vector<MapPoint> placesAroundStart(std::initializer_list<float> radii, int wanted, Accept accept) const
    {
        std::vector<MapPoint> chosen;
        constexpr int angles = 24;
        // Inner rings are used up first, so places come out roughly nearest first. Once enough are
        // chosen, the remaining rings end at their first check.
        for (float radius : radii)
            for (int a = 0; a < angles && static_cast<int>(chosen.size()) < wanted; ++a) {
                // Steps of 15 degrees. An odd seed turns the whole ring by half a step, 7.5
                // degrees, so neighbouring levels do not share the same directions.
                const float turn = 2 * kPi * (a + 0.5f * (m_seed % 2)) / angles;
                const MapPoint p{m_layout.start.x + radius * std::cos(turn),
                                 m_layout.start.z + radius * std::sin(turn)};
                // The test sees the places taken so far, which is how callers keep them apart. The
                // result may hold fewer than wanted, so callers must check its size.
                if (accept(p, chosen)) chosen.push_back(p);
            }
        return chosen;
    }

    // True for an empty list, so the first candidate is never refused for its spacing.
    bool farFrom(MapPoint p, const std::vector<MapPoint>& others, float gap) const
    {
        return std::all_of(others.begin(), others.end(), [&](MapPoint o) { return distanceBetween(p, o) >= gap; });
    }

    bool choosePatches(std::string& error)
    {
        // The full extent of a patch including its thin ring: 350 + 250 = 600.
        const float reach = kPatchRadius + kThinForestRing;
        const auto centres =
            placesAroundStart({1000.0f, 1200.0f}, 3, [&](MapPoint p, const std::vector<MapPoint>& chosen) {
                // The whole patch must fit in the square and stay off the open bank, and centres
                // 1200 apart keep two patches from overlapping. Only the centre is tested against
                // the island.
                return insidePlayable(p, reach) && onTownIsland(p) &&
                       m_curve.nearest(p).distance >= kOpenBank + reach && farFrom(p, chosen, 2 * reach);
            });
        // Three patches are asked for but two are enough, so a cramped layout still gives a level.
        if (centres.size() < 2) {
            error = "no room for two forest patches on the town island";
            return false;
        }
        for (MapPoint c : centres) m_patches.push_back({c, kPatchRadius});
        return true;
    }

    bool chooseObjects(levelFile& file, std::string& error)
    {
        struct Wanted {
            const char* type;
            std::int32_t variant;
        };
        // Two finite stone deposits, one of each other kind, then outcrops for the look of it.
        static const Wanted wanted[] = {{"building_finite_deposit_stone", 0},
                                        {"building_finite_deposit_stone", 1},
                                        {"building_finite_deposit_limestone", 0},
                                        {"building_infinite_deposit_stone", 0},
                                        {"building_infinite_deposit_limestone", 0},
                                        {"building_stones", 0},
                                        {"building_stones", 0},
                                        {"building_stones", 0},
                                        {"building_stones", 0}};
        // Needs m_patches to be filled already. With an empty list the forest test would pass
        // everywhere.
        const auto places = placesAroundStart(
            {1000.0f, 1200.0f, 1400.0f, 1600.0f, 1800.0f}, static_cast<int>(std::size(wanted)),
            [&](MapPoint p, const std::vector<MapPoint>& chosen) {
                // An object keeps 350 + 250 + 250 = 850 from a patch centre, so its clearing never
                // cuts into the patch.
                const bool clearOfForest = std::all_of(m_patches.begin(), m_patches.end(), [&](const Circle& c) {
                    return distanceBetween(p, c.centre) >= c.radius + kThinForestRing + kClearingAroundObjects;
                });
                // Objects stand at least as far from the river as the plateau begins, and 400
                // apart. The square is tested before the island, so the grid is only looked up for
                // points inside it.
                return clearOfForest && insidePlayable(p, 300.0f) && onTownIsland(p) &&
                       m_curve.nearest(p).distance >= kPlateauFromCentre && farFrom(p, chosen, 400.0f);
            });
        // Every entry must find a place. On failure nothing has been added to the file yet.
        if (places.size() < std::size(wanted)) {
            error = "room for " + std::to_string(places.size()) + " of the " + std::to_string(std::size(wanted)) +
                    " deposits and outcrops on the town island";
            return false;
        }
        // Entries are paired with places in order, so the deposits at the head of the list get the
        // places found first. Reordering the list moves them.
        for (std::size_t i = 0; i < places.size(); ++i) {
            levelObject object;
            object.sTypeName = wanted[i].type;
            object.vPosition = {places[i].x, heightAt(places[i]), places[i].z};
            // A whole number from 0 to 359 that depends only on the seed and the index, so each
            // run gives the same headings.
            object.flHeading = static_cast<float>(hashCell(m_seed, static_cast<int>(i), 7) % 360);
            object.iVariant = wanted[i].variant;
            file.aObjects.push_back(object);
            // Remembered for forestAt, which keeps trees 250 away from each of these.
            m_clearings.push_back(places[i]);
        }
        return true;
    }

    // Returns the forest map's red for one vertex. The places that must stay bare are ruled out
    // first, so neither patches nor wild forest can override them: a patch centred 1000 from the
    // start loses the part that comes within 700 of it.
    std::uint8_t forestAt(int xi, int zi) const
    {
        const std::size_t i = gridIndex(xi, zi);
        const MapPoint p = gridToWorld(xi, zi);
        if (heightFromRed(m_heights[i]) <= 0.0f || m_distance[i] < kOpenBank ||
            distanceBetween(p, m_layout.start) < kTreelessAroundStart ||
            !farFrom(p, m_clearings, kClearingAroundObjects))
            return 0;
        // Another seed than the hills use, so forest does not simply follow the high ground.
        const float n = fractalNoise(m_seed + 1, static_cast<float>(zi), static_cast<float>(xi), 64, 3, kMapSize);
        float density = 0.0f; // 0..1 of the map's red
        for (const Circle& patch : m_patches) {
            const float d = distanceBetween(p, patch.centre);
            // With noise of 0.5 the core gets density 0.7 and the ring 0.235, which is red 60.
            // Taking the larger value keeps the order of the patches from mattering.
            if (d < patch.radius)
                density = std::max(density, 0.6f + 0.2f * n);
            else if (d < patch.radius + kThinForestRing)
                density = std::max(density, 0.12f + 0.23f * n);
        }
        // Wild forest everywhere but the town's near surroundings.
        const bool wild = !m_townIsland[i] || distanceBetween(p, m_layout.start) > kHillsFromStart;
        // Dense forest starts at 0.6 and levels off at 0.8 once the noise reaches 0.83. Between
        // the two thresholds the thin forest climbs from 0.15 to 0.35, so noise of 0.605 gives
        // 0.25. Lowering either threshold spreads forest over more of the map.
        if (wild && n > kWildForest)
            density = std::max(density, std::min(0.8f, 0.6f + (n - kWildForest)));
        else if (wild && n > kWildThinForest)
            density = std::max(density, 0.15f + 0.2f * (n - kWildThinForest) / (kWildForest - kWildThinForest));
        return static_cast<std::uint8_t>(std::lround(density * 255.0f));
    }

    void paintForest()
    {
        m_forest.assign(m_heights.size(), 0);
        for (int xi = 0; xi < kMapSize; ++xi)
            for (int zi = 0; zi < kMapSize; ++zi) m_forest[gridIndex(xi, zi)] = forestAt(xi, zi);
    }

    // Reeds and burdock along the banks, and nothing outside the playable
    // square, which would take the plants' places from the banks inside it.
    void paintPlants()
    {
        m_plants.assign(m_heights.size(), 0);
        for (int xi = kPlayableFirst; xi <= kPlayableLast; ++xi)
            for (int zi = kPlayableFirst; zi <= kPlayableLast; ++zi) {
                // The band straddles the water level at 0, so it takes in shallow water as well as
                // the low bank.
                const float h = heightFromRed(m_heights[gridIndex(xi, zi)]);
                if (h > -5.0f && h < 10.0f) m_plants[gridIndex(xi, zi)] = kShorePlants;
            }
    }

    // The inner cells get 0, and noise shapes only the frame around them.
    std::uint8_t backgroundRed(int xi, int zi) const
    {
        if (xi >= kBackgroundInnerFirst && xi <= kBackgroundInnerLast && zi >= kBackgroundInnerFirst &&
            zi <= kBackgroundInnerLast)
            return 0;
        const float n =
            fractalNoise(m_seed + 2, static_cast<float>(zi), static_cast<float>(xi), 16, 3, kBackgroundMapSize);
        // Noise of 0.5 gives 40 + 60 = red 100.
        return static_cast<std::uint8_t>(std::lround(40.0f + 120.0f * n));
    }

    void drawMaps(BuiltLevel& out) const
    {
        // In the pictures zi runs along a row and xi picks the row. encodeMinimap reads them back
        // through the same gridRowInImage, so the two must change together.
        for (int xi = 0; xi < kMapSize; ++xi)
            for (int zi = 0; zi < kMapSize; ++zi) {
                const std::size_t i = gridIndex(xi, zi);
                const int row = gridRowInImage(xi);
                out.height.set(zi, row, {m_heights[i], 128, 0, 255});
                out.forest.set(zi, row, {m_forest[i], 0, 0, 255});
                out.plants.set(zi, row, {m_plants[i], 0, 0, 255});
            }
        for (int xi = 0; xi < kBackgroundMapSize; ++xi)
            for (int zi = 0; zi < kBackgroundMapSize; ++zi)
                out.background.set(zi, kBackgroundMapSize - 1 - xi, {backgroundRed(xi, zi), 128, 0, 255});
    }

    // Fishing spots and flow vectors follow the centre line across the playable square.
    void placeRiverRecords(levelFile& file) const
    {
        const std::vector<MapPoint>& line = m_curve.line();
        // Distances along the line at its first and last point inside the square. Real distances
        // start at 0, so -1 can stand for not found.
        float first = -1.0f, last = -1.0f;
        float along = 0.0f;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0) along += distanceBetween(line[i - 1], line[i]);
            if (insidePlayable(line[i], 0.0f)) {
                if (first < 0.0f) first = along;
                last = along;
            }
        }
        // The river never enters the playable square, so there is nothing to place.
        if (first < 0.0f) return;
        // Starts half a spacing in, which keeps the first spot off the map edge. A stretch of 2000
        // gets spots at 375, 1125 and 1875.
        for (float s = first + kSpotSpacing / 2; s < last; s += kSpotSpacing) {
            const MapPoint p = m_curve.pointAt(s);
            file.aFishingSpots.push_back({p.x, 0.0f, p.z});
        }
        // Each vector ends where the next one starts, so they form a chain that points along the
        // line in the order of its points.
        for (float s = first; s < last; s += kFlowVectorLength) {
            const MapPoint a = m_curve.pointAt(s), b = m_curve.pointAt(s + kFlowVectorLength);
            file.aRiverFlowVectors.push_back({{a.x, 0.0f, a.z}, {b.x, 0.0f, b.z}});
        }
    }

    const LevelLayout& m_layout;
    std::uint32_t m_seed;
    CurveDistance m_curve;
    std::vector<float> m_distance;
    // Red bytes as in the height map, not world heights. Go through heightFromRed to compare them
    // with a height.
    HeightGrid m_heights;
    // Not 0 for vertices on the land that holds the start point.
    std::vector<std::uint8_t> m_townIsland;
    std::vector<std::uint8_t> m_forest;
    std::vector<std::uint8_t> m_plants;
    std::vector<Circle> m_patches;
    // Positions of the placed objects, filled by chooseObjects and read by forestAt.
    std::vector<MapPoint> m_clearings;
};

// Ready to write only while error is empty, since a failure part way can leave some files in the
// list.
struct EncodedLevel {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files; // name in maps/, bytes
    std::string error;
};

// The menu's preview of a level, as the game's minimap draws it: paper,
// contour shading up the banks, water darkening with depth and forest. An
// int32 20, then 1024 x 1024 RGB rows from z = +5000 to z = -5000, each from
// x = -5000 to x = +5000. Nearest grid vertices serve: it is only a preview.
std::vector<std::uint8_t> encodeMinimap(const BuiltLevel& level)
{
    constexpr int side = 1024;
    constexpr float paper[3] = {226.0f, 211.0f, 172.0f};
    constexpr float water[3] = {96.0f, 134.0f, 158.0f};
    constexpr float forest[3] = {112.0f, 136.0f, 84.0f};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + static_cast<std::size_t>(side) * side * 3);
    const std::int32_t header = 20;
    // Lowest byte first whatever the machine's own byte order: 20, 0, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(header >> shift));
    // World units per pixel, 10000 / 1024 or about 9.77. The half added to row and column below
    // samples pixel centres, which also keeps the samples inside the square.
    const float pixel = 2.0f * kPlayableHalfExtent / side;
    for (int row = 0; row < side; ++row) {
        const float z = kPlayableHalfExtent - (row + 0.5f) * pixel;
        for (int column = 0; column < side; ++column) {
            const float x = -kPlayableHalfExtent + (column + 0.5f) * pixel;
            const GridCell c = worldToGrid({x, z});
            const float h = heightFromRed(level.height.get(c.zi, gridRowInImage(c.xi)).r);
            const float density = level.forest.get(c.zi, gridRowInImage(c.xi)).r / 255.0f;
            float rgb[3];
            for (int k = 0; k < 3; ++k) {
                if (h < 0.0f) {
                    // Loses 2 % of its brightness per unit of depth: at -10 the red is 96 * 0.8 =
                    // 76, and from -50 down the pixel is black.
                    rgb[k] = water[k] * std::max(0.0f, 1.0f + h * 0.02f);
                    continue;
                }
                // Shading is strongest at the waterline and gone at height 10. At height 5 the
                // paper's red becomes 226 * 0.775 = 175.
                const float contour = h < 10.0f ? 1.0f - h * 0.1f : 0.0f;
                rgb[k] = paper[k] * (1.0f - 0.45f * contour);
                // Red 8 is the lowest forest value that shows, since 7 / 255 is below 0.03. The
                // tint is the same however dense the forest is.
                if (density > 0.03f) rgb[k] = rgb[k] * 0.5f + forest[k] * 0.5f;
            }
            for (float v : rgb) bytes.push_back(static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)));
        }
    }
    return bytes;
}

// Encoding is the slow half of a level, so it is done on the level's own thread too.
EncodedLevel encodeLevel(const LevelLayout& layout, const BuiltLevel& level)
{
    EncodedLevel out;
    if (!level.error.empty()) {
        out.error = level.error;
        return out;
    }
    std::vector<std::uint8_t> levelBytes;
    // On failure encodeLevelFile's own error text is passed on in out.error.
    if (!encodeLevelFile(level.file, levelBytes, out.error)) return out;
    const std::pair<const char*, const Image*> pictures[] = {{"_heightmap.png", &level.height},
                                                             {"_forestmap.png", &level.forest},
                                                             {"_plantsmap.png", &level.plants},
                                                             {"_heightmap_bg.png", &level.background}};
    for (const auto& [suffix, image] : pictures) {
        std::vector<std::uint8_t> png = encodePng(*image);
        if (png.empty()) {
            out.error = std::string("cannot encode ") + layout.name + suffix;
            return out;
        }
        out.files.emplace_back(layout.name + suffix, std::move(png));
    }
    out.files.emplace_back(layout.name + ".level_save", std::move(levelBytes));
    out.files.emplace_back(layout.name + ".minimap", encodeMinimap(level));
    return out;
}

bool writeLevelMaps(const std::filesystem::path& gameDir)
{
    const std::vector<LevelLayout>& layouts = levelLayouts();
    // Sized before the threads start, so each one writes to its own element and no lock is needed.
    // Growing the vector while they run would move elements under them.
    std::vector<EncodedLevel> encoded(layouts.size());
    // The levels share nothing, so each is grown on its own thread.
    std::vector<std::thread> workers;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (std::size_t i = 0; i < layouts.size(); ++i)
        workers.emplace_back([&, i] {
            // The seed follows the position in levelLayouts(), so reordering the layouts changes
            // how their levels look.
            const BuiltLevel level = LevelBuilder(layouts[i], static_cast<std::uint32_t>(1000 + i)).build();
            encoded[i] = encodeLevel(layouts[i], level);
        });
    // Must come before any return, because destroying a running std::thread ends the program, and
    // before encoded is read.
    for (std::thread& worker : workers) worker.join();
    // Results are handled in layout order. An error stops the step, but files of earlier layouts
    // have already been written by then.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (!encoded[i].error.empty()) {
            std::fprintf(stderr, "vadrel_content: %s: %s\n", layouts[i].name.c_str(), encoded[i].error.c_str());
            return false;
        }
        for (const auto& [name, bytes] : encoded[i].files)
            if (!writeGameFile(gameDir, "maps/" + name, bytes)) return false;
    }
    return true;
}

} // namespace

CONTENT_STEP(level_maps, writeLevelMaps);

} // namespace content
