#pragma once

// The settings launcher's program: resolves and creates the user folder as
// the game does, reads the settings file and runs the settings dialog until it
// closes. Returns 0 then; 1 without a display (after one line on standard
// error) or when the user folder can't be created (after an error box).
int runLauncher();
