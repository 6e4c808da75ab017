#pragma once

// Developer start-up options: the game, once it is up, is brought to the
// state a picture or a check of the running game needs, through the paths
// a player takes (the main menu's new game, the camp ghost, the build bar's
// category buttons), so that what shows is what a player would see.
//   --start-level NAME          the main menu starts level NAME as a new game
//   --found-camp                the camp ghost founds the camp at the first
//                               valid place near the level's start
//   --open-build-category NAME  the build bar opens the category, named in
//                               English or by its number from 0, as its
//                               button does
//   --log-frame-passes          every pass of the world's frame logs its
//                               name as it begins, so that a check can act
//                               in the middle of a frame
//   --log-first-menu-frame      the first frame that shows the main menu
//                               logs "first menu frame shown" once it is
//                               presented, so that a timing of the start
//                               knows when the player could act
//   --log-frame-costs           every ten seconds the log gives the frame
//                               rate and the passes of one frame with
//                               what each cost, ending "; table done"
// The steps run in this order, whatever the order on the command line.

#include <string>

class uiMapView;

struct startOptions {
    std::string m_sLevel;
    bool m_bFoundCamp = false;
    int m_iBuildCategory = -1;
    bool m_bLogFramePasses = false;    // not a step: it holds from the start
    bool m_bLogFirstMenuFrame = false; // not a step either
    bool m_bLogFrameCosts = false;     // nor this

    bool any() const { return !m_sLevel.empty() || m_bFoundCamp || m_iBuildCategory >= 0; }
};

// The options of a command line (the program name first). The packing
// switch is no concern of these; any other argument that is not an option
// here, a missing value and an unknown category are logged as a WARNING and
// left out.
startOptions readStartOptions(int argc, const char* const* argv);

// The build bar category a name stands for: its English name in any case or
// its number; -1 when none.
int buildCategoryNamed(const std::string& name);

// Carries the options out on a world that is up and showing its main menu.
// A step that cannot be done logs an ERROR and ends the run of them: false.
bool applyStartOptions(const startOptions& options, uiMapView& world);
