// What a level needs of its maps and level file before a town can grow on it:
// a dry start joined to the land entry, a river of the width the waterside
// buildings are made for, a flat plateau, deposits on the town's land, and
// plants and forest that stay within the game's point budgets.
#include "check_report.h"
#include "game_files.h"
#include "tools/content_kit/level_layouts.h"
#include "tools/content_kit/png_reader.h"

#include "save/level_settings.h"
#include "world/level_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace content_check {
namespace {

using content::GridCell;
using content::kMapSize;
using content::MapPoint;

// Cells are stored one xi after another, so neighbours in zi lie side by side and (1, 0) sits at
// index kMapSize. Nothing is checked here: a negative xi would wrap to a huge index, so callers
// loop within the grid or clamp first.
std::size_t gridIndex(int xi, int zi) { return static_cast<std::size_t>(xi) * kMapSize + zi; }

float distanceBetween(MapPoint a, MapPoint b) { return std::hypot(a.x - b.x, a.z - b.z); }

MapPoint flat(const fileVec3& v) { return {v.x, v.z}; }

// The red channel of a map picture as a grid, or nothing (reported) when the
// picture is missing or of the wrong size; the image check names the details.
std::optional<content::HeightGrid> readGrid(const std::filesystem::path& path, CheckReport& report)
{
    std::string error;
    const auto png = content::readPng(path, error);
    // The exact size matters because the loops below and the later checks index by kMapSize and
    // not by the picture's own width and height.
    if (!png || !png->image || png->width != kMapSize || png->height != kMapSize) {
        report.fail(path.filename().string() + ": cannot check the level on it");
        return std::nullopt;
    }
    content::HeightGrid grid(static_cast<std::size_t>(kMapSize) * kMapSize);
    // A picture row holds one xi and its columns run along zi, so zi goes in as the column and
    // gridRowInImage turns xi into the row. Swapping the two would mirror the level across its
    // diagonal.
    for (int xi = 0; xi < kMapSize; ++xi)
        for (int zi = 0; zi < kMapSize; ++zi)
            grid[gridIndex(xi, zi)] = png->image->get(zi, content::gridRowInImage(xi)).r;
    return grid;
}

// Holds one level's decoded maps and level file and runs the checks that need several of them
// together. The checks are const and share only what the constructor stored, so none depends on
// another having run.
class LevelMaps {
public:
    LevelMaps(const content::LevelLayout& layout, content::HeightGrid heights, content::HeightGrid forest,
              content::HeightGrid plants, levelFile file)
        : m_layout(layout), m_heights(std::move(heights)), m_forest(std::move(forest)), m_plants(std::move(plants)),
          m_file(std::move(file))
    {
        // Reads m_heights and not the parameter heights, which the initializer list has already
        // moved from.
        m_townIsland = content::landIsland(m_heights, content::worldToGrid(layout.start));
    }

    // Each check reports its own findings and never stops the next one, so a single run can list
    // faults of several kinds. The order decides only the order of the messages.
    void check(CheckReport& report) const
    {
        checkGameTable(report);
        checkEntries(report);
        checkTownReach(report);
        checkPlateau(report);
        checkRiverRecords(report);
        checkObjects(report);
        checkPointBudgets(report);
    }

private:
    std::string where() const { return "maps/" + m_layout.name + ": "; }

    // Clamping gives points beyond the map the height of the nearest border vertex. heightAt asks
    // for xi + 1 and zi + 1, and waterTo may walk up to 2000 away, so both count on this.
    float vertexHeight(int xi, int zi) const
    {
        xi = std::clamp(xi, 0, kMapSize - 1);
        zi = std::clamp(zi, 0, kMapSize - 1);
        return content::heightFromRed(m_heights[gridIndex(xi, zi)]);
    }

