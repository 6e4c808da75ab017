#pragma once
// The autosave: every iAutosaveInterval minutes of real time the running
// game is saved as "autosave.save", the four before it kept as
// "autosave_previous.save" to "autosave_previous4.save".

#include <functional>

#include "core/str.h"

struct worldState;

constexpr const char16_t* AUTOSAVE_NAME = u"autosave.save";
// Where earlier builds wrote a new autosave before the older ones moved up:
// one left there by a crash is the newest autosave, taken in as such by the
// next tidying of the save folder and never listed as a save of its own.
constexpr const char16_t* AUTOSAVE_NEXT_NAME = u"autosave_next.save";

// Takes a complete file of the save folder (the finished temporary of a new
// autosave) in as "autosave.save": the autosave it replaces becomes
// "autosave_previous.save", the older ones move up one and the oldest of five
// goes. Whenever the rotation is cut short, "autosave.save" is still there
// and whole (the old one keeps its name until the new one replaces it in one
// rename), and the next rotation completes the move without losing more than
// the file the interrupted one was taking in.
//
// A step that fails stops the rotation, removes the new file and says which
// file in `problem`; nothing is thrown. `goOn`, when given, is asked before
// each step (counted from 0) and a false answer stops the rotation there, as
// a crash would: a test's way to look at every state in between.
bool rotateAutosaveIn(const str& completeFile, wstr& problem, const std::function<bool(int step)>& goOn = {});

// The tick's autosave step: no placement ghost, autosaves on, the main menu
// hidden (the view holds it back) and the interval passed on the world's
// real-time clock.
void runAutosaveStep(worldState& w);
