// Every file the carts, wagons, plough and boats load must be there, and the
// parts they turn in code must be built around the pivots the code turns
// them about.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace content_check {
namespace {

// clang-format off
constexpr const char* kVehicleModels[] = {
    "cart.tst", "cart_wheels.tst", "stone_cart.tst", "stone_cart_wheel.tst", "stone_cart_stone.tst",
    "stone_cart_limestone.tst", "plough.tst", "viz_forward.tst", "viz_forward_wheels.tst", "viz_back.tst",
    "viz_back_wheels.tst", "viz_back_driver.tst", "viz_wood.tst", "viz_clay.tst", "viz_brick.tst",
    "viz_back_cargo_generic.tst", "chumak_viz_forward.tst", "chumak_viz_wheels.tst", "chumak_viz_back.tst",
    "chumak_viz_back_driver.tst", "fishing_boat.tst", "fishing_boat_stencil.tst", "fishing_boat_paddle.tst",
    "fishing_boat_interior.tst", "carry_fish.tst", "baidak.tst", "baidak_stencil.tst", "baidak_dry.tst",
    "baidak_cargo.tst", "animal_cow.tst", "animal_horse.tst",
};
// clang-format on

// clang-format off
constexpr const char* kVehicleRigFiles[] = {
    "cow.skeleton", "horse.skeleton", "cow_idle.anim", "cow_walk.anim", "horse_idle.anim", "horse_walk.anim",
    "horse_idle_tail.anim", "horse_idle_head_shake.anim", "citizen_sit_baidak.anim",
};
// clang-format on

constexpr const char* kVehicleSounds[] = {
    "cart_loop_1.wav",   "cart_loop_2.wav", "cart_loop_3.wav",       "plow_loop.wav",
    "boat_row_loop.wav", "horsewagon.wav",  "chumak_wagon_loop.wav",
};

// The coats the harnessed animals are drawn with.
std::vector<std::string> coatTextures()
{
    // Both loops start at 1 and include their upper bound, so the list runs from animal_cow1.png
    // to animal_cow10.png and from animal_horse1.png to animal_horse4.png, plus the tack: 15
    // names.
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) names.push_back("animal_cow" + std::to_string(i) + ".png");
    for (int i = 1; i <= 4; ++i) names.push_back("animal_horse" + std::to_string(i) + ".png");
    names.push_back("animal_horse_tack.png");
    return names;
}

// An axis-aligned box grown one point at a time by add. It starts inside out, lo at the largest
// float and hi at the lowest, so the first point sets both ends whatever its sign.
struct bounds {
    fileVec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
    fileVec3 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                std::numeric_limits<float>::lowest()};
    // Stays true until the first add. While it is true, lo and hi hold the start values and
    // describe no real box, so the checks below test it before they report on a position.
    bool empty = true;
    void add(const fileVec3& p)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        empty = false;
    }
};

// Reads and decodes one model into m. On failure it has already written the report line, so a
// caller that gets false just skips the model and must not use m.
bool loadVehicleModel(const std::filesystem::path& gameDir, const std::string& name, modelFile& m, CheckReport& report)
{
    const auto bytes = readBytes(gameDir / "models" / name);
    std::string error;
    // The decoder runs only when the bytes were read, so a file that could not be read is told as
    // "missing" and a damaged one with the decoder's own message.
    if (!bytes || !decodeModelFile(*bytes, name, m, error)) {
        report.fail("models/" + name + ": " + (bytes ? error : "missing"));
        return false;
    }
    return true;
}

// Models are decoded here and must hold at least one vertex. Rig files, coats and sounds are only
// looked up as regular files; their contents are not opened.
void checkVehicleFiles(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const char* name : kVehicleModels) {
        modelFile m;
        if (loadVehicleModel(gameDir, name, m, report) && m.aVertices.empty())
            report.fail(std::string("models/") + name + ": no vertices");
    }
    for (const char* name : kVehicleRigFiles)
        if (!std::filesystem::is_regular_file(gameDir / "models" / name))
            report.fail(std::string("models/") + name + ": missing");
    for (const std::string& name : coatTextures())
        if (!std::filesystem::is_regular_file(gameDir / "models" / name)) report.fail("models/" + name + ": missing");
    for (const char* name : kVehicleSounds)
        if (!std::filesystem::is_regular_file(gameDir / "sounds" / name))
            report.fail(std::string("sounds/") + name + ": missing");
}