    // Heights between vertices are interpolated as the terrain is drawn.
    float heightAt(MapPoint p) const
    {
        // World coordinates have their origin at the map's centre, so adding the half extent moves
        // it to the corner where the grid starts.
        const float fx = (p.x + content::kMapHalfExtent) / content::kMapSpacing;
        const float fz = (p.z + content::kMapHalfExtent) / content::kMapSpacing;
        // floor and not a plain cast, which rounds towards zero: at fx -0.5 floor gives cell -1
        // with tx 0.5, while a cast would give cell 0 with tx -0.5 and extrapolate.
        const int xi = static_cast<int>(std::floor(fx)), zi = static_cast<int>(std::floor(fz));
        const float tx = fx - xi, tz = fz - zi;
        // Blends along z on the cell's two sides first, then between them along x. With 10 on the
        // near side, 14 on the far side and tx 0.25 the height is 11.
        const float near = vertexHeight(xi, zi) + (vertexHeight(xi, zi + 1) - vertexHeight(xi, zi)) * tz;
        const float far = vertexHeight(xi + 1, zi) + (vertexHeight(xi + 1, zi + 1) - vertexHeight(xi + 1, zi)) * tz;
        return near + (far - near) * tx;
    }

    bool onTownIsland(MapPoint p) const
    {
        // An empty island contains no point, and leaving here keeps the lookup below from indexing
        // an empty grid.
        if (m_townIsland.empty()) return false;
        const GridCell c = content::worldToGrid(p);
        return m_townIsland[gridIndex(c.xi, c.zi)] != 0;
    }

    // The game starts the town, newcomers and boats where its level table
    // says, so the map must be laid out around those very points.
    void checkGameTable(CheckReport& report) const
    {
        levelSettings game;
        game.setLevel(m_layout.name.c_str(), 0);
        // Only x and z are compared, each on its own and to under half a unit: 0.4 off on both
        // axes passes, 0.5 off on one fails.
        const auto same = [](MapPoint p, const vec3& q) {
            return std::fabs(p.x - q.x) < 0.5f && std::fabs(p.z - q.z) < 0.5f;
        };
        if (!same(m_layout.start, game.m_vStart)) report.fail(where() + "the map's start point is not the game's");
        if (!same(m_layout.landEntry, game.m_vLandEntry))
            report.fail(where() + "the map's land entry is not the game's");
        if (!same(m_layout.riverEntry, game.m_vRiverEntry))
            report.fail(where() + "the map's river entry is not the game's");
    }

    void checkEntries(CheckReport& report) const
    {
        // Water level is 0, and ground at exactly 0 counts as water here as in waterTo and
        // onWater.
        if (heightAt(m_layout.start) <= 0) report.fail(where() + "the start point is under water");
        if (heightAt(m_layout.landEntry) <= 0) report.fail(where() + "the land entry is under water");
        if (heightAt(m_layout.riverEntry) > 0) report.fail(where() + "the river entry is on dry land");
        // A dry land entry is not enough: it may stand on another piece of land than the start,
        // which the height test above can't tell.
        if (!onTownIsland(m_layout.landEntry))
            report.fail(where() + "water lies between the start point and the land entry");
    }

    // The flow vector passing closest to the start, and the point of it nearest the start.
    std::optional<std::pair<const levelFlowVector*, MapPoint>> riverNearStart() const
    {
        // The pointer in the result points into m_file, so it is good only as long as this object
        // lives. When two vectors are equally near, the earlier one stays.
        std::optional<std::pair<const levelFlowVector*, MapPoint>> best;
        float bestDistance = 0;
        for (const levelFlowVector& v : m_file.aRiverFlowVectors) {
            const MapPoint a = flat(v.vFrom), b = flat(v.vTo);
            const float dx = b.x - a.x, dz = b.z - a.z, lengthSquared = dx * dx + dz * dz;
            // t is the start's projection on the vector, as a fraction of its length, held to 0..1
            // so the point stays on the vector. From (0, 0) to (300, 0) with the start at (450,
            // 800), t is 1.5, becomes 1, and the nearest point is (300, 0). A vector of no length
            // gives t 0, which avoids dividing by zero.
            const float t =
                lengthSquared > 0
                    ? std::clamp(((m_layout.start.x - a.x) * dx + (m_layout.start.z - a.z) * dz) / lengthSquared, 0.0f,
                                 1.0f)
                    : 0.0f;
            const MapPoint q{a.x + dx * t, a.z + dz * t};
            if (!best || distanceBetween(q, m_layout.start) < bestDistance) {
                best = std::make_pair(&v, q);
                bestDistance = distanceBetween(q, m_layout.start);
            }
        }
        return best;
    }

