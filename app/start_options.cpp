/*
 * Collects the developer options from the command line and later carries them out on the running
 * game. readStartOptions only parses and logs; applyStartOptions runs the level, camp and build
 * category steps and stops at the first that fails. Each step checks what it builds on: the camp
 * needs a level that has started, and the category needs a visible build bar.
 */
#include "app/start_options.h"

#include <cctype>
#include <cstring>

#include "core/log.h"
#include "hud/build_bar_types.h"
#include "hud/ui_build_bar.h"
#include "menus/ui_main_menu.h"
#include "platform/quit_signals.h"
#include "save/level_settings.h"
#include "world/map_view.h"
#include "world/placement/ghost.h"

namespace {

// The camp ghost looks for its place no farther than this from the level's start.
constexpr float kCampSearchReach = 600.0f;

// The casts to unsigned char matter: std::tolower is undefined for negative values, which the
// bytes of non-ASCII text can be where char is signed.
bool sameIgnoringCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Success is read from the world afterwards: it must be marked as started and carry the very level
// name asked for.
bool startLevelFromTheMenu(const std::string& level, uiMapView& world)
{
    // The cast gives null both when no menu is set and when the object is of another type.
    auto* menu = dynamic_cast<uiMainMenu*>(world.m_pMainMenu);
    if (!menu) {
        logLine("ERROR: start option: there is no main menu to start %s from", level.c_str());
        return false;
    }
    menu->startLevel(str(level.c_str()));
    // A close asked for during the start stopped it: the game is ending.
    if (closeRequested()) return false;
    if (!world.m_bLevelStarted || world.m_sMapLevel != str(level.c_str())) {
        logLine("ERROR: start option: level %s did not start", level.c_str());
        return false;
    }
    logLine("start option: level %s started", level.c_str());
    return true;
}

bool foundCampWithTheGhost(uiMapView& world)
{
    if (!world.m_bLevelStarted || world.m_bCampFounded) {
        logLine("ERROR: start option: a camp is founded only in a level just started");
        return false;
    }
    pressCampButton(world);
    const vec3 start = world.m_pLevel->m_vStart;
    // The order counts: there must be a ghost before it can be moved, and it is released only once
    // it stands on a valid place. A failure at any of the three ends in the same clean-up.
    if (!world.m_pHover || !moveGhostToValidPlaceNear(world, start, 0.0f, kCampSearchReach) || !releaseGhost(world)) {
        // Ends the placement begun by the button press and shows the camp button again, so that
        // the camp can still be founded by hand.
        world.cancelPlacement();
        showCampButton(world, true);
        logLine("ERROR: start option: the camp ghost found no valid place near the level's start");
        return false;
    }
    logLine("start option: camp founded");
    return true;
}

// The category indexes the name table unchecked, so it must be from 0 to kBuildBarCategories - 1.
// buildCategoryNamed yields only such values or -1, and applyStartOptions leaves the step out for
// negative ones.
bool openBuildCategory(int category, uiMapView& world)
{
    auto* bar = dynamic_cast<uiBuildBar*>(world.m_pBuildBar);
    if (!bar || !bar->m_bVisible) {
        logLine("ERROR: start option: the build bar shows only once the camp is founded");
        return false;
    }
    bar->selectCategory(category);
    logLine("start option: build category %s opened", gaBuildBarCategoryNames[category]);
    return true;
}

} // namespace

int buildCategoryNamed(const std::string& name)
{
    // Numbers are compared as text: "2" finds category 2, "02" finds none.
    for (int i = 0; i < kBuildBarCategories; ++i)
        if (sameIgnoringCase(name, gaBuildBarCategoryNames[i]) || name == std::to_string(i)) return i;
    return -1;
}

startOptions readStartOptions(int argc, const char* const* argv)
{
    startOptions options;
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes an empty string, which ends in the warning for unknown options.
        const std::string argument = argv[i] ? argv[i] : "";
        const bool takesValue = argument == "--start-level" || argument == "--open-build-category";
        if (takesValue && i + 1 >= argc) {
            logLine("WARNING: start option %s lacks its value and is left out", argument.c_str());
            continue;
        }
        if (argument == "--start-level") {
            // The next argument is taken as the value whatever it looks like, so "--start-level
            // --found-camp" asks for a level called "--found-camp". When an option is repeated,
            // the last one holds.
            options.m_sLevel = argv[++i];
        } else if (argument == "--found-camp") {
            options.m_bFoundCamp = true;
        } else if (argument == "--log-frame-passes") {
            options.m_bLogFramePasses = true;
        } else if (argument == "--log-frame-costs") {
            options.m_bLogFrameCosts = true;
        } else if (argument == "--log-first-menu-frame") {
            options.m_bLogFirstMenuFrame = true;
        } else if (argument == "--open-build-category") {
            const std::string name = argv[++i];
            options.m_iBuildCategory = buildCategoryNamed(name);
            if (options.m_iBuildCategory < 0)
                logLine("WARNING: start option: no build category is called \"%s\"", name.c_str());
        } else if (argument != "rebuild_data_file") {
            logLine("WARNING: unknown start option \"%s\" is left out", argument.c_str());
        }
    }
    return options;
}

bool applyStartOptions(const startOptions& options, uiMapView& world)
{
    // A step that was not asked for is skipped and does not count as a failure; with no steps at
    // all the result is true.
    if (!options.m_sLevel.empty() && !startLevelFromTheMenu(options.m_sLevel, world)) return false;
    if (options.m_bFoundCamp && !foundCampWithTheGhost(world)) return false;
    if (options.m_iBuildCategory >= 0 && !openBuildCategory(options.m_iBuildCategory, world)) return false;
    logLine("start options carried out");
    return true;
}
