#pragma once

class settingsDialog;

// The settings launcher's program: resolves and creates the user folder as
// the game does, reads the settings file and runs the settings dialog until it
// closes. Returns 0 then; 1 without a display (after one line on standard
// error) or when the user folder can't be created (after an error box).
int runLauncher();

// Everything of runLauncher between initialising GTK and running its loop:
// sets up the user folder, reads the file, fills and shows the hidden dialog.
// False when the user folder can't be created (the error box has been shown).
bool startLauncher(settingsDialog& dialog);