    // Steps from the centre line until the ground is dry; returns the distance.
    float waterTo(MapPoint centre, MapPoint direction) const
    {
        // The result is the first dry sample, hence a multiple of 5: a bank at 152 gives 155. A
        // dry centre gives 0, and 2000 comes back when no bank is found. The direction must have
        // length 1, or d would not be a distance.
        constexpr float step = 5.0f;
        float d = 0;
        while (d < 2000.0f && heightAt({centre.x + direction.x * d, centre.z + direction.z * d}) <= 0) d += step;
        return d;
    }

    void checkTownReach(CheckReport& report) const
    {
        const auto near = riverNearStart();
        if (!near) return; // reported with the flow vectors
        const MapPoint centre = near->second;
        const float fromStart = distanceBetween(centre, m_layout.start);
        if (fromStart < 600 || fromStart > 1200)
            report.fail(where() + "the river passes " + std::to_string(fromStart) + " from the start, not 600 to 1200");
        const MapPoint a = flat(near->first->vFrom), b = flat(near->first->vTo);
        const float length = distanceBetween(a, b);
        // The length divides the direction below. checkRiverRecords reports such a vector, since
        // it is shorter than 300.
        if (length <= 0) return;
        // Across the river, first towards the town.
        MapPoint across{-(b.z - a.z) / length, (b.x - a.x) / length};
        // The sign of the dot product tells whether across points to the start. For a flow along
        // +x it begins as (0, 1); with the start at z -800 from the centre the product is -800, so
        // it turns to (0, -1).
        if (across.x * (m_layout.start.x - centre.x) + across.z * (m_layout.start.z - centre.z) < 0)
            across = {-across.x, -across.z};
        // Both banks are rounded up to a step of 5, so the width can read almost 10 more than the
        // ground has: banks at 152 and 148 give 155 + 150 = 305.
        const float townBank = waterTo(centre, across);
        const float width = townBank + waterTo(centre, {-across.x, -across.z});
        if (width < 280 || width > 380)
            report.fail(where() + "the river is " + std::to_string(width) + " wide by the town, not 280 to 380");
        // Starting at 0 means dry samples leave the result alone, and a line without any water
        // fails the depth test below.
        float deepest = 0;
        for (float d = -townBank; d <= width; d += 5.0f)
            deepest = std::min(deepest, heightAt({centre.x + across.x * d, centre.z + across.z * d}));
        // Heights below water are negative, so -15 is the shallowest bed allowed and -30 the
        // deepest, both included.
        if (deepest > -15 || deepest < -30)
            report.fail(where() + "the river bed by the town lies at " + std::to_string(deepest) + ", not -15 to -30");
        // Waterside buildings want a low bank: reeds just past the water, then a gentle rise.
        auto bankHeight = [&](float fromWater) {
            // Distances count from the first dry sample, not from the river's centre: with
            // townBank at 155, bankHeight(30) reads the ground 185 from the centre.
            const float d = townBank + fromWater;
            return heightAt({centre.x + across.x * d, centre.z + across.z * d});
        };
        if (bankHeight(30) > 5 || bankHeight(150) >= 20 || bankHeight(250) >= 30)
            report.fail(where() + "the town's bank rises too steeply: " + std::to_string(bankHeight(30)) + ", " +
                        std::to_string(bankHeight(150)) + ", " + std::to_string(bankHeight(250)) +
                        " at 30, 150 and 250 from the water");
    }

