#pragma once
// The autosave: every iAutosaveInterval minutes of real time the running
// game is saved as "autosave.save", the four before it kept as
// "autosave_previous.save" to "autosave_previous4.save".

#include "core/str.h"

struct worldState;

constexpr const char16_t* AUTOSAVE_NAME = u"autosave.save";
// Where a new autosave is written before the older ones move up.
constexpr const char16_t* AUTOSAVE_NEXT_NAME = u"autosave_next.save";

// Shifts the autosaves by one (the oldest goes) and moves the new one into
// place. A step that fails stops the rotation and says which in `problem`;
// nothing is thrown.
bool rotateAutosaves(wstr& problem);

// The tick's autosave step: no placement ghost, autosaves on, the main menu
// hidden (the view holds it back) and the interval passed on the world's
// real-time clock.
void runAutosaveStep(worldState& w);