// Wheels spin about the x axis through their model's origin: a wheel set
// off that axis would wobble as it turns.
void checkWheelAxles(const std::filesystem::path& gameDir, CheckReport& report)
{
    // How far, in model units, the middle of the wheels may lie from the axis in y and in z, each
    // taken on its own.
    constexpr float kTolerance = 0.25f;
    for (const char* name : {"cart_wheels.tst", "stone_cart_wheel.tst", "viz_forward_wheels.tst", "viz_back_wheels.tst",
                             "chumak_viz_wheels.tst"}) {
        modelFile m;
        // The failure is reported by now; going on lets the remaining wheel sets be checked in the
        // same run.
        if (!loadVehicleModel(gameDir, name, m, report)) continue;
        bounds b;
        for (const auto& v : m.aVertices) b.add(v.vPosition);
        // These five names are also in kVehicleModels, so checkVehicleFiles reports a model
        // without vertices. Here it has no centre to measure.
        if (b.empty) continue;
        // The centre of the box is used rather than the mean of the vertices, so a denser mesh on
        // one side does not shift it. Wheels reaching from y -3 to 3.4 give 0.2 and pass; -3 to
        // 3.6 gives 0.3 and fails. The x extent is left out, as wheels may sit anywhere along
        // their axle.
        const float cy = (b.lo.y + b.hi.y) * 0.5f, cz = (b.lo.z + b.hi.z) * 0.5f;
        if (std::fabs(cy) > kTolerance || std::fabs(cz) > kTolerance)
            report.fail(std::string("models/") + name + ": wheels centred at y " + std::to_string(cy) + ", z " +
                        std::to_string(cz) + ", not on the axle through the origin");
    }
}

// The plough's drawbar is joint 0 and its blade joint 1, hanging from the
// pivot the blade lifts about.
void checkPloughJoints(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile m;
    if (!loadVehicleModel(gameDir, "plough.tst", m, report)) return;
    bounds drawbar, blade;
    for (const auto& v : m.aVertices) {
        // Vertices are sorted into two boxes by joint. One on another joint joins neither box and
        // gets a report line of its own, so a wrongly numbered part can fill many lines.
        if (v.iBone == 0)
            drawbar.add(v.vPosition);
        else if (v.iBone == 1)
            blade.add(v.vPosition);
        else
            report.fail("models/plough.tst: a vertex on joint " + std::to_string(v.iBone) + " of two");
    }
    // The pivot test below reads the blade's box, which means nothing without vertices, so the
    // check ends here.
    if (drawbar.empty || blade.empty) {
        report.fail("models/plough.tst: needs both the drawbar (joint 0) and the blade (joint 1)");
        return;
    }
    // The blade's top must lie within 0.5 of the pivot's height, from 5.4 to 6.4, and its z extent
    // must come within 0.5 of -0.87. A blade from z -0.2 to 2 fails, since -0.2 is above -0.37.
    // The pivot's x is not tested.
    if (std::fabs(blade.hi.y - 5.9f) > 0.5f || blade.lo.z > -0.87f + 0.5f || blade.hi.z < -0.87f - 0.5f)
        report.fail("models/plough.tst: the blade does not hang from its pivot (0, 5.9, -0.87)");
}

// A paddle turns about its oarlock, where its model's origin is: the blade
// reaches out from there.
void checkPaddle(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile m;
    if (!loadVehicleModel(gameDir, "fishing_boat_paddle.tst", m, report)) return;
    bounds b;
    for (const auto& v : m.aVertices) b.add(v.vPosition);
    // True when the paddle's box comes within 0.5 of the origin on all three axes. An x extent of
    // 0.3 to 12 passes, one of 0.8 to 12 does not. It tests the box, not the mesh itself.
    const bool throughOrigin =
        b.lo.x <= 0.5f && b.hi.x >= -0.5f && b.lo.y <= 0.5f && b.hi.y >= -0.5f && b.lo.z <= 0.5f && b.hi.z >= -0.5f;
    // An empty box is inside out and never counts as passing through the origin, so it is left out
    // here; checkVehicleFiles reports the missing vertices.
    if (!b.empty && !throughOrigin)
        report.fail("models/fishing_boat_paddle.tst: the paddle does not pass through its oarlock at the origin");
}

} // namespace
} // namespace content_check

// The four checks share no state: each loads the models it needs itself, so none relies on another
// having run before it.
CONTENT_CHECK(vehicle_files, content_check::checkVehicleFiles);
CONTENT_CHECK(vehicle_wheel_axles, content_check::checkWheelAxles);
CONTENT_CHECK(vehicle_plough_joints, content_check::checkPloughJoints);
CONTENT_CHECK(vehicle_paddle, content_check::checkPaddle);