    void checkPlateau(CheckReport& report) const
    {
        // These starting values lie outside any real height, so the first vertex within 150
        // replaces both.
        float low = 1e9f, high = -1e9f;
        bool water = false;
        const GridCell s = content::worldToGrid(m_layout.start);
        // The division is cut down to a whole number, so one more cell is added to make the square
        // hold the whole circle of 500. The distance d then sorts out the corners.
        const int reach = static_cast<int>(500 / content::kMapSpacing) + 1;
        for (int xi = s.xi - reach; xi <= s.xi + reach; ++xi)
            for (int zi = s.zi - reach; zi <= s.zi + reach; ++zi) {
                const float d = distanceBetween(content::gridToWorld(xi, zi), m_layout.start);
                const float h = vertexHeight(xi, zi);
                water = water || (d <= 500 && h <= 0);
                if (d <= 150) {
                    low = std::min(low, h);
                    high = std::max(high, h);
                }
                // The square may run over the map's border when the start is near it, so the
                // indices are clamped here as vertexHeight does for the heights.
                if (d <= 500 && m_forest[gridIndex(std::clamp(xi, 0, kMapSize - 1), std::clamp(zi, 0, kMapSize - 1))] >=
                                    content::kForestTreeRed) {
                    // The first tree ends the check, so one wood gives one message instead of one
                    // per vertex. Water and plateau findings are then left unreported until the
                    // trees are gone.
                    report.fail(where() + "trees stand within 500 of the start");
                    return;
                }
            }
        if (water) report.fail(where() + "water lies within 500 of the start");
        // The spread is a rule of its own: ground from 30 to 39 passes, while 30 to 40 fails
        // although both heights are within 25 to 45.
        if (low < 25 || high > 45 || high - low >= 10)
            report.fail(where() + "the ground around the start lies between " + std::to_string(low) + " and " +
                        std::to_string(high) + ", not a plateau within 25 to 45");
    }

    // The record must lie exactly at water level and the ground under it must not be above that
    // level.
    bool onWater(const fileVec3& v) const { return v.y == 0 && heightAt(flat(v)) <= 0; }

    void checkRiverRecords(CheckReport& report) const
    {
        // checkTownReach returns silently when there are no vectors and leaves the message to this
        // line.
        if (m_file.aRiverFlowVectors.empty()) report.fail(where() + "no river flow vectors");
        for (std::size_t i = 0; i < m_file.aRiverFlowVectors.size(); ++i) {
            const levelFlowVector& v = m_file.aRiverFlowVectors[i];
            const float length = distanceBetween(flat(v.vFrom), flat(v.vTo));
            if (!onWater(v.vFrom) || !onWater(v.vTo) || length < 300 || length > 400)
                report.fail(where() + "river flow vector " + std::to_string(i) +
                            " is not a 300 to 400 long stretch of water");
            // The vectors form one chain in file order, each starting where the one before ended.
            // The first has none before it to compare with.
            if (i > 0 && !(m_file.aRiverFlowVectors[i - 1].vTo == v.vFrom))
                report.fail(where() + "river flow vector " + std::to_string(i) + " does not go on from the one before");
        }
        // The flow covers the river across the whole playable square.
        if (!m_file.aRiverFlowVectors.empty()) {
            // The larger of the two coordinates decides, so any side of the square counts. Only
            // the chain's two outer ends are tested, as the links between are checked above.
            const auto nearEdge = [](const fileVec3& v) {
                return std::max(std::fabs(v.x), std::fabs(v.z)) >= content::kPlayableHalfExtent - 400.0f;
            };
            if (!nearEdge(m_file.aRiverFlowVectors.front().vFrom) || !nearEdge(m_file.aRiverFlowVectors.back().vTo))
                report.fail(where() + "the river flow vectors do not reach both edges of the playable square");
        }
        // Only neighbours in the list are compared, so the spots must be stored in order along the
        // river. With none or one the loop doesn't run, and the count below reports it.
        for (std::size_t i = 1; i < m_file.aFishingSpots.size(); ++i) {
            const float apart = distanceBetween(flat(m_file.aFishingSpots[i - 1]), flat(m_file.aFishingSpots[i]));
            if (apart < 600 || apart > 900)
                report.fail(where() + "fishing spots " + std::to_string(i - 1) + " and " + std::to_string(i) + " lie " +
                            std::to_string(apart) + " apart, not 600 to 900");
        }
        if (m_file.aFishingSpots.size() < 6)
            report.fail(where() + std::to_string(m_file.aFishingSpots.size()) + " fishing spots, at least 6 wanted");
        for (std::size_t i = 0; i < m_file.aFishingSpots.size(); ++i)
            if (!onWater(m_file.aFishingSpots[i]))
                report.fail(where() + "fishing spot " + std::to_string(i) + " is not on the water");
    }

