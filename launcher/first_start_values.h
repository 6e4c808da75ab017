#pragma once

#include "settings/settings.h"

#include <string>

// What the launcher could learn of the machine the game would start on.
struct machineFacts {
    // The OpenGL driver's vendor and renderer strings, once one could be
    // asked; otherwise why not.
    bool bDriverKnown = false;
    std::string sVendor;
    std::string sRenderer;
    std::string sDriverProblem;
    // The screen the game's window would fill; 0 when unknown.
    int iScreenWidth = 0;
    int iScreenHeight = 0;
};

// With no settings file yet, the values become those the game's first start
// would choose on this machine, through the game's own rules
// (settings/first_start.h). Answers the note the dialog shows: why these
// values, naming each rule that changed one.
std::string applyFirstStartValues(settings& values, const machineFacts& machine);
