// The herd buildings and the hay kinds: the stalls and the dryer's shed keep
// the class's entrance, cart stop and racks outside their walls; the dryer's
// hay shows one bundle per anchor and stage; the big barrack's stacks each
// follow their own anchor and vanish when sunk by 46; the small barrack's
// hay stays under its roof at every lift; the green hay lies over the
// palette texel for texel; each building site rises where its building's
// walls will stand, with the material stacks outside them.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "tools/content_kit/png_reader.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content_check {
namespace hay_check {
namespace {

// The sink of a big stack as its fifth of the barrack is empty.
constexpr float kStackSink = 46.0f;
// Lifts the small barrack gives its parts at its capacity of 1000.
constexpr float kFullRoofLift = 30.0f, kFullHayLift = 40.0f;

struct extent {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    void add(fileVec3 p)
    {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    bool holds(fileVec3 p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
};

extent wallExtent(const modelFile& m)
{
    extent e;
    for (const modelFileWall& w : m.aWalls)
        if (w.iGroup == -1) e.add(w.vA), e.add(w.vB);
    return e;
}

extent vertexExtent(const modelFile& m, int bone = -1)
{
    extent e;
    for (const modelFileVertex& v : m.aVertices)
        if (bone < 0 || v.iBone == bone) e.add(v.vPosition);
    return e;
}

std::string pointText(fileVec3 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ")"; }

// The class's places must lie outside the walls, and a finished building
// needs its walls and an outline.
void checkPlacesFree(const modelFile& m, const std::string& name, std::initializer_list<fileVec3> places,
                     CheckReport& report)
{
    if (m.aWalls.empty()) report.fail(name + ": needs its walls");
    const extent walls = wallExtent(m);
    for (const fileVec3 p : places)
        if (walls.holds(p)) report.fail(name + ": the class's place " + pointText(p) + " lies inside the walls");
}

// Every vertex on an anchor of the model, and every anchor carrying some.
void checkBonesOnAnchors(const modelFile& m, const std::string& name, int anchors, CheckReport& report)
{
    if (static_cast<int>(m.aAnchors.size()) != anchors) {
        report.fail(name + ": needs " + std::to_string(anchors) + " height anchors");
        return;
    }
    std::vector<int> used(anchors, 0);
    for (const modelFileVertex& v : m.aVertices) {
        if (v.iBone < 0 || v.iBone >= anchors) {
            report.fail(name + ": a vertex is bound to no anchor");
            return;
        }
        ++used[v.iBone];
    }
    if (std::count(used.begin(), used.end(), 0) > 0) report.fail(name + ": an anchor holds no vertex");
}

void checkHerdStall(const std::filesystem::path& gameDir, const std::string& name, CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, name, m, report)) return;
    checkPlacesFree(m, name, {fileVec3{0, 0, 0}, fileVec3{65, 0, 45}}, report);
    if (m.aDoors.empty()) report.fail(name + ": needs a door record");
    if (m.aGroundOutlines.empty()) report.fail(name + ": needs the yard's outline");
}

void checkDryer(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile shed;
    if (readGameModel(gameDir, "building_hay_dryer.tst", shed, report)) {
        // The class's yard square is where a carrier stands inside.
        checkPlacesFree(shed, "building_hay_dryer.tst",
                        {fileVec3{0, 0, 30}, fileVec3{0, 0, 25}, fileVec3{0, 0, 80}, fileVec3{-35, 0, 44},
                         fileVec3{25, 0, -19}, fileVec3{-40, 0, -32}},
                        report);
    }
    modelFile hay;
    if (readGameModel(gameDir, "hay_dryer_hay.tst", hay, report)) {
        if (hay.aStages.size() != 8) report.fail("hay_dryer_hay.tst: needs 8 stages, one bundle each");
        // One anchor per stage, so that the drawn count reaches 8 at a full
        // dryer of 400.
        checkBonesOnAnchors(hay, "hay_dryer_hay.tst", 8, report);
    }
    modelFile piece;
    if (readGameModel(gameDir, "hay_piece.tst", piece, report)) {
        checkBonesOnAnchors(piece, "hay_piece.tst", 1, report);
        if (vertexExtent(piece).minY > -3.0f)
            report.fail("hay_piece.tst: a new heap must start below the ground and rise with the mowing");
    }
    std::string error;
    const auto palette = content::readPng(gameDir / "models/gen_palette_a.png", error);
    const auto green = content::readPng(gameDir / "models/hay_part_green.png", error);
    if (!palette || !green || green->width != palette->width || green->height != palette->height)
        report.fail("models/hay_part_green.png: must exist in the size of the palette the hay uses");
}

void checkBarracks(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile body, roof, hay;
    if (readGameModel(gameDir, "building_hay_barrack.tst", body, report) &&
        std::none_of(body.aPoints.begin(), body.aPoints.end(), [](const auto& p) { return p.iKind == 1; }))
        report.fail("building_hay_barrack.tst: laborers fetch by cart: needs a cart point");
    if (readGameModel(gameDir, "building_hay_barrack_roof.tst", roof, report) &&
        readGameModel(gameDir, "building_hay_barrack_hay.tst", hay, report) &&
        vertexExtent(hay).maxY + kFullHayLift > vertexExtent(roof).minY + kFullRoofLift)
        report.fail("building_hay_barrack_hay.tst: a full barrack's hay pokes through the roof");

    modelFile stacks;
    if (readGameModel(gameDir, "building_hay_barrack_big_hay.tst", stacks, report)) {
        checkBonesOnAnchors(stacks, "building_hay_barrack_big_hay.tst", 5, report);
        for (int i = 0; i < static_cast<int>(stacks.aAnchors.size()); ++i) {
            const extent e = vertexExtent(stacks, i);
            if (e.maxY - stacks.aAnchors[i].vPosition.y > kStackSink)
                report.fail("building_hay_barrack_big_hay.tst: stack " + std::to_string(i) +
                            " stands out of the ground when empty");
            if (!e.holds(stacks.aAnchors[i].vPosition))
                report.fail("building_hay_barrack_big_hay.tst: stack " + std::to_string(i) +
                            " is not round its anchor");
        }
    }
}

// A site rises where the finished building's walls will stand, and its
// builders pile the materials outside them, away from the class's places.
void checkSite(const std::filesystem::path& gameDir, const std::string& kind, std::initializer_list<fileVec3> places,
               CheckReport& report)
{
    modelFile body, site;
    if (!readGameModel(gameDir, kind + ".tst", body, report) || !readGameModel(gameDir, kind + ".build", site, report))
        return;
    const std::string name = kind + ".build";
    const extent walls = wallExtent(body), rises = vertexExtent(site);
    constexpr float slack = 1.5f;
    if (std::fabs(rises.minX - walls.minX) > slack || std::fabs(rises.maxX - walls.maxX) > slack ||
        std::fabs(rises.minZ - walls.minZ) > slack || std::fabs(rises.maxZ - walls.maxZ) > slack)
        report.fail(name + ": the site does not stand where the finished building's walls do");
    if (site.aStages.empty()) report.fail(name + ": needs its construction stages");
    int stacks = 0;
    for (const modelFilePoint& p : site.aPoints) {
        if (p.iKind < 3 || p.iKind > 7) continue;
        ++stacks;
        if (walls.holds(p.vPosition))
            report.fail(name + ": the material stack at " + pointText(p.vPosition) + " lies inside the walls");
        for (const fileVec3 place : places)
            if (std::fabs(p.vPosition.x - place.x) < 8.0f && std::fabs(p.vPosition.z - place.z) < 8.0f)
                report.fail(name + ": the material stack at " + pointText(p.vPosition) + " blocks the class's place " +
                            pointText(place));
    }
    if (stacks == 0) report.fail(name + ": needs places for the material stacks");
}

void checkHayAndHerds(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkHerdStall(gameDir, "building_cowshed.tst", report);
    checkHerdStall(gameDir, "building_sheep_farm.tst", report);
    checkDryer(gameDir, report);
    checkBarracks(gameDir, report);
    for (const char* herd : {"building_cowshed", "building_sheep_farm"})
        checkSite(gameDir, herd, {fileVec3{0, 0, 0}, fileVec3{65, 0, 45}}, report);
    checkSite(gameDir, "building_hay_barrack", {fileVec3{0, 0, 30}, fileVec3{30, 0, 35}}, report);
    checkSite(gameDir, "building_hay_barrack_big", {fileVec3{0, 0, 30}, fileVec3{40, 0, 40}}, report);
}

} // namespace
} // namespace hay_check
} // namespace content_check

CONTENT_CHECK(hay_and_herd_models, content_check::hay_check::checkHayAndHerds);