    bool forestWithin(MapPoint p, float radius) const
    {
        const GridCell c = content::worldToGrid(p);
        // As in checkPlateau the square is one cell wider than the radius, but here the loops
        // themselves are cut to the grid, so m_forest needs no clamped index.
        const int reach = static_cast<int>(radius / content::kMapSpacing) + 1;
        for (int xi = std::max(0, c.xi - reach); xi <= std::min(kMapSize - 1, c.xi + reach); ++xi)
            for (int zi = std::max(0, c.zi - reach); zi <= std::min(kMapSize - 1, c.zi + reach); ++zi)
                if (distanceBetween(content::gridToWorld(xi, zi), p) <= radius &&
                    m_forest[gridIndex(xi, zi)] >= content::kForestTreeRed)
                    return true;
        return false;
    }

    void checkObjects(CheckReport& report) const
    {
        // Kind, how many, and the highest model variant it has.
        struct Wanted {
            // Variants count from 0 and the third number is how many there are, so {2, 2, 4} asks
            // for exactly two objects, each with a variant from 0 to 3.
            int least, most, variants;
        };
        const std::map<std::string, Wanted> wanted = {{"building_finite_deposit_stone", {2, 2, 4}},
                                                      {"building_finite_deposit_limestone", {1, 1, 1}},
                                                      {"building_infinite_deposit_stone", {1, 1, 1}},
                                                      {"building_infinite_deposit_limestone", {1, 1, 1}},
                                                      {"building_stones", {3, 6, 1}}};
        std::map<std::string, int> found;
        std::vector<MapPoint> deposits;
        for (const levelObject& object : m_file.aObjects) {
            const auto rule = wanted.find(object.sTypeName);
            // Objects of other kinds are free of these rules and not counted.
            if (rule == wanted.end()) continue;
            ++found[object.sTypeName];
            const MapPoint p = flat(object.vPosition);
            const std::string what =
                where() + object.sTypeName + " at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
            if (object.iVariant < 0 || object.iVariant >= rule->second.variants)
                report.fail(what + " has model variant " + std::to_string(object.iVariant));
            if (!onTownIsland(p)) report.fail(what + " is not on the town's dry land");
            // Stones need only a valid variant, the town's land and the right count. Leaving
            // before the push below also lets a deposit stand close to them.
            if (object.sTypeName == "building_stones") continue;
            const float fromStart = distanceBetween(p, m_layout.start);
            if (fromStart < 800 || fromStart > 2000)
                report.fail(what + " lies " + std::to_string(fromStart) + " from the start, not 800 to 2000");
            if (forestWithin(p, 150)) report.fail(what + " has forest within 150");
            // Each pair is tested once, and the message names the later one in the file. The
            // deposit joins the list only after this test, or it would be found at distance 0 from
            // itself.
            if (std::any_of(deposits.begin(), deposits.end(), [&](MapPoint o) { return distanceBetween(o, p) < 300; }))
                report.fail(what + " lies within 300 of another deposit");
            deposits.push_back(p);
        }
        // Goes over the wanted kinds and not the found ones, so a kind the level lacks altogether
        // is caught: found[type] then creates a 0.
        for (const auto& [type, rule] : wanted)
            if (found[type] < rule.least || found[type] > rule.most)
                report.fail(where() + std::to_string(found[type]) + " " + type + ", wanted " +
                            std::to_string(rule.least) +
                            (rule.most > rule.least ? " to " + std::to_string(rule.most) : std::string()));
    }

    void checkPointBudgets(CheckReport& report) const
    {
        std::size_t forested = 0, reedsOnTownBank = 0;
        bool plantsOutside = false;
        for (int xi = 0; xi < kMapSize; ++xi)
            for (int zi = 0; zi < kMapSize; ++zi) {
                const std::size_t i = gridIndex(xi, zi);
                // The comparison adds 1 for a cell with trees and 0 otherwise; the count of reeds
                // below works the same way.
                forested += m_forest[i] >= content::kForestTreeRed;
                const bool playable = content::isPlayable({xi, zi});
                plantsOutside = plantsOutside || (!playable && m_plants[i] != 0);
                const float h = content::heightFromRed(m_heights[i]);
                // The test for an empty island comes before its index, so the order of the
                // conditions matters. Any plant on the town's island at a height between 0 and 5
                // counts.
                reedsOnTownBank += m_plants[i] != 0 && h > 0 && h < 5 && !m_townIsland.empty() && m_townIsland[i];
            }
        if (plantsOutside)
            report.fail(where() + "plants outside the playable square would take the banks' share of plants");
        // Both sides become float before dividing, as whole numbers would give 0 for anything
        // short of a fully forested map.
        const float share = static_cast<float>(forested) / (static_cast<float>(kMapSize) * kMapSize);
        if (share >= 0.4f)
            report.fail(where() + "forest covers " + std::to_string(share * 100) +
                        " % of the map, which starves the trees");
        if (reedsOnTownBank == 0) report.fail(where() + "no shore plants on the town's bank");
    }

    // Only a reference is kept, so the layout must outlive this object. checkLevelMaps uses the
    // object as a temporary inside the loop over the layouts, which keeps to that.
    const content::LevelLayout& m_layout;
    content::HeightGrid m_heights;
    content::HeightGrid m_forest;
    content::HeightGrid m_plants;
    levelFile m_file;
    // Indexed by gridIndex like the maps, with a value other than 0 for a cell of the town's
    // island.
    std::vector<std::uint8_t> m_townIsland;
};

// A level file that is missing or can't be decoded ends the work on that level only; the loop goes
// on with the next. A bad minimap is reported but does not hold back the checks on the maps.
void checkLevelMaps(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const content::LevelLayout& layout : content::levelLayouts()) {
        const std::filesystem::path base = gameDir / "maps";
        const std::string levelFileName = layout.name + ".level_save";
        const auto bytes = readBytes(base / levelFileName);
        levelFile file;
        std::string error;
        if (!bytes) {
            report.fail("maps/" + levelFileName + ": missing");
            continue;
        }
        if (!decodeLevelFile(*bytes, file, error)) {
            report.fail("maps/" + levelFileName + ": " + error);
            continue;
        }
        const auto minimap = readBytes(base / (layout.name + ".minimap"));
        // 4 + 1024 * 1024 * 3 is the 3145732 of the message. The size is tested before the first
        // two bytes are read, so a short file is never indexed.
        if (!minimap || minimap->size() != 4 + 1024u * 1024u * 3u || (*minimap)[0] != 20 || (*minimap)[1] != 0)
            report.fail("maps/" + layout.name + ".minimap: missing or not a 3145732-byte preview");
        // All three pictures are read before any result is tested, so each bad one gets its
        // message in the same run.
        auto heights = readGrid(base / (layout.name + "_heightmap.png"), report);
        auto forest = readGrid(base / (layout.name + "_forestmap.png"), report);
        auto plants = readGrid(base / (layout.name + "_plantsmap.png"), report);
        if (heights && forest && plants)
            LevelMaps(layout, std::move(*heights), std::move(*forest), std::move(*plants), std::move(file))
                .check(report);
    }
}

} // namespace
} // namespace content_check

CONTENT_CHECK(level_maps, content_check::checkLevelMaps);
